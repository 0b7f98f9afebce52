/*
 * Turns the lines of the owner's settings section into items of its list and writes the section
 * back after each change. Load reads the section on the owner's task, and AddLoaded then builds
 * the items on the interface thread through Insert. Drop and DragWithCtrl add or move items, and
 * TakeNeighbourSide gives each one the side of the item before it. Removal goes through a
 * one-entry menu whose event RemovalAsked recognises. FItems and FLines are kept in step: Insert
 * records each made item's text in FLines, and every change ends in Changed, which saves FLines in
 * the order of FItems.
 */
#include "controls/NV_ItemStrip.h"

#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "controls/NV_MenuManager.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"

namespace controls {

namespace {

// The menu entry's command and the event ID that RemovalAsked matches are this one string, so both
// sides stay equal.
constexpr const char* kRemoveCommand = "Control.RemoveItem";

// Gives the word that SetAlign stores for a side; any side that is not right, top or bottom,
// asLeft included, gives "Left".
std::string SideWord(ctrl::TAlignSide side) {
  switch (side) {
    case ctrl::asRight:
      return "Right";
    case ctrl::asTop:
      return "Top";
    case ctrl::asBot:
      return "Bot";
    default:
      return "Left";
  }
}

// Does nothing when the view has no control manager yet, as before the owner has joined a view.
void ResizeView(const ctrl::TViewContext& context) {
  if (ctrl::TCtrlManager* manager = context.Controls) manager->Resize();
}

}  // namespace

TItemStrip::TItemStrip(ctrl::TSmartCtrl& owner, TContextOf context, ctrl::TControlList& items,
                       std::string section, bool vertical)
    : FOwner(owner),
      FContext(std::move(context)),
      FItems(items),
      FVertical(vertical),
      FLines(std::move(section)) {}

// ---- Loading and writing back -------------------------------------------------------------------

void TItemStrip::Load() {
  // Cleared only in AddLoaded, so Loading() stays true for as long as the read is in flight.
  FLoading = true;
  tasks::TSmartTask& task = FOwner.Parts().TaskManager->CreateTask("ItemStrip.Load", false);
  // The owner's death stops its tasks and expires its handle, and the strip dies with it.
  tasks::RunThenReply(
      task, [section = Section()](tasks::TSmartTask&) { return TItemSection::Read(section); },
      ctrl::Weak<ctrl::TSmartCtrl>(&FOwner), FLoads,
      [strip = this](ctrl::TSmartCtrl&, std::vector<config::TIniEntry>&& lines) {
        ctrl::TDispatchScope scope;
        strip->AddLoaded(lines);
      });
}

void TItemStrip::AddLoaded(const std::vector<config::TIniEntry>& lines) {
  FLoading = false;
  // Both the items and the remembered lines are emptied first, so a reload replaces the items
  // instead of adding to them.
  FItems.Clear();
  FLines.Clear();
  // A key that already names an item (a duplicate in the section), or a text that makes no
  // control, becomes an unread line; Write then puts it back after the items as it was. For lines
  // "A", "B", "A", the second "A" is kept unread.
  for (const config::TIniEntry& line : lines)
    if (FItems.ControlExists(line.Key) || Insert(line.Key, line.Value, -1) == nullptr)
      FLines.KeepUnread(line.Key, line.Value);
  FOwner.Update();
  FOwner.On_Arrange();
  ResizeView(FContext());
  FOwner.ReDraw();
}

ctrl::TSmartCtrl* TItemStrip::Insert(const std::string& id, const std::string& text, int idx) {
  ctrl::TCtrlManager* manager = FContext().Controls;
  // Nothing is made or remembered without a control manager or when the identifier is taken.
  if (manager == nullptr || FItems.ControlExists(id)) return nullptr;
  config::TParamString params{text};
  // Only the string handed to CreateControl carries the ID; FLines remembers the text as given, so
  // the written line is unchanged.
  params.SetParam("ID", std::string_view(id));
  std::unique_ptr<ctrl::TSmartCtrl> made = manager->CreateControl(&FOwner, params.PS_STRING);
  ctrl::TSmartCtrl* added = made ? FOwner.Item_Add(std::move(made), FItems, idx) : nullptr;
  // The line is remembered only when Item_Add returned an item.
  if (added != nullptr) FLines.Remember(id, text);
  return added;
}

std::string TItemStrip::UnusedID(const std::string& wanted) const {
  std::string id = wanted;
  while (id.empty() || FItems.ControlExists(id)) id = config::RandomDigits();
  return id;
}

std::vector<std::string> TItemStrip::ItemIDs() const {
  std::vector<std::string> ids;
  for (int i = 0; i < FItems.Count(); ++i)
    if (ctrl::TSmartCtrl* item = FItems.Control(i); ctrl::TSmartCtrl::Live(item))
      ids.push_back(item->SC_ID);
  return ids;
}

bool TItemStrip::Save() const { return FLines.Write(ItemIDs()); }

void TItemStrip::Changed() {
  // Twice: an owner's size may follow how many items its first arrangement left visible.
  ResizeView(FContext());
  Save();
  ResizeView(FContext());
  FOwner.ReDraw();
}

// ---- Drags and drops
// ------------------------------------------------------------------------------

void TItemStrip::DragWithCtrl(ctrl::TShiftState shift, int x, int y) {
  ctrl::TCtrlManager* manager = FContext().Controls;
  // Dragging() makes this start once per drag; KeyStatus is checked for null before it is asked
  // whether the left button is held.
  if (manager == nullptr || manager->Dragging() || !shift.Ctrl() || !manager->KeyStatus ||
      !manager->KeyStatus->GetStatus(ctrl::TMouseButton::mbLeft, ctrl::ksPressed))
    return;
  if (ctrl::TSmartCtrl* item = FOwner.ItemAtXY(FItems, x, y);
      item != nullptr && item->CanDrag(x, y))
    FOwner.BeginDrag(x, y, item);
}

// Example on a horizontal strip [A Left, B Right] with idx 2: the neighbour B is Right, so the
// item becomes Right and idx drops to 1, which puts it before B. With idx 0 there is no neighbour,
// so the item is Leading.
void TItemStrip::TakeNeighbourSide(ctrl::TSmartCtrl& item, int& idx) {
  ctrl::TSmartCtrl* neighbour = idx > 0 ? FItems.Control(idx - 1) : nullptr;
  const bool trailing = ctrl::TSmartCtrl::Live(neighbour) && neighbour->SC_ALIGN == Trailing();
  item.SC_ALIGN = trailing ? Trailing() : Leading();
  // The trailing group runs from the far end: the item goes before its neighbour in the list.
  if (trailing) --idx;
  FLines.SetAlign(item.SC_ID, SideWord(item.SC_ALIGN));
}

bool TItemStrip::InsertBesideNeighbour(const std::string& id, const std::string& text, int idx) {
  ctrl::TSmartCtrl* added = Insert(id, text, idx);
  if (added == nullptr) return false;
  // Insert has put the item at idx, so Control(idx - 1) inside TakeNeighbourSide is still the item
  // that was before the drop point.
  int place = idx;
  TakeNeighbourSide(*added, place);
  if (place != idx) FItems.MoveControl(idx, place);
  return true;
}

bool TItemStrip::MoveOwnItem(ctrl::TSmartCtrl& item, int idx) {
  const int from = FItems.ControlIDX(item.SC_ID);
  if (from < 0) return false;     // not one of the strip's items
  FItems.MoveControl(from, idx);  // counts the place the item leaves
  // The place is read again after the move, because MoveControl shifts the indexes of the items
  // after the one it takes out.
  const int place = FItems.ControlIDX(item.SC_ID);
  int neighbourPlace = place;
  TakeNeighbourSide(item, neighbourPlace);
  if (neighbourPlace != place) FItems.MoveControl(place, neighbourPlace);
  return true;
}

bool TItemStrip::Drop(ctrl::TDragData& dragData, int x, int y) {
  const int idx = FOwner.GetDropIndex(x, y, FItems, FVertical);
  bool changed = false;
  if (dragData.ddType == ctrl::dtFiles) {
    // Only the first dropped file becomes a launcher; no files means no change.
    if (dragData.ddFiles.empty()) return false;
    config::TParamString launcher{
        "CMD()"};  // set on an empty text, the item would start with a space
    launcher.SetParam("CMD", std::string_view(dragData.ddFiles.front()));
    changed = InsertBesideNeighbour(UnusedID(std::string()), launcher.PS_STRING, idx);
  } else {
    auto* source = static_cast<ctrl::TSmartCtrl*>(dragData.ddSource);
    if (!ctrl::TSmartCtrl::Live(source)) return false;
    // A drag that started on this owner moves its own item. A control from elsewhere is copied
    // from its parameter string and keeps its identifier when that is free here.
    if (dragData.ddSender == static_cast<void*>(&FOwner))
      changed = MoveOwnItem(*source, idx);
    else
      changed =
          InsertBesideNeighbour(UnusedID(source->SC_ID), source->Parts().ParamText.PS_STRING, idx);
  }
  if (changed) Changed();
  return changed;
}

// ---- Removal
// ---------------------------------------------------------------------------------------

bool TItemStrip::OfferRemoval(int x, int y) {
  ctrl::TSmartCtrl* item = FOwner.ItemAtXY(FItems, x, y);
  ctrl::TCtrlManager* manager = FContext().Controls;
  TMenuManager* menus = FContext().Menus;
  // True once an item is under the point, even if no menu can be shown, so the click counts as
  // handled.
  if (item == nullptr) return false;
  if (manager == nullptr || menus == nullptr) return true;
  manager->Notify("MenuPopDown");
  // P1 and P2 carry the owner's and the item's identifiers; RemovalAsked reads them back in that
  // order.
  config::TParamString entry{std::string("CMD(") + kRemoveCommand + ")"};
  entry.SetParam("P1", std::string_view(FOwner.SC_ID));
  entry.SetParam("P2", std::string_view(item->SC_ID));
  std::unique_ptr<ctrl::TSmartCtrl> remove = manager->CreateControl(&FOwner, entry.PS_STRING);
  if (!remove) return true;
  std::vector<std::unique_ptr<ctrl::TSmartCtrl>> entries;
  entries.push_back(std::move(remove));
  menus->PopUpMenu(&FOwner, config::Localized("Menus", kRemoveCommand, "Remove Item"),
                   std::move(entries), x, y);
  return true;
}

std::string TItemStrip::RemovalAsked(const ctrl::TEventObject& event) const {
  // The first string must be this owner's identifier, so a removal meant for another strip is
  // ignored.
  if (event.eoID != kRemoveCommand || event.eoType != ctrl::etStringArray ||
      event.eoStringArr.size() < 2 || event.eoStringArr[0] != FOwner.SC_ID)
    return std::string();
  return event.eoStringArr[1];
}

void TItemStrip::Removed(const std::string& id) {
  // Only the remembered line is dropped here; the owner has already removed the item itself.
  FLines.Forget(id);
  Changed();
}

}  // namespace controls
