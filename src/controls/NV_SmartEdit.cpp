/*
 * A single-line text editor that keeps its text in UTF-8 and every position as a gap between code
 * points. FCaret and FAnchor bound the selection, and FOffset is the first visible character.
 * Every edit and move ends in Refresh, which scrolls the caret into view, copies the gaps into the
 * 1-based SE_ fields and places the caret. Keys, mouse, clipboard and wheel all go through that
 * path. Edits call Edited (TextEdited, then the text-changed callback), and Enter applies the
 * text. A repeating timer blinks the caret, and the tip and menu roles show the selection and the
 * "Menu" parameter's menu.
 */
#include "controls/NV_SmartEdit.h"

#include <algorithm>
#include <cstdlib>

#include "config/NV_Entries.h"
#include "config/NV_Format.h"
#include "config/NV_Settings.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_ThemeResult.h"
#include "gfx/Text.h"
#include "holders/NV_HolderControls.h"
#include "platform/Clipboard.h"
#include "platform/Unicode.h"

namespace controls {

namespace {

constexpr const char* kSection = "SmartEdit";
constexpr const char* kFontNormal = "Text.Normal";
constexpr const char* kFontFocused = "Text.Focused";
constexpr const char* kDefaultFont = "Name(Calibri), Color($FFFFFF), Size(11), Bold(1)";
constexpr const char* kStretch = "DrawMode(stretch)";
// Width in pixels of the caret picture.
constexpr int kCaretWidth = 5;
// The caret picture is centred on the gap it stands in.
constexpr int kCaretShift = 2;
// No line shows more characters than this: a text of zero-width characters (combining marks)
// would otherwise be measured without end.
constexpr size_t kMostVisible = 400;

// Codes below 32, and DEL.
bool IsControlCharacter(char32_t c) { return c < 32 || c == 127; }

// Text without its control characters. Only single bytes can be control characters, so the
// bytes of longer sequences (and of malformed ones) pass unchanged.
std::string WithoutControlCharacters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (!IsControlCharacter(static_cast<unsigned char>(c))) kept += c;
  return kept;
}

// Characters that end a word for Ctrl+Left and Ctrl+Right: blanks and the punctuation of file
// names and paths.
bool IsWordBreak(std::string_view piece) {
  // Only a one-byte piece can break a word, so any non-ASCII character counts as part of a word.
  return piece.size() == 1 &&
         std::string_view(" \t./\\-_,;:()[]{}").find(piece[0]) != std::string_view::npos;
}

void LoadEntryImage(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme,
                    std::string_view section, std::string_view entry, std::string_view id,
                    std::string_view path) {
  config::TResizeParams params;
  // Each image's resize settings come from its entry in the theme data, with stretch by default.
  config::LoadResizeParams(request.ThemeData(), section, entry, kStretch, params);
  theme.LoadImage(id, path, params);
}

}  // namespace

TSmartEdit::~TSmartEdit() = default;

// ---- Creation and theme ---------------------------------------------------------------------

void TSmartEdit::On_Create() {
  TSmartCtrl::On_Create();
  SC_WIDTH = 200;
  SC_HEIGHT = 22;
  SC_ALIGN = ctrl::asLeft;
  SC_FIT_MODE = ctrl::fmNone;
  SC_TAKES_KEYS = true;
  // The caret position and the selection start both begin at the control's position.
  SE_CURRPOS = SE_SEL_POS_START = SC_POS;
  // The timer repeats every kBlinkMs and calls Blink each time.
  SE_TIMER.SetHandler([this] { Blink(); });
  SE_TIMER.SetRepeat(true);
  SE_TIMER.SetInterval(kBlinkMs);
  UseOwnSkin();
  LoadTheme();
}

void TSmartEdit::On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) {
  theme.LoadStandardBackground(kSection, "ControlThemePath:\\SmartEdit\\ControlBack.png");
  LoadEntryImage(request, theme, kSection, "Image(Cursor)", "Cursor",
                 "ControlThemePath:\\SmartEdit\\Cursor.png");
  LoadEntryImage(request, theme, kSection, "Image(Select)", "Select",
                 "ControlThemePath:\\SmartEdit\\Select.png");
  for (const char* font : {kFontNormal, kFontFocused})
    theme.LoadFont(font, request.ThemeData(), kSection, font, kDefaultFont);
}

const gfx::TFont32& TSmartEdit::FontOf(std::string_view fontID) const {
  ctrl::TFontData* data = OwnSkin().GetFontData(fontID);
  return data != nullptr ? data->FD_FONT : DefaultTipFont();
}

int TSmartEdit::TextWidth(std::string_view text) const {
  // Text is always measured in the focused font, even where the normal font is used to paint.
  return config::TextWidthOf(text, &FontOf(kFontFocused));
}

gfx::TRect TSmartEdit::Inner() const { return Parts().SC_RECT.AsRect(); }

// ---- Text in code points --------------------------------------------------------------------

size_t TSmartEdit::ByteAt(size_t gap) const { return gfx::CodePointPrefix(SE_TEXT, gap).size(); }

std::string TSmartEdit::Slice(size_t from, size_t to) const {
  // A reversed or empty range gives an empty string.
  if (to <= from) return {};
  const size_t begin = ByteAt(from);
  // In "añb", gaps 1 to 2 give byte 1 with length 2, which are the two bytes of ñ.
  return SE_TEXT.substr(begin, ByteAt(to) - begin);
}

void TSmartEdit::SetText(std::string_view text) {
  SE_TEXT = text;
  FLength = gfx::CodePointCount(SE_TEXT);
  FOffset = 0;
  // A new text puts the caret at its end with no selection; FOffset is reset so that Refresh
  // scrolls to the caret from the start.
  FCaret = FAnchor = FLength;
  Refresh();
}

void TSmartEdit::EraseRange(size_t from, size_t to) {
  const size_t begin = ByteAt(from);
  SE_TEXT.erase(begin, ByteAt(to) - begin);
  FLength = gfx::CodePointCount(SE_TEXT);
}

void TSmartEdit::ReplaceSelection(std::string_view text) {
  const size_t start = SelStart();
  EraseRange(start, start + SelLength());
  // Inserting at start's byte offset after the erase is valid because the erase removed only bytes
  // after that point.
  SE_TEXT.insert(ByteAt(start), text);
  FLength = gfx::CodePointCount(SE_TEXT);
  // The caret lands after the inserted text: replacing gaps 2 to 5 with "xy" leaves the caret at
  // 4.
  FCaret = FAnchor = std::min(FLength, start + gfx::CodePointCount(text));
  Refresh();
}

size_t TSmartEdit::WordGap(size_t from, bool right) const {
  auto breakAt = [this](size_t index) { return IsWordBreak(Slice(index, index + 1)); };
  size_t gap = std::min(from, FLength);
  // Moving right skips breaks first and then a word, so it stops at the word's end; moving left
  // does the same in mirror. In "ab cd", right from 0 stops at 2 and left from 5 stops at 3.
  if (right) {
    while (gap < FLength && breakAt(gap)) ++gap;
    while (gap < FLength && !breakAt(gap)) ++gap;
  } else {
    while (gap > 0 && breakAt(gap - 1)) --gap;
    while (gap > 0 && !breakAt(gap - 1)) --gap;
  }
  return gap;
}

// ---- Scrolling, caret and selection ---------------------------------------------------------

void TSmartEdit::ScrollToCaret() {
  // Caret and anchor are clamped first, since an edit may have shortened the text.
  FCaret = std::min(FCaret, FLength);
  FAnchor = std::min(FAnchor, FLength);
  FOffset = std::min(FOffset, FCaret);
  // The room is the inner width less kCaretShift, so the shifted caret still shows at the end.
  const int room = std::max(0, (Inner().Right - Inner().Left) - kCaretShift);
  // The first character from which the text up to the caret fits (widths grow to the left).
  size_t low = std::max(FOffset, FCaret > kMostVisible ? FCaret - kMostVisible : size_t(0));
  size_t high = FCaret;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (TextWidth(Slice(middle, FCaret)) <= room)
      high = middle;
    else
      low = middle + 1;
  }
  // This step only scrolls right; the loop below scrolls back left.
  FOffset = std::max(FOffset, low);
  // Text that shrank gives the room on the right back to characters scrolled out on the left.
  while (FOffset > 0 && FLength - FOffset < kMostVisible &&
         TextWidth(Slice(FOffset - 1, FLength)) <= room)
    --FOffset;
  // The 1-based copy for readers of SE_OFFSET_IDX.
  SE_OFFSET_IDX = int(FOffset) + 1;
}

int TSmartEdit::GapToX(size_t gap) const {
  const gfx::TRect r = Inner();
  // A gap at or before the offset is drawn at the inner left edge.
  const int x = gap <= FOffset
                    ? r.Left
                    : r.Left + TextWidth(Slice(FOffset, std::min(gap, FOffset + kMostVisible)));
  // The x is shifted left by kCaretShift to centre the picture, then kept inside the inner rect:
  // with a left edge of 4 and a text width of 30, it is 32.
  return std::clamp(x - kCaretShift, r.Left, std::max(r.Left, r.Right - kCaretShift));
}

gfx::TPoint TSmartEdit::CharToPos(int index) const {
  // index is a 1-based character; with caAfter the gap is after it, otherwise before it.
  const int gap = SE_CURRET_ALIGN == caAfter ? index : index - 1;
  return {GapToX(size_t(std::max(0, gap))), Inner().Top};
}

void TSmartEdit::UpdateCursor() {
  SE_CURRPOS = {GapToX(FCaret), Inner().Top};
  ReDraw();
}

void TSmartEdit::SyncSelection() {
  const size_t start = SelStart(), count = SelLength();
  SE_SEL_CNT = int(count);
  SE_SEL_TEXT = Slice(start, start + count);
  if (count > 0) {
    SE_SELIDX_FIRST = int(start) + 1;
    SE_SELIDX_LAST = int(start + count);
  } else {
    // With no selection, the caret counts as before a character only at the start of the text.
    SE_CURRET_ALIGN = FCaret == 0 ? caBefore : caAfter;
    // An empty text gives 0, caret 0 in a non-empty text gives 1, and caret 5 gives 5.
    SE_SELIDX_FIRST = SE_SELIDX_LAST = FCaret == 0 ? (FLength > 0 ? 1 : 0) : int(FCaret);
  }
  SE_OFFSET_IDX = int(FOffset) + 1;
  // The highlight covers the visible part of the selection only.
  const gfx::TRect r = Inner();
  // The highlight ends at the last character that can be visible.
  const size_t end = std::min(start + count, FOffset + kMostVisible);
  const int left = start <= FOffset ? r.Left : r.Left + TextWidth(Slice(FOffset, start));
  const int right =
      end <= FOffset ? r.Left : std::min(r.Right, r.Left + TextWidth(Slice(FOffset, end)));
  SE_SEL_RECT.SetRect(std::min(left, r.Right), r.Top, right, r.Bottom, false);
  // The highlight is drawn only for a selection with a visible width.
  SE_DRAW_SEL_RECT = count > 0 && right > left;
}

void TSmartEdit::Refresh() {
  // Scrolling comes first because both the highlight and the caret position are measured from
  // FOffset.
  ScrollToCaret();
  SyncSelection();
  UpdateCursor();
}

void TSmartEdit::MoveCaret(size_t gap, bool extend) {
  FCaret = std::min(gap, FLength);
  // Without extend, the selection collapses onto the caret.
  if (!extend) FAnchor = FCaret;
  Refresh();
}

void TSmartEdit::SelectGaps(size_t first, size_t last) {
  // The anchor goes to first and the caret to last; the caret may come before the anchor.
  FAnchor = std::min(first, FLength);
  MoveCaret(last, true);
}

void TSmartEdit::SelectAll() { SelectGaps(0, FLength); }

void TSmartEdit::SelectText(int first, int last, int /*y*/, int x) {
  SE_DRAW_SEL_RECT = false;
  ReDraw();
  // An empty text or a reversed range only hides the highlight.
  if (SE_TEXT.empty() || last < first) return;
  // The 1-based characters are turned into gaps: characters 1 to 3 become gaps 0 to 3, which
  // select three characters.
  SelectGaps(size_t(std::max(1, first) - 1), size_t(std::max(0, last)));
  ShowSelectionTip(x);
  ReDraw();
}

void TSmartEdit::DeSelectText() {
  FAnchor = FCaret;
  SyncSelection();
  SE_SEL_POS_START = {Inner().Left, Inner().Top};
  ReDraw();
}

int TSmartEdit::GetCharIDX(int x, int /*y*/) {
  // An empty text returns 0, and the caret position is left unchanged.
  if (SE_TEXT.empty()) return 0;
  const gfx::TRect r = Inner();
  int index = int(FLength);
  SE_CURRET_ALIGN = caAfter;
  // A point left of the inner rect picks the first visible character, with the caret before it.
  if (x <= r.Left) {
    index = int(FOffset) + 1;
    SE_CURRET_ALIGN = caBefore;
  } else if (x < r.Right) {
    int a = r.Left;
    // Visible characters are walked one at a time, measuring each prefix from the offset, until a
    // character's right edge reaches x.
    for (size_t n = 0; FOffset + n < FLength && n < kMostVisible && a <= x; ++n) {
      const int b = r.Left + TextWidth(Slice(FOffset, FOffset + n + 1));
      if (x <= b) {
        // The right half of a character puts the caret after it: with edges at 10 and 20, x 15
        // gives after and x 14 gives before.
        SE_CURRET_ALIGN = x >= a + (b - a) / 2 ? caAfter : caBefore;
        index = int(FOffset + n) + 1;
        break;
      }
      a = b;
    }
  }
  SE_CURRPOS = CharToPos(index);
  return index;
}

std::string TSmartEdit::GetText() const {
  const int room = Inner().Right - Inner().Left;
  const gfx::TFont32& font = FontOf(kFontFocused);
  // The cached run is reused only when the text, offset, room and font are all unchanged.
  if (FVisible.Offset == FOffset && FVisible.Room == room && FVisible.Text == SE_TEXT &&
      FVisible.Font == font)
    return FVisible.Run;
  // The longest run from the first visible character that fits (widths grow to the right);
  // mostly the whole rest fits.
  size_t low = FOffset, high = std::min(FLength, FOffset + kMostVisible);
  // Usually the whole rest fits, which skips the search.
  if (TextWidth(Slice(FOffset, high)) <= room) low = high;
  while (low < high) {
    // The middle rounds up so that low always advances and the loop ends.
    const size_t middle = low + (high - low + 1) / 2;
    if (TextWidth(Slice(FOffset, middle)) <= room)
      low = middle;
    else
      high = middle - 1;
  }
  FVisible = {SE_TEXT, FOffset, room, font, Slice(FOffset, low)};
  return FVisible.Run;
}

// ---- Editing ------------------------------------------------------------------------------------

void TSmartEdit::TextChanged() {
  if (On_TextChangedEvent) On_TextChangedEvent();
}

void TSmartEdit::Edited() {
  // TextEdited runs before the text-changed callback.
  TextEdited();
  TextChanged();
}

void TSmartEdit::TypeText(char32_t key) {
  std::string text;
  // A typed key is encoded to UTF-8 so it gets the same filtering as pasted text.
  platform::AppendUtf8(text, key);
  TypeText(std::string_view(text));
}

void TSmartEdit::TypeText(std::string_view text) {
  const std::string typed = WithoutControlCharacters(text);
  // A text made only of control characters changes nothing and fires no event.
  if (typed.empty()) return;
  ReplaceSelection(typed);
  if (SC_FOCUSED) StartBlink();
  Edited();
}

bool TSmartEdit::DeleteSelected() {
  // Returns false when nothing is selected, so callers fall back to their own deletion.
  if (SelLength() == 0) return false;
  const size_t start = SelStart();
  EraseRange(start, start + SelLength());
  FCaret = FAnchor = start;
  Refresh();
  Edited();
  return true;
}

bool TSmartEdit::ClearText() {
  // A selection is deleted on its own; with no selection, all the text is cleared.
  if (DeleteSelected()) return true;
  SE_TEXT.clear();
  FLength = FCaret = FAnchor = FOffset = 0;
  Refresh();
  Edited();
  return true;
}

void TSmartEdit::CopyToClipboard() {
  // Copies the selection, or the whole text when nothing is selected.
  const std::string& text = SelLength() > 0 ? SE_SEL_TEXT : SE_TEXT;
  // The clipboard carries valid UTF-8 only: bytes of a name that are not show as U+FFFD.
  if (!text.empty()) platform::TheClipboard().SetText(gfx::SanitizeUtf8(text));
}

void TSmartEdit::PasteFromClipboard() {
  const std::string text = platform::TheClipboard().GetText();
  // An empty clipboard changes nothing but still fires the text-changed callback.
  if (text.empty())
    TextChanged();
  else
    TypeText(std::string_view(text));
  // Resizing afterwards lets an overriding On_Resize follow the new text.
  On_Resize(SC_WIDTH, SC_HEIGHT);
}

void TSmartEdit::CutToClipboard() {
  CopyToClipboard();
  // ClearText deletes the selection, or all the text when nothing is selected.
  ClearText();
  On_Resize(SC_WIDTH, SC_HEIGHT);
}

void TSmartEdit::ApplyText() {
  UpdateCursor();
  if (On_TextApplyEvent) On_TextApplyEvent();
  TextChanged();
}

// ---- Keys ---------------------------------------------------------------------------------------

void TSmartEdit::On_KeyPress(char32_t key) {
  // Control characters are left to On_KeyDown.
  if (IsControlCharacter(key)) return;
  TypeText(key);
  if (On_KeyPressEvent) On_KeyPressEvent(key);
}

bool TSmartEdit::MoveKey(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  const bool extend = shift.Shift();
  size_t gap = FCaret;
  switch (key) {
    case platform::VK_HOME:
      gap = 0;
      break;
    case platform::VK_END:
      gap = FLength;
      break;
    case platform::VK_LEFT:
    case platform::VK_RIGHT: {
      const bool right = key == platform::VK_RIGHT;
      // Ctrl moves by word, and with Shift also extends the selection.
      if (shift.Ctrl()) gap = WordGap(FCaret, right);
      // Without Shift a selection collapses to its own edge.
      else if (!extend && SelLength() > 0)
        gap = right ? SelStart() + SelLength() : SelStart();
      else
        gap = right ? std::min(FLength, FCaret + 1) : (FCaret > 0 ? FCaret - 1 : 0);
      break;
    }
    default:
      // Other keys are reported as not handled, so On_KeyDown goes on to check them.
      return false;
  }
  MoveCaret(gap, extend);
  if (SC_FOCUSED) StartBlink();
  return true;
}

void TSmartEdit::On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  if (MoveKey(key, shift)) return;
  if (shift.Ctrl()) {
    switch (key) {
      case 'C':
        CopyToClipboard();
        break;
      case 'V':
        PasteFromClipboard();
        break;
      case 'X':
        CutToClipboard();
        break;
      case 'A':
        // Ctrl+A selects characters 1 to FLength, which SelectText turns into gaps 0 to FLength.
        SelectText(1, int(FLength), SC_POS.Y, SC_POS.X);
        break;
      default:
        break;
    }
    // Ctrl combinations end here, so they never reach Backspace, Delete or Enter.
    return ReDraw();
  }
  switch (key) {
    case platform::VK_BACK:
    case platform::VK_DELETE: {
      // With a selection, either key deletes only the selection.
      if (DeleteSelected()) break;
      const bool back = key == platform::VK_BACK;
      // Backspace at the start or Delete at the end does nothing.
      if (back ? FCaret == 0 : FCaret >= FLength) break;
      const size_t at = back ? FCaret - 1 : FCaret;
      EraseRange(at, at + 1);
      FCaret = FAnchor = at;
      Refresh();
      // The key-down callback fires only when a single character is deleted.
      if (On_KeyDownEvent) On_KeyDownEvent(key, shift);
      Edited();
      break;
    }
    case platform::VK_RETURN:
      ApplyText();
      break;
    default:
      break;
  }
  ReDraw();
}

// ---- Mouse --------------------------------------------------------------------------------------

namespace {

bool Plain(ctrl::TShiftState shift) { return !shift.Ctrl() && !shift.Shift(); }

}  // namespace

ctrl::TSmartCtrl* TSmartEdit::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                           int x, int y) {
  // A Ctrl press is taken without focusing or moving the caret.
  if (shift.Ctrl()) return this;
  TakeFocus();
  if (button != ctrl::TMouseButton::mbLeft) return this;
  SE_LEFTDOWN = true;
  StopBlink();
  const int index = GetCharIDX(x, y);
  // Index 3 gives gap 3 when aligned after and gap 2 when aligned before; an empty text gives 0.
  const size_t gap = index == 0 ? 0 : size_t(SE_CURRET_ALIGN == caAfter ? index : index - 1);
  MoveCaret(gap, shift.Shift());
  // The drag selects once the pointer is a few pixels away from where it went down.
  SE_SEL_POS_START = {x, y};
  ReDraw();
  return this;
}

ctrl::TSmartCtrl* TSmartEdit::On_MouseMove(ctrl::TShiftState, int x, int y) {
  // Only horizontal movement past kSelectThreshold starts a drag selection.
  if (SE_LEFTDOWN && !SE_TEXT.empty() && std::abs(x - SE_SEL_POS_START.X) > kSelectThreshold)
    SE_SELECTING = true;
  if (!SE_SELECTING) return this;
  StopBlink();
  const int index = GetCharIDX(x, y);
  MoveCaret(size_t(SE_CURRET_ALIGN == caAfter ? index : index - 1), true);
  ShowSelectionTip(x);
  ReDraw();
  return this;
}

ctrl::TSmartCtrl* TSmartEdit::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                         int) {
  PopDownTip();
  if (button == ctrl::TMouseButton::mbLeft && Plain(shift)) {
    // The menu opens on its own only after a drag that selected something, and only if the option
    // is on.
    if (SE_SELECTING && SelLength() > 0 && config::Options()->SmartEdit.MenuAutoShow)
      PopUpMenu(x, SC_POS.Y + SC_HEIGHT);
  } else if (button == ctrl::TMouseButton::mbRight && Plain(shift)) {
    PopUpMenu(x, SC_POS.Y + SC_HEIGHT);
  }
  if (button == ctrl::TMouseButton::mbLeft) {
    // Releasing the left button ends any drag and restarts the blink.
    SE_SELECTING = SE_LEFTDOWN = false;
    if (SC_FOCUSED) StartBlink();
  }
  ReDraw();
  return this;
}

ctrl::TSmartCtrl* TSmartEdit::On_MouseDouble(ctrl::TMouseButton, ctrl::TShiftState, int x, int y) {
  TakeFocus();
  SelectText(1, int(FLength), y, x);
  if (config::Options()->SmartEdit.MenuAutoShow) PopUpMenu(x, SC_POS.Y + SC_HEIGHT);
  return this;
}

ctrl::TSmartCtrl* TSmartEdit::On_MouseWheel(ctrl::TWheelMessage& msg) {
  DeSelectText();
  // The wheel scrolls only text wider than the inner rect.
  if (TextWidth(SE_TEXT) <= Inner().Right - Inner().Left) return this;
  const size_t last = FLength > 0 ? FLength - 1 : 0;
  // Scrolling down moves one character right, stopping before the last character; scrolling up
  // moves one character back left.
  if (msg.WheelDelta < 0)
    FOffset = std::min(last, FOffset + 1);
  else if (msg.WheelDelta > 0 && FOffset > 0)
    --FOffset;
  // The wheel does not scroll to the caret, so GapToX holds the caret at the edges of the inner
  // rect.
  SyncSelection();
  UpdateCursor();
  return this;
}

void TSmartEdit::On_Leave(int x, int y) {
  TSmartCtrl::On_Leave(x, y);
  SE_SELECTING = SE_LEFTDOWN = false;
  PopDownTip();
  if (SC_FOCUSED) StartBlink();
}

// The control can't be dragged while text is being selected.
bool TSmartEdit::CanDrag() { return !SE_SELECTING && TSmartCtrl::CanDrag(); }

// ---- Focus and caret ----------------------------------------------------------------------------

ctrl::TSmartCtrl* TSmartEdit::On_Focus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                       int y) {
  TSmartCtrl::On_Focus(button, shift, x, y);
  StartBlink();
  UpdateCursor();
  return this;
}

ctrl::TSmartCtrl* TSmartEdit::On_UnFocus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                         int y) {
  TSmartCtrl::On_UnFocus(button, shift, x, y);
  SE_SELECTING = SE_LEFTDOWN = false;
  StopBlink();
  ReDraw();
  return this;
}

void TSmartEdit::TakeFocus() {
  // The manager lets go of a control without children on every press, also of one pressed
  // while it has the focus: the editor takes it back.
  if (!SC_FOCUSED && SC_TAKES_KEYS) Focus();
}

void TSmartEdit::DropFocus() {
  // The manager's focus pointer is cleared only when it points at this editor.
  if (ctrl::TCtrlManager* manager = Context().Controls;
      manager != nullptr && manager->CM_FOCUSE.Same(this))
    manager->CM_FOCUSE = nullptr;
  if (SC_FOCUSED) {
    SC_FOCUSED = false;
    // On_UnFocus is called directly so the drag state and the blink stop.
    On_UnFocus(ctrl::TMouseButton::mbLeft, {}, SC_POS.X, SC_POS.Y);
  }
}

void TSmartEdit::StartBlink() {
  // Shown at once and then every other beat: typing and moving never hide the caret.
  SE_SHOW_CURRET = true;
  // Restarting the timer begins a full interval, so the caret stays visible for that beat.
  SE_TIMER.Stop();
  SE_TIMER.Start();
}

void TSmartEdit::StopBlink() {
  SE_TIMER.Stop();
  SE_SHOW_CURRET = false;
}

void TSmartEdit::Blink() {
  UpdateCursor();
  SE_SHOW_CURRET = !SE_SHOW_CURRET;
  ReDraw();
}

void TSmartEdit::On_Resize(int w, int h) {
  TSmartCtrl::On_Resize(w, h);
  Refresh();
}

void TSmartEdit::On_Update() {
  TSmartCtrl::On_Update();
  if (On_UpdateEvent) On_UpdateEvent();
}

// ---- Tip and menu -------------------------------------------------------------------------------

void TSmartEdit::ShowSelectionTip(int x) {
  // Nothing shows when the selection is empty or PreviewSelected is off.
  if (SE_SEL_TEXT.empty() || !config::Options()->SmartEdit.PreviewSelected) return;
  data::TTipRole* tip = data::RoleOf<data::TTipRole>(Context().Tip);
  // A TSmartTip is anchored to this control at x; any other tip gets the text at x and the
  // control's top.
  if (auto* smartTip = dynamic_cast<TSmartTip*>(tip))
    smartTip->PopUp(this, x, podTopLeft, SE_SEL_TEXT);
  else if (tip != nullptr)
    tip->PopUp(SE_SEL_TEXT, x, SC_POS.Y);
}

void TSmartEdit::PopDownTip() {
  if (data::TTipRole* tip = data::RoleOf<data::TTipRole>(Context().Tip)) tip->PopDown();
}

void TSmartEdit::PopUpMenu(int x, int y) {
  const std::string name = Parts().Parameters->GetParam("Menu", "", false);
  // Without a "Menu" parameter no menu opens.
  if (name.empty()) return;
  if (data::TMenuRole* menu = data::RoleOf<data::TMenuRole>(Context().Menu))
    menu->PopUpMenu(this, name, x, y);
}

// ---- Painting -----------------------------------------------------------------------------------

void TSmartEdit::PaintBack(gfx::TBitmap32& target, std::string_view imageID) {
  OwnSkin().DrawImage(imageID, target, Parts().SC_RECT_MAIN.AsRect(), true);
}

void TSmartEdit::PaintContent(gfx::TBitmap32& target, std::string_view fontID) {
  const gfx::TRect r = Inner();
  if (SE_DRAW_SEL_RECT) OwnSkin().DrawImage("Select", target, SE_SEL_RECT.AsRect(), true);
  // The placeholder SE_TEXT_NA, in the normal font, shows only when the editor is unfocused and
  // empty.
  const bool placeholder = !SC_FOCUSED && SE_TEXT.empty();
  target.Font() = FontOf(placeholder ? std::string_view(kFontNormal) : fontID);
  gfx::TTextFormat format;
  format.VCenter = true;
  gfx::TextRect(target, r, placeholder ? SE_TEXT_NA : GetText(), format);
  // The caret is drawn the full height of the inner rect, and only while focused and in its shown
  // beat.
  if (SE_SHOW_CURRET && SC_FOCUSED)
    OwnSkin().DrawImage("Cursor", target,
                        gfx::TRect{SE_CURRPOS.X, SE_CURRPOS.Y, SE_CURRPOS.X + kCaretWidth,
                                   SE_CURRPOS.Y + (r.Bottom - r.Top)},
                        true);
}

void TSmartEdit::On_Paint(gfx::TBitmap32& target) {
  if (!SC_VISIBLE) return;
  PaintBack(target, "ControlBack");
  PaintContent(target, kFontFocused);
}

void TSmartEdit::On_DrawDragImage(gfx::TBitmap32& image) {
  // The drag image is the background and the visible text at 5,5, at the control's size.
  image.SetSize(SC_WIDTH, SC_HEIGHT);
  image.Clear();
  OwnSkin().DrawImage("ControlBack", image, gfx::TRect{0, 0, SC_WIDTH, SC_HEIGHT}, true);
  image.Font() = FontOf(kFontFocused);
  gfx::TextOut(image, 5, 5, GetText());
}

}  // namespace controls
