/*
 * Tests the model behind a bar's item list, which reads the "<bar>.Items" section of
 * Data/Settings.NVS, finds items by command, picks unused keys and writes edits back. SetUp writes
 * kSettings and loads "QuickBar" before each test, and the save cases reload it before each case.
 * A save that succeeds rewrites only the QuickBar section, keeps the other sections' text, and
 * calls the model's callback once with "QuickBar". Refused keys and failed writes must leave the
 * file as it was and make no call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/AppFolderFixture.h"
#include "dialogs/NV_BarItems.h"

namespace dialogs {
namespace {

// Back carries Odd(x=y,,z), which the model need not understand; the save cases check that it
// comes back byte for byte while Back is not edited.
constexpr std::string_view kSettings =
    "[Norvo]\n"
    "Mouse=ClickDelay(250)\n"
    "[QuickBar.Items]\n"
    "Back=CMD(Navigate.Back), Align(Left), Odd(x=y,,z)\n"
    "Up=CMD(Navigate.Up)\n"
    "[PathBar.Items]\n"
    "Filter=CMD(QuickFilter)\n";

class BarItems : public config::testing::AppFolderTest {
 protected:
  void SetUp() override {
    AppFolderTest::SetUp();
    WriteFile("Data/Settings.NVS", kSettings);
    Model.LoadControlItems("QuickBar");
  }
  std::vector<std::string> Reloaded;
  // Collects each bar id handed to the callback, so one good save leaves {"QuickBar"} and a
  // refused one leaves it empty.
  TBarItemsModel Model{[this](const std::string& id) { Reloaded.push_back(id); }};
};

TEST_F(BarItems, LoadsTheSectionInFileOrder) {
  ASSERT_EQ(Model.Rows().size(), 2u);
  EXPECT_EQ(Model.Rows()[0].Key, "Back");
  // Items are found by the command inside CMD(...), giving the row index, or -1 when no row has
  // it.
  EXPECT_EQ(Model.FindItem("Navigate.Up"), 1);
  EXPECT_EQ(Model.FindItem("Navigate.Forward"), -1);
  EXPECT_EQ(Model.Fields(0).Align, 0);
  EXPECT_EQ(Model.Title(), "Customize: QuickBar");
}

TEST_F(BarItems, NewItemsAndCommandsGetUnusedKeys) {
  EXPECT_EQ(Model.Rows()[size_t(Model.NewItem())].Key, "New Item");
  // The second NewItem finds "New Item" taken and adds "_1".
  EXPECT_EQ(Model.Rows()[size_t(Model.NewItem())].Key, "New Item_1");
  EXPECT_EQ(Model.GetItemID("Back"), "Back_1");
  // "back" collides with "Back" because keys are compared without case, but the suffix keeps the
  // caller's spelling.
  EXPECT_EQ(Model.GetItemID("back"), "back_1");  // keys of the file ignore case
  EXPECT_EQ(Model.GetItemID("Forward"), "Forward");
}

// Saving writes the rows in order, each unedited text as it was, and reloads that bar.
TEST_F(BarItems, SaveRewritesOnlyWhatWasEdited) {
  struct TCase {
    const char* Name;
    std::function<TProblem(TBarItemsModel&)> Edit;
    const char* Section;
  };
  const TCase cases[] = {
      {"nothing edited", [](TBarItemsModel& m) { return m.Save(-1, {}); },
       "[QuickBar.Items]\nBack=CMD(Navigate.Back), Align(Left), "
       "Odd(x=y,,z)\nUp=CMD(Navigate.Up)\n"},
      {"moved down",
       [](TBarItemsModel& m) {
         m.Move(0, +1);
         return m.SaveChanges();
       },
       "[QuickBar.Items]\nUp=CMD(Navigate.Up)\nBack=CMD(Navigate.Back), Align(Left), "
       "Odd(x=y,,z)\n"},
      {"edited and renamed to a taken key",
       [](TBarItemsModel& m) {
         // Renaming row 1 to the taken key "Back" saves it as "Back_1"; the 2 becomes P1, "Upward"
         // becomes Caption and align 3 becomes Bot.
         return m.Save(1, {"Back", "Navigate.Up", "2", "", "Upward", 3, ""});
       },
       "[QuickBar.Items]\nBack=CMD(Navigate.Back), Align(Left), Odd(x=y,,z)\n"
       "Back_1=CMD(Navigate.Up), Caption(Upward), P1(2), Align(Bot)\n"},
      {"a new item and a removed one",
       [](TBarItemsModel& m) {
         m.Remove(0);
         const int row = m.NewItem();
         // After Remove(0) the key "New Item" is free; align 1 is written as Right.
         return m.Save(row, {m.Rows()[size_t(row)].Key, "Navigate.Forward", "", "", "", 1, ""});
       },
       "[QuickBar.Items]\nUp=CMD(Navigate.Up)\nNew Item=CMD(Navigate.Forward), Align(Right)\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile("Data/Settings.NVS", kSettings);
    Model.LoadControlItems("QuickBar");
    Reloaded.clear();
    EXPECT_EQ(c.Edit(Model), std::nullopt);
    const std::string file = ReadFile("Data/Settings.NVS");
    EXPECT_NE(file.find(c.Section), std::string::npos) << file;
    EXPECT_NE(file.find("[PathBar.Items]\nFilter=CMD(QuickFilter)\n"), std::string::npos);
    EXPECT_EQ(Reloaded, std::vector<std::string>{"QuickBar"});
    // Saving an unchanged reload must give the same bytes, so what was written parses back to the
    // same rows.
    Model.LoadControlItems("QuickBar");  // and reads back the same
    EXPECT_EQ(Model.Save(-1, {}), std::nullopt);
    EXPECT_EQ(ReadFile("Data/Settings.NVS"), file);
  }
}

TEST_F(BarItems, RefusedKeysAndFailedWritesLeaveTheFile) {
  // Each key would break the file: empty, a section bracket, an '=', a ';' comment, a line break.
  for (const char* id : {"", "[x", "a=b", ";x", "a\nb"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Model.Save(0, {id, "Navigate.Back", "", "", "", 0, ""}).has_value());
  }
  EXPECT_EQ(ReadFile("Data/Settings.NVS"), kSettings);
  // With the file gone, saving reports a problem instead of creating it, and nothing is reloaded.
  std::filesystem::remove(Settings);
  EXPECT_TRUE(Model.SaveChanges().has_value());
  EXPECT_FALSE(std::filesystem::exists(Settings));
  EXPECT_TRUE(Reloaded.empty());
}

TEST_F(BarItems, DamagedSectionsOpenWithWhatCanBeRead) {
  // The unclosed "CMD(a" still loads as a row and the line without '=' gives none; saving turns
  // the second "Back" into "Back_1".
  WriteFile("Data/Settings.NVS", "[QuickBar.Items]\nBack=CMD(a\nnot a line\nBack=CMD(b)\n");
  Model.LoadControlItems("QuickBar");
  ASSERT_EQ(Model.Rows().size(), 2u);
  EXPECT_EQ(Model.SaveChanges(), std::nullopt);
  Model.LoadControlItems("QuickBar");
  ASSERT_EQ(Model.Rows().size(), 2u);
  EXPECT_EQ(Model.Rows()[1].Key, "Back_1");
}

}  // namespace
}  // namespace dialogs
