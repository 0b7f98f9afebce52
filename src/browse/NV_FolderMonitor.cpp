#include "browse/NV_FolderMonitor.h"

#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/Path.h"
#include "platform/ErrorBoundary.h"
#include "platform/ThreadCheck.h"

namespace data {

bool TEventList::GetEvent(int index, TEventData& event) const {
  if (index < 0 || size_t(index) >= FEvents.size()) return false;
  event = FEvents[size_t(index)];
  return true;
}

// ---- Snapshots and their comparison (any thread) -------------------------------------------

namespace {

// The same entry as far as the view is concerned. The access time is left out on purpose.
bool SameFacts(const TMonitorItem& a, const TMonitorItem& b) {
  return a.Size == b.Size && a.Created == b.Created && a.Written == b.Written &&
         a.StatusChanged == b.StatusChanged && a.Hidden == b.Hidden && a.System == b.System &&
         a.ReadOnly == b.ReadOnly && a.Directory == b.Directory && a.Executable == b.Executable;
}

// A vanished entry and a new one on its device and inode are one file renamed, not a file
// deleted and another made on the inode the file system gave again: a file keeps its birth time
// and its kind through a rename. Where either listing has no birth time, the size must agree too.
bool SameFile(const TMonitorItem& gone, const TMonitorItem& now) {
  if (gone.Link != now.Link || gone.Directory != now.Directory || gone.System != now.System)
    return false;
  constexpr platform::Fs::TFileTime kUnknown{};
  if (gone.Born != kUnknown && now.Born != kUnknown) return gone.Born == now.Born;
  return gone.Size == now.Size;
}

struct TIdentityKey {
  uint64_t Device, Inode;
  bool operator==(const TIdentityKey&) const = default;
};
struct TIdentityHash {
  size_t operator()(const TIdentityKey& key) const {
    return std::hash<uint64_t>()(key.Inode * 0x9E3779B97F4A7C15ull ^ key.Device);
  }
};

// What became of each entry of the old snapshot.
enum class TFate : uint8_t { fSame, fChanged, fReplaced, fVanished };

}  // namespace

TEventList CompareSnapshots(const std::string& dir, const TSnapshot& old, const TSnapshot& now) {
  // The new entries by name; Taken marks those the old snapshot (or a rename) accounts for.
  std::unordered_map<std::string_view, uint32_t> byName;
  byName.reserve(now.size());
  for (uint32_t i = 0; i < now.size(); ++i) byName.emplace(now[i].Name, i);
  std::vector<uint8_t> taken(now.size(), 0);
  std::vector<TFate> fates(old.size(), TFate::fSame);
  std::vector<uint32_t> match(old.size(), 0);
  bool anyVanished = false;
  for (size_t k = 0; k < old.size(); ++k) {
    const auto found = byName.find(old[k].Name);
    if (found == byName.end()) {
      fates[k] = TFate::fVanished;
      anyVanished = true;
      continue;
    }
    match[k] = found->second;
    const TMonitorItem& entry = now[found->second];
    if (entry.Directory != old[k].Directory) {
      // A file became a folder or the other way round: a new entry of another kind.
      fates[k] = TFate::fReplaced;
      continue;
    }
    taken[found->second] = 1;
    if (!SameFacts(old[k], entry)) fates[k] = TFate::fChanged;
  }
  // Entries that vanished may have been renamed: to a new entry with their identity only.
  std::unordered_multimap<TIdentityKey, uint32_t, TIdentityHash> byIdentity;
  if (anyVanished)
    for (uint32_t i = 0; i < now.size(); ++i)
      if (!taken[i] && byName.find(now[i].Name)->second == i)
        byIdentity.emplace(TIdentityKey{now[i].Device, now[i].Inode}, i);
  auto renamedTo = [&](const TMonitorItem& gone) -> int64_t {
    const auto [first, last] = byIdentity.equal_range({gone.Device, gone.Inode});
    int64_t best = -1;
    for (auto it = first; it != last; ++it)
      if (!taken[it->second] && SameFile(gone, now[it->second]) && (best < 0 || it->second < best))
        best = it->second;
    return best;
  };

  TEventList events;
  for (size_t k = 0; k < old.size(); ++k) {
    const std::string oldPath = dir + old[k].Name;
    switch (fates[k]) {
      case TFate::fSame:
        break;
      case TFate::fChanged:
        events.Add({etChanged, oldPath, {}, now[match[k]]});
        break;
      case TFate::fReplaced:
        events.Add({etDeleted, oldPath, {}, {}});
        break;
      case TFate::fVanished: {
        const int64_t to = renamedTo(old[k]);
        if (to < 0) {
          events.Add({etDeleted, oldPath, {}, {}});
          break;
        }
        taken[size_t(to)] = 1;
        events.Add({etRenamed, oldPath, dir + now[size_t(to)].Name, now[size_t(to)]});
        break;
      }
    }
  }
  for (size_t i = 0; i < now.size(); ++i)
    if (!taken[i]) events.Add({etCreated, dir + now[i].Name, {}, now[i]});
  return events;
}

bool TakeSnapshot(const std::string& dir, TSnapshot& snapshot) {
  snapshot.clear();
  const bool listed = platform::Fs::List(dir, [&](const platform::Fs::TFileEntry& entry) {
    snapshot.push_back(entry);
    return true;
  });
  if (listed) return true;
  return !platform::Fs::Exists(dir);  // gone: every entry went with it
}

// ---- TNotifier -------------------------------------------------------------------------------

// What a comparing worker hands back.
struct TNotifier::TComparison {
  bool Listed = false;  // the folder could be read
  bool First = false;   // the first snapshot: nothing to compare with
  std::shared_ptr<const TSnapshot> Now;
  TEventList Events;
};

TNotifier::TNotifier() {
  nfTimer.SetRepeat(false);
  nfTimer.SetHandler([this] { Tick(); });
}

TNotifier::~TNotifier() {
  Stop();
  FLife.Expire();
}

void TNotifier::Changed() {
  ++FSignals;
  if (!FActive) return;
  // Every signal restarts the quiet time: a burst gives one comparison after its last change.
  nfTimer.Stop();
  nfTimer.SetInterval(nfTimerTime);
  nfTimer.Start();
}

void TNotifier::Start(const std::string& path, TMonitorHandler handler,
                      std::shared_ptr<const TSnapshot> listed) {
  NV_ASSERT_UI_THREAD();
  FHandler = std::move(handler);
  const std::string dir = base::WithTrailingSlash(path);
  if (FActive && dir == FPath) return;
  Stop();
  const bool watched = FWatch.Start(
      dir, [this] { Changed(); }, [this] { Gone(); });
  if (!watched) return;
  FPath = dir;
  FActive = true;
  FGone = false;
  // A folder watched before is compared with what it was when the watch stopped.
  if (FSnapshotPath != dir) nfListOld.reset();
  if (listed != nullptr) nfListOld = std::move(listed);
  FSnapshotPath = dir;
  Compare();
}

void TNotifier::Stop() {
  nfTimer.Stop();
  FWatch.Stop();
  FGeneration.Begin();  // a comparison under way is no longer wanted
  FTasks.StopTask("Compare", false);
  nfCompared = true;
  FDirty = false;
  FActive = false;
  FPath.clear();
}

void TNotifier::Tick() {
  nfTimer.Stop();
  Compare();
}

void TNotifier::Gone() {
  // The folder itself went: one last comparison shows its entries gone, then the watch ends.
  FGone = true;
  nfTimer.Stop();
  if (nfCompared)
    Compare();
  else
    FDirty = true;
}

void TNotifier::Compare() {
  if (!FActive) return;
  if (!nfCompared) {
    FDirty = true;  // compared again when this one is done
    return;
  }
  nfCompared = false;
  FDirty = false;
  ++FListings;
  const std::shared_ptr<const TSnapshot> old = nfListOld;
  const std::string dir = FPath;
  tasks::TSmartTask& task = FTasks.CreateTask("Compare", false);
  task.Priority(tasks::tpLowest);
  tasks::RunThenReply(
      task,
      [old, dir](tasks::TSmartTask&) mutable {
        // Let go of the old snapshot before the hand-over: the worker keeps nothing that it
        // would free after the interface thread has moved on.
        const std::shared_ptr<const TSnapshot> base = std::move(old);
        TComparison result;
        auto now = std::make_shared<TSnapshot>();
        result.Listed = TakeSnapshot(dir, *now);
        result.First = base == nullptr;
        if (result.Listed && base != nullptr) result.Events = CompareSnapshots(dir, *base, *now);
        result.Now = std::move(now);
        return result;
      },
      ctrl::Weak<TNotifier>(this), FGeneration,
      [](TNotifier& self, TComparison&& result) { self.Apply(std::move(result)); });
}

void TNotifier::Apply(TComparison&& handedOver) {
  NV_ASSERT_UI_THREAD();
  // The comparison is the interface thread's from here on: its texts are read and freed here,
  // never on the worker, whichever of the two lets go of the hand-over last.
  TComparison result = std::move(handedOver);
  nfCompared = true;
  const bool last = FGone;
  bool applied = true;
  if (result.Listed && !result.First && !result.Events.Empty()) {
    const ctrl::Weak<TNotifier> self(this);
    applied = Deliver(result.Events);
    if (self.Get() == nullptr) return;  // the handler ended the owner, and this notifier with it
    if (!FActive) return;               // or stopped the watch
  }
  // An unreadable pass keeps the last snapshot; the next signal tries again.
  if (result.Listed && applied) nfListOld = std::move(result.Now);
  if (last && applied) {
    Stop();  // the folder is gone: its watch has ended
    return;
  }
  if (FGone && FDirty) return Compare();
  if (FDirty || !applied) Changed();  // compared again after the quiet time
}

bool TNotifier::Deliver(const TEventList& events) {
  if (!FHandler) return true;
  bool updated = false;
  // A failed handler must not block later comparisons.
  if (!platform::Guarded([&] { FHandler(events, updated); })) updated = true;
  return updated;
}

// ---- TMediaNotifier -------------------------------------------------------------------------

TMediaNotifier::~TMediaNotifier() { TMediaNotifier::Stop(); }

void TMediaNotifier::Start(const std::string&, TMonitorHandler handler,
                           std::shared_ptr<const TSnapshot>) {
  NV_ASSERT_UI_THREAD();
  FHandler = std::move(handler);
  if (Active()) return;
  FKinds.clear();
  for (const platform::TVolumeInfo& volume : platform::TheVolumes().Drives())
    FKinds[base::WithTrailingSlash(volume.Root)] = volume.Kind;
  FHandlerId = platform::TheVolumes().AddChangeHandler(
      [this](platform::TVolumeChange change, const std::string& root) {
        VolumeChanged(change, root);
      });
  SetPath(TFolderMonitor::kDrivesPath);
  SetActive(true);
}

void TMediaNotifier::Stop() {
  if (FHandlerId != 0) platform::TheVolumes().RemoveChangeHandler(FHandlerId);
  FHandlerId = 0;
  SetActive(false);
  SetPath({});
}

void TMediaNotifier::VolumeChanged(platform::TVolumeChange change, const std::string& changedRoot) {
  if (!Active()) return;
  using platform::TVolumeKind;
  const std::string root = base::WithTrailingSlash(changedRoot);
  std::optional<TVolumeKind> kind;
  if (change == platform::TVolumeChange::vcMounted) {
    for (const platform::TVolumeInfo& volume : platform::TheVolumes().Drives())
      if (base::WithTrailingSlash(volume.Root) == root) kind = volume.Kind;
    if (kind) FKinds[root] = *kind;
  } else if (const auto found = FKinds.find(root); found != FKinds.end()) {
    kind = found->second;
    FKinds.erase(found);
  }
  const bool media = kind == TVolumeKind::vkRemovable || kind == TVolumeKind::vkOptical;
  TEventList events;
  if (!media)
    events.Add({etChanged, root, {}, {}});
  else
    events.Add({change == platform::TVolumeChange::vcMounted ? etMediaInserted : etMediaRemoved,
                root,
                {},
                {}});
  Deliver(events);
}

// ---- TFolderMonitor ------------------------------------------------------------------------

TFolderMonitor::~TFolderMonitor() { fmList.clear(); }

std::string TFolderMonitor::Key(const std::string& path) {
  if (path == kDrivesPath) return path;
  return base::WithTrailingSlash(path);
}

void TFolderMonitor::StartNotifier(const std::string& path, TMonitorHandler handler,
                                   std::shared_ptr<const TSnapshot> listed) {
  TNotifier* notifier = nullptr;
  if (!FindNotifier(path, notifier)) {
    std::unique_ptr<TNotifier> made;
    if (path == kDrivesPath)
      made = std::make_unique<TMediaNotifier>();
    else
      made = std::make_unique<TNotifier>();
    notifier = made.get();
    fmList.emplace_back(Key(path), std::move(made));
  }
  notifier->Start(path, std::move(handler), std::move(listed));
}

void TFolderMonitor::StopNotifier(const std::string& path) {
  TNotifier* notifier = nullptr;
  if (FindNotifier(path, notifier)) notifier->Stop();
}

void TFolderMonitor::StopAll() {
  for (auto& [key, notifier] : fmList) notifier->Stop();
}

bool TFolderMonitor::FindNotifier(const std::string& path, TNotifier*& notifier) const {
  const std::string key = Key(path);
  for (const auto& [each, owned] : fmList)
    if (each == key) {
      notifier = owned.get();
      return true;
    }
  notifier = nullptr;
  return false;
}

}  // namespace data
