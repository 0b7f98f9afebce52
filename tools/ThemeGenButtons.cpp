// The default button theme: one line-style glyph per command, drawn at 64 x 64 on a 32-unit
// grid (2-unit strokes, so a 32-pixel rendition gets crisp 2-pixel lines), in the text colour with
// the accent for the one part that tells a command from its neighbours. Glyphs keep 4 units clear
// at every side, as the bars draw an icon over the whole button. A few commands share a base shape
// and differ by a badge in the bottom-right corner, cut free from the shape beneath it.
#include "ThemeGenButtons.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ThemePaint.h"

namespace {

using namespace themegen;

// The ink of every stroke, solid edge and text line unless a caller passes another colour.
constexpr uint32_t kInk = 0x2B2B2B;
// Icon scales the grid by 2, so this is 4 pixels in the 64-pixel picture and 2 pixels once the
// picture is shown at 32.
constexpr double kLine = 2;                       // stroke width in grid units
// With the 8.5-unit knockout in Badge, the cleared disc spans 14 to 31 on each axis, ending one
// unit short of the grid's edge.
constexpr double kBadgeX = 22.5, kBadgeY = 22.5;  // centre of a corner badge

using TGlyph = std::function<void(cairo_t*)>;

// Sets colour and width, then strokes; cairo_stroke consumes the current path, so every helper
// that ends here leaves no path behind.
void Stroke(cairo_t* cr, uint32_t colour = kInk, double width = kLine) {
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A closed shape that hides what lies behind it: white inside, the ink line on its edge.
void Solid(cairo_t* cr, uint32_t line = kInk) {
  // fill_preserve keeps the path so the outline follows exactly the filled shape; filling first
  // puts the line on top, and the white fill covers whatever was painted earlier.
  SetColour(cr, kSurface);
  cairo_fill_preserve(cr);
  Stroke(cr, line);
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2, uint32_t colour = kInk,
          double width = kLine) {
  // move_to only starts a new subpath, so any path left pending by the caller would be stroked
  // along with this segment; callers therefore finish each shape before calling Line.
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  Stroke(cr, colour, width);
}

// Builds the path only and paints nothing; the caller follows it with Stroke, Solid or a fill.
void Polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points,
              bool closed = false) {
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    first = false;
  }
  if (closed) cairo_close_path(cr);
}

void Dot(cairo_t* cr, double x, double y, double r, uint32_t colour) {
  // A new subpath keeps cairo_arc from joining the circle to the previous current point with a
  // straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetColour(cr, colour);
  cairo_fill(cr);
}

// Path only, like Polyline; two Circles in a row followed by one Stroke outline both discs, as
// Text.Cut does.
void Circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Clears a disc of the picture, so a badge drawn there stands apart from the shape beneath.
void Knockout(cairo_t* cr, double x, double y, double r) {
  cairo_save(cr);
  // CLEAR sets the covered pixels to full transparency; save/restore puts the operator back to
  // OVER so later drawing paints normally.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  Circle(cr, x, y, r);
  cairo_fill(cr);
  cairo_restore(cr);
}

// --- Base shapes ---------------------------------------------------------------------------

// A file: a sheet with a folded corner.
void Sheet(cairo_t* cr, double x, double y, double w, double h) {
  // Example: Sheet(cr, 6, 10, 15, 18) cuts the corner from (15, 10) to (21, 16), and the crease is
  // drawn from (15, 10) down to (15, 16) and across to (21, 16).
  const double fold = 6;
  Polyline(cr, {{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}}, true);
  Solid(cr);
  // The open crease stroke is drawn after Solid, so it lies on top of the sheet's white fill.
  Polyline(cr, {{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}});
  Stroke(cr);
}

// A folder: its back with the tab, and the front flap.
void Folder(cairo_t* cr) {
  // The outline traces the back with its tab; the line at y 14 across the full width marks the top
  // of the front flap.
  Polyline(cr, {{4, 26}, {4, 7}, {12, 7}, {15, 10}, {28, 10}, {28, 26}}, true);
  Solid(cr);
  Line(cr, 4, 14, 28, 14);
}

// A tab of the tab strip: a trapezoid standing on the strip's line, roomy enough for a mark.
constexpr double kTabMarkX = 16, kTabMarkY = 17;
void Tab(cairo_t* cr, double dx = 0, double dy = 0) {
  // The trapezoid runs from 8 down to 25, so the mark centre (16, 17) sits 9 units below its top
  // and 8 above its base; Dx and Dy move the whole tab.
  Polyline(cr, {{5.5 + dx, 25 + dy}, {8.5 + dx, 8 + dy}, {23.5 + dx, 8 + dy}, {26.5 + dx, 25 + dy}},
           true);
  Solid(cr);
}
// The strip's line spans 4 to 28, wider than the tab's 5.5 to 26.5 base, so it reads as a strip
// the tab stands on.
void TabLine(cairo_t* cr) { Line(cr, 4, 25, 28, 25); }
// One tab with a mark inside it.
void MarkedTab(cairo_t* cr, void (*mark)(cairo_t*, double, double)) {
  // Order matters: the tab's white fill comes first, then the strip line and the mark over it.
  Tab(cr);
  TabLine(cr);
  mark(cr, kTabMarkX, kTabMarkY);
}

void Magnifier(cairo_t* cr, double x, double y, double r, uint32_t colour, double width) {
  Circle(cr, x, y, r);
  Stroke(cr, colour, width);
  // D locates the ring's point at 45 degrees toward the bottom right; for Search.Toggle (14, 14, r
  // 8, width 2) the handle runs from about (20.66, 20.66) to (26.46, 26.46), half a stroke outside
  // the ring, and is 2.5 wide.
  const double d = r * M_SQRT1_2;
  Line(cr, x + d + width / 2, y + d + width / 2, x + d + r * 0.85, y + d + r * 0.85, colour,
       width + 0.5);
}

void Bin(cairo_t* cr, bool lid) {
  // The lid bar at y 9 closes the body, which is left open at its top; the handle rises to 5.5
  // between x 13 and 19.
  if (lid) {
    Line(cr, 5, 9, 27, 9);
    Polyline(cr, {{13, 9}, {13, 5.5}, {19, 5.5}, {19, 9}});
    Stroke(cr);
  }
  // The body narrows from 7.5–24.5 at the rim to 9.5–22.5 at the floor of 27, with two slats
  // inside it.
  Polyline(cr, {{7.5, 9}, {9.5, 27}, {22.5, 27}, {24.5, 9}});
  Stroke(cr);
  Line(cr, 13.5, 13.5, 13.5, 22.5);
  Line(cr, 18.5, 13.5, 18.5, 22.5);
}

void Scissors(cairo_t* cr) {
  // Each ring is stroked on its own before the blades; the accent dot sits near the point where
  // the two blade lines cross (about y 14 at x 16).
  Circle(cr, 10, 23.5, 4);
  Stroke(cr);
  Circle(cr, 22, 23.5, 4);
  Stroke(cr);
  Line(cr, 12.2, 20.1, 22, 4.5);
  Line(cr, 19.8, 20.1, 10, 4.5);
  Dot(cr, 16, 13.9, 1.4, kAccent);
}

// A clipboard with its clip in the accent colour.
void Clipboard(cairo_t* cr) {
  RoundedRect(cr, 6.5, 6, 19, 22, 2.5);
  Solid(cr);
  // The clip overlaps the board's top edge at y 6 and is drawn after it, so it hides that part of
  // the edge; its outline is a 1-unit accent line.
  RoundedRect(cr, 11.5, 3.5, 9, 5, 1.5);
  SetColour(cr, kAccent);
  cairo_fill_preserve(cr);
  Stroke(cr, kAccentLine, 1);
}

// Lines of text from (X, Y), Gap apart, with the given lengths.
void TextLines(cairo_t* cr, double x, double y, double gap, std::initializer_list<double> lengths,
               uint32_t colour = kInk) {
  // Each line starts at X and moves down by Gap; in Item.Properties this puts the lines at 11, 16
  // and 21, level with its three dots.
  for (double length : lengths) {
    Line(cr, x, y, x + length, y, colour);
    y += gap;
  }
}

// A recent-history clock: a circle open at the top left, an arrow head at its open end, hands.
void History(cairo_t* cr) {
  cairo_new_sub_path(cr);
  // Cairo's angles grow clockwise on the downward y axis; the arc covers everything except the
  // 0.25π between 0.8π and 1.05π, where the arrow head is placed.
  cairo_arc(cr, 16, 16, 11, -M_PI * 0.95, M_PI * 0.8);
  Stroke(cr);
  Polyline(cr, {{5, 5.5}, {5.2, 12.2}, {11.6, 11.2}});
  Stroke(cr);
  Polyline(cr, {{16, 10}, {16, 16.5}, {20.5, 19.5}});
  Stroke(cr, kAccent);
}

void Gear(cairo_t* cr) {
  const double inner = 8.6, outer = 12, cx = 16, cy = 16;
  // Each tooth covers π/4: an inner arc ending Base before its centre angle, a flank out to the
  // outer radius at ±Top, and a flank back in at +Base, where the next tooth's arc begins; Base
  // 0.24 exceeds Top 0.15, so the teeth taper. The new subpath stops the first arc from joining an
  // earlier point.
  cairo_new_sub_path(cr);
  for (int tooth = 0; tooth < 8; ++tooth) {
    const double a = tooth * M_PI / 4;
    const double base = 0.24, top = 0.15;
    auto at = [&](double angle, double r) {
      cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    };
    cairo_arc(cr, cx, cy, inner, a - M_PI / 4 + base, a - base);
    at(a - top, outer);
    at(a + top, outer);
    at(a + base, inner);
  }
  cairo_close_path(cr);
  Solid(cr);
  Circle(cr, cx, cy, 3.5);
  Stroke(cr, kAccent);
}

// --- Marks: inside a shape, or as a badge in the bottom-right corner
// ------------------------------

void PlusMark(cairo_t* cr, double x, double y) {
  // An accent cross 9 units across and 2.5 wide; CrossMark below uses the ink instead.
  Line(cr, x, y - 4.5, x, y + 4.5, kAccent, 2.5);
  Line(cr, x - 4.5, y, x + 4.5, y, kAccent, 2.5);
}

void CrossMark(cairo_t* cr, double x, double y) {
  Line(cr, x - 4, y - 4, x + 4, y + 4);
  Line(cr, x + 4, y - 4, x - 4, y + 4);
}

void MagnifierMark(cairo_t* cr, double x, double y) {
  // The ring is moved 1.5 up and left so ring and handle together fill about ±5 around the mark's
  // centre.
  Magnifier(cr, x - 1.5, y - 1.5, 3.8, kAccent, 2);
}

void ArrowMark(cairo_t* cr, double x, double y) {
  // A diagonal from the lower left to the upper right, with a right-angled head at its upper end.
  Line(cr, x - 4.5, y + 4.5, x + 4, y - 4, kAccent);
  Polyline(cr, {{x - 2, y - 4.5}, {x + 4.5, y - 4.5}, {x + 4.5, y + 2}});
  Stroke(cr, kAccent);
}

void PencilMark(cairo_t* cr, double x, double y) {
  cairo_save(cr);
  // A butt cap keeps the 4-unit shaft square at both ends; restore brings back the round cap for
  // the ink tip filled below it.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  Line(cr, x - 2.5, y + 2.5, x + 5, y - 5, kAccent, 4);
  cairo_restore(cr);
  Polyline(cr, {{x - 4, y + 1}, {x - 6, y + 6}, {x - 1, y + 4}}, true);
  SetColour(cr, kInk);
  cairo_fill(cr);
}

void Badge(cairo_t* cr, void (*mark)(cairo_t*, double, double)) {
  // The knockout must come first: done after the mark, it would clear the mark as well.
  Knockout(cr, kBadgeX, kBadgeY, 8.5);
  mark(cr, kBadgeX, kBadgeY);
}

// --- The commands ----------------------------------------------------------------------------

void Arrow(cairo_t* cr, double angle) {
  cairo_save(cr);
  // The base arrow points left (head at x -10); rotating by π points it right and by π/2 points it
  // up, since positive angles turn x toward the downward y.
  cairo_translate(cr, 16, 16);
  cairo_rotate(cr, angle);
  Line(cr, -10, 0, 10, 0);
  Polyline(cr, {{-3, -7}, {-10, 0}, {-3, 7}});
  Stroke(cr);
  cairo_restore(cr);
}

void TwoTabs(cairo_t* cr) {
  // The back tab is drawn first, 1.5 right and 4 up, so the front tab's white fill hides the
  // overlap.
  Tab(cr, 1.5, -4);
  Tab(cr, -1.5, 0);
  TabLine(cr);
}

void GroupTiles(cairo_t* cr) {
  // A 2 × 2 grid of 9-unit squares at 5 and 18, leaving a 4-unit gap and spanning 5 to 27.
  for (double x : {5.0, 18.0})
    for (double y : {5.0, 18.0}) {
      RoundedRect(cr, x, y, 9, 9, 2);
      Stroke(cr);
    }
}

const std::vector<std::pair<const char*, TGlyph>>& Commands() {
  // Built once on first call; each name becomes the file name with ".png" added, so two entries
  // with the same name would write the same file.
  static const std::vector<std::pair<const char*, TGlyph>> commands = {
      {"Places.Computer",
       [](cairo_t* cr) {
         RoundedRect(cr, 4, 6, 24, 16, 2);
         Solid(cr);
         Line(cr, 8, 18, 24, 18, kAccent);
         Line(cr, 16, 22, 16, 26);
         Line(cr, 10.5, 26.5, 21.5, 26.5);
       }},
      {"Places.MyDocuments",
       [](cairo_t* cr) {
         Polyline(cr, {{4, 26}, {4, 7}, {11, 7}, {14, 10}, {28, 10}, {28, 26}}, true);
         Solid(cr);
         RoundedRect(cr, 14.5, 5, 11, 13, 1);
         Solid(cr);
         Line(cr, 17.5, 9, 22.5, 9, kAccent);
         RoundedRect(cr, 4, 14, 24, 12, 1);
         Solid(cr);
       }},
      {"RecycleBin.Empty",
       [](cairo_t* cr) {
         // The scale of 0.85 is taken about (16, 27), the bin's floor centre, which then lands at
         // (13.5, 27); strokes shrink too, to 1.7 units.
         cairo_save(cr);
         cairo_translate(cr, 13.5, 27);  // a little smaller, standing on the same floor
         cairo_scale(cr, 0.85, 0.85);
         cairo_translate(cr, -16, -27);
         Bin(cr, true);
         cairo_restore(cr);
         // A sparkle: the bin is left clean.
         const double x = 24.5, y = 8, arm = 4, waist = 1;
         // The sparkle's knockout radius 5.5 exceeds its 4-unit arms, leaving a clear ring between
         // it and the bin.
         Knockout(cr, x, y, arm + 1.5);
         Polyline(cr,
                  {{x, y - arm},
                   {x + waist, y - waist},
                   {x + arm, y},
                   {x + waist, y + waist},
                   {x, y + arm},
                   {x - waist, y + waist},
                   {x - arm, y},
                   {x - waist, y - waist}},
                  true);
         SetColour(cr, kAccent);
         cairo_fill(cr);
       }},
      {"Item.Properties",
       [](cairo_t* cr) {
         RoundedRect(cr, 5, 5, 22, 22, 3);
         Solid(cr);
         for (double y : {11.0, 16.0, 21.0}) Dot(cr, 10, y, 1.6, kAccent);
         TextLines(cr, 14, 11, 5, {8, 8, 5});
       }},
      {"Item.Copy",
       [](cairo_t* cr) {
         // The back sheet comes first so the front Sheet's white fill covers the overlap.
         RoundedRect(cr, 11, 4, 15, 18, 1.5);
         Solid(cr);
         Sheet(cr, 6, 10, 15, 18);
       }},
      {"Item.Cut", Scissors},
      {"Item.Delete", [](cairo_t* cr) { Bin(cr, true); }},
      {"Item.Paste",
       [](cairo_t* cr) {
         Clipboard(cr);
         Sheet(cr, 11, 12, 10, 12);
       }},
      {"Item.Rename",
       [](cairo_t* cr) {
         RoundedRect(cr, 4, 10, 24, 12, 2);
         Solid(cr);
         Line(cr, 8, 16, 14, 16);
         Line(cr, 19, 6, 19, 26, kAccent);
         Line(cr, 16.5, 6, 21.5, 6, kAccent);
         Line(cr, 16.5, 26, 21.5, 26, kAccent);
       }},
      {"Item.SysMenu",
       [](cairo_t* cr) {
         // The accent band marks the highlighted entry; the pointer polygon is drawn last so its
         // white fill covers the panel where they overlap.
         RoundedRect(cr, 11, 11, 16, 16, 2);
         Solid(cr);
         RoundedRect(cr, 13.5, 14, 11, 3.5, 1);
         SetColour(cr, kAccent);
         cairo_fill(cr);
         TextLines(cr, 15, 21, 3.5, {8, 5});
         Polyline(cr,
                  {{4.5, 4.5},
                   {4.5, 17.5},
                   {7.7, 14.4},
                   {9.9, 19.2},
                   {12.1, 18.2},
                   {9.9, 13.6},
                   {14.1, 13.4}},
                  true);
         Solid(cr);
       }},
      {"Item.Group",
       [](cairo_t* cr) {
         // The accent headers land at 6 and 18.5, each followed by ink lines: 11 and 15.5 under
         // the first, 23.5 under the second.
         TextLines(cr, 5, 6, 12.5, {9, 9}, kAccent);
         TextLines(cr, 5, 11, 4.5, {22, 22});
         TextLines(cr, 5, 23.5, 4.5, {22});
       }},
      {"Item.Group.Name",
       [](cairo_t* cr) {
         // A letter A, its crossbar at 11, over a letter Z from 18 to 27, beside an accent arrow
         // pointing down.
         Polyline(cr, {{4.5, 14.5}, {9, 4.5}, {13.5, 14.5}});
         Stroke(cr);
         Line(cr, 6.3, 11, 11.7, 11);
         Polyline(cr, {{5, 18}, {13, 18}, {5, 27}, {13, 27}});
         Stroke(cr);
         Line(cr, 22, 5, 22, 27, kAccent);
         Polyline(cr, {{17.5, 22.5}, {22, 27}, {26.5, 22.5}});
         Stroke(cr, kAccent);
       }},
      {"Item.Group.Ext",
       [](cairo_t* cr) {
         Sheet(cr, 6, 4, 17, 23);
         RoundedRect(cr, 11, 15.5, 17, 10, 2.5);
         SetColour(cr, kAccent);
         cairo_fill(cr);
         // Three white dots on the accent pill, 4.5 apart.
         for (double x : {15.0, 19.5, 24.0}) Dot(cr, x, 20.5, 1.3, kSurface);
       }},
      {"Item.Group.Path",
       [](cairo_t* cr) {
         RoundedRect(cr, 4, 4, 9, 8, 1.5);
         Solid(cr);
         // The branch runs down from the parent box with elbows at 16.5 and 24 to the two child
         // rows; the first row is filled in the accent.
         Polyline(cr, {{8.5, 12}, {8.5, 24}, {15, 24}});
         Stroke(cr);
         Line(cr, 8.5, 16.5, 15, 16.5);
         RoundedRect(cr, 16, 13, 12, 7, 1.5);
         SetColour(cr, kAccent);
         cairo_fill(cr);
         RoundedRect(cr, 16, 20.5, 12, 7, 1.5);
         Solid(cr);
       }},
      {"Item.Group.None", GroupTiles},
      {"Item.SelectAll",
       [](cairo_t* cr) {
         const double dashes[] = {3, 3};
         cairo_save(cr);
         cairo_set_dash(cr, dashes, 2, 0);
         // With round caps each 3-unit dash would grow by one unit at each end and nearly close
         // the gaps; the butt cap keeps 3 on and 3 off, and restore removes the dash again.
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
         RoundedRect(cr, 5, 5, 22, 22, 3);
         Stroke(cr);
         cairo_restore(cr);
         Polyline(cr, {{10.5, 16}, {14.5, 20}, {22, 12}});
         Stroke(cr, kAccent, 2.5);
       }},
      {"Item.InTab", [](cairo_t* cr) { MarkedTab(cr, ArrowMark); }},
      {"Item.InExplorer",
       [](cairo_t* cr) {
         RoundedRect(cr, 4, 5, 24, 21, 2);
         Solid(cr);
         // A window with its title bar line at 10.5, and the arrow badge cut into its bottom-right
         // corner.
         Line(cr, 4, 10.5, 28, 10.5);
         Badge(cr, ArrowMark);
       }},
      {"Navigate.Back", [](cairo_t* cr) { Arrow(cr, 0); }},
      {"Navigate.Forward", [](cairo_t* cr) { Arrow(cr, M_PI); }},
      {"Navigate.Up", [](cairo_t* cr) { Arrow(cr, M_PI / 2); }},
      {"Tabs.AddSearch", [](cairo_t* cr) { MarkedTab(cr, MagnifierMark); }},
      {"Tabs.AddFile", [](cairo_t* cr) { MarkedTab(cr, PlusMark); }},
      {"Tabs.Close", [](cairo_t* cr) { MarkedTab(cr, CrossMark); }},
      {"Tabs.CloseAll",
       [](cairo_t* cr) {
         TwoTabs(cr);
         // The cross moves 2 left so it sits in the front tab, which TwoTabs shifts 1.5 left.
         CrossMark(cr, kTabMarkX - 2, kTabMarkY);
       }},
      {"Tabs.Clone", TwoTabs},
      {"Create.Folder",
       [](cairo_t* cr) {
         Folder(cr);
         Badge(cr, PlusMark);
       }},
      {"Show.Menu",
       [](cairo_t* cr) {
         for (double y : {8.0, 16.0, 24.0}) Dot(cr, 16, y, 2.6, kInk);
       }},
      {"SmartMenu.Back",
       [](cairo_t* cr) {
         Polyline(cr, {{19.5, 7}, {10.5, 16}, {19.5, 25}});
         Stroke(cr, kInk, 2.5);
       }},
      {"Search.Toggle", [](cairo_t* cr) { Magnifier(cr, 14, 14, 8, kInk, kLine); }},
      {"Dialog.SearchBrowse",
       [](cairo_t* cr) {
         Folder(cr);
         Badge(cr, MagnifierMark);
       }},
      {"Dialog.OpenWith",
       [](cairo_t* cr) {
         Sheet(cr, 7, 4, 17, 23);
         Badge(cr, ArrowMark);
       }},
      {"Control.Settings",
       [](cairo_t* cr) {
         const struct {
           double Y, Knob;
           bool Accent;
         } sliders[] = {{9, 11, false}, {16, 21, true}, {23, 14, false}};
         // All tracks are stroked before any knob, so every knob lies over every track; only the
         // middle knob is accented.
         for (const auto& s : sliders) Line(cr, 5, s.Y, 27, s.Y);
         for (const auto& s : sliders) {
           Circle(cr, s.Knob, s.Y, 3);
           SetColour(cr, s.Accent ? kAccent : kSurface);
           cairo_fill_preserve(cr);
           Stroke(cr, s.Accent ? kAccentLine : kInk);
         }
       }},
      {"Norvo.Menu",
       [](cairo_t* cr) {
         TextLines(cr, 6, 9, 7, {20, 20, 20});
       }},
      {"Norvo.Settings", Gear},
      {"Norvo.About",
       [](cairo_t* cr) {
         Circle(cr, 16, 16, 12);
         Stroke(cr);
         Dot(cr, 16, 10, 1.8, kAccent);
         Line(cr, 16, 14.5, 16, 22.5, kAccent, 2.5);
       }},
      {"Text.Copy",
       [](cairo_t* cr) {
         RoundedRect(cr, 11, 4, 15, 18, 1.5);
         Solid(cr);
         RoundedRect(cr, 6, 10, 15, 18, 1.5);
         Solid(cr);
         TextLines(cr, 9.5, 15, 4.5, {8, 8, 5}, kAccent);
       }},
      {"Text.Cut",
       [](cairo_t* cr) {
         cairo_save(cr);
         // The scissors lie on their side above the line they cut.
         const double scale = 0.7;
         // Rotates the scissors a quarter turn and scales them to 0.7 about the grid centre, then
         // places that centre at (16, 12); the width is divided by the scale so strokes still come
         // out 2 units wide (2 / 0.7 × 0.7).
         cairo_translate(cr, 16, 12);
         cairo_rotate(cr, -M_PI / 2);
         cairo_scale(cr, scale, scale);
         cairo_translate(cr, -16, -16);
         Circle(cr, 10, 23.5, 4);
         Circle(cr, 22, 23.5, 4);
         Stroke(cr, kInk, kLine / scale);
         Line(cr, 12.2, 20.1, 22, 4.5, kInk, kLine / scale);
         Line(cr, 19.8, 20.1, 10, 4.5, kInk, kLine / scale);
         cairo_restore(cr);
         // The accent cut line at y 25 is dashed 2.5 on, 3 off, again with butt caps so the gaps
         // stay open.
         const double dashes[] = {2.5, 3};
         cairo_save(cr);
         cairo_set_dash(cr, dashes, 2, 0);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
         Line(cr, 4, 25, 28, 25, kAccent);
         cairo_restore(cr);
       }},
      {"Text.Paste",
       [](cairo_t* cr) {
         Clipboard(cr);
         TextLines(cr, 11, 14, 4.5, {10, 10, 6});
       }},
      {"Text.Delete",
       [](cairo_t* cr) {
         // A backspace-key outline pointing left at (4, 16), with an accent cross inside it.
         Polyline(cr, {{11, 8}, {27, 8}, {27, 24}, {11, 24}, {4, 16}}, true);
         Solid(cr);
         Line(cr, 15.5, 12.5, 22.5, 19.5, kAccent);
         Line(cr, 22.5, 12.5, 15.5, 19.5, kAccent);
       }},
      {"Customize.Folder",
       [](cairo_t* cr) {
         Folder(cr);
         Badge(cr, PencilMark);
       }},
      {"Recent.Tabs", History},
      {"Recent.Tabs.Clear",
       [](cairo_t* cr) {
         History(cr);
         Badge(cr, CrossMark);
       }},
      {"Control.RemoveItem",
       [](cairo_t* cr) {
         Circle(cr, 16, 16, 11);
         Stroke(cr);
         Line(cr, 10.5, 16, 21.5, 16, kAccent, 2.5);
       }},
      {"Device.Eject",
       [](cairo_t* cr) {
         Polyline(cr, {{16, 6.5}, {26, 18}, {6, 18}}, true);
         Solid(cr);
         Line(cr, 6, 24.5, 26, 24.5);
       }},
      {"Create.New",
       [](cairo_t* cr) {
         Sheet(cr, 7, 4, 17, 23);
         Badge(cr, PlusMark);
       }},
      {"Drives",
       [](cairo_t* cr) {
         RoundedRect(cr, 4, 9, 24, 14, 3);
         Solid(cr);
         Line(cr, 8, 16, 15, 16);
         Dot(cr, 23, 16, 1.8, kAccent);
       }},
      {"Int.Window.Close",
       [](cairo_t* cr) {
         Line(cr, 9, 9, 23, 23);
         Line(cr, 23, 9, 9, 23);
       }},
  };
  return commands;
}

// A glyph on the 32-unit grid, written at 64 x 64.
bool Icon(const std::filesystem::path& file, const TGlyph& glyph) {
  return Save(file, 64, 64, [&](cairo_t* cr) {
    // Scaling by 2 maps the 32-unit grid onto the 64-pixel picture; caps and joins are set here
    // once, while each stroke sets its own width.
    cairo_scale(cr, 2, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glyph(cr);
  });
}

// The recycle bin's button: an open bin, empty or with crumpled sheets above its rim.
void OpenBin(cairo_t* cr, bool full) {
  // The sheets are drawn first so the bin body's white fill hides their lower parts, leaving only
  // what rises above the rim; they tilt by -0.35 and 0.3 radians.
  if (full) {
    cairo_save(cr);
    cairo_translate(cr, 12, 10.5);
    cairo_rotate(cr, -0.35);
    RoundedRect(cr, -4.5, -5, 9, 10, 1);
    Solid(cr, kAccentLine);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 19.5, 11);
    cairo_rotate(cr, 0.3);
    RoundedRect(cr, -4.5, -5.5, 9, 11, 1);
    SetColour(cr, kSelected);
    cairo_fill_preserve(cr);
    Stroke(cr, kAccentLine);
    cairo_restore(cr);
  }
  Polyline(cr, {{7, 13}, {9.5, 27.5}, {22.5, 27.5}, {25, 13}}, true);
  Solid(cr);
  // The rim line at y 13 runs 2 units past each side of the body.
  Line(cr, 5, 13, 27, 13);
  Line(cr, 13.5, 17.5, 13.5, 23.5);
  Line(cr, 18.5, 17.5, 18.5, 23.5);
}

// The count badge behind the number of items: a small accent pill ringed in white.
bool CountBadge(const std::filesystem::path& file) {
  return Save(file, 15, 16, [](cairo_t* cr) {
    // The outer radius of 7.5 is half the 15-pixel width, so the ends are full semicircles; the
    // accent pill inset by 1.5 leaves a 1.5-pixel white ring. It is drawn unscaled, unlike the
    // icons.
    RoundedRect(cr, 0, 0, 15, 16, 7.5);
    SetColour(cr, kSurface);
    cairo_fill(cr);
    RoundedRect(cr, 1.5, 1.5, 12, 13, 6);
    SetColour(cr, kAccent);
    cairo_fill(cr);
  });
}

}  // namespace

bool DrawButtonIcons(const std::filesystem::path& buttonsTheme) {
  // Results are combined with &=, so a failed picture does not stop the rest, and the result is
  // false if any one failed.
  bool ok = true;
  for (const auto& [command, glyph] : Commands())
    ok &= Icon(buttonsTheme / (std::string(command) + ".png"), glyph);
  // These three sit in their own subfolder; its RecycleBin.Empty.png is a different file from the
  // top-level one written from the command list.
  const std::filesystem::path bin = buttonsTheme / "Places.RecycleBin";
  ok &= Icon(bin / "RecycleBin.Empty.png", [](cairo_t* cr) { OpenBin(cr, false); });
  ok &= Icon(bin / "RecycleBin.Full.png", [](cairo_t* cr) { OpenBin(cr, true); });
  ok &= CountBadge(bin / "TipBack.png");
  return ok;
}
