/*
 * Places a virtual folder's groups and items on screen, keeps a list of layout rows (top, bottom,
 * first and last flat-list place) built as entries are placed, and uses those rows to limit
 * painting and hit tests to a vertical range. Arrange positions the groups left to right, wrapping
 * at the item area's width, notes each visible entry into the rows through NoteLaidOut, and ends
 * with CalcScroll, which derives the scroll range. A wheel notch starts a decelerating scroll:
 * WheelStep moves, rearranges and redraws, and a timer repeats it until the steps run out.
 * PaintItems paints the groups that reach the host, restarts the icon tasks when the visible rows
 * are not covered, and releases the view parts of every tile that NoteOnScreen did not report
 * during that pass.
 */
#include <algorithm>

#include "data/NV_FolderIcons.h"
#include "data/NV_FolderLayout.h"
#include "data/NV_VirtualFolder.h"
#include "platform/ThreadCheck.h"

namespace data {

// ---- Layout ---------------------------------------------------------------------------------

void TVirtualFolder::Arrange() {
  NV_ASSERT_UI_THREAD();
  // Rows are rebuilt from nothing on each arrange; they count as sorted until NoteLaidOut sees a
  // top above the last row's.
  FRows.clear();
  FTallestRow = 0;
  FRowsSorted = true;
  // With no groups or no holder nothing is placed, but CalcScroll still runs, so the scroll range
  // drops to zero.
  if (vfGroups.empty() || vfHolder == nullptr) {
    CalcScroll();
    return;
  }
  const gfx::TRect area = vfHolder->ItemArea();
  const int width = area.Right - area.Left;
  const TGroupData* prev = nullptr;  // the last visible group before this one
  for (const auto& owned : vfGroups) {
    TGroupData& group = *owned;
    // Only groups whose class is exactly TGroupData, not a subclass, and list-style groups are
    // made to span the width less the header cut and the right margin.
    if (group.ClassName() == std::string_view(TGroupData::StaticClassName()) || group.ID_STYLE == vsList) {
      group.ID_WIDTH = width - kHeaderWidthCut - kRightMargin;
      group.ID_HEIGHT = kHeaderHeight;
    }
    if (prev != nullptr) {
      // With the previous group at X 10 and width 200, this group starts at 210 plus kTileGapX on
      // the same line; if it would then pass width less kRightMargin, it wraps to the area's left
      // edge, below the previous group by its gdHeight plus kTileGapY.
      int x = prev->SC_POS.X + kTileGapX + prev->ID_WIDTH;
      int y = prev->SC_POS.Y;
      if (x + kTileGapX + group.ID_WIDTH > width - kRightMargin) {
        x = area.Left;
        y = prev->SC_POS.Y + kTileGapY + prev->gdHeight;
      }
      group.SC_POS = {x, y};
    } else {
      // The first group starts at the top-left shifted up by the scroll position; every later
      // group chains off it, so the scroll moves them all.
      group.SC_POS = {area.Left, area.Top - vfScrollPos};
    }
    // The header is noted before its items, so its row comes first among the rows of its group.
    if (group.ID_VISIBLE) NoteLaidOut(group);
    // Cleared so arranging the group can set its height; when nothing does, it falls back to
    // ID_HEIGHT below.
    group.gdHeight = 0;
    if (group.gdCollapsed) {
      Arrange_Group(group);  // notes each tile it places
    } else if (group.ID_VISIBLE) {
      // A group that keeps its items where they were still shows them there.
      if (const TItemList* items = group.ExistingSubItems())
        for (const auto& item : *items)
          if (item->ID_VISIBLE) NoteLaidOut(*item);
    }
    if (group.gdHeight == 0) group.gdHeight = group.ID_HEIGHT;
    // A hidden group is still given a position but never becomes the previous group, so the next
    // visible one is placed as if it were absent.
    if (group.ID_VISIBLE) prev = &group;
  }
  // Rows come in display order, unless a group kept its items where they were.
  if (!FRowsSorted)
    std::stable_sort(FRows.begin(), FRows.end(), [](const TLayoutRow& a, const TLayoutRow& b) { return a.Top < b.Top; });
  // Runs last, so the scroll range reads the positions just set.
  CalcScroll();
}

void TVirtualFolder::Arrange_Group(TGroupData& group) { group.SubItems_Arrange(); }

// Entries that share a top with the last row widen it; any other top starts a new row. Items at
// top 100 with places 5, 6 and 7 and bottoms 150, 160 and 150 make one row {100, 160, 5, 7}. Only
// the last row is compared, so a top met again later starts a second row.
void TVirtualFolder::NoteLaidOut(const TItemData& item) {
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
    // A top above the last row's marks the rows unsorted, so Arrange stable-sorts them by top.
    if (!FRows.empty() && top < FRows.back().Top) FRowsSorted = false;
    FRows.push_back({top, bottom, place, place});
  }
  // The tallest row bounds how far above a Y a row can begin and still reach it; RowsBetween and
  // ItemAtXY rely on this bound.
  FTallestRow = std::max(FTallestRow, FRows.back().Bottom - FRows.back().Top);
}

// Gives the smallest First and the largest Last of every row that overlaps Top..Bottom; with none,
// First 0 and Last -1 leave a loop from First to Last running zero times.
void TVirtualFolder::RowsBetween(int top, int bottom, int& first, int& last) const {
  first = 0;
  last = -1;
  if (FRows.empty()) return;
  // The first row that may reach Top starts at most the tallest row's height above it.
  auto from = std::lower_bound(FRows.begin(), FRows.end(), top - FTallestRow,
                               [](const TLayoutRow& row, int value) { return row.Top < value; });
  auto to = std::upper_bound(from, FRows.end(), bottom,
                             [](int value, const TLayoutRow& row) { return value < row.Top; });
  for (auto row = from; row != to; ++row) {
    // A row that starts in range of the bound but ends above Top does not count.
    if (row->Bottom < top) continue;
    // The first row counted replaces the placeholder 0 rather than taking a minimum with it.
    if (last < first) first = row->First;
    first = std::min(first, row->First);
    last = std::max(last, row->Last);
  }
}

// The range is the span from the first group's top to the last group's bottom, less the visible
// height, plus 20, never below 0. First group at -40, last at 900 with height 200 and an area 600
// high give 900 + 200 + 40 - 600 + 20 = 560; the positions include the scroll offset, so the
// difference does not depend on it.
void TVirtualFolder::CalcScroll() {
  vfScrollMax = 0;
  TGroupData* first = nullptr;
  TGroupData* last = nullptr;
  if (vfHolder != nullptr && Group_Get(TEnd::First, first) && Group_Get(TEnd::Last, last)) {
    const gfx::TRect area = vfHolder->ItemArea();
    vfScrollMax = std::max(0, last->SC_POS.Y + last->gdHeight - first->SC_POS.Y - (area.Bottom - area.Top) + 20);
  }
  // The holder is told even when the range did not change.
  if (vfHolder != nullptr) vfHolder->ScrollRangeChanged();
}

// ---- Wheel ----------------------------------------------------------------------------------

void TVirtualFolder::On_MouseWheel(ctrl::TWheelMessage& message) {
  const int delta = message.WheelDelta;
  // A negative delta scrolls down; a notch toward an end already reached does nothing and is not
  // marked handled.
  const bool down = delta < 0 && vfScrollPos < vfScrollMax;
  const bool up = delta > 0 && vfScrollPos > vfScrollMin;
  if (!down && !up) return;
  if (vfHolder != nullptr) vfHolder->SetScrolling(true);
  // A notch in the same direction restarts the deceleration; one the other way turns it round.
  vfScrollTemp = kWheelSteps;
  vfScrollDir = delta;
  // Marks the wheel message as handled.
  message.Result = 1;
  // The first step runs at once; the timer is started only when more steps remain, the bottom is
  // not reached and an interface loop exists to run it.
  WheelStep();
  if (vfScrollTemp > 1 && vfScrollPos < vfScrollMax && platform::HasUiLoop())
    FWheelTimer.SetInterval(kWheelTickMs), FWheelTimer.Start();
}

void TVirtualFolder::WheelStep() {
  // Each step moves WheelScroll times the remaining count, so the moves shrink: with vfScrollTemp
  // 4 and WheelScroll 3 a notch down moves 12, then 9, then 6, and stops when the count reaches 1.
  const int step = config::Options()->Mouse.WheelScroll * (vfScrollDir < 0 ? 1 : -1);
  // Clamped to 0..vfScrollMax, so an upward run ends at the top even while steps remain.
  vfScrollPos = std::clamp(step * vfScrollTemp + vfScrollPos, 0, std::max(0, vfScrollMax));
  --vfScrollTemp;
  Arrange();
  ReDraw();
  // Continues only while steps remain and the bottom is not reached; otherwise the timer stops and
  // the holder's scrolling flag clears.
  if (vfScrollTemp > 1 && vfScrollPos < vfScrollMax) return;
  FWheelTimer.Stop();
  if (vfHolder != nullptr) vfHolder->SetScrolling(false);
}

// ---- Painting -------------------------------------------------------------------------------

void TVirtualFolder::PaintItems(gfx::TBitmap32& target) {
  NV_ASSERT_UI_THREAD();
  if (vfHolder == nullptr) return;
  // While FPainting is set, each NoteOnScreen also records the tile as drawn in this pass.
  FPainting = true;
  FDrawn.clear();
  const int height = vfHolder->HostHeight();
  for (const auto& group : vfGroups) {
    if (!group->ID_VISIBLE) continue;
    // Groups wholly below the host or wholly above its top are skipped.
    if (group->SC_POS.Y > height || group->SC_POS.Y + group->gdHeight < 0) continue;
    group->On_Paint(target);
  }
  FPainting = false;
  // The icon tasks follow the view: a paint outside the window they were started on starts
  // them again on the new one.
  int first = 0;
  int last = -1;
  RowsBetween(0, height, first, last);
  // The icon tasks are started again when the visible places are not all covered by the icon
  // tasks' range, unless icons are paused globally.
  if (last >= first && !vfGlobalStop && !FIcons->Covers(first, last)) SetIcons(true);
  // Tiles that left the view let go of their caption caches and scaled icons.
  for (auto it = FOnScreen.begin(); it != FOnScreen.end();) {
    if (FDrawn.count(*it) == 0) {
      TItemData* item = *it;
      it = FOnScreen.erase(it);
      item->ReleaseViewParts();
    } else {
      ++it;
    }
  }
}

// Paints the group's items that fall in the visible places, walking the flat list after the
// header; this needs the flat list in group order, as UpdatePointers builds it.
void TVirtualFolder::PaintGroupItems(TGroupData& group, gfx::TBitmap32& target) {
  if (vfHolder == nullptr) return;
  int first = 0;
  int last = -1;
  RowsBetween(0, vfHolder->HostHeight(), first, last);
  // Starts after the header, or at the first visible place when that is later.
  for (int i = std::max(first, group.idPointer + 1); i <= last; ++i) {
    TItemData* item = vfPointers[size_t(i)].ItemData;
    if (item->idGroupData != &group) {
      // An item of a later group ends the walk; ungrouped entries and entries of earlier groups
      // are passed over.
      if (item->idGroupData != nullptr && item->idGroupData->idPointer > group.idPointer) break;
      continue;
    }
    if (item->ID_VISIBLE && item->Showing()) item->On_Paint(target);
  }
}

// Tiles noted outside a PaintItems pass enter FOnScreen but not FDrawn, so the next pass releases
// them unless it draws them again.
void TVirtualFolder::NoteOnScreen(TItemData& item) {
  FOnScreen.insert(&item);
  if (FPainting) FDrawn.insert(&item);
}

}  // namespace data
