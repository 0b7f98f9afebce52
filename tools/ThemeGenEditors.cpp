#include "ThemeGenEditors.h"

#include "ThemePaint.h"

namespace {

using namespace themegen;

// Fields are as high as the editors (22 pixels) and nine-sliced with 8-pixel margins, so only
// their middle stretches along the text.
constexpr int kFieldW = 32;
constexpr int kFieldH = 22;

bool Field(const std::filesystem::path& file, uint32_t fill, uint32_t line) {
  return Save(file, kFieldW, kFieldH,
              [&](cairo_t* cr) { Panel(cr, 0, 0, kFieldW, kFieldH, kRadius, fill, line); });
}

// The caret: a bar in the accent colour, two pixels wide in the middle of a five-pixel picture
// that is stretched to the height of the text. It starts two pixels left of the gap it stands
// in, so the bar covers the gap's own column and the next.
bool Caret(const std::filesystem::path& file) {
  return Save(file, 5, 18, [](cairo_t* cr) {
    cairo_rectangle(cr, 2, 1, 2, 16);
    SetColour(cr, kAccent);
    cairo_fill(cr);
  });
}

// The selection: a flat band of the selected tint; it is stretched over a single character as
// well as over the whole line, so it has no corners or line that could scale.
bool Selection(const std::filesystem::path& file) {
  return Save(file, 8, 18, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 8, 18);
    SetColour(cr, kSelected);
    cairo_fill(cr);
  });
}

}  // namespace

bool DrawEditorPictures(const std::filesystem::path& controlsTheme) {
  const std::filesystem::path edit = controlsTheme / "SmartEdit";
  const std::filesystem::path path = controlsTheme / "PathEdit";
  bool ok = true;
  ok &= Field(edit / "ControlBack.png", kSurface, kFrame);
  ok &= Caret(edit / "Cursor.png");
  ok &= Selection(edit / "Select.png");
  // The path shown rests on the header band; while edited it is a white field ringed in the
  // accent, the strongest state.
  ok &= Field(path / "ControlBackNormal.png", kHeaderBand, kDivider);
  ok &= Field(path / "ControlBackEdit.png", kSurface, kAccent);
  ok &= Caret(path / "Cursor.png");
  return ok;
}
