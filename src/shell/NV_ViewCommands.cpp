// The view commands of the main view: each finds its target (as a rule the active tab, or the
// folder it shows) and hands the command to it, so a browsing tab, a search tab and each kind
// of folder answer it in their own way. Without a target a command does nothing.
#include <algorithm>

#include "browse/NV_VirtualFolder.h"
#include "ctrl/NV_CtrlManager.h"
#include "dialogs/NV_DialogMaker.h"
#include "dialogs/NV_DialogTarget.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_SearchHolder.h"
#include "shell/NV_NorView.h"

namespace shell {

namespace {

// The holder when it is exactly of class T (a subclass would not do).
template <typename T>
T* Exactly(data::TDataHolder* holder) {
  return holder != nullptr && std::string_view(holder->ClassName()) == T::StaticClassName()
             ? static_cast<T*>(holder)
             : nullptr;
}

}  // namespace

// ---- Tabs ---------------------------------------------------------------------------------------

void TNorView::AddSearchTab(const std::string& path, bool activate) {
  data::THolderManager* manager = HolderManager();
  if (manager == nullptr) return;
  auto* holder = static_cast<data::TSearchHolder*>(manager->AddHolder(data::htSearch));
  if (holder == nullptr) return;
  // The drives view stands for every fixed drive; any other folder is searched as given.
  if (!path.empty()) holder->SH_SEARCH_DATA->AddPath(path, true);
  if (activate) manager->ActivateHolder(std::string(holder->SC_ID));
}

void TNorView::RemHolder() {
  if (data::TDataHolder* holder = ActiveHolder())
    RemHolder(std::string(holder->SC_ID), std::string());
}

void TNorView::RemHolder(const std::string& id, const std::string& currentPath) {
  data::THolderManager* manager = HolderManager();
  if (manager == nullptr) return;
  if (currentPath.empty()) {
    manager->RemoveHolder(id);
    Controls().Reset();
    return;
  }
  // From the last to the first, so a removal leaves the places still to visit as they were.
  for (int i = manager->Count() - 1; i >= 0; --i) {
    data::TDataHolder* holder = nullptr;
    data::TVirtualFolder* folder = nullptr;
    if (!manager->GetHolder(i, holder) || !holder->ActiveFolder(folder) ||
        folder->Path() != currentPath)
      continue;
    manager->RemoveHolder(std::string(holder->SC_ID));
    Controls().Reset();
  }
}

bool TNorView::RemoveTabs() {
  data::THolderManager* manager = HolderManager();
  if (manager == nullptr) return false;
  // From the last to the first; the last one closed leaves a new drives tab, which stays.
  for (int i = manager->Count() - 1; i >= 0; --i) {
    data::TDataHolder* holder = nullptr;
    if (manager->GetHolder(i, holder)) RemHolder(std::string(holder->SC_ID), std::string());
  }
  return false;
}

void TNorView::DuplicateHolder(const std::string& id) {
  data::THolderManager* manager = HolderManager();
  data::TDataHolder* holder = nullptr;
  data::TVirtualFolder* folder = nullptr;
  if (manager == nullptr || !manager->GetHolder(id, holder) ||
      Exactly<data::TFileHolder>(holder) == nullptr || !holder->ActiveFolder(folder))
    return;
  AddFileTab(folder->Path(), true);
}

void TNorView::ActivateHolder(const std::string& id) {
  if (data::THolderManager* manager = HolderManager()) manager->ActivateHolder(id, false);
}

void TNorView::OpenInNewTab() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->OpenSelectedInTabs();
}

// ---- Navigation ---------------------------------------------------------------------------------

void TNorView::GoBack() {
  if (auto* holder = Exactly<data::TFileHolder>(ActiveHolder())) holder->Path_GoBack();
}
void TNorView::GoFwrd() {
  if (auto* holder = Exactly<data::TFileHolder>(ActiveHolder())) holder->Path_GoForward();
}
void TNorView::GoUp() {
  if (auto* holder = Exactly<data::TFileHolder>(ActiveHolder())) holder->Path_GoUp();
}
void TNorView::GoToPath(const std::string& path) {
  if (auto* holder = Exactly<data::TFileHolder>(ActiveHolder())) holder->Path_GoTo(path);
}

// ---- Files
// ------------------------------------------------------------------------------------------

void TNorView::ClipboardCopy() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->CopyToClipboard();
}
void TNorView::ClipboardCut() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->CutToClipboard();
}
void TNorView::ClipboardPaste() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->PasteFromClipboard();
}
void TNorView::FilesDelete() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->DeleteSelFiles();
}
void TNorView::FilesRename(bool fromClipboard) {
  if (data::TDataHolder* holder = ActiveHolder()) holder->RenameSelFiles(fromClipboard);
}
void TNorView::ShowPropDialog() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->DisplayProperties();
}
void TNorView::SystemMenu(gfx::TPoint pos) {
  if (data::TDataHolder* holder = ActiveHolder()) holder->ShowContextMenu(pos);
}
void TNorView::DialogFolder() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->CustomizeFolder();
}
void TNorView::DialogOpenWith() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->DisplayOpenWith();
}
void TNorView::DialogSearchFolder() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->DisplaySearchFolder();
}

// ---- Folders and the rest
// ------------------------------------------------------------------------------

void TNorView::FilesSelectAll() {
  if (data::TVirtualFolder* folder = ActiveFolder()) folder->Items_SelectAll();
}
void TNorView::CreateFolder() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->CreateFolder();
}
void TNorView::GroupItems(std::string_view by) {
  if (data::TVirtualFolder* folder = ActiveFolder()) folder->Group_By(by);
}
void TNorView::OpenInExplorer() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->OpenInExplorer();
}
void TNorView::ShowAboutDialog() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->DisplayAbout();
}
// The dialogs apply what they write to the view that opened them last.
void TNorView::ShowSettingsDialog() {
  dialogs::SetDialogTarget(&FContext);
  if (FDialogs) FDialogs->ShowSettings();
}
void TNorView::ShowBarItemsDialog(const std::string& controlID) {
  dialogs::SetDialogTarget(&FContext);
  if (FDialogs) FDialogs->ShowBarItems(controlID);
}

void TNorView::ShowSearchFolders(data::TSearchData& searchData) {
  // The dialog outlives nothing it edits: on "Ok" the folders go back only when the search tab
  // that opened it still lives and still owns that search.
  ctrl::Weak<data::TDataHolder> opener(ActiveHolder());
  auto commit = [opener, wanted = &searchData,
                 context = &FContext](const std::vector<std::string>& paths) {
    auto* holder = dynamic_cast<data::TSearchHolder*>(opener.Get());
    if (holder == nullptr || holder->SH_SEARCH_DATA.get() != wanted) return;
    wanted->Clear();
    for (const std::string& path : paths) wanted->AddPath(path, false);
    if (ctrl::TCtrlManager* manager = context->Controls) manager->Control_Update();
  };
  if (FDialogs) FDialogs->ShowSearchFolders(searchData.SD_PATHS, commit);
}

void TNorView::ToggleSearch() {
  auto* holder = Exactly<data::TSearchHolder>(ActiveHolder());
  if (holder == nullptr) return;
  // A search that runs stops; otherwise one starts.
  if (!holder->SearchStop()) holder->Search();
}
bool TNorView::OpenSelected(const std::string& appPath, const std::string& param1) {
  data::TDataHolder* holder = ActiveHolder();
  return holder != nullptr && holder->OpenSelected(appPath, param1);
}
void TNorView::Eject() {
  if (data::TDataHolder* holder = ActiveHolder()) holder->Eject();
}

}  // namespace shell
