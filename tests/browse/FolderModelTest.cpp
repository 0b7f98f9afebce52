// The folder model apart from its view: what it tells its listeners (a kind and a range of the
// flat list, once per bulk step), and how the view follows (lays out, repaints, scrolls).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FolderFixture.h"

namespace {

using namespace foldertest;
using data::TModelChange;
using data::TModelChangeKind;

class FolderModelTest : public FolderTest {
 protected:
  // A folder of made-up entries, ungrouped, with a listener writing down what it hears.
  data::TVirtualFolder& Listed(const std::vector<std::string>& names) {
    MakeFolder("/virtual/");
    Folder->SetGroupMode(data::gmNone);
    FListener = Folder->Listen([this](const TModelChange& change) { Heard.push_back(change); });
    std::vector<data::TListedEntry> entries;
    for (const std::string& name : names) entries.push_back(Entry(name, int64_t(name.size())));
    Folder->AddEntries(std::move(entries));
    ExpectConsistent();
    return *Folder;
  }
  std::vector<TModelChangeKind> Kinds() const {
    std::vector<TModelChangeKind> kinds;
    for (const TModelChange& change : Heard) kinds.push_back(change.Kind);
    return kinds;
  }
  int Place(const std::string& name) const { return Named(name)->idPointer; }

  std::vector<TModelChange> Heard;
  int FListener = 0;
};

TEST_F(FolderModelTest, ABulkStepTellsOneChangeOverWhatItTouched) {
  data::TVirtualFolder& folder = Listed({"c.txt", "a.txt", "b.txt"});
  // The listing: one change for the header and the three entries, not one per entry.
  ASSERT_EQ(Kinds(), std::vector<TModelChangeKind>{data::ckAdded});
  EXPECT_EQ(Heard[0].First, 0);
  EXPECT_EQ(Heard[0].Last, 3);
  Heard.clear();
  folder.Items_SelectAll();
  ASSERT_EQ(Kinds(), std::vector<TModelChangeKind>{data::ckSelection});
  EXPECT_EQ(Heard[0].First, Place("a.txt"));
  EXPECT_EQ(Heard[0].Last, Place("c.txt"));
  Heard.clear();
  folder.ItemDeSelectAll();
  folder.ItemDeSelectAll();  // nothing left to let go: nothing to tell
  EXPECT_EQ(Kinds(), std::vector<TModelChangeKind>{data::ckSelection});
  Heard.clear();
  // One entry: its own place only.
  folder.ItemSelect(Named("b.txt"));
  ASSERT_EQ(Kinds(), std::vector<TModelChangeKind>{data::ckSelection});
  EXPECT_EQ(Heard[0].First, Place("b.txt"));
  EXPECT_EQ(Heard[0].Last, Place("b.txt"));
  Heard.clear();
  // A keystroke of the filter hides the selected entry: one layout from the top, one repaint.
  folder.QuickFilter("a");
  EXPECT_EQ(Kinds(), (std::vector<TModelChangeKind>{data::ckFiltered, data::ckSelection}));
  EXPECT_EQ(folder.SelCount(), 0);
  Heard.clear();
  folder.Items_Rem(std::vector<data::TItemData*>{Named("c.txt")});
  EXPECT_EQ(Kinds(), std::vector<TModelChangeKind>{data::ckMoved});
  ExpectConsistent();
}

TEST_F(FolderModelTest, AListenerMayStopListeningWhileItHears) {
  data::TVirtualFolder& folder = Listed({"a.txt", "b.txt"});
  int once = 0;
  int other = 0;
  int id = 0;
  id = folder.Listen([&](const TModelChange&) {
    ++once;
    folder.Unlisten(id);
  });
  folder.Listen([&](const TModelChange&) { ++other; });
  folder.ItemSelect(Named("a.txt"));
  folder.ItemSelect(Named("b.txt"));
  EXPECT_EQ(once, 1);
  EXPECT_EQ(other, 2);
  folder.Unlisten(FListener);
  Heard.clear();
  folder.ItemDeSelectAll();
  EXPECT_TRUE(Heard.empty());
}

TEST_F(FolderModelTest, TheViewLaysOutWhenTheModelChangesAndRepaintsForTheSelection) {
  data::TVirtualFolder& folder = Listed({"a.txt", "b.txt"});
  const data::TItemData& b = *Named("b.txt");
  const gfx::TPoint placed = b.SC_POS;
  ASSERT_GE(Place("b.txt"), 0);
  EXPECT_EQ(folder.View().ItemAtXY(placed.X + 2, placed.Y + 2), &b);  // laid out by the listing
  const int repaints = Host.Repaints;
  folder.ItemSelect(Named("a.txt"));
  EXPECT_EQ(Host.Repaints, repaints + 1);
  // Sorted the other way round, b comes first: the view lays it out where a was.
  folder.Sort_By(data::smName, false);
  EXPECT_NE(b.SC_POS.X, placed.X);
  EXPECT_EQ(folder.View().ItemAtXY(b.SC_POS.X + 2, b.SC_POS.Y + 2), &b);
  ExpectConsistent();
}

TEST_F(FolderModelTest, TheScrollSetterLaysOutAndRepaintsOnlyWhenThePlaceChanges) {
  Host.Area = {0, 0, 300, 100};
  Host.Height = 100;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("f" + std::to_string(100 + i) + ".txt");
  data::TVirtualFolder& folder = Listed(names);
  data::TFolderView& view = folder.View();
  ASSERT_GT(view.ScrollMax(), 100);
  const data::TItemData& first = *Named("f100.txt");
  const int top = first.SC_POS.Y;
  int repaints = Host.Repaints;
  view.SetScrollPos(0);  // where it is: nothing to do
  EXPECT_EQ(Host.Repaints, repaints);
  view.SetScrollPos(60);
  EXPECT_EQ(view.ScrollPos(), 60);
  EXPECT_EQ(first.SC_POS.Y, top - 60);
  EXPECT_EQ(Host.Repaints, repaints + 1);
  // A new filter shows its matches from the top; what comes later keeps the place.
  folder.QuickFilter("f1");
  EXPECT_EQ(view.ScrollPos(), 0);
  view.SetScrollPos(30);
  folder.Refilter();
  EXPECT_EQ(view.ScrollPos(), 30);
  ExpectConsistent();
}

}  // namespace
