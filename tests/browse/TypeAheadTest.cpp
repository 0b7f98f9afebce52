// Type-ahead over a small folder of mixed case, accents and digits: what a typed text finds, the
// walk through the entries of one letter, the one-second window on a clock of the test's own,
// the entries that do not show, and a text that finds nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "FolderFixture.h"
#include "browse/NV_DeviceFolder.h"
#include "browse/NV_GroupData.h"
#include "browse/NV_NameOrder.h"
#include "browse/NV_TypeAhead.h"

namespace foldertest {
namespace {

class TypeAheadTest : public FolderTest {
 protected:
  TypeAheadTest() {
    MakeFolder("/virtual/");
    std::vector<data::TListedEntry> entries;
    for (const char* name :
         {"apple.txt", "Apricot.txt", "avocado.txt", "Banana.txt", "b\u00e4r.txt" /* composed */,
          "ba\u0308ume.txt" /* the same letter as a and a mark */, "\u00c9crou.txt", "eiche.txt",
          "10 things.txt", "2024 report.txt"})
      entries.push_back(Entry(name));
    data::TListedEntry hidden = Entry("aardvark.txt");
    hidden.Data.FD_HIDDEN = true;  // the options hide hidden files
    entries.push_back(std::move(hidden));
    Folder->AddEntries(std::move(entries));
    ExpectConsistent();
  }

  // Types Keys, each Gap milliseconds after the one before, the cursor following what is found
  // (as the holder does); the name found by each key, "-" where a key found nothing.
  std::string TypeKeys(const std::u32string& keys, uint64_t gap = 100) {
    std::string found;
    for (char32_t key : keys) {
      Now += gap;
      data::TItemData* item = TypeAhead.Type(key, *Folder, Cursor);
      if (item != nullptr) Cursor = item;
      found += (found.empty() ? "" : " ") + (item ? Base(*item) : std::string("-"));
    }
    return found;
  }
  static std::string Base(const data::TItemData& item) {
    const std::string& name = item.ID_FILE_DATA.FD_NAME;
    return name.substr(0, name.rfind('.'));
  }

  uint64_t Now = 5000;
  data::TTypeAhead TypeAhead{[this] { return Now; }};
  data::TItemData* Cursor = nullptr;
};

TEST_F(TypeAheadTest, WhatATypedTextFindsFromTheTopOfTheFolder) {
  struct TCase {
    std::u32string Keys;
    std::string Found;  // by each key
  } const cases[] = {
      {U"a", "apple"},                  // the hidden aardvark before it does not count
      {U"A", "apple"},                  // without regard to case
      {U"apr", "apple apple Apricot"},  // a longer text keeps the entry while it matches
      {U"AV", "apple avocado"},
      {U"b", "Banana"},
      {U"ba", "Banana Banana"},                      // "\u00e4" is no "a"
      {U"b\u00e4", "Banana b\u00e4r"},               // the composed name
      {U"B\u00c4U", "Banana b\u00e4r ba\u0308ume"},  // the name written with a mark
      {U"bau", "Banana Banana -"},                   // a letter with a mark is not the bare letter
      {U"\u00e9", "\u00c9crou"},                     // an accented capital, typed small
      {U"e", "eiche"},                               // the bare letter passes the accented one by
      {U"1", "10 things"},
      {U"20", "2024 report 2024 report"},
      {U"3", "-"},
      {U"appl\u00e9", "apple apple apple apple -"},
  };
  for (const TCase& c : cases) {
    TypeAhead.Reset();
    Cursor = nullptr;
    Now += 5000;
    EXPECT_EQ(TypeKeys(c.Keys), c.Found)
        << "typed " << c.Keys.size() << " keys, expected " << c.Found;
  }
}

TEST_F(TypeAheadTest, TheSameLetterAgainWalksThroughItsEntriesAndWrapsRound) {
  EXPECT_EQ(TypeKeys(U"aaaa"), "apple Apricot avocado apple");
  EXPECT_EQ(TypeKeys(U"AaA"), "Apricot avocado apple") << "the case of the letter does not count";
  // One entry of that letter: it stays found.
  Now += 5000;
  EXPECT_EQ(TypeKeys(U"eee"), "eiche eiche eiche");
  // A new text starts after the cursor, wherever the cursor is.
  Cursor = Named("Apricot.txt");
  EXPECT_EQ(TypeKeys(U"a", 2000), "avocado");
  EXPECT_EQ(TypeKeys(U"a", 2000), "apple") << "past the last, from the top";
  EXPECT_EQ(TypeKeys(U"b", 2000), "Banana");
}

TEST_F(TypeAheadTest, OnlyKeysWithinASecondOfTheLastMakeOneText) {
  EXPECT_EQ(TypeKeys(U"av", 999), "apple avocado");
  TypeAhead.Reset();
  Cursor = nullptr;
  // A second's pause: "v" is a new text, which no name starts with.
  EXPECT_EQ(TypeKeys(U"av", 1000), "apple -");
  EXPECT_EQ(Cursor->ID_FILE_DATA.FD_NAME, "apple.txt") << "nothing found moves nothing";
  // After the pause a letter walks on from the cursor instead of growing the old text.
  EXPECT_EQ(TypeKeys(U"a", 1500), "Apricot");
  EXPECT_EQ(TypeAhead.Text(), "a");
}

TEST_F(TypeAheadTest, EntriesThatDoNotShowAreNeverFound) {
  // The quick filter leaves apple out ("o" is not in it), the options the hidden aardvark.
  Folder->QuickFilter("o");
  EXPECT_EQ(TypeKeys(U"aaa"), "Apricot avocado Apricot");
  Folder->QuickFilter("");
  TypeAhead.Reset();
  Cursor = nullptr;
  // A group header is no entry, even one whose name would match.
  Folder->Group_By(data::gmName);
  ExpectConsistent();
  data::TGroupData* header = nullptr;
  ASSERT_TRUE(Folder->Group_Get(std::string("A"), header));
  header->ID_FILE_DATA.FD_NAME = "A";
  EXPECT_EQ(TypeKeys(U"aaaa"), "apple Apricot avocado apple");
  // Across the headers of the groups.
  EXPECT_EQ(TypeKeys(U"b", 2000), "Banana");
  EXPECT_EQ(TypeKeys(U"1", 2000), "10 things");
}

TEST_F(TypeAheadTest, ShortcutsControlCharactersAndALeadingSpaceAreNoTypeAhead) {
  TypeAhead.KeyDown(platform::TShiftState{platform::TShiftState::ssCtrl});
  EXPECT_EQ(TypeKeys(U"a"), "-");
  TypeAhead.KeyDown(platform::TShiftState{platform::TShiftState::ssAlt});
  EXPECT_EQ(TypeKeys(U"b"), "-");
  TypeAhead.KeyDown(platform::TShiftState{platform::TShiftState::ssShift});
  EXPECT_EQ(TypeKeys(U"B"), "Banana");
  TypeAhead.Reset();
  EXPECT_EQ(TypeKeys(U"\x01\r\b\x7f "), "- - - - -");
  EXPECT_EQ(TypeAhead.Text(), "");
  // Within a text a space is a character of the name.
  Cursor = nullptr;
  EXPECT_EQ(TypeKeys(U"10 t", 100), "10 things 10 things 10 things 10 things");
}

TEST_F(TypeAheadTest, AnotherFolderStartsANewText) {
  EXPECT_EQ(TypeKeys(U"a"), "apple");
  data::TVirtualFolder other(&Host, "/other/");
  std::vector<data::TListedEntry> entries;
  entries.push_back(Entry("pear.txt"));
  other.AddEntries(std::move(entries));
  Now += 100;
  data::TItemData* found = TypeAhead.Type(U'p', other, nullptr);
  ASSERT_NE(found, nullptr) << "\"ap\" would have found nothing";
  EXPECT_EQ(found->ID_FILE_DATA.FD_NAME, "pear.txt");
}

// A drive has no file name: it is found by the caption its tile shows.
TEST_F(FolderTest, TypeAheadFindsADriveByItsCaption) {
  for (const auto& [name, label] : {std::pair{"stick", "Stick"}, std::pair{"disc", "Disc"}})
    Backend.Volumes.Mount({.Root = Tmp.Folder(name),
                           .Label = label,
                           .Kind = platform::TVolumeKind::vkRemovable,
                           .Total = 1000,
                           .Free = 400});
  auto drives = std::make_unique<data::TDeviceFolder>(&Host);
  drives->Open();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !drives->Working(); }, 10000));
  data::TTypeAhead typeAhead;
  for (const char* label : {"Disc", "Stick"}) {
    typeAhead.Reset();
    data::TItemData* found = typeAhead.Type(char32_t(label[0] - 'A' + 'a'), *drives, nullptr);
    ASSERT_NE(found, nullptr) << label;
    EXPECT_EQ(found->ID_CAPTION(), label);
  }
}

// The names' start compares as the name order compares names.
TEST(NameStartsWith, AgreesWithTheNameOrder) {
  struct TCase {
    const char* Name;
    const char* Typed;
    bool Starts;
  } const cases[] = {
      {"Stra\u00dfe", "STRASS", true},  // full case folding
      {"STRASSE", "stra\u00df", true},
      {"\u00c5ngstr\u00f6m", "\u00e5", true},
      {"A\u030angstrom", "\u00e5n", true},  // composed either way
      {"\u00e5ngstr\u00f6m", "a", false},   // the bare letter is another letter
      {"a\u030angstrom", "a", false},
      {"q\u0307uark", "q", false},  // a mark no composed letter takes in
      {"abc", "abcd", false},
      {"", "a", false},
      {"caf\xe9", "caf", true},  // bytes that are no UTF-8 stay themselves
      {"caf\xe9", "caf\xe9", true},
      {"caf\xe9", "cafe", false},
      {"\u212a", "k", true},  // the Kelvin sign folds to k, as it sorts
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(data::NameStartsWith(c.Name, data::NamePrefix(c.Typed)), c.Starts)
        << c.Name << " / " << c.Typed;
  }
}

// One key in a folder of 100,000 entries where nothing matches: one pass over the flat list.
TEST(TypeAheadCost, OneKeyIsOnePassOverALargeFolder) {
  platform::headless::THeadlessBackend backend{platform::headless::TClock::ckReal};
  TFakeHost host;
  data::TVirtualFolder folder(&host, "/virtual/");
  std::vector<data::TListedEntry> entries;
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i)
    entries.push_back(
        Entry((i % 7 == 0 ? "\u00e9t\u00e9 " : "Screenshot ") + std::to_string(i) + ".png"));
  folder.AddEntries(std::move(entries));
  uint64_t now = 0;
  data::TTypeAhead typeAhead([&] { return now; });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(typeAhead.Type(U'q', folder, nullptr), nullptr);
  const auto took =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  RecordProperty("one_key_ms", std::to_string(took.count()));
  std::printf("one key over %d entries, none matching: %.2f ms\n", kCount, took.count());
  EXPECT_LT(took.count(), 250.0);  // some 20 times what it takes here (11 ms), for a loaded machine
}

}  // namespace
}  // namespace foldertest
