// The drives view ("QDrive:\"): one wide tile per drive with its picture, caption, size and
// free space, and the entries of its root in columns of small tiles to the right. Drives come
// from the volume list in four groups by kind.
//
// The drives are read on the "QuickDrive" worker (sizes asked with the volume time-out, so a
// drive that does not answer shows as not ready and blocks nothing); the items are made on the
// interface thread from what the worker read.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "browse/NV_FolderMonitor.h"
#include "browse/NV_ItemData.h"
#include "browse/NV_VirtualFolder.h"
#include "platform/Volumes.h"
#include "tasks/NV_Reply.h"

namespace config {
struct TOptions;
}

namespace data {

enum class TDeviceType : uint8_t { dtHardDrive, dtCDRom, dtRemovable, dtRAM, dtRemote, dtScanner };
using enum TDeviceType;

// What the worker reads of one drive.
struct TDriveFacts {
  platform::TVolumeInfo Volume;
  platform::TVolumeSpace Space;
  std::vector<TFileData> RootEntries;  // empty when the drive did not answer
};

// The volumes shown as drives, in the order of the kinds (fixed, removable, RAM, optical,
// network) and within a kind in volume-list order; floppy devices by the floppy options. The
// drives view and the drive strip both show these. Any thread.
std::vector<platform::TVolumeInfo> ShownVolumes(const config::TOptions& options);
// The drives a listing shows: ShownVolumes, each read. Worker thread.
std::vector<TDriveFacts> ReadDrives(const config::TOptions& options);
TDriveFacts ReadDrive(const platform::TVolumeInfo& volume);
// The first and second floppy devices stand for drives A and B.
bool HiddenFloppy(const platform::TVolumeInfo& volume, const config::TOptions& options);

class TDeviceItem : public TItemData {
  NV_CTRL_CLASS(TDeviceItem, TItemData)

 public:
  // Layout of the column list inside a drive tile.
  static constexpr int kEntryWidth = 180, kEntryHeight = 25, kColumnGap = 10, kRowGap = 3;
  static constexpr int kListOffset = 250, kInfoWidth = 220, kDefaultColumns = 7, kMinRows = 3;

  // Gives the item a drive's facts: file data, kind, caption, menu key, column list.
  void SetDrive(TDriveFacts&& facts);
  // The column list from the entries of the drive's root (folders first when the option says).
  void BuildSubList(std::vector<TFileData>&& entries);

  void On_PaintIcon(gfx::TBitmap32& target) override;
  void On_PaintText(gfx::TBitmap32& target) override;
  void On_MouseDouble(TFolderHost* holder, TMouseButton button, TShiftState shift, int x,
                      int y) override;
  void SubItems_Arrange() override;
  std::string GetGroupID(TGroupMode groupMode) const override;
  std::string_view ID_CAPTION() const override { return FCaption; }
  std::string_view ID_MENU() const override { return FMenu; }
  void CreateCaption() override {}
  // The kind's picture of the file-icon theme ("harddrive.png" ...), shared by the drives of a
  // kind.
  TIconRequest IconRequest() const override;

  std::string Root() const { return ID_FILE_DATA.FD_DIR.Text(); }
  const platform::TVolumeInfo& Volume() const { return FVolume; }

  // Watches the drive's root (a drive that answered only); a change reads the drive again.
  void StartMonitor();
  void OnMonitorNotify(const TEventList& events, bool& updated);

  TDeviceType DeviceType = dtHardDrive;
  std::string FileSystem;
  bool Ready = true;  // the drive answered when it was read
  TFolderMonitor diMonitor;

 private:
  platform::TVolumeInfo FVolume;
  std::string FCaption;
  std::string FMenu;
};

// The caption of a drive of Type with Label at Root.
std::string DriveCaption(TDeviceType type, const std::string& label, const std::string& root);
TDeviceType DeviceTypeOf(platform::TVolumeKind kind);

// The drives view's layout: drive tiles in rows under their group headers, each as wide as the
// area; the view scrolls by the mouse's height instead of the wheel.
class TDeviceView : public TFolderView {
 public:
  using TFolderView::TFolderView;
  // The mouse's height in the item area picks the same fraction of the scroll range.
  void On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  // The view scrolls by the mouse's position, so the wheel does nothing here.
  void On_MouseWheel(ctrl::TWheelMessage&) override {}
  void Arrange_Group(TGroupData& group) override;
};

class TDeviceFolder : public TVirtualFolder {
 public:
  explicit TDeviceFolder(TFolderHost* dataHolder);

  void Open() override;
  void Items_Resort() override;
  void GroupItems() override;
  // Follows drives coming and going.
  void Monitor_Start() override;
  // Drives mounted or unmounted: each is read again on a worker and shown, replaced or
  // removed; a drive is never shown twice.
  void OnMonitorNotify(const TEventList& events, bool& updated);
  // Reads the drive at Root again (its root changed) and shows what it holds now.
  void RereadDrive(const std::string& root);
  // The look lives in the control theme's file, section "QuickDrive"; its picture is the
  // "Path" of "Image(Background)" there.
  bool GetThemePath(std::string& path, std::string& section) const override;
  bool GetImagePath(std::string& path) const override;

  // A drive tile for Facts, grouped; the item.
  TDeviceItem* Device_Add(TDriveFacts&& facts);
  // Removes the first drive whose root is Path (with or without the trailing "/").
  bool Device_Remove(const std::string& path);
  TDeviceItem* DeviceByRoot(const std::string& path) const;
  static int CompareDeviceGroups(const TGroupData& a, const TGroupData& b);
  static int DeviceGroupRank(std::string_view groupID);

 protected:
  bool ThemeTarget(std::string& path, std::string& section) const override;
  // Stores the picture's path (an existing file) as "Path", or an empty one to forget it.
  bool StoreWallpaper(const gfx::TBitmap32* picture, const std::string& imagePath) override;

 private:
  void ApplyDrives(std::vector<TDriveFacts>&& drives);
  // The drives at Roots as they are now: shown again when mounted, gone when not.
  void RefreshDrives(std::vector<std::string>&& roots);
  void ApplyRefresh(const std::vector<std::string>& roots, std::vector<TDriveFacts>&& present);
  tasks::TGeneration FListing;
  tasks::TGeneration FRefresh;
  std::set<std::string> FRefreshRoots;  // drives to read again, with the trailing "/"
};

}  // namespace data
