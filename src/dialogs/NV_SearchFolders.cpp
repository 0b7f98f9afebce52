/*
 * Holds the folder list the dialog edits: AddPath replaces both the list and the callback, the
 * edit calls change the list, and Ok hands the list to the callback once.
 */
#include "dialogs/NV_SearchFolders.h"

namespace dialogs {

void TSearchFoldersModel::AddPath(std::vector<std::string> paths, TCommit commit) {
  FPaths = std::move(paths);
  FCommit = std::move(commit);
}

std::vector<std::string> TSearchFoldersModel::Numbers() const {
  std::vector<std::string> numbers;
  for (size_t i = 1; i <= FPaths.size(); ++i) numbers.push_back(std::to_string(i));
  return numbers;
}

void TSearchFoldersModel::Remove(int row) {
  if (row >= 0 && size_t(row) < FPaths.size()) FPaths.erase(FPaths.begin() + row);
}

void TSearchFoldersModel::Ok() {
  // Moved out, so a repeated Ok finds no callback.
  TCommit commit = std::move(FCommit);
  FCommit = nullptr;
  if (commit) commit(FPaths);
}

}  // namespace dialogs
