// The scroller: its geometry as pure functions, and on a real tab its pan, click steps, the
// middle jump and the sticky drag moving the folder.
#include <gtest/gtest.h>

#include "../holders/HolderFixture.h"
#include "controls/NV_SmartScroll.h"
#include "controls/NV_SmartTip.h"

#include <cmath>

namespace {

using controls::TSmartScroll;

TEST(ScrollGeometry, PositionsAndPixelsMapEachOntoTheOther) {
  // 50 of 200 on a travel of 400 pixels: a quarter down.
  EXPECT_EQ(TSmartScroll::PosToPixels(50, 200, 400), 100);
  EXPECT_EQ(TSmartScroll::PosToPixels(0, 200, 400), 0);
  EXPECT_EQ(TSmartScroll::PosToPixels(200, 200, 400), 400);
  EXPECT_EQ(TSmartScroll::PosToPixels(-50, 200, 400), 100);  // the distance counts
  EXPECT_EQ(TSmartScroll::PosToPixels(7, 0, 400), 7);        // nothing to scroll: as it is
  EXPECT_EQ(TSmartScroll::PosToPixels(1, 8, 10), 1);         // 12 % of 10 is 1.2
  EXPECT_EQ(TSmartScroll::PosToPixels(5, 200, 10), 0);       // 2 % of 10 rounds down
  EXPECT_EQ(TSmartScroll::PosToPixels(25, 100, 10), 2);      // 2.5 goes to the even 2
  EXPECT_EQ(TSmartScroll::PosToPixels(35, 100, 10), 4);      // 3.5 goes to the even 4
}

class ScrollTest : public holdertest::HolderTest {
 protected:
  ScrollTest() {
    config::TOptions options;
    options.Mouse.ClickDelay = 0;
    config::SetOptions(options);
    Scroll = Controls.AddControl("SmartScroll", Controls.Make<TSmartScroll>());
    Tip = Controls.AddControl("SmartTip", Controls.Make<controls::TSmartTip>());
    Context.Tip = Tip;
    for (int i = 0; i < 400; ++i) Tmp.File("many/f" + std::to_string(1000 + i) + ".txt", "x");
  }
  data::TVirtualFolder& Folder() { return *Manager->ActiveHolder()->ActiveFolder(); }
  // The pan's centre.
  int PanMiddle() const { return Scroll->SS_PAN.SP_POS.Y + Scroll->SS_PAN.SP_HEIGHT / 2; }

  TSmartScroll* Scroll = nullptr;
  controls::TSmartTip* Tip = nullptr;
};

TEST_F(ScrollTest, ThePanShowsWhereTheTabIs) {
  OpenTab(Tmp.Path("many"));
  ASSERT_GT(Folder().View().ScrollMax(), 0);
  EXPECT_TRUE(Scroll->SS_DRAW_BTN && Scroll->SS_CAN_DRAW && Scroll->SC_ENABLED);
  const gfx::TRect inner = Scroll->Parts().SC_RECT.AsRect();
  EXPECT_EQ(Scroll->SS_PAN.SP_POS.Y, inner.Top);
  EXPECT_EQ(Scroll->SS_PAN.SP_POS.X, inner.Left);
  // Scrolled to its end, the pan is at the foot of the track.
  Folder().View().SetScrollPos(Folder().View().ScrollMax());
  Folder().View().Arrange();
  EXPECT_EQ(Scroll->SS_PAN.SP_POS.Y, inner.Bottom - Scroll->SS_PAN.SP_HEIGHT);
  // A tab that cannot scroll shows no pan.
  OpenTab(Tmp.Folder("few"));
  EXPECT_FALSE(Scroll->SS_DRAW_BTN || Scroll->SS_CAN_DRAW);
}

TEST_F(ScrollTest, ClicksStepAMiddleClickJumpsAndTheTipTellsThePercent) {
  OpenTab(Tmp.Path("many"));
  const gfx::TRect track = Scroll->SS_SCROLL_RECT;
  const int x = Scroll->SS_PAN.SP_POS.X + 2;
  // A click below the pan steps down by ClickScroll pixels from the pivot.
  const int pivot = Scroll->SS_PAN.SP_POS.Y + Tip->SC_HEIGHT / 2;
  Controls.MouseDown(platform::TMouseButton::mbLeft, {}, x, track.Bottom - 5);
  Controls.MouseUp(platform::TMouseButton::mbLeft, {}, x, track.Bottom - 5);
  EXPECT_EQ(PanMiddle(), std::max(track.Top, pivot + 10));
  // The folder goes to the pan's place in whole percent of its range.
  const int percent = (PanMiddle() - track.Top) * 100 / (track.Bottom - track.Top);
  EXPECT_EQ(Folder().View().ScrollPos(),
            int(std::nearbyint(Folder().View().ScrollMax() * 0.01 * percent)));
  // A click above the pan steps up by half as much.
  Scroll->SetPos(track.Top + 200);
  const int before = PanMiddle();
  Controls.MouseDown(platform::TMouseButton::mbLeft, {}, x, track.Top + 2);
  Controls.MouseUp(platform::TMouseButton::mbLeft, {}, x, track.Top + 2);
  EXPECT_EQ(PanMiddle(), before - 11 + Tip->SC_HEIGHT / 2 - 5);
  // The middle of the track is half way, and the tip says so.
  const int middle = track.Top + (track.Bottom - track.Top) / 2;
  Controls.MouseDown(platform::TMouseButton::mbMiddle, {}, x, middle);
  EXPECT_EQ(PanMiddle(), middle);
  EXPECT_EQ(Scroll->SS_TIP, " 50");
  EXPECT_NEAR(Folder().View().ScrollPos(), Folder().View().ScrollMax() / 2,
              Folder().View().ScrollMax() / 100 + 1);
  EXPECT_TRUE(Tip->ST_SHOWING);
  EXPECT_EQ(Tip->ST_TEXT, " 50");
  Controls.MouseUp(platform::TMouseButton::mbMiddle, {}, x, middle);
  EXPECT_FALSE(Tip->ST_SHOWING);
  // Jumps beyond the ends stop at them.
  Scroll->SetPos(track.Bottom + 500);
  EXPECT_EQ(Folder().View().ScrollPos(), Folder().View().ScrollMax());
  Scroll->SetPos(track.Top - 500);
  EXPECT_EQ(Folder().View().ScrollPos(), 0);
}

TEST_F(ScrollTest, AHoveredPanFollowsThePointerUntilTheButtonIsReleased) {
  OpenTab(Tmp.Path("many"));
  const int x = Scroll->SS_PAN.SP_POS.X + 2;
  Controls.MouseMove({}, x, PanMiddle());  // over the pan: sticky scrolling takes it
  EXPECT_TRUE(Scroll->SS_SCROLLING);
  Controls.MouseMove({}, x, PanMiddle() + 120);
  EXPECT_GT(Folder().View().ScrollPos(), 0);
  const int held = Folder().View().ScrollPos();
  Controls.MouseUp(platform::TMouseButton::mbLeft, {}, x, PanMiddle());
  EXPECT_FALSE(Scroll->SS_SCROLLING);
  // Without sticky scrolling a hover does nothing; a press on the pan starts the drag.
  config::TOptions options = *config::Options();
  options.Mouse.StickyScroll = false;
  config::SetOptions(options);
  Controls.MouseMove({}, x + 1, PanMiddle());
  EXPECT_FALSE(Scroll->SS_SCROLLING);
  EXPECT_EQ(Folder().View().ScrollPos(), held);
  Controls.MouseDown(platform::TMouseButton::mbLeft, {}, x + 1, PanMiddle());
  EXPECT_TRUE(Scroll->SS_SCROLLING);
}

// The pan's size is the theme's, read on the theme's worker and kept among the control's
// parameters.
TEST_F(ScrollTest, ThePanTakesItsSizeFromTheTheme) {
  App.File("Data/Themes/Controls/Default/ThemeData.NVS",
           "[SmartScroll]\nImage(ScrollButton)=DrawMode(stretch), Width(30), Height(18)\n");
  Scroll->LoadTheme();
  EXPECT_TRUE(Backend.Loop.RunUntil([&] { return Scroll->SS_PAN.SP_HEIGHT == 18; }, 5000))
      << "still " << Scroll->SS_PAN.SP_HEIGHT;
  EXPECT_EQ(Scroll->SS_PAN.SP_WIDTH, 30);
}

TEST_F(ScrollTest, ATrackWithNoHeightNeverDividesByZero) {
  OpenTab(Tmp.Path("many"));
  const int pos = Scroll->PixelsToPos({0, 100, 40, 100}, 100, 500);
  EXPECT_EQ(pos, 0);
  // A negative height counts as one pixel: 20 pixels down is 2000 %.
  EXPECT_EQ(Scroll->PixelsToPos({0, 100, 40, 50}, 120, 500), 10000);
}

}  // namespace
