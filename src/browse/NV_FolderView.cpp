/*
 * Lays out a folder's groups and tiles into a list of rows, then uses those rows for painting, hit
 * tests, hover tracking and keyboard cursor moves, and drives both wheel scrolling and the
 * cursor's smooth scroll from one timer. Arrange runs after each scroll and after most model
 * changes: it flows the groups left to right with wrapping, lets each group place its items, and
 * records every laid-out item through NoteLaidOut into FRows and FTallestRow. Every row search
 * uses FTallestRow to bound how far above a point a row can start. Rows hold ranges of flat-list
 * places, so painting, hit tests and cursor moves index FFolder.Pointers() by place and check each
 * item's top against the row's. The cursor, anchor and last Shift span are raw pointers and places
 * that ItemGone, Reset and ModelChanged keep current.
 */
#include "browse/NV_FolderView.h"

#include <algorithm>

#include "browse/NV_GroupData.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Settings.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_SkinBuffer.h"
#include "gfx/Draw.h"
#include "platform/Keys.h"
#include "platform/ThreadCheck.h"

namespace data {

namespace {

// An entry of the flat list, not a group header (headers are in no group).
bool IsEntry(const TItemData* item) {
  // A TGroupData that sits inside a group still counts as an entry; only one with no group is
  // taken as a header.
  return item->idGroupData != nullptr || !item->ClassIs<TGroupData>();
}

// An entry the layout shows: visible, in a visible group.
bool ShownEntry(const TItemData* item) {
  // An entry with no group needs only its own visibility.
  return item->ID_VISIBLE && IsEntry(item) &&
         (item->idGroupData == nullptr || item->idGroupData->ID_VISIBLE);
}

// Calls Each for every place of [From, To] that is not in [Lo, Hi] (at most two spans).
template <typename F>
void EachOutside(int from, int to, int lo, int hi, F each) {
  // Example: From 2, To 9, Lo 4, Hi 6 calls 2 and 3 here, then 7, 8 and 9 below. When Hi < Lo (an
  // empty span such as 0..-1), the first loop runs to at most Lo - 1 and the second covers all of
  // [From, To].
  for (int i = from; i <= std::min(to, lo - 1); ++i) each(i);
  for (int i = std::max(from, hi + 1); i <= to; ++i) each(i);
}

}  // namespace

// One timer serves both the wheel and the cursor's glide; a glide target of zero or more picks
// GlideStep.
TFolderView::TFolderView(TVirtualFolder& folder) : FFolder(folder) {
  FWheelTimer.SetHandler([this] {
    if (FGlideTarget >= 0)
      GlideStep();
    else
      WheelStep();
  });
}

// The timer's handler captures this, so the timer is stopped before the view goes.
TFolderView::~TFolderView() { FWheelTimer.Stop(); }

TFolderHost* TFolderView::Host() const { return FFolder.Host(); }

void TFolderView::ReDraw() const {
  TFolderHost* host = Host();
  // No repaint is asked during the model's bulk work, without a host, or between BeginUpdate and
  // EndUpdate.
  if (FFolder.InBulk() || host == nullptr || !FCanDraw) return;
  host->RepaintFor(FFolder);
}

void TFolderView::BeginUpdate() {
  FCanDraw = false;
  FHover.Forget();
}

void TFolderView::EndUpdate() {
  FCanDraw = true;
  FHover.Forget();
}

// ---- Following the model ----------------------------------------------------------------------

void TFolderView::ModelChanged(const TModelChange& change) {
  // Selection and listing changes leave flat-list places as they were. Any other change forgets
  // the Shift span, and every such change except an addition also drops a cursor or anchor that no
  // longer shows.
  if (change.Kind != ckSelection && change.Kind != ckListed) {
    FSpanEnd = -1;  // the flat-list places moved: the next Shift move starts its span afresh
    if (change.Kind != ckAdded) DropHiddenCursor();
  }
  switch (change.Kind) {
    case ckFiltered:
      FScrollPos = 0;  // a new filter shows its matches from the top
      Arrange();
      break;
    case ckAdded:
    case ckMoved:
    case ckShown:
      Arrange();
      break;
    case ckSelection:
      ReDraw();
      break;
    case ckListed:
      break;
  }
  // The cursor's entry went (deleted, moved away): the entry now in its place takes over.
  if (change.Kind == ckMoved && FCursor == nullptr && FGonePlace >= 0) FollowGoneCursor();
  if (change.Kind == ckMoved) FGonePlace = -1;
}

void TFolderView::FollowGoneCursor() {
  const std::vector<TItemPointer>& list = FFolder.Pointers();
  const int count = int(list.size());
  // Searches forward from the old place (clamped to the last place), then backward. Example: place
  // 5 in a list of 4 checks 3 forward, then 3, 2, 1, 0 backward. In an empty list both loops start
  // at -1 and stop at once. When no entry shows, the cursor stays none.
  for (const int step : {1, -1})
    for (int i = std::min(FGonePlace, count - 1); 0 <= i && i < count; i += step)
      if (TItemData* entry = list[size_t(i)].ItemData; ShownEntry(entry)) {
        FCursor = FAnchor = entry;
        FSpanEnd = -1;
        return;
      }
}

void TFolderView::Reset() {
  // Hover is left first so the leave handlers run while the items are still reachable.
  Force_ItemLeave();
  FOnScreen.clear();
  FDrawn.clear();
  FRows.clear();
  FRowHint = 0;
  FTallestRow = 0;
  FScrollPos = 0;
  FScrollMax = 0;
  FCursor = nullptr;
  FAnchor = nullptr;
  FGoalX = -1;
  FSpanEnd = -1;
  FGonePlace = -1;
}

void TFolderView::ItemGone(const TItemData& item) {
  // Both sets must lose the item, or the next PaintItems would call ReleaseViewParts through a
  // pointer to a freed item. The const_cast only serves the lookup.
  FOnScreen.erase(const_cast<TItemData*>(&item));
  FDrawn.erase(const_cast<TItemData*>(&item));
  if (&item == FCursor) {
    FCursor = nullptr;
    // An item with no flat-list place leaves -1, so no entry takes over the cursor.
    FGonePlace = item.idHasPointer ? item.idPointer : -1;
  }
  // The span is measured from the anchor, so it goes with it.
  if (&item == FAnchor) FAnchor = nullptr, FSpanEnd = -1;
}

void TFolderView::ReleaseViewParts(TItemData& item) {
  // Removed from the set first, so a later paint does not release the same parts again.
  FOnScreen.erase(&item);
  item.ReleaseViewParts();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFolderView::Arrange() {
  NV_ASSERT_UI_THREAD();
  FRows.clear();
  FTallestRow = 0;
  FRowsSorted = true;
  TFolderHost* host = Host();
  // With no groups or no host there are no rows, and CalcScroll sets the scroll range to zero.
  if (FFolder.Groups().empty() || host == nullptr) {
    CalcScroll();
    return;
  }
  const gfx::TRect area = host->ItemArea();
  const int width = area.Right - area.Left;
  const TGroupData* prev = nullptr;  // the last visible group before this one
  for (const auto& owned : FFolder.Groups()) {
    TGroupData& group = *owned;
    // Groups of exactly the base class, and list-style groups, span the item area's width less the
    // header cut and right margin, at header height.
    if (group.ClassName() == std::string_view(TGroupData::StaticClassName()) ||
        group.ID_STYLE == vsList) {
      group.ID_WIDTH = width - kHeaderWidthCut - kRightMargin;
      group.ID_HEIGHT = kHeaderHeight;
    }
    // Flow layout: the group goes right of the last visible group on the same line when it fits
    // before the right margin. Otherwise it starts a new line at the area's left, below that group
    // by its gdHeight plus the vertical gap.
    if (prev != nullptr) {
      int x = prev->SC_POS.X + kTileGapX + prev->ID_WIDTH;
      int y = prev->SC_POS.Y;
      if (x + kTileGapX + group.ID_WIDTH > width - kRightMargin) {
        x = area.Left;
        y = prev->SC_POS.Y + kTileGapY + prev->gdHeight;
      }
      group.SC_POS = {x, y};
    } else {
      // The first visible group, and any hidden group before it, starts at the area's top shifted
      // up by the scroll position; everything else follows from it, which is how scrolling moves
      // the layout.
      group.SC_POS = {area.Left, area.Top - FScrollPos};
    }
    if (group.ID_VISIBLE) NoteLaidOut(group);
    group.gdHeight = 0;
    if (group.gdCollapsed) {
      Arrange_Group(group);  // notes each tile it places
    } else if (group.ID_VISIBLE) {
      // A group that keeps its items where they were still shows them there.
      if (const TItemData::TItemList* items = group.ExistingSubItems())
        for (const auto& item : *items)
          if (item->ID_VISIBLE) NoteLaidOut(*item);
    }
    if (group.gdHeight == 0) group.gdHeight = group.ID_HEIGHT;
    // Hidden groups never become the previous group, so they take no room in the flow.
    if (group.ID_VISIBLE) prev = &group;
  }
  // Rows come in display order, unless a group kept its items where they were.
  if (!FRowsSorted)
    std::stable_sort(FRows.begin(), FRows.end(),
                     [](const TLayoutRow& a, const TLayoutRow& b) { return a.Top < b.Top; });
  // Runs after the sort, once all group heights are final.
  CalcScroll();
}

void TFolderView::Arrange_Group(TGroupData& group) { group.SubItems_Arrange(); }

// Consecutive items with the same top join one row: its place range widens by min and max and its
// bottom takes the lowest. Example: tops 100, 100, 160 at places 3, 4, 5 give rows {100, 3..4} and
// {160, 5..5}. Returning to an earlier top after another opens a second row with that top, so
// several rows can share a top.
void TFolderView::NoteLaidOut(const TItemData& item) {
  const TGroupData* group = item.idGroupData;
  if (group != nullptr && !group->ID_VISIBLE) return;  // placed, but neither painted nor hit
  const int top = item.SC_POS.Y;
  const int bottom = top + item.ID_HEIGHT;
  const int place = item.idPointer;
  if (!FRows.empty() && FRows.back().Top == top) {
    TLayoutRow& row = FRows.back();
    row.First = std::min(row.First, place);
    row.Last = std::max(row.Last, place);
    row.Bottom = std::max(row.Bottom, bottom);
  } else {
    // A top above the last row's means the rows are out of display order; Arrange then sorts them.
    if (!FRows.empty() && top < FRows.back().Top) FRowsSorted = false;
    FRows.push_back({top, bottom, place, place});
  }
  // The tallest row bounds every backward search; it never shrinks until the next Arrange.
  FTallestRow = std::max(FTallestRow, FRows.back().Bottom - FRows.back().Top);
}

void TFolderView::RowsBetween(int top, int bottom, int& first, int& last) const {
  first = 0;
  last = -1;
  // Rows starting more than FTallestRow above Top cannot reach it. Example: tallest 120, Top 0:
  // the search starts at the first row whose top is -120 or lower down.
  if (FRows.empty()) return;
  // The first row that may reach Top starts at most the tallest row's height above it.
  auto from = std::lower_bound(FRows.begin(), FRows.end(), top - FTallestRow,
                               [](const TLayoutRow& row, int value) { return row.Top < value; });
  auto to = std::upper_bound(from, FRows.end(), bottom,
                             [](int value, const TLayoutRow& row) { return value < row.Top; });
  for (auto row = from; row != to; ++row) {
    if (row->Bottom < top) continue;
    // The first matching row sets First, so the starting 0 cannot win the minimum.
    if (last < first) first = row->First;
    first = std::min(first, row->First);
    last = std::max(last, row->Last);
  }
}

// First.SC_POS.Y already carries the scroll shift, so the extent is the same at any scroll
// position. Example: first group at Y 10, last at Y 900 with height 300, area 600 tall: 900 + 300
// - 10 - 600 + 20 = 610. The host is told even when the range stays zero.
void TFolderView::CalcScroll() {
  FScrollMax = 0;
  TFolderHost* host = Host();
  if (host == nullptr) return;
  const TFolderModel::TGroupList& groups = FFolder.Groups();
  if (!groups.empty()) {
    const TGroupData& first = *groups.front();
    const TGroupData& last = *groups.back();
    const gfx::TRect area = host->ItemArea();
    FScrollMax =
        std::max(0, last.SC_POS.Y + last.gdHeight - first.SC_POS.Y - (area.Bottom - area.Top) + 20);
  }
  host->ScrollRangeChanged();
}

// ---- Scrolling ------------------------------------------------------------------------------

void TFolderView::SetScrollPos(int pos) {
  // GlideStep moves FScrollPos itself, so only calls from elsewhere reach this.
  if (FGlideTarget >= 0) {  // a scroll from elsewhere ends the cursor's glide
    FGlideTarget = -1;
    FWheelTimer.Stop();
    if (Host() != nullptr) Host()->SetScrolling(false);
  }
  // Pos is stored as given; it is not clamped to the range here.
  if (pos == FScrollPos) return;
  FScrollPos = pos;
  Arrange();
  ReDraw();
}

void TFolderView::On_MouseWheel(ctrl::TWheelMessage& message) {
  const int delta = message.WheelDelta;
  // A negative delta scrolls down; a notch toward an end already reached does nothing and leaves
  // Result untouched.
  const bool down = delta < 0 && FScrollPos < FScrollMax;
  const bool up = delta > 0 && FScrollPos > 0;
  if (!down && !up) return;
  if (Host() != nullptr) Host()->SetScrolling(true);
  FGlideTarget = -1;
  // A notch in the same direction restarts the deceleration; one the other way turns it round.
  FWheelSteps = kWheelSteps;
  // Only the sign of the stored delta is used.
  FWheelDir = delta;
  message.Result = 1;
  WheelStep();
  // The first step happens at once; the timer runs only while more steps remain, there is room
  // below, and a UI loop exists.
  if (FWheelSteps > 1 && FScrollPos < FScrollMax && platform::HasUiLoop())
    FWheelTimer.SetInterval(kWheelTickMs), FWheelTimer.Start();
}

void TFolderView::WheelStep() {
  // Each tick moves WheelScroll times the steps left, so the moves shrink. Example: WheelScroll 3
  // and 4 steps left move 12, then 9, then 6. A negative direction raises the position, which
  // scrolls down.
  const int step = config::Options()->Mouse.WheelScroll * (FWheelDir < 0 ? 1 : -1);
  FScrollPos = std::clamp(step * FWheelSteps + FScrollPos, 0, std::max(0, FScrollMax));
  --FWheelSteps;
  Arrange();
  ReDraw();
  // Keeps going while more than one step is left and the bottom is not reached; otherwise the
  // timer stops and the host stops reporting scrolling.
  if (FWheelSteps > 1 && FScrollPos < FScrollMax) return;
  FWheelTimer.Stop();
  if (Host() != nullptr) Host()->SetScrolling(false);
}

// ---- Painting -------------------------------------------------------------------------------

void TFolderView::PaintItems(gfx::TBitmap32& target) {
  NV_ASSERT_UI_THREAD();
  if (Host() == nullptr) return;
  // While FPainting is set, NoteOnScreen records each tile a group draws in FDrawn.
  FPainting = true;
  FDrawn.clear();
  const int height = Host()->HostHeight();
  for (const auto& group : FFolder.Groups()) {
    if (!group->ID_VISIBLE) continue;
    // Groups lying wholly above the top or below the host's height are skipped.
    if (group->SC_POS.Y > height || group->SC_POS.Y + group->gdHeight < 0) continue;
    group->On_Paint(target);
  }
  FPainting = false;
  // Drawn after the groups so the mark lies over the tiles.
  PaintFocusMark(target);
  // Tiles that left the view let go of their caption caches and scaled icons.
  for (auto it = FOnScreen.begin(); it != FOnScreen.end();) {
    if (FDrawn.count(*it) == 0) {
      TItemData* item = *it;
      // Erased before the release, so the iterator stays valid.
      it = FOnScreen.erase(it);
      item->ReleaseViewParts();
    } else {
      ++it;
    }
  }
}

void TFolderView::PaintGroupItems(TGroupData& group, gfx::TBitmap32& target) {
  if (Host() == nullptr) return;
  int first = 0;
  int last = -1;
  RowsBetween(0, Host()->HostHeight(), first, last);
  // The group's items follow its own place in the flat list, so the search starts past it and
  // within the rows in view.
  for (int i = std::max(first, group.idPointer + 1); i <= last; ++i) {
    TItemData* item = FFolder.Pointers()[size_t(i)].ItemData;
    if (item->idGroupData != &group) {
      // Items with no group are skipped; the first item of a group placed after this one ends the
      // loop.
      if (item->idGroupData != nullptr && item->idGroupData->idPointer > group.idPointer) break;
      continue;
    }
    if (item->ID_VISIBLE && item->Showing()) item->On_Paint(target);
  }
}

void TFolderView::NoteOnScreen(TItemData& item) {
  FOnScreen.insert(&item);
  // Every call marks the tile as holding view parts, but it counts as drawn only inside
  // PaintItems.
  if (FPainting) FDrawn.insert(&item);
}

// ---- Hover and hit tests --------------------------------------------------------------------

bool TFolderView::ItemAtXY(int x, int y, bool deep, TItemData*& item) const {
  item = nullptr;
  if (FFolder.Groups().empty() || FRows.empty()) return false;
  // Rows are in display order and their tops only grow; a row that holds Y starts at most the
  // tallest row's height above it.
  auto after = FRows.begin() + ptrdiff_t(RowAfter(y));
  int best = -1;
  // Walks back from the first row below Y and stops once a row starts more than FTallestRow above
  // Y. Within a row the first visible tile containing the point wins, and across overlapping rows
  // the lowest place wins.
  for (auto row = after; row != FRows.begin();) {
    --row;
    if (row->Top < y - FTallestRow) break;
    if (y > row->Bottom) continue;
    for (int i = row->First; i <= row->Last; ++i) {
      TItemData* entry = FFolder.Pointers()[size_t(i)].ItemData;
      if (!entry->ID_VISIBLE) continue;
      const gfx::TRect r = entry->ItemRect();
      if (r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom) {
        if (best < 0 || i < best) best = i;
        break;
      }
    }
  }
  if (best < 0) return false;
  item = FFolder.Pointers()[size_t(best)].ItemData;
  // A deep test descends into the hit item's sub-items when it has them.
  if (deep && item->ExistingSubItems() != nullptr)
    if (TItemData* sub = item->SubItemAtXY(x, y)) item = sub;
  return true;
}

size_t TFolderView::RowAfter(int y) const {
  // The mouse moves a little at a time: the row found last, or one beside it, usually holds Y
  // again, and a hit test then costs the same in any size of folder.
  auto holds = [&](size_t after) {
    // Holds checks that row After - 1 starts at or above Y and row After starts below it. For
    // FRowHint 0, FRowHint - 1 wraps to the largest size_t, and the After <= size test rejects it.
    return after <= FRows.size() && (after == 0 || FRows[after - 1].Top <= y) &&
           (after == FRows.size() || y < FRows[after].Top);
  };
  for (const size_t guess : {FRowHint, FRowHint + 1, FRowHint - 1})
    if (holds(guess)) return FRowHint = guess;
  const auto found =
      std::upper_bound(FRows.begin(), FRows.end(), y,
                       [](int value, const TLayoutRow& row) { return value < row.Top; });
  // Example: tops 0, 100, 200 and Y 150 give 2.
  return FRowHint = size_t(found - FRows.begin());
}

TItemData* TFolderView::ItemAtXY(int x, int y) const {
  TItemData* item = nullptr;
  ItemAtXY(x, y, false, item);
  return item;
}

bool TFolderView::ItemNotify(int x, int y, bool deep, TItemData*& item) {
  TItemData* hit = nullptr;
  ItemAtXY(x, y, deep, hit);
  // The tracker calls ItemLeave for the previous hot item and ItemEnter for the new one.
  FHover.Track(
      hit, [&](ctrl::TSmartCtrl& old) { ItemLeave(static_cast<TItemData*>(&old), x, y); },
      [&](ctrl::TSmartCtrl& fresh) { ItemEnter(static_cast<TItemData*>(&fresh), x, y); });
  item = HotItem();
  // No repaint is asked while the host reports scrolling.
  if (Host() != nullptr && !Host()->Scrolling()) ReDraw();
  return item != nullptr;
}

void TFolderView::ItemEnter(TItemData* item, int x, int y) {
  if (!ctrl::TSmartCtrl::Live(item)) return;
  item->On_Enter(x, y);
  // The selection tip shows only when more than one entry is selected and this one is among them,
  // 10 pixels past the tile's bottom-right corner.
  if (FFolder.SelCount() > 1 && item->Selected() && Host() != nullptr)
    Host()->ShowSelectionTip(FFolder.SelCount(), FFolder.SelectedSize(),
                             item->SC_POS.X + item->ID_WIDTH + 10,
                             item->SC_POS.Y + item->ID_HEIGHT + 10);
}

void TFolderView::ItemLeave(TItemData* item, int x, int y) {
  if (!ctrl::TSmartCtrl::Live(item)) return;
  item->On_Leave(x, y);
  if (Host() != nullptr) {
    Host()->HideSelectionTip();
    Host()->HideTip();
  }
}

void TFolderView::Force_ItemLeave() {
  // -1, -1 is passed as the position, since no mouse point applies.
  FHover.LeaveAll(
      [this](ctrl::TSmartCtrl& item) { ItemLeave(static_cast<TItemData*>(&item), -1, -1); });
}

bool TFolderView::Item_Active(TItemData*& item) const {
  item = HotItem();
  return item != nullptr;
}

TItemData* TFolderView::HotItem() const { return static_cast<TItemData*>(FHover.Hot()); }

// ---- Keyboard cursor ------------------------------------------------------------------------

void TFolderView::SetCursor(TItemData* item) {
  // Group headers cannot take the cursor; a cleared goal column and span make the next moves start
  // afresh.
  if (item != nullptr && !IsEntry(item)) return;
  FCursor = item;
  FAnchor = item;
  FGoalX = -1;
  FSpanEnd = -1;
  if (item != nullptr) ScrollIntoView(*item);
  ReDraw();
}

void TFolderView::ExtendSelectionTo(TItemData* item) {
  if (item == nullptr || !IsEntry(item)) return;
  // With no anchor, the cursor (or Item itself) becomes it, so SelectSpanTo always has an anchor.
  if (FAnchor == nullptr) FAnchor = FCursor != nullptr ? FCursor : item;
  SelectSpanTo(*item);
  FCursor = item;
  ScrollIntoView(*item);
  ReDraw();
}

bool TFolderView::CursorKey(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  using namespace platform;
  if (shift.Alt()) return false;  // Alt with an arrow browses (back, forward, up)
  if (key == VK_SPACE) {
    if (!shift.Ctrl() || shift.Shift() || FCursor == nullptr) return false;
    // Ctrl+Space toggles the cursor's entry and makes it the anchor of a fresh span.
    if (FCursor->Selected())
      FFolder.ItemDeSelect(FCursor);
    else
      FFolder.ItemSelect(FCursor);
    FAnchor = FCursor;
    FSpanEnd = -1;
    ReDraw();
    return true;
  }
  const bool vertical = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
  if (!vertical && key != VK_LEFT && key != VK_RIGHT && key != VK_HOME && key != VK_END)
    return false;
  TItemData* target = CursorTarget(key);
  if (target == nullptr) return false;  // nothing shows: the key does nothing
  // Only vertical keys keep FGoalX, so repeated Up and Down hold their column across shorter rows.
  if (!vertical) FGoalX = -1;
  // With Shift, Ctrl plays no part.
  if (shift.Shift()) {
    ExtendSelectionTo(target);
    return true;
  }
  // Plain keys select the target alone and restart the span there; Ctrl moves the cursor and
  // leaves the selection untouched.
  if (!shift.Ctrl()) {
    SelectOnly(*target);
    FAnchor = target;
    FSpanEnd = -1;
  } else if (FAnchor == nullptr) {
    FAnchor = target;
  }
  FCursor = target;
  ScrollIntoView(*target);
  ReDraw();
  return true;
}

TItemData* TFolderView::CursorTarget(ctrl::TVirtualKey key) {
  using namespace platform;
  if (FRows.empty()) return nullptr;
  if (key == VK_HOME) return EndEntry(1);
  if (key == VK_END) return EndEntry(-1);
  // A cursor whose row cannot be found (for example a tile not laid out) counts as no cursor.
  const size_t row = FCursor != nullptr ? RowOf(*FCursor) : FRows.size();
  if (row == FRows.size()) {
    // No cursor yet: the first key lands on the first entry whose row is in view.
    const int top = Host() != nullptr ? Host()->ItemArea().Top : 0;
    // Row tops already carry the scroll shift, so comparing them with the area's top finds the
    // first row in view.
    const auto inView =
        std::lower_bound(FRows.begin(), FRows.end(), top,
                         [](const TLayoutRow& r, int value) { return r.Top < value; });
    const size_t first = RowWithEntry(size_t(inView - FRows.begin()), 1);
    return first < FRows.size() ? RowEnd(first, 1) : EndEntry(1);
  }
  TItemData& from = *FCursor;
  if (key == VK_LEFT || key == VK_RIGHT) {
    const int step = key == VK_RIGHT ? 1 : -1;
    if (TItemData* next = NextInRow(from, row, step)) return next;
    if (step < 0 && row == 0) return &from;
    // size_t(-1) wraps, so row + size_t(step) is the row above when step is -1; row 0 was handled
    // above.
    const size_t other = RowWithEntry(row + size_t(step), step);
    if (other == FRows.size()) return &from;
    FCursorRow = other;
    return RowEnd(other, step);
  }
  // The goal column is the cursor tile's centre, taken on the first vertical move.
  if (FGoalX < 0) FGoalX = from.SC_POS.X + from.ID_WIDTH / 2;
  const int step = key == VK_DOWN || key == VK_NEXT ? 1 : -1;
  size_t to = row + size_t(step);
  if (key == VK_PRIOR || key == VK_NEXT) {
    // A page is the rows that fit the item area, less the one the cursor is on.
    const gfx::TRect area = Host() != nullptr ? Host()->ItemArea() : gfx::TRect{0, 0, 0, 0};
    // Example: area 600 tall, cursor row 150 tall: page 450. From a row top of 1000, Page Down
    // aims at Y 1450, and the reach is the last row starting at or above it. Page Up takes the
    // first row starting at or below 550.
    const int page = std::max(1, (area.Bottom - area.Top) - (FRows[row].Bottom - FRows[row].Top));
    const int y = FRows[row].Top + step * page;
    const auto reach =
        step > 0 ? std::upper_bound(FRows.begin(), FRows.end(), y,
                                    [](int value, const TLayoutRow& r) { return value < r.Top; }) -
                       1
                 : std::lower_bound(FRows.begin(), FRows.end(), y,
                                    [](const TLayoutRow& r, int value) { return r.Top < value; });
    const size_t at = size_t(reach - FRows.begin());
    // A page that reaches no farther than the cursor's row falls back to one row.
    if (step > 0 ? at > row : at < row) to = at;
  }
  if (step < 0 && row == 0) return &from;
  // The start is clamped to the last row, so a page past the end looks back from there.
  size_t found = RowWithEntry(std::min(to, FRows.size() - 1), step);
  if (found == FRows.size()) {
    // Past the last (or first) entry: a page key ends on the last row that shows one.
    found = (key == VK_PRIOR || key == VK_NEXT)
                ? RowWithEntry(std::min(to, FRows.size() - 1), -step)
                : row;
    // The result never lands behind the cursor's row in the move's direction.
    if (step > 0 ? found <= row : found >= row) found = row;
  }
  FCursorRow = found;
  return RowNearest(found, FGoalX);
}

size_t TFolderView::RowOf(const TItemData& item) const {
  const int top = item.SC_POS.Y;
  const int place = item.idPointer;
  // The cursor's row was found last, or the one a move just went to.
  const auto holds = [&](size_t row) {
    return row < FRows.size() && FRows[row].Top == top && FRows[row].First <= place &&
           place <= FRows[row].Last;
  };
  // The cached row is checked first; several rows can share a top, so the scan checks each place
  // range.
  if (holds(FCursorRow)) return FCursorRow;
  auto row = std::lower_bound(FRows.begin(), FRows.end(), top,
                              [](const TLayoutRow& r, int value) { return r.Top < value; });
  for (; row != FRows.end() && row->Top == top; ++row)
    if (row->First <= place && place <= row->Last) return FCursorRow = size_t(row - FRows.begin());
  // Items laid out in no row, such as those in hidden groups, end here.
  return FRows.size();
}

TItemData* TFolderView::RowEnd(size_t row, int step) const {
  const TLayoutRow& r = FRows[row];
  for (int i = step > 0 ? r.First : r.Last; r.First <= i && i <= r.Last; i += step) {
    TItemData* entry = FFolder.Pointers()[size_t(i)].ItemData;
    // A row's place range is a min and max and can span places of other rows; the top check keeps
    // only this row's entries.
    if (ShownEntry(entry) && entry->SC_POS.Y == r.Top) return entry;
  }
  return nullptr;
}

TItemData* TFolderView::RowNearest(size_t row, int x) const {
  const TLayoutRow& r = FRows[row];
  TItemData* best = nullptr;
  int bestDistance = 0;
  for (int i = r.First; i <= r.Last; ++i) {
    TItemData* entry = FFolder.Pointers()[size_t(i)].ItemData;
    if (!ShownEntry(entry) || entry->SC_POS.Y != r.Top) continue;
    // Distance is from the tile's centre; on a tie the lower place stays.
    const int distance = std::abs(entry->SC_POS.X + entry->ID_WIDTH / 2 - x);
    if (best == nullptr || distance < bestDistance) best = entry, bestDistance = distance;
  }
  return best;
}

size_t TFolderView::RowWithEntry(size_t row, int step) const {
  // With step -1, passing row 0 wraps to a huge value, and the size test ends the loop.
  for (; row < FRows.size(); row += size_t(step))
    if (RowEnd(row, 1) != nullptr) return row;
  return FRows.size();
}

TItemData* TFolderView::NextInRow(const TItemData& item, size_t row, int step) const {
  const TLayoutRow& r = FRows[row];
  for (int i = item.idPointer + step; r.First <= i && i <= r.Last; i += step) {
    TItemData* entry = FFolder.Pointers()[size_t(i)].ItemData;
    if (ShownEntry(entry) && entry->SC_POS.Y == r.Top) return entry;
  }
  return nullptr;
}

TItemData* TFolderView::EndEntry(int step) const {
  if (FRows.empty()) return nullptr;
  const size_t row = RowWithEntry(step > 0 ? 0 : FRows.size() - 1, step);
  return row < FRows.size() ? RowEnd(row, step) : nullptr;
}

void TFolderView::SelectOnly(TItemData& item) {
  // The usual case costs nothing more than the two entries: the one selected is the cursor.
  if (FFolder.SelCount() == 1 && FCursor != nullptr && FCursor->Selected())
    FFolder.ItemDeSelect(FCursor);
  else if (!(FFolder.SelCount() == 1 && item.Selected()))
    FFolder.ItemDeSelectAll();
  FFolder.ItemSelect(&item);
}

void TFolderView::SelectSpanTo(TItemData& item) {
  const std::vector<TItemPointer>& list = FFolder.Pointers();
  // FAnchor must be set; ExtendSelectionTo ensures it.
  const int anchor = FAnchor->idPointer;
  const int lo = std::min(anchor, item.idPointer), hi = std::max(anchor, item.idPointer);
  // The span the last Shift move selected; only the places it and the new one do not share
  // change, unless something else is selected too (then everything goes first).
  int oldLo = anchor, oldHi = anchor;
  if (FSpanEnd >= 0) {
    oldLo = std::min(anchor, FSpanEnd);
    oldHi = std::max(anchor, FSpanEnd);
  } else {
    // With no span yet, the old span is the anchor alone, and it counts as selected when the
    // anchor is.
    FSpanCount = FAnchor->Selected() ? 1 : 0;
  }
  // A count that differs from the span's means other entries are selected too, so everything goes
  // and the old span is treated as empty (0..-1).
  if (FFolder.SelCount() != FSpanCount) {
    FFolder.ItemDeSelectAll();
    FSpanCount = 0;
    oldLo = 0;
    oldHi = -1;
  }
  const int count = int(list.size());
  // Example: anchor 5, old end 9, new end 7: places 8 and 9 are deselected and none selected. Then
  // moving to 2: 6 and 7 are deselected and 2, 3, 4 selected. Only shown entries get selected; any
  // selected entry gets deselected.
  EachOutside(std::max(0, oldLo), std::min(count - 1, oldHi), lo, hi, [&](int i) {
    TItemData* entry = list[size_t(i)].ItemData;
    if (IsEntry(entry) && entry->Selected()) FFolder.ItemDeSelect(entry), --FSpanCount;
  });
  EachOutside(std::max(0, lo), std::min(count - 1, hi), oldLo, oldHi, [&](int i) {
    TItemData* entry = list[size_t(i)].ItemData;
    if (ShownEntry(entry) && !entry->Selected()) FFolder.ItemSelect(entry), ++FSpanCount;
  });
  FSpanEnd = item.idPointer;
}

void TFolderView::DropHiddenCursor() {
  const auto hidden = [](const TItemData* item) {
    // A negative place means the item has left the flat list.
    return item != nullptr && (!ShownEntry(item) || item->idPointer < 0);
  };
  if (hidden(FCursor)) FCursor = nullptr;
  if (hidden(FAnchor)) FAnchor = nullptr;
}

void TFolderView::ScrollIntoView(const TItemData& item) {
  TFolderHost* host = Host();
  if (host == nullptr) return;
  const gfx::TRect area = host->ItemArea();
  constexpr int kMargin = 10;
  int top = item.SC_POS.Y - kMargin;
  const int bottom = item.SC_POS.Y + item.ID_HEIGHT + kMargin;
  // The first row of a group shows with the group's header above it.
  const size_t row = RowOf(item);
  const TGroupData* group = item.idGroupData;
  // When the row just above starts at the group's top (its header) and header plus tile fit the
  // area, the header is scrolled in too.
  if (row > 0 && row < FRows.size() && group != nullptr && FRows[row - 1].Top == group->SC_POS.Y &&
      bottom - (group->SC_POS.Y - kMargin) <= area.Bottom - area.Top)
    top = group->SC_POS.Y - kMargin;
  int delta = 0;
  if (top < area.Top)
    delta = top - area.Top;
  else if (bottom > area.Bottom)
    delta = std::min(bottom - area.Bottom, top - area.Top);  // a tall tile shows its top
  if (delta == 0) return;
  const int target = std::clamp(FScrollPos + delta, 0, std::max(0, FScrollMax));
  if (target == FScrollPos) return;
  // Near: the smooth scroll of the wheel; a page or more away: at once.
  if (std::abs(target - FScrollPos) <= area.Bottom - area.Top && platform::HasUiLoop()) {
    FWheelSteps = kWheelSteps;
    FGlideTarget = target;
    host->SetScrolling(true);
    // GlideStep sets FScrollPos itself rather than calling SetScrollPos, which would end the
    // glide.
    GlideStep();
    // The timer starts only when the first step did not already arrive.
    if (FGlideTarget >= 0) FWheelTimer.SetInterval(kWheelTickMs), FWheelTimer.Start();
    return;
  }
  SetScrollPos(target);
}

void TFolderView::GlideStep() {
  // The wheel's deceleration: of the steps left (8, 7 ... 2), this one moves its share of the
  // way that is left.
  int weights = 0;
  for (int n = FWheelSteps; n >= 2; --n) weights += n;
  const int left = FGlideTarget - FScrollPos;
  // Example with 8 steps and 350 pixels left: weights 8 + 7 + ... + 2 = 35, so the move is 80.
  // Then 7 steps, weights 27, 270 left: the move is 70. At 2 steps or fewer the whole rest goes,
  // which also absorbs the integer rounding.
  const int move = FWheelSteps <= 2 || weights == 0 ? left : left * FWheelSteps / weights;
  FScrollPos = std::clamp(FScrollPos + move, 0, std::max(0, FScrollMax));
  --FWheelSteps;
  Arrange();
  ReDraw();
  if (FScrollPos != FGlideTarget && FWheelSteps >= 2) return;
  FGlideTarget = -1;
  FWheelTimer.Stop();
  if (Host() != nullptr) Host()->SetScrolling(false);
}

void TFolderView::PaintFocusMark(gfx::TBitmap32& target) const {
  if (FCursor == nullptr || !FCursor->Showing() || Host() == nullptr) return;
  const gfx::TRect tile = FCursor->ItemRect();
  // The mark is the tile grown by kFocusOutset on every side.
  const gfx::TRect mark{tile.Left - kFocusOutset, tile.Top - kFocusOutset,
                        tile.Right + kFocusOutset, tile.Bottom + kFocusOutset};
  ctrl::TSkinBuffer* skin = Host()->Skin();
  // The picture is used only when the skin has it and it has finished loading.
  if (const ctrl::TImageData* picture =
          skin != nullptr ? skin->GetImageData(kFocusPicture) : nullptr;
      picture != nullptr && !picture->IMD_LOADING) {
    skin->DrawImage(kFocusPicture, target, mark, true);
    return;
  }
  // A theme without the picture still shows where the cursor is: a plain frame two lines wide.
  gfx::FrameRect(target, mark, kFocusFallback);
  // The inner frame, one pixel in, gives the fallback its two-line width.
  gfx::FrameRect(target, {mark.Left + 1, mark.Top + 1, mark.Right - 1, mark.Bottom - 1},
                 kFocusFallback);
}

}  // namespace data
