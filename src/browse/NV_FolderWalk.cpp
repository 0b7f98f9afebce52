#include "browse/NV_FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "base/Path.h"

namespace data {

namespace {

constexpr std::string_view kSystemFolders[] = {"/proc", "/sys", "/dev"};

// The folders of the current branch keep their descriptors up to this depth, so that their
// sub-folders open relative to them; deeper folders are reopened by their full path.
constexpr size_t kOpenFolders = 32;
constexpr size_t kListingBufferSize = 32 * 1024;
// Below a root a link is never followed, not even one put in place of a folder after its
// parent was listed.
constexpr int kSubFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct TIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const TIdentity&) const = default;
};

struct TIdentityHash {
  size_t operator()(const TIdentity& id) const noexcept {
    return std::hash<uint64_t>()(id.Inode ^ (id.Device * 0x9E3779B97F4A7C15ull));
  }
};

TIdentity IdentityOf(const struct stat& st) { return {uint64_t(st.st_dev), uint64_t(st.st_ino)}; }

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

class TFolderWalker {
 public:
  explicit TFolderWalker(const TWalkControl& control)
      : FControl(control), FBuffer(new char[kListingBufferSize]) {
    // Whatever path leads to the kernel's views, their identity gives them away.
    for (std::string_view folder : kSystemFolders) {
      struct stat st;
      if (stat(std::string(folder).c_str(), &st) == 0) FSeen.insert(IdentityOf(st));
    }
  }
  ~TFolderWalker() { CloseBranch(); }
  TFolderWalker(const TFolderWalker&) = delete;
  TFolderWalker& operator=(const TFolderWalker&) = delete;

  // Adds Root and walks everything below it; false once the walk is stopped.
  bool WalkRoot(const std::string& root) {
    if (Stopped()) return false;
    FPath = base::WithoutTrailingSlash(root);
    Add();
    if (IsSystemFolder(FPath)) return true;
    // The root may be a link: the user chose where it leads.
    const int fd = open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    if (!Claim(fd)) {
      close(fd);
      return true;
    }
    if (!Enter(fd)) return false;
    while (!FBranch.empty())
      if (!Step()) return false;
    return true;
  }

  std::vector<std::string> Result;

 private:
  // A folder of the current branch whose sub-folders are still being walked.
  struct TFrame {
    int Fd = -1;            // -1 once closed to keep the open folders bounded
    size_t PathLength = 0;  // FPath holds the folder's path up to here
    size_t NamesBegin = 0;  // its sub-folder names, each ended by a NUL, from here to the end
    size_t Next = 0;        // of FNames (the deepest folder's names are always the last)
  };

  bool Stopped() {
    if (!FStopped && FControl.Stopped) FStopped = FControl.Stopped();
    return FStopped;
  }

  void Add() {
    Result.push_back(FPath);
    if (FControl.OnFolder) FControl.OnFolder(Result.back(), Result.size());
  }

  // Records the identity of the open folder Fd; false when the walk met it before.
  bool Claim(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && FSeen.insert(IdentityOf(st)).second;
  }

  // Walks the next sub-folder of the deepest folder of the branch, or leaves that folder when
  // none is left; false once the walk is stopped.
  bool Step() {
    TFrame& frame = FBranch.back();
    if (frame.Next == FNames.size()) {
      Leave();
      return true;
    }
    const char* name = FNames.data() + frame.Next;
    const size_t length = std::strlen(name);
    frame.Next += length + 1;
    FPath.resize(frame.PathLength);
    if (FPath.back() != '/') FPath.push_back('/');
    FPath.append(name, length);
    if (Stopped()) return false;
    if (IsSystemFolder(FPath)) return true;
    const int parent = frame.Fd;
    const int fd =
        parent >= 0 ? openat(parent, name, kSubFolderFlags) : open(FPath.c_str(), kSubFolderFlags);
    if (fd < 0) {
      AddUnreadable(parent, name, errno);
      return true;
    }
    if (!Claim(fd)) {
      close(fd);
      return true;
    }
    Add();
    return Enter(fd);
  }

  // A sub-folder that could not be opened is still a folder of the tree, unless it is gone or
  // is no folder any more.
  void AddUnreadable(int parent, const char* name, int error) {
    if (error == ENOENT || error == ENOTDIR || error == ELOOP) return;
    struct stat st;
    const bool known = parent >= 0 ? fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0
                                   : lstat(FPath.c_str(), &st) == 0;
    if (known && (!S_ISDIR(st.st_mode) || !FSeen.insert(IdentityOf(st)).second)) return;
    Add();
  }

  // Lists the open folder Fd (the path in FPath) and makes it the deepest of the branch when it
  // has sub-folders; takes Fd over. False once the walk is stopped.
  bool Enter(int fd) {
    const size_t begin = FNames.size();
    if (!ReadSubFolderNames(fd)) {
      close(fd);
      return false;
    }
    if (FNames.size() == begin) {  // a leaf: nothing to come back for
      close(fd);
      return true;
    }
    int kept = fd;
    if (FOpen < kOpenFolders) {
      ++FOpen;
    } else {
      close(fd);
      kept = -1;
    }
    FBranch.push_back({kept, FPath.size(), begin, begin});
    return true;
  }

  void Leave() {
    const TFrame& frame = FBranch.back();
    if (frame.Fd >= 0) {
      close(frame.Fd);
      --FOpen;
    }
    FNames.resize(frame.NamesBegin);
    FBranch.pop_back();
  }

  void CloseBranch() {
    while (!FBranch.empty()) Leave();
  }

  // Appends the names of Fd's sub-folders to FNames, in the order of the listing. A listing
  // that fails part way keeps what it read. False once the walk is stopped.
  bool ReadSubFolderNames(int fd) {
    for (;;) {
      const ssize_t got = getdents64(fd, FBuffer.get(), kListingBufferSize);
      if (got <= 0) return true;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(FBuffer.get() + at);
        at += entry->d_reclen;
        if (Stopped()) return false;
        if (IsSubFolder(fd, *entry)) FNames.append(entry->d_name, std::strlen(entry->d_name) + 1);
      }
    }
  }

  // Only folders matter: the listing's type says which entries are, and only an entry of
  // unknown type costs a look at the entry itself.
  static bool IsSubFolder(int fd, const dirent64& entry) {
    if (IsDotOrDotDot(entry.d_name)) return false;
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN) return false;
    struct stat st;
    return fstatat(fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
  }

  const TWalkControl& FControl;
  std::unique_ptr<char[]> FBuffer;
  std::unordered_set<TIdentity, TIdentityHash> FSeen;
  std::vector<TFrame> FBranch;
  std::string FNames;
  std::string FPath;  // the folder being walked
  size_t FOpen = 0;   // descriptors the branch holds
  bool FStopped = false;
};

}  // namespace

bool IsSystemFolder(std::string_view path) {
  for (std::string_view folder : kSystemFolders)
    if (path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/'))
      return true;
  return false;
}

std::vector<std::string> CollectFolders(const std::vector<std::string>& roots,
                                        const TWalkControl& control) {
  TFolderWalker walker(control);
  for (const std::string& root : roots)
    if (!walker.WalkRoot(root)) break;
  return std::move(walker.Result);
}

}  // namespace data
