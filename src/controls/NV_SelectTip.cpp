/*
 * Shows a two-line tip with a selection's count and size. PopUp sets both values and sizes the
 * control to the widest label plus the widest value. It then keeps the tip inside the view and
 * shows it. On_Paint draws the background and both label/value lines, and PopDown hides the tip.
 * The labels are localized once at creation, and the font comes from the own skin, falling back to
 * the shared tip font.
 */
#include "controls/NV_SelectTip.h"

#include <algorithm>

#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"

namespace controls {

namespace {

constexpr const char* kFontID = "Text.Normal";
constexpr const char* kDefaultFont = "Name(Calibri), Color($FFFFFF), Size(11), Bold(1)";
constexpr int kEdge = 5;

}  // namespace

TSelectTip::~TSelectTip() = default;

void TSelectTip::On_Create() {
  TSmartCtrl::On_Create();
  SC_VISIBLE = false;
  SC_ALIGN = ctrl::asNone;
  SC_HIT_TEST = false;  // shown beside the pointer, never in its way
  SC_POS = {100, 100};
  SC_WIDTH = 150;
  SC_HEIGHT = 100;
  UseOwnSkin();
  // The labels are set only here; PopUp changes only the values.
  ST_SELECT.SetParameter(config::Localized("SelectTip", "Files.Count", "Selected:"));
  ST_SIZE.SetParameter(config::Localized("SelectTip", "Files.Size", "Size:"));
  LoadTheme();
}

void TSelectTip::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  theme.LoadStandardBackground("SelectTip", "ControlThemePath:\\SelectTip\\ControlBack.png");
  theme.LoadFont(kFontID, request.ThemeData(), "SelectTip", kFontID, kDefaultFont);
}

const gfx::TFont32& TSelectTip::TextFont() {
  ctrl::TFontData* data = OwnSkin().GetFontData(kFontID);
  return data != nullptr ? data->FD_FONT : DefaultTipFont();
}

std::string TSelectTip::SizeText(int64_t size) {
  // Sizes above zero are shown with a unit; any other value is printed as a plain integer, so an
  // empty selection shows 0.
  return size > 0 ? config::FormatFileSize(size) : std::to_string(size);
}

void TSelectTip::PopUp(int count, int64_t size, int x, int y) {
  ST_SELECT.SetValue(int32_t(count));
  ST_SIZE.SetValue(SizeText(size));
  const gfx::TFont32& font = TextFont();
  const int labels = std::max(gfx::TextWidth(font, ST_SELECT.VS_PARAM.Text()),
                              gfx::TextWidth(font, ST_SIZE.VS_PARAM.Text()));
  const int values = std::max(gfx::TextWidth(font, ST_SELECT.VS_VALUE.Text()),
                              gfx::TextWidth(font, ST_SIZE.VS_VALUE.Text()));
  const ctrl::TCtrlParts& parts = Parts();
  // The values column starts after the widest label plus ST_SPACING_H, so both values line up.
  ST_VALUE_POS = labels + ST_SPACING_H;
  // Labels of 50, values of 40, spacing of 5 and insets of 4 on each side give a width of 103.
  SC_WIDTH = parts.SC_OFFSET_LEFT + labels + ST_SPACING_H + values + parts.SC_OFFSET_RIGHT;
  ST_LINE_H = font.Size;
  // A line is as tall as the font's size.
  SC_HEIGHT = 2 * ST_LINE_H + ST_SPACING_V + parts.SC_OFFSET_TOP + parts.SC_OFFSET_BOTTOM;
  // Kept inside the view, five pixels from its edges.
  const int viewW = ViewWidth(Context()), viewH = ViewHeight(Context());
  if (x <= kEdge) x = kEdge;
  // In an 800-wide view, a 103-wide tip at x 750 moves to x 692.
  if (x + SC_WIDTH >= viewW - kEdge) x = viewW - SC_WIDTH - kEdge;
  if (y <= kEdge) y = kEdge;
  // At the bottom, the bottom inset is also kept clear in addition to kEdge.
  if (y + SC_HEIGHT >= viewH - parts.SC_OFFSET_BOTTOM - kEdge)
    y = viewH - SC_HEIGHT - parts.SC_OFFSET_BOTTOM - kEdge;
  SetPosition({x, y});
  ST_SHOWING = true;
  SC_VISIBLE = true;
}

void TSelectTip::PopDown() {
  // Hiding a tip that is already hidden does not redraw.
  if (!ST_SHOWING && !SC_VISIBLE) return;
  ST_SHOWING = false;
  SC_VISIBLE = false;
  SC_WIDTH = 20;
  ReDraw();
}

void TSelectTip::On_Paint(gfx::TBitmap32& target) {
  if (!ST_SHOWING && !SC_VISIBLE) return;
  const ctrl::TCtrlParts& parts = Parts();
  OwnSkin().DrawImage("ControlBack", target, parts.SC_RECT_MAIN.AsRect(), true);
  target.Font() = TextFont();
  const gfx::TRect inner = parts.SC_RECT.AsRect();
  // The second line starts one line height plus ST_SPACING_V below the first.
  const int second = inner.Top + ST_LINE_H + ST_SPACING_V;
  gfx::TextOut(target, inner.Left, inner.Top, ST_SELECT.VS_PARAM.Text());
  gfx::TextOut(target, inner.Left + ST_VALUE_POS, inner.Top, ST_SELECT.VS_VALUE.Text());
  gfx::TextOut(target, inner.Left, second, ST_SIZE.VS_PARAM.Text());
  gfx::TextOut(target, inner.Left + ST_VALUE_POS, second, ST_SIZE.VS_VALUE.Text());
}

}  // namespace controls
