/*
 * TDataHolder is a control that shows the current virtual folder's entries and turns keys and
 * mouse presses, moves and releases into cursor moves, selections, menus, drags and file commands
 * on that folder. Painting runs back to front: the background, then the folder's items, then the
 * rubber band, then child controls. A press records the folder it landed in (FPressFolder) and the
 * selection count at that moment. The release acts only when that folder is still the active one
 * and no band was dragged; moves with a button held down from empty space grow a band that selects
 * the rows it covers. Every service (command view, control manager, menu, rename editor, tips)
 * comes through Context(), and each use checks it for null. Several steps keep a weak reference to
 * the holder or read the active folder again after a call, because that call may destroy the
 * holder or change the folder.
 */
#include "holders/NV_DataHolder.h"

#include <algorithm>

#include "base/Path.h"
#include "browse/NV_FileCommands.h"
#include "browse/NV_FolderMonitor.h"
#include "browse/NV_GroupData.h"
#include "browse/NV_ItemData.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_Settings.h"
#include "config/NV_System.h"
#include "ctrl/NV_CtrlManager.h"
#include "gfx/Draw.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_ViewLink.h"
#include "platform/Dialogs.h"
#include "platform/FileOps.h"
#include "platform/ThreadCheck.h"

namespace data {

namespace {

using ctrl::TMouseButton;
using ctrl::TShiftState;

// True only for a non-null item whose class is TGroupData; group rows are headers in the item
// list, so selection, opening and banding skip them.
bool IsGroupItem(const TItemData* item) { return item != nullptr && item->ClassIs<TGroupData>(); }

// The item under the point that a selection may take: group headers are not entries.
TItemData* EntryAt(const TVirtualFolder& folder, int x, int y) {
  // ItemAtXY may give null; EntryAt gives null both for empty space and for a header, so a click
  // on a header is handled as a click on space.
  TItemData* item = folder.View().ItemAtXY(x, y);
  return IsGroupItem(item) ? nullptr : item;
}

// These flags are set only by PressOnSpace and are cleared by On_MouseUp and CancelBand, so only a
// press on empty space can start a band.
bool AnyDown(const TButtonState& state) {
  return state.BS_LEFT_DOWN || state.BS_RIGHT_DOWN || state.BS_MIDDLE_DOWN;
}

}  // namespace

TDataHolder::~TDataHolder() {
  // The folder may outlive this holder for a moment (its owner frees it after this base): it
  // must not call back into a host that is gone.
  if (TVirtualFolder* folder = ActiveFolder()) folder->Stop_Icons();
}

// This ID is sent with the ActivatedHolder and ScrollRangeChanged events, and Ctrl+3 passes it to
// RemoveHolder.
void TDataHolder::GenerateID() { SC_ID = "Holder" + config::RandomDigits(); }

void TDataHolder::On_Create() {
  // Base creation runs first; the holder then takes a fixed 300 by 300 size at the origin and
  // cannot be dragged.
  TSmartCtrl::On_Create();
  SC_POS = {0, 0};
  SC_WIDTH = 300;
  SC_HEIGHT = 300;
  SC_DRAGABLE = false;
  // The item area starts as the whole holder until a resize lays it out around the bars.
  dhItemArea = {0, 0, SC_WIDTH, SC_HEIGHT};
}

// ---- The current folder ---------------------------------------------------------------------

void TDataHolder::SetFolder(TVirtualFolder* folder) { dhFolder = folder; }

// Sets Folder even when there is none (to null), and returns whether there is one.
bool TDataHolder::ActiveFolder(TVirtualFolder*& folder) const {
  folder = ActiveFolder();
  return folder != nullptr;
}

// Every caller in this file treats a null result as having no folder and does nothing.
TVirtualFolder* TDataHolder::ActiveFolder() const { return dhFolder.Get(); }

void TDataHolder::ReDraw() const {
  // With a command view linked, the whole view is invalidated; without one, the base class
  // repaints this control.
  if (TViewLink* view = Context().Commands)
    view->InvalidateGL();
  else
    TSmartCtrl::ReDraw();
}

// ---- Layout and painting ----------------------------------------------------------------------

void TDataHolder::On_Resize(int w, int h) {
  // Size is stored before the layout and the base handler so both see the new size.
  SC_WIDTH = w;
  SC_HEIGHT = h;
  LayOutItemArea(w, h);
  TSmartCtrl::On_Resize(w, h);
}

// Each bar found moves one edge: a QuickBar at Y 0 and 24 high puts the top at 24 + kBarGap, and a
// PathBar 20 high puts the bottom at h - 20. A missing bar leaves that edge at the holder's edge.
void TDataHolder::LayOutItemArea(int w, int h) {
  dhItemArea = {0, 0, w, h};
  ctrl::TCtrlManager* manager = Context().Controls;
  // Without a control manager the item area stays the full holder.
  if (manager == nullptr) return;
  // The bars lie over the holder; the items keep clear of them, shown or hidden.
  if (ctrl::TSmartCtrl* bar = manager->GetControlData("QuickBar"))
    dhItemArea.Top = bar->SC_POS.Y + bar->SC_HEIGHT + kBarGap;
  if (ctrl::TSmartCtrl* bar = manager->GetControlData("ActionBar"))
    dhItemArea.Left = bar->SC_POS.X + bar->SC_WIDTH + kBarGap;
  if (ctrl::TSmartCtrl* bar = manager->GetControlData("PathBar"))
    dhItemArea.Bottom = h - bar->SC_HEIGHT;
  dhItemArea.Right = w;
}

void TDataHolder::On_Paint(gfx::TBitmap32& target) {
  // The order matters: the band is drawn over the items, and child controls (the bars) are drawn
  // over everything.
  On_PaintBackground(target);
  On_PaintItems(target);
  DrawSelRect(target);
  TSmartCtrl::On_Paint(target);
}

void TDataHolder::On_PaintBackground(gfx::TBitmap32& target) {
  // A background of width 0 paints nothing and leaves the target as it was.
  if (dhBackground.Width() > 0) dhBackground.DrawTo(target, 0, 0);
}

void TDataHolder::On_PaintItems(gfx::TBitmap32& target) {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  folder->PaintItems(target);
}

void TDataHolder::DrawSelRect(gfx::TBitmap32& target) const {
  // DH_SELECTING is set by IsSelecting once the pointer leaves the press point while a button
  // pressed on empty space is held.
  if (!DH_SELECTING) return;
  const gfx::TRect band = DH_SEL_RECT.AsRect();
  gfx::FillRectBlend(target, band, kBandFill);
  gfx::FrameRect(target, band, kBandFrame);
}

void TDataHolder::On_Update() {
  TSmartCtrl::On_Update();
  ReDraw();
}

// ---- Activation and background ----------------------------------------------------------------

void TDataHolder::On_Activate() {
  // Tells the manager's listeners which holder became active, by its SC_ID.
  if (ctrl::TCtrlManager* manager = Context().Controls)
    manager->Notify(ctrl::TEventObject("ActivatedHolder", SC_ID));
}

void TDataHolder::UpdateBack() {}

void TDataHolder::UpdateBack(const TVirtualFolder& folder) {
  // Folders other than the one being shown are ignored.
  if (&folder == ActiveFolder()) UpdateBack();
}

// ---- Keys ---------------------------------------------------------------------------------------

void TDataHolder::On_KeyPress(char32_t key) { TypeAhead(key); }

// A key acts on its press when the view's key map names it. One that acted on its press does
// not act again on its release, whatever modifiers are still held then.
void TDataHolder::On_KeyDown(ctrl::TVirtualKey key, TShiftState shift) {
  FTypeAhead.KeyDown(shift);  // first: an Alt or Ctrl letter never counts as type-ahead
  // A weak reference is needed because the commands may destroy this holder (Ctrl+3 closes its
  // tab); FKeyActedOnDown is written only if the holder is still alive.
  const ctrl::Weak<ctrl::TSmartCtrl> self = this;
  const bool acted = KeyDownCommands(key, shift);
  // Remembers the key that acted so that On_KeyUp swallows its release; 0 means none.
  if (self.Live()) FKeyActedOnDown = acted ? key : 0;
}

bool TDataHolder::KeyDownCommands(ctrl::TVirtualKey key, TShiftState shift) {
  const ctrl::Weak<ctrl::TSmartCtrl> self = this;
  // The view's key map goes first. Keys it does not take reach the cursor and item keys, but only
  // if the holder survived the view's command.
  if (TViewLink* view = Context().Commands; view != nullptr && view->RunKey(key, shift))
    return true;
  return self.Live() && FocusedItemKey(key, shift);
}

void TDataHolder::On_KeyUp(ctrl::TVirtualKey key, TShiftState shift) {
  // A release is swallowed once for a key that acted on its press. Alt+Enter is not taken on its
  // press by FocusedItemKey, so its release reaches KeyUpCommands, which shows the properties.
  if (key != 0 && key == FKeyActedOnDown) {
    FKeyActedOnDown = 0;
    return;
  }
  KeyUpCommands(key, shift);
}

void TDataHolder::TypeAhead(char32_t key) {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  TFolderView& view = folder->View();
  // FTypeAhead searches starting from the cursor entry. A match becomes the only selected entry
  // and the cursor; with no match the selection is left as it is.
  TItemData* found = FTypeAhead.Type(key, *folder, view.CursorItem());
  if (found == nullptr) return;
  view.SelectOnly(*found);
  view.SetCursor(found);
}

bool TDataHolder::FocusedItemKey(ctrl::TVirtualKey key, TShiftState shift) {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return false;
  // The view's own cursor handling is tried first; only the keys it does not take are checked
  // below.
  if (folder->View().CursorKey(key, shift)) return true;
  const bool plain = !shift.Ctrl() && !shift.Alt() && !shift.Shift();
  TItemData* focused = folder->View().CursorItem();
  if (key == platform::VK_RETURN && !shift.Alt()) {  // Alt+Enter shows the properties
    // Enter with Ctrl or Shift opens a folder in a tab of its own; plain Enter opens it in place.
    OpenFocused(*folder, shift.Ctrl() || shift.Shift());
    return true;
  }
  // F2 renames the cursor entry, or the selection when there is no cursor entry.
  if (key == platform::VK_F2 && plain) {
    if (focused != nullptr)
      RenameItem(*focused, false);
    else
      RenameSelFiles(false);
    return true;
  }
  const bool shiftOnly = shift.Shift() && !shift.Ctrl() && !shift.Alt();
  // Shift+F10, or the menu key with no modifiers, opens the menu at the focused entry.
  if ((key == platform::VK_F10 && shiftOnly) || (key == platform::VK_APPS && plain)) {
    FocusedMenu(*folder);
    return true;
  }
  return false;
}

void TDataHolder::OpenFocused(TVirtualFolder& folder, bool inTab) {
  TItemData* item = folder.View().CursorItem();
  // With more than one entry selected, InTab is ignored.
  if (folder.SelCount() > 1) {
    // Several: each opens, folders in tabs of their own (one tab cannot show them all).
    std::vector<ctrl::Weak<TItemData>> selected;
    // The selection is first copied into weak references, because opening an entry can change or
    // free the folder's entries; any entry that is gone by then is skipped.
    for (const TItemPointer& entry : folder.Pointers())
      if (!IsGroupItem(entry.ItemData) && entry.ItemData->Selected())
        selected.emplace_back(entry.ItemData);
    for (const ctrl::Weak<TItemData>& each : selected)
      if (TItemData* live = each.Get())
        live->Directory() ? live->OpenInTab()
                          : live->On_MouseDouble(this, TMouseButton::mbLeft, {}, 0, 0);
    return;
  }
  // With no cursor entry, the folder's single selected entry is used; with neither, nothing opens.
  if (item == nullptr && !folder.SelectedItem(item)) return;
  if (inTab && item->Directory())
    item->OpenInTab();
  else
    item->On_MouseDouble(this, TMouseButton::mbLeft, {}, 0, 0);
}

void TDataHolder::FocusedMenu(TVirtualFolder& folder) {
  TMenuRole* menu = RoleOf<TMenuRole>(Context().Menu);
  if (menu == nullptr) return;
  TItemData* item = folder.View().CursorItem();
  // When there is no cursor entry, or it is not showing, the holder's general menu opens kBarGap
  // inside the item area's top-left corner.
  if (item == nullptr || !item->Showing()) {
    menu->PopUpMenu(this, "FileHolderMenu", dhItemArea.Left + kBarGap, dhItemArea.Top + kBarGap);
    return;
  }
  // The menu acts on the selection: the focused entry is in it, as after a right click.
  if (!item->Selected()) {
    folder.ItemDeSelectAll();
    SelectItem(folder, *item);
  }
  std::vector<std::string> keys;
  folder.BuildMenu(keys);
  const gfx::TRect tile = item->ItemRect();
  // The menu opens half the tile's height in from its left and top edges: a tile at (100, 40) that
  // is 64 high gives (132, 72).
  menu->PopUpTypeMenu(keys, tile.Left + tile.Height() / 2, tile.Top + tile.Height() / 2);
}

// The holder's own keys act on it directly; only new tabs are the view's to make.
void TDataHolder::KeyUpCommands(ctrl::TVirtualKey key, TShiftState shift) {
  // Shift may be held along with Ctrl. Ctrl+1 opens a drives file tab, Ctrl+2 opens a drives
  // search tab, and Ctrl+3 closes this holder.
  const bool ctrlOnly = shift.Ctrl() && !shift.Alt();
  // Alt+Enter is handled here, on release, because FocusedItemKey leaves it alone on the press.
  if (key == platform::VK_RETURN && shift.Alt()) DisplayProperties();
  if (TViewLink* view = Context().Commands) {
    if (ctrlOnly && key == '1') view->AddFileTab(TFolderMonitor::kDrivesPath, true);
    if (ctrlOnly && key == '2') view->AddSearchTab(TFolderMonitor::kDrivesPath, true);
  }
  // Closing the tab destroys this holder: nothing of it is touched afterwards.
  if (ctrlOnly && key == '3' && HolderManager != nullptr)
    return HolderManager->RemoveHolder(std::string(SC_ID));
  // Shift+Delete deletes for good, asking first, on its press: its release never trashes.
  if (key == platform::VK_DELETE && !shift.Shift()) DeleteSelFiles();
}

// ---- Mouse
// ----------------------------------------------------------------------------------------

ctrl::TSmartCtrl* TDataHolder::On_MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A child control under the pointer takes the press first; the holder handles only presses on
  // itself.
  if (ctrl::TSmartCtrl* child = TSmartCtrl::On_MouseDown(button, shift, x, y)) return child;
  dhDragStart = {x, y};
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return nullptr;
  // The count at press time lets ReleaseOnItem tell that several entries were selected before this
  // click.
  FPressSelCount = folder->SelCount();
  // A rename in progress is applied before this press acts on anything.
  if (TRenameRole* editor = RoleOf<TRenameRole>(Context().Rename);
      editor != nullptr && editor->Editing())
    editor->ApplyRename();
  if ((folder = ActiveFolder()) == nullptr)
    return nullptr;  // the rename may have changed the folder
  // Marks the folder the press happened in; the release and any drag act only while it still
  // matches.
  FPressFolder = folder;
  // The modifiers are kept here for PressOnItem, which reads Shift from this state.
  DH_BUTTON_STATE.BS_STATE = shift;
  if (TItemData* item = EntryAt(*folder, x, y))
    PressOnItem(button, *folder, *item);
  else
    PressOnSpace(button, *folder, x, y);
  ReDraw();
  return nullptr;
}

void TDataHolder::PressOnItem(TMouseButton button, TVirtualFolder& folder, TItemData& item) {
  // A click puts the keyboard cursor and the anchor on the entry; Shift extends from the anchor.
  if (button == TMouseButton::mbLeft && DH_BUTTON_STATE.BS_STATE.Shift())
    return folder.View().ExtendSelectionTo(&item);
  // A middle click leaves the keyboard cursor where it was.
  if (button != TMouseButton::mbMiddle) folder.View().SetCursor(&item);
  switch (button) {
    case TMouseButton::mbLeft:
      // With several selected the press only adds: the release decides (a drag takes them all).
      if (folder.SelCount() <= 1) folder.ItemDeSelectAll();
      SelectItem(folder, item);
      break;
    case TMouseButton::mbRight:
      if (!item.Selected()) {
        folder.ItemDeSelectAll();
        SelectItem(folder, item);
      }
      break;
    // A middle click on an entry whose path is an existing folder opens it in a new tab, but only
    // while nothing is selected and a view is linked. In every other case the click toggles the
    // entry's selection.
    case TMouseButton::mbMiddle: {
      const std::string path = item.ID_FILE_DATA.FD_PATH();
      TViewLink* view = Context().Commands;
      if (folder.SelCount() == 0 && view != nullptr &&
          config::PathExists(path, config::TPathKind::pkFolder))
        view->AddFileTab(path, true);
      else if (item.Selected())
        folder.ItemDeSelect(&item);
      else
        SelectItem(folder, item);
      break;
    }
    default:
      break;
  }
}

void TDataHolder::PressOnSpace(TMouseButton button, TVirtualFolder& folder, int x, int y) {
  // FBandFirst 0 with FBandLast -1 means no rows have been spanned yet (last is below first), so
  // the first SelRectangle visits only the rows the band covers.
  FBandFirst = 0;
  FBandLast = -1;
  switch (button) {
    case TMouseButton::mbLeft:
      // A left press on space drops the selection, so the band it may start selects from nothing.
      folder.ItemDeSelectAll();
      DH_BUTTON_STATE.BS_LEFT_DOWN = true;
      DH_SEL_START = {x, y};
      break;
    case TMouseButton::mbRight:
      // A right band starts where the press was, like the others.
      folder.ItemDeSelectAll();
      DH_BUTTON_STATE.BS_RIGHT_DOWN = true;
      DH_SEL_START = {x, y};
      break;
    // A middle press keeps the selection, and the band it starts only adds (see SelRectangle).
    case TMouseButton::mbMiddle:
      DH_BUTTON_STATE.BS_MIDDLE_DOWN = true;
      DH_SEL_START = {x, y};
      break;
    default:
      break;
  }
}

ctrl::TSmartCtrl* TDataHolder::On_MouseMove(TShiftState shift, int x, int y) {
  if (ctrl::TSmartCtrl* child = TSmartCtrl::On_MouseMove(shift, x, y)) return child;
  // IsSelecting must run on every move: it records the end point and starts or keeps the band.
  if (IsSelecting(x, y)) {
    // Focus stays locked while the band lasts; On_MouseUp and CancelBand unlock it.
    LockFocus();
    SelRectangle(shift);
    return nullptr;
  }
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return nullptr;
  // The view gets the move first, then updates its hot item. The folder is read again afterwards
  // because either call may change it.
  folder->View().On_MouseMove(shift, x, y);
  TItemData* hot = nullptr;
  folder->View().ItemNotify(x, y, false, hot);
  if ((folder = ActiveFolder()) != nullptr) MaybeBeginDrag(*folder, x, y);
  return nullptr;
}

void TDataHolder::MaybeBeginDrag(TVirtualFolder& folder, int x, int y) {
  ctrl::TCtrlManager* manager = Context().Controls;
  // A drag needs a control manager, a hot item under the pointer and no drag already running.
  if (manager == nullptr || folder.View().HotItem() == nullptr || manager->Dragging()) return;
  if (!FPressFolder.Same(&folder)) return;  // the press was not here, or its band was cancelled
  // Only a held left button can begin a drag.
  if (!manager->KeyStatus->GetStatus(TMouseButton::mbLeft, ctrl::ksPressed)) return;
  // A drag begins once the pointer moves more than DragThreshold pixels on either axis from the
  // press. With a threshold of 4 and a press at (10, 10), a move to (15, 11) begins one; a move to
  // (14, 14) does not.
  const int threshold = config::Options()->Mouse.DragThreshold;
  if (std::abs(x - dhDragStart.X) > threshold || std::abs(y - dhDragStart.Y) > threshold)
    BeginDrag(x, y, this);
}

bool TDataHolder::IsSelecting(int endX, int endY) {
  DH_SEL_END = {endX, endY};
  const bool was = DH_SELECTING;
  // A band needs a button pressed on space and an end point that differs from the start. Moving
  // back to exactly the press point ends DH_SELECTING without touching the selection.
  DH_SELECTING = AnyDown(DH_BUTTON_STATE) &&
                 (DH_SEL_END.X != DH_SEL_START.X || DH_SEL_END.Y != DH_SEL_START.Y);
  // What a cancelled band gives back (the press let go of everything unless the band adds).
  if (DH_SELECTING && !was)
    if (TVirtualFolder* folder = ActiveFolder()) FBandBefore = folder->SelectedPaths();
  return DH_SELECTING;
}

// Returns whether a band was being dragged and has now been cancelled.
bool TDataHolder::CancelBand() {
  if (!DH_SELECTING) return false;
  DH_SELECTING = false;
  DH_BUTTON_STATE = {};
  FPressFolder = nullptr;  // the release that follows acts nowhere, and no drag begins
  UnLockFocus();
  HideSelectionTip();
  if (TVirtualFolder* folder = ActiveFolder()) {
    // The selection from before the band is restored by path, so entries that have left the folder
    // in the meantime are skipped.
    folder->ItemDeSelectAll();
    for (const std::string& path : FBandBefore)
      if (TItemData* item = folder->Item_ByPath(path)) folder->ItemSelect(item);
  }
  FBandBefore.clear();
  ReDraw();
  return true;
}

void TDataHolder::SelRectangle(TShiftState shift) {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr || folder->Pointers().empty() || !DH_SELECTING) return;
  // The first SetRect builds the band from start and end; the second clamps its edges one pixel
  // inside the holder. Edges of left -20, top 80, right 50 and bottom 400 in a 300 by 300 holder
  // at (0, 0) become 1, 80, 50 and 299.
  DH_SEL_RECT.SetRect(DH_SEL_START.X, DH_SEL_START.Y, DH_SEL_END.X, DH_SEL_END.Y, true);
  DH_SEL_RECT.SetRect(std::max(DH_SEL_RECT.Left(), SC_POS.X + 1),
                      std::max(DH_SEL_RECT.Top(), SC_POS.Y + 1),
                      std::min(DH_SEL_RECT.Right(), SC_WIDTH - 1),
                      std::min(DH_SEL_RECT.Bottom(), SC_HEIGHT - 1), false);
  // A middle-button band or a Ctrl drag only selects; entries outside it keep their state.
  const bool onlyAdds = DH_BUTTON_STATE.BS_MIDDLE_DOWN || shift.Ctrl();
  // Only the rows the band spans now or spanned at the last move can change: the press that
  // began it let everything else go (or, when the band only adds, keeps it as it was).
  int first = 0, last = -1;
  folder->View().RowsBetween(DH_SEL_RECT.Top(), DH_SEL_RECT.Bottom(), first, last);
  const int count = int(folder->Pointers().size());
  // The rows visited are the union of this move's span and the last one, clipped to the list. A
  // last span of 3..8 and a new span of 5..12 give 3..12, so rows 3 and 4, which left the band,
  // are deselected. With no last span, only the new span is visited.
  const int from = std::max(0, FBandLast >= FBandFirst ? std::min(first, FBandFirst) : first);
  const int to = std::min(count - 1, FBandLast >= FBandFirst ? std::max(last, FBandLast) : last);
  FBandFirst = first;
  FBandLast = last;
  for (int i = from; i <= to; ++i) {
    TItemData* item = folder->Pointers()[size_t(i)].ItemData;
    if (IsGroupItem(item)) continue;
    // An entry counts as in the band only if it lies within this move's rows, is visible and
    // showing, and overlaps the band's rectangle.
    const bool inBand = i >= first && i <= last && item->ID_VISIBLE && item->Showing() &&
                        DH_SEL_RECT.Intersects(item->ItemRect());
    if (inBand)
      folder->ItemSelect(item);
    else if (!onlyAdds)
      folder->ItemDeSelect(item);
  }
  // The tip follows the pointer, 10 pixels below and to the right of it.
  if (folder->SelCount() > 0)
    ShowSelectionTip(folder->SelCount(), folder->SelectedSize(), DH_SEL_END.X + 10,
                     DH_SEL_END.Y + 10);
  ReDraw();
}

ctrl::TSmartCtrl* TDataHolder::On_MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  ctrl::TSmartCtrl* child = TSmartCtrl::On_MouseUp(button, shift, x, y);
  // The tip is hidden on every release, even one a child control takes.
  HideSelectionTip();
  if (child != nullptr) return child;
  // The button flags are cleared first, so AnyDown is false and no band continues after this
  // release.
  DH_BUTTON_STATE = {};
  TVirtualFolder* folder = ActiveFolder();
  // FPressFolder is read and cleared at once, so a press counts only for the release that follows
  // it.
  const bool pressedHere = FPressFolder.Same(folder);
  FPressFolder = nullptr;
  if (folder == nullptr) return nullptr;
  // Ending a band keeps the selection it made; the release does not also act as a click.
  if (DH_SELECTING) {
    DH_SELECTING = false;
    FBandBefore.clear();
    UnLockFocus();
    ReDraw();
    return nullptr;
  }
  // A release whose press was in another folder, or whose band was cancelled, does nothing.
  if (!pressedHere) return nullptr;
  if (TItemData* item = EntryAt(*folder, x, y))
    ReleaseOnItem(button, shift, *folder, *item, x, y);
  else
    ReleaseOnSpace(button, *folder, x, y);
  // The release may leave no active folder; a redraw happens only when one remains.
  if (ActiveFolder() != nullptr) ReDraw();
  return nullptr;
}

void TDataHolder::ReleaseOnItem(TMouseButton button, TShiftState shift, TVirtualFolder& folder,
                                TItemData& item, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    if (shift.Shift()) return;  // the press extended the selection
    // A plain left click ends with only this entry selected. With three selected, the press kept
    // all three (so a drag takes them all), and a release without a drag leaves just this one.
    if (FPressSelCount > 1 || folder.SelCount() > 1) folder.ItemDeSelectAll();
    SelectItem(folder, item);
    return;
  }
  if (button != TMouseButton::mbRight) return;
  SelectItem(folder, item);
  // Ctrl without Shift opens the folder's context menu with this holder's actions; any other right
  // release opens the type menu built from the folder's keys.
  const bool shellMenu = shift.Ctrl() && !shift.Shift();
  if (shellMenu) return folder.ShowContextMenu(x, y, MenuActions());
  std::vector<std::string> keys;
  folder.BuildMenu(keys);
  if (TMenuRole* menu = RoleOf<TMenuRole>(Context().Menu)) menu->PopUpTypeMenu(keys, x, y);
}

void TDataHolder::ReleaseOnSpace(TMouseButton button, TVirtualFolder& folder, int x, int y) {
  // A left release on space drops the selection; a right release opens the holder's menu at the
  // pointer.
  if (button == TMouseButton::mbLeft) folder.ItemDeSelectAll();
  if (button == TMouseButton::mbRight)
    if (TMenuRole* menu = RoleOf<TMenuRole>(Context().Menu))
      menu->PopUpMenu(this, "FileHolderMenu", x, y);
}

ctrl::TSmartCtrl* TDataHolder::On_MouseDouble(TMouseButton button, TShiftState shift, int x,
                                              int y) {
  if (ctrl::TSmartCtrl* child = TSmartCtrl::On_MouseDouble(button, shift, x, y)) return child;
  TVirtualFolder* folder = ActiveFolder();
  // The folder is recorded so that the release after the double click acts in it.
  FPressFolder = folder;
  if (folder == nullptr) return nullptr;
  // Unlike EntryAt, ItemAtXY also passes group headers to their own double-click handler.
  if (TItemData* item = folder->View().ItemAtXY(x, y))
    item->On_MouseDouble(this, button, shift, x, y);
  return nullptr;
}

ctrl::TSmartCtrl* TDataHolder::On_MouseWheel(ctrl::TWheelMessage& msg) {
  if (ctrl::TSmartCtrl* child = TSmartCtrl::On_MouseWheel(msg)) return child;
  if (TVirtualFolder* folder = ActiveFolder()) folder->View().On_MouseWheel(msg);
  return nullptr;
}

ctrl::TSmartCtrl* TDataHolder::On_DragOver(ctrl::TDragData& dragData, int x, int y) {
  return TSmartCtrl::On_DragOver(dragData, x, y);
}

// ---- File commands ------------------------------------------------------------------------------

void TDataHolder::SelectItem(TVirtualFolder& folder, TItemData& item) {
  folder.ItemSelect(&item);
  // The tip shows when the entry ends up selected and more than one entry is selected. It is
  // placed 10 pixels beyond the entry's bottom-right corner.
  if (item.Selected() && folder.SelCount() > 1)
    ShowSelectionTip(folder.SelCount(), folder.SelectedSize(), item.SC_POS.X + item.ID_WIDTH + 10,
                     item.SC_POS.Y + item.ID_HEIGHT + 10);
}

void TDataHolder::CopyToClipboard() {
  if (TVirtualFolder* folder = ActiveFolder()) data::CopyToClipboard(folder->SelectedPaths());
}

void TDataHolder::CutToClipboard() {
  if (TVirtualFolder* folder = ActiveFolder()) data::CutToClipboard(folder->SelectedPaths());
}

void TDataHolder::PasteFromClipboard() {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  TItemData* selected = nullptr;
  std::string selectedFolder;
  // The selected entry's path is passed only when it is a directory; PasteTarget chooses between
  // it and the folder's own path.
  if (folder->SelectedItem(selected) && selected->Directory())
    selectedFolder = selected->ID_FILE_DATA.FD_PATH();
  data::PasteFromClipboard(PasteTarget(folder->Path(), selectedFolder));
}

void TDataHolder::DeleteSelFiles() {
  if (TVirtualFolder* folder = ActiveFolder()) DeleteSelected(folder->SelectedPaths());
}

namespace {

// The language's Text with "%1" replaced by Value.
std::string Filled(std::string text, std::string_view value) {
  // Only the first "%1" is replaced; a text without one comes back unchanged.
  if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// The question before a deletion for good: the entry's name, or the count and the first names.
std::string DeleteForGoodQuestion(const std::vector<std::string>& paths) {
  // For several paths the text is the count line, a blank line, up to five names each on a line of
  // its own, and then "and N more". Eight paths give five names and "and 3 more".
  constexpr size_t kNamesShown = 5;
  if (paths.size() == 1)
    return Filled(config::Localized("Messages", "DeleteForGood.One",
                                    "Delete \"%1\" for good? It does not go to the trash."),
                  base::BaseName(paths.front()));
  std::string text = Filled(config::Localized("Messages", "DeleteForGood.Many",
                                              "Delete these %1 items for good? They do not go to "
                                              "the trash."),
                            std::to_string(paths.size())) +
                     "\n";
  for (size_t i = 0; i < paths.size() && i < kNamesShown; ++i)
    text += "\n" + base::BaseName(paths[i]);
  if (paths.size() > kNamesShown)
    text += "\n" + Filled(config::Localized("Messages", "DeleteForGood.More", "and %1 more"),
                          std::to_string(paths.size() - kNamesShown));
  return text;
}

}  // namespace

void TDataHolder::DeleteSelFilesForGood() {
  TVirtualFolder* folder = ActiveFolder();
  // The drives view's entries are whole drives: never deleted from here.
  if (folder == nullptr || folder->PathType() == ptQDrive) return;
  std::vector<std::string> paths;
  // A link to a folder is deleted as the link, never the folder it leads to.
  for (const std::string& path : folder->SelectedPaths())
    if (!path.empty()) paths.push_back(base::WithoutTrailingSlash(path));
  // Empty paths are skipped; when none are left, nothing is asked.
  if (paths.empty()) return;
  const platform::TMsgResult answer = platform::TheDialogs().MessageBox(
      DeleteForGoodQuestion(paths),
      config::Localized("Messages", "DeleteForGood.Caption", "Delete"),
      platform::TMsgButtons::mbOkCancel, platform::TMsgKind::mkWarning);
  // Any answer other than OK cancels the deletion.
  if (answer != platform::TMsgResult::mrOk) return;
  platform::TFileOpRequest request;
  request.Kind = platform::TFileOpKind::okDelete;
  request.Sources = paths;
  platform::TheFileOps().Start(std::move(request));
}

void TDataHolder::DisplayProperties() {
  if (TVirtualFolder* folder = ActiveFolder()) data::DisplayProperties(folder->SelectedPaths());
}

void TDataHolder::CreateFolder() {
  if (TVirtualFolder* folder = ActiveFolder())
    data::CreateFolder(folder->Path(), folder->SelectedPaths());
}

void TDataHolder::CreateEmptyFolder() {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr || folder->PathType() == ptQDrive) return;
  const TCreateFolderResult made = data::CreateFolder(folder->Path(), false, {});
  if (!made && !made.Error)
    platform::TheDialogs().MessageBox(made.Error.Message(), "Norvo", platform::TMsgButtons::mbOk,
                                      platform::TMsgKind::mkError);
}

void TDataHolder::OpenSelectedInTabs() {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  // The selection is collected before anything opens, so no entry is opened during the walk over
  // Pointers().
  std::vector<TItemData*> selected;
  for (const TItemPointer& entry : folder->Pointers())
    if (!IsGroupItem(entry.ItemData) && entry.ItemData->Selected())
      selected.push_back(entry.ItemData);
  for (TItemData* item : selected) item->OpenInTab();
}

void TDataHolder::OpenInExplorer() {
  TVirtualFolder* folder = ActiveFolder();
  if (folder == nullptr) return;
  // With nothing selected, the folder itself opens in the file browser, and any error text it
  // reports is shown in a message box.
  if (folder->SelCount() == 0) {
    std::string error;
    if (!OpenInFileBrowser(folder->Path(), {}, error) && !error.empty())
      platform::TheDialogs().MessageBox(error, "Norvo", platform::TMsgButtons::mbOk,
                                        platform::TMsgKind::mkError);
    return;
  }
  for (const TItemPointer& entry : folder->Pointers())
    if (!IsGroupItem(entry.ItemData) && entry.ItemData->Selected())
      entry.ItemData->OpenInExplorer();
}

platform::TContextMenuActions TDataHolder::MenuActions() {
  // The actions hold a weak reference to this holder; an action run after the holder is gone does
  // nothing.
  const ctrl::Weak<TDataHolder> self = this;
  auto run = [self](void (TDataHolder::*command)()) {
    return [self, command] {
      if (TDataHolder* holder = self.Get()) (holder->*command)();
    };
  };
  platform::TContextMenuActions actions;
  // When exactly one entry is selected, Open acts as a double click on it; otherwise every
  // selected entry opens in a tab.
  actions.Open = [self] {
    TDataHolder* holder = self.Get();
    TVirtualFolder* folder = holder != nullptr ? holder->ActiveFolder() : nullptr;
    if (folder == nullptr) return;
    TItemData* item = nullptr;
    if (folder->SelCount() == 1 && folder->SelectedItem(item))
      item->On_MouseDouble(holder, ctrl::TMouseButton::mbLeft, {}, 0, 0);
    else
      holder->OpenSelectedInTabs();
  };
  actions.Cut = run(&TDataHolder::CutToClipboard);
  actions.Copy = run(&TDataHolder::CopyToClipboard);
  actions.Paste = run(&TDataHolder::PasteFromClipboard);
  actions.Trash = run(&TDataHolder::DeleteSelFiles);
  actions.Properties = run(&TDataHolder::DisplayProperties);
  return actions;
}

void TDataHolder::ShowContextMenu(gfx::TPoint pos) {
  if (TVirtualFolder* folder = ActiveFolder()) folder->ShowContextMenu(pos.X, pos.Y, MenuActions());
}

void TDataHolder::QuickFilter(std::string_view text) {
  if (TVirtualFolder* folder = ActiveFolder()) folder->QuickFilter(text);
}

void TDataHolder::DisplayAbout() {
  const auto& maker = Context().MakeAboutWindow;
  if (!maker) return;
  if (std::unique_ptr<ctrl::TSmartCtrl> window = maker()) {
    if (ctrl::TSmartCtrl* shown = AddItem(std::move(window))) shown->SetVisible(true);
    ReDraw();
  }
}

// ---- The folder's host
// ----------------------------------------------------------------------------

void TDataHolder::RepaintFor(const TVirtualFolder& folder) {
  // Repaints only for the folder being shown, and only when this holder has no manager or is its
  // manager's active holder.
  const bool shown =
      &folder == ActiveFolder() && (HolderManager == nullptr || HolderManager->IsActive(*this));
  if (shown) ReDraw();
}

void TDataHolder::ScrollRangeChanged() {
  if (ctrl::TCtrlManager* manager = Context().Controls)
    manager->Notify(ctrl::TEventObject("ScrollRangeChanged", SC_ID));
}

ctrl::TSkinBuffer* TDataHolder::Skin() {
  TViewLink* view = Context().Commands;
  return view != nullptr ? view->Skin() : nullptr;
}

TIconCache& TDataHolder::IconCache() {
  if (HolderManager != nullptr) return HolderManager->IconCache();
  // One shared cache, sized 32 << 20 (33,554,432), serves every holder that has no manager.
  static TIconCache spare(int64_t(32) << 20);  // a holder outside a manager (tests, previews)
  return spare;
}

void TDataHolder::NavigateTo(const std::string&) {}

void TDataHolder::OpenInNewTab(const std::string& path) {
  if (TViewLink* view = Context().Commands) view->AddFileTab(path, true);
}

void TDataHolder::ShowSelectionTip(int count, int64_t size, int x, int y) {
  if (TSelectTipRole* tip = RoleOf<TSelectTipRole>(Context().SelectTip))
    tip->PopUp(count, size, x, y);
}
void TDataHolder::HideSelectionTip() {
  if (TSelectTipRole* tip = RoleOf<TSelectTipRole>(Context().SelectTip)) tip->PopDown();
}
void TDataHolder::ShowTip(const std::string& text, int x, int y) {
  if (TTipRole* tip = RoleOf<TTipRole>(Context().Tip)) tip->PopUp(text, x, y);
}
void TDataHolder::HideTip() {
  if (TTipRole* tip = RoleOf<TTipRole>(Context().Tip)) tip->PopDown();
}

}  // namespace data
