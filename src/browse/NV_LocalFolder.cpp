#include "browse/NV_LocalFolder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "base/Path.h"
#include "browse/NV_NameOrder.h"
#include "platform/Fs.h"
#include "platform/Shell.h"
#include "platform/ThreadCheck.h"
#include "platform/UiLoop.h"
#include "platform/Volumes.h"
#include "tasks/NV_Locked.h"

namespace data {

// What a listing worker hands the interface thread: the batches not merged yet, whether the last
// one is among them, and whether a merge has been asked for already (one at a time is enough:
// it takes everything that has arrived). Shared as a TListingInbox, reachable only under its
// lock.
struct TListingMail {
  std::vector<std::vector<TListedEntry>> Batches;
  bool Done = false;
  bool DrainPosted = false;
  // What the listing found, as the folder's monitor compares it: handed over with the last batch.
  std::shared_ptr<const TSnapshot> Listed;
};

struct TListingInbox : tasks::Locked<TListingMail> {};

namespace {

using TClock = std::chrono::steady_clock;

// The identities a listing has met, in one flat table (open addressing): a folder read while
// it changes may give one entry twice, and a node per entry would cost an allocation each.
class TSeenIdentities {
 public:
  // False when the entry of Device and Inode was met before.
  bool Insert(uint64_t device, uint64_t inode) {
    if ((FCount + 1) * 2 > FSlots.size()) Grow();
    if (Place(FSlots, {device, inode})) return ++FCount, true;
    return false;
  }

 private:
  struct TSlot {
    uint64_t Device = 0, Inode = 0;  // inode 0: empty (no file has it)
  };
  static bool Place(std::vector<TSlot>& slots, TSlot id) {
    const size_t mask = slots.size() - 1;
    for (size_t at = size_t((id.Inode * 0x9E3779B97F4A7C15ull) ^ id.Device) & mask;;
         at = (at + 1) & mask) {
      if (slots[at].Inode == 0) return slots[at] = id, true;
      if (slots[at].Inode == id.Inode && slots[at].Device == id.Device) return false;
    }
  }
  void Grow() {
    std::vector<TSlot> bigger(std::max<size_t>(1024, FSlots.size() * 2));
    for (const TSlot& slot : FSlots)
      if (slot.Inode != 0) Place(bigger, slot);
    FSlots = std::move(bigger);
  }
  std::vector<TSlot> FSlots;
  size_t FCount = 0;
};

// A batch in name order merges into the groups by binary search instead of a sort.
void SortBatch(std::vector<TListedEntry>& batch) {
  std::vector<TNamedKey> named;
  named.reserve(batch.size());
  for (const TListedEntry& entry : batch) named.push_back({entry.SortKey, entry.Data.FD_NAME});
  const std::vector<uint32_t> order = NameOrder(named, true);
  std::vector<TListedEntry> sorted;
  sorted.reserve(batch.size());
  for (const uint32_t at : order) sorted.push_back(std::move(batch[at]));
  batch = std::move(sorted);
}

using THandOver =
    std::function<void(std::vector<TListedEntry>&&, std::shared_ptr<const TSnapshot>)>;

// Turns a listing's raw batches into entries (file data, the names' sort keys, name order) on a
// thread of its own while the listing reads on: the keys cost about as much as reading the
// folder, so the two share the machine's cores. The batches are handed over in the order they
// came; the last hand-over carries what the listing found, for the folder's monitor. The
// listing's worker waits for this thread before its pass ends.
class TEntryMaker {
 public:
  TEntryMaker(TSharedText folder, THandOver handOver)
      : FFolder(std::move(folder)), FHandOver(std::move(handOver)), FThread([this] { Run(); }) {}
  ~TEntryMaker() { Abandon(); }
  TEntryMaker(const TEntryMaker&) = delete;
  TEntryMaker& operator=(const TEntryMaker&) = delete;

  void Add(std::vector<platform::Fs::TFileEntry>&& batch) {
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.push_back(std::move(batch));
    FSignal.notify_one();
  }
  // Every batch was added: hands the rest over, the last with the listing, and waits.
  void Finish() { End(false); }
  // The pass was stopped: nothing more is handed over.
  void Abandon() { End(true); }

 private:
  void End(bool abandon) {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FEnded = true;
      FAbandoned = FAbandoned || abandon;
      FSignal.notify_one();
    }
    if (FThread.joinable()) FThread.join();
  }

  void Run() {
    auto listed = std::make_shared<TSnapshot>();
    TSeenIdentities seen;
    for (;;) {
      std::vector<platform::Fs::TFileEntry> raw;
      bool last = false;
      {
        std::unique_lock<std::mutex> lock(FLock);
        FSignal.wait(lock, [&] { return !FQueue.empty() || FEnded; });
        if (FAbandoned) return;
        if (!FQueue.empty()) {
          raw = std::move(FQueue.front());
          FQueue.pop_front();
        }
        last = FEnded && FQueue.empty();
      }
      std::vector<TListedEntry> batch;
      batch.reserve(raw.size());
      for (platform::Fs::TFileEntry& entry : raw) {
        if (entry.Inode != 0 && !seen.Insert(entry.Device, entry.Inode)) continue;
        batch.push_back({TFileData::FromEntry(FFolder, entry), NameSortKey(entry.Name)});
        listed->push_back(std::move(entry));
      }
      SortBatch(batch);
      if (!last) {
        if (!batch.empty()) FHandOver(std::move(batch), nullptr);
        continue;
      }
      FHandOver(std::move(batch), std::move(listed));
      return;
    }
  }

  const TSharedText FFolder;
  const THandOver FHandOver;
  std::mutex FLock;
  std::condition_variable FSignal;
  std::deque<std::vector<platform::Fs::TFileEntry>> FQueue;
  bool FEnded = false;
  bool FAbandoned = false;
  std::thread FThread;  // last: started once everything it reads is made
};

}  // namespace

TLocalFolder::TLocalFolder(TFolderHost* dataHolder, std::string path)
    : TVirtualFolder(dataHolder, std::move(path)) {
  vfPathType = ptLocal;
  vfIconThreadCnt = 2;
}

void TLocalFolder::Open() {
  NV_ASSERT_UI_THREAD();
  ReDraw();
  if (vfHolder == nullptr) return;
  LoadTheme(false);  // the background and fonts load on their own task
  if (vfChanged) {
    if (!vfWorking) StartListing();  // a listing under way goes on
    return;
  }
  FinishListing();  // listed before: the same items again, with icons and monitor restarted
}

void TLocalFolder::GroupItems() {
  SetGroupMode(gmSmart);
  Group_By(gmSmart);
  View().Arrange();
}

void TLocalFolder::StartListing() {
  Clear();  // a new pass starts from nothing, so no path is listed twice
  vfWorking = true;
  SetGroupMode(gmSmart);  // the first batch already shows the groups the finished view has
  FMergedBatches = 0;
  FMergedEntries = 0;
  auto inbox = std::make_shared<TListingInbox>();
  const tasks::TGeneration::TTicket ticket = FListing.Begin();
  const std::function<void()> drain =
      ListingStep([inbox](TLocalFolder& folder) { folder.DrainListing(inbox); });
  // vfChanged stays: the next Open lists again.
  const std::function<void()> stop =
      ListingStep([](TLocalFolder& folder) { folder.vfWorking = false; });
  auto post = [drain, stop](bool stopped) { platform::Post(stopped ? stop : drain); };
  auto handOver = [inbox, post](std::vector<TListedEntry>&& batch,
                                std::shared_ptr<const TSnapshot> listed) {
    const bool ask = inbox->WithLock([&](TListingMail& mail) {
      if (!batch.empty()) mail.Batches.push_back(std::move(batch));
      mail.Done = listed != nullptr;
      mail.Listed = std::move(listed);
      return !std::exchange(mail.DrainPosted, true);
    });
    if (ask) post(false);
  };
  const std::string dir = base::WithTrailingSlash(vfPath);
  const TSharedText shared = SharedPath();
  tasks::TSmartTask& task = vfTaskManager.CreateTask("BuildList", false);
  // Below the interface thread, so merging and painting never wait for a core; the entry
  // maker's thread inherits the worker's priority.
  task.Priority(tasks::tpLower);
  task.OnTaskExecute([dir, shared, ticket, handOver, post](tasks::TSmartTask& pass) {
    TEntryMaker maker(shared, handOver);
    std::vector<platform::Fs::TFileEntry> batch;
    batch.reserve(kBatchEntries);
    TClock::time_point held = TClock::now();
    bool stopped = false;
    // An unreadable folder lists nothing and finishes empty, without a message.
    platform::Fs::List(dir, [&](const platform::Fs::TFileEntry& entry) {
      if (!pass.Active() || !ticket.Current()) return !(stopped = true);
      batch.push_back(entry);
      const TClock::time_point now = TClock::now();
      if (batch.size() >= kBatchEntries || now - held >= std::chrono::milliseconds(kBatchMs)) {
        maker.Add(std::move(batch));
        batch = {};
        batch.reserve(kBatchEntries);
        held = now;
      }
      return true;
    });
    // A pass that was stopped or superseded never hands over a partial listing as the whole.
    if (stopped || !pass.Active() || !ticket.Current()) {
      maker.Abandon();
      if (ticket.Current()) post(true);
      return;
    }
    maker.Add(std::move(batch));
    maker.Finish();
  });
  task.Start();
}

void TLocalFolder::DrainListing(const std::shared_ptr<TListingInbox>& inbox, bool now) {
  NV_ASSERT_UI_THREAD();
  if (!now && !WorthMerging(*inbox)) {
    // Merged when enough has arrived (the next hand-over asks again) or when the wait is over.
    FMergeTimer.SetRepeat(false);
    FMergeTimer.SetHandler(
        ListingStep([inbox](TLocalFolder& folder) { folder.DrainListing(inbox, true); }));
    FMergeTimer.SetInterval(kMergeWaitMs);
    if (!FMergeTimer.Enabled()) FMergeTimer.Start();
    return;
  }
  FMergeTimer.Stop();
  // One merge takes what has arrived, up to kMergeEntries: a worker that ran ahead of a busy
  // interface thread never makes one merge hold the thread for long; the rest follows at once.
  std::vector<std::vector<TListedEntry>> batches;
  bool done = false;
  bool more = false;
  inbox->WithLock([&](TListingMail& mail) {
    size_t taken = 0, count = 0;
    while (taken < mail.Batches.size() &&
           (taken == 0 || count + mail.Batches[taken].size() <= kMergeEntries))
      count += mail.Batches[taken++].size();
    std::move(mail.Batches.begin(), mail.Batches.begin() + ptrdiff_t(taken),
              std::back_inserter(batches));
    mail.Batches.erase(mail.Batches.begin(), mail.Batches.begin() + ptrdiff_t(taken));
    more = !mail.Batches.empty();
    done = mail.Done && !more;
    mail.DrainPosted = more;
  });
  size_t count = 0;
  for (const auto& batch : batches) count += batch.size();
  std::vector<TListedEntry> entries;
  entries.reserve(count);
  for (auto& batch : batches) std::move(batch.begin(), batch.end(), std::back_inserter(entries));
  if (!entries.empty()) {
    FMergedEntries += entries.size();
    AddEntries(std::move(entries));
    ++FMergedBatches;
    ReDraw();
  }
  if (!more && !done) return;
  if (done)
    FListedSnapshot = inbox->WithLock([](TListingMail& mail) { return std::move(mail.Listed); });
  // The rest, or the finish step, in a step of its own: the loop serves input and painting
  // between the two.
  if (done)
    platform::Post(
        ListingStep([](TLocalFolder& folder) { folder.FinishListing(folder.FMergedBatches > 0); }));
  else
    platform::Post(ListingStep([inbox](TLocalFolder& folder) { folder.DrainListing(inbox); }));
}

std::function<void()> TLocalFolder::ListingStep(std::function<void(TLocalFolder&)> step) {
  const tasks::TGeneration::TTicket ticket = FListing.Ticket();
  const ctrl::Weak<TVirtualFolder> self = this;
  return [ticket, self, step = std::move(step)] {
    TVirtualFolder* folder = self.Get();
    if (folder != nullptr && ticket.Current()) step(static_cast<TLocalFolder&>(*folder));
  };
}

bool TLocalFolder::WorthMerging(TListingInbox& inbox) {
  return inbox.WithLock([&](TListingMail& mail) {
    if (mail.Done || FMergedBatches == 0) return true;  // the first tiles and the last never wait
    size_t pending = 0;
    for (const auto& batch : mail.Batches) pending += batch.size();
    if (pending >= std::clamp(FMergedEntries, kBatchEntries, kMergeEntries)) return true;
    mail.DrainPosted = false;
    return false;
  });
}

void TLocalFolder::FinishListing(bool arranged) {
  vfWorking = false;
  vfChanged = false;
  // The listing grouped every batch smartly as it came: grouping again would change nothing
  // and hold the interface thread for a pass over a large folder.
  if (GroupMode() != gmSmart) GroupItems();
  DropSortKeys();  // the keys cost more than the names; a later sort makes what it needs
  if (!arranged) View().Arrange();
  SetIcons();
  Monitor_Start();
  NotifyAll(ckListed);
  ReDraw();
}

void TLocalFolder::Monitor_Start() {
  // Compared with what the listing found, so a change made while the folder was being read
  // shows too.
  vfMonitor.StartNotifier(
      vfPath, [this](const TEventList& events, bool& updated) { OnMonitorNotify(events, updated); },
      std::move(FListedSnapshot));
  FListedSnapshot.reset();
}

void TLocalFolder::OnMonitorNotify(const TEventList& events, bool& updated) {
  NV_ASSERT_UI_THREAD();
  if (vfWorking) return;
  std::vector<std::string> deleted;
  std::vector<TListedEntry> created;
  for (const TEventData& event : events)
    if (event.EventType == etDeleted) deleted.push_back(event.Path1);
  Items_Rem(deleted);
  // Changes and renames refresh their items in place; the one sort below places them.
  bool rewritten = false;
  auto refresh = [&](const std::string& path, const std::string& now) {
    TItemData* item = Item_ByPath(path);
    if (item == nullptr || !item->UpdateFileData(now.empty() ? path : now)) return;
    if (!now.empty()) return;  // renamed: the same file under another name
    ItemRewritten(*item);
    rewritten = true;
  };
  for (const TEventData& event : events) {
    switch (event.EventType) {
      case etRenamed:
      case etChanged:
        refresh(event.Path1, event.Path2);
        break;
      case etCreated:
        // A path already shown is never shown twice: it is refreshed instead.
        if (Item_ByPath(event.Path1) != nullptr)
          refresh(event.Path1, {});
        else
          created.push_back({TFileData::FromEntry(SharedPath(), event.Facts), {}});
        break;
      case etDeleted:
      case etMediaInserted:
      case etMediaRemoved:
        break;
    }
  }
  if (!created.empty()) {
    AddEntries(std::move(created));  // groups, sorts, lays out and starts the icon tasks
    DropSortKeys();
  } else {
    Items_Resort();
    if (rewritten) SetIcons();
  }
  Refilter();  // what came while a filter is typed shows only when it matches
  ReDraw();
  updated = true;
}

void TLocalFolder::ShowContextMenu(int x, int y, platform::TContextMenuActions actions) {
  std::vector<std::string> names;
  for (const std::string& path : SelectedPaths())
    if (platform::Fs::Exists(path)) names.push_back(base::BaseName(path));
  if (names.empty()) return;  // a right click with nothing selected shows no menu
  const gfx::TPoint screen = vfHolder != nullptr ? vfHolder->ScreenPoint(x, y) : gfx::TPoint{x, y};
  platform::TheShell().ContextMenu(vfPath, names, screen.X, screen.Y, std::move(actions));
}

TRemoteFolder::TRemoteFolder(TFolderHost* dataHolder, std::string path)
    : TLocalFolder(dataHolder, std::move(path)) {
  vfPathType = ptRemote;
  vfIconThreadCnt = 2;
}

TCDFolder::TCDFolder(TFolderHost* dataHolder, std::string path)
    : TLocalFolder(dataHolder, std::move(path)) {
  vfPathType = ptCDRom;
  vfIconThreadCnt = 1;
}

TRemovableFolder::TRemovableFolder(TFolderHost* dataHolder, std::string path)
    : TLocalFolder(dataHolder, std::move(path)) {
  vfPathType = ptRemovable;
  vfIconThreadCnt = 1;
}

std::unique_ptr<TLocalFolder> MakeLocalFolder(TFolderHost* dataHolder, const std::string& path) {
  switch (platform::TheVolumes().VolumeOf(path).Kind) {
    case platform::TVolumeKind::vkNetwork:
      return std::make_unique<TRemoteFolder>(dataHolder, path);
    case platform::TVolumeKind::vkOptical:
      return std::make_unique<TCDFolder>(dataHolder, path);
    case platform::TVolumeKind::vkRemovable:
      return std::make_unique<TRemovableFolder>(dataHolder, path);
    case platform::TVolumeKind::vkFixed:
    case platform::TVolumeKind::vkRam:
      break;
  }
  return std::make_unique<TLocalFolder>(dataHolder, path);
}

}  // namespace data
