// The browsing holder: the content of a browsing tab. On top of the data holder it keeps the
// tab's history and a cache of the folders it visited, chooses the folder class for a path
// (a local folder or the drives view), navigates (go to, back, forward, up), plays the
// navigation sound, fades the background when the folder changes, drags files out and takes
// drops in, starts the in-place rename, opens the folder's customize window and records its
// folder among the recent tabs when the tab closes.
//
// Interface thread only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "holders/NV_DataHolder.h"
#include "platform/Input.h"
#include "platform/UiLoop.h"
#include "tasks/NV_ThreadStringList.h"

namespace data {

// The dragged files and the file system they lie on, read once when a drag comes over a view.
struct TDragDevices {
  std::vector<std::string> Files;
  bool OneDevice = false;  // every file is there, on one file system
  dev_t Device = 0;        // that file system
  static TDragDevices Of(const std::vector<std::string>& files);
};

// What a drop of Files on the folder Target would do: a move when every file lies on the
// target's file system, a copy otherwise or when they already lie in Target; none when Target
// is one of the files or lies inside one of them (a folder never goes into itself).
platform::TDropEffect DropEffectFor(const std::vector<std::string>& files,
                                    const std::string& target);
platform::TDropEffect DropEffectFor(const TDragDevices& dragged, const std::string& target);
// The effect of dropping a drag's files into Target: as above, a move with Shift or the right
// button, none for a folder dropped into itself.
platform::TDropEffect DropEffectFor(const ctrl::TDragData& dragData, const std::string& target);
platform::TDropEffect DropEffectFor(const ctrl::TDragData& dragData, const TDragDevices& dragged,
                                    const std::string& target);

// Writes Path among the recent tabs of the settings file: no duplicates, at most MaxRecent
// entries (the oldest go first). False when nothing was written.
bool SaveRecentTab(const std::string& path, int maxRecent);

class TFileHolder : public TDataHolder {
  NV_CTRL_CLASS(TFileHolder, TDataHolder)

 public:
  // How many visited folders a tab keeps; older ones are let go (their tasks and watches stop).
  static constexpr size_t kCachedFolders = 16;
  ~TFileHolder() override;

  // ---- Smart control and holder operations ------------------------------------------------
  void On_Create() override;
  void On_Resize(int w, int h) override;
  ctrl::TSmartCtrl* On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                            ctrl::TDragData& dragData) override;
  ctrl::TSmartCtrl* On_DragBegin(ctrl::TDragData& dragData, ctrl::TSmartCtrl* dragObject, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_DragOver(ctrl::TDragData& dragData, int x, int y) override;
  void On_Activate() override;
  void On_DeActivate() override;
  void UpdateBack() override;
  void RenameSelFiles(bool fromClipboard) override;
  // Lists the current folder anew; the selection and the scroll position come back where
  // their entries are still there once the listing has finished.
  void Reload() override;
  void RenameItem(TItemData& item, bool fromClipboard) override;
  void CustomizeFolder() override;
  THolderKind HolderKind() const override { return hkFiles; }
  void NavigateTo(const std::string& path) override { Path_GoTo(path); }

  // ---- Folders and history ----------------------------------------------------------------
  TVirtualFolder* Folder_Add(const std::string& path);
  bool Folder_Get(int index, TVirtualFolder*& folder) const;
  bool Folder_Get(const std::string& path, TVirtualFolder*& folder) const;
  bool Folder_Curr(TVirtualFolder*& folder);
  void Path_GoTo(const std::string& path);
  void Path_GoTo(TVirtualFolder* folder);
  void Path_GoBack();
  void Path_GoForward();
  void Path_GoUp();
  // Where up from Path leads: the drives view from a drive root, the documents folder from the
  // drives view, else the parent folder.
  static std::string UpTarget(const std::string& path);
  void SaveToRecent();
  int CachedFolders() const { return int(fhPathList.size()); }

  // ---- Fields -------------------------------------------------------------------------------
  std::vector<std::unique_ptr<TVirtualFolder>> fhPathList;  // least recently shown first
  tasks::TThreadStringList fhOrderList;
  int fhPathIdx = 0;

 protected:
  TFileHolder() = default;
  // On top of the data holder's: Alt+Left/Right back and forward, Ctrl+C/V/A, Backspace up.
  void KeyUpCommands(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;

 private:
  std::unique_ptr<TVirtualFolder> MakeFolder(const std::string& path);
  void PushHistory(const std::string& path);
  void Touch(TVirtualFolder& folder);
  void DropOldFolders();
  void PlayNavSound() const;
  // The folder a drag over or a drop at (X, Y) aims at, and its label.
  std::string DropTarget(TVirtualFolder& folder, int x, int y, std::string* label) const;
  // The effect of a drop of the drag at Target, from the devices the drag's files had when it
  // came over the view.
  platform::TDropEffect EffectOf(const ctrl::TDragData& dragData, const std::string& target);
  // The folder's look at the holder's size over white, drawn into Into.
  void ComposeLook(gfx::TBitmap32& into) const;
  // The background made anew from the folder's look.
  void ComposeBackground();
  void FadeStep();
  void EndFade();

  ctrl::Weak<TVirtualFolder> fhFolderPrev;  // the folder shown before the current one
  platform::Timer FFadeTimer;
  int FFadeFrame = 0;
  gfx::TBitmap32 FNextBackground;  // the look being faded in, or the next background being made
  gfx::TRect FArrangedArea;        // the item area the current folder was last laid out in
  TVirtualFolder* FArrangedFolder = nullptr;
  std::optional<TDragDevices> FDragged;  // the drag over the view, since it came
  // The listener of a reload waiting for its listing to finish, and the folder it listens to.
  ctrl::Weak<TVirtualFolder> FReloadFolder;
  int FReloadListener = 0;
  void StopReloadWait();
};

}  // namespace data
