// The folder of a real file system folder, and its variants by the kind of volume it lies on.
//
// Listing streams: the "BuildList" worker reads the folder (names, then a statx each) and hands
// over batches of finished entries, about every 2,000 entries or 30 ms, whichever comes first.
// The interface thread merges what has arrived in one step (batches that came while it was busy
// join one merge), so the first tiles paint while a large folder is still being read and the
// view never shows a half-merged state. A pass that is stopped or superseded delivers nothing
// more and never counts as the finished listing; a new pass starts from an empty folder, so no
// path is ever listed twice.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browse/NV_VirtualFolder.h"
#include "tasks/NV_Reply.h"

namespace data {

struct TListingInbox;

class TLocalFolder : public TVirtualFolder {
 public:
  TLocalFolder(TFolderHost* dataHolder, std::string path);

  // Lists the folder on its task the first time; a folder listed once shows its items again
  // without a new listing (changes arrive through the monitor).
  void Open() override;
  void GroupItems() override;
  // The desktop's menu for the selected entries that still exist; none when nothing is.
  void ShowContextMenu(int x, int y, platform::TContextMenuActions actions) override;
  // Watches the folder; its changes arrive in OnMonitorNotify.
  void Monitor_Start() override;
  // Applies a batch of changes: deletions in one pass, renames and changes item by item,
  // creations as one bulk add, then one sort. Refused (Updated stays false, the monitor tries
  // again) while a listing is under way, which will show the folder as it is anyway.
  void OnMonitorNotify(const TEventList& events, bool& updated);
  // The folder's own "ThemeData.NVS", else the control theme's, section "FileHolder".
  bool GetThemePath(std::string& path, std::string& section) const override;
  // The folder's own "Folder.NVB", else the default file-folder background.
  bool GetImagePath(std::string& path) const override;

  // How many batches the interface thread has merged in the current listing (for tests and the
  // benchmark: the view must not wait for the whole folder).
  int MergedBatches() const { return FMergedBatches; }

  // Entries per batch a listing hands over at most, and the longest it holds one back.
  static constexpr size_t kBatchEntries = 2000;
  static constexpr int kBatchMs = 30;
  // The most entries one merge on the interface thread takes.
  static constexpr size_t kMergeEntries = 16000;
  // A merge costs a pass over what is shown already, so after the first one the interface
  // thread waits for a quarter of that (between a batch and kMergeEntries) to arrive, or for
  // kMergeWaitMs, whichever comes first.
  static constexpr int kMergeWaitMs = 60;

 protected:
  // The steps after the last batch: smart grouping, layout, icons, the monitor, a repaint.
  // Arranged: the last merge has just laid the view out.
  void FinishListing(bool arranged = false);

 private:
  void StartListing();
  // Interface thread: merges every batch that has arrived; finishes when the last one has.
  void DrainListing(const std::shared_ptr<TListingInbox>& inbox, bool now = false);
  // Whether what has arrived is worth a merge now; when not, the next hand-over asks again.
  bool WorthMerging(TListingInbox& inbox);
  // Step, to run later on the interface thread for the listing now under way; it does nothing
  // once the folder is gone or another listing has begun.
  std::function<void()> ListingStep(std::function<void(TLocalFolder&)> step);

  tasks::TGeneration FListing;
  int FMergedBatches = 0;
  size_t FMergedEntries = 0;
  std::shared_ptr<const TSnapshot> FListedSnapshot;  // what the last listing found, for the monitor
  platform::Timer FMergeTimer;
};

// Network folders: watched and read like local ones.
class TRemoteFolder : public TLocalFolder {
 public:
  TRemoteFolder(TFolderHost* dataHolder, std::string path);
};

// Folders on optical media: read by one icon worker, never watched (the medium does not change
// under the view), so they never refresh by themselves.
class TCDFolder : public TLocalFolder {
 public:
  TCDFolder(TFolderHost* dataHolder, std::string path);
  void Monitor_Start() override {}
  void Monitor_Stop() override {}
};

// Folders on removable devices: watched, read by one icon worker so a slow stick is not read
// by several threads at once.
class TRemovableFolder : public TLocalFolder {
 public:
  TRemovableFolder(TFolderHost* dataHolder, std::string path);
};

// The folder class for Path, by the kind of the volume that holds it.
std::unique_ptr<TLocalFolder> MakeLocalFolder(TFolderHost* dataHolder, const std::string& path);

}  // namespace data
