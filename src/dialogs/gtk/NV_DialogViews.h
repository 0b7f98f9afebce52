// The native windows of the three settings dialogs. Each is made on first use, lives until
// DestroyDialogs and is shown without modality. Interface thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dialogs/NV_DialogMaker.h"
#include "dialogs/NV_SearchFolders.h"

namespace dialogs::gtk {

void ShowSettingsDialog();
// Shows the bar items dialog on the items of control ControlID ("QuickBar", "SmartTabs", ...).
void ShowBarItemsDialog(const std::string& controlID);
// Shows the folders of one search; Commit receives them on "Ok".
void ShowSearchFoldersDialog(std::vector<std::string> paths, TSearchFoldersModel::TCommit commit);
void DestroyDialogs();

// The maker the program gives its main view: the windows above. Destroying it destroys them.
class TGtkDialogMaker : public TDialogMaker {
 public:
  ~TGtkDialogMaker() override { DestroyDialogs(); }
  void ShowSettings() override { ShowSettingsDialog(); }
  void ShowBarItems(const std::string& controlID) override { ShowBarItemsDialog(controlID); }
  void ShowSearchFolders(std::vector<std::string> paths,
                         TSearchFoldersModel::TCommit commit) override {
    ShowSearchFoldersDialog(std::move(paths), std::move(commit));
  }
  void CloseAll() override { DestroyDialogs(); }
};

}  // namespace dialogs::gtk
