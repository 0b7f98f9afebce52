/*
 * Applies the program's own rules for hiding entries and for telling programs apart; the folder
 * model asks them while it lists a folder.
 */
#include "browse/NV_FileRules.h"

#include <sys/stat.h>

#include <string_view>

#include "config/NV_System.h"

namespace data {

namespace {
constexpr std::string_view kFolderThemeFile = "ThemeData.NVS";
constexpr std::string_view kFolderPictureFile = "Folder.NVB";
}  // namespace

bool IsHiddenEntry(const platform::Fs::TFileEntry& entry) {
  return entry.Hidden || entry.Name == kFolderThemeFile || entry.Name == kFolderPictureFile;
}

bool HiddenByOptions(const TFileData& data, const config::TOptions& options) {
  return (data.FD_HIDDEN && options.Browsing.HideHidden) ||
         (data.FD_SYSTEM && options.Browsing.HideSystem);
}

bool IsProgramPath(const std::string& path) {
  if (config::NameExtension(path) == ".desktop") return true;
  struct stat st {};
  // The mask 0111 accepts any of the owner, group or other execute bits; a failed stat, such as on
  // a missing path, means no program.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

}  // namespace data
