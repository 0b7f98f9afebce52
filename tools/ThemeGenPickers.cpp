#include "ThemeGenPickers.h"

#include <algorithm>
#include <cmath>

#include "ThemePaint.h"

namespace themegen {

namespace {

// A thumbnail's frame: the picture covers the middle, so only the ring the theme entry's
// DrawOffset adds around it shows (6 pixels).
bool ThumbFrame(const std::filesystem::path& file, uint32_t fill, uint32_t line) {
  return Save(file, 28, 28, [&](cairo_t* cr) { Panel(cr, 0, 0, 28, 28, kRadius, fill, line); });
}

// The slider's groove: a slim rounded bar of the divider colour through the middle, nine-sliced
// in its length.
bool TrackGroove(const std::filesystem::path& file, bool vertical) {
  const int w = vertical ? 19 : 40, h = vertical ? 40 : 19;
  return Save(file, w, h, [&](cairo_t* cr) {
    if (vertical)
      Panel(cr, 7, 2, 5, h - 4, 2.5, kDivider, kFrame);
    else
      Panel(cr, 2, 7, w - 4, 5, 2.5, kDivider, kFrame);
  });
}

// The slider's button: an 11-pixel knob of the selected tint with its line inside the edge.
bool TrackButton(const std::filesystem::path& file, bool vertical) {
  const int w = vertical ? 19 : 11, h = vertical ? 11 : 19;
  return Save(file, w, h, [&](cairo_t* cr) {
    if (vertical)
      Panel(cr, 1, 0, w - 2, h, 5, kSelected, kAccentLine);
    else
      Panel(cr, 0, 1, w, h - 2, 5, kSelected, kAccentLine);
  });
}

// One channel of a fully bright colour of Hue (degrees) and Saturation: channel N is 5 for red,
// 3 for green and 1 for blue.
double HueChannel(int n, double hue, double saturation) {
  const double k = std::fmod(n + hue / 60, 6.0);
  return 1 - saturation * std::max(0.0, std::min({k, 4 - k, 1.0}));
}

// The colour wheel, drawn to the rule the picker computes by: the centre is pixel (R, R) with
// R = Size / 2, hue 0 (red) lies to the right and grows counter-clockwise, saturation grows to
// the rim. The edge is smoothed by sampling each pixel sixteen times and ringed by a faint line.
bool ColorWheel(const std::filesystem::path& file) {
  constexpr int kSize = 122;
  constexpr double kR = kSize / 2;
  gfx::TBitmap32 wheel(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double dx = x - kR, dy = y - kR, d = std::hypot(dx, dy);
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          inside += std::hypot(dx + (sx - 1.5) / 4, dy + (sy - 1.5) / 4) <= kR ? 1 : 0;
      if (inside == 0) continue;
      const double hue = std::fmod(std::atan2(-dy, dx) * 180 / M_PI + 360, 360);
      const double saturation = std::min(1.0, d / kR);
      const double rim = d > kR - 1.5 ? 0.85 : 1.0;  // the line inside the edge, a step darker
      const auto channel = [&](int n) {
        return uint8_t(std::lround(HueChannel(n, hue, saturation) * rim * 255));
      };
      wheel.SetPixel(x, y,
                     gfx::Color32(channel(5), channel(3), channel(1), uint8_t(inside * 255 / 16)));
    }
  std::filesystem::create_directories(file.parent_path());
  const gfx::TPictureResult saved = gfx::SavePngFile(wheel, file.string());
  if (!saved)
    std::fprintf(stderr, "norvo-themegen: %s: %s\n", file.string().c_str(), saved.Message.c_str());
  return bool(saved);
}

// The text box and the font list: a white panel framed like the other surfaces.
bool TextPanel(const std::filesystem::path& file) {
  return Save(file, 24, 24,
              [](cairo_t* cr) { Panel(cr, 0, 0, 24, 24, kRadius, kSurface, kFrame); });
}

}  // namespace

bool DrawPickerPictures(const std::filesystem::path& controlsTheme) {
  bool ok = true;
  ok &= ThumbFrame(controlsTheme / "ThumbViewer" / "ThumbBack.png", kSurface, kFrame);
  ok &= ThumbFrame(controlsTheme / "ThumbViewer" / "ThumbHot.png", kSelected, kSelectedLine);
  ok &= TrackGroove(controlsTheme / "TrackBar" / "Background.Horizontal.png", false);
  ok &= TrackGroove(controlsTheme / "TrackBar" / "Background.Vertical.png", true);
  ok &= TrackButton(controlsTheme / "TrackBar" / "Button.Horizontal.png", false);
  ok &= TrackButton(controlsTheme / "TrackBar" / "Button.Vertical.png", true);
  ok &= ColorWheel(controlsTheme / "ColorPicker" / "ControlBack.png");
  ok &= TextPanel(controlsTheme / "TextBox" / "ControlBack.png");
  return ok;
}

}  // namespace themegen
