// The search folders dialog's model: the folders one search tab searches, edited as a list
// and handed back on "Ok" to whoever opened the dialog (who checks that the tab still lives).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dialogs {

class TSearchFoldersModel {
 public:
  using TCommit = std::function<void(const std::vector<std::string>& paths)>;

  // AddPath: the list becomes Paths; Ok hands the list to Commit.
  void AddPath(std::vector<std::string> paths, TCommit commit);
  const std::vector<std::string>& Paths() const { return FPaths; }
  // ReCount: "1", "2", ... for the rows.
  std::vector<std::string> Numbers() const;

  void Add(const std::string& path) { FPaths.push_back(path); }
  void Remove(int row);
  void RemoveAll() { FPaths.clear(); }
  // Hands the list over once; later Oks do nothing until the next AddPath.
  void Ok();

 private:
  std::vector<std::string> FPaths;
  TCommit FCommit;
};

}  // namespace dialogs
