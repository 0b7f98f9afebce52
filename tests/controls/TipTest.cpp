// The tip and the selection tip: where they open for each direction and sender, how they stay
// inside the view, what an empty text shows, and the selection's two lines.
#include <gtest/gtest.h>

#include "config/NV_Format.h"
#include "config/NV_Settings.h"
#include "controls/NV_SelectTip.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_CtrlManager.h"
#include "gfx/Text.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using controls::TPopUpDirection;

// Each expected box follows from a 68 x 22 tip and the distance 10. Below puts the top at Y + 10 =
// 210, above puts the bottom at Y - 10 = 190, and left puts the right edge at X - 10 = 90. Only X
// is clamped, to a 5-pixel margin: X = 780 gives 780 + 68 = 848, which is past 795, so the box
// moves to 727..795. With Y = -40 the box stays above the view.
TEST(TipPlace, EachDirectionOpensAwayFromTheAnchorAndStaysInTheView) {
  const gfx::TRect insets{4, 3, 4, 5};  // the tip is 60 + 8 wide and 14 + 8 high
  constexpr int kDistance = 10, kView = 800;
  struct TCase {
    int X, Y;
    TPopUpDirection Direction;
    int AnchorWidth;
    gfx::TRect Box;
  } cases[] = {
      {100, 200, controls::podBott, -1, {100, 210, 168, 232}},
      {100, 200, controls::podBott, 40, {86, 210, 154, 232}},  // centred: (40 - 68) / 2 = -14
      {100, 200, controls::podTop, 41, {87, 168, 155, 190}},   // (41 - 68) / 2 rounds towards zero
      {100, 200, controls::podLeft, 40, {22, 200, 90, 222}},   // no centring sideways
      {100, 200, controls::podRight, -1, {110, 200, 178, 222}},
      {100, 200, controls::podTopLeft, 40, {100, 168, 168, 190}},
      {3, 200, controls::podRight, -1, {13, 200, 81, 222}},
      {-50, 200, controls::podBott, -1, {5, 210, 73, 232}},     // left edge
      {780, 200, controls::podBott, -1, {727, 210, 795, 232}},  // right edge, 5 inside
      {700, -40, controls::podTop, -1, {700, -72, 768, -50}},   // Y is left alone
  };
  for (const TCase& each : cases) {
    const gfx::TRect box = controls::TSmartTip::Place(
        each.X, each.Y, each.Direction, each.AnchorWidth, 60, 14, insets, kDistance, kView);
    EXPECT_EQ(box, each.Box) << each.X << "," << each.Y << " dir " << int(each.Direction);
  }
}

// Each test starts from default options and an 800 x 600 view. The view holds one tip and one
// selection tip, installed as the context's Tip and SelectTip. The headless loop then runs until
// idle, so no setup work is still pending when the test body begins.
class TipTest : public ::testing::Test {
 protected:
  TipTest() {
    config::SetOptions(config::TOptions{});
    Controls.Resize(800, 600);
    Tip = Controls.AddControl("SmartTip", Controls.Make<controls::TSmartTip>());
    Select = Controls.AddControl("SelectTip", Controls.Make<controls::TSelectTip>());
    Controls.Context().Tip = Tip;
    Controls.Context().SelectTip = Select;
    Backend.Loop.RunUntilIdle();
  }
  // A button of a bar aligned to Side.
  ctrl::TSmartCtrl& Button(ctrl::TAlignSide side) {
    // Each call adds a new bar under a name built from the side, so the four calls in one test do
    // not clash. The button inside covers x 300..340 and y 300..330, the figures the side test
    // checks against.
    auto bar = ctrl::TSmartCtrl::Create<controls::TSmartTip>();
    bar->SC_ALIGN = side;
    ctrl::TSmartCtrl* placed =
        Controls.AddControl("Bar" + std::to_string(int(side)), std::move(bar));
    auto button = ctrl::TSmartCtrl::Create<controls::TSmartTip>();
    button->SC_POS = {300, 300};
    button->SC_WIDTH = 40;
    button->SC_HEIGHT = 30;
    button->SC_ALIGN = ctrl::asNone;
    return *placed->AddItem(std::move(button));
  }

  platform::headless::THeadlessBackend Backend;
  ctrl::TCtrlManager Controls;
  controls::TSmartTip* Tip = nullptr;
  controls::TSelectTip* Select = nullptr;
};

// Before each event the tip is reopened with real text, so each of the two notifications is
// checked on its own for hiding it. After popping down, the tip is expected to be left 20 wide.
TEST_F(TipTest, AnEmptyTextShowsASmileAndTheEventsPopItDown) {
  Tip->PopUp("", 100, controls::podBott, -1, 100);
  EXPECT_EQ(Tip->ST_TEXT, ":)");
  EXPECT_TRUE(Tip->ST_SHOWING && Tip->SC_VISIBLE);
  for (const char* event : {"TipPopDown", "Global.Dragg.Leave"}) {
    Tip->PopUp("Copy", 100, controls::podBott, -1, 100);
    Controls.Notify(event);
    EXPECT_FALSE(Tip->ST_SHOWING || Tip->SC_VISIBLE) << event;
    EXPECT_EQ(Tip->SC_WIDTH, 20);
  }
}

TEST_F(TipTest, TheSendersBarDecidesTheSide) {
  // This is read after the fixture has reset the options, so d is the default tip distance the
  // expected positions are built on.
  const int d = config::Options()->General.TipDistance;
  struct TCase {
    ctrl::TAlignSide Side;
    bool Below, Above, Right, Left;
  } cases[] = {{ctrl::asTop, true, false, false, false},
               {ctrl::asBot, false, true, false, false},
               {ctrl::asLeft, false, false, true, false},
               {ctrl::asRight, false, false, false, true}};
  for (const TCase& each : cases) {
    ctrl::TSmartCtrl& button = Button(each.Side);
    Tip->PopUp(&button, 310, "Back", 320);
    const int left = Tip->SC_POS.X, top = Tip->SC_POS.Y, w = Tip->SC_WIDTH, h = Tip->SC_HEIGHT;
    if (each.Below) {
      EXPECT_EQ(top, 330 + d);
      // The expected centre, 310 + 20, is 310 plus half the button's 40-pixel width.
      EXPECT_NEAR(left + w / 2.0, 310 + 20, 1) << "centred on the button";
    }
    if (each.Above) {
      EXPECT_EQ(top + h + d, 300);
    }
    if (each.Right) {
      EXPECT_EQ(left, 340 + d);
    }
    if (each.Left) {
      EXPECT_EQ(left + w + d, 300);
    }
  }
  // A sender that is gone shows nothing.
  Tip->PopDown();
  Tip->PopUp(static_cast<ctrl::TSmartCtrl*>(nullptr), "x");
  EXPECT_FALSE(Tip->ST_SHOWING);
}

TEST_F(TipTest, TheSelectionTipShowsCountAndSizeInsideTheView) {
  struct TCase {
    int Count;
    int64_t Size;
  } cases[] = {{0, 0},
               {1, 1},
               {1, 1023},
               {3, 1024},
               {12, int64_t(5) << 20},
               {1000, int64_t(7) << 30},
               {2, int64_t(3) << 40}};
  for (const TCase& each : cases) {
    // For size 0 the expected size text is "0". Every positive size must match FormatFileSize,
    // from 1 byte, across 1023 and 1024, up to 3 << 40.
    Select->PopUp(each.Count, each.Size, 100, 100);
    EXPECT_EQ(Select->ST_SELECT.VS_VALUE.Text(), std::to_string(each.Count));
    const std::string size = each.Size > 0 ? config::FormatFileSize(each.Size) : "0";
    EXPECT_EQ(Select->ST_SIZE.VS_VALUE.Text(), size);
    EXPECT_TRUE(Select->ST_SHOWING && Select->SC_VISIBLE);
    EXPECT_GT(Select->ST_VALUE_POS, 0);
    // The height must stay two line heights plus the vertical spacing, whatever the texts are.
    EXPECT_EQ(Select->SC_HEIGHT, 2 * Select->ST_LINE_H + Select->ST_SPACING_V);
  }
  EXPECT_EQ(Select->ST_SELECT.VS_PARAM.Text(), "Selected:");
  EXPECT_EQ(Select->ST_SIZE.VS_PARAM.Text(), "Size:");
  // Clamped at every edge.
  Select->PopUp(5, 100, 790, 595);
  EXPECT_EQ(Select->SC_POS.X + Select->SC_WIDTH, 800 - 5);
  EXPECT_EQ(Select->SC_POS.Y + Select->SC_HEIGHT, 600 - 5);
  Select->PopUp(5, 100, -20, 2);
  EXPECT_EQ(Select->SC_POS.X, 5);
  EXPECT_EQ(Select->SC_POS.Y, 5);
  Select->PopDown();
  EXPECT_FALSE(Select->SC_VISIBLE);
}

}  // namespace
