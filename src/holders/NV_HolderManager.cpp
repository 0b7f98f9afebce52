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

TDataHolder* AsHolder(ctrl::TSmartCtrl* control) {
  return ctrl::TSmartCtrl::Live(control) ? static_cast<TDataHolder*>(control) : nullptr;
}

}  // namespace

THolderManager::~THolderManager() {
  hmMonitor.StopAll();
  // Holders go first: a browsing holder records its folder on the way and its folders let go
  // of the shared picture cache before the cache dies.
  if (dhList) dhList->Clear();
}

void THolderManager::On_Create() {
  TSmartCtrl::On_Create();
  SC_DRAGABLE = false;
  dhList = std::make_unique<ctrl::TControlList>("Holders");
  // A tile drew a picture the cache let go: the paint asks its folder's icon tasks for it.
  hmIconsCache.SetLoader([this](const std::string&, const std::string&) { FIconsWanted = true; });
  hmMonitor.StartNotifier(TFolderMonitor::kDrivesPath,
                          [life = LifeToken().Watch(), this](const TEventList& events, bool& updated) {
                            if (!life.expired()) OnMonitorNotify(events, updated);
                          });
}

// ---- Holders ------------------------------------------------------------------------------------

std::string THolderManager::UnusedHolderID() {
  std::string id;
  do id = "Holder" + config::RandomDigits();
  while (dhList->ControlExists(id));
  return id;
}

TDataHolder* THolderManager::AddHolder(THolderType holderType) {
  std::unique_ptr<TDataHolder> made;
  if (holderType == htFile) made = TSmartCtrl::Create<TFileHolder>();
  else if (holderType == htSearch) made = TSmartCtrl::Create<TSearchHolder>();
  if (!made) return nullptr;
  made->SetID(UnusedHolderID());
  made->HolderManager = this;
  made->Parts().SC_PARENT = this;  // the holder shares this manager's context from here on
  TDataHolder* holder = AsHolder(dhList->AddControl(std::move(made)));
  if (holder == nullptr) return nullptr;
  Announce(holderType == htFile ? "AddedFileTab" : "AddedSearchTab", holder->SC_ID);
  return holder;
}

void THolderManager::Announce(std::string_view event, const std::string& id) {
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->Notify(ctrl::TEventObject(event, id));
}

int THolderManager::Count() const { return dhList ? dhList->Count() : 0; }

bool THolderManager::GetHolder(int index, TDataHolder*& holder) const {
  holder = index >= 0 && index < Count() ? AsHolder(dhList->Control(index)) : nullptr;
  return holder != nullptr;
}

bool THolderManager::GetHolder(const std::string& id, TDataHolder*& holder) const {
  int index = -1;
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
  if (!hmActive.Same(holder)) {
    if (TDataHolder* old = ActiveHolder()) old->On_DeActivate();
    hmActive = holder;
    holder->On_Activate();
    if (!preview && hmActive.Same(holder)) OrderRegister(id);
  }
  Repaint();
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->ArrangeControls();
  if (TViewLink* view = Context().Commands) view->InvalidateGL();
  return ActiveHolder();
}

void THolderManager::RemoveHolder(int index) {
  TDataHolder* holder = nullptr;
  if (GetHolder(index, holder)) RemoveHolder(std::string(holder->SC_ID));
}

void THolderManager::RemoveHolder(const std::string& id) {
  int index = -1;
  if (!GetHolder(id, index)) return;
  OrderRemoveInvalid(id);
  Announce("RemovedHolder", id);
  if (GetHolder(id, index)) {  // a handler of the announcement may have removed it already
    if (TDataHolder* holder = AsHolder(dhList->Control(index))) holder->SetVisible(false);
    Reset();
    dhList->Delete(index);
  }
  Reset();
  if (ctrl::TCtrlManager* manager = Context().Controls) manager->Reset();
  if (Count() > 0) {
    TDataHolder* last = nullptr;
    if (OrderGetLast(last)) ActivateHolder(std::string(last->SC_ID));
    Repaint();
  } else if (TViewLink* view = Context().Commands) {
    view->AddFileTab(TFolderMonitor::kDrivesPath, true);
  }
}

// ---- Activation order ---------------------------------------------------------------------------

void THolderManager::OrderRegister(const std::string& tabID) {
  const int count = hmOrderList.Count();
  if (count > 0 && hmOrderList.GetStrings(count - 1) == tabID) return;
  hmOrderList.Add(tabID);
  if (hmOrderList.Count() > kOrderLimit) hmOrderList.Delete(0);
}

void THolderManager::OrderRemoveInvalid(const std::string& tabID) {
  for (int i = hmOrderList.Count() - 1; i >= 0; --i)
    if (hmOrderList.GetStrings(i) == tabID) hmOrderList.Delete(i);
}

bool THolderManager::OrderGetLast(TDataHolder*& holder) const {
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

// ---- Media ----------------------------------------------------------------------------------------

void THolderManager::OnMonitorNotify(const TEventList& events, bool& updated) {
  updated = true;
  if (events.Empty()) return;
  Announce("Sys.Device.Changed", "Sys.Device.Changed");
  TViewLink* view = Context().Commands;
  if (view == nullptr) return;
  for (const TEventData& event : events) {
    if (event.EventType == etMediaInserted) view->AddFileTab(event.Path1, true);
    if (event.EventType == etMediaRemoved) view->RemHolder(std::string(), event.Path1);
  }
}

// ---- Routing ----------------------------------------------------------------------------------------

void THolderManager::Repaint() { ReDraw(); }

void THolderManager::Reset() {
  TSmartCtrl::Reset();
  hmActive = nullptr;
}

// Every tile drawn belongs to the active holder's folder, and the paint is one frame of the
// icon cache: what it drew is in view until the next paint ends. Pictures let go and drawn
// again are loaded anew by the folder's icon tasks, the tiles in view first.
void THolderManager::On_Paint(gfx::TBitmap32& target) {
  TDataHolder* holder = ActiveHolder();
  if (holder == nullptr) return;
  hmIconsCache.BeginFrame();
  holder->On_Paint(target);
  hmIconsCache.EndFrame();
  if (!std::exchange(FIconsWanted, false)) return;
  if (TVirtualFolder* folder = holder->ActiveFolder()) folder->SetIcons();
}

void THolderManager::On_Resize(int w, int h) {
  SC_WIDTH = w;
  SC_HEIGHT = h;
  hmIconsCache.FollowOptions();
  if (TDataHolder* holder = ActiveHolder()) holder->On_Resize(w, h);
}

ctrl::TSmartCtrl* THolderManager::On_MouseDouble(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) {
  TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->Dispatch_MouseDouble(button, shift, x, y) : nullptr;
}

ctrl::TSmartCtrl* THolderManager::On_MouseMove(ctrl::TShiftState shift, int x, int y) {
  TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->Dispatch_MouseMove(shift, x, y) : nullptr;
}

ctrl::TSmartCtrl* THolderManager::On_MouseWheel(ctrl::TWheelMessage& msg) {
  TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->Dispatch_MouseWheel(msg) : nullptr;
}

ctrl::TSmartCtrl* THolderManager::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                                          ctrl::TDragData& dragData) {
  TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->Dispatch_Drop(button, shift, x, y, dragData) : nullptr;
}

ctrl::TSmartCtrl* THolderManager::On_DragOver(ctrl::TDragData& dragData, int x, int y) {
  TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->Dispatch_DragOver(dragData, x, y) : nullptr;
}

ctrl::TSmartCtrl* THolderManager::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) {
  TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->Dispatch_MouseUp(button, shift, x, y) : nullptr;
}

ctrl::TSmartCtrl* THolderManager::On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) {
  TDataHolder* holder = ActiveHolder();
  return holder != nullptr ? holder->Dispatch_MouseDown(button, shift, x, y) : nullptr;
}

void THolderManager::On_KeyPress(char32_t key) {
  if (TDataHolder* holder = ActiveHolder()) holder->On_KeyPress(key);
}
void THolderManager::On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  if (TDataHolder* holder = ActiveHolder()) holder->On_KeyDown(key, shift);
}
void THolderManager::On_GlobalKeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  if (TDataHolder* holder = ActiveHolder()) holder->On_GlobalKeyDown(key, shift);
}
void THolderManager::On_KeyUp(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  if (TDataHolder* holder = ActiveHolder()) holder->On_KeyUp(key, shift);
}

}  // namespace data
