// The colour wheel: hue runs around the centre (red to the right, growing counter-clockwise),
// saturation grows from the centre to the rim, and the brightness is set by the owner. The
// picture is only a backdrop; the colour under the pointer is computed from the geometry, and
// the theme's wheel is drawn to the same rule.
#pragma once

#include <functional>
#include <memory>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "gfx/Color.h"

namespace controls {

enum class TColorPickEvent { cpStart, cpChange, cpEnd };
using enum TColorPickEvent;

// Color is $00BBGGRR; X and Y are main-view pixels of the pointer.
using TOnColorPick =
    std::function<void(TColorPickEvent colorPickEvent, gfx::TColor color, int x, int y)>;

// Hue in degrees (0 up to 360), saturation and value from 0 to 1.
struct THsv {
  double Hue = 0;
  double Saturation = 0;
  double Value = 0;
};

// The standard conversions: six sectors of 60 degrees, hue 360 counting as 0; every channel
// rounded to the nearest of 0..255, halves to even. A grey has hue 0 and saturation 0.
gfx::TColor HsvToColor(const THsv& hsv);
THsv ColorToHsv(gfx::TColor color);

class TColorPicker : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TColorPicker, TSmartCtrl)

 public:
  // The colour of the wheel's point (Dx, Dy) from its centre, on a wheel Radius pixels round,
  // at brightness Value (0..255). Points on or beyond the rim are fully saturated.
  static gfx::TColor WheelColor(int dx, int dy, int radius, int value);

  ~TColorPicker() override;

  void On_Create() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  ctrl::TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;

  // The colour under the main-view point (X, Y) at the present brightness.
  gfx::TColor ColorAt(int x, int y) const;
  // The brightness (clamped to 0..255); LastColor keeps its hue and saturation.
  void SetValue(int value);
  int Value() const;
  bool Selecting() const;

  gfx::TColor LastColor = 0;
  TOnColorPick fOnColorPick;

 protected:
  TColorPicker() = default;

 private:
  void Pick(TColorPickEvent event, int x, int y);
};

}  // namespace controls
