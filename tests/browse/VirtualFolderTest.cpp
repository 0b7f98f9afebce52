// The folder model: adding, grouping, order, layout, hit tests, scrolling, selection and the
// quick filter, each step followed by the model's self-check.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "FolderFixture.h"
#include "base/Path.h"
#include "browse/NV_FileCommands.h"
#include "browse/NV_FileItems.h"

namespace {

using namespace foldertest;
using data::TItemData;

// An empty folder is arranged both before and after a quick filter is set, so the plain layout and
// the filtered layout each run over zero items; no scroll range and no item under the point show
// that nothing was laid out.
TEST_F(FolderTest, AnEmptyFolderArrangesAndFiltersNothing) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  folder.View().Arrange();
  folder.QuickFilter("abc");
  folder.View().Arrange();
  EXPECT_EQ(folder.View().ScrollMax(), 0);
  EXPECT_EQ(folder.Count(true), 0);
  EXPECT_EQ(folder.View().ItemAtXY(10, 10), nullptr);
  ExpectConsistent();
}

TEST_F(FolderTest, SmartGroupingPutsFoldersProgramsPicturesThenOthers) {
  Tmp.Folder("docs");
  Tmp.File("photo.JPG", "x");
  Tmp.File("readme", "x");
  Tmp.File("notes.txt", "x");
  const std::string tool = Tmp.File("tool.sh", "#!/bin/sh\n");
  // The execute bits are what put tool.sh under Executables; readme, which has no extension, and
  // notes.txt both fall to Others, where they keep name order.
  chmod(tool.c_str(), 0755);
  ListTemp();
  Folder->Group_By("gmSmart");
  ExpectConsistent();
  // DisplayOrder writes each group header in brackets, followed by its items, so the groups' order
  // and the items' order are checked together.
  EXPECT_EQ(DisplayOrder(), (std::vector<std::string>{"[Folder]", "docs", "[Executables]",
                                                      "tool.sh", "[Previewable]", "photo.JPG",
                                                      "[Others]", "notes.txt", "readme"}));
  // A word that names no mode groups everything under "default".
  Folder->Group_By("gmSomething");
  ExpectConsistent();
  ASSERT_EQ(Folder->Groups().size(), 1u);
  EXPECT_EQ(Folder->Groups()[0]->gdID, "default");
  // Count(true) counts headers as well as entries: one "default" header plus the five listed names
  // gives 6.
  EXPECT_EQ(Folder->Count(true), 6);
}

TEST_F(FolderTest, GroupingByEveryModeKeepsEachItemOnceInOrder) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  for (const char* name : {"b.txt", "a.TXT", "c.png", "B2.md", "zz", "Ä.txt"})
    entries.push_back(Entry(name, 10));
  entries.push_back(Entry("sub", 0, true));
  folder.AddEntries(std::move(entries));
  // gmName comes first and last, so regrouping into a mode the folder already had once, after
  // every other mode, is checked as well.
  for (data::TGroupMode mode : {data::gmName, data::gmExt, data::gmPath, data::gmSize,
                                data::gmSmart, data::gmNone, data::gmType, data::gmName}) {
    folder.Group_By(mode);
    ExpectConsistent();
    // Each of the seven entries (six files and the folder "sub") must be counted exactly once,
    // plus one row for each group header; a duplicate or lost item changes the total.
    EXPECT_EQ(folder.Count(true), int(folder.Groups().size()) + 7);
  }
  // With these sizes, grouping by size puts all seven entries into one group whose ID is "<NA>".
  folder.Group_By(data::gmSize);
  ASSERT_EQ(folder.Groups().size(), 1u);
  EXPECT_EQ(folder.Groups()[0]->gdID, "<NA>");
}

TEST_F(FolderTest, NamesSortWithoutCaseAndEqualKeysStillGiveOneOrder) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  // "a" and "A", and "b" and "B", differ only in case, so only a tie-break between equal keys
  // keeps the result the same whatever the shuffle; the two invalid UTF-8 names and the name with
  // a newline must sort too.
  std::vector<std::string> names = {"b", "B",        "a",        "file10", "file2",
                                    "A", "\xff\xfe", "\xff\xfd", "a\nb"};
  auto sorted = [&](unsigned seed) {
    std::vector<std::string> shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
    folder.Clear();
    std::vector<data::TListedEntry> entries;
    for (const std::string& n : shuffled) entries.push_back(Entry(n));
    folder.AddEntries(std::move(entries));
    ExpectConsistent();
    return DisplayOrder();
  };
  const std::vector<std::string> first = sorted(1);
  // Seeds 2 to 5 each give another input order, and every one must produce exactly the order seed
  // 1 gave.
  for (unsigned seed = 2; seed < 6; ++seed) EXPECT_EQ(sorted(seed), first);
  const auto at = [&](const std::string& n) {
    return std::find(first.begin(), first.end(), n) - first.begin();
  };
  EXPECT_LT(at("a"), at("b"));
  EXPECT_LT(at("A"), at("b"));
  // file2 before file10: a run of digits compares by its value, not character by character.
  EXPECT_LT(at("file2"), at("file10"));
}

// A listing comes in batches, with the change monitor adding and removing entries between them
// and its keys let go when it ends; every batch still sorts all of a group as one.
TEST_F(FolderTest, BatchesOfAListingSortAsOneWithChangesBetweenThem) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<std::string> names;
  // Because 919 and 1000 share no factor, i * 7919 % 1000 never repeats for i below 600, so every
  // name differs: i = 1 gives "IMG_919.png" and i = 2 gives "a838.png". The check at the strict
  // "less than" below depends on this.
  for (int i = 0; i < 600; ++i)
    names.push_back((i % 3 == 0   ? "Screenshot from 2024-05-17 "
                     : i % 3 == 1 ? "IMG_"
                                  : "a") +
                    std::to_string(i * 7919 % 1000) + ".png");
  std::shuffle(names.begin(), names.end(), std::mt19937(3));
  auto batch = [&](size_t from, size_t to) {
    std::vector<data::TListedEntry> entries;
    for (size_t i = from; i < to; ++i) entries.push_back(Entry(names[i]));
    folder.AddEntries(std::move(entries));
  };
  auto expectSorted = [&](const std::string& step) {
    ExpectConsistent();
    for (const auto& group : folder.Groups()) {
      const data::TItemData::TItemList* items = group->ExistingSubItems();
      for (size_t i = 1; items != nullptr && i < items->size(); ++i) {
        const std::string& before = (*items)[i - 1]->ID_FILE_DATA.FD_NAME;
        const std::string& after = (*items)[i]->ID_FILE_DATA.FD_NAME;
        // Each pair in a group must compare strictly in order, so one out-of-place item anywhere
        // in the group fails the step that caused it.
        ASSERT_LT(data::CompareFileNames(before, after), 0)
            << step << ": " << before << " before " << after;
      }
    }
  };
  batch(0, 250);
  expectSorted("first batch");
  // An entry from the first batch is removed between batches, the way the change monitor would
  // remove it.
  ASSERT_TRUE(folder.Item_Rem("/virtual/" + names[10]));
  // An entry added outside a batch is given its group straight away, under the folder's current
  // mode.
  folder.Item_SetGroup(folder.Item_Add(std::move(Entry("IMG_0 new.png").Data), true),
                       folder.GroupMode());
  batch(250, 500);
  expectSorted("second batch");
  EXPECT_NE(Named("IMG_0 new.png"), nullptr);
  EXPECT_EQ(Named(names[10]), nullptr);
  // The sort keys are dropped as they are when the listing ends, and the last batch must still
  // sort into the groups already there.
  folder.DropSortKeys();
  batch(500, 600);
  expectSorted("a batch after the listing let its keys go");
  // 600 listed, minus the one removed, plus the one added, plus one row per group header.
  EXPECT_EQ(folder.Count(true), int(600 - 1 + 1 + folder.Groups().size()));
}

TEST_F(FolderTest, CaptionsHideTheExtensionButNotAFolderName) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  for (const char* name : {".bashrc", "archive.tar.gz", "plain", "dot.", "my.folder"})
    entries.push_back(Entry(name, 1, std::string(name) == "my.folder"));
  folder.AddEntries(std::move(entries));
  config::TOptions options;
  // Hidden files are shown so that ".bashrc" gets a caption to check.
  options.Browsing.HideHidden = false;
  config::SetOptions(options);
  struct TCase {
    const char* Name;
    const char* Caption;
  };
  // Only the last extension goes ("archive.tar.gz" keeps ".tar"); a trailing dot goes with nothing
  // after it; a name that is all extension, ".bashrc", is left empty; a folder keeps its whole
  // name, dot included.
  for (const TCase& c :
       {TCase{".bashrc", ""}, TCase{"archive.tar.gz", "archive.tar"}, TCase{"plain", "plain"},
        TCase{"dot.", "dot"}, TCase{"my.folder", "my.folder"}}) {
    ASSERT_NE(Named(c.Name), nullptr) << c.Name;
    EXPECT_EQ(Named(c.Name)->ID_CAPTION(), c.Caption) << c.Name;
  }
  options.Browsing.HideFileExtension = false;
  config::SetOptions(options);
  // The caption is rebuilt by calling CreateCaption after the option changes, and then it keeps
  // the extension.
  Named("archive.tar.gz")->CreateCaption();
  EXPECT_EQ(Named("archive.tar.gz")->ID_CAPTION(), "archive.tar.gz");
}

TEST_F(FolderTest, TheQuickFilterMatchesAnyCaseAndNeverShowsHiddenFiles) {
  Tmp.File("Report.abc", "x");
  Tmp.File("xabcx.txt", "x");
  Tmp.File("other.txt", "x");
  // The hidden file contains "abc" too, so the "ABC" filter would show it if hidden files were not
  // left out.
  Tmp.File(".abc-hidden", "x");
  ListTemp();
  const auto visibleNames = [&] {
    std::vector<std::string> names;
    for (const data::TItemPointer& e : Folder->Pointers())
      if (!e.ItemData->ClassIs<data::TGroupData>() && e.ItemData->ID_VISIBLE)
        names.push_back(e.ItemData->ID_FILE_DATA.FD_NAME);
    return names;
  };
  // Names sort without regard to case, so Report.abc comes between other.txt and xabcx.txt.
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"other.txt", "Report.abc", "xabcx.txt"}));
  Folder->QuickFilter("ABC");
  ExpectConsistent();
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"Report.abc", "xabcx.txt"}));
  Folder->QuickFilter("TXT");
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"other.txt", "xabcx.txt"}));
  Folder->QuickFilter("nothing matches this");
  EXPECT_TRUE(visibleNames().empty());
  EXPECT_EQ(Folder->View().ItemAtXY(Host.Area.Left + 1, Host.Area.Top + 1),
            nullptr);  // the group hides too
  Folder->QuickFilter("");
  EXPECT_EQ(visibleNames(), (std::vector<std::string>{"other.txt", "Report.abc", "xabcx.txt"}));
  // Clearing the filter leaves the view scrolled to the top.
  EXPECT_EQ(Folder->View().ScrollPos(), 0);
}

TEST_F(FolderTest, SelectAllAndTheFilterNeverSelectWhatIsOutOfView) {
  Tmp.File("keep.txt", "x");
  Tmp.File("other.txt", "x");
  Tmp.File(".hidden", "x");
  ListTemp();
  const auto selected = [&] {
    std::vector<std::string> names;
    for (const std::string& path : Folder->SelectedPaths()) names.push_back(base::BaseName(path));
    std::sort(names.begin(), names.end());
    return names;
  };
  // The hidden file is out of view, so select-all must pass it over.
  Folder->Items_SelectAll();
  EXPECT_EQ(selected(), (std::vector<std::string>{"keep.txt", "other.txt"}))
      << "the hidden file is not selected";
  Folder->QuickFilter("keep");
  EXPECT_EQ(selected(), std::vector<std::string>{"keep.txt"})
      << "what the filter hides leaves the selection";
  Folder->Items_SelectAll();
  EXPECT_EQ(selected(), std::vector<std::string>{"keep.txt"});
  Folder->ToggleSelect(true);  // Ctrl+A
  EXPECT_EQ(selected(), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(Folder->SelCount(), 1);
}

// Tiles of width W wrap when X + 30 + W passes Area.Right - Area.Left - 15.
TEST_F(FolderTest, TilesWrapOnePixelPastTheRightEdgeAndNotBefore) {
  config::TOptions options;
  options.Browsing.ItemWidth = 100;
  config::SetOptions(options);
  // Two tiles: the second starts at 0 + 30 + 100 = 130 and ends its test at 130 + 30 + 100.
  for (int right : {260 + 15, 260 + 14}) {
    Host.Area = {0, 0, right, 600};
    data::TVirtualFolder& folder = MakeFolder("/virtual/");
    std::vector<data::TListedEntry> entries;
    entries.push_back(Entry("a.txt"));
    entries.push_back(Entry("b.txt"));
    folder.AddEntries(std::move(entries));
    const TItemData* a = Named("a.txt");
    const TItemData* b = Named("b.txt");
    // With a width of 275 the limit is 275 - 0 - 15 = 260, and b's test value 130 + 30 + 100 = 260
    // does not pass it; with 274 the limit is 259, which it passes, so b wraps.
    if (right == 275) {
      EXPECT_EQ(b->SC_POS.Y, a->SC_POS.Y) << "ends exactly at the edge: no wrap";
      EXPECT_EQ(b->SC_POS.X, 130);
    } else {
      EXPECT_EQ(b->SC_POS.X, 0) << "one pixel more wraps";
      // The wrapped row starts 30 pixels plus a's height below a's row.
      EXPECT_EQ(b->SC_POS.Y, a->SC_POS.Y + 30 + a->ID_HEIGHT);
    }
  }
}

TEST_F(FolderTest, ACollapsedGroupKeepsItsItemsWhereTheyWere) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  for (int i = 0; i < 12; ++i) entries.push_back(Entry("f" + std::to_string(i) + ".txt"));
  folder.AddEntries(std::move(entries));
  const gfx::TPoint before = Named("f5.txt")->SC_POS;
  // The group is collapsed, and only then is the area narrowed and the folder arranged again; f5
  // must stay at the position it had before.
  folder.Groups()[0]->Collapse(false);
  Host.Area = {0, 0, 300, 600};
  folder.View().Arrange();
  EXPECT_EQ(Named("f5.txt")->SC_POS.X, before.X);
  EXPECT_EQ(Named("f5.txt")->SC_POS.Y, before.Y);
  ExpectConsistent();
}

// The hit test looks at the rows in view only; it must find what a walk over the whole flat
// list finds (the first visible entry whose rectangle holds the point, headers first).
TEST_F(FolderTest, TheRowSearchFindsWhatAFullWalkFinds) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    const char* ext[] = {".txt", ".png", ".md", ".jpg"};
    entries.push_back(
        Entry("n" + std::to_string(random() % 1000) + "_" + std::to_string(i) + ext[i % 4]));
  }
  folder.AddEntries(std::move(entries));
  folder.Group_By(data::gmExt);
  // The filter "1" hides many entries, so a search that ignored visibility would give answers the
  // walk does not give.
  folder.QuickFilter("1");
  ExpectConsistent();
  auto walk = [&](int x, int y) -> TItemData* {
    for (const data::TItemPointer& e : folder.Pointers()) {
      TItemData* item = e.ItemData;
      // An item whose group is hidden is not hit either.
      const bool groupShown = item->idGroupData == nullptr || item->idGroupData->ID_VISIBLE;
      const gfx::TRect r = item->ItemRect();
      if (item->ID_VISIBLE && groupShown && r.Left <= x && x <= r.Right && r.Top <= y &&
          y <= r.Bottom)
        return item;
    }
    return nullptr;
  };
  int hits = 0;
  // The grid starts at negative coordinates and reaches past the items, so points outside
  // everything must give nullptr from both searches.
  for (int y = -50; y < 9000; y += 7)
    for (int x = -5; x < 1000; x += 23) {
      TItemData* found = folder.View().ItemAtXY(x, y);
      ASSERT_EQ(found, walk(x, y)) << x << "," << y;
      hits += found != nullptr;
    }
  // Enough points must hit something that the match is not just nullptr against nullptr.
  EXPECT_GT(hits, 1000);
}

TEST_F(FolderTest, OneWheelNotchScrolls175PixelsAndStopsAtBothEnds) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back(Entry("f" + std::to_string(i) + ".txt"));
  folder.AddEntries(std::move(entries));
  // The folder must be taller than a few notches so that one notch is not clamped.
  ASSERT_GT(folder.View().ScrollMax(), 1000);
  auto notch = [&](int delta) {
    ctrl::TWheelMessage message;
    message.WheelDelta = delta;
    folder.View().On_MouseWheel(message);
    // The wheel starts an animation; the loop is run until it ends before the position is read.
    ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !Host.IsScrolling; }, 5000));
    ExpectConsistent();
  };
  notch(-120);
  EXPECT_EQ(folder.View().ScrollPos(), 175);
  // The first group header moved up by the same 175 pixels from the area's top.
  EXPECT_EQ(folder.Groups()[0]->SC_POS.Y, Host.Area.Top - 175);
  notch(120);
  EXPECT_EQ(folder.View().ScrollPos(), 0);
  notch(120);  // already at the top: nothing moves
  EXPECT_EQ(folder.View().ScrollPos(), 0);
  // From 40 pixels above the end, a notch of 175 would pass ScrollMax and stops there instead.
  folder.View().SetScrollPos(folder.View().ScrollMax() - 40);
  folder.View().Arrange();
  notch(-120);
  EXPECT_EQ(folder.View().ScrollPos(), folder.View().ScrollMax());
}

TEST_F(FolderTest, ClosingTheTabDuringAWheelScrollIsSafe) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back(Entry("f" + std::to_string(i) + ".txt"));
  folder.AddEntries(std::move(entries));
  ctrl::TWheelMessage message;
  message.WheelDelta = -120;
  // The scroll animation is still running when the folder is destroyed.
  folder.View().On_MouseWheel(message);
  EXPECT_TRUE(Host.IsScrolling);
  Folder.reset();  // the tab closes mid-animation
  // The loop is advanced past the point where the animation would run again; the test passes if
  // nothing touches the freed folder.
  Backend.Loop.Advance(200);
}

TEST_F(FolderTest, SelectionCountsStayEqualToARecountAndHeadersNeverReachACommand) {
  Tmp.File("one.txt", "12345");
  Tmp.File("two.txt", "123");
  Tmp.Folder("sub");
  ListTemp();
  Folder->Group_By(data::gmSmart);
  Folder->Items_SelectAll();
  ExpectConsistent();
  // Two files and the folder are selected; the smart grouping's headers are not counted.
  EXPECT_EQ(Folder->SelCount(), 3);
  // 5 + 3 bytes from the two files; the folder adds nothing here.
  EXPECT_EQ(Folder->SelectedSize(), 8);
  const std::vector<std::string> paths = Folder->SelectedPaths();
  EXPECT_EQ(paths.size(), 3u);
  // A header has no path, so an empty path would mean a header reached the list.
  for (const std::string& path : paths) EXPECT_FALSE(path.empty());
  Folder->ItemDeSelect(Named("one.txt"));
  ExpectConsistent();
  EXPECT_EQ(Folder->SelectedSize(), 3);
  Folder->Item_Rem(Named("two.txt")->ID_FILE_DATA.FD_PATH());  // a selected item goes
  ExpectConsistent();
  // one.txt was deselected and two.txt removed, which leaves only "sub".
  EXPECT_EQ(Folder->SelCount(), 1);
  Folder->ToggleSelect(false);
  ExpectConsistent();
  EXPECT_EQ(Folder->SelCount(), 0);
  Folder->Items_SelectAll();
  // The delete runs as a file operation; the loop is run until none are running.
  data::DeleteSelected(Folder->SelectedPaths());
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 60000));
  EXPECT_FALSE(platform::Fs::Exists(Tmp.Path("one.txt")));
  // Only the selected entries go, never the folder being listed.
  EXPECT_TRUE(platform::Fs::Exists(Tmp.Root()));
}

TEST_F(FolderTest, ExtensionlessFilesShareOneIconSource) {
  Tmp.File("README", "x");
  Tmp.File("LICENSE", "x");
  ListTemp();
  // Both extensionless files get the same source key, so both icon loads below share one cache
  // entry, which then has at least two owners.
  EXPECT_EQ(Named("README")->IconRequest().SourceKey, "");
  EXPECT_EQ(Named("LICENSE")->IconRequest().SourceKey, "");
  Named("README")->LoadIcon();
  Named("LICENSE")->LoadIcon();
  auto source = Host.Cache.Find("");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->OwnerCount() >= 2, true);
}

TEST_F(FolderTest, OpeningAFolderBrowsesInPlaceButOpensATabFromASearch) {
  Tmp.Folder("inner");
  ListTemp();
  TItemData* inner = Named("inner");
  inner->On_MouseDouble(&Host, ctrl::TMouseButton::mbLeft, {}, 0, 0);
  EXPECT_EQ(Host.Navigated, std::vector<std::string>{Tmp.Path("inner")});
  EXPECT_TRUE(Host.NewTabs.empty());
  // Once the host is a search, the same double click opens a tab and adds nothing to the
  // navigation list.
  Host.Kind = data::hkSearch;
  inner->On_MouseDouble(&Host, ctrl::TMouseButton::mbLeft, {}, 0, 0);
  EXPECT_EQ(Host.NewTabs, std::vector<std::string>{Tmp.Path("inner")});
  EXPECT_EQ(Host.Navigated.size(), 1u);
}

TEST(RecentFlag, RoundsTheDaySpanToTheNearestDay) {
  struct TCase {
    double Age;
    int Limit;
    bool Recent;
  };
  for (const TCase& c :
       {TCase{0, 2, true}, TCase{2.0, 2, true}, TCase{2.4, 2, true}, TCase{2.5, 2, true},
        TCase{2.6, 2, false}, TCase{-1.2, 2, true}, TCase{-2.6, 2, false}, TCase{0.4, 0, true}}) {
    // The first argument is the date Age days before 45000: 2.5 days still counts under a limit of
    // 2 but 2.6 does not, a date in the future is judged by its distance (-1.2 counts, -2.6 does
    // not), and with a limit of 0 an age of 0.4 still counts.
    EXPECT_EQ(data::IsRecent(45000.0 - c.Age, 45000.0, c.Limit), c.Recent) << c.Age;
  }
}

}  // namespace
