// A folder of 100,000 entries made once per run and removed at its end (200 in smoke runs):
// files of a few sizes, some folders and links, names of typical lengths.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchRatio.h"

namespace bench {

// A temporary folder made for the run and removed with everything in it at its end.
class TScratchFolder {
 public:
  explicit TScratchFolder(const std::string& prefix) {
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    FPath = pattern;
  }
  ~TScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

class TBenchFolder {
 public:
  TBenchFolder() {
    const int count = bench::Smoke() ? 200 : 100000;
    for (int i = 0; i < count; ++i) {
      const std::string path =
          Path() + "/document-" + std::to_string(i) + (i % 3 ? ".txt" : ".jpeg");
      if (i % 50 == 0) {
        mkdir(path.c_str(), 0755);
      } else if (i % 97 == 0) {
        symlink("document-1.txt", path.c_str());
      } else {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (i % 7 == 0) ftruncate(fd, i);
        close(fd);
      }
    }
  }
  const std::string& Path() const { return FScratch.Path(); }

 private:
  TScratchFolder FScratch{"norvo-listing"};
};

inline const TBenchFolder& Folder() {
  static const TBenchFolder folder;
  return folder;
}

// The least work a listing has to do: readdir and a statx of each entry, asking the fields the
// browsing model needs. Returns a sum of the sizes so nothing is optimised away.
inline int64_t ReaddirStatx(const std::string& dir) {
  constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_SIZE |
                             STATX_ATIME | STATX_MTIME | STATX_BTIME | STATX_INO;
  int64_t sum = 0;
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return 0;
  while (const dirent* d = readdir(folder)) {
    struct statx st;
    if (statx(dirfd(folder), d->d_name, AT_SYMLINK_NOFOLLOW, kMask, &st) == 0)
      sum += int64_t(st.stx_size);
  }
  closedir(folder);
  return sum;
}

// Only the names, straight from getdents64: the first thing any listing gets. Returns how many.
inline int64_t GetdentsNames(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  alignas(8) char buffer[64 * 1024];
  int64_t count = 0;
  for (;;) {
    const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      count += entry->d_name[0] != 0;
      at += entry->d_reclen;
    }
  }
  close(fd);
  return count;
}

}  // namespace bench
