/*
 * Claims tie icon handles to shared picture sources, and the cache counts and trims the pictures
 * those sources hold. FindOrInsert creates or finds the source under the cache lock and enters the
 * owner under the source's own lock. Release, Publish and PublishFailed act only while the cache
 * still maps the key to that very source. Path-keyed pictures are counted in Resident and Bytes,
 * and Publish, EndFrame and SetBudget trim them. Budget, frame numbers and the loader flag are
 * atomics, so they can be read without the lock.
 */
#include "browse/NV_IconCache.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "config/NV_Settings.h"
#include "platform/ThreadCheck.h"

namespace data {

// ---- Claims --------------------------------------------------------------------------------

TIconClaim::TIconClaim(TIconClaim&& other) noexcept
    : FCache(std::exchange(other.FCache, nullptr)),
      FSource(std::move(other.FSource)),
      FEntry(other.FEntry),
      FInserted(other.FInserted) {}

TIconClaim& TIconClaim::operator=(TIconClaim&& other) noexcept {
  if (this != &other) {
    // Releasing first gives up this claim's entry in its old source before taking over the
    // other's; the self check keeps a claim from releasing the entry it would then keep.
    Release();
    FCache = std::exchange(other.FCache, nullptr);
    FSource = std::move(other.FSource);
    FEntry = other.FEntry;
    FInserted = other.FInserted;
  }
  return *this;
}

void TIconClaim::Release() {
  // A default, moved-from or already released claim has no cache, so releasing it again does
  // nothing.
  if (FCache == nullptr) return;
  FCache->Release(*this);
  FCache = nullptr;
  FSource.reset();
}

// ---- The cache -----------------------------------------------------------------------------

namespace {

// A 256 by 256 picture counts 65536 times the size of one TColor32; the product is taken in 64
// bits so large pictures cannot overflow int.
int64_t PictureBytesOf(const gfx::TBitmap32& picture) {
  return int64_t{picture.Width()} * picture.Height() * int64_t(sizeof(gfx::TColor32));
}

int64_t BudgetFromOptions() {
  // A negative option gives a budget of 0.
  return std::max<int64_t>(int64_t{config::Options()->Cache.PictureMiB} * TIconCache::kMiB, 0);
}

}  // namespace

TIconCache::TIconCache() : TIconCache(BudgetFromOptions()) {}

TIconCache::TIconCache(int64_t budgetBytes) : FBudget(std::max<int64_t>(budgetBytes, 0)) {}

TIconClaim TIconCache::FindOrInsert(std::string_view key, std::string_view owner) {
  TIconClaim claim;
  FState.WithLock([&](TState& state) {
    auto [found, inserted] = state.Sources.try_emplace(std::string(key));
    // Only a new key gets a source, and that source takes its ID from the key stored in the map.
    if (inserted) found->second = std::make_shared<TSourceData>(found->first);
    claim.FSource = found->second;
    claim.FInserted = inserted;
    claim.FEntry = claim.FSource->sdOwners.WithLock([&](TSourceData::TOwners& owners) {
      owners.emplace_back(owner);
      return std::prev(owners.end());
    });
  });
  // The cache is set last, so the claim becomes Valid only once its entry exists.
  claim.FCache = this;
  return claim;
}

std::shared_ptr<TSourceData> TIconCache::Find(std::string_view key) const {
  return FState.WithLock([&](const TState& state) -> std::shared_ptr<TSourceData> {
    auto found = state.Sources.find(std::string(key));
    return found == state.Sources.end() ? nullptr : found->second;
  });
}

void TIconCache::Invalidate(std::string_view key) {
  FState.WithLock([&](TState& state) {
    auto found = state.Sources.find(std::string(key));
    if (found == state.Sources.end()) return;
    Forget(state, *found->second);
    state.Sources.erase(found);
  });
}

int TIconCache::SourceCount() const {
  return FState.WithLock([](const TState& state) { return int(state.Sources.size()); });
}

// The pointer is compared, not only the key: after Invalidate and a new claim, the key maps to a
// newer source, which an old source's release or publication must not touch.
bool TIconCache::Holds(const TState& state, const TSourceData& source) {
  auto found = state.Sources.find(source.sdID);
  return found != state.Sources.end() && found->second.get() == &source;
}

void TIconCache::Forget(TState& state, TSourceData& source) {
  auto resident = state.Resident.find(&source);
  if (resident == state.Resident.end()) return;
  state.Bytes -= resident->second;
  state.Resident.erase(resident);
}

void TIconCache::Release(TIconClaim& claim) {
  TSourceData& source = *claim.FSource;
  FState.WithLock([&](TState& state) {
    const bool last = source.sdOwners.WithLock([&](TSourceData::TOwners& owners) {
      owners.erase(claim.FEntry);
      return owners.empty();
    });
    // An invalidated source already left the map and the byte count, so its last release has
    // nothing more to do.
    if (!last || !Holds(state, source)) return;
    Forget(state, source);
    state.Sources.erase(source.sdID);
  });
}

bool TIconCache::Publish(TSourceData& source, gfx::TBitmap32&& picture) {
  FPublications.fetch_add(1, std::memory_order_relaxed);
  gfx::TBitmap32 previous = std::move(picture);
  const bool held = FState.WithLock([&](TState& state) {
    if (!Holds(state, source)) return false;
    const int64_t bytes = PictureBytesOf(previous);
    source.Publish(previous);
    if (source.PathKeyed()) {
      // The old count is forgotten first, so republishing a source counts its bytes only once.
      Forget(state, source);
      state.Resident.emplace(&source, bytes);
      state.Bytes += bytes;
      TrimLocked(state, &source);
    }
    return true;
  });
  return held;  // the replaced pixels are freed here, outside the lock
}

void TIconCache::PublishFailed(TSourceData& source) {
  FState.WithLock([&](TState& state) {
    if (!Holds(state, source)) return;
    source.Fail();
    Forget(state, source);
  });
}

// Only what can be loaded again is let go, the oldest draws first; a picture just published
// goes after the others drawn as long ago. A source in view is never let go, even when the
// budget cannot be kept without it. The stamps are read once: the interface thread may draw
// while a worker trims.
void TIconCache::TrimLocked(TState& state, const TSourceData* published) const {
  const int64_t budget = Budget();
  // Nothing is dropped without a loader, because a dropped picture could then never come back.
  if (state.Bytes <= budget || !FCanReload.load(std::memory_order_acquire)) return;
  // After EndFrame stores frame 7, BeginFrame makes the frame 8: sources drawn in frame 7 or 8
  // stay, while one last drawn in frame 6 becomes a candidate.
  const uint64_t inView = FViewFrame.load(std::memory_order_relaxed);
  struct TCandidate {
    uint64_t Drawn;
    bool Published;
    TSourceData* Source;
  };
  std::vector<TCandidate> outOfView;
  for (const auto& [source, bytes] : state.Resident)
    if (const uint64_t drawn = source->LastDrawn(); drawn < inView)
      outOfView.push_back({drawn, source == published, source});
  std::sort(outOfView.begin(), outOfView.end(), [](const TCandidate& a, const TCandidate& b) {
    // On equal stamps, false sorts before true, so the picture just published goes last.
    return a.Drawn != b.Drawn ? a.Drawn < b.Drawn : a.Published < b.Published;
  });
  for (const TCandidate& candidate : outOfView) {
    // The loop stops as soon as the budget holds, so only as many sources as needed are dropped.
    if (state.Bytes <= budget) break;
    Forget(state, *candidate.Source);
    candidate.Source->Drop();
  }
}

void TIconCache::SetLoader(TLoader loader) {
  NV_ASSERT_UI_THREAD();
  FLoader = std::move(loader);
  // This release store pairs with the acquire load in TrimLocked.
  FCanReload.store(bool(FLoader), std::memory_order_release);
}

void TIconCache::BeginFrame() {
  NV_ASSERT_UI_THREAD();
  FFrame.fetch_add(1, std::memory_order_relaxed);
}

void TIconCache::EndFrame() {
  NV_ASSERT_UI_THREAD();
  // The paint just finished becomes the oldest frame that counts as in view.
  FViewFrame.store(Frame(), std::memory_order_relaxed);
  FState.WithLock([&](TState& state) { TrimLocked(state); });
}

void TIconCache::Drawn(TSourceData& source, const std::string& owner) {
  NV_ASSERT_UI_THREAD();
  source.MarkDrawn(Frame());
  // Drawn takes no lock, so the loader hook runs outside the cache's lock.
  if (FLoader && source.Dropped() && source.TakeReload()) FLoader(source.sdID, owner);
}

int64_t TIconCache::PictureBytes() const {
  return FState.WithLock([](const TState& state) { return state.Bytes; });
}

void TIconCache::SetBudget(int64_t bytes) {
  FBudget.store(std::max<int64_t>(bytes, 0), std::memory_order_relaxed);
  FState.WithLock([&](TState& state) { TrimLocked(state); });
}

int TIconCache::RoomForPictures(int64_t fallbackBytes) const {
  return FState.WithLock([&](const TState& state) {
    const int64_t free = Budget() - state.Bytes;
    if (free <= 0) return 0;
    const int64_t held = int64_t(state.Resident.size());
    // With a budget of 100 MiB and 30 pictures holding 60 MiB, each picture averages 2 MiB, so 40
    // MiB free gives 20; the floor of 1 keeps the division from dividing by zero.
    const int64_t each = std::max<int64_t>(held > 0 ? state.Bytes / held : fallbackBytes, 1);
    return int(std::min<int64_t>(free / each, std::numeric_limits<int>::max()));
  });
}

void TIconCache::FollowOptions() {
  // Calling SetBudget only on a change avoids a needless trim under the lock.
  if (const int64_t wanted = BudgetFromOptions(); wanted != Budget()) SetBudget(wanted);
}

}  // namespace data
