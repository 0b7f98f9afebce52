// The keyboard cursor of the folder view: moves by tile over the layout as shown (across group
// headers, past filtered and hidden entries), the selection each kind of move makes, scrolling
// the cursor into view, and a cursor whose entry goes or stops showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FolderFixture.h"
#include "browse/NV_GroupData.h"
#include "platform/Keys.h"

namespace {

using namespace foldertest;
using ctrl::TShiftState;
using data::TItemData;

constexpr TShiftState kNone{};
constexpr TShiftState kShift{TShiftState::ssShift};
constexpr TShiftState kCtrl{TShiftState::ssCtrl};

class CursorTest : public FolderTest {
 protected:
  CursorTest() {
    config::TOptions options;
    options.Browsing.ItemWidth = 100;  // seven tiles to a row of the 1000-pixel area
    config::SetOptions(options);
  }
  // Two groups by extension. The quick filter "k" hides the names without a "k", and one
  // name is a hidden file, so both kinds of entry that do not show sit between those that do.
  data::TVirtualFolder& Grouped() {
    data::TVirtualFolder& folder = MakeFolder("/virtual/");
    std::vector<data::TListedEntry> entries;
    for (int i = 0; i < 10; ++i) entries.push_back(Entry("a0" + std::to_string(i) + "k.txt"));
    entries.push_back(Entry("a03z.txt"));  // filtered out
    data::TListedEntry hidden = Entry("a05hk.txt");
    hidden.Data.FD_HIDDEN = true;
    entries.push_back(std::move(hidden));
    for (const char* name : {"b0k.md", "b1k.md", "b1z.md", "b2k.md"})
      entries.push_back(Entry(name));
    folder.AddEntries(std::move(entries));
    folder.Group_By(data::gmExt);
    folder.QuickFilter("k");
    ExpectConsistent();
    return folder;
  }
  std::string CursorName() const {
    const TItemData* item = Folder->View().CursorItem();
    return item != nullptr ? item->ID_FILE_DATA.FD_NAME : "(none)";
  }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (const data::TItemPointer& entry : Folder->Pointers())
      if (entry.ItemData->idGroupData != nullptr && entry.ItemData->Selected())
        names.push_back(entry.ItemData->ID_FILE_DATA.FD_NAME);
    return names;
  }
  bool Key(ctrl::TVirtualKey key, TShiftState shift = kNone) {
    return Folder->View().CursorKey(key, shift);
  }
  // Lets a smooth scroll run to its end.
  void Settle() {
    ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !Host.IsScrolling; }, 5000));
  }
  bool WholeInView(const TItemData& item) const {
    return item.SC_POS.Y >= Host.Area.Top && item.SC_POS.Y + item.ID_HEIGHT <= Host.Area.Bottom;
  }
};

// Laid out (.md first):  [.md]  b0k b1k b2k  /  [.txt]  a00k … a06k  /  a07k a08k a09k
TEST_F(CursorTest, ArrowsHomeAndEndMoveByTileAsTheLayoutShows) {
  Grouped();
  ASSERT_EQ(Named("b0k.md")->SC_POS.Y, Named("b2k.md")->SC_POS.Y);
  ASSERT_EQ(Named("a00k.txt")->SC_POS.Y, Named("a06k.txt")->SC_POS.Y);
  ASSERT_GT(Named("a07k.txt")->SC_POS.Y, Named("a06k.txt")->SC_POS.Y);
  ASSERT_GT(Named("a00k.txt")->SC_POS.Y, Named("b0k.md")->SC_POS.Y);
  struct TCase {
    const char* From;
    ctrl::TVirtualKey Key;
    const char* To;
  };
  using namespace platform;
  for (const TCase& c : {
           TCase{"a00k.txt", VK_RIGHT, "a01k.txt"},
           TCase{"a03k.txt", VK_RIGHT, "a04k.txt"},  // past the filtered a03z
           TCase{"a04k.txt", VK_RIGHT, "a05k.txt"},  // past the hidden a05hk
           TCase{"a05k.txt", VK_LEFT, "a04k.txt"},
           TCase{"a06k.txt", VK_RIGHT, "a07k.txt"},  // on to the next row
           TCase{"a07k.txt", VK_LEFT, "a06k.txt"},   // back to the row above
           TCase{"a00k.txt", VK_LEFT, "b2k.md"},     // across the group header
           TCase{"b2k.md", VK_RIGHT, "a00k.txt"},
           TCase{"b0k.md", VK_LEFT, "b0k.md"},       // the first stays
           TCase{"a09k.txt", VK_RIGHT, "a09k.txt"},  // the last stays
           TCase{"a01k.txt", VK_UP, "b1k.md"},       // the same column, over the header
           TCase{"a05k.txt", VK_UP, "b2k.md"},       // the nearest column of a short row
           TCase{"b2k.md", VK_DOWN, "a02k.txt"},
           TCase{"a01k.txt", VK_DOWN, "a08k.txt"},
           TCase{"a05k.txt", VK_DOWN, "a09k.txt"},
           TCase{"a08k.txt", VK_DOWN, "a08k.txt"},  // no row below
           TCase{"b1k.md", VK_UP, "b1k.md"},        // no row above
           TCase{"a04k.txt", VK_HOME, "b0k.md"},
           TCase{"b1k.md", VK_END, "a09k.txt"},
           TCase{"b1k.md", VK_NEXT, "a08k.txt"},  // a page reaches the last row
           TCase{"a08k.txt", VK_PRIOR, "b1k.md"},
       }) {
    Folder->View().SetCursor(Named(c.From));
    EXPECT_TRUE(Key(c.Key)) << c.From << " key " << c.Key;
    EXPECT_EQ(CursorName(), c.To) << c.From << " key " << c.Key;
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{c.To}) << "a plain move selects it alone";
  }
}

TEST_F(CursorTest, UpAndDownKeepTheColumnThroughAShortRow) {
  Grouped();
  Folder->View().SetCursor(Named("a05k.txt"));
  Key(platform::VK_DOWN);  // to the short row's last tile
  EXPECT_EQ(CursorName(), "a09k.txt");
  Key(platform::VK_UP);  // back to the column it came from
  EXPECT_EQ(CursorName(), "a05k.txt");
  Key(platform::VK_LEFT);  // a sideways move takes the column it lands in
  Key(platform::VK_UP);
  EXPECT_EQ(CursorName(), "b2k.md");
}

TEST_F(CursorTest, TheFirstKeyWithoutACursorLandsOnTheFirstEntryInView) {
  Grouped();
  EXPECT_EQ(Folder->View().CursorItem(), nullptr);
  EXPECT_TRUE(Key(platform::VK_DOWN));
  EXPECT_EQ(CursorName(), "b0k.md");
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"b0k.md"});
}

TEST_F(CursorTest, ShiftExtendsFromTheAnchorInTheOrderShownCtrlMovesOnlyCtrlSpaceToggles) {
  Grouped();
  Folder->View().SetCursor(Named("a02k.txt"));
  Folder->ItemSelect(Named("a02k.txt"));
  Key(platform::VK_RIGHT, kShift);
  Key(platform::VK_RIGHT, kShift);
  Key(platform::VK_RIGHT, kShift);
  EXPECT_EQ(SelectedNames(),
            (std::vector<std::string>{"a02k.txt", "a03k.txt", "a04k.txt", "a05k.txt"}))
      << "neither the filtered nor the hidden entry between them";
  Key(platform::VK_LEFT, kShift);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"a02k.txt", "a03k.txt", "a04k.txt"}));
  // Past the anchor the span turns round, across the header into the group before.
  for (int i = 0; i < 6; ++i) Key(platform::VK_LEFT, kShift);
  EXPECT_EQ(CursorName(), "b1k.md");
  EXPECT_EQ(SelectedNames(),
            (std::vector<std::string>{"b1k.md", "b2k.md", "a00k.txt", "a01k.txt", "a02k.txt"}));
  EXPECT_EQ(Folder->View().AnchorItem(), Named("a02k.txt"));
  EXPECT_EQ(Folder->SelCount(), 5);
  // Ctrl moves the cursor alone; Ctrl+Space adds its entry, and again takes it out.
  Key(platform::VK_END, kCtrl);
  EXPECT_EQ(CursorName(), "a09k.txt");
  EXPECT_EQ(Folder->SelCount(), 5);
  EXPECT_TRUE(Key(platform::VK_SPACE, kCtrl));
  EXPECT_EQ(Folder->SelCount(), 6);
  EXPECT_TRUE(Named("a09k.txt")->Selected());
  Key(platform::VK_SPACE, kCtrl);
  EXPECT_FALSE(Named("a09k.txt")->Selected());
  EXPECT_EQ(Folder->SelCount(), 5);
  // Something else selected than the span: a Shift move makes the span the whole selection.
  Key(platform::VK_LEFT, kShift);
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"a08k.txt", "a09k.txt"}));
  ExpectConsistent();
}

TEST_F(CursorTest, KeysThatActOnNothingDoNothing) {
  MakeFolder("/virtual/");
  for (ctrl::TVirtualKey key : {platform::VK_DOWN, platform::VK_HOME, platform::VK_NEXT})
    EXPECT_FALSE(Key(key)) << key;
  EXPECT_FALSE(Key(platform::VK_SPACE, kCtrl));
  EXPECT_EQ(Folder->View().CursorItem(), nullptr);
  // Not the cursor's keys: Alt with an arrow browses, a letter is for type-ahead.
  Grouped();
  Folder->View().SetCursor(Named("a01k.txt"));
  EXPECT_FALSE(Key(platform::VK_LEFT, TShiftState{TShiftState::ssAlt}));
  EXPECT_FALSE(Key('A'));
  EXPECT_FALSE(Key(platform::VK_SPACE));
  EXPECT_EQ(CursorName(), "a01k.txt");
}

TEST_F(CursorTest, InAFolderOfOneRowUpAndDownStayAndTheSidesStopAtTheEnds) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  for (const char* name : {"x.txt", "y.txt", "z.txt"}) entries.push_back(Entry(name));
  folder.AddEntries(std::move(entries));
  folder.View().SetCursor(Named("y.txt"));
  using namespace platform;
  for (ctrl::TVirtualKey key : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT}) {
    EXPECT_TRUE(Key(key));
    EXPECT_EQ(CursorName(), "y.txt") << key;
  }
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(CursorName(), "z.txt");
  Key(VK_HOME);
  Key(VK_LEFT);
  EXPECT_EQ(CursorName(), "x.txt");
}

// 300 tiles, seven to a row 78 pixels apart, in an area of 600: a page is seven rows.
TEST_F(CursorTest, TheCursorScrollsIntoViewSmoothlyWhenNearAndAtOnceWhenFar) {
  data::TVirtualFolder& folder = MakeFolder("/virtual/");
  std::vector<data::TListedEntry> entries;
  for (int i = 0; i < 300; ++i) entries.push_back(Entry("f" + std::to_string(1000 + i) + ".txt"));
  folder.AddEntries(std::move(entries));
  Key(platform::VK_HOME);
  EXPECT_EQ(CursorName(), "f1000.txt");
  Key(platform::VK_NEXT);
  EXPECT_EQ(CursorName(), "f1049.txt") << "seven rows down, the same column";
  Settle();
  EXPECT_TRUE(WholeInView(*Named("f1049.txt")));
  const int afterPage = folder.View().ScrollPos();
  EXPECT_GT(afterPage, 0);
  Key(platform::VK_DOWN);
  EXPECT_TRUE(Host.IsScrolling) << "one row down glides";
  Settle();
  EXPECT_EQ(folder.View().ScrollPos(), afterPage + 78);
  EXPECT_TRUE(WholeInView(*Named("f1056.txt")));
  Key(platform::VK_END);
  EXPECT_FALSE(Host.IsScrolling) << "the far end is shown at once";
  EXPECT_EQ(CursorName(), "f1299.txt");
  EXPECT_TRUE(WholeInView(*Named("f1299.txt")));
  Key(platform::VK_HOME);
  EXPECT_EQ(folder.View().ScrollPos(), 0) << "the first row shows with its group's header";
  // A scroll from elsewhere during a glide wins.
  folder.View().SetCursor(Named("f1056.txt"));
  ASSERT_TRUE(Host.IsScrolling);
  folder.View().SetScrollPos(20);
  EXPECT_FALSE(Host.IsScrolling);
  Backend.Loop.Advance(200);
  EXPECT_EQ(folder.View().ScrollPos(), 20);
}

TEST_F(CursorTest, ACursorWhoseEntryGoesOrStopsShowingIsNoLongerTheCursor) {
  data::TVirtualFolder& folder = Grouped();
  // Deleted: the entry shown in its place takes over (past the hidden one), the last entry's
  // place goes to the one before it, and nothing refers to what went.
  folder.View().SetCursor(Named("a04k.txt"));
  ASSERT_EQ(folder.Items_Rem(std::vector<TItemData*>{Named("a04k.txt")}), 1);
  EXPECT_EQ(CursorName(), "a05k.txt");
  EXPECT_EQ(folder.View().AnchorItem(), Named("a05k.txt"));
  folder.View().SetCursor(Named("a09k.txt"));
  ASSERT_EQ(folder.Items_Rem(std::vector<TItemData*>{Named("a09k.txt")}), 1);
  EXPECT_EQ(CursorName(), "a08k.txt");
  EXPECT_TRUE(Key(platform::VK_LEFT));
  EXPECT_EQ(CursorName(), "a07k.txt");
  // A selection deleted with the cursor in it: the first entry after it.
  folder.View().SetCursor(Named("a01k.txt"));
  ASSERT_EQ(folder.Items_Rem(std::vector<TItemData*>{Named("a01k.txt"), Named("a02k.txt")}), 2);
  EXPECT_EQ(CursorName(), "a03k.txt");
  // Filtered out.
  folder.View().SetCursor(Named("a06k.txt"));
  folder.QuickFilter("b");
  EXPECT_EQ(folder.View().CursorItem(), nullptr);
  // Still shown after a filter change: it stays.
  folder.View().SetCursor(Named("b1k.md"));
  folder.QuickFilter("1");
  EXPECT_EQ(CursorName(), "b1k.md");
  // The folder emptied (read again).
  folder.Clear();
  EXPECT_EQ(folder.View().CursorItem(), nullptr);
  EXPECT_FALSE(Key(platform::VK_DOWN));
}

TEST_F(CursorTest, TheFocusMarkIsDrawnAroundTheCursorEvenWithoutATheme) {
  data::TVirtualFolder& folder = Grouped();
  ASSERT_EQ(Host.Skin(), nullptr);
  const TItemData& item = *Named("a01k.txt");
  const gfx::TRect tile = item.ItemRect();
  const int out = data::TFolderView::kFocusOutset;
  gfx::TBitmap32 canvas(1000, 600);
  canvas.Clear(gfx::clWhite32);
  folder.PaintItems(canvas);
  EXPECT_EQ(canvas.Pixel(tile.Left - out, tile.Top + 20), gfx::clWhite32) << "no cursor, no mark";
  folder.View().SetCursor(Named("a01k.txt"));
  folder.PaintItems(canvas);
  for (const gfx::TPoint p : {gfx::TPoint{tile.Left - out, tile.Top + 20},
                              gfx::TPoint{tile.Right + out - 1, tile.Top + 20},
                              gfx::TPoint{tile.Left + 30, tile.Bottom + out - 1}})
    EXPECT_EQ(canvas.Pixel(p.X, p.Y), data::TFolderView::kFocusFallback) << p.X << "," << p.Y;
}

}  // namespace
