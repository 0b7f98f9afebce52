// Change notification: a shown folder follows the file system, and the drives view follows
// drives coming and going.
//
// A folder notifier (TNotifier) watches one folder. The kernel's change signal only restarts a
// quiet time (1.5 s); when the folder has been quiet that long, a worker lists it again and
// compares the new snapshot with the last one in linear time (hash maps by name and by device
// and inode). The differences go to the owner's handler on the interface thread as one batch:
// changes, renames and deletions in the order of the old snapshot, then creations in the order
// of the new one. A burst of any size therefore costs one listing and one call.
//
// A rename is told apart from a deletion by identity: an entry that vanished is renamed only to
// an entry that is new in the folder and has its device and inode, and each new entry is taken
// by one rename at most; so deleting one of several equal files is a deletion, never a rename.
// The identity alone is not enough: a file deleted and another made within one quiet time may
// get the same inode, so the two must also have the same birth time (or, where the file system
// records none, the same kind and size) to count as one file renamed.
// Access times are not compared: the program's own reads of pictures move them. Another
// program that touches a file moves its status change time, which is compared.
//
// The handler protocol: the handler sets Updated once it has applied the events. When it
// could not (the folder was busy), the notifier compares again after the quiet time and hands
// over the differences from the last applied snapshot then, so nothing is lost or told twice.
//
// The media notifier (TMediaNotifier, path "QDrive:\") turns mounts and unmounts into events:
// removable and optical volumes report etMediaInserted and etMediaRemoved with the mount root
// (trailing "/") as Path1; any other volume reports etChanged with its root, so the drives view
// follows every mount change while only media open and close tabs.
//
// Threads: notifiers are created, started, stopped and destroyed on the interface thread, and
// handlers run there. Workers only list and compare, on data they own; a comparison handed
// over belongs to the interface thread, which frees what it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ctrl/NV_Weak.h"
#include "platform/DirWatch.h"
#include "platform/Fs.h"
#include "platform/UiLoop.h"
#include "platform/Volumes.h"
#include "tasks/NV_Reply.h"
#include "tasks/NV_TaskManager.h"

namespace data {

enum class TEventType : uint8_t {
  etChanged,
  etCreated,
  etDeleted,
  etRenamed,
  etMediaInserted,
  etMediaRemoved
};
using enum TEventType;

struct TEventData {
  TEventType EventType = etChanged;
  std::string Path1;  // the entry, the old path of a rename, or the root of a drive
  std::string Path2;  // the new path of a rename, else empty
  // What the entry is now (created, changed, renamed), as the new listing found it: the owner
  // need not ask the disk again. Empty for deletions and drives.
  platform::Fs::TFileEntry Facts;
};

class TEventList {
 public:
  // False when the list is empty or Index is outside it.
  bool GetEvent(int index, TEventData& event) const;
  int Count() const { return int(FEvents.size()); }
  bool Empty() const { return FEvents.empty(); }
  void Add(TEventData event) { FEvents.push_back(std::move(event)); }
  void Clear() { FEvents.clear(); }
  auto begin() const { return FEvents.begin(); }
  auto end() const { return FEvents.end(); }

 private:
  std::vector<TEventData> FEvents;
};

// The owner applies Events and sets Updated when it has.
using TMonitorHandler = std::function<void(const TEventList& events, bool& updated)>;

// One entry of a snapshot: its name and what it was when listed.
using TMonitorItem = platform::Fs::TFileEntry;
using TSnapshot = std::vector<TMonitorItem>;

// The differences between two listings of the folder Dir (with its trailing "/"), in the order
// described above. Linear in the two snapshots.
TEventList CompareSnapshots(const std::string& dir, const TSnapshot& old, const TSnapshot& now);
// Lists Dir; false (and Snapshot empty) when the folder is there but could not be read, so
// that a passing failure never reads as every entry deleted. A folder that is gone gives an
// empty snapshot and true.
bool TakeSnapshot(const std::string& dir, TSnapshot& snapshot);

class TNotifier {
 public:
  static constexpr int kQuietTimeMs = 1500;

  TNotifier();
  virtual ~TNotifier();
  TNotifier(const TNotifier&) = delete;
  TNotifier& operator=(const TNotifier&) = delete;

  const ctrl::TLifeToken& LifeToken() const { return FLife; }

  // ---- Overridable operations, in slot order ------------------------------------------------
  // The change signal: (re)starts the quiet time.
  virtual void Changed();
  // Watches Path for Handler. The same path while watching only takes the new handler. A path
  // watched before and stopped since is compared with its last snapshot at once, so what
  // changed while nobody watched shows too; so is Listed, what the owner found when it read the
  // folder itself. A path that cannot be watched is not (Active stays false, nfPath empty) and
  // no error is shown.
  virtual void Start(const std::string& path, TMonitorHandler handler,
                     std::shared_ptr<const TSnapshot> listed = nullptr);
  virtual void Stop();

  // The watched path with its trailing "/"; empty while nothing is watched.
  const std::string& nfPath() const { return FPath; }
  bool Active() const { return FActive; }
  // How many listings the notifier has made (the first snapshot included).
  int Listings() const { return FListings; }
  // How many change signals arrived.
  int Signals() const { return FSignals; }
  // A listing is under way on the worker.
  bool Comparing() const { return !nfCompared; }

  int nfTimerTime = kQuietTimeMs;

 protected:
  // Calls the handler; whether it applied the events (a handler that throws counts as done).
  bool Deliver(const TEventList& events);
  void SetActive(bool value) { FActive = value; }
  void SetPath(std::string path) { FPath = std::move(path); }
  TMonitorHandler FHandler;

 private:
  struct TComparison;
  void Tick();
  void Compare();
  void Apply(TComparison&& handedOver);
  void Gone();

  ctrl::TLifeToken FLife;
  std::string FPath;
  bool FActive = false;
  platform::TDirWatch FWatch;
  platform::Timer nfTimer;
  // The last snapshot the owner applied, shared read-only with the comparing worker.
  std::shared_ptr<const TSnapshot> nfListOld;
  std::string FSnapshotPath;  // the folder nfListOld was taken of
  bool nfCompared = true;     // no comparison is running
  bool FDirty = false;        // a signal came while a comparison was running
  bool FGone = false;         // the folder went: the comparison under way is the last
  int FListings = 0;
  int FSignals = 0;
  tasks::TTaskManager FTasks;
  tasks::TGeneration FGeneration;
};

class TMediaNotifier : public TNotifier {
 public:
  ~TMediaNotifier() override;
  void Start(const std::string& path, TMonitorHandler handler,
             std::shared_ptr<const TSnapshot> listed = nullptr) override;
  void Stop() override;

  // What a mount or unmount of Root tells the drives view (interface thread).
  void VolumeChanged(platform::TVolumeChange change, const std::string& root);

 private:
  platform::TVolumeHandlerId FHandlerId = 0;
  std::map<std::string, platform::TVolumeKind> FKinds;  // the kinds of the mounted drives by root
};

class TFolderMonitor {
 public:
  // The path of the drives view, watched by a media notifier.
  static constexpr const char* kDrivesPath = "QDrive:\\";

  TFolderMonitor() = default;
  ~TFolderMonitor();
  TFolderMonitor(const TFolderMonitor&) = delete;
  TFolderMonitor& operator=(const TFolderMonitor&) = delete;

  // Starts the notifier of Path (with or without the trailing "/"), making it when there is
  // none yet.
  void StartNotifier(const std::string& path, TMonitorHandler handler,
                     std::shared_ptr<const TSnapshot> listed = nullptr);
  void StopNotifier(const std::string& path);
  // Stops every notifier; they stay and can be started again.
  void StopAll();
  bool FindNotifier(const std::string& path, TNotifier*& notifier) const;
  int Count() const { return int(fmList.size()); }

 private:
  // The key a notifier is found by: the drives view's path, or a folder with its trailing "/".
  static std::string Key(const std::string& path);
  std::vector<std::pair<std::string, std::unique_ptr<TNotifier>>> fmList;
};

}  // namespace data
