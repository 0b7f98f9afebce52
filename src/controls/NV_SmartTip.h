// The tip: a one-line bubble that shows a caption beside what it belongs to (a bar button, a
// tab, the scroller's position, a tile while dragging). One tip serves the whole view; it is
// the top-level control "SmartTip".
#pragma once

#include <memory>
#include <string>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "holders/NV_HolderControls.h"

namespace controls {

// Where a tip or menu opens from its anchor point.
enum class TPopUpDirection { podTop, podBott, podLeft, podRight, podTopLeft };
using enum TPopUpDirection;

class TSmartTip : public ctrl::TSmartCtrl, public data::TTipRole {
  NV_CTRL_CLASS(TSmartTip, TSmartCtrl)

 public:
  // What an empty text shows.
  static constexpr const char* kEmptyText = ":)";

  ~TSmartTip() override;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Notify(const ctrl::TEventObject& event) override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_LoadThemeEnd(ctrl::TThemeResult& theme) override;

  // Text at the anchor (X, Y) in Direction; a negative AnchorWidth means no centring.
  void PopUp(const std::string& text, int x, TPopUpDirection direction, int anchorWidth, int y);
  // Text for Sender: the direction comes from the alignment of its parent (or its own).
  void PopUp(ctrl::TSmartCtrl* sender, const std::string& text);
  void PopUp(ctrl::TSmartCtrl* sender, int x, TPopUpDirection direction, const std::string& text);
  void PopUp(ctrl::TSmartCtrl* sender, int x, const std::string& text, int y);
  // The tip of the holders: Text just right of (X, Y).
  void PopUp(const std::string& text, int x, int y) override;
  void PopDown() override;

  // The box the tip would take for Text at (X, Y) in Direction, in a view Width wide, with
  // Distance between it and the anchor; TextW and TextH are the text's size, Insets the
  // theme's work area.
  static gfx::TRect Place(int x, int y, TPopUpDirection direction, int anchorWidth, int textW,
                          int textH, const gfx::TRect& insets, int distance, int viewWidth);

  bool ST_SHOWING = false;
  std::string ST_TEXT = kEmptyText;

 protected:
  TSmartTip() = default;

 private:
  const gfx::TFont32* TextFont();
};

// The tips' font when the theme gives none: bold 11-point Calibri.
const gfx::TFont32& DefaultTipFont();

// The tip of the view of Context, or none.
TSmartTip* TopSmartTip(const ctrl::TViewContext& context);

// The size of the view of Context, for the tips and menus that stay inside it.
int ViewWidth(const ctrl::TViewContext& context);
int ViewHeight(const ctrl::TViewContext& context);

}  // namespace controls
