/*
 * Implements a search tab's folder list and its per-file rules. AddPath expands the drives view
 * into fixed drive roots, FileMatches compares folded names, GetPercent clamps progress, and
 * DefaultSearchPath finds the home folder.
 */
#include "browse/NV_SearchData.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "browse/NV_FolderMonitor.h"
#include "browse/NV_ItemData.h"
#include "platform/Volumes.h"

namespace data {

void TSearchData::AddPath(const std::string& path, bool clear) {
  if (clear) SD_PATHS.clear();
  if (path != TFolderMonitor::kDrivesPath) {
    SD_PATHS.push_back(path);
    return;
  }
  for (const platform::TVolumeInfo& drive : platform::TheVolumes().Drives())
    if (drive.Kind == platform::TVolumeKind::vkFixed) SD_PATHS.push_back(drive.Root);
}

std::string TSearchData::GetPath() const { return SD_PATHS.empty() ? kNoPath : SD_PATHS.front(); }

void TSearchData::Clear() { SD_PATHS.clear(); }

bool FileMatches(std::string_view fileName, std::string_view searchName) {
  if (searchName.empty()) return false;
  return FoldForFilter(fileName).find(FoldForFilter(searchName)) != std::string::npos;
}

int GetPercent(int index, int max) {
  if (max <= 0 || index <= 0) return 0;
  // Wide enough that Index * 100 cannot overflow.
  const int64_t percent = int64_t(index) * 100 / max;
  // 250 of 1000 gives 25, 999 of 1000 rounds down to 99, and 1500 of 1000 would give 150 but is
  // capped at 100.
  return percent > 100 ? 100 : int(percent);
}

std::string DefaultSearchPath() {
  const char* home = std::getenv("HOME");
  // An unset or relative HOME falls through to the password database entry.
  if (home != nullptr && home[0] == '/') return home;
  // sysconf may report no limit with -1, so a fixed 16384-byte buffer is used then.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size_t(size > 0 ? size : 16384), '\0');
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/";
}

}  // namespace data
