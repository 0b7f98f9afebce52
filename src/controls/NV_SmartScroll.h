// The scroller: the skinned vertical scroll bar of the active tab's tiles, docked at the
// view's right edge. A pan shows where the view is; a click on the track steps, a middle click
// jumps, and the pan follows the pointer while dragged (or, with sticky scrolling, while
// hovered). The top-level control "SmartScroll".
#pragma once

#include <memory>
#include <string>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "gfx/Geometry.h"

namespace data {
class TVirtualFolder;
}

namespace controls {

struct TScrollPan {
  gfx::TPoint SP_POS;
  int SP_WIDTH = 22;
  int SP_HEIGHT = 22;
};

class TSmartScroll : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TSmartScroll, TSmartCtrl)

 public:
  ~TSmartScroll() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;
  void On_Resize(int w, int h) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  ctrl::TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  void On_Update() override;
  void On_Notify(const ctrl::TEventObject& event) override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_LoadThemeEnd(ctrl::TThemeResult& theme) override;

  // Moves the pan's centre to Y (within the track) and scrolls the folder there.
  void SetPos(int y);
  bool IsPan(int x, int y) const;
  // Where a scroll position shows on a track of HeightMax pixels, and back.
  static int PosToPixels(int pos, int max, int heightMax);
  int PixelsToPos(const gfx::TRect& track, int y, int max);

  bool SS_DRAW_BACK = false;
  bool SS_DRAW_BTN = false;
  bool SS_SCROLLING = false;
  std::string SS_TIP;
  TScrollPan SS_PAN;
  bool SS_CAN_DRAW = false;
  gfx::TRect SS_SCROLL_RECT;
  int SS_MAX = 100;

 protected:
  TSmartScroll() = default;

 private:
  data::TVirtualFolder* ActiveFolder() const;
  bool FSetting = false;  // the folder is following the pan: its news do not move the pan back
};

}  // namespace controls
