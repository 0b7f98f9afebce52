#include "browse/NV_FolderView.h"

#include <algorithm>

#include "browse/NV_VirtualFolder.h"
#include "config/NV_Settings.h"
#include "ctrl/NV_CtrlManager.h"
#include "platform/ThreadCheck.h"

namespace data {

TFolderView::TFolderView(TVirtualFolder& folder) : FFolder(folder) {
  FWheelTimer.SetHandler([this] { WheelStep(); });
}

TFolderView::~TFolderView() { FWheelTimer.Stop(); }

TFolderHost* TFolderView::Host() const { return FFolder.Host(); }

void TFolderView::ReDraw() const {
  TFolderHost* host = Host();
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
}

void TFolderView::Reset() {
  Force_ItemLeave();
  FOnScreen.clear();
  FDrawn.clear();
  FRows.clear();
  FRowHint = 0;
  FTallestRow = 0;
  FScrollPos = 0;
  FScrollMax = 0;
}

void TFolderView::ItemGone(const TItemData& item) {
  FOnScreen.erase(const_cast<TItemData*>(&item));
  FDrawn.erase(const_cast<TItemData*>(&item));
}

void TFolderView::ReleaseViewParts(TItemData& item) {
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
  if (FFolder.Groups().empty() || host == nullptr) {
    CalcScroll();
    return;
  }
  const gfx::TRect area = host->ItemArea();
  const int width = area.Right - area.Left;
  const TGroupData* prev = nullptr;  // the last visible group before this one
  for (const auto& owned : FFolder.Groups()) {
    TGroupData& group = *owned;
    if (group.ClassName() == std::string_view(TGroupData::StaticClassName()) ||
        group.ID_STYLE == vsList) {
      group.ID_WIDTH = width - kHeaderWidthCut - kRightMargin;
      group.ID_HEIGHT = kHeaderHeight;
    }
    if (prev != nullptr) {
      int x = prev->SC_POS.X + kTileGapX + prev->ID_WIDTH;
      int y = prev->SC_POS.Y;
      if (x + kTileGapX + group.ID_WIDTH > width - kRightMargin) {
        x = area.Left;
        y = prev->SC_POS.Y + kTileGapY + prev->gdHeight;
      }
      group.SC_POS = {x, y};
    } else {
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
    if (group.ID_VISIBLE) prev = &group;
  }
  // Rows come in display order, unless a group kept its items where they were.
  if (!FRowsSorted)
    std::stable_sort(FRows.begin(), FRows.end(),
                     [](const TLayoutRow& a, const TLayoutRow& b) { return a.Top < b.Top; });
  CalcScroll();
}

void TFolderView::Arrange_Group(TGroupData& group) { group.SubItems_Arrange(); }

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
    if (!FRows.empty() && top < FRows.back().Top) FRowsSorted = false;
    FRows.push_back({top, bottom, place, place});
  }
  FTallestRow = std::max(FTallestRow, FRows.back().Bottom - FRows.back().Top);
}

void TFolderView::RowsBetween(int top, int bottom, int& first, int& last) const {
  first = 0;
  last = -1;
  if (FRows.empty()) return;
  // The first row that may reach Top starts at most the tallest row's height above it.
  auto from = std::lower_bound(FRows.begin(), FRows.end(), top - FTallestRow,
                               [](const TLayoutRow& row, int value) { return row.Top < value; });
  auto to = std::upper_bound(from, FRows.end(), bottom,
                             [](int value, const TLayoutRow& row) { return value < row.Top; });
  for (auto row = from; row != to; ++row) {
    if (row->Bottom < top) continue;
    if (last < first) first = row->First;
    first = std::min(first, row->First);
    last = std::max(last, row->Last);
  }
}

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
  if (pos == FScrollPos) return;
  FScrollPos = pos;
  Arrange();
  ReDraw();
}

void TFolderView::On_MouseWheel(ctrl::TWheelMessage& message) {
  const int delta = message.WheelDelta;
  const bool down = delta < 0 && FScrollPos < FScrollMax;
  const bool up = delta > 0 && FScrollPos > 0;
  if (!down && !up) return;
  if (Host() != nullptr) Host()->SetScrolling(true);
  // A notch in the same direction restarts the deceleration; one the other way turns it round.
  FWheelSteps = kWheelSteps;
  FWheelDir = delta;
  message.Result = 1;
  WheelStep();
  if (FWheelSteps > 1 && FScrollPos < FScrollMax && platform::HasUiLoop())
    FWheelTimer.SetInterval(kWheelTickMs), FWheelTimer.Start();
}

void TFolderView::WheelStep() {
  const int step = config::Options()->Mouse.WheelScroll * (FWheelDir < 0 ? 1 : -1);
  FScrollPos = std::clamp(step * FWheelSteps + FScrollPos, 0, std::max(0, FScrollMax));
  --FWheelSteps;
  Arrange();
  ReDraw();
  if (FWheelSteps > 1 && FScrollPos < FScrollMax) return;
  FWheelTimer.Stop();
  if (Host() != nullptr) Host()->SetScrolling(false);
}

// ---- Painting -------------------------------------------------------------------------------

void TFolderView::PaintItems(gfx::TBitmap32& target) {
  NV_ASSERT_UI_THREAD();
  if (Host() == nullptr) return;
  FPainting = true;
  FDrawn.clear();
  const int height = Host()->HostHeight();
  for (const auto& group : FFolder.Groups()) {
    if (!group->ID_VISIBLE) continue;
    if (group->SC_POS.Y > height || group->SC_POS.Y + group->gdHeight < 0) continue;
    group->On_Paint(target);
  }
  FPainting = false;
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

void TFolderView::PaintGroupItems(TGroupData& group, gfx::TBitmap32& target) {
  if (Host() == nullptr) return;
  int first = 0;
  int last = -1;
  RowsBetween(0, Host()->HostHeight(), first, last);
  for (int i = std::max(first, group.idPointer + 1); i <= last; ++i) {
    TItemData* item = FFolder.Pointers()[size_t(i)].ItemData;
    if (item->idGroupData != &group) {
      if (item->idGroupData != nullptr && item->idGroupData->idPointer > group.idPointer) break;
      continue;
    }
    if (item->ID_VISIBLE && item->Showing()) item->On_Paint(target);
  }
}

void TFolderView::NoteOnScreen(TItemData& item) {
  FOnScreen.insert(&item);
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
  if (deep && item->ExistingSubItems() != nullptr)
    if (TItemData* sub = item->SubItemAtXY(x, y)) item = sub;
  return true;
}

size_t TFolderView::RowAfter(int y) const {
  // The mouse moves a little at a time: the row found last, or one beside it, usually holds Y
  // again, and a hit test then costs the same in any size of folder.
  auto holds = [&](size_t after) {
    return after <= FRows.size() && (after == 0 || FRows[after - 1].Top <= y) &&
           (after == FRows.size() || y < FRows[after].Top);
  };
  for (const size_t guess : {FRowHint, FRowHint + 1, FRowHint - 1})
    if (holds(guess)) return FRowHint = guess;
  const auto found =
      std::upper_bound(FRows.begin(), FRows.end(), y,
                       [](int value, const TLayoutRow& row) { return value < row.Top; });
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
  FHover.Track(
      hit, [&](ctrl::TSmartCtrl& old) { ItemLeave(static_cast<TItemData*>(&old), x, y); },
      [&](ctrl::TSmartCtrl& fresh) { ItemEnter(static_cast<TItemData*>(&fresh), x, y); });
  item = HotItem();
  if (Host() != nullptr && !Host()->Scrolling()) ReDraw();
  return item != nullptr;
}

void TFolderView::ItemEnter(TItemData* item, int x, int y) {
  if (!ctrl::TSmartCtrl::Live(item)) return;
  item->On_Enter(x, y);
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
  FHover.LeaveAll(
      [this](ctrl::TSmartCtrl& item) { ItemLeave(static_cast<TItemData*>(&item), -1, -1); });
}

bool TFolderView::Item_Active(TItemData*& item) const {
  item = HotItem();
  return item != nullptr;
}

TItemData* TFolderView::HotItem() const { return static_cast<TItemData*>(FHover.Hot()); }

}  // namespace data
