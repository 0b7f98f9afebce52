/*
 * Captures a file's stat identity, size and both times as a stamp, compares two stamps exactly
 * down to the nanosecond, and judges a stamp settled against the clock in whole seconds.
 */
#include "base/FileStamp.h"

#include <sys/stat.h>

namespace base {

namespace {

constexpr time_t kSettledSeconds = 1;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool TFileStamp::operator==(const TFileStamp& o) const {
  return Device == o.Device && Inode == o.Inode && Size == o.Size &&
         SameTime(Modified, o.Modified) && SameTime(Changed, o.Changed);
}

std::optional<TFileStamp> StampOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return TFileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool Settled(const TFileStamp& stamp) {
  const time_t now = ::time(nullptr);
  // Strictly more than a second must pass: for a file changed at second 100, the stamp is settled
  // only once the clock reads 102.
  return stamp.Modified.tv_sec + kSettledSeconds < now &&
         stamp.Changed.tv_sec + kSettledSeconds < now;
}

}  // namespace base
