/*
 * Builds the drives view. A worker lists the shown volumes and reads each one's space and root
 * entries. The interface thread then turns those facts into drive tiles grouped by kind.
 * ShownVolumes and ReadDrive serve both the first listing (Open, then ApplyDrives) and later
 * refreshes (RefreshDrives, then ApplyRefresh). Refreshes are started by a folder-wide watch on
 * drives and by a watch on each ready drive's root. TDeviceItem lays its root entries out in
 * columns beside its picture and text, TDeviceView stacks the tiles under their group headers, and
 * FRefreshRoots collects the asked-for roots until a refresh pass applies them.
 */
#include "browse/NV_DeviceFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Path.h"
#include "browse/NV_GroupData.h"
#include "config/NV_Format.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_Settings.h"
#include "gfx/Text.h"
#include "platform/Fs.h"
#include "platform/ThreadCheck.h"

namespace data {

// ---- Reading the drives (worker) ------------------------------------------------------------

bool HiddenFloppy(const platform::TVolumeInfo& volume, const config::TOptions& options) {
  const auto& browsing = options.Browsing;
  // /dev/fd0 is hidden only when both HideFloppy and HideFloppyA are set, /dev/fd1 by HideFloppyB
  // alone, and every other device is never hidden here.
  if (volume.Device == "/dev/fd0") return browsing.HideFloppy && browsing.HideFloppyA;
  if (volume.Device == "/dev/fd1") return browsing.HideFloppyB;
  return false;
}

TDriveFacts ReadDrive(const platform::TVolumeInfo& volume) {
  TDriveFacts facts;
  facts.Volume = volume;
  // Bounded by the volume time-out: a drive that does not answer is not read any further.
  facts.Space = platform::TheVolumes().Space(volume.Root);
  // A drive that did not answer keeps its volume info but gets no root entries, so its tile shows
  // "Not ready" and StartMonitor leaves it unwatched.
  if (!facts.Space.Ready) return facts;
  // The root text, with its trailing slash, is built once and given to every entry as its
  // directory part.
  const TSharedText root(base::WithTrailingSlash(volume.Root));
  platform::Fs::List(volume.Root, [&](const platform::Fs::TFileEntry& entry) {
    facts.RootEntries.push_back(TFileData::FromEntry(root, entry));
    // Returning true keeps the listing going, so the whole root is taken.
    return true;
  });
  return facts;
}

std::vector<platform::TVolumeInfo> ShownVolumes(const config::TOptions& options) {
  using platform::TVolumeKind;
  const std::vector<platform::TVolumeInfo> volumes = platform::TheVolumes().Drives();
  std::vector<platform::TVolumeInfo> shown;
  // The kinds form the outer loop, so a volume list [network, fixed, optical] comes out as [fixed,
  // optical, network], while volumes of one kind keep their list order; a kind outside these five
  // is never shown.
  for (const TVolumeKind kind : {TVolumeKind::vkFixed, TVolumeKind::vkRemovable, TVolumeKind::vkRam,
                                 TVolumeKind::vkOptical, TVolumeKind::vkNetwork})
    for (const platform::TVolumeInfo& volume : volumes)
      if (volume.Kind == kind && !HiddenFloppy(volume, options)) shown.push_back(volume);
  return shown;
}

std::vector<TDriveFacts> ReadDrives(const config::TOptions& options) {
  std::vector<TDriveFacts> drives;
  for (const platform::TVolumeInfo& volume : ShownVolumes(options))
    drives.push_back(ReadDrive(volume));
  return drives;
}

// ---- Drive kinds ------------------------------------------------------------------------------

TDeviceType DeviceTypeOf(platform::TVolumeKind kind) {
  // vkFixed breaks to the shared return below, so fixed drives become dtHardDrive.
  switch (kind) {
    case platform::TVolumeKind::vkOptical:
      return dtCDRom;
    case platform::TVolumeKind::vkRemovable:
      return dtRemovable;
    case platform::TVolumeKind::vkRam:
      return dtRAM;
    case platform::TVolumeKind::vkNetwork:
      return dtRemote;
    case platform::TVolumeKind::vkFixed:
      break;
  }
  return dtHardDrive;
}

namespace {

struct TKindNames {
  // Ext becomes the item's extension and icon name, Menu its menu key, CaptionKey and
  // CaptionDefault the locale key and fallback for the caption, and Group the identifier that
  // DeviceGroupRank orders.
  std::string_view Ext, Menu, CaptionKey, CaptionDefault, Group;
};

TKindNames KindNames(TDeviceType type) {
  switch (type) {
    case dtCDRom:
      return {".cdrom", "DRIVE_CDROM", "DriveCdRom", "DriveCdRom", "Removable_Media"};
    case dtRemovable:
      return {".removable", "DRIVE_REMOVABLE", "DriveRemovable", "DriveRemovable",
              "Removable_Devices"};
    // RAM disks are local storage: they live in the machine and go with it.
    case dtRAM:
      return {".ramdisk", "DRIVE_RAMDISK", "DriveRamDisk", "DriveRamDisk", "Local_Storage"};
    case dtRemote:
      return {".remote", "DRIVE_REMOTE", "DriveRemote", "DriveRemote", "Remote_Storage"};
    case dtHardDrive:
    case dtScanner:
      break;
  }
  // Hard drives and scanners share these names; only here do the caption key and its default
  // differ.
  return {".harddrive", "DRIVE_FIXED", "DriveFixed", "LocalDrive", "Local_Storage"};
}

}  // namespace

std::string DriveCaption(TDeviceType type, const std::string& label, const std::string& root) {
  const TKindNames names = KindNames(type);
  const std::string withRoot = " (" + root + ")";
  // A labelled removable drive shows its label alone, and a labelled optical drive shows the label
  // plus the root, e.g. "Disc (/media/cd/)"; any other drive shows the localized kind name plus
  // the root.
  if (!label.empty() && type == dtRemovable) return label;
  if (!label.empty() && type == dtCDRom) return label + withRoot;
  return config::Localized("Devices", names.CaptionKey, names.CaptionDefault) + withRoot;
}

// ---- TDeviceItem --------------------------------------------------------------------------------

void TDeviceItem::SetDrive(TDriveFacts&& facts) {
  DeviceType = DeviceTypeOf(facts.Volume.Kind);
  FileSystem = facts.Volume.FsType;
  Ready = facts.Space.Ready;
  const TKindNames names = KindNames(DeviceType);
  FVolume = facts.Volume;
  const std::string root = base::WithTrailingSlash(facts.Volume.Root);
  TFileData& data = ID_FILE_DATA;
  // FD_NAME is cleared below, so the item's path is the root alone.
  data.FD_DIR = TSharedText(root);  // the drive's path is its root: FD_PATH() gives it
  data.FD_NAME.clear();
  data.FD_EXT = TSharedText(std::string(names.Ext));
  data.FD_DIRECTORY = true;
  data.FD_SIZE = int64_t(facts.Space.Total);
  data.FD_FREE = int64_t(facts.Space.Free);
  FMenu = std::string(names.Menu);
  FCaption = DriveCaption(DeviceType, facts.Volume.Label, root);
  ID_STYLE = vsQDrive;
  ID_VISIBLE = true;
  // A placeholder only: Arrange_Group overwrites the width of vsQDrive tiles from the item area.
  ID_WIDTH = config::Options()->Browsing.ItemWidth + 40;  // the layout gives the real width
  // Runs last so the tile's own data is set; Device_Add assigns idFolder before calling here, or
  // no entries could be made.
  BuildSubList(std::move(facts.RootEntries));
}

void TDeviceItem::BuildSubList(std::vector<TFileData>&& entries) {
  TItemList& list = SubItems();
  list.clear();
  // Without a folder to make items there is nothing to build, and the tile shows no entries.
  if (idFolder == nullptr) return;
  for (TFileData& entry : entries) {
    std::unique_ptr<TItemData> sub = idFolder->NewItem(std::move(entry));
    sub->ID_STYLE = vsTile;
    sub->ID_WIDTH = kEntryWidth;
    sub->ID_HEIGHT = kEntryHeight;
    sub->SC_WIDTH = kEntryWidth;
    sub->SC_HEIGHT = kEntryHeight;
    list.push_back(std::move(sub));
  }
  // The stable partition keeps the root's listing order inside the folders and inside the rest.
  if (config::Options()->Browsing.ShowFoldersFirst)
    std::stable_partition(list.begin(), list.end(),
                          [](const auto& item) { return item->ID_FILE_DATA.FD_EXT == ".folder"; });
  idFolder->FilterStale();
}

void TDeviceItem::StartMonitor() {
  if (!Ready) return;  // a drive that does not answer is not watched
  // Any event under the root leads to OnMonitorNotify, which has the whole drive read again rather
  // than patching single entries.
  diMonitor.StartNotifier(Root(), [this](const TEventList& events, bool& updated) {
    OnMonitorNotify(events, updated);
  });
}

void TDeviceItem::OnMonitorNotify(const TEventList&, bool& updated) {
  // The events are not inspected; a reread replaces the tile's facts and entries through
  // ApplyRefresh and SetDrive.
  if (idFolder != nullptr) static_cast<TDeviceFolder*>(idFolder)->RereadDrive(Root());
  updated = true;
}

void TDeviceItem::SubItems_Arrange() {
  if (ID_STYLE != vsQDrive || Holder() == nullptr) return;
  const gfx::TRect area = Holder()->ItemArea();
  const int x = SC_POS.X, y = SC_POS.Y;
  // Free width right of the info block, less one gap and one entry, divided by an entry plus a
  // gap, plus that one entry: area 0..1200 and x 10 give (1200-230-10-180)/190+1 = 5 columns.
  int columns = (area.Right - area.Left - (x + kInfoWidth) - kColumnGap - kEntryWidth) /
                    (kEntryWidth + kColumnGap) +
                1;
  // Too narrow for even one column falls back to seven, which then spill past the area.
  if (columns <= 0) columns = kDefaultColumns;
  // At least three rows: 12 entries in 5 columns give 12/5+1 = 3 rows, 15 entries give 4.
  const int rows = std::max(SubItem_Count(true) / columns + 1, kMinRows);
  // Three rows make the tile 3*(25+3)+3 = 87 high.
  ID_HEIGHT = rows * (kEntryHeight + kRowGap) + kRowGap;
  const TItemList* list = ExistingSubItems();
  if (list == nullptr) return;
  int column = 0, row = 0;
  for (const auto& sub : *list) {
    if (!sub->ID_VISIBLE) continue;  // takes no place
    sub->SC_POS = {x + kListOffset + column * (kEntryWidth + kColumnGap),
                   y + kRowGap + row * (kEntryHeight + kRowGap)};
    // Entries fill a column top to bottom, then start the next column at row 0.
    if (++row == rows) row = 0, ++column;
  }
}

void TDeviceItem::On_PaintIcon(gfx::TBitmap32& target) {
  if (!Showing()) return;
  // The picture is 85 by 85 pixels, set 5 pixels inside the tile's corner.
  DrawIcon("General", target, SC_POS.X + 5, SC_POS.Y + 5, 85, 85);
}

void TDeviceItem::On_PaintText(gfx::TBitmap32& target) {
  if (!Showing()) return;
  if (const gfx::TFont32* font = StateFont()) target.Font() = *font;
  std::vector<std::string> lines{FCaption};
  if (Ready) {
    lines.push_back(config::Localized("Device", "Size", "Size:") + " " +
                    config::FormatFileSize(ID_FILE_DATA.FD_SIZE));
    lines.push_back(config::Localized("Device", "Free", "Free:") + " " +
                    config::FormatFileSize(ID_FILE_DATA.FD_FREE));
  } else {
    lines.push_back(config::Localized("Device", "NotReady", "Not ready"));
  }
  // The text sits between the picture and the entry columns, 85 pixels high.
  const gfx::TRect box{SC_POS.X + 100, SC_POS.Y + 5, SC_POS.X + 250, SC_POS.Y + 90};
  // Measured on "Ag" to cover ascenders and descenders; the floor of 1 keeps an empty font from
  // giving zero.
  const int lineHeight = std::max(1, gfx::TextHeight(target.Font(), "Ag"));
  // Lines are centred in the box: three 16-pixel lines in 85 pixels start (85-48)/2 = 18 below its
  // top.
  int top = box.Top + (box.Height() - lineHeight * int(lines.size())) / 2;
  gfx::TTextFormat format;
  format.EndEllipsis = true;
  for (const std::string& line : lines) {
    gfx::TextRect(target, {box.Left, top, box.Right, top + lineHeight}, line, format);
    top += lineHeight;
  }
}

void TDeviceItem::On_MouseDouble(TFolderHost* holder, TMouseButton button, TShiftState shift, int x,
                                 int y) {
  if (holder == nullptr) return;
  TItemData* sub = nullptr;
  // A double click on an entry is passed to that entry; elsewhere on the tile only the left button
  // opens the drive's root.
  if (SubItemNotify(x, y, sub) && sub != nullptr)
    return sub->On_MouseDouble(holder, button, shift, x, y);
  if (button == TMouseButton::mbLeft) holder->NavigateTo(Root());
}

TIconRequest TDeviceItem::IconRequest() const {
  const std::string ext = ID_FILE_DATA.FD_EXT.Text();
  // The extension comes from KindNames and starts with ".", so ".cdrom" asks for
  // "FilesThemePath:\cdrom.png".
  return TIconRequest{ext, "FilesThemePath:\\" + ext.substr(1) + ".png", ikType};
}

std::string TDeviceItem::GetGroupID(TGroupMode groupMode) const {
  // Only grouping by type uses the drive kind; other modes use the item's usual grouping.
  if (groupMode != gmType) return TItemData::GetGroupID(groupMode);
  return std::string(KindNames(DeviceType).Group);
}

// ---- TDeviceFolder ------------------------------------------------------------------------------

TDeviceFolder::TDeviceFolder(TFolderHost* dataHolder) : TVirtualFolder(dataHolder, "QDrive:\\") {
  vfPathType = ptQDrive;
  SetGroupMode(gmType);
  SetView(std::make_unique<TDeviceView>(*this));
}

void TDeviceFolder::Open() {
  NV_ASSERT_UI_THREAD();
  LoadTheme(false);
  // One listing runs at a time, and only when the folder is marked changed; a call meanwhile does
  // nothing.
  if (vfWorking || !vfChanged || vfHolder == nullptr) return;
  vfWorking = true;
  // The worker holds its own reference to the options taken here, not a call made from its thread.
  const std::shared_ptr<const config::TOptions> options = config::Options();
  tasks::TSmartTask& task = vfTaskManager.CreateTask("QuickDrive", false);
  tasks::RunThenReply(
      task, [options](tasks::TSmartTask&) { return ReadDrives(*options); },
      ctrl::Weak<TVirtualFolder>(this), FListing,
      [](TVirtualFolder& folder, std::vector<TDriveFacts>&& drives) {
        static_cast<TDeviceFolder&>(folder).ApplyDrives(std::move(drives));
      });
}

void TDeviceFolder::ApplyDrives(std::vector<TDriveFacts>&& drives) {
  // Old tiles go first, so a new listing never adds a drive beside its earlier tile.
  Clear();
  SetGroupMode(gmType);
  for (TDriveFacts& facts : drives) Device_Add(std::move(facts))->StartMonitor();
  // The flags are cleared only once the items exist, which lets a later change start a new
  // listing.
  vfChanged = false;
  vfWorking = false;
  GroupItems();
  View().Arrange();
  SetIcons();
  // The folder-wide watch starts only after the first listing has been applied.
  Monitor_Start();
  NotifyAll(ckListed);
  ReDraw();
}

void TDeviceFolder::Monitor_Start() {
  vfMonitor.StartNotifier(
      TFolderMonitor::kDrivesPath,
      [this](const TEventList& events, bool& updated) { OnMonitorNotify(events, updated); });
}

void TDeviceFolder::OnMonitorNotify(const TEventList& events, bool& updated) {
  std::vector<std::string> roots;
  // Events of other kinds read nothing, but the notice is still marked handled.
  for (const TEventData& event : events)
    if (event.EventType == etMediaInserted || event.EventType == etMediaRemoved ||
        event.EventType == etChanged)
      roots.push_back(event.Path1);
  if (!roots.empty()) RefreshDrives(std::move(roots));
  updated = true;
}

void TDeviceFolder::RefreshDrives(std::vector<std::string>&& roots) {
  NV_ASSERT_UI_THREAD();
  // Roots are kept with a trailing "/", so "/mnt/usb" and "/mnt/usb/" are one entry of the set.
  for (std::string& root : roots) FRefreshRoots.insert(base::WithTrailingSlash(root));
  // One pass reads every drive asked for so far; a newer pass replaces an older one, and reads
  // what that one would have read too.
  const std::vector<std::string> asked(FRefreshRoots.begin(), FRefreshRoots.end());
  const std::shared_ptr<const config::TOptions> options = config::Options();
  tasks::TSmartTask& task = vfTaskManager.CreateTask("QuickDrive.Refresh", false);
  tasks::RunThenReply(
      task,
      [options, asked](tasks::TSmartTask&) {
        std::vector<TDriveFacts> present;
        // The volume list is read again here; an asked root that is no longer mounted is left out
        // of present, so ApplyRefresh removes its tile.
        for (const platform::TVolumeInfo& volume : platform::TheVolumes().Drives())
          if (std::count(asked.begin(), asked.end(), base::WithTrailingSlash(volume.Root)) != 0 &&
              !HiddenFloppy(volume, *options))
            present.push_back(ReadDrive(volume));
        return present;
      },
      ctrl::Weak<TVirtualFolder>(this), FRefresh,
      [asked](TVirtualFolder& folder, std::vector<TDriveFacts>&& present) {
        static_cast<TDeviceFolder&>(folder).ApplyRefresh(asked, std::move(present));
      });
}

void TDeviceFolder::RereadDrive(const std::string& root) { RefreshDrives({root}); }

void TDeviceFolder::ApplyRefresh(const std::vector<std::string>& roots,
                                 std::vector<TDriveFacts>&& present) {
  FRefreshRoots.clear();  // this pass was the newest: it read every drive asked for
  for (const std::string& root : roots) {
    // The roots in the asked list already end in "/", so only the drive's root needs the slash
    // added.
    auto found = std::find_if(present.begin(), present.end(), [&](const TDriveFacts& facts) {
      return base::WithTrailingSlash(facts.Volume.Root) == root;
    });
    TDeviceItem* shown = DeviceByRoot(root);
    // Absent now: remove any tile. Present and shown: refresh that tile. Present and not shown:
    // add a tile.
    if (found == present.end()) {
      if (shown != nullptr) Device_Remove(root);
    } else if (shown != nullptr) {
      shown->SetDrive(std::move(*found));  // in place: its tile keeps its place and its watch
      shown->StartMonitor();
    } else {
      Device_Add(std::move(*found))->StartMonitor();
    }
  }
  // Device_Add already grouped any new tile, so only the groups' order and the layout need
  // redoing.
  Items_Resort();  // lays the view out too
  SetIcons();
  ReDraw();
}

TDeviceItem* TDeviceFolder::Device_Add(TDriveFacts&& facts) {
  // A raw pointer is kept because ownership moves into the folder with Item_Place.
  auto owned = ctrl::TSmartCtrl::Create<TDeviceItem>();
  TDeviceItem* item = owned.get();
  // Set before SetDrive, since BuildSubList needs the folder to make the entries.
  item->idFolder = this;
  item->SetDrive(std::move(facts));
  Item_Place(std::move(owned), true);
  Item_SetGroup(item, GroupMode());
  return item;
}

TDeviceItem* TDeviceFolder::DeviceByRoot(const std::string& path) const {
  const std::string root = base::WithTrailingSlash(path);
  // The first tile whose root matches wins; items that are not drive tiles are skipped.
  for (const TItemPointer& entry : Pointers())
    if (entry.ItemData->ClassIs<TDeviceItem>() &&
        static_cast<TDeviceItem*>(entry.ItemData)->Root() == root)
      return static_cast<TDeviceItem*>(entry.ItemData);
  return nullptr;
}

bool TDeviceFolder::Device_Remove(const std::string& path) {
  TDeviceItem* item = DeviceByRoot(path);
  // False when no tile matches or when Items_Rem removed nothing.
  return item != nullptr && Items_Rem(std::vector<TItemData*>{item}) > 0;
}

void TDeviceFolder::GroupItems() {
  SetGroupMode(gmType);
  Group_By(gmType);
  View().Arrange();
}

int TDeviceFolder::DeviceGroupRank(std::string_view groupID) {
  if (groupID == "Local_Storage") return 0;
  if (groupID == "Removable_Media") return 1;
  if (groupID == "Removable_Devices") return 2;
  if (groupID == "Remote_Storage") return 3;
  return -727379968;  // any other identifier comes before the four
}

int TDeviceFolder::CompareDeviceGroups(const TGroupData& a, const TGroupData& b) {
  // The ranks are subtracted in 64 bits, so the large gap between the fallback rank and the others
  // cannot overflow int; only the sign is kept.
  const int64_t order = int64_t(DeviceGroupRank(a.gdID)) - DeviceGroupRank(b.gdID);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void TDeviceFolder::Items_Resort() {
  // Other group modes use the folder's usual sort.
  if (GroupMode() != gmType) return TVirtualFolder::Items_Resort();
  // Drives keep the order of the volume list within their group.
  std::stable_sort(GroupList().begin(), GroupList().end(),
                   [](const auto& a, const auto& b) { return CompareDeviceGroups(*a, *b) < 0; });
  // The groups have moved, so the item pointers are rebuilt before the views are told.
  UpdatePointers();
  NotifyAll(ckMoved);
}

// ---- TDeviceView --------------------------------------------------------------------------------

void TDeviceView::Arrange_Group(TGroupData& group) {
  const TItemData::TItemList* items = group.ExistingSubItems();
  TFolderHost* host = Host();
  if (items == nullptr || host == nullptr) return;
  const gfx::TRect area = host->ItemArea();
  const int groupX = group.SC_POS.X, groupY = group.SC_POS.Y;
  const TItemData* prev = nullptr;
  for (const auto& owned : *items) {
    TItemData& drive = *owned;
    // List and drive tiles span the area, less the group's x and 65 pixels of margin.
    if (drive.ID_STYLE == vsList || drive.ID_STYLE == vsQDrive) {
      drive.ID_WIDTH = area.Right - groupX - 50 - 15;
      drive.ID_HEIGHT = 20;  // the drive's own arrangement sets its real height
    }
    if (!drive.ID_VISIBLE) continue;
    // The first visible tile sits 15 pixels under the group header.
    int x = groupX, y = groupY + group.ID_HEIGHT + 15;
    if (prev != nullptr) {
      x = prev->SC_POS.X + 30 + prev->ID_WIDTH;
      y = prev->SC_POS.Y;
      // Tiles are nearly full width, so each wraps: area right 1000 and group x 20 give width 915,
      // and the next x 965 plus 30 plus 915 passes 965, starting a new row.
      if (x + 30 + drive.ID_WIDTH > area.Right - groupX - 15) {
        x = groupX;
        y = prev->SC_POS.Y + 30 + prev->ID_HEIGHT;
      }
    }
    drive.SC_POS = {x, y};
    // Arranging the entries sets the tile's real height before the next tile reads
    // prev->ID_HEIGHT.
    drive.SubItems_Arrange();
    NoteLaidOut(drive);
    // The group's height grows to the bottom of its latest tile.
    group.gdHeight = y + drive.ID_HEIGHT - groupY;
    prev = &drive;
  }
}

void TDeviceView::On_MouseMove(ctrl::TShiftState, int, int y) {
  TFolderHost* host = Host();
  if (host == nullptr) return;
  const gfx::TRect area = host->ItemArea();
  const int height = area.Bottom - area.Top;
  // The mouse's share of the area height becomes a share of the scroll range: 150 pixels into a
  // 600-pixel area is 25 percent, or 500 of a 2000 range.
  const int percent = height > 0 ? std::abs(y - area.Top) * 100 / height : y - area.Top;
  SetScrollPos(std::max(0, int(std::lround(percent * ScrollMax() * 0.01))));
}

}  // namespace data
