// The folder view: how a folder's model shows in the holder that hosts it. It lays the groups
// and tiles out in rows from its scroll position down, scrolls (a setter, and the wheel's
// smooth steps), paints what is in view, finds the tile under the mouse and keeps the hover.
//
// The view follows the model: the folder hands it every model change (ModelChanged), and it
// lays out again or only repaints by the change's kind. It owns nothing of the model; the
// tiles' positions it sets live on the items, which the model owns.
//
// The view also keeps the keyboard cursor: one focused entry (drawn with the focus mark) and the
// anchor a Shift move extends the selection from. Both are view state, apart from the model's
// selection; an entry that goes, or that the filter hides, stops being either.
//
// Scale: painting and hit tests look only at the rows in view (binary search over the rows'
// positions, kept by the layout); tiles that leave the view let go of their view parts. A cursor
// move looks at the rows it crosses, never at the whole folder.
//
// Interface thread only. Coordinates are main-view pixels.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "browse/NV_FolderLayout.h"
#include "browse/NV_FolderModel.h"
#include "ctrl/NV_HoverTracker.h"
#include "ctrl/NV_MouseState.h"
#include "ctrl/NV_Weak.h"
#include "gfx/Bitmap32.h"
#include "gfx/Color.h"
#include "platform/UiLoop.h"

namespace ctrl {
class TSmartCtrl;
}

namespace data {

class TFolderHost;
class TVirtualFolder;

class TFolderView {
 public:
  // The focus mark: the theme's picture, drawn this far around the cursor's tile, or a plain
  // frame of the accent colour when the theme has none.
  static constexpr std::string_view kFocusPicture = "ItemFocusBack";
  static constexpr int kFocusOutset = 4;
  static constexpr gfx::TColor32 kFocusFallback = gfx::Color32(47, 111, 222, 255);

  explicit TFolderView(TVirtualFolder& folder);
  virtual ~TFolderView();
  TFolderView(const TFolderView&) = delete;
  TFolderView& operator=(const TFolderView&) = delete;

  // ---- Layout -------------------------------------------------------------------------------
  // Places the groups and their tiles from the scroll position down and keeps their rows.
  virtual void Arrange();
  // Places a group's items; the base lets the group arrange them itself.
  virtual void Arrange_Group(TGroupData& group);
  // Layout places Item where it is now: it joins the rows painting and hit tests look at.
  void NoteLaidOut(const TItemData& item);
  // The flat-list range of the rows between Top and Bottom (main-view pixels); First > Last
  // when no row is there.
  void RowsBetween(int top, int bottom, int& first, int& last) const;
  const std::vector<TLayoutRow>& Rows() const { return FRows; }

  // ---- Scrolling ----------------------------------------------------------------------------
  int ScrollPos() const { return FScrollPos; }
  int ScrollMax() const { return FScrollMax; }
  // Shows the folder from Pos down: lays out and repaints; nothing when it shows from there.
  void SetScrollPos(int pos);
  // The mouse moved over the item area (a view that scrolls by the mouse follows it).
  virtual void On_MouseMove(ctrl::TShiftState, int, int) {}
  // Starts (or restarts) the smooth scroll of one wheel notch; Message.Result is 1 when taken.
  virtual void On_MouseWheel(ctrl::TWheelMessage& message);

  // ---- Painting -----------------------------------------------------------------------------
  // Paints the groups and tiles in view; tiles that left the view let go of their view parts.
  void PaintItems(gfx::TBitmap32& target);
  // Paints Group's tiles that are in view (the group header's last stage).
  void PaintGroupItems(TGroupData& group, gfx::TBitmap32& target);
  // Item drew view parts of its own (a caption cache, a scaled icon).
  void NoteOnScreen(TItemData& item);
  // Asks the main view to repaint when this folder is what the active tab shows.
  void ReDraw() const;
  // While an update is open nothing asks for repaints, and the hover references are let go.
  void BeginUpdate();
  void EndUpdate();

  // ---- Hit tests and hover ------------------------------------------------------------------
  bool ItemAtXY(int x, int y, bool deep, TItemData*& item) const;
  TItemData* ItemAtXY(int x, int y) const;
  // The mouse is at (X, Y): the item under it becomes the hot one (entered, the old one left).
  bool ItemNotify(int x, int y, bool deep, TItemData*& item);
  void Force_ItemLeave();
  bool Item_Active(TItemData*& item) const;
  // The hot item, none when the mouse is over no item.
  TItemData* HotItem() const;

  // ---- Keyboard cursor ----------------------------------------------------------------------
  // The focused entry, none when nothing is focused.
  TItemData* CursorItem() const { return FCursor; }
  // The entry a Shift move extends the selection from.
  TItemData* AnchorItem() const { return FAnchor; }
  // Item becomes the cursor and the anchor and scrolls into view; the selection stays as it is.
  // None lets both go.
  void SetCursor(TItemData* item);
  // Item becomes the cursor (scrolled into view) and the selection is the entries from the
  // anchor to it, in the order shown; the anchor stays (it is Item when there was none).
  void ExtendSelectionTo(TItemData* item);
  // Arrows, Home/End, Page Up/Down (plain: select the new entry only; Shift: extend from the
  // anchor; Ctrl: move the cursor only) and Ctrl+Space (toggle the cursor's entry). True when
  // the key was one of these and there was something to act on.
  bool CursorKey(ctrl::TVirtualKey key, ctrl::TShiftState shift);
  // Scrolls the least that shows Item whole (with its group's header above a first row): with
  // the smooth scroll when it is near, at once otherwise.
  void ScrollIntoView(const TItemData& item);
  // Selects Item alone.
  void SelectOnly(TItemData& item);

  // ---- From the folder ----------------------------------------------------------------------
  // The model changed: the view lays out again, or repaints, as the change asks.
  void ModelChanged(const TModelChange& change);
  // The model was emptied: no rows, no hover, no scroll.
  void Reset();
  // Item is going: the view forgets it.
  void ItemGone(const TItemData& item);
  // Item's view parts are out of date (its file was written anew): they go now.
  void ReleaseViewParts(TItemData& item);

 protected:
  TVirtualFolder& Folder() const { return FFolder; }
  TFolderHost* Host() const;

 private:
  void CalcScroll();
  void WheelStep();
  // The first row whose top is below Y (FRows.size() when none is).
  size_t RowAfter(int y) const;
  void ItemEnter(TItemData* item, int x, int y);
  // The cursor's target for Key from the cursor (none when the key moves nowhere).
  TItemData* CursorTarget(ctrl::TVirtualKey key);
  // The row that holds Item's top (FRows.size() when none does).
  size_t RowOf(const TItemData& item) const;
  // The first (Step 1) or last (Step -1) entry shown in row Row, none when it shows none.
  TItemData* RowEnd(size_t row, int step) const;
  // The entry of row Row nearest the column X, none when the row shows none.
  TItemData* RowNearest(size_t row, int x) const;
  // From row Row on in the direction Step (inclusive), the first row that shows an entry.
  size_t RowWithEntry(size_t row, int step) const;
  // The entry shown next to Item in the flat list within its row, in the direction Step.
  TItemData* NextInRow(const TItemData& item, size_t row, int step) const;
  // The entry that goes first or last of everything shown.
  TItemData* EndEntry(int step) const;
  // The selection becomes the entries from the anchor to Item (the last such span is undone
  // first, and only when something else is selected is everything let go).
  void SelectSpanTo(TItemData& item);
  // The cursor or the anchor stops being either when it no longer shows.
  void DropHiddenCursor();
  // The cursor's entry went: the entry shown at its place (or before it) becomes the cursor.
  void FollowGoneCursor();
  void GlideStep();
  // Draws the focus mark around the cursor's tile: the theme's picture, else a frame.
  void PaintFocusMark(gfx::TBitmap32& target) const;
  void ItemLeave(TItemData* item, int x, int y);

  TVirtualFolder& FFolder;
  std::vector<TLayoutRow> FRows;
  mutable size_t FRowHint = 0;  // where the last hit test found the rows after its point
  int FTallestRow = 0;
  bool FRowsSorted = true;
  int FScrollPos = 0;
  int FScrollMax = 0;
  int FWheelSteps = 0;  // steps left of the wheel notch under way
  int FWheelDir = -1;   // its direction: below zero scrolls down
  platform::Timer FWheelTimer;
  bool FCanDraw = true;
  ctrl::THoverTracker FHover;                // the item under the mouse
  std::unordered_set<TItemData*> FOnScreen;  // tiles holding view parts
  std::unordered_set<TItemData*> FDrawn;     // tiles drawn in the paint under way
  bool FPainting = false;
  TItemData* FCursor = nullptr;   // the keyboard cursor (ItemGone and Reset let it go)
  TItemData* FAnchor = nullptr;   // where a Shift move extends from
  int FGoalX = -1;                // the column up and down keep, -1 when none is kept
  mutable size_t FCursorRow = 0;  // the row RowOf found last
  int FSpanEnd = -1;              // the flat-list place the last Shift span reached from the anchor
  int FSpanCount = 0;             // how many entries that span selected
  int FGonePlace = -1;            // where the cursor's entry was in the flat list when it went
  int FGlideTarget = -1;          // the scroll position a smooth cursor scroll is heading for
};

}  // namespace data
