/*
 * Shows one line of text in a bubble beside an anchor. Each PopUp overload settles on a direction
 * and anchor, and Place turns those into a box. The tip takes that box's size and position and
 * becomes visible, while PopDown, or a "TipPopDown" or "Global.Dragg.Leave" notification, hides it
 * again. The height first comes from the font alone and is corrected once the theme's insets are
 * known. Text always uses the skin's "Text.Normal" font, or the built-in default when the skin has
 * none.
 */
#include "controls/NV_SmartTip.h"

#include <algorithm>

#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_Settings.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"

namespace controls {

namespace {

constexpr const char* kFontID = "Text.Normal";
constexpr const char* kDefaultFont = "Name(Calibri), Color($FFFFFF), Size(11), Bold(1)";
constexpr int kEdge = 5;  // the least room between a tip and the view's edge

// The control's part offsets as a rectangle (left, top, right, bottom), used as padding on each
// side of the text.
gfx::TRect InsetsOf(const ctrl::TSmartCtrl& control) {
  const ctrl::TCtrlParts& parts = control.Parts();
  return {parts.SC_OFFSET_LEFT, parts.SC_OFFSET_TOP, parts.SC_OFFSET_RIGHT, parts.SC_OFFSET_BOTTOM};
}

}  // namespace

TSmartTip* TopSmartTip(const ctrl::TViewContext& context) {
  return data::RoleOf<TSmartTip>(context.Tip);
}

// Zero when the context has no control manager, so Place then clamps against a zero-wide view.
int ViewWidth(const ctrl::TViewContext& context) {
  return context.Controls != nullptr ? context.Controls->CM_PARENT_W : 0;
}

int ViewHeight(const ctrl::TViewContext& context) {
  return context.Controls != nullptr ? context.Controls->CM_PARENT_H : 0;
}

TSmartTip::~TSmartTip() = default;

void TSmartTip::On_Create() {
  TSmartCtrl::On_Create();
  SC_ALIGN = ctrl::asNone;
  SC_VISIBLE = false;
  SC_HIT_TEST = false;  // shown beside the pointer, never in its way
  UseOwnSkin();
  // Provisional height from the font alone; On_LoadThemeEnd adds the top and bottom insets once
  // the theme has supplied them.
  SC_HEIGHT = config::TextHeightOf("Text", TextFont());
  LoadTheme();
}

void TSmartTip::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  theme.LoadStandardBackground("SmartTip", "ControlThemePath:\\SmartTip\\ControlBack.png");
  theme.LoadFont(kFontID, request.ThemeData(), "SmartTip", kFontID, kDefaultFont);
}

void TSmartTip::On_LoadThemeEnd(ctrl::TThemeResult& theme) {
  TSmartCtrl::On_LoadThemeEnd(theme);
  const gfx::TRect insets = InsetsOf(*this);
  SC_HEIGHT = config::TextHeightOf("Text", TextFont()) + insets.Top + insets.Bottom;
}

const gfx::TFont32& DefaultTipFont() {
  // Built once, on first use, from the same spec the theme falls back to.
  static const gfx::TFont32 font = [] {
    gfx::TFont32 made;
    config::ApplyFontSpec(made, kDefaultFont);
    return made;
  }();
  return font;
}

const gfx::TFont32* TSmartTip::TextFont() {
  // A skin without the "Text.Normal" font gives the shared default instead of none.
  ctrl::TFontData* data = OwnSkin().GetFontData(kFontID);
  return data != nullptr ? &data->FD_FONT : &DefaultTipFont();
}

gfx::TRect TSmartTip::Place(int x, int y, TPopUpDirection direction, int anchorWidth, int textW,
                            int textH, const gfx::TRect& insets, int distance, int viewWidth) {
  // Example: 40-pixel text with 5-pixel insets gives w = 50; podBott from x 100 with anchorWidth
  // 30 centres to 100 + (30 - 50) / 2 = 90, and in a 120-wide view 90 + 50 > 115, so x becomes 120
  // - 50 - 5 = 65.
  const int w = textW + insets.Left + insets.Right;
  const int h = textH + insets.Top + insets.Bottom;
  switch (direction) {
    case podBott:
      y += distance;
      break;
    case podTop:
      y -= h + distance;
      break;
    case podLeft:
      x -= w + distance;
      break;
    case podRight:
      x += distance;
      break;
    // Moves up like podTop but is not centred below, so the tip starts at X itself.
    case podTopLeft:
      y -= h + distance;
      break;
  }
  if ((direction == podBott || direction == podTop) && anchorWidth >= 0) x += (anchorWidth - w) / 2;
  // The right clamp runs after the left one, so when the box is wider than the view the right edge
  // decides X.
  if (x <= kEdge) x = kEdge;
  if (x + w > viewWidth - kEdge) x = viewWidth - w - kEdge;
  return {x, y, x + w, y + h};
}

void TSmartTip::PopUp(const std::string& text, int x, TPopUpDirection direction, int anchorWidth,
                      int y) {
  // The box is measured from Text, while an empty Text still paints kEmptyText.
  ST_TEXT = text.empty() ? kEmptyText : text;
  const gfx::TFont32* font = TextFont();
  const gfx::TRect box = Place(x, y, direction, anchorWidth, config::TextWidthOf(text, font),
                               config::TextHeightOf(text, font), InsetsOf(*this),
                               config::Options()->General.TipDistance, ViewWidth(Context()));
  SC_WIDTH = box.Right - box.Left;
  SC_HEIGHT = box.Bottom - box.Top;
  SetPosition({box.Left, box.Top});
  ST_SHOWING = true;
  SC_VISIBLE = true;
  ReDraw();
}

void TSmartTip::PopUp(ctrl::TSmartCtrl* sender, const std::string& text) {
  // Anchored at the sender's own top-left corner.
  if (TSmartCtrl::Live(sender)) PopUp(sender, sender->SC_POS.X, text, sender->SC_POS.Y);
}

void TSmartTip::PopUp(ctrl::TSmartCtrl* sender, int x, TPopUpDirection direction,
                      const std::string& text) {
  // Passes -1 as the anchor width, so the tip is not centred on the sender.
  if (TSmartCtrl::Live(sender)) PopUp(text, x, direction, -1, sender->SC_POS.Y);
}

void TSmartTip::PopUp(ctrl::TSmartCtrl* sender, int x, const std::string& text, int y) {
  if (!TSmartCtrl::Live(sender)) return;
  // The parent's alignment decides when the parent is live. Bottom means above the sender,
  // centred. Left means just right of it, and right means just left of it, both at Y. Anything
  // else means below it, centred.
  const TSmartCtrl* parent =
      sender->ExistingParts() != nullptr ? sender->ExistingParts()->SC_PARENT : nullptr;
  const ctrl::TAlignSide align = TSmartCtrl::Live(parent) ? parent->SC_ALIGN : sender->SC_ALIGN;
  switch (align) {
    case ctrl::asBot:
      return PopUp(text, x, podTop, sender->SC_WIDTH, sender->SC_POS.Y);
    case ctrl::asLeft:
      return PopUp(text, sender->SC_POS.X + sender->SC_WIDTH, podRight, -1, y);
    case ctrl::asRight:
      return PopUp(text, sender->SC_POS.X, podLeft, -1, y);
    default:
      return PopUp(text, x, podBott, sender->SC_WIDTH, sender->SC_POS.Y + sender->SC_HEIGHT);
  }
}

void TSmartTip::PopUp(const std::string& text, int x, int y) { PopUp(text, x, podRight, -1, y); }

void TSmartTip::PopDown() {
  // Returns early when already hidden, so repeated pop-downs cause no redraw.
  if (!ST_SHOWING && !SC_VISIBLE) return;
  ST_SHOWING = false;
  SC_VISIBLE = false;
  SC_WIDTH = 20;
  ST_TEXT = kEmptyText;
  ReDraw();
}

void TSmartTip::On_Paint(gfx::TBitmap32& target) {
  // Nothing is drawn while hidden; otherwise the background fills the main rectangle and the text
  // is centred both ways in the inner one.
  if (!ST_SHOWING && !SC_VISIBLE) return;
  OwnSkin().DrawImage("ControlBack", target, Parts().SC_RECT_MAIN.AsRect(), true);
  gfx::TTextFormat format;
  format.Align = gfx::TTextAlign::taCenter;
  format.VCenter = true;
  target.Font() = *TextFont();
  gfx::TextRect(target, Parts().SC_RECT.AsRect(), ST_TEXT, format);
}

void TSmartTip::On_Notify(const ctrl::TEventObject& event) {
  TSmartCtrl::On_Notify(event);
  if (event.eoID == "TipPopDown" || event.eoID == "Global.Dragg.Leave") PopDown();
}

}  // namespace controls
