// The slider, the colour wheel and the font list: their numbers as pure functions, and the
// controls driven by scripted input through a control manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/NV_Settings.h"
#include "controls/NV_ColorPicker.h"
#include "controls/NV_FontPicker.h"
#include "controls/NV_ImageView.h"
#include "controls/NV_SmartTrack.h"
#include "controls/NV_TextBoxes.h"
#include "ctrl/NV_CtrlManager.h"
#include "gfx/Text.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using controls::TColorPicker;
using controls::TFontPicker;
using controls::TSmartTrack;
using platform::TMouseButton;

// A manager on the headless backend, without a click delay, holding the controls under test.
class PickerFixture : public ::testing::Test {
 protected:
  // A click delay of 0 lets a press and release count as a click at once. The options are global,
  // so the destructor resets them.
  PickerFixture() {
    config::TOptions options;
    options.Mouse.ClickDelay = 0;
    config::SetOptions(options);
    Controls.Resize(800, 600);
  }
  ~PickerFixture() override { config::SetOptions(config::TOptions{}); }

  template <typename T>
  T* Add(gfx::TPoint pos) {
    T* control = Controls.AddControl("Control" + std::to_string(Controls.CM_LIST->Count()),
                                     ctrl::TSmartCtrl::Create<T>());
    control->SetPosition(pos);
    // The loop is run so that work the new control posts is finished before the test uses it.
    Backend.Loop.RunUntilIdle();
    return control;
  }
  void Wheel(int delta, gfx::TPoint at) {
    ctrl::TWheelMessage msg;
    // The tests pass ±120 for one wheel step.
    msg.WheelDelta = delta;
    msg.Pos = at;
    Controls.MouseWheel(msg);
  }

  platform::headless::THeadlessBackend Backend;
  ctrl::TCtrlManager Controls;
};

// ---- The slider
// ----------------------------------------------------------------------------------

TEST(SliderArithmetic, TheButtonIsHeldByTheBoundsAndTheTravel) {
  // A 125-pixel track with an 11-pixel button leaves 114 pixels of travel. The offset is the
  // pointer minus 5, kept within Min and the lesser of Max and the travel. For example, 500 − 5 =
  // 495 is held at Max 100, and 10 − 5 = 5 is raised to Min 20.
  struct TCase {
    int Pointer, Length, Min, Max, Offset;
  } cases[] = {
      {500, 125, 0, 100, 100},  // Max holds the button before the end of its 114-pixel travel
      {500, 125, 0, 500, 114},  // the travel holds it
      {0, 125, 0, 100, 0},      // before the start
      {30, 125, 0, 100, 25},    // centred on the pointer: 30 - 5
      {10, 125, 20, 100, 20},   // Min holds it
      {60, 125, 0, 0, 0},       // no Max: the button stays at 0
      {60, 11, 0, 100, 0},      // no travel at all
      {60, 4, 0, 100, 0},       // narrower than the button
      {60, 0, 0, 100, 0},
  };
  for (const TCase& each : cases)
    EXPECT_EQ(TSmartTrack::SliderOffset(each.Pointer, 0, each.Length, each.Min, each.Max),
              each.Offset)
        << each.Pointer << " on " << each.Length;
}

// The offset becomes a whole percent of the 114-pixel travel, and that percent of Max is the
// value.
TEST(SliderArithmetic, TheValueScalesTheWholePercentByMax) {
  // 125 wide, Max 100: at the far end (100 of 114 pixels) the value is 87.
  EXPECT_EQ(TSmartTrack::SliderPercent(100, 125, 100), 87);
  EXPECT_EQ(TSmartTrack::SliderPercent(114, 125, 100), 100);
  // Without Max the result is the offset itself, 57 of 114.
  EXPECT_EQ(TSmartTrack::SliderPercent(57, 125, std::nullopt),
            57);  // without Max the travel scales
  EXPECT_EQ(TSmartTrack::SliderPercent(0, 125, std::nullopt), 0);
  // A 15-pixel track has a travel of 4, so 5 is 125 % of it.
  EXPECT_EQ(TSmartTrack::SliderPercent(5, 15, 10), 12);  // 125 % of 10 is 12.5: halves go to even
  EXPECT_EQ(TSmartTrack::SliderPercent(3, 15, 10), 8);   // 75 % of 10 is 7.5: to 8
  // With a length of 11 or less there is no travel, so the value is 0.
  for (int length : {11, 5, 0, -3})
    EXPECT_EQ(TSmartTrack::SliderPercent(3, length, 100), 0) << length;
}

TEST(SliderArithmetic, WithFullTravelEveryValueOfTheRangeIsReachedAndNoneBelowMin) {
  // A font list of 120 fonts on the default 150-pixel slider, and a font size from 1 to 72.
  struct TCase {
    int Min, Max;
  } cases[] = {{0, 119}, {1, 72}, {0, 1}, {5, 5}};
  for (const TCase& each : cases) {
    std::vector<bool> reached(size_t(each.Max - each.Min + 1), false);
    // The sweep starts 50 pixels before the slider and ends 100 past it. Every step must land
    // inside Min..Max, and together the steps must reach each value.
    for (int pointer = -50; pointer < 250; ++pointer) {
      const int pos = TSmartTrack::FullTravelOffset(pointer, 0, 150);
      const int value = TSmartTrack::FullTravelValue(pos, 150, each.Min, each.Max);
      ASSERT_GE(value, each.Min);
      ASSERT_LE(value, each.Max);
      reached[size_t(value - each.Min)] = true;
    }
    EXPECT_TRUE(std::all_of(reached.begin(), reached.end(), [](bool r) { return r; }))
        << each.Min << ".." << each.Max;
  }
  // A length of 8 is shorter than the button, so the value is Min.
  EXPECT_EQ(TSmartTrack::FullTravelValue(0, 8, 1, 72), 1);  // no travel: the least value
}

class SliderTest : public PickerFixture {
 protected:
  // The width of 125 and Max of 100 match the arithmetic cases. The handler records each event
  // with its value.
  SliderTest() {
    Track = Add<TSmartTrack>({100, 200});
    Track->SetWidth(125);
    Track->SetMax(100);
    Track->fOnChangeEvent = [this](TSmartTrack&, controls::TTrackEvent event, int percent, int,
                                   int) {
      Reports.push_back({event, percent});
    };
  }
  struct TReport {
    controls::TTrackEvent Event;
    int Percent;
    bool operator==(const TReport&) const = default;
  };
  TSmartTrack* Track = nullptr;
  std::vector<TReport> Reports;
};

// The track starts at x 100. The move to 160 gives offset 55, which is 48 % of 114. The move to
// 224 gives offset 119, held at Max 100, which reports 87. The release repeats 87 as the end.
TEST_F(SliderTest, ADragReportsChangesAndTheReleaseTheEnd) {
  Controls.MouseMove({}, 150, 205);
  Controls.MouseDown(TMouseButton::mbLeft, {}, 150, 205);
  EXPECT_TRUE(Reports.empty()) << "a press changes nothing";
  EXPECT_TRUE(Track->Sliding());
  Controls.MouseMove({}, 160, 205);
  Controls.MouseMove({}, 224, 205);  // the far end
  Controls.MouseUp(TMouseButton::mbLeft, {}, 224, 205);
  const std::vector<TReport> expected = {
      {controls::teChange, 48}, {controls::teChange, 87}, {controls::teEnd, 87}};
  EXPECT_EQ(Reports, expected);
  EXPECT_FALSE(Track->Sliding());
  EXPECT_EQ(Track->GetPosition(), 100);
  ctrl::TCtrlArea* button = nullptr;
  ASSERT_TRUE(Track->Area_Find("Track.Button", button));
  // The button spans x 200 to 211 (100 + 100, 11 pixels wide) and the full 19-pixel height.
  EXPECT_EQ(button->AsRect(), gfx::Rect(200, 200, 211, 219));
  // A press and release without a move reports the end with the value unchanged.
  Reports.clear();
  // The press at 130 is taken as a click, so the value stays 87.
  Controls.MouseDown(TMouseButton::mbLeft, {}, 130, 205);
  Controls.MouseUp(TMouseButton::mbLeft, {}, 130, 205);
  EXPECT_EQ(Reports, (std::vector<TReport>{{controls::teEnd, 87}}));
}

TEST_F(SliderTest, DraggingOutEndsTheDragSilentlyAndComingBackUpClearsIt) {
  Controls.MouseMove({}, 150, 205);
  Controls.MouseDown(TMouseButton::mbLeft, {}, 150, 205);
  // y 400 is below the 19-pixel track, so the drag ends there.
  Controls.MouseMove({}, 150, 400);  // out, with the button held
  EXPECT_FALSE(Track->Sliding());
  Controls.MouseMove({}, 170, 205);
  EXPECT_TRUE(Reports.empty()) << "no report for a drag that left";
  // A slide left set (the release happened elsewhere) ends when the pointer comes back.
  Controls.MouseUp(TMouseButton::mbLeft, {}, 150, 400);
  Controls.MouseMove({}, 150, 400);
  // Sliding is set directly to stand for a release that happened away from the slider.
  Track->Parts().Parameters->SetParam("Sliding", true, false);
  Controls.MouseMove({}, 150, 205);
  EXPECT_FALSE(Track->Sliding());
}

TEST_F(SliderTest, AVerticalSliderSwapsItsSidesAndFollowsY) {
  Track->SetMode("Vertical");
  EXPECT_TRUE(Track->Vertical());
  EXPECT_EQ(Track->SC_WIDTH, 19);
  EXPECT_EQ(Track->SC_HEIGHT, 125);
  Track->SetMode("Vertical");  // no second swap
  EXPECT_EQ(Track->SC_HEIGHT, 125);
  // 45 pixels down, less half the 11-pixel button, gives offset 40. That puts the button from y
  // 240 to 251.
  Track->SetPos(200 + 45);
  EXPECT_EQ(Track->GetPosition(), 40);
  ctrl::TCtrlArea* button = nullptr;
  ASSERT_TRUE(Track->Area_Find("Track.Button", button));
  EXPECT_EQ(button->AsRect(), gfx::Rect(100, 240, 119, 251));
  // SetPosition stores without clamping.
  Track->SetPosition(500);
  EXPECT_EQ(Track->GetPosition(), 500);
  EXPECT_EQ(Track->GetPercent(), 500);
}

// ---- The colour wheel
// ----------------------------------------------------------------------------

TEST(ColorWheel, HueRunsRoundTheCentreAndSaturationOutward) {
  // The offsets are taken from the centre with y growing downward, so above (negative Dy) is hue
  // 90. The packed colour is R + 256 G + 65536 B. Halfway out, saturation is MulDiv(30, 255, 61) =
  // 125, so G and B are 255 − 125 = 130.
  struct TCase {
    int Dx, Dy, Value;
    int R, G, B;
  } cases[] = {
      {0, 0, 255, 255, 255, 255},    // the centre is white
      {61, 0, 255, 255, 0, 0},       // right: red
      {0, -61, 255, 128, 255, 0},    // above: hue 90
      {-61, 0, 255, 0, 255, 255},    // left: cyan
      {0, 61, 255, 128, 0, 255},     // below: hue 270
      {-300, 0, 255, 0, 255, 255},   // outside the circle: fully saturated
      {200, 200, 255, 255, 0, 191},  // hue 315, far outside
      {0, 0, 0, 0, 0, 0},            // no brightness: black
      {61, 0, 128, 128, 0, 0},
      {30, 0, 255, 255, 130, 130},  // half way out: saturation MulDiv(30, 255, 61) / 255
  };
  for (const TCase& each : cases) {
    const gfx::TColor color = TColorPicker::WheelColor(each.Dx, each.Dy, 61, each.Value);
    EXPECT_EQ(color, each.R + 256 * each.G + 65536 * each.B)
        << each.Dx << "," << each.Dy << " at " << each.Value;
  }
  // A wheel without a radius is all rim.
  EXPECT_EQ(TColorPicker::WheelColor(0, 0, 0, 255), 0x0000FF);
}

TEST(ColorWheel, ConversionsRoundTripThePrimaries) {
  for (gfx::TColor color : {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x808080, 0x000000, 0x3C7A19}) {
    EXPECT_EQ(controls::HsvToColor(controls::ColorToHsv(color)), color) << std::hex << color;
  }
}

class ColorPickerTest : public PickerFixture {
 protected:
  ColorPickerTest() {
    // The 122-pixel wheel sits at (50, 50), so its centre is at +61.
    Picker = Add<TColorPicker>({50, 50});
    Picker->fOnColorPick = [this](controls::TColorPickEvent event, gfx::TColor color, int, int) {
      Picks.push_back({event, color});
    };
  }
  struct TPick {
    controls::TColorPickEvent Event;
    gfx::TColor Color;
    bool operator==(const TPick&) const = default;
  };
  TColorPicker* Picker = nullptr;
  std::vector<TPick> Picks;
};

TEST_F(ColorPickerTest, APressDragAndReleasePickAndLeavingKeepsTheDrag) {
  const int cx = 50 + 61, cy = 50 + 61;
  Controls.MouseMove({}, cx, cy);
  // The press at the centre reports white as the start.
  Controls.MouseDown(TMouseButton::mbLeft, {}, cx, cy);
  // The move to the right rim reports red.
  Controls.MouseMove({}, cx + 61, cy);
  Controls.MouseMove({}, 400, 400);  // out: the selection goes on
  EXPECT_TRUE(Picker->Selecting());
  // The top rim is hue 90, reported as 0x00FF80 and repeated as the end.
  Controls.MouseMove({}, cx, cy - 61);
  Controls.MouseUp(TMouseButton::mbLeft, {}, cx, cy - 61);
  const std::vector<TPick> expected = {{controls::cpStart, 0xFFFFFF},
                                       {controls::cpChange, 0x0000FF},
                                       {controls::cpChange, 0x00FF80},
                                       {controls::cpEnd, 0x00FF80}};
  EXPECT_EQ(Picks, expected);
  EXPECT_FALSE(Picker->Selecting());
  EXPECT_EQ(Picker->LastColor, 0x00FF80);
}

TEST_F(ColorPickerTest, BrightnessKeepsHueAndSaturation) {
  // The right rim at 50 + 122 gives red.
  Picker->LastColor = Picker->ColorAt(50 + 122, 50 + 61);  // red
  // SetValue keeps hue and saturation, so red at 128 is 0x000080.
  Picker->SetValue(128);
  EXPECT_EQ(Picker->LastColor, 0x000080);
  // The centre shows grey 0x808080, not white.
  EXPECT_EQ(Picker->ColorAt(50 + 61, 50 + 61), 0x808080) << "the wheel follows the brightness";
  Picker->SetValue(0);
  EXPECT_EQ(Picker->LastColor, 0);
  Picker->LastColor = 0x404040;
  for (int value : {255, 100, 7}) {
    Picker->SetValue(value);
    EXPECT_EQ(Picker->LastColor, value * 0x010101) << "grey stays grey";
  }
  // 900 is past the top of the range, so it is held at 255.
  Picker->SetValue(900);
  EXPECT_EQ(Picker->Value(), 255);
  EXPECT_TRUE(Picks.empty()) << "SetValue reports nothing";
}

// ---- The font list
// -------------------------------------------------------------------------------

TEST(FontRows, RowsAre25PixelsInsideTheMarginAndScroll) {
  // The arguments are origin, width, margin, scroll and row. The left edge is 10 + 5 and the right
  // edge 10 + 200 − 5. Row 3 starts at 20 + 5 + 3 × 25 = 100, and a scroll of 75 lifts it back to
  // 25.
  EXPECT_EQ(TFontPicker::RowRect({10, 20}, 200, 5, 0, 0), gfx::Rect(15, 25, 205, 50));
  EXPECT_EQ(TFontPicker::RowRect({10, 20}, 200, 5, 0, 3), gfx::Rect(15, 100, 205, 125));
  EXPECT_EQ(TFontPicker::RowRect({10, 20}, 200, 5, 75, 3), gfx::Rect(15, 25, 205, 50));
  // A width of 6 leaves less than the two margins, so right equals left.
  EXPECT_EQ(TFontPicker::RowRect({10, 20}, 6, 5, 0, 0), gfx::Rect(15, 25, 15, 50))
      << "no negative width";
}

TEST(FontRows, TheInstalledFamiliesComeSortedByName) {
  const std::vector<std::string> families = gfx::FontFamilies();
  ASSERT_FALSE(families.empty());
  // The list must include Carlito, the family the other tests use.
  EXPECT_NE(std::find(families.begin(), families.end(), "Carlito"), families.end());
  // Only ASCII A–Z is lowered for this order check.
  const auto folded = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    return s;
  };
  for (size_t i = 1; i < families.size(); ++i)
    EXPECT_LE(folded(families[i - 1]), folded(families[i])) << families[i];
}

class FontPickerTest : public PickerFixture {
 protected:
  FontPickerTest() {
    Picker = Add<TFontPicker>({0, 0});
    Picker->SetFonts({"Carlito", "DejaVu Sans", "DejaVu Serif", "Liberation Mono"});
    // Every report, wheel steps included, must carry feClick.
    Picker->fOnFontPick = [this](TFontPicker&, controls::TFontEvent event,
                                 const std::string& name) {
      EXPECT_EQ(event, controls::feClick);
      Picked.push_back(name);
    };
  }
  TFontPicker* Picker = nullptr;
  std::vector<std::string> Picked;
};

TEST_F(FontPickerTest, TheWheelStepsOneFontAndStopsAtTheEnds) {
  const gfx::TPoint inside{50, 50};
  Controls.MouseMove({}, inside.X, inside.Y);
  // Starting from index 0, the wheel steps to 1, 2 and 3. The last two steps stay on 3 but still
  // report it.
  for (int i = 0; i < 5; ++i) Wheel(-120, inside);  // toward the user, past the last font
  // The upward step returns to index 2.
  Wheel(120, inside);
  const std::vector<std::string> expected = {"DejaVu Sans",     "DejaVu Serif",
                                             "Liberation Mono", "Liberation Mono",
                                             "Liberation Mono", "DejaVu Serif"};
  EXPECT_EQ(Picked, expected);
  EXPECT_EQ(Picker->fpIndex, 2);
  // The scroll of 50 is 2 × 25, which brings row 2 to the top margin at y 5.
  EXPECT_EQ(Picker->fpScrollPos, 50);
  EXPECT_EQ(Picker->fpFontList->Control(2)->SC_POS.Y, 5) << "the current font is the top row";
}

TEST_F(FontPickerTest, SelectingBeyondTheListTakesTheLastAndAClickReportsTheRow) {
  // 40 is past the list, so it selects and reports the last of the four fonts.
  Picker->SelectFont(40);
  EXPECT_EQ(Picker->LastFont(), "Liberation Mono");
  EXPECT_EQ(Picker->fpIndex, 3);
  // Selecting index 0 also reports its font.
  Picker->SelectFont(0);
  // A click on the second row reports it and changes neither the index nor LastFont.
  Controls.MouseMove({}, 50, 5 + 25 + 12);
  Controls.MouseDown(TMouseButton::mbLeft, {}, 50, 5 + 25 + 12);
  Controls.MouseUp(TMouseButton::mbLeft, {}, 50, 5 + 25 + 12);
  EXPECT_EQ(Picked, (std::vector<std::string>{"Liberation Mono", "Carlito", "DejaVu Sans"}));
  EXPECT_EQ(Picker->fpIndex, 0);
  EXPECT_EQ(Picker->LastFont(), "Carlito");
}

TEST_F(FontPickerTest, AnEmptyListSelectsNothing) {
  // An empty list, a negative index, a wheel step and a press must all report nothing.
  Picker->SetFonts({});
  Picker->SelectFont(0);
  Picker->SelectFont(-4);
  Controls.MouseMove({}, 50, 50);
  Wheel(-120, {50, 50});
  Controls.MouseDown(TMouseButton::mbLeft, {}, 50, 20);
  EXPECT_TRUE(Picked.empty());
  EXPECT_EQ(Picker->LastFont(), "");
  EXPECT_EQ(Picker->Count(), 0);
}

// ---- Every control
// ----------------------------------------------------------------------------------

TEST_F(PickerFixture, ControlsOfNoSizeTakeInputAndPaintQuietly) {
  // All seven controls sit at (10, 10) before their sizes are set to zero.
  std::vector<ctrl::TSmartCtrl*> controls = {
      Add<TSmartTrack>({10, 10}),        Add<TColorPicker>({10, 10}),
      Add<TFontPicker>({10, 10}),        Add<controls::TImageView>({10, 10}),
      Add<controls::TTextBox>({10, 10}), Add<controls::TImageBox>({10, 10}),
      Add<controls::TLabelBox>({10, 10})};
  // Max is set so the slider has a value that the drag could change.
  static_cast<TSmartTrack*>(controls[0])->SetMax(100);
  // The thumbnail gives the image view something to lay out.
  static_cast<controls::TImageView*>(controls[3])->AddThumb("/x.jpg", gfx::TBitmap32(96, 96));
  for (ctrl::TSmartCtrl* control : controls) {
    control->SetWidth(0);
    control->SetHeight(0);
  }
  gfx::TBitmap32 canvas(50, 50);
  // Each pass presses, drags a pixel, releases and wheels at (10, 10), then paints into a small
  // canvas. Advance runs 500 of the loop's time so timers started by the input fire.
  for (ctrl::TSmartCtrl* control : controls) {
    Controls.MouseMove({}, 10, 10);
    Controls.MouseDown(TMouseButton::mbLeft, {}, 10, 10);
    Controls.MouseMove({}, 11, 10);
    Controls.MouseUp(TMouseButton::mbLeft, {}, 10, 10);
    Wheel(-120, {10, 10});
    control->On_Paint(canvas);
    Backend.Loop.Advance(500);
  }
  // A slider with no size ends the input with its value still 0.
  EXPECT_EQ(static_cast<TSmartTrack*>(controls[0])->GetPercent(), 0);
}

}  // namespace
