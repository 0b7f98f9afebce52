#include "browse/NV_FolderIcons.h"

#include <unordered_set>

#include "browse/NV_IconLoad.h"
#include "browse/NV_SourceData.h"
#include "browse/NV_VirtualFolder.h"
#include "platform/ErrorBoundary.h"
#include "platform/ThreadCheck.h"
#include "platform/UiLoop.h"

namespace data {

namespace {

// The most a decoded picture read from a file takes.
constexpr int64_t kPreviewBytes = int64_t{kPreviewSize} * kPreviewSize * 4;

// Asks the folder for a repaint from a worker: posted, and dropped when the folder died.
void PostReDraw(const ctrl::Weak<TVirtualFolder>& folder) {
  if (!platform::HasUiLoop()) return;
  platform::Post([folder] {
    if (TVirtualFolder* live = folder.Get()) live->ReDraw();
  });
}

// Loads one job unless another worker has it or it is done; true when this worker loaded it.
bool RunJob(const TFolderIcons::TJob& job, const TFolderIcons::TSnapshot& snapshot) {
  TSourceData& source = *job.Source;
  if (!NeedsLoad(source) || !source.TakeLoad()) return false;
  if (!NeedsLoad(source)) {  // it was published between the two looks
    source.ReturnLoad();
    return false;
  }
  LoadIconSource(job.Request, source, *snapshot.Cache, snapshot.Thumbnails);
  return true;
}

}  // namespace

TFolderIcons::TFolderIcons(TVirtualFolder& folder)
    : FFolder(folder), FOwner("Folder" + folder.vfID) {}

TFolderIcons::~TFolderIcons() = default;

std::shared_ptr<TFolderIcons::TSnapshot> TFolderIcons::TakeSnapshot() {
  auto snapshot = std::make_shared<TSnapshot>();
  TFolderHost* holder = FFolder.vfHolder;
  if (holder == nullptr) return snapshot;
  TIconCache& cache = holder->IconCache();
  snapshot->Cache = &cache;
  snapshot->Thumbnails = holder->Thumbnails();
  snapshot->Folder = &FFolder;

  int first = 0;
  int last = -1;
  FFolder.View().RowsBetween(0, holder->HostHeight(), first, last);
  const int count = int(FFolder.Pointers().size());
  if (last < first) last = first - 1;

  std::unordered_map<std::string, TIconClaim> window;
  std::unordered_set<std::string> queued;
  int picturesQueued = 0;  // path sources that were not loaded
  auto addItem = [&](TItemData* item, bool showing) {
    if (!item->ID_VISIBLE) return;
    TIconRequest request = item->IconRequest();
    if (!queued.insert(request.SourceKey).second) return;
    std::shared_ptr<TSourceData> source;
    if (request.Kind == ikType) {
      auto [claim, made] = FTypeClaims.try_emplace(request.SourceKey);
      if (made) claim->second = cache.FindOrInsert(request.SourceKey, FOwner);
      source = claim->second.Source();
    } else {
      auto held = FWindowClaims.find(request.SourceKey);
      // A picture the cache let go because its file was written anew is claimed afresh.
      if (held != FWindowClaims.end() && cache.Find(request.SourceKey) != held->second.Source()) {
        FWindowClaims.erase(held);
        held = FWindowClaims.end();
      }
      TIconClaim claim = held != FWindowClaims.end()
                             ? std::move(held->second)
                             : cache.FindOrInsert(request.SourceKey, FOwner);
      source = claim.Source();
      window.emplace(request.SourceKey, std::move(claim));
    }
    if (source == nullptr || !NeedsLoad(*source)) return;
    picturesQueued += request.Kind != ikType;
    TJob job{std::move(request), std::move(source), showing};
    (job.Request.Kind == ikType ? snapshot->General : snapshot->Special).push_back(std::move(job));
  };
  // An entry of the flat list, and the entries it shows inside its tile (a drive's root).
  auto add = [&](int index, bool showing) {
    TItemData* item = FFolder.Pointers()[size_t(index)].ItemData;
    if (item->ClassIs<TGroupData>()) return;  // its items have places of their own
    addItem(item, showing);
    if (const TItemData::TItemList* inside = item->ExistingSubItems())
      for (const auto& sub : *inside) addItem(sub.get(), showing);
  };
  // What is in view first, then the window around it, nearest first. Pictures are loaded ahead
  // only while the cache has room for them: beyond it, the ones loaded first would be let go
  // again before they are drawn (see TIconCache).
  for (int i = std::max(first, 0); i <= last && i < count; ++i) add(i, true);
  const int room = cache.RoomForPictures(kPreviewBytes) - picturesQueued;
  picturesQueued = 0;
  int reach = 0;
  while (reach < kReadAhead && picturesQueued < room) {
    ++reach;
    if (last + reach < count && last + reach >= 0) add(last + reach, false);
    if (first - reach >= 0 && first - reach < count) add(first - reach, false);
  }
  FWindowFirst = std::max(0, first - reach);
  FWindowLast = std::min(count - 1, std::max(last, first) + reach);
  // Claims of the old window that the new one does not hold go now: their pictures may go too.
  FWindowClaims = std::move(window);
  return snapshot;
}

void TFolderIcons::StartTask(const std::string& name, bool special, int index) {
  tasks::TSmartTask& task = FFolder.vfTaskManager.CreateTask(name, false);
  std::shared_ptr<TSnapshot> snapshot = FSnapshot;
  const int repaintEvery = special ? FFolder.vfIconThreadCnt - index + 3 : 2;
  task.OnTaskExecute([snapshot, special, repaintEvery](tasks::TSmartTask& self) {
    int counted = 0;
    auto loaded = [&](const TJob& job) {
      if (!job.Showing || ++counted < repaintEvery) return;
      counted = 0;
      PostReDraw(snapshot->Folder);
    };
    // A failing source ends the loading, not the pass: what loaded is shown and the pass
    // finishes; the next snapshot tries again.
    platform::Guarded(
        [&] {
          if (special) {
            for (size_t i; self.Active() &&
                           (i = snapshot->NextSpecial.fetch_add(1)) < snapshot->Special.size();)
              if (RunJob(snapshot->Special[i], *snapshot)) loaded(snapshot->Special[i]);
          } else {
            for (const TJob& job : snapshot->General) {
              if (!self.Active()) break;
              if (RunJob(job, *snapshot)) loaded(job);
            }
          }
        },
        platform::TFailureReaction::frNone);
    if (counted > 0) PostReDraw(snapshot->Folder);
  });
  ctrl::Weak<TVirtualFolder> folder = &FFolder;
  // A task that ends, done or stopped, has the view show what it loaded.
  auto ended = [folder](tasks::TSmartTask&) { PostReDraw(folder); };
  task.OnTaskFinish(ended);
  task.OnTaskStopped(ended);
  task.Priority(tasks::tpIdle);
  task.SetParam("IDX", index);
  task.Start();
}

void TFolderIcons::Start() {
  NV_ASSERT_UI_THREAD();
  FSnapshot = TakeSnapshot();
  if (FSnapshot->Cache == nullptr) return;
  StartTask("SetIcons_General", false, 0);
  for (int n = 0; n < FFolder.vfIconThreadCnt; ++n)
    StartTask("SetIcons_Special" + std::to_string(n), true, n);
}

void TFolderIcons::Stop() {
  FFolder.vfTaskManager.StopTask("SetIcons_General", false);
  for (int n = 0; n < FFolder.vfIconThreadCnt; ++n)
    FFolder.vfTaskManager.StopTask("SetIcons_Special" + std::to_string(n), false);
}

}  // namespace data
