// Where the keys go after a click on each kind of control of the view: to the active tab's
// folder, unless the click was on an editor, which keeps them until it is done or another control
// is pressed; a menu or a floating window that closes gives them back.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "MenuFixture.h"
#include "controls/NV_EditMakers.h"
#include "controls/NV_FilterEdit.h"
#include "controls/NV_ItemBars.h"
#include "controls/NV_SmartScroll.h"
#include "controls/NV_SmartTab.h"
#include "controls/NV_SmartTip.h"
#include "controls/NV_SmartWindow.h"

namespace {

using ctrl::TMouseButton;
constexpr platform::TShiftState kCtrl{platform::TShiftState::ssCtrl};

// The view's controls as the main view makes them, over two tabs on a folder of three files.
class KeyFocusTest : public menutest::MenuTest {
 protected:
  KeyFocusTest() {
    config::TOptions options = *config::Options();
    options.Mouse.ClickDelay = 0;  // no press is the second half of a double click
    config::SetOptions(options);
    controls::RegisterEditMakers(ctrl::TControlFactory::Instance());
    App.File("Data/Settings.NVS",
             "[General]\n[SmartTabs.Items]\n"
             "[QuickBar.Items]\nCopy=CMD(Item.Copy), Caption(Copy), Style(Icon)\n"
             "[PathBar.Items]\nFilter=CMD(QuickFilter)\n");
    Strip = Controls.AddControl("SmartTab", Controls.Make<controls::TSmartTab>());
    Bar = Controls.AddControl("QuickBar", Controls.Make<controls::TQuickBar>());
    PathBar = Controls.AddControl("PathBar", Controls.Make<controls::TPathBar>());
    Scroll = Controls.AddControl("SmartScroll", Controls.Make<controls::TSmartScroll>());
    UseMenus(
        "[TabMenu]\nCopy=CMD(Item.Copy)\nGroup=CMD(Item.Group), P1(gmExt)\n"
        "[QFilterMenu]\nCopy=CMD(Item.Copy)\n");
    Tip = Controls.AddControl("SmartTip", Controls.Make<controls::TSmartTip>());
    Context.Tip = Tip;
    EXPECT_TRUE(Backend.Loop.RunUntil(
        [&] { return !Strip->Loading() && !Bar->Loading() && !PathBar->Loading(); }, 5000));
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      Tmp.File(std::string("files/") + name, "x");
    OpenTab(Tmp.Path("files"));
    OpenTab(Tmp.Path("files"));
    Controls.Control_Update();
  }

  data::TVirtualFolder& Folder() const { return *Manager->ActiveHolder()->ActiveFolder(); }
  controls::TFilterEdit& Filter() const {
    auto* filter = dynamic_cast<controls::TFilterEdit*>(PathBar->Items().Control(0));
    if (filter == nullptr) throw std::logic_error("no quick filter on the path bar");
    return *filter;
  }
  void Click(int x, int y, TMouseButton button = TMouseButton::mbLeft) {
    Controls.MouseMove({}, x, y);
    Controls.MouseDown(button, {}, x, y);
    Controls.MouseUp(button, {}, x, y);
  }
  void Click(const ctrl::TSmartCtrl& target) {
    Click(target.SC_POS.X + target.SC_WIDTH / 2, target.SC_POS.Y + target.SC_HEIGHT / 2);
  }
  void ClickTheFolder() {
    const ctrl::TSmartCtrl& holder = *Manager->ActiveHolder();
    Click(holder.SC_POS.X + holder.SC_WIDTH - 30, holder.SC_POS.Y + holder.SC_HEIGHT - 30);
    EXPECT_EQ(Controls.ControlAtXY(holder.SC_POS.X + holder.SC_WIDTH - 30,
                                   holder.SC_POS.Y + holder.SC_HEIGHT - 30),
              Manager);
  }
  // A right click on the active tab opens its menu.
  void OpenTabMenu() {
    const ctrl::TSmartCtrl& tab = *Strip->GetTabData(1);
    Click(tab.SC_POS.X + 5, tab.SC_POS.Y + 5, TMouseButton::mbRight);
    ASSERT_TRUE(Menu->Showing());
  }
  void Key(platform::TVirtualKey key, platform::TShiftState shift = {}) {
    Controls.KeyDown(key, shift);
    Controls.KeyUp(key, shift);
  }
  // Ctrl+A as the user presses it reached the tab's folder: it selected every file there.
  bool CtrlAReachesTheFolder() {
    Folder().ItemDeSelectAll();
    Controls.KeyDown(platform::VK_CONTROL, kCtrl);
    Key('A', kCtrl);
    Controls.KeyUp(platform::VK_CONTROL, {});
    const bool reached = Folder().SelCount() == 3;
    Folder().ItemDeSelectAll();
    return reached;
  }
  // A typed letter went into the quick filter.
  bool TypingReachesTheFilter() {
    const std::string before = Filter().Text();
    Controls.KeyPress(U'q');
    return Filter().Text() == before + "q";
  }
  // A window over the active tab, as the customize and about windows open.
  controls::TSmartWindow& OpenWindow() {
    auto made = ctrl::TSmartCtrl::Create<controls::TSmartWindow>();
    auto* window =
        static_cast<controls::TSmartWindow*>(Manager->ActiveHolder()->AddItem(std::move(made)));
    window->Show();
    Backend.Loop.RunUntilIdle();
    Controls.Resize(kWidth, kHeight);
    return *window;
  }

  controls::TSmartTab* Strip = nullptr;
  controls::TQuickBar* Bar = nullptr;
  controls::TPathBar* PathBar = nullptr;
  controls::TSmartScroll* Scroll = nullptr;
  controls::TSmartTip* Tip = nullptr;
};

TEST_F(KeyFocusTest, AfterAClickTheKeysReachTheFolderUnlessAnEditorWasClicked) {
  ASSERT_EQ(Strip->Tabs().Count(), 3) << "two tabs and the new-tab button";
  ASSERT_EQ(Bar->Items().Count(), 1);
  const struct {
    const char* What;
    std::function<void()> Do;
    bool EditorKeeps;
  } cases[] = {
      {"the active tab", [&] { Click(*Strip->GetTabData(1)); }, false},
      {"another tab", [&] { Click(*Strip->GetTabData(0)); }, false},
      {"a bar button", [&] { Click(*Bar->Items().Control(0)); }, false},
      {"a bar button's tip",
       [&] {
         Tip->PopUp(Bar->Items().Control(0), "Copy");
         Click(*Tip);
       },
       false},
      {"the scroller", [&] { Click(*Scroll); }, false},
      {"the quick filter", [&] { Click(Filter()); }, true},
      {"a menu entry",
       [&] {
         OpenTabMenu();
         ClickEntry("Item.Copy");
       },
       false},
      {"a menu closed with Escape",
       [&] {
         OpenTabMenu();
         Key(platform::VK_ESCAPE);
       },
       false},
      {"the quick filter, then the folder",
       [&] {
         Click(Filter());
         ClickTheFolder();
       },
       false},
      {"the quick filter, then a tab",
       [&] {
         Click(Filter());
         Click(*Strip->GetTabData(1));
       },
       false},
      {"the quick filter, then a menu entry",
       [&] {
         Click(Filter());
         OpenTabMenu();
         ClickEntry("Item.Copy");
       },
       false},
      {"a floating window, closed",
       [&] {
         controls::TSmartWindow& window = OpenWindow();
         Click(window);
         Click(*window.CloseButton());
       },
       false},
  };
  for (const auto& c : cases) {
    ClickTheFolder();
    c.Do();
    EXPECT_FALSE(Menu->Showing()) << c.What;
    EXPECT_EQ(CtrlAReachesTheFolder(), !c.EditorKeeps) << c.What;
    EXPECT_EQ(TypingReachesTheFilter(), c.EditorKeeps) << c.What;
  }
}

// The editor keeps the keys through its own menu (cut, copy, paste) and a press on itself.
TEST_F(KeyFocusTest, AnEditorKeepsTheKeysThroughItsOwnMenu) {
  Click(Filter());
  Click(Filter().SC_POS.X + 5, Filter().SC_POS.Y + 5, TMouseButton::mbRight);
  ASSERT_TRUE(Menu->Showing());
  EXPECT_EQ(Controls.KeyTarget(), Menu) << "the open menu has the keys";
  ClickEntry("Item.Copy");
  EXPECT_FALSE(Menu->Showing());
  EXPECT_TRUE(TypingReachesTheFilter());
  Click(Filter());
  EXPECT_TRUE(TypingReachesTheFilter());
  EXPECT_FALSE(CtrlAReachesTheFolder());
}

// Pressed before any click (the window just opened), and after the key home lost the focus to a
// tab, the keys still reach the active holder.
TEST_F(KeyFocusTest, TheHolderManagerKeepsItsActiveHolderAsTheChildTheKeysReach) {
  Controls.ControlFocus(Manager);
  EXPECT_TRUE(CtrlAReachesTheFolder());
  Click(*Strip->GetTabData(0));
  EXPECT_TRUE(CtrlAReachesTheFolder());
  EXPECT_EQ(Manager->Parts().SC_FOCUSE.Get(), Manager->ActiveHolder());
}

}  // namespace
