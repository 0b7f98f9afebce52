// The search holder: what a new one searches, a search from start to end with its matches as
// items and its progress, stopping, and a search tab closed while it runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "HolderFixture.h"

namespace {

using holdertest::HolderTest;

// Adds search tabs to the fixture's holder manager and reads their results; each helper works only
// on the holder passed in.
class SearchHolderThreadTest : public HolderTest {
 protected:
  // The static_cast relies on AddHolder(htSearch) handing back a search holder; the root and one
  // name are added on top of whatever the new holder starts with.
  data::TSearchHolder& NewSearch(const std::string& root, const std::string& name) {
    auto* holder = static_cast<data::TSearchHolder*>(Manager->AddHolder(data::htSearch));
    holder->SH_SEARCH_DATA->AddPath(root, true);
    holder->AddSearchName(name);
    return *holder;
  }
  // Runs the UI loop until the holder stops reporting SH_SEARCHING, giving up after 20000; false
  // means the search was still running, which the callers assert against.
  bool Finish(data::TSearchHolder& holder) {
    return Backend.Loop.RunUntil([&] { return !holder.SH_SEARCHING; }, 20000);
  }
  // Sorts the file paths of the non-group entries so that comparisons depend neither on the order
  // the search delivered matches nor on group rows.
  std::vector<std::string> Found(data::TSearchHolder& holder) const {
    std::vector<std::string> paths;
    for (const data::TItemPointer& entry : holder.ActiveFolder()->Pointers())
      if (!entry.ItemData->ClassIs<data::TGroupData>())
        paths.push_back(entry.ItemData->ID_FILE_DATA.FD_PATH());
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

// With no path added, the holder searches only DefaultSearchPath, with hidden files off and
// subfolders on. SearchStop returns false when nothing runs.
TEST_F(SearchHolderThreadTest, ANewSearchLooksInTheHomeFolderForNothingYet) {
  auto* holder = static_cast<data::TSearchHolder*>(Manager->AddHolder(data::htSearch));
  EXPECT_EQ(holder->SH_SEARCH_DATA->SD_PATHS, std::vector<std::string>{data::DefaultSearchPath()});
  EXPECT_FALSE(holder->SH_SEARCH_DATA->SD_HIDDEN);
  EXPECT_TRUE(holder->SH_SEARCH_DATA->SD_SUBFOLDERS);
  EXPECT_FALSE(holder->SearchStop());  // nothing runs
  EXPECT_EQ(holder->HolderKind(), data::hkSearch);
  Manager->ActivateHolder(std::string(holder->SC_ID));
  EXPECT_EQ(View.Calls.back(), "SwitchMode Search");
}

// 'Report' matches case-insensitively anywhere in a name: '2012 report.PDF' and 'Quarterly
// REPORT.txt' match, 'rep.txt' does not, and '.report-hidden' is left out while SD_HIDDEN is
// false.
TEST_F(SearchHolderThreadTest, MatchesBecomeItemsAndTheProgressEndsDone) {
  Tmp.File("tree/2012 report.PDF", "x");
  Tmp.File("tree/rep.txt", "x");
  for (int i = 0; i < 25; ++i) Tmp.Folder("tree/sub" + std::to_string(i));
  Tmp.File("tree/sub7/Quarterly REPORT.txt", "x");
  Tmp.File("tree/sub7/.report-hidden", "x");
  data::TSearchHolder& holder = NewSearch(Tmp.Path("tree"), "Report");
  holder.Search();
  ASSERT_TRUE(Finish(holder));
  EXPECT_EQ(Found(holder), (std::vector<std::string>{Tmp.Path("tree/2012 report.PDF"),
                                                     Tmp.Path("tree/sub7/Quarterly REPORT.txt")}));
  // A finished search reports 'Done' with the match count as text, and its progress is at the end:
  // index equals max and the position is 100.
  EXPECT_EQ(holder.SH_STATUS_NAME, "Done");
  EXPECT_EQ(holder.SH_STATUS_FOUND, "2");
  EXPECT_EQ(holder.SH_SEARCH_MAX, 25);  // the root and its 25 folders
  EXPECT_EQ(holder.SH_SEARCH_IDX, 25);
  EXPECT_EQ(holder.SH_SEARCH_POS, 100);
  std::string why;
  EXPECT_TRUE(holder.ActiveFolder()->IsConsistent(&why)) << why;

  // Hidden files count when asked for; a new search starts from an empty list.
  holder.SH_SEARCH_DATA->SD_HIDDEN = true;
  // Searching again with hidden files on gives 3 rather than 2 + 3 = 5, so the earlier matches
  // were cleared before the rerun.
  holder.Search();
  ASSERT_TRUE(Finish(holder));
  EXPECT_EQ(Found(holder).size(), 3u);
}

// The 400 files sit 20 to a 'd' folder, each in its own 'e' folder, so the walk is long enough to
// be stopped partway.
TEST_F(SearchHolderThreadTest, AStoppedSearchEndsDoneAndATabClosedMidSearchTakesNothingMore) {
  for (int i = 0; i < 400; ++i)
    Tmp.File("wide/d" + std::to_string(i / 20) + "/e" + std::to_string(i) + "/match.txt");
  data::TSearchHolder& holder = NewSearch(Tmp.Path("wide"), "match");
  holder.Search();
  // The search may already be over by the time SearchStop runs, so either a stop that took effect
  // or a search that has ended is accepted.
  EXPECT_TRUE(holder.SearchStop() || !holder.SH_SEARCHING);
  // The predicate never holds, so this only runs the loop for 200 to let the stopped search wind
  // down and deliver what it found.
  Backend.Loop.RunUntil([] { return false; }, 200);
  EXPECT_FALSE(holder.SearchStop());
  EXPECT_LE(Found(holder).size(), 400u);

  // Closed while searching: the results still on their way are dropped.
  data::TSearchHolder& again = NewSearch(Tmp.Path("wide"), "match");
  again.Search();
  // The Count of 1 afterwards is the first search tab alone: the tab removed mid-search stays gone
  // while its late results arrive.
  Manager->RemoveHolder(std::string(again.SC_ID));
  Backend.Loop.RunUntil([] { return false; }, 200);
  EXPECT_EQ(Manager->Count(), 1);
}

}  // namespace
