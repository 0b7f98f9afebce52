// The native windows of the three settings dialogs. Each is made on first use, lives until
// DestroyDialogs and is shown without modality. Interface thread only.
#pragma once

#include <string>
#include <vector>

#include "dialogs/NV_SearchFolders.h"

namespace dialogs::gtk {

void ShowSettingsDialog();
// Shows the bar items dialog on the items of control ControlID ("QuickBar", "SmartTabs", ...).
void ShowBarItemsDialog(const std::string& controlID);
// Shows the folders of one search; Commit receives them on "Ok".
void ShowSearchFoldersDialog(std::vector<std::string> paths, TSearchFoldersModel::TCommit commit);
void DestroyDialogs();

}  // namespace dialogs::gtk
