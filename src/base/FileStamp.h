// What tells one state of a file from another, for copies kept of what a file held: a file saved
// anew (written aside and renamed into place) is another inode; one written over in place has
// another time or size. A file changed within the last second may change again within one tick
// of the file system's clock without its stamp showing it, so a copy is trusted only once the
// file has been still for a while.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace base {

struct TFileStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  timespec Changed{};

  bool operator==(const TFileStamp& o) const;
};

// The stamp of the file at Path (links followed); nothing when there is none.
std::optional<TFileStamp> StampOf(const std::string& path);
// True when the file has not changed for at least a second: a copy of it may be kept.
bool Settled(const TFileStamp& stamp);

}  // namespace base
