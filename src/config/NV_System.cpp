/*
 * Answers path questions for browsing and bars by first expanding macro paths with ResolvePath,
 * then asking the platform's file system, volume and shell services. Root tests, display names and
 * extensions all work on the resolved text. A path that does not resolve to an absolute name
 * therefore reads as missing or as no drive. ExistingPathIgnoringCase is the exception: it works
 * on the text as given and lists a folder itself to find a match.
 */
#include "config/NV_System.h"

#include <dirent.h>

#include "base/Ascii.h"
#include "base/Path.h"
#include "config/NV_PathMacros.h"
#include "platform/Fs.h"
#include "platform/Shell.h"
#include "platform/Volumes.h"

namespace config {

// No macro is resolved here. Example: for a missing "/a/Unknown.png", the split at index 2 gives
// folder "/a" and name "Unknown.png". A path with no "/", or one ending in "/", has no name to
// match and gives the empty text.
std::string ExistingPathIgnoringCase(std::string_view path) {
  const std::string exact(path);
  if (platform::Fs::Exists(exact)) return exact;
  const size_t slash = exact.rfind('/');
  if (slash == std::string::npos || slash + 1 == exact.size()) return {};
  // A slash at index 0 means the parent is the root, so the folder is "/" rather than the empty
  // text.
  const std::string folder = slash == 0 ? "/" : exact.substr(0, slash);
  const std::string_view name = std::string_view(exact).substr(slash + 1);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string best;
  // Keeps the smallest matching name by byte comparison. Of "unknown.png" and "UNKNOWN.png", the
  // result is "UNKNOWN.png", whatever order readdir returns them in.
  while (dirent* entry = readdir(dir))
    if (base::SameTextAscii(entry->d_name, name) && (best.empty() || best > entry->d_name))
      best = entry->d_name;
  closedir(dir);
  // The folder part is the original text up to and including the slash, so only the last component
  // takes the listed spelling.
  return best.empty() ? std::string() : exact.substr(0, slash + 1) + best;
}

namespace {

// The name a folder shows under: its last component, and none for the root itself.
std::string ShownName(std::string_view path) {
  const std::string name = base::BaseName(path);
  return name == "/" ? std::string() : name;
}

bool IsRootAt(const std::string& resolved) {
  // The leading "/" test keeps unresolved macro text and relative paths away from the volume list.
  return !resolved.empty() && resolved[0] == '/' && platform::TheVolumes().IsDriveRoot(resolved);
}

}  // namespace

bool DriveReady(std::string_view drive) {
  std::string path = ResolvePath(drive);
  return !path.empty() && path[0] == '/' && platform::TheVolumes().DriveReady(path);
}

bool PathExists(std::string_view path, TPathKind kind) {
  return platform::Fs::ExistsOnVolume(ResolvePath(path), kind);
}

bool FileOrFolderExists(std::string_view path) {
  // The trailing slash is dropped before either test, so a folder-style spelling of a file's path
  // can still find the file.
  std::string resolved = base::WithoutTrailingSlash(ResolvePath(path));
  return platform::Fs::FileExists(resolved) ||
         platform::Fs::ExistsOnVolume(resolved, TPathKind::pkAny);
}

bool FolderHasEntries(std::string_view path) {
  std::string resolved = ResolvePath(path);
  if (!platform::Fs::ExistsOnVolume(resolved, TPathKind::pkAny)) return false;
  DIR* dir = opendir(resolved.c_str());
  if (!dir) return false;
  bool any = readdir(dir) != nullptr;
  closedir(dir);
  return any;
}

bool IsDriveRoot(std::string_view text) { return IsRootAt(ResolvePath(text)); }

std::string PathDisplayName(std::string_view path) {
  std::string resolved = ResolvePath(path);
  // Roots are tested before existence, so a root shows as its path with "/" rather than as the
  // empty ShownName.
  if (IsRootAt(resolved)) return base::WithTrailingSlash(resolved);
  // A missing path keeps its original unresolved text, macros included.
  if (!platform::Fs::ExistsOnVolume(resolved, TPathKind::pkAny)) return std::string(path);
  return ShownName(resolved);
}

std::string PathCaption(std::string_view path) {
  // Both special texts are matched raw, before any resolving.
  if (path == "QDrive:\\") return "Quick Drive";
  if (path == "*105*") return "Search...";
  std::string resolved = ResolvePath(path);
  if (IsRootAt(resolved)) return base::WithTrailingSlash(resolved);
  return std::string(path);
}

std::string FolderName(std::string_view path) {
  std::string resolved = ResolvePath(path);
  // A file is replaced by its parent, so the name shown is that of the containing folder.
  if (platform::Fs::FileExists(resolved)) resolved = base::ParentOf(resolved);
  return ShownName(resolved);
}

std::string NameExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  // Example: "a.TXT" gives ".txt", while ".bashrc" (dot at 0) and "README" (no dot) give empty.
  if (dot == std::string_view::npos || dot == 0) return {};
  return base::AsciiLowerCase(name.substr(dot));
}

std::string PathExtension(std::string_view path) {
  std::string resolved = ResolvePath(path);
  // A path ending in "/" names a folder by its text alone: it has no extension.
  std::string ext =
      resolved.ends_with('/') ? std::string() : NameExtension(base::BaseName(resolved));
  if (!ext.empty()) return ext;
  // The extension is tried first, so a folder named "pics.d" answers ".d", not ".folder".
  if (platform::Fs::DirectoryExists(resolved)) return ".folder";
  return platform::Fs::Exists(resolved) ? "" : ".unknown";
}

std::string FoundExtension(std::string_view folder, std::string_view name, bool isFolder) {
  if (isFolder) return ".folder";
  std::string ext = NameExtension(name);
  if (!ext.empty()) return ext;
  // Only an extensionless name costs a file-system check, on the name joined to the resolved
  // folder.
  return platform::Fs::Exists(base::JoinPath(ResolvePath(folder), name)) ? "" : ".unknown";
}

std::string VolumeLabel(std::string_view root) {
  return platform::TheVolumes().VolumeLabel(ResolvePath(root));
}

std::string SpecialFolder(int index) {
  // Indices outside the enum's range are rejected before the cast to TSpecialFolder.
  if (index < 0 || index > int(platform::TSpecialFolder::sfSystem)) return {};
  std::string folder = platform::TheShell().SpecialFolder(platform::TSpecialFolder(index));
  return base::WithTrailingSlash(folder);
}

std::string ShortcutTarget(std::string_view linkFile) {
  return platform::TheShell().ShortcutTarget(ResolvePath(linkFile));
}

std::string OpenCommandProgram(std::string_view ext) {
  return platform::TheShell().DefaultProgramFor(std::string(ext));
}

int DriveIndex(std::string_view path) {
  // The cast to unsigned char keeps bytes above 127 positive. Example: "C/x" gives 2, and "/home"
  // gives 47 - 65 = -18.
  return path.empty() ? -1 : int(static_cast<unsigned char>(path[0])) - 'A';
}

}  // namespace config
