/*
 * Answers questions about mounted volumes by reading the Unix mount table through GIO, matching
 * devices against the by-label links and sysfs, and calling statvfs for readiness and sizes.
 * Mounts caches the table under FLock until GIO reports a change; RootOnDisk, Drives, VolumeOf and
 * the label and root checks all build on that list. Readiness and space go through Probe,
 * AwaitProbe and AskNow, which record in FRoots when each root last answered. For slow file
 * systems, each root shares one detached worker, whose result lives in a shared TProbe. Adding a
 * change handler starts the GIO monitors, whose signals call Resync to compare the shown roots
 * with FKnown.
 */
#include "platform/gtk/GioVolumes.h"

#include <dirent.h>
#include <gio/gio.h>
#include <gio/gunixmounts.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <condition_variable>
#include <fstream>
#include <thread>

#include "base/Path.h"
#include "platform/ErrorBoundary.h"

namespace platform::gtk {

namespace {

// A volume that answered this recently is taken as ready without asking again.
constexpr auto kReadyMemory = std::chrono::seconds(1);

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Lowercases a letter by setting bit 0x20, so 'B' and 'b' both give 11; callers check IsHex first,
// as any other character gives a meaningless value.
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

std::string UnescapeLabel(const std::string& name) {
  std::string label;
  for (size_t i = 0; i < name.size(); ++i) {
    // Needs four characters from i, so "\x41" becomes 4*16+1 = 65; a backslash without x and two
    // hex digits after it, or too near the end, is copied as it stands.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && IsHex(name[i + 2]) &&
        IsHex(name[i + 3])) {
      label += char(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3]));
      // Skips the x and both digits; the loop's ++i then moves past the last one.
      i += 3;
    } else {
      label += name[i];
    }
  }
  return label;
}

namespace {

// Finds the by-label link that resolves to the same file as Device, comparing both after
// base::RealPath; empty when the device is no absolute path, cannot be resolved, or has no label
// link.
std::string LabelOfDevice(const std::string& device) {
  static const char* kLabels = "/dev/disk/by-label";
  if (device.empty() || device[0] != '/') return {};
  const std::string wanted = base::RealPath(device);
  if (wanted.empty()) return {};
  DIR* dir = opendir(kLabels);
  if (!dir) return {};
  std::string label;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (base::RealPath(base::JoinPath(kLabels, name)) == wanted) {
      label = UnescapeLabel(name);
      break;
    }
  }
  closedir(dir);
  return label;
}

// The kernel marks block devices whose medium can be taken out (sticks, card readers); a
// partition asks the disk it belongs to.
bool DeviceRemovable(const std::string& device) {
  // Only /dev nodes have a sysfs entry to ask; shares, tmpfs and the like are reported as not
  // removable.
  if (device.rfind("/dev/", 0) != 0) return false;
  const std::string name = base::BaseName(base::RealPath(device));
  if (name.empty()) return false;
  std::string node = base::RealPath("/sys/class/block/" + name);
  if (node.empty()) return false;
  // A partition's sysfs directory holds a "partition" file and sits inside its disk's directory,
  // which carries the removable flag.
  if (std::ifstream(node + "/partition").good()) node = base::ParentOf(node);
  char flag = '0';
  // A missing or unreadable flag leaves '0', so the answer is false.
  std::ifstream(node + "/removable") >> flag;
  return flag == '1';
}

}  // namespace

// Shared between the worker and every caller waiting on it; Lock guards Finished and Result, and
// Started fixes the deadline that all waiters measure from.
struct TGioVolumes::TProbe {
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  TVolumeSpace Result;
  TClock::time_point Started = TClock::now();
};

TGioVolumes::~TGioVolumes() {
  if (FVolumeMonitor) {
    // Handlers are disconnected before the monitors are released, so no signal can reach this
    // object once it is gone.
    g_signal_handlers_disconnect_by_data(FVolumeMonitor, this);
    g_object_unref(FVolumeMonitor);
  }
  if (FMountMonitor) {
    g_signal_handlers_disconnect_by_data(FMountMonitor, this);
    g_object_unref(FMountMonitor);
  }
}

std::vector<TGioVolumes::TMount> TGioVolumes::Mounts() {
  std::lock_guard<std::mutex> guard(FLock);
  // The cached list is returned as a copy under FLock until GIO says the table changed since the
  // stamp of the last read.
  if (FMountsRead && !g_unix_mounts_changed_since(FMountStamp)) return FMounts;
  guint64 stamp = 0;
  GList* entries = g_unix_mounts_get(&stamp);
  FMounts.clear();
  for (GList* item = entries; item; item = item->next) {
    auto* entry = static_cast<GUnixMountEntry*>(item->data);
    TMount mount;
    mount.Root = base::WithoutTrailingSlash(g_unix_mount_get_mount_path(entry));
    mount.Device = g_unix_mount_get_device_path(entry);
    mount.FsType = g_unix_mount_get_fs_type(entry);
    mount.Shown = g_unix_mount_guess_should_display(entry);
    FMounts.push_back(std::move(mount));
  }
  // The entries are freed with the list; FMounts holds its own copies of their strings.
  g_list_free_full(entries, reinterpret_cast<GDestroyNotify>(g_unix_mount_free));
  FMountStamp = stamp;
  FMountsRead = true;
  return FMounts;
}

TVolumeSpace TGioVolumes::StatVolume(const std::string& root) {
  struct statvfs info;
  TVolumeSpace result;
  if (statvfs(root.c_str(), &info) == 0) {
    result.Ready = true;
    // Sizes are block counts times the fragment size: 1000 blocks of 4096 bytes give 4,096,000.
    // Free uses f_bavail, the space an unprivileged user may still fill.
    result.Total = uint64_t(info.f_blocks) * info.f_frsize;
    result.Free = uint64_t(info.f_bavail) * info.f_frsize;
  }
  return result;
}

std::shared_ptr<TGioVolumes::TProbe> TGioVolumes::StartProbe(const std::string& root) {
  // Caller holds FLock.
  TRootState& state = FRoots[root];
  // A probe that finished but was never collected, because its waiters timed out, is dropped so a
  // fresh one starts; one still running is joined instead of starting another.
  if (state.Running) {
    std::lock_guard<std::mutex> probeGuard(state.Running->Lock);
    if (state.Running->Finished) state.Running.reset();
  }
  if (!state.Running) {
    state.Running = std::make_shared<TProbe>();
    // The worker owns only the probe, never this object: a hung statvfs may outlive us.
    std::thread([probe = state.Running, root] {
      // Runs without FLock, so a hung call blocks only this thread and, up to their deadline, its
      // waiters.
      const TVolumeSpace result = StatVolume(root);
      {
        std::lock_guard<std::mutex> probeGuard(probe->Lock);
        probe->Finished = true;
        probe->Result = result;
      }
      probe->Done.notify_all();
    }).detach();
  }
  return state.Running;
}

TVolumeSpace TGioVolumes::AwaitProbe(const std::string& root,
                                     const std::shared_ptr<TProbe>& probe) {
  // Callers that arrive while a probe runs share it, within the same overall bound.
  TVolumeSpace result;
  {
    std::unique_lock<std::mutex> probeLock(probe->Lock);
    // The deadline counts from when the probe started, not from this call, so a caller joining
    // late waits only what is left of kReadyTimeoutMs.
    auto deadline = probe->Started + std::chrono::milliseconds(kReadyTimeoutMs);
    // On timeout Running stays set, so later callers keep joining this probe until it finishes
    // instead of each starting a worker.
    if (!probe->Done.wait_until(probeLock, deadline, [&] { return probe->Finished; })) return {};
    result = probe->Result;
  }
  std::lock_guard<std::mutex> guard(FLock);
  TRootState& state = FRoots[root];
  // Cleared only if no newer probe has replaced it.
  if (state.Running == probe) state.Running.reset();
  if (result.Ready) {
    state.EverReady = true;
    state.LastReady = TClock::now();
  }
  return result;
}

TVolumeSpace TGioVolumes::AskNow(const std::string& root) {
  // Called without FLock; the lock is taken only to record a success.
  TVolumeSpace result = StatVolume(root);
  if (result.Ready) {
    std::lock_guard<std::mutex> guard(FLock);
    TRootState& state = FRoots[root];
    state.EverReady = true;
    state.LastReady = TClock::now();
  }
  return result;
}

bool TGioVolumes::Probe(const std::string& root, const std::string& fsType) {
  std::shared_ptr<TProbe> probe;
  {
    std::lock_guard<std::mutex> guard(FLock);
    TRootState& state = FRoots[root];
    // Within kReadyMemory of the last success the root counts as ready without a statvfs call: a
    // call 0.4 s after a success returns true at once.
    if (state.EverReady && TClock::now() - state.LastReady < kReadyMemory) return true;
    // StartProbe runs under FLock, as it requires; the wait happens after the lock is released.
    if (!StatAnswersAtOnce(fsType)) probe = StartProbe(root);
  }
  return probe ? AwaitProbe(root, probe).Ready : AskNow(root).Ready;
}

std::string TGioVolumes::RootOnDisk(const std::string& path, std::string& fsType) {
  fsType.clear();
  if (path.empty() || path[0] != '/') return {};
  const std::vector<TMount> mounts = Mounts();
  // "/" is always a candidate, so any absolute path has a root even if the table lists no mount at
  // "/".
  std::vector<std::string> roots{"/"};
  for (const TMount& mount : mounts) roots.push_back(mount.Root);
  std::string root = VolumeRootOf(path, roots);
  for (const TMount& mount : mounts)
    if (mount.Root == root) fsType = mount.FsType;  // the last one mounted there is the one seen
  return root;
}

bool TGioVolumes::DriveReady(const std::string& path) {
  std::string fsType;
  const std::string root = RootOnDisk(path, fsType);
  // An empty root means the path was not absolute.
  return !root.empty() && Probe(root, fsType);
}

TVolumeSpace TGioVolumes::Space(const std::string& path) {
  std::string fsType;
  const std::string root = RootOnDisk(path, fsType);
  if (root.empty()) return {};
  // Unlike Probe, Space skips the kReadyMemory shortcut, since sizes change between calls.
  if (StatAnswersAtOnce(fsType)) return AskNow(root);
  std::shared_ptr<TProbe> probe;
  {
    std::lock_guard<std::mutex> guard(FLock);
    probe = StartProbe(root);
  }
  return AwaitProbe(root, probe);
}

TVolumeInfo TGioVolumes::InfoOf(const TMount& mount) const {
  TVolumeInfo info;
  // Volume roots carry a trailing slash here, unlike TMount.Root.
  info.Root = base::WithTrailingSlash(mount.Root);
  info.Device = mount.Device;
  info.FsType = mount.FsType;
  info.Label = LabelOfDevice(mount.Device);
  info.Kind =
      ClassifyMount({mount.Root, mount.Device, mount.FsType, {}}, DeviceRemovable(mount.Device));
  return info;
}

std::vector<TVolumeInfo> TGioVolumes::Drives() {
  std::vector<TMount> mounts = Mounts();
  std::vector<TVolumeInfo> drives;
  // If the table has no entry for "/", a shown placeholder with no device stands for it.
  TMount top{"/", {}, {}, true};
  for (const TMount& mount : mounts)
    if (mount.Root == "/") top = mount;  // the last one mounted there is the one seen
  // The root always comes first, whether or not the table marks it shown; VolumeOf relies on this
  // for its fallback.
  drives.push_back(InfoOf(top));
  for (const TMount& mount : mounts)
    if (mount.Shown && mount.Root != "/") drives.push_back(InfoOf(mount));
  return drives;
}

TVolumeInfo TGioVolumes::VolumeOf(const std::string& path) {
  if (path.empty() || path[0] != '/') return {};
  std::vector<TVolumeInfo> drives = Drives();
  std::vector<std::string> roots;
  for (const TVolumeInfo& drive : drives) roots.push_back(drive.Root);
  // No root holding the path stands for the file system's root.
  const std::string held = VolumeRootOf(path, roots);
  // Drive roots end in "/", so the held root is matched in that form.
  const std::string root = held.empty() ? "/" : base::WithTrailingSlash(held);
  for (const TVolumeInfo& drive : drives)
    if (drive.Root == root) return drive;
  // The first drive is always the root entry.
  return drives.front();
}

std::vector<std::string> TGioVolumes::ShownRoots() {
  std::vector<std::string> roots{"/"};
  for (const TMount& mount : Mounts())
    if (mount.Shown && mount.Root != "/") roots.push_back(base::WithTrailingSlash(mount.Root));
  return roots;
}

void TGioVolumes::Resync() {
  std::vector<std::string> now = ShownRoots();
  // The new list is stored before notifying, so the next Resync compares against it.
  TRootChanges changes = CompareRoots(FKnown, now);
  FKnown = std::move(now);
  // Removals are reported before additions.
  for (const std::string& root : changes.Removed)
    FHandlers.Notify(TVolumeChange::vcUnmounted, root);
  for (const std::string& root : changes.Added) FHandlers.Notify(TVolumeChange::vcMounted, root);
}

// The volume monitor reports mounts the desktop's services made; the Unix mount monitor every
// change of the mount table. Either makes the table be compared with what was last reported, so
// a mount is reported once whichever tells first.
void TGioVolumes::OnMountAdded(void*, void*, void* self) {
  Guarded([&] { static_cast<TGioVolumes*>(self)->Resync(); });
}
void TGioVolumes::OnMountRemoved(void*, void*, void* self) {
  Guarded([&] { static_cast<TGioVolumes*>(self)->Resync(); });
}
void TGioVolumes::OnMountsChanged(void*, void* self) {
  Guarded([&] { static_cast<TGioVolumes*>(self)->Resync(); });
}

void TGioVolumes::StartMonitors() {
  // A second handler finds the monitors running and adds nothing more.
  if (FMountMonitor) return;
  // The baseline is read before connecting, so the first signal reports only changes made after
  // this call.
  FKnown = ShownRoots();
  // Both emit on the main context of the thread that asks for them first: this one.
  FMountMonitor = g_unix_mount_monitor_get();
  g_signal_connect(FMountMonitor, "mounts-changed", G_CALLBACK(OnMountsChanged), this);
  FVolumeMonitor = g_volume_monitor_get();
  g_signal_connect(FVolumeMonitor, "mount-added", G_CALLBACK(OnMountAdded), this);
  g_signal_connect(FVolumeMonitor, "mount-removed", G_CALLBACK(OnMountRemoved), this);
}

TVolumeHandlerId TGioVolumes::AddChangeHandler(TVolumeChangeHandler handler) {
  StartMonitors();
  return FHandlers.Add(std::move(handler));
}

void TGioVolumes::RemoveChangeHandler(TVolumeHandlerId id) { FHandlers.Remove(id); }

std::string TGioVolumes::VolumeLabel(const std::string& root) {
  // Mount roots are stored without the trailing slash, so the root is compared in that form.
  std::string wanted = base::WithoutTrailingSlash(root);
  for (const TMount& mount : Mounts())
    if (mount.Root == wanted) return LabelOfDevice(mount.Device);
  return {};
}

bool TGioVolumes::IsDriveRoot(const std::string& path) {
  std::string wanted = base::WithoutTrailingSlash(path);
  // "/" counts as a drive root even when the table does not mark it shown.
  if (wanted == "/") return true;
  for (const TMount& mount : Mounts())
    if (mount.Shown && mount.Root == wanted) return true;
  return false;
}

}  // namespace platform::gtk
