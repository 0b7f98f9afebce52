/*
 * Implements a slider: a track with a button that the mouse drags along it. All state lives in the
 * control's parameter set (Mode, Sliding, Slider.Pos, Slider.Percent, Scroll.Min, Scroll.Max,
 * Slider.FullTravel). Mouse down starts a slide. Each move passes the pointer coordinate to
 * SetPos, which stores a pixel offset and a value, and On_AreaArrange then moves the button area
 * to that offset for On_Paint. There are two mappings: the default maps the offset to whole
 * percents of Scroll.Max, and full travel spreads the offset linearly over Scroll.Min to
 * Scroll.Max.
 */
#include "controls/NV_SmartTrack.h"

#include <algorithm>
#include <cmath>

#include "config/NV_Entries.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"

namespace controls {

namespace {

constexpr const char* kSection = "TrackBar";
constexpr const char* kArea = "Track.Button";

// Rounds to the nearest whole number, halves to the even one.
int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

// Each picture takes its resize parameters from the key "Image(name)" in the TrackBar section and
// its file from the theme's TrackBar folder.
void LoadPicture(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme, const char* name) {
  const std::string key = std::string("Image(") + name + ")";
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), kSection, key, "", params);
  theme.LoadImage(name, std::string("ControlThemePath:\\TrackBar\\") + name + ".png", params);
}

}  // namespace

// False when the context has no control manager.
bool LeftButtonHeld(const ctrl::TViewContext& context) {
  const ctrl::TCtrlManager* manager = context.Controls;
  return manager != nullptr &&
         manager->KeyStatus->GetStatus(ctrl::TMouseButton::mbLeft, ctrl::ksPressed);
}

// ---- The arithmetic
// ------------------------------------------------------------------------------

int TSmartTrack::SliderOffset(int c, int start, int length, int scrollMin, int scrollMax) {
  // Centres the button on the pointer, then clamps in order: to Scroll.Min, to Scroll.Max, to the
  // track's free length, and finally to zero, so the result is never negative.
  int p = c - start - kButtonLength / 2;
  p = std::max(p, scrollMin);
  p = std::min(p, scrollMax);
  p = std::min(p, length - kButtonLength);
  return std::max(p, 0);
}

// Example: pos 45 on a travel of 90 with Scroll.Max 200 gives 45 * 100 / 90 = 50 (integer
// division), then 50 * 0.01 * 200 = 100; with no Scroll.Max the value scales to the travel itself.
int TSmartTrack::SliderPercent(int pos, int length, std::optional<int> scrollMax) {
  const int travel = length - kButtonLength;
  if (travel <= 0) return 0;
  const int max = scrollMax.value_or(travel);
  return RoundHalfEven(double(int64_t(pos) * 100 / travel) * 0.01 * max);
}

// Unlike SliderOffset, the scroll range plays no part; the offset only stays within the track.
int TSmartTrack::FullTravelOffset(int c, int start, int length) {
  return std::clamp(c - start - kButtonLength / 2, 0, std::max(0, length - kButtonLength));
}

// Example: range 0 to 100 with pos 30 on a travel of 60 gives 0 + round(100 * 30 / 60) = 50; an
// empty or inverted range always yields Scroll.Min.
int TSmartTrack::FullTravelValue(int pos, int length, int scrollMin, int scrollMax) {
  const int travel = length - kButtonLength;
  if (travel <= 0 || scrollMax <= scrollMin) return scrollMin;
  const int64_t span = int64_t(scrollMax) - scrollMin;
  return int(scrollMin + RoundHalfEven(double(span) * std::clamp(pos, 0, travel) / travel));
}

// ---- Creation and theme
// --------------------------------------------------------------------------

TSmartTrack::~TSmartTrack() = default;

void TSmartTrack::On_Create() {
  TSmartCtrl::On_Create();
  SC_WIDTH = 150;
  SC_HEIGHT = 19;
  Params().SetParam("Mode", "Horizontal", false);
  // The button's area, placed by On_AreaArrange from Slider.Pos.
  Area_Add(kArea);
  UseOwnSkin();
  LoadTheme();
}

// The theme load picks the insets of the mode the track is in.
void TSmartTrack::FillThemeRequest(ctrl::TThemeRequest& request) const {
  request.Values["Mode"] = Vertical() ? "Vertical" : "Horizontal";
}

void TSmartTrack::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  // The work-area insets come from the background of the requested mode, but all four pictures are
  // loaded so either mode can paint.
  const char* background = request.Value("Mode") == "Vertical" ? "Image(Background.Vertical)"
                                                               : "Image(Background.Horizontal)";
  theme.LoadWorkArea(request.ThemeData(), kSection, background,
                     "Left(0), Top(0), Right(0), Bottom(0)");
  for (const char* name :
       {"Background.Horizontal", "Button.Horizontal", "Button.Vertical", "Background.Vertical"})
    LoadPicture(request, theme, name);
}

// ---- State
// ------------------------------------------------------------------------------------------

std::optional<int> TSmartTrack::OptionalParam(std::string_view id) const {
  // An absent parameter gives no value, so SetPos can tell a missing Scroll.Max from zero.
  const ctrl::TParamValue* value = Params().FindParam(id);
  if (value == nullptr) return std::nullopt;
  return value->pvInteger;
}

bool TSmartTrack::Vertical() const {
  return Params().GetParam("Mode", "Horizontal", false) == "Vertical";
}
bool TSmartTrack::Sliding() const { return Params().GetParam("Sliding", false, false); }
int TSmartTrack::GetPosition() const { return OptionalParam("Slider.Pos").value_or(0); }
int TSmartTrack::GetPercent() const { return OptionalParam("Slider.Percent").value_or(0); }

void TSmartTrack::SetSliding(bool value) { Params().SetParam("Sliding", value, false); }

void TSmartTrack::SetFullTravel(bool value) {
  Params().SetParam("Slider.FullTravel", value, false);
}

// Converts a pointer coordinate along the track into Slider.Pos and Slider.Percent with the chosen
// mapping, then rearranges so the button follows.
void TSmartTrack::SetPos(int c) {
  const gfx::TRect track = Parts().SC_RECT.AsRect();
  const bool vertical = Vertical();
  const int start = vertical ? track.Top : track.Left;
  const int length = vertical ? track.Bottom - track.Top : track.Right - track.Left;
  const int scrollMin = OptionalParam("Scroll.Min").value_or(0);
  const std::optional<int> scrollMax = OptionalParam("Scroll.Max");
  int pos = 0, value = 0;
  if (Params().GetParam("Slider.FullTravel", false, false)) {
    pos = FullTravelOffset(c, start, length);
    // A missing Scroll.Max counts as 0 here, so FullTravelValue returns Scroll.Min.
    value = FullTravelValue(pos, length, scrollMin, scrollMax.value_or(0));
  } else {
    pos = SliderOffset(c, start, length, scrollMin, scrollMax.value_or(0));
    value = SliderPercent(pos, length, scrollMax);
  }
  Params().SetParam("Slider.Pos", pos, false);
  Params().SetParam("Slider.Percent", value, false);
  On_Arrange();
}

// Stores the same number as both offset and value, then resizes through the manager when there is
// one, or else rearranges only this control.
void TSmartTrack::SetPosition(int value) {
  Params().SetParam("Slider.Pos", value, false);
  Params().SetParam("Slider.Percent", value, false);
  if (ctrl::TCtrlManager* manager = Context().Controls)
    manager->Resize();
  else
    On_Arrange();
}

// Rearranges at once, although the button offset itself is recomputed only by the next SetPos.
void TSmartTrack::SetMax(int value) {
  Params().SetParam("Scroll.Max", value, false);
  On_Arrange();
  ReDraw();
}

void TSmartTrack::SetMin(int value) {
  Params().SetParam("Scroll.Min", value, false);
  On_Arrange();
  ReDraw();
}

// Only a switch to Vertical changes the mode, swapping width and height; the theme is reloaded in
// every case because FillThemeRequest picks its insets by mode.
void TSmartTrack::SetMode(std::string_view mode) {
  if (mode == "Vertical" && !Vertical()) {
    Params().SetParam("Mode", "Vertical", false);
    const int width = SC_WIDTH, height = SC_HEIGHT;
    SetWidth(height);
    SetHeight(width);
    if (ctrl::TCtrlManager* manager = Context().Controls) manager->Resize();
    ReDraw();
  }
  LoadTheme();
}

// Vertical puts the button Slider.Pos down from the track's top, full width and kButtonLength
// tall; horizontal puts it Slider.Pos right of the track's left, kButtonLength wide and full
// height.
void TSmartTrack::On_AreaArrange(ctrl::TCtrlArea& area) {
  TSmartCtrl::On_AreaArrange(area);
  if (area.caID != kArea) return;
  const gfx::TRect track = Parts().SC_RECT.AsRect();
  const int pos = GetPosition();
  if (Vertical()) {
    area.caLeft = track.Left;
    area.caTop = track.Top + pos;
    area.WidthHeight(SC_WIDTH, kButtonLength);
  } else {
    area.caLeft = track.Left + pos;
    area.caTop = track.Top;
    area.WidthHeight(kButtonLength, SC_HEIGHT);
  }
}

// ---- Painting and input
// ---------------------------------------------------------------------------

void TSmartTrack::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  TSmartCtrl::On_Paint(target);
  ctrl::TCtrlArea* button = nullptr;
  // Without the button area nothing of the track is drawn.
  if (!Area_Find(kArea, button)) return;
  const bool vertical = Vertical();
  OwnSkin().DrawImage(vertical ? "Background.Vertical" : "Background.Horizontal", target, SC_POS.X,
                      SC_POS.Y, SC_WIDTH, SC_HEIGHT, true);
  OwnSkin().DrawImage(vertical ? "Button.Vertical" : "Button.Horizontal", target, button->caLeft,
                      button->caTop, vertical ? SC_WIDTH : kButtonLength,
                      vertical ? kButtonLength : SC_HEIGHT, true);
}

// Reports the stored value (Slider.Percent) with the pointer position, when a handler is set.
void TSmartTrack::Report(TTrackEvent event, int x, int y) {
  if (fOnChangeEvent) fOnChangeEvent(*this, event, GetPercent(), x, y);
}

// Broadcasts "TipPopDown", so any open tip hides too.
void TSmartTrack::PopDownTip() {
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->Notify("TipPopDown");
}

// Only starts the slide; the button does not jump until the first move.
ctrl::TSmartCtrl* TSmartTrack::On_MouseDown(ctrl::TMouseButton, ctrl::TShiftState, int, int) {
  SetSliding(true);
  ReDraw();
  return this;
}

ctrl::TSmartCtrl* TSmartTrack::On_MouseMove(ctrl::TShiftState, int x, int y) {
  // Moves without a slide are ignored.
  if (!Sliding()) return this;
  SetPos(Vertical() ? y : x);
  Report(teChange, x, y);
  ReDraw();
  return this;
}

ctrl::TSmartCtrl* TSmartTrack::On_MouseUp(ctrl::TMouseButton, ctrl::TShiftState, int x, int y) {
  // Ends the slide and sends teEnd whether or not the button moved.
  SetSliding(false);
  PopDownTip();
  Report(teEnd, x, y);
  ReDraw();
  return this;
}

void TSmartTrack::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  // A drag that ended elsewhere leaves no slide behind.
  if (!LeftButtonHeld(Context()) && Sliding()) {
    SetSliding(false);
    ReDraw();
  }
}

void TSmartTrack::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  // Dragging out of the slider ends the drag without a final report.
  if (LeftButtonHeld(Context()) && Sliding()) {
    SetSliding(false);
    PopDownTip();
    ReDraw();
  }
}

}  // namespace controls
