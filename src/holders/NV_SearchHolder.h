// The search holder: the content of a search tab. It owns what to look for and where
// (TSearchData), runs the search as its task "Search" and shows what it finds as the items of
// a results folder. The task walks the search folders safely (NV_FolderWalk.h), then looks
// through each one for names that hold the search text; progress and matches reach the
// interface thread as snapshots and batches, never as fields a worker writes while the
// painter reads them.
//
// Interface thread only, apart from the task's work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browse/NV_SearchData.h"
#include "holders/NV_DataHolder.h"
#include "tasks/NV_Reply.h"

namespace data {

struct TListedEntry;

// Where a search stands, as the task last reported it.
struct TSearchProgress {
  std::string Status;  // "Working...  <folder>", then "Done"
  int Found = 0;
  int Index = 0;  // the folder being looked through
  int Max = 0;    // the index of the last folder
  int Percent = 0;
};

class TSearchHolder : public TDataHolder {
  NV_CTRL_CLASS(TSearchHolder, TDataHolder)

 public:
  // Matches reach the results folder in batches of at most this many.
  static constexpr size_t kMatchBatch = 2000;

  ~TSearchHolder() override;

  void On_Create() override;
  void On_Activate() override;
  ctrl::TSmartCtrl* On_DragBegin(ctrl::TDragData& dragData, ctrl::TSmartCtrl* dragObject, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_DragOver(ctrl::TDragData& dragData, int x, int y) override;
  ctrl::TSmartCtrl* On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                            ctrl::TDragData& dragData) override;
  void PasteFromClipboard() override {}
  void DisplaySearchFolder() override;
  // Searches again, when there is something to search for.
  void Reload() override {
    if (!SH_SEARCH_DATA->SD_NAME.empty()) Search();
  }
  THolderKind HolderKind() const override { return hkSearch; }

  // Starts a search of SD_NAME in SD_PATHS (a running one starts over).
  void Search();
  // True when a search was running; it is stopped then.
  bool SearchStop();
  void AddSearchName(const std::string& name) { SH_SEARCH_DATA->SD_NAME = name; }
  int GetPercent() const { return data::GetPercent(SH_SEARCH_IDX, SH_SEARCH_MAX); }
  bool FileMatches(const std::string& fileName) const {
    return data::FileMatches(fileName, SH_SEARCH_DATA->SD_NAME);
  }
  bool SelectedItem(TItemData*& item) const {
    item = nullptr;
    return false;
  }
  // ---- Fields -------------------------------------------------------------------------------
  std::unique_ptr<TSearchData> SH_SEARCH_DATA;
  bool SH_SEARCHING = false;
  std::string SH_STATUS_NAME;
  std::string SH_STATUS_FOUND;
  int SH_SEARCH_POS = 0;
  int SH_SEARCH_IDX = 0;
  int SH_SEARCH_MAX = 0;

 protected:
  TSearchHolder() = default;

 private:
  void Publish(const TSearchProgress& progress);
  void TakeMatches(std::vector<TListedEntry>&& matches);
  void Finished();

  std::unique_ptr<TVirtualFolder> FResults;
  tasks::TGeneration FGeneration;
};

}  // namespace data
