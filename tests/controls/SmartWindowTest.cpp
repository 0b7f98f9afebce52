// The skinned floating window: its place for its owner, its size limits, the resize bands and
// moving through the control manager, its cursors, and closing it from its own close button.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MenuFixture.h"
#include "controls/NV_SmartWindow.h"

namespace {

using controls::TSmartWindow;
using ctrl::TResizeDirection;

// Every test opens one window over a plain tab, drives the mouse through the control manager and
// reads the window's edges back through Box; the window is kept as a weak reference so the close
// test can see it disappear.
class SmartWindowTest : public menutest::MenuTest {
 protected:
  // A window shown over a tab of a plain folder, the view 900 x 600.
  TSmartWindow& OpenWindow(bool sizeable = false) {
    // The tab is also remembered in Holder so Windows() can count the windows its lists hold.
    data::TFileHolder& holder = OpenTab(Tmp.Root());
    Holder = &holder;
    auto made = ctrl::TSmartCtrl::Create<TSmartWindow>();
    // The sizeable flag is set on the new control before the holder takes it and before it is
    // shown.
    made->swSizeable = sizeable;
    // AddItem takes the unique_ptr and hands back the stored control through a base pointer; the
    // cast is sound because the control was just made as a TSmartWindow.
    auto* window = static_cast<TSmartWindow*>(holder.AddItem(std::move(made)));
    window->Show();
    Backend.Loop.RunUntilIdle();  // the theme pass
    // The resize comes after the show and theme pass, so the window is placed for a 900 x 600
    // view.
    Controls.Resize(900, 600);
    Window = window;
    return *window;
  }
  // One click of the left button, never taken for the second half of a double click.
  void Press(int x, int y) {
    // Cleared before each press, so two presses at the same spot, as in the close test, stay two
    // single clicks.
    Controls.cmClickValid = false;
    Controls.MouseDown(ctrl::TMouseButton::mbLeft, {}, x, y);
  }
  void Release(int x, int y) { Controls.MouseUp(ctrl::TMouseButton::mbLeft, {}, x, y); }
  // One move between press and release; the dragged edge or body ends where the pointer is
  // released.
  void Drag(gfx::TPoint from, gfx::TPoint to) {
    Press(from.X, from.Y);
    Controls.MouseMove({}, to.X, to.Y);
    Release(to.X, to.Y);
  }
  gfx::TRect Box() const {
    const TSmartWindow& w = *Window.Get();
    return {w.SC_POS.X, w.SC_POS.Y, w.SC_POS.X + w.SC_WIDTH, w.SC_POS.Y + w.SC_HEIGHT};
  }
  // The windows the tab holds.
  int Windows() const {
    // Every list of the tab is walked, and only controls that really are TSmartWindow count, so
    // other items in the lists are ignored.
    int count = 0;
    for (const auto& list : Holder->Lists())
      for (int i = 0; i < list->Count(); ++i)
        count += dynamic_cast<TSmartWindow*>(list->Control(i)) != nullptr;
    return count;
  }

  data::TFileHolder* Holder = nullptr;
  ctrl::Weak<TSmartWindow> Window;
};

TEST_F(SmartWindowTest, ACentredWindowSitsInTheMiddleOfItsOwnerAndAlignmentsFollowIt) {
  TSmartWindow& window = OpenWindow();
  // A 500 x 300 window centred in 900 x 600: left (900 - 500) / 2 = 200, top (600 - 300) / 2 =
  // 150.
  EXPECT_EQ(Box(), (gfx::TRect{200, 150, 700, 450}));

  // Centring is switched off so that Align alone decides the place in the cases below.
  window.Parts().Parameters->SetParam("Center", false, true);
  const struct {
    const char* Align;
    gfx::TRect Expected;
  } cases[] = {{"None", {200, 150, 700, 450}},
               {"Top", {0, 0, 900, 300}},
               {"Bottom", {0, 300, 900, 600}},
               {"Left", {0, 0, 900, 600}},  // the width Top left behind stays
               {"Parent", {0, 0, 900, 600}}};
  // The cases run in order and each starts from the size the previous one left; the resize applies
  // each new alignment.
  for (const auto& c : cases) {
    window.Parts().Parameters->SetParam("Align", c.Align, true);
    Controls.Resize(900, 600);
    EXPECT_EQ(Box(), c.Expected) << c.Align;
  }
  // Width 400 with Align Left in a 900 x 500 view gives {0, 0, 400, 500}.
  window.SetWidth(400);
  window.Parts().Parameters->SetParam("Align", "Left", true);
  Controls.Resize(900, 500);
  EXPECT_EQ(Box(), (gfx::TRect{0, 0, 400, 500}))
      << "Left keeps the width and takes the owner's height";
}

TEST_F(SmartWindowTest, SizesStayBetweenTheLimits) {
  TSmartWindow& window = OpenWindow();
  const struct {
    bool Width;
    int Asked;
    int Expected;
  } cases[] = {{true, 20, 50},    {true, 50, 50},  {true, 51, 51},    {true, 900, 900},
               {true, 5000, 900}, {false, -3, 50}, {false, 599, 599}, {false, 601, 600}};
  for (const auto& c : cases) {
    if (c.Width)
      window.SetWidth(c.Asked);
    else
      window.SetHeight(c.Asked);
    EXPECT_EQ(c.Width ? window.SC_WIDTH : window.SC_HEIGHT, c.Expected)
        << (c.Width ? "width " : "height ") << c.Asked;
  }
  // Custom limits replace the defaults: 100 is raised to 120 and 301 is cut to 300.
  window.Parts().Parameters->SetParam("Width.Min", 120, true);
  window.Parts().Parameters->SetParam("Width.Max", 300, true);
  window.SetWidth(100);
  EXPECT_EQ(window.SC_WIDTH, 120);
  window.SetWidth(301);
  EXPECT_EQ(window.SC_WIDTH, 300);
}

TEST(SmartWindowBands, EachPointFindsItsBandAndTheTopBandIsTestedLast) {
  const gfx::TRect rect{100, 100, 600, 400};
  const struct {
    int X, Y;
    std::optional<TResizeDirection> Band;
  } cases[] = {
      {595, 395, ctrl::rdBotRight}, {591, 391, ctrl::rdBotRight}, {595, 250, ctrl::rdRight},
      {105, 250, ctrl::rdLeft},     {300, 395, ctrl::rdBot},      {300, 400, ctrl::rdBot},
      {300, 105, ctrl::rdTop},      {105, 105, ctrl::rdTop},      {595, 105, ctrl::rdTop},
      {105, 395, ctrl::rdBot},      {300, 250, std::nullopt},     {600, 250, std::nullopt},
      {590, 250, std::nullopt},     {111, 111, std::nullopt},
  };
  // ResizeBandAt is static, so no window is needed; nullopt means the point is in no band.
  for (const auto& c : cases)
    EXPECT_EQ(TSmartWindow::ResizeBandAt(rect, c.X, c.Y), c.Band) << c.X << "," << c.Y;
}

TEST_F(SmartWindowTest, DraggingABandResizesTheWindowAndDraggingTheBodyMovesIt) {
  OpenWindow(true);
  // The press at (695, 445) is in the bottom-right corner band of {200, 150, 700, 450}. Both
  // dragged edges land on the release point, (725, 465).
  Drag({695, 445}, {725, 465});
  EXPECT_EQ(Box(), (gfx::TRect{200, 150, 725, 465})) << "the bottom-right corner";
  EXPECT_FALSE(Controls.IsResizing());

  // (205, 155) is in both the top and left bands; the top wins, so only the top moves, to the
  // release y of 135.
  Drag({205, 155}, {205, 135});
  EXPECT_EQ(Box(), (gfx::TRect{200, 135, 725, 465})) << "the top band, not the left one";

  // A press inside the body moves the window by the pointer's (+40, +10).
  Drag({400, 300}, {440, 310});
  EXPECT_EQ(Box(), (gfx::TRect{240, 145, 765, 475})) << "moved, size kept";
  EXPECT_FALSE(Controls.Moving());
  TSmartWindow* window = Window.Get();
  // The close button sits 10 pixels in from the right and top edges and is 40 wide: 765 - 40 - 10
  // = 715.
  EXPECT_EQ(window->CloseButton()->SC_POS, (gfx::TPoint{765 - 40 - 10, 145 + 10}))
      << "the children move along";
}

TEST_F(SmartWindowTest, AWindowThatIsNotSizeableMovesFromItsEdges) {
  OpenWindow(false);
  Drag({695, 445}, {725, 465});
  // The same corner drag as a sizeable window's moves the whole box by (+30, +20) instead of
  // resizing it.
  EXPECT_EQ(Box(), (gfx::TRect{230, 170, 730, 470}));
}

TEST_F(SmartWindowTest, TheCursorShowsTheBandUnderThePointer) {
  ctrl::TCtrlWindowEvents events(Controls);
  auto host = Backend.CreateMainWindow(events);
  // A host window is attached so the cursor the manager sets can be read back. It is detached at
  // the end, before host goes out of scope.
  Controls.SetHostWindow(host.get());
  OpenWindow(true);
  const struct {
    int X, Y;
    platform::TCursorKind Cursor;
  } cases[] = {
      {695, 300, platform::TCursorKind::ckSizeWE},   {400, 445, platform::TCursorKind::ckSizeNS},
      {695, 445, platform::TCursorKind::ckSizeNWSE}, {400, 300, platform::TCursorKind::ckDefault},
      {205, 300, platform::TCursorKind::ckSizeWE},   {800, 300, platform::TCursorKind::ckDefault}};
  for (const auto& c : cases) {
    Controls.MouseMove({}, c.X, c.Y);
    EXPECT_EQ(host->Cursor(), c.Cursor) << c.X << "," << c.Y;
  }
  Controls.SetHostWindow(nullptr);
}

TEST_F(SmartWindowTest, TheCloseButtonClosesItsWindowFromItsOwnClick) {
  TSmartWindow& window = OpenWindow();
  controls::TActionButton* close = window.CloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->Command(), "Int.Window.Close");
  EXPECT_EQ(close->SC_WIDTH, 40);
  EXPECT_EQ(close->SC_HEIGHT, 20);
  // The centre of the 40 x 20 close button.
  const int x = close->SC_POS.X + 20, y = close->SC_POS.Y + 10;
  Press(x, y);
  ASSERT_TRUE(Window.Live()) << "a press does not close";
  Release(x, y);
  EXPECT_FALSE(Window.Live());
  EXPECT_EQ(Windows(), 0) << "no longer in its list";
  // The pointer goes on over where the window was.
  Controls.MouseMove({}, x + 1, y + 1);
  Press(x, y);
  Release(x, y);
  Controls.Resize(900, 600);
}

TEST_F(SmartWindowTest, TheTitleIsTheCaptionParameter) {
  TSmartWindow& window = OpenWindow();
  EXPECT_EQ(window.Title(), TSmartWindow::kDefaultCaption);
  window.SetTitle("Folder Customize");
  EXPECT_EQ(window.Title(), "Folder Customize");
  // SetTitle writes the text into the Window.Caption parameter, and Title reads it from there.
  EXPECT_EQ(window.Parts().Parameters->FindParam("Window.Caption")->pvStringDef,
            "Folder Customize");
}

}  // namespace
