// What the main view asks of the settings dialogs, without knowing how they are drawn: the
// program gives its view the native ones (dialogs/gtk), a test a maker that records the calls.
// Interface thread only.
#pragma once

#include <string>
#include <vector>

#include "dialogs/NV_SearchFolders.h"

namespace dialogs {

class TDialogMaker {
 public:
  virtual ~TDialogMaker() = default;

  virtual void ShowSettings() = 0;
  // The bar items dialog on the items of control ControlID ("QuickBar", "SmartTabs", ...).
  virtual void ShowBarItems(const std::string& controlID) = 0;
  // The folders of one search; Commit receives them on "Ok".
  virtual void ShowSearchFolders(std::vector<std::string> paths,
                                 TSearchFoldersModel::TCommit commit) = 0;
  // Closes every dialog shown so far: the view calls it before the controls they edit go.
  virtual void CloseAll() = 0;
};

}  // namespace dialogs
