/*
 * Keeps the tab holders as the children of its list "Holders", tracks the active one through a
 * weak reference, and keeps a capped list of activation IDs that picks the successor when a holder
 * is removed. Adding, activating and removing holders are announced through the control manager,
 * so other controls can follow them. A drive monitor started in On_Create turns media arrivals and
 * removals into new or closed tabs. Each paint is framed as one icon-cache frame, and the active
 * folder's icon tasks are restarted when the cache's loader hook fired during it. On_Create must
 * run first, because it sets dhList.
 */
#include "holders/NV_HolderManager.h"

#include <algorithm>
#include <utility>

#include "base/Path.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Format.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_SearchHolder.h"
#include "holders/NV_ViewLink.h"

namespace data {

namespace {

// The static_cast assumes every live child of the list is a TDataHolder; a control that Live
// rejects gives null instead.
TDataHolder* AsHolder(ctrl::TSmartCtrl* control) {
  return ctrl::TSmartCtrl::Live(control) ? static_cast<TDataHolder*>(control) : nullptr;
}

}  // namespace

THolderManager::~THolderManager() {
  // Stopping the monitor first keeps media notifications from reaching a manager that is being
  // taken apart.
  hmMonitor.StopAll();
  // Holders go first: a browsing holder records its folder on the way and its folders let go
  // of the shared picture cache before the cache dies.
  if (dhList) dhList->Clear();
}

void THolderManager::On_Create() {
  TSmartCtrl::On_Create();
  SC_DRAGABLE = false;
  dhList = &AddList("Holders");
  // A tile drew a picture the cache let go: the paint asks its folder's icon tasks for it.
  hmIconsCache.SetLoader([this](const std::string&, const std::string&) { FIconsWanted = true; });
  hmMonitor.StartNotifier(
      TFolderMonitor::kDrivesPath,
      [life = LifeToken().Watch(), this](const TEventList& events, bool& updated) {
        // The callback holds only a watch on the life token, so a notification that arrives after
        // the manager is gone does nothing instead of using this.
        if (!life.expired()) OnMonitorNotify(events, updated);
      });
}

// ---- Holders ------------------------------------------------------------------------------------

std::string THolderManager::UnusedHolderID() {
  std::string id;
  // Draws random digits until the ID is free among the open holders; an ID of a closed holder may
  // therefore come back.
  do id = "Holder" + config::RandomDigits();
  while (dhList->ControlExists(id));
  return id;
}

TDataHolder* THolderManager::AddHolder(THolderType holderType) {
  std::unique_ptr<TDataHolder> made;
  if (holderType == htFile)
    made = TSmartCtrl::Create<TFileHolder>();
  else if (holderType == htSearch)
    made = TSmartCtrl::Create<TSearchHolder>();
  // Only htFile and htSearch make a holder; htCompare returns null, with nothing added or
  // announced.
  if (!made) return nullptr;
  made->SetID(UnusedHolderID());
  made->HolderManager = this;
  made->SC_VISIBLE = false;  // shown when activated
  // Item_Add takes ownership of the holder; -1 appends it after the others.
  TDataHolder* holder = AsHolder(Item_Add(std::move(made), *dhList, -1));
  if (holder == nullptr) return nullptr;
  Announce(holderType == htFile ? "AddedFileTab" : "AddedSearchTab", holder->SC_ID);
  return holder;
}

void THolderManager::Announce(std::string_view event, const std::string& id) {
  // Without a control manager the announcement is dropped.
  if (ctrl::TCtrlManager* manager = Context().Controls)
    manager->Notify(ctrl::TEventObject(event, id));
}

int THolderManager::Count() const { return dhList ? dhList->Count() : 0; }

bool THolderManager::GetHolder(int index, TDataHolder*& holder) const {
  // An index out of range gives false and a null holder, without touching the list.
  holder = index >= 0 && index < Count() ? AsHolder(dhList->Control(index)) : nullptr;
  return holder != nullptr;
}

bool THolderManager::GetHolder(const std::string& id, TDataHolder*& holder) const {
  int index = -1;
  // The ID is first resolved to an index, so an unknown ID or a missing list gives false and null.
  holder = GetHolder(id, index) ? AsHolder(dhList->Control(index)) : nullptr;
  return holder != nullptr;
}

bool THolderManager::GetHolder(const std::string& id, int& index) const {
  index = dhList ? dhList->ControlIDX(id) : -1;
  return index >= 0;
}

bool THolderManager::ActiveHolder(TDataHolder*& holder) const {
  holder = ActiveHolder();
  return holder != nullptr;
}

TDataHolder* THolderManager::ActiveHolder() const { return AsHolder(hmActive.Get()); }

TDataHolder* THolderManager::ActivateHolder(const std::string& id, bool preview) {
  TDataHolder* holder = nullptr;
  if (!GetHolder(id, holder)) return nullptr;
  // Only a real change deactivates the old holder, swaps visibility and records the order;
  // activating the active holder again only repaints and rearranges.
  if (!hmActive.Same(holder)) {
    if (TDataHolder* old = ActiveHolder()) old->On_DeActivate();
    hmActive = holder;
    ShowOnly(*holder);
    holder->On_Activate();
    // On_Activate may have activated another holder; the order records this one only if it is
    // still the active one.
    if (!preview && hmActive.Same(holder)) OrderRegister(id);
  }
  Repaint();
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->ArrangeControls();
  if (TViewLink* view = Context().Commands) view->InvalidateGL();
  // Returns what is active now, which is not always the holder asked for.
  return ActiveHolder();
}

void THolderManager::RemoveHolder(int index) {
  TDataHolder* holder = nullptr;
  // The ID is copied because the holder, and with it SC_ID, is deleted during the removal.
  if (GetHolder(index, holder)) RemoveHolder(std::string(holder->SC_ID));
}

void THolderManager::RemoveHolder(const std::string& id) {
  int index = -1;
  if (!GetHolder(id, index)) return;
  // Dropping the ID from the order first keeps the successor choice below from picking the holder
  // being removed.
  OrderRemoveInvalid(id);
  Announce("RemovedHolder", id);
  if (GetHolder(id, index)) {  // a handler of the announcement may have removed it already
    if (TDataHolder* holder = AsHolder(dhList->Control(index))) holder->SetVisible(false);
    // Reset clears hmActive, so the deleted holder is never the active one and the activation
    // below runs in full, with no On_DeActivate call.
    Reset();
    dhList->Delete(index);
  }
  Reset();
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->Reset();
  if (Count() > 0) {
    TDataHolder* last = nullptr;
    // Tabs only ever previewed are in no order: the first tab then.
    if (OrderGetLast(last) || GetHolder(0, last)) ActivateHolder(std::string(last->SC_ID));
    Repaint();
  } else if (TViewLink* view = Context().Commands) {
    // When the last holder is closed, a drives tab is opened and activated in its place.
    view->AddFileTab(TFolderMonitor::kDrivesPath, true);
  }
}

void THolderManager::ShowOnly(TDataHolder& holder) {
  for (int i = 0; i < Count(); ++i)
    if (TDataHolder* each = AsHolder(dhList->Control(i)); each != nullptr && each != &holder) {
      each->SC_VISIBLE = false;
      each->SC_FOCUSED = false;
    }
  holder.SC_VISIBLE = true;
  holder.SC_FOCUSED = true;
  Parts().SC_FOCUSE = &holder;
}

// ---- Keys ---------------------------------------------------------------------------------------

void THolderManager::TakeKeys() {
  // Gives the manager the control manager's focus, then points the keys at the active holder.
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->ControlFocus(this);
  FocusActive();
}

ctrl::TSmartCtrl* THolderManager::On_Focus(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                           int x, int y) {
  TSmartCtrl::On_Focus(button, shift, x, y);
  // After the base handling, the active holder becomes the focused child again.
  FocusActive();
  return this;
}

void THolderManager::FocusActive() {
  TDataHolder* holder = ActiveHolder();
  if (holder == nullptr) return;
  holder->SC_FOCUSED = true;
  Parts().SC_FOCUSE = holder;
}

// Losing the focus unfocuses the children, but the active holder stays the child the keys
// reach when the focus comes back.
ctrl::TSmartCtrl* THolderManager::On_UnFocus(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                             int x, int y) {
  TSmartCtrl::On_UnFocus(button, shift, x, y);
  // The base call unfocuses the children; afterwards the active holder is put back as the child
  // the keys go to.
  if (TDataHolder* active = ActiveHolder()) Parts().SC_FOCUSE = active;
  return this;
}

// ---- Activation order ---------------------------------------------------------------------------

void THolderManager::OrderRegister(const std::string& tabID) {
  const int count = hmOrderList.Count();
  // A repeat of the newest entry is skipped, but older duplicates stay: activating A, B, A gives
  // A, B, A, and activating A again adds nothing.
  if (count > 0 && hmOrderList.GetStrings(count - 1) == tabID) return;
  hmOrderList.Add(tabID);
  // The 51st entry pushes out the oldest, so the list never holds more than kOrderLimit IDs.
  if (hmOrderList.Count() > kOrderLimit) hmOrderList.Delete(0);
}

void THolderManager::OrderRemoveInvalid(const std::string& tabID) {
  // Walks backwards so a Delete never shifts an entry that has not been checked yet; every copy of
  // the ID goes.
  for (int i = hmOrderList.Count() - 1; i >= 0; --i)
    if (hmOrderList.GetStrings(i) == tabID) hmOrderList.Delete(i);
}

bool THolderManager::OrderGetLast(TDataHolder*& holder) const {
  // Newest first, skipping IDs whose holder is no longer open.
  for (int i = hmOrderList.Count() - 1; i >= 0; --i)
    if (GetHolder(hmOrderList.GetStrings(i), holder)) return true;
  holder = nullptr;
  return false;
}

std::vector<std::string> THolderManager::Order() const {
  std::vector<std::string> order;
  for (int i = 0; i < hmOrderList.Count(); ++i) order.push_back(hmOrderList.GetStrings(i));
  return order;
}

// ---- Media
// ----------------------------------------------------------------------------------------

void THolderManager::OnMonitorNotify(const TEventList& events, bool& updated) {
  // updated is set even for an empty event list, which announces nothing.
  updated = true;
  if (events.Empty()) return;
  Announce("Sys.Device.Changed", "Sys.Device.Changed");
  TViewLink* view = Context().Commands;
  if (view == nullptr) return;
  for (const TEventData& event : events) {
    if (event.EventType == etMediaInserted) view->AddFileTab(event.Path1, true);
    // An empty ID asks the view to close every tab whose folder path is exactly the removed
    // medium's path.
    if (event.EventType == etMediaRemoved) view->RemHolder(std::string(), event.Path1);
  }
}

// ---- Routing
// ----------------------------------------------------------------------------------------

void THolderManager::Repaint() { ReDraw(); }

void THolderManager::Reset() {
  TSmartCtrl::Reset();
  // Besides the base reset, the active holder is forgotten.
  hmActive = nullptr;
}

// Every tile drawn belongs to the active holder's folder, and the paint is one frame of the
// icon cache: what it drew is in view until the next paint ends. Pictures let go and drawn
// again are loaded anew by the folder's icon tasks, the tiles in view first.
void THolderManager::On_Paint(gfx::TBitmap32& target) {
  TDataHolder* holder = ActiveHolder();
  // With no active holder nothing is painted and no cache frame is begun.
  if (holder == nullptr) return;
  hmIconsCache.BeginFrame();
  TSmartCtrl::On_Paint(target);  // the shown holder
  hmIconsCache.EndFrame();
  // std::exchange clears the flag on every paint that gets this far, so one request restarts the
  // icon tasks once.
  if (!std::exchange(FIconsWanted, false)) return;
  if (TVirtualFolder* folder = holder->ActiveFolder()) folder->SetIcons();
}

void THolderManager::On_Resize(int w, int h) {
  SC_WIDTH = w;
  SC_HEIGHT = h;
  // The cache takes the picture budget of the options anew on every resize; only the active holder
  // is sized.
  hmIconsCache.FollowOptions();
  if (TDataHolder* holder = ActiveHolder()) holder->On_Resize(w, h);
}

}  // namespace data
