// The tab strip: the width arithmetic, tabs that follow the holder manager's announcements,
// captions, clicks and menus (a tab closed from its own handler or menu), the hover preview on
// the loop's virtual clock, and the buttons' section: loading bad lines, drops that add or move
// a button and write the section back with every line as the user wrote it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "controls/NV_ButtonManager.h"
#include "controls/NV_ExecButton.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartMenu.h"
#include "controls/NV_SmartTab.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_ControlFactory.h"
#include "holders/HolderFixture.h"

namespace {

using controls::TSmartTab;
using controls::TTabData;
using ctrl::TMouseButton;
using TList = std::vector<std::string>;
using TWidths = std::optional<std::vector<int>>;

// Ctrl is held for the remove entry of a button's right-click menu and for dragging a button to a
// new place.
constexpr platform::TShiftState kCtrl{platform::TShiftState::ssCtrl};

// ---- Width arithmetic
// ------------------------------------------------------------------------------------

TEST(TabWidths, NormalTabsShareTheAreaBetweenTheLimitsAndSmallOnesKeepTheMinimum) {
  // The cases bear out the default options: tabs at most 150 wide, small tabs 26 wide, and 2
  // pixels of spacing for each strip position.
  config::TSmartTabsOptions defaults;
  // Twenty normal tabs followed by one small one, the new-tab button.
  const std::vector<bool> twentyAndNew = [] {
    std::vector<bool> small(20, false);
    small.push_back(true);
    return small;
  }();
  // 1000 - 21 * 2 spacing - 26 = 932 for 20 tabs, which is 46 each with 12 left over, so the first
  // 12 get 47.
  const std::vector<int> twentyWidths = [] {
    std::vector<int> widths(12, 47);
    widths.resize(20, 46);
    widths.push_back(26);
    return widths;
  }();
  // Expected is nullopt when the strip cannot be laid out at all. In the cases, that happens when
  // 5 pixels cannot hold the 6 pixels of spacing for three positions.
  const struct {
    const char* Case;
    std::vector<bool> Small;
    int Area;
    config::TSmartTabsOptions Options;
    TWidths Expected;
  } cases[] = {
      {"few tabs take the maximum",
       {false, false, false, false, false, true},
       1000,
       defaults,
       std::vector<int>{150, 150, 150, 150, 150, 26}},
      {"exactly enough room still takes the maximum",
       {false, false, true},
       2 * 150 + 26 + 3 * 2,
       defaults,
       std::vector<int>{150, 150, 26}},
      {"many tabs: the first ones get the pixels left over", twentyAndNew, 1000, defaults,
       twentyWidths},
      {"left-over pixels count strip positions, small ones too",
       {true, false, false},
       3 * 2 + 26 + 201,
       defaults,
       std::vector<int>{26, 100, 100}},
      {"only small tabs: nothing to share", {true}, 10, defaults, std::vector<int>{26}},
      {"no room even for the spacing changes nothing",
       {false, false, true},
       5,
       defaults,
       std::nullopt},
      {"a crowd shares what is left, pixel by pixel", std::vector<bool>(40, false), 100, defaults,
       [] {
         // 100 - 40 * 2 = 20 pixels for 40 tabs: 0 each with 20 left over, so the first 20 get 1.
         std::vector<int> widths(20, 1);
         widths.resize(40, 0);
         return widths;
       }()},
      {"small tabs that take more than the room leave the others none, never less",
       {false, false, false, true, true, true, true, true, true, true, true, true, true},
       13 * 2 + 10,
       defaults,
       std::vector<int>{0, 0, 0, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26}},
  };
  // TabWidths is static, so the arithmetic is checked without any strip.
  for (const auto& c : cases)
    EXPECT_EQ(TSmartTab::TabWidths(c.Small, c.Area, c.Options), c.Expected) << c.Case;
}

// ---- The strip in a view
// -----------------------------------------------------------------------------------

constexpr const char* kMenus =
    "[TabMenu]\nNewTab=CMD(Tabs.AddFile)\nClose=CMD(Tabs.Close)\n"
    "[FileTab]\nBrowser=CMD(Item.InExplorer)\nClose=CMD(Tabs.Close)\n"
    "[SearchTab]\nSearch=CMD(Search.Toggle)\n"
    "[NewTabMenu]\nNewSearch=CMD(Tabs.AddSearch)\n"
    "[SmartTabs]\nCloseAll=CMD(Tabs.CloseAll)\n";

// A holder manager, the strip and the smart menu in a view on the headless loop's virtual
// clock, so the hover wait passes only when the test moves time on.
class TabTest : public ::testing::Test {
 protected:
  // The path context is pointed at the App folder, so the menus and settings files written there
  // are the ones read. The menus file is on disk before the menu manager is made.
  TabTest() {
    config::SetOptions(config::TOptions{});
    FOldContext = *config::PathContext();
    config::TPathContext context = FOldContext;
    context.AppFolder = App.Root();
    config::SetPathContext(context);
    controls::RegisterButtonMakers(ctrl::TControlFactory::Instance());
    App.File("Data/Menus.NVS", kMenus);
    Menus = std::make_unique<controls::TMenuManager>(Context);
    Context.Menus = Menus.get();
    // Commands go to the fake view, which records them in View.Calls. View.Manager makes the
    // view's AddFileTab add holders to this manager.
    Context.Commands = &View;
    Holders = Controls.AddControl("HolderManager", Controls.Make<data::THolderManager>());
    Context.Holders = Holders;
    View.Manager = Holders;
  }
  // The controls are cleared first. After that the process-wide factory, path context and options
  // are put back, so the next test starts from defaults.
  ~TabTest() override {
    Controls.CM_LIST->Clear();
    ctrl::TControlFactory::Instance().Clear();
    config::SetPathContext(FOldContext);
    config::SetOptions(config::TOptions{});
  }

  // The strip over a settings file whose text is Settings, its buttons loaded.
  TSmartTab& AddStrip(const std::string& settings = "[SmartTabs.Items]\n") {
    // The settings are written before the strip is made, so its load reads exactly this text.
    App.File("Data/Settings.NVS", settings);
    Strip = Controls.AddControl("SmartTab", Controls.Make<TSmartTab>());
    Menu = Controls.AddControl("SmartMenu", Controls.Make<controls::TSmartMenu>());
    Context.Menu = Menu;
    // The strip loads its buttons on the loop. The wait is for up to 5000 ms of loop time, and the
    // resize then lays out the buttons and tabs.
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return !Strip->Loading(); }, 5000));
    Controls.Resize(kWidth, kHeight);
    return *Strip;
  }
  // A browsing tab on Path, made active as the view does; its folder listed and captions updated.
  std::string OpenTab(const std::string& path) {
    View.AddFileTab(path, true);
    data::TDataHolder* holder = Holders->ActiveHolder();
    // The wait lasts until the listing stops working, for up to 20000 ms; a holder with no active
    // folder counts as finished.
    EXPECT_TRUE(Backend.Loop.RunUntil(
        [&] { return holder->ActiveFolder() == nullptr || !holder->ActiveFolder()->Working(); },
        20000));
    Backend.Loop.RunUntilIdle();
    // Control_Update lets the strip refresh captions for the new holder.
    Controls.Control_Update();
    return holder->SC_ID;
  }
  TTabData& Tab(int idx) const {
    // The index is a strip position, and it counts the new-tab button too.
    TTabData* tab = Strip->GetTabData(idx);
    EXPECT_NE(tab, nullptr) << "no tab " << idx;
    return *tab;
  }
  TList TabIDs() const {
    TList ids;
    for (int i = 0; i < Strip->Tabs().Count(); ++i)
      ids.push_back(Tab(i).HoldsHolder() ? Tab(i).SC_ID : "+");
    return ids;
  }
  TList ButtonIDs() const {
    TList ids;
    for (int i = 0; i < Strip->Buttons().Count(); ++i)
      ids.push_back(Strip->Buttons().Control(i)->SC_ID);
    return ids;
  }
  TList ActiveTabs() const {
    TList ids;
    for (int i = 0; i < Strip->Tabs().Count(); ++i)
      if (Tab(i).TD_ACTIVE) ids.push_back(Tab(i).SC_ID);
    return ids;
  }
  std::string ActiveHolder() const {
    data::TDataHolder* holder = Holders->ActiveHolder();
    return holder != nullptr ? holder->SC_ID : std::string();
  }
  TList Shown() const {
    TList commands;
    // The list is empty when no menu is open. Entries that are not action buttons are skipped.
    controls::TMenuHolder* holder = Menu->Holder();
    for (int i = 0; holder != nullptr && i < holder->EntryCount(); ++i)
      if (controls::TActionButton* entry = controls::AsButton(holder->Entry(i)))
        commands.push_back(entry->Command());
    return commands;
  }
  void ClickEntry(const std::string& command) {
    controls::TMenuHolder* holder = Menu->Holder();
    ASSERT_NE(holder, nullptr);
    // Clicks the first entry that has the command and fails the test if there is none.
    for (int i = 0; i < holder->EntryCount(); ++i)
      if (controls::TActionButton* entry = controls::AsButton(holder->Entry(i));
          entry && entry->Command() == command)
        return Click(*entry);
    FAIL() << "no entry " << command;
  }
  void Click(const ctrl::TSmartCtrl& target, TMouseButton button = TMouseButton::mbLeft,
             platform::TShiftState shift = {}) {
    const int x = target.SC_POS.X + target.SC_WIDTH / 2, y = target.SC_POS.Y + target.SC_HEIGHT / 2;
    // The pointer is moved first so the target is hovered before the press. The clock then moves
    // on 1000 ms so the next click starts fresh.
    Controls.MouseMove(shift, x, y);
    Controls.MouseDown(button, shift, x, y);
    Controls.MouseUp(button, shift, x, y);
    Backend.Loop.Advance(1000);  // no double click
  }
  // The file is read again on each call, so it shows what the strip last wrote.
  std::string SettingsText() const { return fstest::ReadFile(App.Path("Data/Settings.NVS")); }
  // The settings file's lines outside the buttons' section, and the section's lines, each in order.
  struct TSettingsLines {
    std::string Outside, Buttons;
  };
  TSettingsLines SplitSettings() const {
    TSettingsLines lines;
    std::istringstream text(SettingsText());
    bool inside = false;
    for (std::string line; std::getline(text, line);) {
      // Each section header switches the flag, and only the exact buttons' header turns it on.
      // Lines before any header count as outside.
      if (line.starts_with("[")) inside = line == "[SmartTabs.Items]";
      (inside ? lines.Buttons : lines.Outside) += line + "\n";
    }
    return lines;
  }

  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 700;
  platform::headless::THeadlessBackend Backend;  // the virtual clock
  fstest::TTempFolder App;
  fstest::TTempFolder Tmp;
  holdertest::TFakeView View;
  ctrl::TViewContext Context;
  // Members are built in order, so Context exists before Controls takes it. They are destroyed in
  // reverse, so Controls goes before Context and Backend.
  ctrl::TCtrlManager Controls{Context};
  // Made in the constructor body, after the path context points at App.
  std::unique_ptr<controls::TMenuManager> Menus;
  data::THolderManager* Holders = nullptr;
  TSmartTab* Strip = nullptr;
  controls::TSmartMenu* Menu = nullptr;

 private:
  config::TPathContext FOldContext;
};

TEST_F(TabTest, TabsFollowTheHoldersAddedActivatedAndRemoved) {
  AddStrip();
  // The strip starts with only the new-tab button, before any holder exists.
  EXPECT_EQ(TabIDs(), TList{"+"}) << "the new-tab button alone";
  const std::string a = OpenTab(Tmp.Folder("a")), b = OpenTab(Tmp.Folder("b")),
                    c = OpenTab(Tmp.Folder("c"));
  EXPECT_EQ(TabIDs(), (TList{a, b, c, "+"}))
      << "browsing tabs in holder order, the new-tab button after them";
  EXPECT_EQ(ActiveTabs(), TList{c});

  Holders->ActivateHolder(a);
  EXPECT_EQ(ActiveTabs(), TList{a});
  // A holder ID no tab holds leaves every tab inactive.
  Controls.Notify(ctrl::TEventObject("ActivatedHolder", "Holder00000"));
  EXPECT_EQ(ActiveTabs(), TList{}) << "an unknown holder leaves every tab inactive";

  // Removing an unknown holder changes nothing; removing b drops its tab.
  Controls.Notify(ctrl::TEventObject("RemovedHolder", "Holder00000"));
  Holders->RemoveHolder(b);
  EXPECT_EQ(TabIDs(), (TList{a, c, "+"}));
  // Announcing a holder that already has a tab does not add another one.
  Controls.Notify(ctrl::TEventObject("AddedFileTab", a));
  EXPECT_EQ(TabIDs(), (TList{a, c, "+"})) << "a holder never gets a second tab";
}

TEST_F(TabTest, ButtonsAndTabsRunFromBothEdgesOfTheArea) {
  // Buttons are listed in section order: Up on the left, then New and All on the right.
  TSmartTab& strip = AddStrip(
      "[SmartTabs.Items]\n"
      "Up=CMD(Navigate.Up), Caption(Up)\n"
      "New=CMD(Tabs.AddFile), Align(Right)\n"
      "All=CMD(Tabs.CloseAll), Align(Right)\n");
  const std::string a = OpenTab(Tmp.Folder("a")), b = OpenTab(Tmp.Folder("b"));
  // Search holders are added straight to the manager, without the view.
  const std::string s1 = Holders->AddHolder(data::htSearch)->SC_ID,
                    s2 = Holders->AddHolder(data::htSearch)->SC_ID;
  const ctrl::TSmartRect& work = strip.Parts().SC_RECT;
  ctrl::TSmartCtrl* up = strip.Buttons().Control(0);
  ctrl::TSmartCtrl* fresh = strip.Buttons().Control(1);
  ctrl::TSmartCtrl* all = strip.Buttons().Control(2);
  const config::TSmartTabsOptions options;

  EXPECT_EQ(strip.SC_HEIGHT, options.Height);
  EXPECT_EQ(up->SC_POS.X, work.Left());
  EXPECT_GT(up->SC_WIDTH, work.Height()) << "a left button is a tile with its caption";
  EXPECT_EQ(fresh->SC_WIDTH, work.Height()) << "right buttons are square icons";
  // Right buttons are placed from the right edge inward in section order: New at the edge, All to
  // its left.
  EXPECT_EQ(fresh->SC_POS.X + fresh->SC_WIDTH, work.Right());
  EXPECT_EQ(all->SC_POS.X + all->SC_WIDTH + options.ButtonSpacing, fresh->SC_POS.X);

  const ctrl::TSmartRect& tabs = strip.TabsRect();
  EXPECT_EQ(tabs.Left(),
            up->SC_POS.X + up->SC_WIDTH + options.ButtonSpacing + options.ButtonToTabSpacing);
  EXPECT_EQ(tabs.Right(), all->SC_POS.X - options.ButtonSpacing - options.ButtonToTabSpacing);
  ASSERT_EQ(TabIDs(), (TList{a, b, s1, s2, "+"}));
  EXPECT_EQ(Tab(0).SC_POS.X, tabs.Left());
  // With room to spare, the first tab is TabWidthMax wide.
  EXPECT_EQ(Tab(1).SC_POS.X, tabs.Left() + options.TabWidthMax + options.TabSpacing);
  EXPECT_EQ(Tab(4).SC_POS.X, Tab(1).SC_POS.X + Tab(1).SC_WIDTH + options.TabSpacing)
      << "new-tab button after a and b";
  EXPECT_EQ(Tab(4).SC_WIDTH, options.TabWidthMin);
  // Browsing tabs and the new-tab button run from the left; search tabs run from the right edge,
  // with the first one outermost.
  EXPECT_EQ(Tab(2).SC_POS.X + Tab(2).SC_WIDTH, tabs.Right())
      << "the first search tab at the right edge";
  EXPECT_EQ(Tab(3).SC_POS.X + Tab(3).SC_WIDTH + options.TabSpacing, Tab(2).SC_POS.X)
      << "the second to its left";
  EXPECT_EQ(Tab(0).SC_HEIGHT, tabs.Height());
}

TEST_F(TabTest, WithoutTheNewTabOptionBrowsingTabsAreAppended) {
  config::TOptions options;
  options.SmartTabs.ShowAddTab = false;
  config::SetOptions(options);
  AddStrip();
  const std::string a = OpenTab(Tmp.Folder("a")), b = OpenTab(Tmp.Folder("b"));
  // Without the option there is no "+" entry at all.
  EXPECT_EQ(TabIDs(), (TList{a, b}));
}

TEST_F(TabTest, CaptionsNameTheFolderTheDrivesViewAndTheSearch) {
  AddStrip();
  OpenTab(Tmp.Folder("Holiday pictures"));
  // The drives view opens by this path and is captioned "Quick Drive".
  OpenTab("QDrive:\\");
  auto* search = static_cast<data::TSearchHolder*>(Holders->AddHolder(data::htSearch));
  Controls.Control_Update();
  EXPECT_EQ(Tab(0).TD_CAPTION, "Holiday pictures");
  EXPECT_EQ(Tab(1).TD_CAPTION, "Quick Drive");
  // A search with no names yet is captioned "Searching", then takes its first name once
  // Control_Update runs.
  EXPECT_EQ(Tab(2).TD_CAPTION, "Searching");
  search->AddSearchName("*.txt");
  Controls.Control_Update();
  EXPECT_EQ(Tab(2).TD_CAPTION, "*.txt");
}

// A tab's tip shows its caption and the key that goes to it: Alt+1 to Alt+8 for the first
// eight, Alt+9 for the last; the new-tab button shows none.
TEST_F(TabTest, ATabsTipNamesTheAltDigitThatGoesToIt) {
  AddStrip();
  auto* tip = Controls.AddControl("SmartTip", Controls.Make<controls::TSmartTip>());
  Context.Tip = tip;
  const auto keys = [&] {
    TList shown;
    for (int i = 0; i < Strip->Tabs().Count(); ++i) shown.push_back(Strip->TabKey(Tab(i)));
    return shown;
  };
  for (int i = 0; i < 3; ++i) OpenTab(Tmp.Folder("f" + std::to_string(i)));
  EXPECT_EQ(keys(), (TList{"Alt+1", "Alt+2", "Alt+3", ""}));
  for (int i = 3; i < 11; ++i) OpenTab(Tmp.Folder("f" + std::to_string(i)));
  // With eleven tabs, the first eight get Alt+1 to Alt+8, the ninth and tenth get none, and the
  // last gets Alt+9.
  EXPECT_EQ(keys(), (TList{"Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5", "Alt+6", "Alt+7", "Alt+8",
                           "", "", "Alt+9", ""}));
  const auto over = [&](int idx) {
    const TTabData& tab = Tab(idx);
    Controls.MouseMove({}, tab.SC_POS.X + 3, tab.SC_POS.Y + 3);
  };
  over(0);
  EXPECT_TRUE(tip->ST_SHOWING);
  // The tip is the caption, two spaces and the key in brackets; a tab with no key shows the
  // caption alone.
  EXPECT_EQ(tip->ST_TEXT, "f0  (Alt+1)");
  over(10);
  EXPECT_EQ(tip->ST_TEXT, "f10  (Alt+9)");
  over(9);
  EXPECT_EQ(tip->ST_TEXT, "f9");
  over(11);
  EXPECT_FALSE(tip->ST_SHOWING) << "the new-tab button";
}

TEST_F(TabTest, ClicksActivateCloseAndOpenTabs) {
  AddStrip();
  const std::string a = OpenTab(Tmp.Folder("a")), b = OpenTab(Tmp.Folder("b"));
  Click(Tab(0));
  EXPECT_EQ(ActiveHolder(), a);
  EXPECT_EQ(ActiveTabs(), TList{a});

  // The middle click closes the tab inside its own handler.
  Click(Tab(1), TMouseButton::mbMiddle);
  EXPECT_EQ(TabIDs(), (TList{a, "+"}));
  Click(Tab(0), TMouseButton::mbMiddle);
  // Closing the only tab leaves one holder, the drives tab that replaced it.
  ASSERT_EQ(Holders->Count(), 1) << "closing the last tab opens a drives tab";
  EXPECT_EQ(TabIDs(), (TList{ActiveHolder(), "+"}));

  View.Calls.clear();
  // Tab(1) is now the new-tab button; its click asks the view for a drives tab, which gives three
  // entries.
  Click(Tab(1));
  ASSERT_FALSE(View.Calls.empty());
  EXPECT_EQ(View.Calls.front(), "AddFileTab QDrive:\\");
  EXPECT_EQ(Strip->Tabs().Count(), 3);
  EXPECT_EQ(ActiveTabs(), TList{ActiveHolder()})
      << "the new tab is drawn active, the new-tab button never";
}

TEST_F(TabTest, RightClicksOnTabsOpenTheirMergedMenus) {
  AddStrip();
  OpenTab(Tmp.Folder("a"));
  OpenTab(Tmp.Folder("b"));
  Click(Tab(0), TMouseButton::mbRight);
  // A file tab's menu merges [TabMenu] and [FileTab]; Close is in both but shows once.
  EXPECT_EQ(Shown(), (TList{"Tabs.AddFile", "Tabs.Close", "Item.InExplorer"}))
      << "each command once";
  EXPECT_EQ(Strip->Initial(), &Tab(0)) << "the menu's tab is the one previews return to";
  // The menu is closed before the next right click opens another.
  Controls.Notify("MenuPopDown");
  // Tab(2) is the new-tab button, whose menu is [NewTabMenu].
  Click(Tab(2), TMouseButton::mbRight);
  EXPECT_EQ(Shown(), TList{"Tabs.AddSearch"}) << "the new-tab button's own menu";
}

TEST_F(TabTest, RightClicksOnTheStripOpenItsMenuOrTheRemoveEntry) {
  TSmartTab& strip = AddStrip(
      "[Norvo]\n[SmartTabs.Items]\nAll=CMD(Tabs.CloseAll), Align(Right)\nUp=CMD(Navigate.Up)\n");
  const ctrl::TSmartRect& tabs = strip.TabsRect();
  // Empty strip area near the right edge of the tabs opens the [SmartTabs] menu.
  Controls.MouseDown(TMouseButton::mbRight, {}, tabs.Right() - 5, tabs.Top() + 5);
  Controls.MouseUp(TMouseButton::mbRight, {}, tabs.Right() - 5, tabs.Top() + 5);
  EXPECT_EQ(Shown(), TList{"Tabs.CloseAll"});
  Controls.Notify("MenuPopDown");

  // Control(0) is All, the first line of the section; a Ctrl right-click offers only the remove
  // entry.
  Click(*strip.Buttons().Control(0), TMouseButton::mbRight, kCtrl);
  ASSERT_EQ(Shown(), TList{"Control.RemoveItem"});
  ClickEntry("Control.RemoveItem");
  EXPECT_EQ(ButtonIDs(), TList{"Up"});
  // The removal rewrites the file without All's line, and [Norvo] stays.
  EXPECT_EQ(SettingsText(), "[Norvo]\n[SmartTabs.Items]\nUp=CMD(Navigate.Up)\n");
}

TEST_F(TabTest, HoveringPreviewsOnlyAfterTheMouseRestedAndLeavingReturns) {
  TSmartTab& strip = AddStrip();
  const std::string a = OpenTab(Tmp.Folder("a")), b = OpenTab(Tmp.Folder("b"));
  Click(Tab(0));
  Controls.MouseMove({}, 500, 400);
  const TList order = Holders->Order();
  const auto over = [&](const TTabData& tab) {
    Controls.MouseMove({}, tab.SC_POS.X + 5, tab.SC_POS.Y + 5);
  };

  over(Tab(0));
  over(Tab(1));
  // After two moves at the same moment, one millisecond short of the wait shows no preview; the
  // last millisecond brings it.
  Backend.Loop.Advance(TSmartTab::kHoverWaitMs - 1);
  EXPECT_EQ(ActiveHolder(), a) << "no preview while the mouse has not rested";
  Backend.Loop.Advance(1);
  EXPECT_TRUE(strip.PreviewReady());
  EXPECT_EQ(ActiveHolder(), b) << "the tab under the mouse previews once the wait is over";
  EXPECT_EQ(ActiveTabs(), TList{b});
  EXPECT_EQ(Holders->Order(), order) << "a preview is not an activation";

  Controls.MouseMove({}, 500, 400);
  EXPECT_FALSE(strip.PreviewReady());
  EXPECT_EQ(ActiveHolder(), a) << "leaving the strip returns to the tab that was clicked";
  over(Tab(1));
  EXPECT_EQ(ActiveHolder(), a) << "coming back waits again";
}

TEST_F(TabTest, StickyPreviewStaysWhenTheMouseLeaves) {
  config::TOptions options;
  options.SmartTabs.StickTabPreview = true;
  config::SetOptions(options);
  AddStrip();
  const std::string a = OpenTab(Tmp.Folder("a")), b = OpenTab(Tmp.Folder("b"));
  Click(Tab(0));
  Controls.MouseMove({}, Tab(1).SC_POS.X + 5, Tab(1).SC_POS.Y + 5);
  // With the sticky option, the preview taken after the wait stays active after the pointer
  // leaves.
  Backend.Loop.Advance(TSmartTab::kHoverWaitMs);
  Controls.MouseMove({}, 500, 400);
  EXPECT_EQ(ActiveHolder(), b);
}

// ---- The buttons' section
// ------------------------------------------------------------------------------------

constexpr const char* kSettingsWithButtons =
    "; a comment the user wrote\n"
    "[Norvo]\n"
    "SmartTabs=Height(28)\n"
    "[SmartTabs.Items]\n"
    "Up=CMD(Navigate.Up),   Caption(Go up)\n"
    "Odd=CMD(No.Such.Command), Style(Icon)\n"
    "Copy=CMD(Item.Copy)\n"
    "Up=CMD(Item.Cut)\n"
    "All=CMD(Tabs.CloseAll), Align(Right), P9(keep=me)\n"
    "[QuickBar.Items]\n"
    "Back=CMD(Navigate.Back)\n";

// What the file holds besides the buttons' section, as it must stay.
constexpr const char* kOutsideButtons =
    "; a comment the user "
    "wrote\n[Norvo]\nSmartTabs=Height(28)\n[QuickBar.Items]\nBack=CMD(Navigate.Back)\n";

TEST_F(TabTest, BadLinesMakeNoButtonAndAreKeptOnWrite) {
  // Odd names an unknown command, and the second Up repeats an identifier.
  TSmartTab& strip = AddStrip(kSettingsWithButtons);
  EXPECT_EQ(ButtonIDs(), (TList{"Up", "Copy", "All"}))
      << "an unknown command and a second Up make nothing";
  ASSERT_TRUE(strip.SaveItems());
  const TSettingsLines saved = SplitSettings();
  EXPECT_EQ(saved.Outside, kOutsideButtons);
  EXPECT_EQ(
      saved.Buttons,
      "[SmartTabs.Items]\nUp=CMD(Navigate.Up),   Caption(Go up)\nCopy=CMD(Item.Copy)\n"
      "All=CMD(Tabs.CloseAll), Align(Right), P9(keep=me)\nOdd=CMD(No.Such.Command), Style(Icon)\n")
      << "each button's own text, then the lines that made none; a second line of one identifier "
         "goes";
}

TEST_F(TabTest, AMissingSectionGivesNoButtonsAndTabsStillWork) {
  // The strip is added without AddStrip, so no settings file exists.
  Strip = Controls.AddControl("SmartTab", Controls.Make<TSmartTab>());
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !Strip->Loading(); }, 5000));
  Controls.Resize(kWidth, kHeight);
  EXPECT_EQ(Strip->Buttons().Count(), 0);
  const std::string a = OpenTab(Tmp.Folder("a"));
  EXPECT_EQ(TabIDs(), (TList{a, "+"}));
  EXPECT_FALSE(Strip->SaveItems()) << "no settings file is made up";
}

TEST_F(TabTest, DraggingAButtonReordersItAndRewritesOnlyTheOrder) {
  TSmartTab& strip = AddStrip(kSettingsWithButtons);
  ctrl::TSmartCtrl* up = strip.Buttons().Control(0);
  ctrl::TSmartCtrl* copy = strip.Buttons().Control(1);
  const int y = up->SC_POS.Y + up->SC_HEIGHT / 2;
  Controls.MouseMove({}, up->SC_POS.X + 5, y);
  Controls.MouseDown(TMouseButton::mbLeft, kCtrl, up->SC_POS.X + 5, y);
  // Ctrl moves in 10-pixel steps until the pointer is past Copy's right edge, which starts the
  // drag.
  for (int x = up->SC_POS.X + 10; x < copy->SC_POS.X + copy->SC_WIDTH + 1; x += 10)
    Controls.MouseMove(kCtrl, x, y);
  ASSERT_TRUE(Controls.Dragging());
  const int gap = copy->SC_POS.X + copy->SC_WIDTH + 1;  // just right of Copy
  Controls.MouseMove(kCtrl, gap, y);
  Controls.MouseUp(TMouseButton::mbLeft, kCtrl, gap, y);
  EXPECT_EQ(ButtonIDs(), (TList{"Copy", "Up", "All"}));
  const TSettingsLines saved = SplitSettings();
  EXPECT_EQ(saved.Outside, kOutsideButtons) << "every other line as it was";
  // Only the order changes. Up's line is kept word for word and gains Align(Left).
  EXPECT_EQ(
      saved.Buttons,
      "[SmartTabs.Items]\nCopy=CMD(Item.Copy)\nUp=CMD(Navigate.Up),   Caption(Go up), Align(Left)\n"
      "All=CMD(Tabs.CloseAll), Align(Right), P9(keep=me)\nOdd=CMD(No.Such.Command), Style(Icon)\n")
      << "the moved line keeps its text and gains its side";
}

TEST_F(TabTest, DropsAddButtonsWithIdentifiersOfTheirOwn) {
  TSmartTab& strip = AddStrip(
      "[SmartTabs.Items]\nUp=CMD(Navigate.Up)\nNew=CMD(Tabs.AddFile), Align(Right)\n"
      "All=CMD(Tabs.CloseAll), Align(Right)\n");
  // Control(2) is All, which sits left of New, so the gap just right of All lies between the two
  // right buttons.
  ctrl::TSmartCtrl* all = strip.Buttons().Control(2);
  ctrl::TDragData files;
  files.ddType = ctrl::dtFiles;
  files.ddFiles = {Tmp.File("notes.txt"), Tmp.File("other.txt")};
  // In the gap between the two right buttons: the launcher joins them there.
  strip.Dispatch_Drop(TMouseButton::mbLeft, {}, all->SC_POS.X + all->SC_WIDTH + 1,
                      all->SC_POS.Y + 3, files);
  // The launcher takes index 2 and pushes All to 3, so on screen it sits between All and New.
  ASSERT_EQ(strip.Buttons().Count(), 4);
  auto* launcher = dynamic_cast<controls::TExecButton*>(strip.Buttons().Control(2));
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(launcher->SC_ALIGN, ctrl::asRight);
  EXPECT_LT(strip.Buttons().Control(3)->SC_POS.X, launcher->SC_POS.X);
  EXPECT_LT(launcher->SC_POS.X, strip.Buttons().Control(1)->SC_POS.X);
  // The launcher's line is its new identifier, CMD with the first dropped file, and Align(Right).
  EXPECT_NE(SettingsText().find(launcher->SC_ID + "=CMD(" + files.ddFiles[0] + "), Align(Right)\n"),
            std::string::npos)
      << SettingsText();

  // Buttons dragged in from elsewhere keep their identifiers unless the strip has them already.
  for (const char* id : {"Back", "Up"}) {
    std::unique_ptr<controls::TActionButton> other = controls::TButtonManager::CreateButton(
        nullptr, std::string("CMD(Navigate.Back), Caption(Go back), ID(") + id + ")");
    ASSERT_NE(other, nullptr);
    ctrl::TDragData object;
    // The dragged button comes from outside the strip and is owned by the loop's unique_ptr.
    object.ddSource = static_cast<ctrl::TSmartCtrl*>(other.get());
    ctrl::TSmartCtrl* up = strip.Buttons().Control(0);
    strip.Dispatch_Drop(TMouseButton::mbLeft, {}, up->SC_POS.X + up->SC_WIDTH + 1, up->SC_POS.Y + 3,
                        object);
  }
  const TList ids = ButtonIDs();
  ASSERT_EQ(ids.size(), 6u);
  EXPECT_EQ(ids[0], "Up");
  EXPECT_EQ(ids[2], "Back") << "inserted after Up, then pushed on by the next drop";
  EXPECT_NE(ids[1], "Up");
  EXPECT_EQ(ids[1].size(), 5u) << "a fresh identifier of five digits";
  // The renamed button's line keeps its own text, ID(Up) included, and gains Align(Left).
  EXPECT_NE(
      SettingsText().find(ids[1] + "=CMD(Navigate.Back), Caption(Go back), ID(Up), Align(Left)\n"),
      std::string::npos)
      << SettingsText();
}

}  // namespace
