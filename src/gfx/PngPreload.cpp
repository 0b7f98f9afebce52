/*
 * Keeps decoded PNG pictures in one process-wide store keyed by the lexically normalised path,
 * each with the file stamp it had when read. PreloadPngFolder walks a folder and decodes each
 * qualifying file outside the lock, taking the lock only to insert. CopyPreloadedPng hands out a
 * copy only while the file's current stamp equals the kept one. ForgetPreloadedPngs empties the
 * store, and the mutex guards both the map and its byte total.
 */
#include "gfx/PngPreload.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/FileStamp.h"
#include "gfx/PictureIo.h"
#include "gfx/PngCodec.h"

namespace gfx {

namespace {

namespace fs = std::filesystem;

// A theme holds a few hundred small pictures; these bounds only stop a folder that is no theme.
constexpr size_t kMostBytes = size_t{48} << 20;
// Counts both the entries walked and the pictures stored.
constexpr size_t kMostFiles = 2000;
// Folders at this depth are not entered.
constexpr int kDeepest = 4;
constexpr int64_t kLargestFile = int64_t{4} << 20;

struct TKept {
  base::TFileStamp Stamp;
  TBitmap32 Picture;
};

struct TStore {
  std::mutex Lock;
  std::unordered_map<std::string, TKept> Pictures;
  size_t Bytes = 0;
};

TStore& Store() {
  static auto* store = new TStore;  // never destroyed: a worker may read while the program ends
  return *store;
}

// Lexical only: "a/./b.png" and "a/b.png" share a key, but symbolic links are not resolved.
std::string KeyOf(const std::string& path) { return fs::path(path).lexically_normal().string(); }

bool IsPng(const fs::path& path) {
  std::string ext = path.extension().string();
  // ASCII lowering, so ".PNG" matches too.
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".png";
}

void Preload(const std::string& file) {
  const std::optional<base::TFileStamp> stamp = base::StampOf(file);
  if (!stamp || !base::Settled(*stamp) || stamp->Size > kLargestFile) return;
  std::vector<uint8_t> bytes;
  TKept kept{*stamp, {}};
  if (!ReadWholeFile(file, bytes, kLargestFile) || !DecodePng(bytes.data(), bytes.size(), kept.Picture)) return;
  // Four bytes per pixel: a 100x100 picture counts 40000.
  const size_t size = size_t(kept.Picture.Width()) * size_t(kept.Picture.Height()) * 4;
  TStore& store = Store();
  std::lock_guard<std::mutex> guard(store.Lock);
  // Checked under the lock, since other threads may be inserting at the same time.
  if (store.Bytes + size > kMostBytes || store.Pictures.size() >= kMostFiles) return;
  // A key already present keeps its first picture, and its bytes are not added again.
  if (!store.Pictures.try_emplace(KeyOf(file), std::move(kept)).second) return;
  store.Bytes += size;
}

}  // namespace

void PreloadPngFolder(const std::string& folder) {
  std::error_code error;
  fs::recursive_directory_iterator it(fs::path(folder).lexically_normal(), fs::directory_options::skip_permission_denied,
                                      error);
  size_t seen = 0;
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Every entry counts, folders included, so the walk stops after 2000 of them.
    if (++seen > kMostFiles) break;
    if (it.depth() >= kDeepest) it.disable_recursion_pending();
    if (it->is_regular_file(error) && IsPng(it->path())) Preload(it->path().string());
  }
}

bool CopyPreloadedPng(const std::string& path, TBitmap32& picture) {
  TStore& store = Store();
  {
    std::lock_guard<std::mutex> guard(store.Lock);
    // Spares the stat call while nothing is kept.
    if (store.Pictures.empty()) return false;
  }
  // The stamp is read outside the lock so that the file system call never holds it.
  const std::optional<base::TFileStamp> stamp = base::StampOf(path);
  if (!stamp) return false;
  std::lock_guard<std::mutex> guard(store.Lock);
  const auto found = store.Pictures.find(KeyOf(path));
  if (found == store.Pictures.end() || !(found->second.Stamp == *stamp)) return false;
  picture = found->second.Picture;
  return true;
}

void ForgetPreloadedPngs() {
  TStore& store = Store();
  std::unordered_map<std::string, TKept> gone;
  {
    std::lock_guard<std::mutex> guard(store.Lock);
    // The pictures are freed when gone leaves the function, after the lock is released.
    gone.swap(store.Pictures);
    store.Bytes = 0;
  }
}

}  // namespace gfx
