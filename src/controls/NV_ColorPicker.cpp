/*
 * The colour wheel's arithmetic and its mouse handling. HsvToColor and ColorToHsv convert between
 * HSV and $00BBGGRR colours, and WheelColor turns an offset from the wheel's centre into a colour.
 * Pointer positions pass through ColorAt into Pick, which stores LastColor and calls fOnColorPick.
 * The "Selecting" parameter decides whether moves report cpChange. A left press sets it, and a
 * release clears it, as does re-entering without the button held. The brightness lives in the
 * "Color.Value" parameter and is read on every pick.
 */
#include "controls/NV_ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "config/NV_Entries.h"
#include "controls/NV_SmartTrack.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"

namespace controls {

namespace {

constexpr double kPi = 3.14159265358979323846;

int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

// Distance * 255 / Radius rounded half up, as the platform's integer multiply-divide does for
// positive numbers.
int MulDiv255(int distance, int radius) {
  // Adding half the radius before the integer division rounds half up: distance 5, radius 10 gives
  // (1275 + 5) / 10 = 128. The 64-bit product cannot overflow.
  return int((int64_t(distance) * 255 + radius / 2) / radius);
}

// Clamping keeps out-of-range units inside a byte; 0.5 scales to 127.5 and rounds to the even 128.
uint8_t Channel(double unit) { return uint8_t(std::clamp(RoundHalfEven(unit * 255), 0, 255)); }

}  // namespace

gfx::TColor HsvToColor(const THsv& hsv) {
  const double v = std::clamp(hsv.Value, 0.0, 1.0);
  const double s = std::clamp(hsv.Saturation, 0.0, 1.0);
  double r = v, g = v, b = v;
  if (s > 0) {
    // fmod keeps the sign, so -30 stays -30 and becomes 330, while 360 becomes 0. A tiny negative
    // hue plus 360 can round to exactly 360, hence the sector cap at 5.
    double hue = std::fmod(hsv.Hue, 360.0);
    if (hue < 0) hue += 360;
    const int sector = std::min(int(hue / 60), 5);
    const double f = hue / 60 - sector;
    // Example: hue 90, s 1, v 1 gives sector 1, f 0.5, q 0.5 and p 0, so r 0.5, g 1, b 0, which
    // become channels 128, 255 and 0.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
      case 0:
        r = v, g = t, b = p;
        break;
      case 1:
        r = q, g = v, b = p;
        break;
      case 2:
        r = p, g = v, b = t;
        break;
      case 3:
        r = p, g = q, b = v;
        break;
      case 4:
        r = t, g = p, b = v;
        break;
      default:
        r = v, g = p, b = q;
        break;
    }
  }
  // Red goes in the low byte, then green, then blue: pure blue packs to $FF0000.
  return gfx::TColor(Channel(r) + 256 * Channel(g) + 65536 * Channel(b));
}

THsv ColorToHsv(gfx::TColor color) {
  const double r = (color & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0,
               b = ((color >> 16) & 0xFF) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
  THsv hsv;
  hsv.Value = max;
  // Black and greys keep hue 0 and saturation 0; only the value is set.
  if (max <= 0 || delta <= 0) return hsv;
  hsv.Saturation = delta / max;
  // Example: r 1, g 0, b 0.5 gives (0 - 0.5) / 1 + 6 = 5.5, so the hue is 330 degrees.
  if (max == r)
    hsv.Hue = 60 * std::fmod((g - b) / delta + 6, 6.0);
  else if (max == g)
    hsv.Hue = 60 * ((b - r) / delta + 2);
  else
    hsv.Hue = 60 * ((r - g) / delta + 4);
  return hsv;
}

gfx::TColor TColorPicker::WheelColor(int dx, int dy, int radius, int value) {
  // Screen y grows downward, so dy is negated to make hue grow counter-clockwise. atan2 gives
  // -180..180 degrees, and +360 plus the two checks bring the result into 0..360. A point straight
  // below the centre gives -90 + 360 = 270.
  int hue = RoundHalfEven(std::atan2(-double(dy), double(dx)) * 180 / kPi + 360);
  if (hue < 0) hue += 360;
  if (hue > 360) hue -= 360;
  const int distance = RoundHalfEven(std::sqrt(double(dx) * dx + double(dy) * dy));
  // A wheel without a radius is all rim: no division by it.
  const double saturation = distance >= radius ? 1.0 : MulDiv255(distance, radius) / 255.0;
  return HsvToColor({double(hue), saturation, std::clamp(value, 0, 255) / 255.0});
}

TColorPicker::~TColorPicker() = default;

void TColorPicker::On_Create() {
  TSmartCtrl::On_Create();
  SC_WIDTH = 122;
  SC_HEIGHT = 122;
  UseOwnSkin();
  LoadTheme();
}

void TColorPicker::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), "ColorPicker", "Image(Background)", "", params);
  theme.LoadImage("ControlBack", "ControlThemePath:\\ColorPicker\\ControlBack.png", params);
}

int TColorPicker::Value() const { return Parts().Parameters->GetParam("Color.Value", 255, false); }
bool TColorPicker::Selecting() const {
  return Parts().Parameters->GetParam("Selecting", false, false);
}

gfx::TColor TColorPicker::ColorAt(int x, int y) const {
  // The centre lies on the diagonal of the width, also for a picker that is not square.
  const int radius = SC_WIDTH / 2;
  // A width of 122 gives radius 61. The point SC_POS + (61, 0) then has dx 0 and dy -61, which is
  // hue 90 on the rim, so it is fully saturated.
  return WheelColor(x - SC_POS.X - radius, y - SC_POS.Y - radius, radius, Value());
}

void TColorPicker::SetValue(int value) {
  value = std::clamp(value, 0, 255);
  Parts().Parameters->SetParam("Color.Value", value, false);
  // Hue and saturation come back from LastColor after rounding. A black LastColor becomes a grey
  // at the new brightness.
  THsv hsv = ColorToHsv(LastColor);
  hsv.Value = value / 255.0;
  LastColor = HsvToColor(hsv);
}

void TColorPicker::Pick(TColorPickEvent event, int x, int y) {
  LastColor = ColorAt(x, y);
  if (fOnColorPick) fOnColorPick(event, LastColor, x, y);
}

ctrl::TSmartCtrl* TColorPicker::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState, int x,
                                             int y) {
  // Any button reports cpStart, but only a left press turns on Selecting, so only a left drag
  // reports cpChange.
  if (button == ctrl::TMouseButton::mbLeft) Parts().Parameters->SetParam("Selecting", true, false);
  Pick(cpStart, x, y);
  return this;
}

ctrl::TSmartCtrl* TColorPicker::On_MouseMove(ctrl::TShiftState, int x, int y) {
  if (Selecting()) Pick(cpChange, x, y);
  return this;
}

ctrl::TSmartCtrl* TColorPicker::On_MouseUp(ctrl::TMouseButton, ctrl::TShiftState, int x, int y) {
  // Release always ends the selection and reports cpEnd, even when the press happened elsewhere.
  Parts().Parameters->SetParam("Selecting", false, false);
  Pick(cpEnd, x, y);
  return this;
}

void TColorPicker::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  // Ends a selection whose release happened outside the picker.
  if (!LeftButtonHeld(Context())) Parts().Parameters->SetParam("Selecting", false, false);
}

void TColorPicker::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  // The selection goes on: a drag that comes back with the button held picks again.
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->Notify("TipPopDown");
}

}  // namespace controls
