// The folder view: how a folder's model shows in the holder that hosts it. It lays the groups
// and tiles out in rows from its scroll position down, scrolls (a setter, and the wheel's
// smooth steps), paints what is in view, finds the tile under the mouse and keeps the hover.
//
// The view follows the model: the folder hands it every model change (ModelChanged), and it
// lays out again or only repaints by the change's kind. It owns nothing of the model; the
// tiles' positions it sets live on the items, which the model owns.
//
// Scale: painting and hit tests look only at the rows in view (binary search over the rows'
// positions, kept by the layout); tiles that leave the view let go of their view parts.
//
// Interface thread only. Coordinates are main-view pixels.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

#include "browse/NV_FolderLayout.h"
#include "browse/NV_FolderModel.h"
#include "ctrl/NV_HoverTracker.h"
#include "ctrl/NV_MouseState.h"
#include "ctrl/NV_Weak.h"
#include "gfx/Bitmap32.h"
#include "platform/UiLoop.h"

namespace ctrl {
class TSmartCtrl;
}

namespace data {

class TFolderHost;
class TVirtualFolder;

class TFolderView {
 public:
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
};

}  // namespace data
