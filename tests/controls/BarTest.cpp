// The item bars: loading their section (lines that make no item kept), writing it back with
// each item's own text, the two groups of the quick bar, the path bar's stretching editors,
// removing an item through its menu, dropping files, and the bar's own menu.
#include <gtest/gtest.h>

#include "config/NV_Ini.h"
#include "config/NV_Settings.h"
#include "controls/MenuFixture.h"
#include "controls/NV_ExecButton.h"
#include "controls/NV_ItemBars.h"

namespace {

using ctrl::TMouseButton;
using TList = std::vector<std::string>;

// The fixture writes a settings file holding one bar's items section, adds that bar to the control
// manager, and reads sections back from the file after the bar saves.
class BarTest : public menutest::MenuTest {
 protected:
  template <typename TBar>
  TBar& AddBar(const std::string& items) {
    // StaticClassName() + 1 skips the class name's first character, and the rest names the bar's
    // items section as well as its identifier in the manager.
    App.File("Data/Settings.NVS",
             "[General]\n[" + std::string(TBar::StaticClassName() + 1) + ".Items]\n" + items);
    TBar* bar = Controls.AddControl(TBar::StaticClassName() + 1, Controls.Make<TBar>());
    // Items load asynchronously, so the loop is pumped until the bar stops loading; EXPECT rather
    // than ASSERT lets a timeout fail the test while still returning the bar.
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return !bar->Loading(); }, 5000));
    UseMenus("[QuickBar]\nNew=CMD(Tabs.AddFile)\n");  // the menu above the bar, as in the view
    // Resizing after the load lays out the items, so the tests can read item positions.
    Controls.Resize(kWidth, kHeight);
    return *bar;
  }
  // Collects the identifiers of the bar's items in their current order.
  static TList IDs(const controls::TItemBar& bar) {
    TList ids;
    for (int i = 0; i < bar.Items().Count(); ++i) ids.push_back(bar.Items().Control(i)->SC_ID);
    return ids;
  }
  // Rebuilds a section as key=value lines from the saved file; the optional is dereferenced
  // directly, so the file must exist and parse.
  std::string Section(const std::string& name) const {
    std::string text;
    const std::optional<config::TIniFile> file = config::LoadIniFile(App.Path("Data/Settings.NVS"));
    for (const config::TIniEntry& entry : file->Entries())
      if (entry.Section == name) text += entry.Key + "=" + entry.Value + "\n";
    return text;
  }
};

// The free width is shared among the stretching editors with the minimum as a floor: 390 / 2 = 195
// beats 100, a minimum of 250 wins over 195, and with 0 editors the minimum itself is returned.
TEST(PathBarStretch, EditorsShareTheFreeWidthUnlessTheirMinimumIsLarger) {
  EXPECT_EQ(controls::TPathBar::StretchWidth(600 - 200 - 10, 2, 100), 195);
  EXPECT_EQ(controls::TPathBar::StretchWidth(600 - 200 - 10, 2, 250), 250);
  EXPECT_EQ(controls::TPathBar::StretchWidth(300, 0, 80), 80)
      << "no stretching item divides nothing";
}

// The second "Up" line is dropped and the unknown command makes no item, yet its line is kept and
// written after the items; the spacing inside each item's text survives the save.
TEST_F(BarTest, ASectionLoadsInOrderAndWritesBackWhatTheUserWrote) {
  const std::string items =
      "Up=CMD(Navigate.Up),   Caption(Go up)\n"
      "Odd=CMD(No.Such.Thing), Style(Icon)\n"
      "Up=CMD(Item.Copy)\n"
      "Paste=CMD(Item.Paste), Align(Right)\n";
  controls::TQuickBar& bar = AddBar<controls::TQuickBar>(items);
  EXPECT_EQ(IDs(bar), (TList{"Up", "Paste"}));
  ASSERT_TRUE(bar.SaveItems());
  EXPECT_EQ(Section("QuickBar.Items"),
            "Up=CMD(Navigate.Up),   Caption(Go up)\nPaste=CMD(Item.Paste), Align(Right)\n"
            "Odd=CMD(No.Such.Thing), Style(Icon)\n")
      << "each item's own text, then the lines that made no item; a second line of one identifier "
         "goes";
}

// Thirty left items overflow the bar, while the right group is laid out inward from the right
// edge, with R1 flush right and R2 a gap of 10 before it.
TEST_F(BarTest, QuickBarGroupsRunFromBothEdgesAndHideWhatDoesNotFit) {
  std::string items;
  for (int i = 0; i < 30; ++i) items += "L" + std::to_string(i) + "=CMD(Navigate.Up)\n";
  items += "R1=CMD(Item.Copy), Align(Right)\nR2=CMD(Item.Cut), Align(Right)\n";
  controls::TQuickBar& bar = AddBar<controls::TQuickBar>(items);
  const ctrl::TSmartRect& r = bar.Parts().SC_RECT;
  ctrl::TSmartCtrl* r1 = bar.Items().Control(30);
  ctrl::TSmartCtrl* r2 = bar.Items().Control(31);
  EXPECT_EQ(r1->SC_POS.X + r1->SC_WIDTH, r.Right());
  EXPECT_EQ(r2->SC_POS.X + r2->SC_WIDTH + 10, r1->SC_POS.X);
  EXPECT_EQ(bar.Items().Control(1)->SC_POS.X, r.Left() + 48 + 10);
  int visible = 0;
  for (int i = 0; i < 30; ++i) {
    ctrl::TSmartCtrl* item = bar.Items().Control(i);
    if (!item->SC_VISIBLE) continue;
    ++visible;
    EXPECT_LE(item->SC_POS.X + item->SC_WIDTH, r2->SC_POS.X - 10)
        << "left items stop before the right group";
  }
  // Some left items are hidden but not all of them, so between 6 and 29 stay visible.
  EXPECT_LT(visible, 30);
  EXPECT_GT(visible, 5);
}

// A right click with Ctrl held over an item shows only the remove entry, tagged with the bar's
// name; choosing it deletes the item, rewrites the section and closes the menu.
TEST_F(BarTest, CtrlRightClickRemovesAnItemAndItsLine) {
  controls::TQuickBar& bar =
      AddBar<controls::TQuickBar>("Up=CMD(Navigate.Up)\nCopy=CMD(Item.Copy)\n");
  ctrl::TSmartCtrl* copy = bar.Items().Control(1);
  // The point is three pixels inside the item's corner, so the click lands on the item and not on
  // a gap.
  const int x = copy->SC_POS.X + 3, y = copy->SC_POS.Y + 3;
  bar.Dispatch_MouseUp(TMouseButton::mbRight, platform::TShiftState{platform::TShiftState::ssCtrl},
                       x, y);
  ASSERT_EQ(Shown(), TList{"Control.RemoveItem/QuickBar"});
  ClickEntry("Control.RemoveItem");
  EXPECT_EQ(IDs(bar), TList{"Up"});
  EXPECT_EQ(Section("QuickBar.Items"), "Up=CMD(Navigate.Up)\n");
  EXPECT_FALSE(Menu->Showing());
}

// Away from any item the click shows the bar's own menu, which AddBar set to the single
// Tabs.AddFile entry.
TEST_F(BarTest, ARightClickOnEmptySpaceOpensTheBarsMenu) {
  controls::TQuickBar& bar = AddBar<controls::TQuickBar>("");
  bar.Dispatch_MouseUp(TMouseButton::mbRight, {}, bar.SC_POS.X + 300, bar.SC_POS.Y + 5);
  EXPECT_EQ(Shown(), TList{"Tabs.AddFile"});
}

// Three dropped files make one launcher, for the first file only; it goes in at index 1, takes the
// right alignment of the neighbour it lands beside, and is saved with Align(Right).
TEST_F(BarTest, DroppedFilesAddOneLauncherBesideItsNeighbour) {
  controls::TQuickBar& bar =
      AddBar<controls::TQuickBar>("Up=CMD(Navigate.Up)\nCopy=CMD(Item.Copy), Align(Right)\n");
  ctrl::TDragData drag;
  drag.ddType = ctrl::dtFiles;
  drag.ddFiles = {Tmp.File("one.txt"), Tmp.File("two.txt"), Tmp.File("three.txt")};
  ctrl::TSmartCtrl* copy = bar.Items().Control(1);
  // Just right of the right-aligned item: the new item joins the right group before it.
  bar.Dispatch_Drop(TMouseButton::mbLeft, {}, copy->SC_POS.X + copy->SC_WIDTH + 2,
                    copy->SC_POS.Y + 3, drag);
  ASSERT_EQ(bar.Items().Count(), 3);
  auto* added = dynamic_cast<controls::TExecButton*>(bar.Items().Control(1));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Command(), drag.ddFiles[0]);
  EXPECT_EQ(added->SC_ALIGN, ctrl::asRight);
  const std::string saved = Section("QuickBar.Items");
  EXPECT_NE(saved.find("CMD(" + drag.ddFiles[0] + "), Align(Right)"), std::string::npos) << saved;
  // The other dropped files leave no trace in the section.
  EXPECT_EQ(saved.find("two.txt"), std::string::npos);
  // In the file's own form: the new item's string starts with a blank, its line does not.
  const std::string file = fstest::ReadFile(App.Path("Data/Settings.NVS"));
  EXPECT_EQ(file.find("= "), std::string::npos) << file;
}

// A drop whose sender is the bar itself moves the source item instead of adding one, so dropping A
// just after B gives B, A, C.
TEST_F(BarTest, ACtrlDragMovesAnItemToWhereItWasDropped) {
  controls::TQuickBar& bar =
      AddBar<controls::TQuickBar>("A=CMD(Item.Copy)\nB=CMD(Item.Cut)\nC=CMD(Item.Paste)\n");
  ctrl::TDragData drag;
  drag.ddType = ctrl::dtObject;
  drag.ddSender = static_cast<ctrl::TSmartCtrl*>(&bar);
  drag.ddSource = bar.Items().Control(0);
  ctrl::TSmartCtrl* b = bar.Items().Control(1);
  bar.Dispatch_Drop(TMouseButton::mbLeft, {}, b->SC_POS.X + b->SC_WIDTH + 2, b->SC_POS.Y + 3,
                    drag);  // just after B
  EXPECT_EQ(IDs(bar), (TList{"B", "A", "C"}));
  // The moved item is written back with an explicit Align(Left), while the untouched items keep
  // their own text.
  EXPECT_EQ(Section("QuickBar.Items"),
            "B=CMD(Item.Cut)\nA=CMD(Item.Copy), Align(Left)\nC=CMD(Item.Paste)\n");
}

// The item's command removes that same item, so the click finishes after the button is gone; the
// later MouseMove over its old place must run without reaching it.
TEST_F(BarTest, AnItemThatRemovesItselfFromItsOwnClickLeavesTheBarSound) {
  controls::TQuickBar& bar = AddBar<controls::TQuickBar>(
      "Up=CMD(Navigate.Up)\nGone=CMD(Control.RemoveItem), P1(QuickBar), P2(Gone)\n");
  ctrl::TSmartCtrl* gone = bar.Items().Control(1);
  const int x = gone->SC_POS.X + 3, y = gone->SC_POS.Y + 3;
  Controls.MouseDown(TMouseButton::mbLeft, {}, x, y);
  Controls.MouseUp(TMouseButton::mbLeft, {}, x, y);  // the button goes while its click runs
  EXPECT_EQ(IDs(bar), TList{"Up"});
  EXPECT_EQ(Section("QuickBar.Items"), "Up=CMD(Navigate.Up)\n");
  Controls.MouseMove({}, x, y);
}

// On the vertical action bar, a file dropped just below a bottom-aligned item joins the bottom
// group.
TEST_F(BarTest, ABottomItemOfTheActionBarStaysAtTheBottom) {
  controls::TActionBar& bar =
      AddBar<controls::TActionBar>("A=CMD(Item.Copy)\nZ=CMD(Item.Paste), Align(Bot)\n");
  ctrl::TDragData drag;
  drag.ddType = ctrl::dtFiles;
  drag.ddFiles = {Tmp.File("tool.txt")};
  ctrl::TSmartCtrl* bottom = bar.Items().Control(1);
  bar.Dispatch_Drop(TMouseButton::mbLeft, {}, bottom->SC_POS.X + 3,
                    bottom->SC_POS.Y + bottom->SC_HEIGHT + 2, drag);
  ASSERT_EQ(bar.Items().Count(), 3);
  EXPECT_NE(Section("ActionBar.Items").find("CMD(" + drag.ddFiles[0] + "), Align(Bot)"),
            std::string::npos)
      << Section("ActionBar.Items");
  // Reloading reads the saved section back, so the checks below show that the bottom alignment
  // survives a save and a load.
  bar.LoadItems();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !bar.Loading(); }, 5000));
  for (int i = 0; i < bar.Items().Count(); ++i) {
    if (bar.Items().Control(i)->SC_ID != "A") {
      EXPECT_EQ(bar.Items().Control(i)->SC_ALIGN, ctrl::asBot);
    }
  }
}

// The offsets come with the theme, which a worker loads; the view must make room for them
// whenever they arrive, before or after the bar's items.
TEST_F(BarTest, ABarsThemeArrivingAfterTheItemsStillSizesTheBar) {
  // Rewrites the theme data so that the QuickBar background's work area has the given top and
  // bottom insets, which the bar takes as its offsets.
  const auto useOffsets = [&](int top, int bottom) {
    App.File("Data/Themes/Controls/Default/ThemeData.NVS",
             "[QuickBar]\nImage(Background)=WorkArea(Left[8], Top[" + std::to_string(top) +
                 "], Right[8], Bottom[" + std::to_string(bottom) + "]), DrawMode(full)\n");
  };
  useOffsets(4, 5);
  controls::TQuickBar& bar = AddBar<controls::TQuickBar>("A=CMD(Item.Copy)\n");
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return bar.Parts().SC_OFFSET_TOP == 4; }, 5000));
  // Once the theme has arrived, further work is still pending, and running until idle lets the
  // view rearrange before the height is read.
  Backend.Loop.RunUntilIdle();
  const int itemSize = config::Options()->QuickBar.ItemSize;
  // The bar's height is one item plus both insets, so with 4 and 5 it is ItemSize + 9.
  EXPECT_EQ(bar.SC_HEIGHT, itemSize + 4 + 5);
  useOffsets(10, 7);  // a theme read again, long after the items
  // LoadTheme starts a fresh load, and the wait ends when the new top inset lands.
  bar.LoadTheme();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return bar.Parts().SC_OFFSET_TOP == 10; }, 5000));
  EXPECT_EQ(bar.SC_HEIGHT, itemSize + 10 + 7) << "the view was not arranged for the new offsets";
  // The first item sits just below the new top inset.
  EXPECT_EQ(bar.Items().Control(0)->SC_POS.Y, bar.SC_POS.Y + 10);
}

// The action bar ignores the sizes asked of it: three steps of 24 + 10, less the last gap, give 92
// plus the insets, and its width is one item of 24 plus the side insets.
TEST_F(BarTest, TheActionBarIsJustTallEnoughForItsItems) {
  controls::TActionBar& bar = AddBar<controls::TActionBar>(
      "A=CMD(Item.Copy)\nB=CMD(Item.Cut)\nC=CMD(Item.Paste), Align(Right)\n");
  bar.SetHeight(999);
  const ctrl::TCtrlParts& parts = bar.Parts();
  EXPECT_EQ(bar.SC_HEIGHT, 3 * (24 + 10) + parts.SC_OFFSET_TOP + parts.SC_OFFSET_BOTTOM - 10);
  bar.SetWidth(500);
  EXPECT_EQ(bar.SC_WIDTH, 24 + parts.SC_OFFSET_LEFT + parts.SC_OFFSET_RIGHT);
  ctrl::TSmartCtrl* bottom = bar.Items().Control(2);
  EXPECT_EQ(bottom->SC_ALIGN, ctrl::asBot) << "right becomes bottom down the bar";
  // The bottom item ends flush with the bottom of the bar's inner rect.
  EXPECT_EQ(bottom->SC_POS.Y + bottom->SC_HEIGHT, parts.SC_RECT.Bottom());
}

}  // namespace
