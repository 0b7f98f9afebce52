/*
 * Implements the scroller's behaviour. On_Create sets its default size and right-edge docking, the
 * theme supplies a background, a scroll-button image and the pan's size, and On_LoadThemeEnd
 * copies that size into SS_PAN and re-runs the layout. On_Resize derives the track,
 * SS_SCROLL_RECT, and On_Update reads the active folder's scroll range and position through the
 * "HolderManager" control to place the pan. All mouse input goes through SetPos, which moves the
 * pan, writes the folder's scroll position with FSetting raised and shows a percent tip. Entering
 * and leaving the control toggle the background and end any drag.
 */
#include "controls/NV_SmartScroll.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "browse/NV_VirtualFolder.h"
#include "config/NV_Entries.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_Settings.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_HolderManager.h"

namespace controls {

namespace {

// The same entry is read twice: as resize parameters for the button image, and as a parameter
// string for the pan's Width and Height. The default gives a stretched 22 × 22 button.
constexpr const char* kButtonEntry = "Image(ScrollButton)";
constexpr const char* kButtonDefault = "DrawMode(stretch), Width(22), Height(22)";

// Rounds to the nearest whole number, halves to the even one.
int RoundHalfEven(double value) { return int(std::nearbyint(value)); }

}  // namespace

TSmartScroll::~TSmartScroll() = default;

void TSmartScroll::On_Create() {
  TSmartCtrl::On_Create();
  SetID("SmartScroll");
  SC_WIDTH = 40;
  SC_HEIGHT = 500;
  SC_ALIGN = ctrl::asRight;
  UseOwnSkin();
  // Loaded after the size is set, because On_LoadThemeEnd resizes with SC_WIDTH and SC_HEIGHT.
  LoadTheme();
}

void TSmartScroll::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  theme.LoadStandardBackground("SmartScroll", "ControlThemePath:\\SmartScroll\\ControlBack.png");
  config::TResizeParams params;
  config::LoadResizeParams(request.ThemeData(), "SmartScroll", kButtonEntry, kButtonDefault,
                           params);
  theme.LoadImage("ScrollButton", "ControlThemePath:\\SmartScroll\\ScrollButton.png", params);
  config::TParamString entry;
  entry.LoadFromIni(request.ThemeData(), "SmartScroll", kButtonEntry, kButtonDefault);
  // A missing Width or Height falls back to 22. The values travel as "Pan.Width" and "Pan.Height"
  // to On_LoadThemeEnd.
  theme.SetParam("Pan.Width", entry.GetParam("Width", 22));
  theme.SetParam("Pan.Height", entry.GetParam("Height", 22));
}

void TSmartScroll::On_LoadThemeEnd(ctrl::TThemeResult& theme) {
  TSmartCtrl::On_LoadThemeEnd(theme);
  // The theme's values are among the control's parameters, not in the text it was made from.
  ctrl::TCtrlParams& params = *Parts().Parameters;
  // Zero or negative theme sizes become 1. On_Resize then rebuilds the track for the new pan
  // height.
  SS_PAN.SP_WIDTH = std::max(1, params.GetParam("Pan.Width", 22, true));
  SS_PAN.SP_HEIGHT = std::max(1, params.GetParam("Pan.Height", 22, true));
  On_Resize(SC_WIDTH, SC_HEIGHT);
}

// Each step of the chain (manager, "HolderManager" control, active holder, its folder) may be
// missing, and any gap gives null.
data::TVirtualFolder* TSmartScroll::ActiveFolder() const {
  ctrl::TCtrlManager* manager = Context().Controls;
  ctrl::TSmartCtrl* control =
      manager != nullptr ? manager->GetControlData("HolderManager") : nullptr;
  auto* holders =
      TSmartCtrl::Live(control) ? dynamic_cast<data::THolderManager*>(control) : nullptr;
  data::TDataHolder* holder = holders != nullptr ? holders->ActiveHolder() : nullptr;
  return holder != nullptr ? holder->ActiveFolder() : nullptr;
}

// ---- Geometry ---------------------------------------------------------------------------------

int TSmartScroll::PosToPixels(int pos, int max, int heightMax) {
  // With no range there is nothing to scale into, so the position passes through unchanged.
  if (max <= 0) return pos;
  // The int64 product keeps pos × 100 from overflowing, and the percent is truncated, so the pan
  // moves in whole-percent steps. For example, pos 250, max 1000 and heightMax 400 give 25 %,
  // which is 100 pixels.
  const int percent = int(int64_t(std::abs(pos)) * 100 / max);
  return RoundHalfEven(percent * heightMax * 0.01);
}

int TSmartScroll::PixelsToPos(const gfx::TRect& track, int y, int max) {
  // A track with no height still divides by one.
  const int height = std::max(1, track.Bottom - track.Top);
  // SetPos clamps Y into the track first, so the percent stays 0–100. For example, a track 11..489
  // with y 250 gives 239 × 100 / 478 = 50, which with max 1000 is position 500.
  const int percent = (y - track.Top) * 100 / height;
  // Stored as a side effect so that SetPos can show it as the tip.
  SS_TIP = config::Localized("SmartScroll", "Scroll.Percent", "") + " " + std::to_string(percent);
  return RoundHalfEven(max * 0.01 * percent);
}

void TSmartScroll::On_Resize(int w, int h) {
  TSmartCtrl::On_Resize(w, h);
  const gfx::TRect inner = Parts().SC_RECT.AsRect();
  // The track is inset by half a pan at each end, so the pan's centre can reach both ends while
  // the pan stays inside. For example, an inner area 0..500 with a 22-pixel pan gives a track of
  // 11..489.
  const int half = SS_PAN.SP_HEIGHT / 2;
  SS_SCROLL_RECT = {inner.Left, inner.Top + half, inner.Right, inner.Bottom - half};
  On_Update();
}

void TSmartScroll::On_Update() {
  TSmartCtrl::On_Update();
  ctrl::TCtrlManager* manager = Context().Controls;
  ctrl::TSmartCtrl* holders =
      manager != nullptr ? manager->GetControlData("HolderManager") : nullptr;
  auto* holderManager =
      TSmartCtrl::Live(holders) ? dynamic_cast<data::THolderManager*>(holders) : nullptr;
  // Without an active holder the flags are left as they were. Past this point a missing folder or
  // an empty range hides the pan and disables the control.
  if (holderManager == nullptr || holderManager->ActiveHolder() == nullptr) return;
  SS_DRAW_BTN = SS_CAN_DRAW = SC_ENABLED = false;
  data::TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  SS_MAX = folder->View().ScrollMax();
  if (SS_MAX <= 0) return;
  SS_DRAW_BTN = SS_CAN_DRAW = SC_ENABLED = true;
  const gfx::TRect inner = Parts().SC_RECT.AsRect();
  // The pan's top travels over the inner height less one pan. For example, height 500 and pan 22
  // give a travel of 478, and position 500 of 1000 puts the top at 239. The min keeps the pan's
  // bottom inside.
  const int travel = (inner.Bottom - inner.Top) - SS_PAN.SP_HEIGHT;
  const int top = inner.Top + PosToPixels(folder->View().ScrollPos(), SS_MAX, travel);
  SS_PAN.SP_POS = {inner.Left, std::min(top, inner.Bottom - SS_PAN.SP_HEIGHT)};
}

void TSmartScroll::On_Notify(const ctrl::TEventObject& event) {
  TSmartCtrl::On_Notify(event);
  // The tab shown, its folder or its scroll range changed: the pan follows.
  const bool moved = event.eoID == "ScrollRangeChanged" && !FSetting;
  if (moved || event.eoID == "ActivatedHolder" || event.eoID == "FolderChanged") {
    On_Update();
    ReDraw();
  }
}

// ---- Input
// -------------------------------------------------------------------------------------------

bool TSmartScroll::IsPan(int x, int y) const {
  return SS_DRAW_BTN && x >= SS_PAN.SP_POS.X && x <= SS_PAN.SP_POS.X + SS_PAN.SP_WIDTH &&
         y >= SS_PAN.SP_POS.Y && y <= SS_PAN.SP_POS.Y + SS_PAN.SP_HEIGHT;
}

void TSmartScroll::SetPos(int y) {
  // The upper bound is raised to Top when the track is shorter than a pan, so std::clamp never
  // gets a reversed range.
  y = std::clamp(y, SS_SCROLL_RECT.Top, std::max(SS_SCROLL_RECT.Top, SS_SCROLL_RECT.Bottom));
  SS_PAN.SP_POS = {SS_SCROLL_RECT.Left, y - SS_PAN.SP_HEIGHT / 2};
  if (data::TVirtualFolder* folder = ActiveFolder()) {
    // Raised only for the duration of SetScrollPos.
    FSetting = true;
    folder->View().SetScrollPos(PixelsToPos(SS_SCROLL_RECT, y, SS_MAX));
    FSetting = false;
  }
  // The tip is placed at the track's left edge with its centre level with Y.
  if (TSmartTip* tip = TopSmartTip(Context()))
    tip->PopUp(SS_TIP, SS_SCROLL_RECT.Left, podLeft, -1, y - tip->SC_HEIGHT / 2);
  ReDraw();
}

ctrl::TSmartCtrl* TSmartScroll::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState, int x,
                                             int y) {
  if (button == ctrl::TMouseButton::mbMiddle) {
    SetPos(y);
  } else if (button == ctrl::TMouseButton::mbLeft) {
    if (IsPan(x, y)) {
      // A press on the pan starts following the pointer; a release, enter or leave clears it.
      SS_SCROLLING = !SS_SCROLLING;
      return this;
    }
    const TSmartTip* tip = TopSmartTip(Context());
    // The pivot is the pan's top plus half the tip's height. A click below it steps down a full
    // ClickScroll, and a click above steps up half of one. For example, top 100, tip 30 and step
    // 40 give SetPos(155) for a click below and SetPos(95) for a click above.
    const int pivot = SS_PAN.SP_POS.Y + (tip != nullptr ? tip->SC_HEIGHT : 0) / 2;
    const int step = config::Options()->Mouse.ClickScroll;
    SetPos(y > pivot ? pivot + step : pivot - step / 2);
  }
  return this;
}

ctrl::TSmartCtrl* TSmartScroll::On_MouseMove(ctrl::TShiftState, int x, int y) {
  // With sticky scrolling, hovering over the pan starts the drag without a press.
  if (config::Options()->Mouse.StickyScroll && IsPan(x, y)) SS_SCROLLING = true;
  if (SS_SCROLLING) SetPos(y);
  return this;
}

ctrl::TSmartCtrl* TSmartScroll::On_MouseUp(ctrl::TMouseButton, ctrl::TShiftState, int, int) {
  SS_SCROLLING = false;
  if (TSmartTip* tip = TopSmartTip(Context())) tip->PopDown();
  return this;
}

void TSmartScroll::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  // The background only shows when there is a range to scroll.
  SS_DRAW_BACK = SS_CAN_DRAW;
  SS_SCROLLING = false;
  ReDraw();
}

void TSmartScroll::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  SS_DRAW_BACK = false;
  SS_SCROLLING = false;
  // Tips are closed by a broadcast rather than by asking the top tip directly.
  if (ctrl::TCtrlManager* manager = Context().Controls)
    manager->Notify(ctrl::TEventObject("TipPopDown"));
  ReDraw();
}

void TSmartScroll::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  // The background is drawn first so the button lies over it.
  if (SS_DRAW_BACK) OwnSkin().DrawImage("ControlBack", target, Parts().SC_RECT_MAIN.AsRect(), true);
  if (SS_DRAW_BTN)
    OwnSkin().DrawImage(
        "ScrollButton", target,
        gfx::TRect{SS_PAN.SP_POS.X, SS_PAN.SP_POS.Y, SS_PAN.SP_POS.X + SS_PAN.SP_WIDTH,
                   SS_PAN.SP_POS.Y + SS_PAN.SP_HEIGHT},
        true);
}

}  // namespace controls
