// The slider: an 11-pixel button that the pointer drags along a horizontal or vertical track.
// Its state lives in its parameters: "Mode", "Sliding", the owner's bounds "Scroll.Min" and
// "Scroll.Max", the button's offset "Slider.Pos" and the reported value "Slider.Percent".
//
// By default the bounds limit the button's pixel offset and "Scroll.Max" also scales the value,
// so a range larger than the travel, or one that starts above 0, is not covered by the value.
// With "Slider.FullTravel" set the button runs the whole track and the value goes linearly from
// "Scroll.Min" at one end to "Scroll.Max" at the other (a font list slider reaches every font).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"

namespace controls {

class TSmartTrack;

// The control manager sees the left mouse button held (a drag goes on).
bool LeftButtonHeld(const ctrl::TViewContext& context);

enum class TTrackEvent { teStart, teChange, teEnd };
using enum TTrackEvent;

// X and Y are main-view pixels of the pointer.
using TOnChangeEvent =
    std::function<void(TSmartTrack& smartTrack, TTrackEvent trackEvent, int percent, int x, int y)>;

class TSmartTrack : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TSmartTrack, TSmartCtrl)

 public:
  static constexpr int kButtonLength = 11;

  // The button's offset for a pointer at C on a track from Start, Length pixels long: the
  // button is centred on the pointer, then held to Min, Max and the travel (Length - 11), and
  // never before the track's start.
  static int SliderOffset(int c, int start, int length, int scrollMin, int scrollMax);
  // The value at offset Pos: Round(((Pos * 100) div L) * 0.01 * M) with L = Length - 11 and M =
  // ScrollMax, or L without one. 0 when there is no travel.
  static int SliderPercent(int pos, int length, std::optional<int> scrollMax);
  // With full travel: the offset on the whole track, and the value from Min to Max.
  static int FullTravelOffset(int c, int start, int length);
  static int FullTravelValue(int pos, int length, int scrollMin, int scrollMax);

  ~TSmartTrack() override;

  void On_Create() override;
  void FillThemeRequest(ctrl::TThemeRequest& request) const override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_Paint(gfx::TBitmap32& target) override;
  ctrl::TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;
  void On_AreaArrange(ctrl::TCtrlArea& area) override;

  // Moves the button to the pointer coordinate C (X when horizontal, Y when vertical).
  void SetPos(int c);
  // "Slider.Pos" and "Slider.Percent" := Value, unclamped; the view is arranged again.
  using TSmartCtrl::SetPosition;
  void SetPosition(int value);
  int GetPosition() const;
  int GetPercent() const;
  void SetMax(int value);
  void SetMin(int value);
  // "Vertical" turns a horizontal slider (width and height swap); the theme loads again always.
  void SetMode(std::string_view mode);
  bool Vertical() const;
  bool Sliding() const;
  void SetFullTravel(bool value);

  TOnChangeEvent fOnChangeEvent;

 protected:
  TSmartTrack() = default;

 private:
  ctrl::TCtrlParams& Params() const { return *Parts().Parameters; }
  std::optional<int> OptionalParam(std::string_view id) const;
  void SetSliding(bool value);
  void Report(TTrackEvent event, int x, int y);
  void PopDownTip();
};

}  // namespace controls
