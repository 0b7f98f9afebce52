// The smart edit: the skinned one-line text editor that the quick filter, the rename editor and
// the path editor build on.
//
// The text is UTF-8 and may hold bytes that are not (a file name is kept as the file system
// gives it). Every position is counted in code points as the text is drawn (a malformed piece
// is one code point), never in bytes, so the caret always stands on a code point boundary.
//
// The caret is a gap: the number of characters before it (0 .. length). The selection runs from
// a fixed end, the anchor, to the caret; it is empty when the two meet. The first visible
// character moves by whole characters so that the caret stays in view. The caret blinks every
// 500 ms on the interface loop's timer, so tests step it with the loop's virtual clock.
//
// Interface thread only, like every control.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_SmartRect.h"
#include "platform/UiLoop.h"

namespace controls {

// The caret stands before or after the character at the caret index.
enum class TCurretAlign { caBefore, caAfter };
using enum TCurretAlign;

class TSmartEdit : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TSmartEdit, TSmartCtrl)

 public:
  static constexpr int kBlinkMs = 500;
  // The pointer must travel this far from the press before a drag selects.
  static constexpr int kSelectThreshold = 3;

  ~TSmartEdit() override;

  // ---- Smart-control hooks --------------------------------------------------------------
  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Leave(int x, int y) override;
  TSmartCtrl* On_Focus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  TSmartCtrl* On_UnFocus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  void On_Resize(int w, int h) override;
  void On_KeyPress(char32_t key) override;
  void On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;
  TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                           int y) override;
  TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  TSmartCtrl* On_MouseWheel(ctrl::TWheelMessage& msg) override;
  TSmartCtrl* On_MouseDouble(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                             int y) override;
  bool CanDrag() override;
  void On_DrawDragImage(gfx::TBitmap32& image) override;
  void On_Update() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

  // ---- Editing --------------------------------------------------------------------------
  // Types at the caret, replacing the selection. Control characters (below 32, and 127) are
  // never typed; the rest of a string still is.
  virtual void TypeText(char32_t key);
  virtual void TypeText(std::string_view text);
  // The clipboard: the selection, or the whole text when nothing is selected.
  virtual void CopyToClipboard();
  virtual void PasteFromClipboard();
  virtual void CutToClipboard();
  // Deletes the selection and leaves the caret in its gap; false when nothing was selected.
  virtual bool DeleteSelected();
  // Deletes the selection, or the whole text when nothing is selected.
  virtual bool ClearText();

  // Replaces the whole text (caret at its end, nothing selected) without counting as an edit.
  void SetText(std::string_view text);
  const std::string& Text() const { return SE_TEXT; }
  size_t Length() const { return FLength; }

  // ---- Caret and selection (in code points) ---------------------------------------------
  size_t CaretGap() const { return FCaret; }
  size_t SelStart() const { return std::min(FAnchor, FCaret); }
  size_t SelLength() const { return FAnchor > FCaret ? FAnchor - FCaret : FCaret - FAnchor; }
  // Puts the caret into Gap; with Extend the anchor stays, so the selection grows or shrinks.
  void MoveCaret(size_t gap, bool extend);
  // Selects the characters from gap First to gap Last (the caret ends at Last).
  void SelectGaps(size_t first, size_t last);
  void SelectAll();
  void DeSelectText();
  // The characters First .. Last (1-based, both included), shown in the tip at X.
  void SelectText(int first, int last, int y, int x);

  // ---- Geometry (main-view pixels) ------------------------------------------------------
  // The caret point of caret index Index, for the side SE_CURRET_ALIGN.
  gfx::TPoint CharToPos(int index) const;
  // The character index under X; sets the side and SE_CURRPOS. 0 for an empty text.
  int GetCharIDX(int x, int y);
  // The text shown: from the first visible character as far as it fits.
  std::string GetText() const;
  void UpdateCursor();
  // The width of Text in the font the editor measures with.
  int TextWidth(std::string_view text) const;
  // The editor's menu opens at (X, Y) when the program has one.
  void PopUpMenu(int x, int y);
  // Takes the focus when it does not have it; gives it up (the editor no longer takes keys).
  void TakeFocus();
  void DropFocus();

  // ---- Fields ---------------------------------------------------------------------------
  platform::Timer SE_TIMER;
  std::string SE_TEXT;
  std::string SE_TEXT_NA;  // shown unfocused while the text is empty
  std::string SE_SEL_TEXT;
  gfx::TPoint SE_CURRPOS;
  TCurretAlign SE_CURRET_ALIGN = caBefore;
  gfx::TPoint SE_SEL_POS_START;
  // With a selection its first and last character (1-based); otherwise both are the caret
  // index, whose side is SE_CURRET_ALIGN (0 while the text is empty).
  int SE_SELIDX_FIRST = 0;
  int SE_SELIDX_LAST = 0;
  int SE_OFFSET_IDX = 1;  // the first visible character, 1-based
  int SE_SEL_CNT = 0;
  bool SE_SELECTING = false;
  bool SE_LEFTDOWN = false;
  bool SE_SHOW_CURRET = false;
  ctrl::TSmartRect SE_SEL_RECT;
  bool SE_DRAW_SEL_RECT = false;

  std::function<void(char32_t key)> On_KeyPressEvent;
  std::function<void(ctrl::TVirtualKey key, ctrl::TShiftState shift)> On_KeyDownEvent;
  std::function<void()> On_UpdateEvent;
  std::function<void()> On_TextChangedEvent;
  std::function<void()> On_TextApplyEvent;

 protected:
  TSmartEdit() = default;

  // The text's content changed by the user's hand (typing, deleting, pasting, cutting).
  virtual void TextEdited() {}
  void TextChanged();
  // Enter: the base asks whoever listens to apply the text.
  virtual void ApplyText();

  // Painting in steps, so that a subclass can change one.
  void PaintBack(gfx::TBitmap32& target, std::string_view imageID);
  void PaintContent(gfx::TBitmap32& target, std::string_view fontID);
  const gfx::TFont32& FontOf(std::string_view fontID) const;
  ctrl::TSkinBuffer& Skin() { return OwnSkin(); }
  gfx::TRect Inner() const;
  // Moves the caret by a word to the left or right.
  size_t WordGap(size_t from, bool right) const;
  void StartBlink();
  void StopBlink();
  // The caret is in view: the first visible character moves by whole characters.
  void ScrollToCaret();

 private:
  void Blink();
  // After the text, caret or selection changed: scrolled, highlight and caret placed, redrawn.
  void Refresh();
  // After the user changed the text.
  void Edited();
  void SyncSelection();
  void ReplaceSelection(std::string_view text);
  void EraseRange(size_t from, size_t to);
  // The byte offset of gap Gap.
  size_t ByteAt(size_t gap) const;
  // Where the caret picture of gap Gap starts (it is centred on the gap, inside the text box).
  int GapToX(size_t gap) const;
  std::string Slice(size_t from, size_t to) const;
  bool MoveKey(ctrl::TVirtualKey key, ctrl::TShiftState shift);
  void ShowSelectionTip(int x);
  void PopDownTip();

  size_t FLength = 0;  // code points of SE_TEXT
  size_t FCaret = 0;
  size_t FAnchor = 0;
  size_t FOffset = 0;  // characters scrolled out on the left
  // The last visible run GetText found and what it depends on: each repaint asks for it.
  struct TVisibleRun {
    std::string Text;
    size_t Offset = 0;
    int Room = 0;
    gfx::TFont32 Font;
    std::string Run;
  };
  mutable TVisibleRun FVisible;
};

}  // namespace controls
