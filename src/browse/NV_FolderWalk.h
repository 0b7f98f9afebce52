// The folders a search looks in: each root and every folder below it, depth first.
//
// For each root in turn the root itself comes first (whether or not it can be read), then the
// folders below it in pre-order: a folder's entries in the order its listing gives them, each
// sub-folder followed at once by everything below it. Paths are the root as given without its
// trailing "/" ("/" stays "/"), joined with the file system's bytes of each name.
//
// The walk is safe on any tree:
//   - a symbolic link is never followed below a root (a root that is a link leads where it
//     points, as the user asked for it);
//   - a folder whose device and inode were met before in the same walk is neither entered nor
//     reported again, so a bind mount of an ancestor cannot loop and each folder comes once;
//   - the kernel's views /proc, /sys and /dev are never entered nor reported, by path and by
//     identity (a link or bind mount leading to them is left out too); a root among them is
//     reported, as every root is, but not entered;
//   - a folder that cannot be read is reported but not entered; one that vanishes before it is
//     reached is left out;
//   - only a bounded number of folders is held open, however deep the tree goes.
//
// Threads: the walk runs on the calling thread (a search worker), and so do its callbacks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

struct TWalkControl {
  // Asked after every entry read and before every folder is opened; true ends the walk at
  // once with what it has found so far.
  std::function<bool()> Stopped;
  // Called for every folder added to the result (the roots too) with the count so far, for
  // the caller's progress.
  std::function<void(const std::string& path, size_t folderCount)> OnFolder;
};

// True for "/proc", "/sys" and "/dev" and every path below them.
bool IsSystemFolder(std::string_view path);

std::vector<std::string> CollectFolders(const std::vector<std::string>& roots,
                                        const TWalkControl& control = {});

}  // namespace data
