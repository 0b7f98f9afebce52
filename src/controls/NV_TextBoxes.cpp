/*
 * Provides three skinned boxes. TTextBox reads a text file of at most 16 MiB into lines without
 * their line ends. Its On_Arrange wraps those lines with WrapLine to the canvas width minus
 * kWrapMargin, and On_Paint draws the wrapped lines from tbScrollPos onward; the mouse wheel
 * scrolls two lines at a time. TImageBox draws its own skin's "Image" into its main rectangle.
 * TLabelBox sizes itself to its caption's text in its font and sets the screen cursor through the
 * control manager's window on enter and leave.
 */
#include "controls/NV_TextBoxes.h"

#include <algorithm>

#include "base/FileIo.h"
#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_PathMacros.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"

namespace controls {

namespace {

constexpr const char* kTextFont = "Text.Normal";
// This fallback font spec serves both as the theme's default in On_LoadTheme and as the font
// DefaultTextFont builds.
constexpr const char* kDefaultTextFont = "Name(Calibri), Color($000000), Size(11), Bold(1)";
constexpr int64_t kLargestText = int64_t(16) << 20;  // an about text, not a book

const gfx::TFont32& DefaultTextFont() {
  // The static local is built from the spec once, at first use.
  static const gfx::TFont32 font = [] {
    gfx::TFont32 made;
    config::ApplyFontSpec(made, kDefaultTextFont);
    return made;
  }();
  return font;
}

// "a\r\nb\n" gives "a" and "b"; a final newline adds no empty line, "a\n\nb" keeps the empty
// middle line, and empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Only one carriage return right before the newline is removed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void SetScreenCursor(const ctrl::TViewContext& context, platform::TCursorKind kind) {
  ctrl::TCtrlManager* manager = context.Controls;
  // Without a manager or a parent window, the cursor stays as it is.
  if (manager != nullptr && manager->CM_PARENT != nullptr) manager->CM_PARENT->SetCursor(kind);
}

}  // namespace

// ---- The text box -------------------------------------------------------------------------------

std::vector<std::string> TTextBox::WrapLine(std::string_view line, const gfx::TFont32& font,
                                            int limit) {
  std::vector<std::string> wrapped;
  std::string_view rest = line;
  while (!rest.empty()) {
    // Where each prefix of the rest ends: ends[k - 1] for the prefix of k code points.
    std::vector<size_t> ends;
    // The cut points come from NextCodePoint, so no line is ever split inside a multi-byte code
    // point.
    for (size_t pos = 0; pos < rest.size();) ends.push_back(pos = gfx::NextCodePoint(rest, pos));
    const size_t count = ends.size();
    // The first prefix, of at least one and at most all but one code point, that reaches Limit.
    size_t reaching = 0;
    // The whole rest is never measured, because k stops at count - 1. max(1, count - 1) keeps one
    // pass when the rest has a single code point; count is at least 1 because the rest is not
    // empty.
    for (size_t k = 1; k <= std::max<size_t>(1, count - 1); ++k)
      if (gfx::TextWidth(font, rest.substr(0, ends[k - 1])) >= limit) {
        reaching = k;
        break;
      }
    // When no measured prefix reaches the limit, or there is only one code point, the rest becomes
    // the last display line.
    if (reaching == 0 || count == 1) {
      wrapped.emplace_back(rest);
      break;
    }
    // The last space from the code point after that prefix back to the second one.
    size_t cut = 0;
    // This looks at the byte that starts code point k + 1, down to the second code point. A space
    // at position 0 is never a break, which also keeps 0 free to mean that no break was found.
    // Example: for "ab cd" with reaching = 4, positions 4 ('d') and 3 ('c') fail and position 2 ('
    // ') gives cut = 2, so the lines are "ab" and then "cd".
    for (size_t k = std::min(reaching, count - 1); k >= 1 && cut == 0; --k)
      if (rest[ends[k - 1]] == ' ') cut = ends[k - 1];
    if (cut != 0) {
      // The space of the break goes, so the next line does not start indented.
      wrapped.emplace_back(rest.substr(0, cut));
      // The + 1 skips the one-byte space.
      rest.remove_prefix(cut + 1);
      continue;
    }
    // A word wider than the box breaks before the code point that reached the limit.
    cut = ends[std::max<size_t>(reaching, 2) - 2];
    wrapped.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
  }
  return wrapped;
}

TTextBox::~TTextBox() = default;

void TTextBox::On_Create() {
  TSmartCtrl::On_Create();
  SC_WIDTH = 200;
  SC_HEIGHT = 200;
  // The box's own skin must exist before LoadTheme, since TextFont and the theme's background and
  // font are read from that skin.
  UseOwnSkin();
  LoadTheme();
}

void TTextBox::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  // The background named "TextBox" falls back to the theme's ControlBack.png.
  theme.LoadStandardBackground("TextBox", "ControlThemePath:\\TextBox\\ControlBack.png");
  // The font is stored under "Text.Normal", with the built-in spec used when the theme has none.
  theme.LoadFont(kTextFont, request.ThemeData(), "TextBox", kTextFont, kDefaultTextFont);
}

const gfx::TFont32& TTextBox::TextFont() {
  const ctrl::TFontData* data = OwnSkin().GetFontData(kTextFont);
  // When the skin has no "Text.Normal" entry, the built-in default is used.
  return data != nullptr ? data->FD_FONT : DefaultTextFont();
}

bool TTextBox::LoadFromFile(std::string_view path) {
  tbLines.clear();
  std::string text;
  // Path macros are expanded first, and the read is limited to 16 MiB.
  const bool read = bool(base::ReadWholeFile(config::ResolvePath(path), text, kLargestText));
  if (read) tbLines = SplitLines(text);
  // The box re-wraps and redraws even when the read fails, so it then shows nothing.
  Arrange();
  ReDraw();
  return read;
}

void TTextBox::On_Resize(int w, int h) {
  tbCanvas.SetSize(SC_WIDTH, SC_HEIGHT);
  TSmartCtrl::On_Resize(w, h);
}

void TTextBox::On_Arrange() {
  // A nested call during wrapping returns at once and does not rebuild tbText halfway through.
  if (Arranginr) return;
  Arranginr = true;
  TSmartCtrl::On_Arrange();
  // The wrap follows the box's width also when it was set without a resize.
  tbCanvas.SetSize(SC_WIDTH, SC_HEIGHT);
  const gfx::TFont32& font = TextFont();
  // The height of "Ag", at least 1, is what the wheel handler divides by to count the visible
  // lines.
  TextH = std::max(1, gfx::TextHeight(font, "Ag"));
  tbText.clear();
  for (const std::string& line : tbLines)
    for (std::string& shown : WrapLine(line, font, tbCanvas.Width() - kWrapMargin))
      tbText.push_back(std::move(shown));
  Arranginr = false;
}

void TTextBox::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  TSmartCtrl::On_Paint(target);
  if (tbCanvas.Width() != SC_WIDTH || tbCanvas.Height() != SC_HEIGHT)
    tbCanvas.SetSize(SC_WIDTH, SC_HEIGHT);
  tbCanvas.SetDrawMode(gfx::TDrawMode::dmBlend);
  // The canvas is cleared to transparent on every paint and then blended onto the target.
  tbCanvas.Clear(gfx::clTransparent32);
  tbCanvas.Font() = TextFont();
  const ctrl::TCtrlParts& parts = Parts();
  for (int i = 0; i < int(tbText.size()); ++i) {
    // TextH is measured again for each line, so after painting it holds the height of the last
    // line measured.
    TextH = std::max(1, gfx::TextHeight(tbCanvas.Font(), tbText[size_t(i)]));
    const int y = (i - tbScrollPos) * TextH;
    // Lines above the top offset are skipped, but they still count toward the y of the lines below
    // them.
    if (y + parts.SC_OFFSET_TOP < 0) continue;
    if (y > tbCanvas.Height() - parts.SC_OFFSET_BOTTOM) break;  // the lines below are hidden too
    gfx::TextOut(tbCanvas, kTextLeft, y + parts.SC_OFFSET_TOP, tbText[size_t(i)], gfx::clBlack32);
  }
  tbCanvas.DrawTo(target, SC_POS.X, SC_POS.Y);
}

ctrl::TSmartCtrl* TTextBox::On_MouseWheel(ctrl::TWheelMessage& msg) {
  // A negative delta, from turning the wheel toward the user, moves the text two lines down.
  if (msg.WheelDelta < 0) tbScrollPos += 2;
  if (msg.WheelDelta > 0) tbScrollPos -= 2;
  const int shown = SC_HEIGHT / std::max(1, TextH);
  // Example: 100 display lines in a 200-pixel box with TextH 20 give shown = 10, so the position
  // stays between 0 and 90; when the text fits, the upper bound is 0.
  tbScrollPos = std::clamp(tbScrollPos, 0, std::max(0, int(tbText.size()) - shown));
  ReDraw();
  // Result = 1 marks the wheel message as handled.
  msg.Result = 1;
  return this;
}

ctrl::TSmartCtrl* TTextBox::On_MouseUp(ctrl::TMouseButton, ctrl::TShiftState, int, int) {
  // A click re-wraps and redraws the box; returning nullptr reports that no item handled the
  // click.
  Arrange();
  ReDraw();
  return nullptr;
}

// ---- The picture box ----------------------------------------------------------------------------

TImageBox::~TImageBox() = default;

void TImageBox::On_Create() {
  TSmartCtrl::On_Create();
  SC_WIDTH = 64;
  SC_HEIGHT = 64;
  UseOwnSkin();
}

void TImageBox::LoadFromFile(std::string_view path, const config::TResizeParams& params) {
  // A negative result from LoadImage means nothing was loaded, so there is no redraw.
  if (OwnSkin().LoadImage("Image", path, params) < 0) return;
  ReDraw(true);
}

void TImageBox::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  TSmartCtrl::On_Paint(target);
  // The image is drawn into the main rectangle, after the base paint.
  OwnSkin().DrawImage("Image", target, Parts().SC_RECT_MAIN.AsRect(), true);
}

// ---- The label
// ------------------------------------------------------------------------------------

TLabelBox::~TLabelBox() = default;

void TLabelBox::On_Create() {
  TSmartCtrl::On_Create();
  // The caption lives in the Parameters string rather than in a field, and it starts empty.
  Parts().Parameters->SetParam("Caption", "", false);
}

std::string TLabelBox::Caption() const {
  return Parts().Parameters->GetParam("Caption", "", false);
}

void TLabelBox::SetCaption(std::string_view caption) {
  Parts().Parameters->SetParam("Caption", caption, false);
  // Setting the caption resizes the label at once, because On_Arrange follows the text.
  On_Arrange();
  ReDraw();
}

void TLabelBox::SetFont(const gfx::TFont32& font) {
  lbFont = font;
  On_Arrange();
  ReDraw();
}

void TLabelBox::On_Arrange() {
  TSmartCtrl::On_Arrange();
  const std::string caption = Caption();
  // The size is exactly the text's extent in lbFont, with no padding.
  SC_WIDTH = config::TextWidthOf(caption, &lbFont);
  SC_HEIGHT = config::TextHeightOf(caption, &lbFont);
}

void TLabelBox::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  target.Font() = lbFont;
  // There is no base paint and no background: only the caption's text is drawn, at the label's
  // position.
  gfx::TextOut(target, SC_POS.X, SC_POS.Y, Caption());
}

void TLabelBox::On_Enter(int x, int y) {
  TSmartCtrl::On_Enter(x, y);
  // The owner's choice of cursor holds while the pointer is over the label.
  SetScreenCursor(Context(), lbCursor);
}

void TLabelBox::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  // Leaving always returns the default cursor.
  SetScreenCursor(Context(), platform::TCursorKind::ckDefault);
}

}  // namespace controls
