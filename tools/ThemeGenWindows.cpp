/*
 * Draws the pictures of the control theme's ThemeWindow folder and the logo in its Custom folder.
 * Every picture goes through Save from ThemePaint.h, which paints with cairo, creates the folder
 * and writes a PNG, returning false when it cannot. DrawWindowPictures is the only entry point,
 * and it folds each result into ok with &=, so the later files are still drawn after one fails.
 */
#include "ThemeGenWindows.h"

#include <cmath>
#include <string>

#include "ThemePaint.h"

namespace themegen {

namespace {

// The window's buttons: 24 x 24 tiles, nine-sliced with 8-pixel margins.
bool ButtonTile(const std::filesystem::path& file, uint32_t fill, uint32_t line) {
  return Save(file, 24, 24, [&](cairo_t* cr) { Panel(cr, 0.5, 0.5, 23, 23, kRadius, fill, line); });
}

// A page icon, 32 x 32 line art in the accent colour.
bool PageIcon(const std::filesystem::path& file, const std::function<void(cairo_t*)>& lines) {
  // The lines callback only builds paths; the single stroke afterwards draws all of its sub-paths
  // with the same 2.5-pixel round pen.
  return Save(file, 32, 32, [&](cairo_t* cr) {
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, kAccent);
    lines(cr);
    cairo_stroke(cr);
  });
}

// The preview's frame: a white mat with a line inside its edge and a soft shadow, reaching
// 6 pixels beyond the picture on every side.
bool PreviewFrame(const std::filesystem::path& file) {
  return Save(file, 28, 28, [](cairo_t* cr) {
    // With spread 2 and strength 0.18, Shadow fills outline i=2 at alpha 0.09 × (1 − 2/3) = 0.03
    // and then i=1 at 0.06. Both outlines are moved 2 pixels down, and where they overlap the
    // alphas add up.
    Shadow(cr, 2, 2, 24, 24, kRadius, 2, 0.18);
    Panel(cr, 1, 1, 26, 26, kRadius, kSurface, kFrame);
  });
}

// A corner arrow, 22 x 22: a round disc pointing into its corner, accent when active.
bool CornerArrow(const std::filesystem::path& file, bool active, int dx, int dy) {
  return Save(file, 22, 22, [&](cairo_t* cr) {
    cairo_arc(cr, 11, 11, 10, 0, 2 * M_PI);
    // An idle disc is a slightly see-through white, and an active one is solid accent.
    SetColour(cr, active ? kAccent : kSurface, active ? 1 : 0.85);
    cairo_fill_preserve(cr);
    SetColour(cr, active ? kAccentLine : kFrame);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    SetColour(cr, active ? kSurface : kAccent);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Dx and Dy are −1 or +1. For TopLeft the tip is (6.5, 6.5) and the shaft starts at (15, 15).
    const double tipX = 11 + dx * 4.5, tipY = 11 + dy * 4.5;
    cairo_move_to(cr, 11 - dx * 4, 11 - dy * 4);
    cairo_line_to(cr, tipX, tipY);
    // The head's two strokes run 5 pixels back from the tip along x and along y. For TopLeft they
    // go from (11.5, 6.5) to the tip and on to (6.5, 11.5).
    cairo_move_to(cr, tipX - dx * 5, tipY);
    cairo_line_to(cr, tipX, tipY);
    cairo_line_to(cr, tipX, tipY - dy * 5);
    cairo_stroke(cr);
  });
}

// The logo: a blue tile with a white folder outline, 64 x 64.
bool Logo(const std::filesystem::path& file) {
  return Save(file, 64, 64, [](cairo_t* cr) {
    Panel(cr, 2, 2, 60, 60, 12, kAccent, kAccentLine);
    SetColour(cr, kSurface);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // One closed outline traces the folder, and the step from (26, 18) to (30, 23) forms its tab.
    cairo_move_to(cr, 14, 46);
    cairo_line_to(cr, 14, 18);
    cairo_line_to(cr, 26, 18);
    cairo_line_to(cr, 30, 23);
    cairo_line_to(cr, 50, 23);
    cairo_line_to(cr, 50, 46);
    cairo_close_path(cr);
    cairo_stroke(cr);
  });
}

}  // namespace

bool DrawWindowPictures(const std::filesystem::path& controlsTheme) {
  const std::filesystem::path dir = controlsTheme / "ThemeWindow";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(controlsTheme / "Custom");
  bool ok = true;
  ok &= ButtonTile(dir / "Button.Normal.png", kSurface, kDivider);
  ok &= ButtonTile(dir / "Button.Hot.png", kHover, kHoverLine);
  ok &= ButtonTile(dir / "Button.Selected.png", kSelected, kSelectedLine);
  ok &= PageIcon(dir / "Button.Browse.png", [](cairo_t* cr) {
    cairo_rectangle(cr, 5, 7, 22, 18);
    cairo_move_to(cr, 7, 23);
    cairo_line_to(cr, 14, 15);
    cairo_line_to(cr, 19, 20);
    cairo_line_to(cr, 22, 17);
    cairo_line_to(cr, 26, 22);
  });
  ok &= PageIcon(dir / "Button.Position.png", [](cairo_t* cr) {
    cairo_rectangle(cr, 5, 7, 22, 18);
    cairo_move_to(cr, 19, 11);
    cairo_line_to(cr, 23, 11);
    cairo_line_to(cr, 23, 15);
  });
  ok &= PageIcon(dir / "Button.Font.png", [](cairo_t* cr) {
    cairo_move_to(cr, 7, 26);
    cairo_line_to(cr, 16, 6);
    cairo_line_to(cr, 25, 26);
    cairo_move_to(cr, 11, 18);
    cairo_line_to(cr, 21, 18);
  });
  ok &= PreviewFrame(dir / "Thumb.Back.png");
  // Cairo's y grows downward, so Dy = −1 points to the top corners.
  const struct {
    const char* Corner;
    int Dx, Dy;
  } corners[] = {
      {"TopLeft", -1, -1}, {"TopRight", 1, -1}, {"BottomLeft", -1, 1}, {"BottomRight", 1, 1}};
  for (const auto& c : corners) {
    // Each corner gives two files, for example "Arrow.Active.TopLeft.png" and
    // "Arrow.Normal.TopLeft.png".
    ok &= CornerArrow(dir / (std::string("Arrow.Active.") + c.Corner + ".png"), true, c.Dx, c.Dy);
    ok &= CornerArrow(dir / (std::string("Arrow.Normal.") + c.Corner + ".png"), false, c.Dx, c.Dy);
  }
  ok &= Logo(controlsTheme / "Custom" / "NVLogo.png");
  return ok;
}

}  // namespace themegen
