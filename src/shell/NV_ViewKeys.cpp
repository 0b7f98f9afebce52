// The view's key map: the keys that act on their press while the active tab holds the keys (no
// editor does), and the commands only keys run. The active holder hands every key press here
// first (TDataHolder::On_KeyDown); a key the map names is taken, and acts no more on its
// release. The keys that act on their release (Alt+Left/Right, Backspace, Ctrl+1/2/3, Ctrl+C/V/A,
// Alt+Enter, Delete) stay with the holders.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "browse/NV_FolderMonitor.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_System.h"
#include "controls/NV_FilterEdit.h"
#include "controls/NV_ItemBars.h"
#include "controls/NV_PathEdit.h"
#include "controls/NV_SmartMenu.h"
#include "controls/NV_SmartTab.h"
#include "controls/NV_SmartWindow.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_HolderManager.h"
#include "shell/NV_NorView.h"

namespace shell {

namespace {

using platform::TShiftState;
using platform::TVirtualKey;

constexpr uint8_t kPlain = 0;
constexpr uint8_t kShift = TShiftState::ssShift;
constexpr uint8_t kCtrl = TShiftState::ssCtrl;
constexpr uint8_t kAlt = TShiftState::ssAlt;

// One line of the key map: the keys First..Last with exactly the modifiers Modifiers (of Shift,
// Ctrl and Alt; the mouse buttons held do not count) run Run.
struct TKeyBinding {
  TVirtualKey First;
  TVirtualKey Last;
  uint8_t Modifiers;
  void (*Run)(TNorView& view, TVirtualKey key);
};

const TKeyBinding kKeyMap[] = {
    {'X', 'X', kCtrl, [](TNorView& v, TVirtualKey) { v.ClipboardCut(); }},
    {platform::VK_DELETE, platform::VK_DELETE, kShift,
     [](TNorView& v, TVirtualKey) { v.FilesDeleteForGood(); }},
    {'N', 'N', kCtrl | kShift, [](TNorView& v, TVirtualKey) { v.CreateEmptyFolder(); }},
    {platform::VK_UP, platform::VK_UP, kAlt, [](TNorView& v, TVirtualKey) { v.GoUp(); }},
    {platform::VK_HOME, platform::VK_HOME, kAlt, [](TNorView& v, TVirtualKey) { v.GoHome(); }},
    {platform::VK_F5, platform::VK_F5, kPlain, [](TNorView& v, TVirtualKey) { v.Reload(); }},
    {'R', 'R', kCtrl, [](TNorView& v, TVirtualKey) { v.Reload(); }},
    {'T', 'T', kCtrl, [](TNorView& v, TVirtualKey) { v.NewTab(); }},
    {'W', 'W', kCtrl, [](TNorView& v, TVirtualKey) { v.CloseTab(); }},
    {platform::VK_TAB, platform::VK_TAB, kCtrl, [](TNorView& v, TVirtualKey) { v.CycleTabs(1); }},
    {platform::VK_TAB, platform::VK_TAB, kCtrl | kShift,
     [](TNorView& v, TVirtualKey) { v.CycleTabs(-1); }},
    {platform::VK_NEXT, platform::VK_NEXT, kCtrl, [](TNorView& v, TVirtualKey) { v.CycleTabs(1); }},
    {platform::VK_PRIOR, platform::VK_PRIOR, kCtrl,
     [](TNorView& v, TVirtualKey) { v.CycleTabs(-1); }},
    {'1', '9', kAlt, [](TNorView& v, TVirtualKey key) { v.GoToTabAt(key - '0'); }},
    {'L', 'L', kCtrl, [](TNorView& v, TVirtualKey) { v.EditPath(); }},
    {'D', 'D', kAlt, [](TNorView& v, TVirtualKey) { v.EditPath(); }},
    {platform::VK_F6, platform::VK_F6, kPlain, [](TNorView& v, TVirtualKey) { v.EditPath(); }},
    {'F', 'F', kCtrl, [](TNorView& v, TVirtualKey) { v.EditQuickFilter(); }},
    {platform::VK_ESCAPE, platform::VK_ESCAPE, kPlain,
     [](TNorView& v, TVirtualKey) { v.EscapeKey(); }},
};

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : std::string();
}

bool IsBrowsing(const data::TDataHolder* holder) {
  return holder != nullptr && holder->HolderKind() == data::hkFiles;
}

// The first shown item of class T on a shown item bar.
template <typename T>
T* ShownBarItem(const ctrl::TCtrlManager& controls) {
  for (const ctrl::Weak<ctrl::TSmartCtrl>& each : controls.CM_LIST->Snapshot()) {
    auto* bar = dynamic_cast<controls::TItemBar*>(each.Get());
    if (bar == nullptr || !bar->SC_VISIBLE) continue;
    for (int i = 0; i < bar->Items().Count(); ++i)
      if (auto* item = dynamic_cast<T*>(bar->Items().Control(i));
          item != nullptr && item->SC_VISIBLE)
        return item;
  }
  return nullptr;
}

}  // namespace

bool TNorView::RunKey(platform::TVirtualKey key, platform::TShiftState shift) {
  const uint8_t modifiers = shift.Bits & (kShift | kCtrl | kAlt);
  for (const TKeyBinding& binding : kKeyMap)
    if (key >= binding.First && key <= binding.Last && modifiers == binding.Modifiers) {
      binding.Run(*this, key);
      InvalidateGL();
      return true;
    }
  return false;
}

// ---- Files --------------------------------------------------------------------------------------

void TNorView::FilesDeleteForGood() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->DeleteSelFilesForGood();
}

void TNorView::CreateEmptyFolder() {
  if (data::TDataHolder* holder = ActiveHolder(); IsBrowsing(holder)) holder->CreateEmptyFolder();
}

void TNorView::Reload() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->Reload();
}

void TNorView::GoHome() {
  const std::string home = HomeFolder();
  if (!home.empty() && config::PathExists(home, config::TPathKind::pkFolder)) GoToPath(home);
}

// ---- Tabs ---------------------------------------------------------------------------------------

std::vector<std::string> TNorView::TabOrder() const {
  std::vector<std::string> order;
  data::THolderManager* manager = HolderManager();
  if (manager == nullptr) return order;
  data::TDataHolder* holder = nullptr;
  // The strip shows browsing tabs from the left in its list's order and search tabs from the
  // right, the first one rightmost.
  if (auto* strip = dynamic_cast<controls::TSmartTab*>(FControls->GetControlData("SmartTab"))) {
    std::vector<std::string> right;
    for (int i = 0; i < strip->Tabs().Count(); ++i) {
      controls::TTabData* tab = strip->GetTabData(i);
      if (tab == nullptr || !tab->HoldsHolder() || !manager->GetHolder(tab->SC_ID, holder))
        continue;
      (tab->SC_ALIGN == ctrl::asRight ? right : order).push_back(tab->SC_ID);
    }
    order.insert(order.end(), right.rbegin(), right.rend());
    if (!order.empty()) return order;
  }
  for (int i = 0; manager->GetHolder(i, holder); ++i) order.push_back(holder->SC_ID);
  return order;
}

void TNorView::NewTab() {
  data::TDataHolder* holder = ActiveHolder();
  data::TVirtualFolder* folder = holder != nullptr ? holder->ActiveFolder() : nullptr;
  AddFileTab(IsBrowsing(holder) && folder != nullptr
                 ? folder->Path()
                 : std::string(data::TFolderMonitor::kDrivesPath),
             true);
}

void TNorView::CloseTab() {
  data::THolderManager* manager = HolderManager();
  data::TDataHolder* holder = ActiveHolder();
  if (manager == nullptr || holder == nullptr) return;
  // Closing the last tab opens the drives view: on the drives view already, nothing changes.
  const data::TVirtualFolder* folder = holder->ActiveFolder();
  if (manager->Count() == 1 && IsBrowsing(holder) && folder != nullptr &&
      folder->Path() == data::TFolderMonitor::kDrivesPath)
    return;
  RemHolder(std::string(holder->SC_ID), std::string());
}

void TNorView::CycleTabs(int step) {
  const std::vector<std::string> order = TabOrder();
  data::TDataHolder* active = ActiveHolder();
  if (order.size() < 2 || active == nullptr) return;
  const auto at = std::find(order.begin(), order.end(), active->SC_ID);
  if (at == order.end()) return;
  const int count = int(order.size());
  const int next = ((int(at - order.begin()) + step) % count + count) % count;
  ActivateHolder(order[size_t(next)]);
}

void TNorView::GoToTabAt(int place) {
  const std::vector<std::string> order = TabOrder();
  if (order.empty()) return;
  const size_t index = place == 9 ? order.size() - 1 : size_t(place - 1);
  data::TDataHolder* active = ActiveHolder();
  if (index >= order.size() || (active != nullptr && active->SC_ID == order[index])) return;
  ActivateHolder(order[index]);
}

// ---- Editors ------------------------------------------------------------------------------------

void TNorView::EditPath() {
  // A search tab has no path to edit (its bars hide the path editor too).
  if (!IsBrowsing(ActiveHolder())) return;
  controls::TPathEdit* editor = ShownBarItem<controls::TPathEdit>(*FControls);
  if (editor == nullptr) return;
  editor->BeginEdit();
  editor->SelectAll();
}

void TNorView::EditQuickFilter() {
  controls::TFilterEdit* filter = ShownBarItem<controls::TFilterEdit>(*FControls);
  if (filter == nullptr || ActiveHolder() == nullptr) return;
  filter->TakeFocus();
  filter->SelectAll();
}

// ---- Escape -------------------------------------------------------------------------------------

void TNorView::EscapeKey() {
  if (auto* menu = dynamic_cast<controls::TSmartMenu*>(FContext.Menu.Get());
      menu != nullptr && menu->Showing())
    return menu->PopDown();
  data::TDataHolder* holder = ActiveHolder();
  if (holder != nullptr && holder->CancelBand()) return;
  if (FControls->Dragging()) return FControls->EndDrag();
  if (holder == nullptr) return;
  // The window opened last lies on top.
  for (int list = holder->ListCount() - 1; list >= 0; --list) {
    const ctrl::TControlList* items = holder->List(list);
    for (int i = items != nullptr ? items->Count() - 1 : -1; i >= 0; --i)
      if (auto* window = dynamic_cast<controls::TSmartWindow*>(items->Control(i));
          window != nullptr && window->SC_VISIBLE)
        return window->Close();
  }
}

}  // namespace shell
