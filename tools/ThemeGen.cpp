// norvo-themegen CONTROLS FILEICONS: draws the pictures of the default control theme into
// CONTROLS (the theme's own folder, next to its ThemeData.NVS) and the default file icons into
// FILEICONS. The visual language is written down in tools/README.md; every picture is made from
// the palette and shapes of ThemePaint.h, so that later pictures extend it consistently.
#include <cstdio>
#include <filesystem>
#include <initializer_list>

#include "FileIconGen.h"
#include "ThemeGenBars.h"
#include "ThemeGenButtons.h"
#include "ThemeGenEditors.h"
#include "ThemeGenPickers.h"
#include "ThemeGenWindows.h"
#include "ThemePaint.h"

namespace {

using namespace themegen;

// Item tiles: 24 x 24, drawn nine-sliced with 8-pixel margins.
bool ItemBack(const std::filesystem::path& file, uint32_t fill, uint32_t line) {
  return Save(file, 24, 24, [&](cairo_t* cr) { Panel(cr, 0, 0, 24, 24, kRadius, fill, line); });
}

// The keyboard cursor's focus mark: a thin accent ring drawn 4 pixels around the tile (the
// folder view's outset), so that it reads on a plain, a hovered and a selected tile alike; its
// corners follow the tile's, 4 pixels further out. 32 x 32, nine-sliced with 12-pixel margins.
bool FocusMark(const std::filesystem::path& file) {
  return Save(file, 32, 32, [](cairo_t* cr) {
    constexpr double kOutset = 4, kLine = 2;
    RoundedRect(cr, kLine / 2, kLine / 2, 32 - kLine, 32 - kLine, kRadius + kOutset - kLine / 2);
    cairo_set_line_width(cr, kLine);
    SetColour(cr, kAccent);
    cairo_stroke(cr);
  });
}

// Group headers: 32 x 24; a divider line at the foot, with a tint for the active states.
bool GroupBack(const std::filesystem::path& file, uint32_t fill, double fillAlpha, uint32_t line) {
  return Save(file, 32, 24, [&](cairo_t* cr) {
    if (fillAlpha > 0) {
      RoundedRect(cr, 0, 0, 32, 24, kRadius);
      SetColour(cr, fill, fillAlpha);
      cairo_fill(cr);
    }
    cairo_rectangle(cr, 4, 22, 24, 1);
    SetColour(cr, line);
    cairo_fill(cr);
  });
}

// A bubble with a soft shadow: the picture reaches 6 pixels beyond the control on the sides,
// 4 above and 8 below (the theme's DrawOffset).
bool Bubble(const std::filesystem::path& file, int w, int h, bool header) {
  return Save(file, w, h, [&](cairo_t* cr) {
    const double x = 6, y = 4, bw = w - 12, bh = h - 12;
    Shadow(cr, x, y, bw, bh, kBubbleRadius, 6, 0.22);
    Panel(cr, x, y, bw, bh, kBubbleRadius, kSurface, kFrame);
    if (header) {
      cairo_save(cr);
      RoundedRect(cr, x + 1, y + 1, bw - 2, bh - 2, kBubbleRadius - 1);
      cairo_clip(cr);
      cairo_rectangle(cr, x + 1, y + 1, bw - 2, 27);
      SetColour(cr, kHeaderBand);
      cairo_fill(cr);
      cairo_rectangle(cr, x + 1, y + 28, bw - 2, 1);
      SetColour(cr, kDivider);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  });
}

// The tip: a bubble in the accent colour (its text is white), with the floating shadow.
bool AccentBubble(const std::filesystem::path& file, int w, int h) {
  return Save(file, w, h, [&](cairo_t* cr) {
    const double x = 6, y = 4, bw = w - 12, bh = h - 12;
    Shadow(cr, x, y, bw, bh, kBubbleRadius, 6, 0.22);
    Panel(cr, x, y, bw, bh, kBubbleRadius, kAccent, kAccentLine);
  });
}

// The scroller's track, shown while the pointer is over it: a slim rounded groove of the hover
// tint down the middle of the bar, nine-sliced in its length.
bool ScrollTrack(const std::filesystem::path& file) {
  return Save(file, 40, 40, [](cairo_t* cr) { Panel(cr, 12, 4, 16, 32, 8, kHover, kHoverLine); });
}

// The scroller's pan: a rounded knob of the selected tint, the accent line inside its edge.
bool ScrollPan(const std::filesystem::path& file) {
  return Save(file, 22, 22,
              [](cairo_t* cr) { Panel(cr, 4, 1, 14, 20, 7, kSelected, kSelectedLine); });
}

// The mark of a recently changed item: an orange dot with a white ring, drawn unscaled.
bool NewMark(const std::filesystem::path& file) {
  return Save(file, 18, 18, [](cairo_t* cr) {
    cairo_arc(cr, 9, 9, 7.5, 0, 2 * M_PI);
    SetColour(cr, kSurface);
    cairo_fill(cr);
    cairo_arc(cr, 9, 9, 5.5, 0, 2 * M_PI);
    SetColour(cr, kNewMark);
    cairo_fill(cr);
  });
}

// A soft glow of the hover tint, brightest in a corner at (Cx, Cy) and gone at Radius (inside
// the picture, so that no edge of it shows on the tab).
void CornerGlow(cairo_t* cr, double cx, double cy, double radius, double strength) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  const double r = ((kHover >> 16) & 0xFF) / 255.0, g = ((kHover >> 8) & 0xFF) / 255.0,
               b = (kHover & 0xFF) / 255.0;
  cairo_pattern_add_color_stop_rgba(glow, 0, r, g, b, strength);
  cairo_pattern_add_color_stop_rgba(glow, 0.6, r, g, b, strength * 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 1, r, g, b, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
}

// Thin rings around (Cx, Cy), each fainter than the one inside it.
void Rings(cairo_t* cr, double cx, double cy, std::initializer_list<double> radii, double alpha) {
  cairo_set_line_width(cr, 1.5);
  for (double radius : radii) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    SetColour(cr, kSelectedLine, alpha);
    cairo_stroke(cr);
    alpha *= 0.7;
  }
}

// The default background of file folders, drawn in the bottom-right corner of a tab: a pale
// glow with a few quiet arcs, far from the first tiles and clear of the text. Everything fades
// or ends inside the picture.
bool FolderBackground(const std::filesystem::path& file) {
  constexpr int w = 420, h = 300;
  return Save(file, w, h, [](cairo_t* cr) {
    CornerGlow(cr, w, h, h - 10, 0.9);
    Rings(cr, w, h, {90, 140, 195, 250}, 0.32);
  });
}

// The default background of the drives view: the same glow with the rings of a disc, its hub
// a little inside the corner.
bool DrivesBackground(const std::filesystem::path& file) {
  constexpr int w = 420, h = 300;
  return Save(file, w, h, [](cairo_t* cr) {
    CornerGlow(cr, w, h, h - 10, 0.9);
    const double cx = w - 110, cy = h - 100;
    Rings(cr, cx, cy, {26, 70, 110, 150}, 0.34);
    cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
    SetColour(cr, kSelected, 0.8);
    cairo_fill(cr);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: norvo-themegen CONTROL_THEME_FOLDER FILE_ICON_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path items = out / "Items";
  bool ok = true;
  // A normal tile is only its content: a transparent picture keeps the slices working.
  ok &= Save(items / "ItemNormalBack.png", 24, 24, [](cairo_t*) {});
  ok &= ItemBack(items / "ItemHotBack.png", kHover, kHoverLine);
  ok &= ItemBack(items / "ItemSelBack.png", kSelected, kSelectedLine);
  ok &= ItemBack(items / "ItemHotSelBack.png", kAccent, kAccentLine);
  ok &= FocusMark(items / "ItemFocusBack.png");
  ok &= GroupBack(items / "GroupNormalBack.png", 0, 0, kDivider);
  ok &= GroupBack(items / "GroupHotBack.png", kHover, 1, kHoverLine);
  ok &= GroupBack(items / "GroupSelBack.png", kSelected, 1, kSelectedLine);
  ok &= GroupBack(items / "GroupHotSelBack.png", kAccent, 1, kAccentLine);
  ok &= NewMark(items / "ItemNew.png");
  ok &= Bubble(out / "SelectTip" / "Background.png", 44, 40, false);
  ok &= Bubble(out / "SelectTip" / "ControlBack.png", 44, 40, false);
  ok &= Bubble(out / "SmartWindow" / "ControlBack.png", 72, 80, true);
  ok &= AccentBubble(out / "SmartTip" / "ControlBack.png", 44, 40);
  ok &= ScrollTrack(out / "SmartScroll" / "ControlBack.png");
  ok &= ScrollPan(out / "SmartScroll" / "ScrollButton.png");
  ok &= FolderBackground(out / "Backgrounds" / "FileHolder.bmp");
  ok &= DrivesBackground(out / "Backgrounds" / "QuickDrive.bmp");
  ok &= DrawPickerPictures(out);
  ok &= DrawEditorPictures(out);
  ok &= DrawWindowPictures(out);
  ok &= DrawFileIcons(argv[2]);
  ok &= DrawBarPictures(out);
  ok &= DrawButtonIcons(out.parent_path().parent_path() / "Buttons" /
                        out.filename());  // Themes/Buttons/<name>
  return ok ? 0 : 1;
}
