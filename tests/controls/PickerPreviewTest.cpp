// Paints the pickers and boxes with the default control theme the build puts into build/Data/
// and writes build/pickers-preview.png for a person to look at. It checks that every picture of
// theirs loads and draws, and that the colour wheel's picture shows the colour the wheel reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "controls/NV_ColorPicker.h"
#include "controls/NV_FontPicker.h"
#include "controls/NV_ImageView.h"
#include "controls/NV_SmartTrack.h"
#include "controls/NV_TextBoxes.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_SkinBuffer.h"
#include "gfx/PngCodec.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// The build folder: the test program lies in its "tests" folder.
std::filesystem::path BuildFolder() {
  // /proc/self/exe is the Linux link to the running test program. Two parent_path calls climb from
  // the program to its tests folder and then to the build folder.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

class PickerPreview : public ::testing::Test {
 protected:
  // The old path context is kept so the destructor can put it back. AppFolder is pointed at the
  // build folder so that themes load from build/Data.
  PickerPreview() : FOldContext(*config::PathContext()) {
    config::SetOptions(config::TOptions{});
    config::TPathContext context = FOldContext;
    context.AppFolder = BuildFolder().string();
    config::SetPathContext(context);
    Controls.Resize(800, 330);
  }
  ~PickerPreview() override {
    // The controls are cleared before the path context is restored.
    Controls.CM_LIST->Clear();
    config::SetPathContext(FOldContext);
  }
  template <typename T>
  T* Add(gfx::TPoint pos, int w, int h) {
    // The name carries the number of controls already added, so each name is distinct.
    T* control = Controls.AddControl("Preview" + std::to_string(Controls.CM_LIST->Count()),
                                     Controls.Make<T>());
    control->SC_WIDTH = w;
    control->SC_HEIGHT = h;
    control->SetPosition(pos);
    return control;
  }
  // Waits until the control's theme has published picture ID.
  void WaitForPicture(ctrl::TSmartCtrl& control, const char* id) {
    // A picture counts as ready once the skin has data for the ID that is no longer loading and
    // has a non-empty source. RunUntil pumps the loop until that holds or its limit of 10000 runs
    // out.
    const auto loaded = [&] {
      ctrl::TImageData* data = control.Parts().SC_SKIN->GetImageData(id);
      return data != nullptr && !data->IMD_LOADING && !data->IMD_Source.Empty();
    };
    EXPECT_TRUE(Backend.Loop.RunUntil(loaded, 10000)) << control.ClassName() << " " << id;
  }

  platform::headless::THeadlessBackend Backend;
  ctrl::TCtrlManager Controls;
  config::TPathContext FOldContext;
};

TEST_F(PickerPreview, EveryPictureLoadsAndTheWheelMatchesItsArithmetic) {
  if (!std::filesystem::exists(BuildFolder() /
                               "Data/Themes/Controls/Default/ColorPicker/ControlBack.png"))
    GTEST_SKIP() << "the default theme is not built";
  auto* view = Add<controls::TImageView>({10, 10}, 380, 300);
  auto* track = Add<controls::TSmartTrack>({410, 20}, 150, 19);
  auto* vertical = Add<controls::TSmartTrack>({770, 30}, 150, 19);
  auto* wheel = Add<controls::TColorPicker>({410, 60}, 122, 122);
  auto* fonts = Add<controls::TFontPicker>({550, 60}, 200, 130);
  auto* text = Add<controls::TTextBox>({410, 200}, 200, 120);
  auto* label = Add<controls::TLabelBox>({625, 205}, 10, 10);
  // Painting before these pictures arrive would leave the parts drawn from them blank.
  for (const char* id : {"Thumb.Back", "Thumb.Hot"}) WaitForPicture(*view, id);
  for (const char* id :
       {"Background.Horizontal", "Button.Horizontal", "Background.Vertical", "Button.Vertical"})
    WaitForPicture(*track, id);
  WaitForPicture(*wheel, "ControlBack");
  WaitForPicture(*fonts, "ControlBack");
  WaitForPicture(*text, "ControlBack");

  // Seven thumbnails in two alternating colours. Indices 1 and 4 are 96 × 64 and the rest are
  // square.
  for (int i = 0; i < 7; ++i) {
    gfx::TBitmap32 picture(96, i % 3 == 1 ? 64 : 96);
    picture.Clear(gfx::Color32FromColor(i % 2 ? 0xC88A3C : 0x5AA06E));
    view->AddThumb("/pictures/" + std::to_string(i) + ".jpg", std::move(picture));
  }
  // The pointer over thumbnail 1 gives it the hot frame.
  Controls.MouseMove({}, view->Thumb(1)->SC_POS.X + 10,
                     view->Thumb(1)->SC_POS.Y + 10);  // one hot frame
  view->ivCanvas.SetMasterAlpha(240);
  track->SetMax(100);
  // SetPos takes a screen coordinate, here 60 pixels into the slider.
  track->SetPos(track->SC_POS.X + 60);
  vertical->SetMode("Vertical");
  vertical->SetMax(100);
  vertical->SetPos(vertical->SC_POS.Y + 100);
  Backend.Loop.RunUntilIdle();
  // After the switch to vertical, the slider's vertical background is waited for again.
  WaitForPicture(*vertical, "Background.Vertical");
  fonts->SetFonts({"Carlito", "DejaVu Sans", "DejaVu Serif", "Liberation Mono",
                   "A family with a very long name"});
  text->tbLines = {
      "Norvo is a tabbed file manager.", "",
      "Every control is drawn by the program itself, into one picture, from the theme."};
  text->Arrange();
  label->SetFont(gfx::TFont32{"Carlito", 12, 0x8A5A1E, false, false});
  label->SetCaption("Open the product page");

  gfx::TBitmap32 canvas(800, 330);
  canvas.Clear(gfx::clWhite32);
  Controls.PaintControls(canvas);
  const std::filesystem::path file = BuildFolder() / "pickers-preview.png";
  ASSERT_TRUE(gfx::SavePngFile(canvas, file.string()));

  // The wheel's picture shows, within a few steps, the colour the wheel reports at each point.
  for (gfx::TPoint p :
       {gfx::TPoint{470 + 50, 121}, {471, 71}, {420, 121}, {471, 170}, {471, 121}, {500, 90}}) {
    const gfx::TColor reported = wheel->ColorAt(p.X, p.Y);
    const gfx::TColor32 shown = canvas.Pixel(p.X, p.Y);
    // TColor keeps red in its low byte, while the painted pixel keeps red in bits 16 to 23, so the
    // channels are paired across that swap.
    const int channels[3][2] = {{int(reported & 0xFF), int((shown >> 16) & 0xFF)},
                                {int((reported >> 8) & 0xFF), int((shown >> 8) & 0xFF)},
                                {int((reported >> 16) & 0xFF), int(shown & 0xFF)}};
    for (const auto& channel : channels)
      EXPECT_NEAR(channel[0], channel[1], 12) << p.X << "," << p.Y;
  }
  // The sliders' buttons and the line of a thumbnail's frame, 6 pixels out, are drawn.
  EXPECT_NE(canvas.Pixel(410 + 55 + 5, 20 + 9), gfx::clWhite32);
  // This compares a pixel 100 pixels down the vertical slider with one 60 pixels down that only
  // the groove covers.
  EXPECT_NE(canvas.Pixel(770 + 3, 30 + 95 + 5), canvas.Pixel(770 + 3, 30 + 60))
      << "the button on the groove";
  // The point is 6 pixels left of thumbnail 0, on its frame line.
  EXPECT_NE(canvas.Pixel(view->Thumb(0)->SC_POS.X - 6, view->Thumb(0)->SC_POS.Y + 20),
            gfx::clWhite32);
}

}  // namespace
