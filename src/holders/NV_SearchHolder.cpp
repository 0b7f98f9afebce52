/*
 * Runs a file-name search as a background task named "Search" and shows its finds in a results
 * folder grouped by path. Search copies the query into a TSearchJob on the interface thread and
 * takes a new generation ticket. The task walks the folders, lists each one's names, and posts
 * progress snapshots and match batches back through a TSearchReporter. A posted closure runs only
 * while the holder lives and its ticket is still current, so a replaced search's late reports are
 * dropped. Finished clears SH_SEARCHING when the final report arrives.
 */
#include "holders/NV_SearchHolder.h"

#include <chrono>

#include "browse/NV_FolderWalk.h"
#include "browse/NV_NameOrder.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_LocaleManager.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_ViewLink.h"
#include "platform/Fs.h"
#include "platform/UiLoop.h"

namespace data {

namespace {

// How often a running search tells the interface where it is, at most.
constexpr auto kReportEvery = std::chrono::milliseconds(40);
// A status line names every tenth folder the walk finds.
constexpr int kStatusEvery = 10;

// What a search pass works from: copied on the interface thread when it starts.
struct TSearchJob {
  // Copies, so edits to SH_SEARCH_DATA during a search never reach the worker.
  std::vector<std::string> Paths;
  std::string Name;
  bool SubFolders = true;
  bool Hidden = false;
  std::string Working;
  std::string Done;
};

// Sends results to the holder on the interface thread, unless it died or a newer search began.
class TSearchReporter {
 public:
  TSearchReporter(ctrl::Weak<ctrl::TSmartCtrl> holder, tasks::TGeneration::TTicket ticket)
      : FHolder(std::move(holder)), FTicket(std::move(ticket)) {}

  template <typename Fn>
  void Send(Fn fn) const {
    // The closure carries its own copies of the weak holder and the ticket; fn runs later on the
    // interface thread.
    platform::Post([holder = FHolder, ticket = FTicket, fn = std::move(fn)]() mutable {
      ctrl::TSmartCtrl* control = holder.Get();
      // The static_cast relies on the weak reference having been made from a TSearchHolder, as
      // Search does.
      if (control != nullptr && ticket.Current()) fn(static_cast<TSearchHolder&>(*control));
    });
  }
  // True when a progress report is due.
  bool Due() {
    // Called from the worker only; FLast starts at the clock's epoch, so the first call is
    // normally due.
    const auto now = std::chrono::steady_clock::now();
    if (now - FLast < kReportEvery) return false;
    FLast = now;
    return true;
  }

 private:
  ctrl::Weak<ctrl::TSmartCtrl> FHolder;
  tasks::TGeneration::TTicket FTicket;
  std::chrono::steady_clock::time_point FLast{};
};

}  // namespace

void TSearchHolder::On_Create() {
  TDataHolder::On_Create();
  SC_DRAGABLE = false;
  // Starts with subfolders included, hidden names excluded and one default search path.
  SH_SEARCH_DATA = std::make_unique<TSearchData>();
  SH_SEARCH_DATA->SD_SUBFOLDERS = true;
  SH_SEARCH_DATA->AddPath(DefaultSearchPath(), true);
  SH_SEARCH_DATA->SD_HIDDEN = false;
  FResults = std::make_unique<TVirtualFolder>(this, "Search:");
  FResults->SetGroupMode(gmPath);
  SetFolder(FResults.get());
}

TSearchHolder::~TSearchHolder() {
  // A new generation makes the ticket of any running search stale, so its reports still queued are
  // dropped instead of reaching a destroyed holder.
  FGeneration.Begin();  // whatever is still on its way is dropped
  StopTasks();
  // The folder is detached before the results folder it points to is destroyed.
  SetFolder(nullptr);
  FResults.reset();
}

void TSearchHolder::On_Activate() {
  TDataHolder::On_Activate();
  if (TViewLink* view = Context().Commands) view->SwitchMode("Search");
}

// A search tab neither starts file drags nor takes drops.
ctrl::TSmartCtrl* TSearchHolder::On_DragBegin(ctrl::TDragData& dragData,
                                              ctrl::TSmartCtrl* dragObject, int x, int y) {
  return TSmartCtrl::On_DragBegin(dragData, dragObject, x, y);
}
ctrl::TSmartCtrl* TSearchHolder::On_DragOver(ctrl::TDragData& dragData, int x, int y) {
  return TSmartCtrl::On_DragOver(dragData, x, y);
}
ctrl::TSmartCtrl* TSearchHolder::On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                         int y, ctrl::TDragData& dragData) {
  return TSmartCtrl::On_Drop(button, shift, x, y, dragData);
}

void TSearchHolder::DisplaySearchFolder() {
  // Without the dialog service nothing happens.
  if (const auto& dialog = Context().ShowSearchFolders) dialog(*SH_SEARCH_DATA);
}

// ---- The search ---------------------------------------------------------------------------------

void TSearchHolder::Search() {
  // The old search stops first, and the results and counters are cleared, before the new job is
  // built.
  SearchStop();
  FResults->Clear();
  SH_SEARCH_IDX = SH_SEARCH_MAX = SH_SEARCH_POS = 0;
  SH_STATUS_FOUND.assign(1, '0');  // not = "0": g++ 12 warns falsely (-Wrestrict) about that copy
  auto job = std::make_shared<TSearchJob>();
  job->Paths = SH_SEARCH_DATA->SD_PATHS;
  job->Name = SH_SEARCH_DATA->SD_NAME;
  job->SubFolders = SH_SEARCH_DATA->SD_SUBFOLDERS;
  job->Hidden = SH_SEARCH_DATA->SD_HIDDEN;
  job->Working = config::Localized("General", "Working", "Working...");
  job->Done = config::Localized("General", "Done", "Done");
  auto reporter =
      std::make_shared<TSearchReporter>(ctrl::Weak<ctrl::TSmartCtrl>(this), FGeneration.Begin());
  // Set before the task starts, because SearchStop must count a search that has not reached its
  // worker yet.
  SH_SEARCHING = true;
  tasks::TSmartTask& task = Parts().TaskManager->CreateTask("Search", true);
  task.Priority(tasks::tpLower);
  task.OnTaskExecute([job, reporter](tasks::TSmartTask& pass) {
    // progress lives on the worker, and each report copies it by value, so the interface never
    // reads what the worker writes.
    TSearchProgress progress;
    auto report = [&](bool force) {
      if (force || reporter->Due())
        reporter->Send([progress](TSearchHolder& holder) { holder.Publish(progress); });
    };
    // The folders first: every tenth one found names the status line.
    int counter = 0;
    TWalkControl control;
    // Stopping the task ends the folder walk as well as the listing.
    control.Stopped = [&pass] { return !pass.Active(); };
    control.OnFolder = [&](const std::string& path, size_t) {
      // Only every kStatusEvery-th folder found updates the status: the 10th, 20th, 30th and so
      // on.
      if (++counter < kStatusEvery) return;
      counter = 0;
      progress.Status = job->Working + "  " + path;
      report(false);
    };
    const std::vector<std::string> folders =
        job->SubFolders ? CollectFolders(job->Paths, control) : job->Paths;
    // Max is the last index: 5 folders give Max 4 and Index 0 to 4; no folders give -1.
    progress.Max = int(folders.size()) - 1;
    // Then each folder's names.
    std::vector<TListedEntry> matches;
    auto sendMatches = [&] {
      if (matches.empty()) return;
      // The matches move into a shared vector the closure carries; clear puts the moved-from
      // vector back into a known empty state.
      reporter->Send([batch = std::make_shared<std::vector<TListedEntry>>(std::move(matches))](
                         TSearchHolder& holder) { holder.TakeMatches(std::move(*batch)); });
      matches.clear();
    };
    for (size_t i = 0; i < folders.size() && pass.Active(); ++i) {
      progress.Index = int(i);
      const int percent = data::GetPercent(progress.Index, progress.Max);
      // A change of percent forces a report even when kReportEvery has not passed yet.
      const bool moved = percent != progress.Percent;
      progress.Percent = percent;
      // One shared folder text, ending in '/', serves every entry of that folder.
      const TSharedText folder(folders[i].back() == '/' ? folders[i] : folders[i] + "/");
      platform::Fs::List(folders[i], [&](const platform::Fs::TFileEntry& entry) {
        // Names beginning with '.' count as hidden and are skipped unless the job asks for them.
        const bool hidden = !entry.Name.empty() && entry.Name[0] == '.';
        if ((job->Hidden || !hidden) && data::FileMatches(entry.Name, job->Name)) {
          matches.push_back({TFileData::FromEntry(folder, entry), NameSortKey(entry.Name)});
          ++progress.Found;
        }
        return pass.Active();
      });
      // The batch size is checked only after a whole folder, so one large folder can add more than
      // kMatchBatch at once.
      if (matches.size() >= kMatchBatch) sendMatches();
      if (moved || reporter->Due()) {
        sendMatches();
        report(true);
      }
    }
    // Also runs when the pass was stopped, so the last matches and the "Done" report are still
    // posted.
    sendMatches();
    progress.Status = job->Done;
    reporter->Send([progress](TSearchHolder& holder) {
      holder.Publish(progress);
      holder.Finished();
    });
  });
  task.Start();
}

bool TSearchHolder::SearchStop() {
  tasks::TSmartTask* task = nullptr;
  tasks::TTaskManager* tasks =
      ExistingParts() != nullptr ? ExistingParts()->TaskManager.Existing() : nullptr;
  // False when there is no task manager, no "Search" task, or nothing running.
  if (tasks == nullptr || !tasks->GetTask("Search", task)) return false;
  // A search just started may not have reached its worker yet; it is running all the same.
  if (!task->Active() && !SH_SEARCHING) return false;
  task->Stop(false);
  // The generation stays the same, so reports already posted by the stopped pass are still
  // applied.
  SH_SEARCHING = false;
  return true;
}

void TSearchHolder::Publish(const TSearchProgress& progress) {
  // Copies the snapshot into the fields the painter reads, then asks for a repaint.
  SH_STATUS_NAME = progress.Status;
  SH_STATUS_FOUND = std::to_string(progress.Found);
  SH_SEARCH_IDX = progress.Index;
  SH_SEARCH_MAX = progress.Max;
  SH_SEARCH_POS = progress.Percent;
  ReDraw();
}

void TSearchHolder::TakeMatches(std::vector<TListedEntry>&& matches) {
  FResults->AddEntries(std::move(matches));
  ReDraw();
}

void TSearchHolder::Finished() { SH_SEARCHING = false; }

}  // namespace data
