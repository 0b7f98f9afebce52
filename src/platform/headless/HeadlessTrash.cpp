/*
 * Routes moves, info and emptying to the trashfolder helpers under the test's Folder. With no
 * Folder set, moves fail, Info is empty and Empty succeeds.
 */
#include "platform/headless/HeadlessTrash.h"

namespace platform::headless {

TTrashMove THeadlessTrash::Move(const std::string& path, std::string& error) {
  if (Folder.empty()) {
    error = "the test set no trash folder";
    return TTrashMove::tmFailed;
  }
  // This is a prefix match on a path boundary. With "/mnt/x", the path "/mnt/x/a" matches but
  // "/mnt/xy" does not. A folder ending in "/" matches every path that starts with it.
  for (const std::string& folder : NoTrashUnder)
    if (path.compare(0, folder.size(), folder) == 0 &&
        (path.size() == folder.size() || path[folder.size()] == '/' || folder.back() == '/'))
      return TTrashMove::tmUnsupported;
  return trashfolder::Move(Folder, path, error);
}

TTrashInfo THeadlessTrash::Info() {
  return Folder.empty() ? TTrashInfo{} : trashfolder::Info(Folder);
}

bool THeadlessTrash::Empty(std::string& error) {
  return Folder.empty() || trashfolder::Empty(Folder, error);
}

}  // namespace platform::headless
