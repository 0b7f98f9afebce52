// The pictures of the menu, the item bars, the tab strip and the skinned window's close button.
// Bars are flat surfaces with a one-pixel divider on the side that faces the content; the menu
// floats, so it has the soft shadow (its theme entry's DrawOffset); the tab strip is a header
// band whose active tab is cut from the white surface below it.
#include "ThemeGenBars.h"

#include <functional>

#include "ThemePaint.h"

namespace {

using namespace themegen;

constexpr uint32_t kInk = 0x2B2B2B;
constexpr uint32_t kSecondary = 0x6B6B6B;

// Which edge of a bar faces the content and carries the divider.
enum class TEdge { Top, Bottom, Right };

// A bar's background: 8 x 8, nine-sliced with 1-pixel margins, so the divider stays one pixel.
bool BarBack(const std::filesystem::path& file, uint32_t fill, TEdge divider) {
  return Save(file, 8, 8, [=](cairo_t* cr) {
    SetColour(cr, fill);
    cairo_paint(cr);
    switch (divider) {
      case TEdge::Top:
        cairo_rectangle(cr, 0, 0, 8, 1);
        break;
      case TEdge::Bottom:
        cairo_rectangle(cr, 0, 7, 8, 1);
        break;
      case TEdge::Right:
        cairo_rectangle(cr, 7, 0, 1, 8);
        break;
    }
    SetColour(cr, kDivider);
    cairo_fill(cr);
  });
}

// A button background: 24 x 24, nine-sliced with 8-pixel margins.
bool ButtonBack(const std::filesystem::path& file, uint32_t fill, uint32_t line) {
  return Save(file, 24, 24, [=](cairo_t* cr) { Panel(cr, 0, 0, 24, 24, kRadius, fill, line); });
}

// The menu: a floating bubble whose title band holds the level's caption and the back button
// (the menu writes them 11 to 33 pixels below its top); the entries start under the band's line.
bool MenuBack(const std::filesystem::path& file) {
  constexpr int w = 72, h = 84;
  return Save(file, w, h, [](cairo_t* cr) {
    const double x = 6, y = 4, bw = w - 12, bh = h - 12;
    Shadow(cr, x, y, bw, bh, kBubbleRadius, 6, 0.22);
    Panel(cr, x, y, bw, bh, kBubbleRadius, kSurface, kFrame);
    cairo_save(cr);
    RoundedRect(cr, x + 1, y + 1, bw - 2, bh - 2, kBubbleRadius - 1);
    cairo_clip(cr);
    cairo_rectangle(cr, x + 1, y + 1, bw - 2, 37);
    SetColour(cr, kHeaderBand);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 1, y + 38, bw - 2, 1);
    SetColour(cr, kDivider);
    cairo_fill(cr);
    cairo_restore(cr);
  });
}

// The submenu mark: a small chevron in the secondary text colour, at twice the entry height so
// that the usual 23-pixel entry halves it exactly.
bool SubMenuMark(const std::filesystem::path& file) {
  return Save(file, 46, 46, [](cairo_t* cr) {
    cairo_move_to(cr, 20, 15);
    cairo_line_to(cr, 27.5, 23);
    cairo_line_to(cr, 20, 31);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3);
    SetColour(cr, kSecondary);
    cairo_stroke(cr);
  });
}

// The outline of a tab: rounded at the top, open at the foot.
void TabPath(cairo_t* cr, double w, double h) {
  const double r = kRadius;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0.5, h);
  cairo_arc(cr, 0.5 + r, 0.5 + r, r, M_PI, 3 * M_PI / 2);
  cairo_arc(cr, w - 0.5 - r, 0.5 + r, r, 3 * M_PI / 2, 2 * M_PI);
  cairo_line_to(cr, w - 0.5, h);
}

// Tabs are 32 x 24, nine-sliced with 8-pixel margins at the sides and the top and 2 at the foot.
constexpr int kTabW = 32, kTabH = 24;

// A resting tab is only its caption, with a short separator at its right end.
bool TabNormal(const std::filesystem::path& file) {
  return Save(file, kTabW, kTabH, [](cairo_t* cr) {
    cairo_rectangle(cr, kTabW - 1, 6, 1, kTabH - 12);
    SetColour(cr, kDivider);
    cairo_fill(cr);
  });
}

// The tab under the pointer: the hover tint, ending a pixel above the foot so that the strip's
// line still runs under it.
bool TabHot(const std::filesystem::path& file) {
  return Save(file, kTabW, kTabH, [](cairo_t* cr) {
    TabPath(cr, kTabW, kTabH - 1);
    cairo_close_path(cr);
    SetColour(cr, kHover);
    cairo_fill(cr);
    TabPath(cr, kTabW, kTabH - 1);
    SetColour(cr, kHoverLine);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

// The active tab: white, reaching over the strip's line into the surface below, with an accent
// edge along its top.
bool TabActive(const std::filesystem::path& file, uint32_t line) {
  return Save(file, kTabW, kTabH, [=](cairo_t* cr) {
    TabPath(cr, kTabW, kTabH);
    cairo_close_path(cr);
    SetColour(cr, kSurface);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    TabPath(cr, kTabW, kTabH);
    SetColour(cr, line);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, 0, kTabW, 2);
    SetColour(cr, kAccent);
    cairo_fill(cr);
    cairo_restore(cr);
  });
}

// The small glyphs of the tabs, on the same 32-unit grid as the button icons, at 64 x 64.
bool TabGlyph(const std::filesystem::path& file, const std::function<void(cairo_t*)>& glyph) {
  return Save(file, 64, 64, [&](cairo_t* cr) {
    cairo_scale(cr, 2, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2);
    glyph(cr);
  });
}

// The skinned window's close button: a cross in the secondary text colour, level with the
// caption and clear of the window's edge; the picture is the button's size and drawn unscaled.
bool CloseButton(const std::filesystem::path& file) {
  return Save(file, 40, 20, [](cairo_t* cr) {
    const double cx = 30, cy = 6, arm = 4.5;
    cairo_move_to(cr, cx - arm, cy - arm);
    cairo_line_to(cr, cx + arm, cy + arm);
    cairo_move_to(cr, cx + arm, cy - arm);
    cairo_line_to(cr, cx - arm, cy + arm);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.5);
    SetColour(cr, kSecondary);
    cairo_stroke(cr);
  });
}

}  // namespace

bool DrawBarPictures(const std::filesystem::path& controlsTheme) {
  const std::filesystem::path& out = controlsTheme;
  bool ok = true;
  ok &= MenuBack(out / "SmartMenu" / "ControlBack.png");
  ok &= ButtonBack(out / "SmartMenu" / "ItemBack.png", kHover, kHoverLine);
  ok &= SubMenuMark(out / "SmartMenu" / "SubMenu.png");

  ok &= BarBack(out / "QuickBar" / "ControlBack.png", kSurface, TEdge::Bottom);
  ok &= BarBack(out / "PathBar" / "ControlBack.png", kSurface, TEdge::Top);
  ok &= BarBack(out / "ActionBar" / "ControlBack.png", kSurface, TEdge::Right);
  for (const char* bar : {"QuickBar", "PathBar", "ActionBar"})
    ok &= ButtonBack(out / bar / "ItemBack.png", kHover, kHoverLine);
  // The drive strip's current or hot drive.
  ok &= ButtonBack(out / "PathBar" / "ItemBack2.png", kSelected, kSelectedLine);

  const std::filesystem::path tabs = out / "SmartTabs";
  ok &= BarBack(tabs / "ControlBack.png", kHeaderBand, TEdge::Bottom);
  ok &= TabNormal(tabs / "TabNormal.png");
  ok &= TabHot(tabs / "TabHot.png");
  ok &= TabActive(tabs / "TabActive.png", kDivider);
  ok &= TabActive(tabs / "TabHotActive.png", kSelectedLine);
  ok &= TabGlyph(tabs / "FileTab.png", [](cairo_t* cr) {
    cairo_move_to(cr, 4, 26);
    cairo_line_to(cr, 4, 7);
    cairo_line_to(cr, 12, 7);
    cairo_line_to(cr, 15, 10);
    cairo_line_to(cr, 28, 10);
    cairo_line_to(cr, 28, 26);
    cairo_close_path(cr);
    FillWithInnerLine(cr, kSelected, kAccentLine, 2);
    cairo_rectangle(cr, 5, 13, 22, 2);
    SetColour(cr, kAccentLine);
    cairo_fill(cr);
  });
  ok &= TabGlyph(tabs / "SearchTab.png", [](cairo_t* cr) {
    cairo_arc(cr, 14, 14, 8, 0, 2 * M_PI);
    SetColour(cr, kSelected);
    cairo_fill_preserve(cr);
    SetColour(cr, kAccentLine);
    cairo_stroke(cr);
    cairo_move_to(cr, 20.5, 20.5);
    cairo_line_to(cr, 27, 27);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  });
  ok &= TabGlyph(tabs / "NewTab.png", [](cairo_t* cr) {
    cairo_move_to(cr, 16, 8);
    cairo_line_to(cr, 16, 24);
    cairo_move_to(cr, 8, 16);
    cairo_line_to(cr, 24, 16);
    SetColour(cr, kInk);
    cairo_stroke(cr);
  });
  ok &= Save(tabs / "ButtonNormal.png", 24, 24, [](cairo_t*) {});
  ok &= ButtonBack(tabs / "ButtonHot.png", kHover, kHoverLine);

  ok &= CloseButton(out / "SmartWindow" / "Button.Close.png");
  return ok;
}
