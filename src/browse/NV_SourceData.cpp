#include "browse/NV_SourceData.h"

#include <utility>

namespace data {

bool TSourceData::CopyImage(gfx::TBitmap32& into, uint64_t& version) const {
  return sdImage.WithLock([&](const gfx::TBitmap32& image) {
    if (!sdLoaded.load(std::memory_order_acquire)) return false;
    into = image;
    version = Version();
    return true;
  });
}

bool TSourceData::FindScaled(int width, int height, uint64_t version, gfx::TBitmap32& into) const {
  for (const TScaled& scaled : FScaled)
    if (scaled.Width == width && scaled.Height == height && scaled.Version == version) {
      into = scaled.Picture;
      return true;
    }
  return false;
}

void TSourceData::KeepScaled(int width, int height, uint64_t version,
                             const gfx::TBitmap32& picture) {
  // A file's own picture belongs to one tile: nothing to share.
  if (PathKeyed() || picture.Empty()) return;
  std::erase_if(FScaled, [&](const TScaled& s) {
    return (s.Width == width && s.Height == height) || s.Version != version;
  });
  if (FScaled.size() >= kScaledSizes) FScaled.erase(FScaled.begin());
  FScaled.push_back({width, height, version, picture});
}

int TSourceData::OwnerCount() const {
  return sdOwners.WithLock([](const TOwners& owners) { return int(owners.size()); });
}

// The flags change with the picture under its lock, so a copy taken under the lock never
// belongs to another state.
void TSourceData::Change(gfx::TBitmap32& picture, TState state) {
  sdImage.WithLock([&](gfx::TBitmap32& image) {
    image.SwapPixels(picture);
    if (state == TState::Loaded) FVersion.fetch_add(1, std::memory_order_acq_rel);
    FDropped.store(state == TState::Dropped, std::memory_order_release);
    sdError.store(state == TState::Failed, std::memory_order_release);
    sdLoaded.store(state == TState::Loaded, std::memory_order_release);
    sdLoading.store(state == TState::Dropped, std::memory_order_release);
    if (state == TState::Dropped) FTaken.store(false, std::memory_order_release);
  });
}

void TSourceData::Publish(gfx::TBitmap32& picture) { Change(picture, TState::Loaded); }

void TSourceData::Fail() {
  gfx::TBitmap32 none;
  Change(none, TState::Failed);
}

void TSourceData::Drop() {
  gfx::TBitmap32 none;
  Change(none, TState::Dropped);  // the pixels are freed here, outside the lock
}

}  // namespace data
