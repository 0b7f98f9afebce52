// The drives view: drives from the volume list in their four groups, captions, the floppy
// options, the column list of each root, drives that do not answer, the mouse-position scroll.
#include <gtest/gtest.h>

#include "FolderFixture.h"
#include "browse/NV_DeviceFolder.h"
#include "platform/Keys.h"

namespace {

using foldertest::FolderTest;
using platform::TVolumeKind;

// Adds a device folder under test, and volumes mounted on the fake backend before it is opened.
class DeviceFolderTest : public FolderTest {
 protected:
  data::TDeviceFolder& OpenDrives() {
    // The fixture owns the folder through Folder; Drives keeps a raw pointer for the test's use.
    auto folder = std::make_unique<data::TDeviceFolder>(&Host);
    Drives = folder.get();
    Folder = std::move(folder);
    Drives->Open();
    // Runs the event loop until the folder stops working, up to 10000, and then checks the
    // fixture's consistency.
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return !Drives->Working(); }, 10000));
    ExpectConsistent();
    return *Drives;
  }
  // Makes a folder in the temporary folder and announces it as a volume, with a total of 1000 and
  // 400 free.
  std::string Mount(const std::string& name, TVolumeKind kind, const std::string& label = {},
                    bool ready = true) {
    const std::string root = Tmp.Folder(name);
    Backend.Volumes.Mount(
        {.Root = root, .Label = label, .Ready = ready, .Kind = kind, .Total = 1000, .Free = 400});
    return root;
  }
  data::TDeviceFolder* Drives = nullptr;
};

TEST_F(DeviceFolderTest, DrivesComeInTheirFourGroupsInRankOrder) {
  // Mounted in the reverse of the expected order, so the order checked comes from the folder and
  // not from mounting.
  const std::string net = Mount("net", TVolumeKind::vkNetwork);
  const std::string cd = Mount("cd", TVolumeKind::vkOptical, "Disc");
  const std::string stick = Mount("stick", TVolumeKind::vkRemovable, "Stick");
  data::TDeviceFolder& drives = OpenDrives();
  std::vector<std::string> groups;
  for (const auto& group : drives.Groups()) groups.push_back(group->gdID);
  // The local group is present although nothing local was mounted: the root "/" shows there.
  EXPECT_EQ(groups, (std::vector<std::string>{"Local_Storage", "Removable_Media",
                                              "Removable_Devices", "Remote_Storage"}));
  data::TDeviceItem* item = drives.DeviceByRoot(stick);
  ASSERT_NE(item, nullptr);
  // A drive's path ends with a slash, and size and free space come from the volume.
  EXPECT_EQ(item->ID_FILE_DATA.FD_PATH(), stick + "/");
  EXPECT_EQ(item->ID_FILE_DATA.FD_SIZE, 1000);
  EXPECT_EQ(item->ID_FILE_DATA.FD_FREE, 400);
  EXPECT_EQ(item->ID_MENU(), "DRIVE_REMOVABLE");
  EXPECT_EQ(std::string(item->ID_FILE_DATA.FD_EXT.Text()), ".removable");
  EXPECT_NE(drives.DeviceByRoot("/"), nullptr);
  EXPECT_NE(drives.DeviceByRoot(net), nullptr);
  EXPECT_NE(drives.DeviceByRoot(cd), nullptr);
}

// The keyboard cursor goes over the drive tiles (one to a row) in the order shown, across the
// group headers, never into a drive's column list.
TEST_F(DeviceFolderTest, TheCursorKeysVisitEveryDriveInTheOrderShown) {
  // The stick has an entry, so it has a column list that the cursor must pass over.
  Tmp.File("stick/inside.txt", "x");
  Mount("net", TVolumeKind::vkNetwork);
  Mount("cd", TVolumeKind::vkOptical, "Disc");
  Mount("stick", TVolumeKind::vkRemovable, "Stick");
  data::TDeviceFolder& drives = OpenDrives();
  std::vector<const data::TItemData*> shown;
  for (const data::TItemPointer& entry : drives.Pointers())
    if (entry.ItemData->idGroupData != nullptr) shown.push_back(entry.ItemData);
  ASSERT_GE(shown.size(), 4u);
  // With one tile to a row, down and right must both step to the next drive.
  for (const ctrl::TVirtualKey key : {platform::VK_DOWN, platform::VK_RIGHT}) {
    // Home puts the cursor on the first tile before each pass.
    ASSERT_TRUE(drives.View().CursorKey(platform::VK_HOME, {}));
    std::vector<const data::TItemData*> visited{drives.View().CursorItem()};
    for (size_t i = 1; i < shown.size(); ++i) {
      drives.View().CursorKey(key, {});
      visited.push_back(drives.View().CursorItem());
    }
    EXPECT_EQ(visited, shown) << "key " << key;
    // Up steps back one tile, and only one item stays selected.
    drives.View().CursorKey(platform::VK_UP, {});
    EXPECT_EQ(drives.View().CursorItem(), shown[shown.size() - 2]);
    EXPECT_EQ(drives.SelCount(), 1);
  }
}

TEST(DriveCaption, LabelsAndKindNames) {
  struct TCase {
    data::TDeviceType Type;
    std::string Label, Caption;
  } const cases[] = {
      {data::dtRemovable, "Holiday", "Holiday"},
      {data::dtCDRom, "Holiday", "Holiday (/media/cd/)"},
      {data::dtRemovable, "", "DriveRemovable (/media/cd/)"},
      {data::dtCDRom, "", "DriveCdRom (/media/cd/)"},
      {data::dtHardDrive, "Data", "LocalDrive (/media/cd/)"},
      {data::dtRemote, "", "DriveRemote (/media/cd/)"},
      {data::dtRAM, "", "DriveRamDisk (/media/cd/)"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(data::DriveCaption(c.Type, c.Label, "/media/cd/"), c.Caption);
}

TEST(FloppyOptions, DriveADependsOnBothOptionsAndDriveBOnItsOwn) {
  struct TCase {
    bool HideFloppy, HideA, HideB;
    bool AHidden, BHidden;
  } const cases[] = {
      {true, true, false, true, false},   {false, true, false, false, false},
      {true, false, false, false, false}, {false, false, true, false, true},
      {true, true, true, true, true},
  };
  for (const TCase& c : cases) {
    config::TOptions options;
    options.Browsing.HideFloppy = c.HideFloppy;
    options.Browsing.HideFloppyA = c.HideA;
    options.Browsing.HideFloppyB = c.HideB;
    EXPECT_EQ(data::HiddenFloppy({.Root = "/media/a/", .Device = "/dev/fd0"}, options), c.AHidden);
    EXPECT_EQ(data::HiddenFloppy({.Root = "/media/b/", .Device = "/dev/fd1"}, options), c.BHidden);
    // A device that is no floppy is never hidden, whatever the options.
    EXPECT_FALSE(data::HiddenFloppy({.Root = "/media/c/", .Device = "/dev/sdb1"}, options));
  }
}

TEST_F(DeviceFolderTest, TheColumnListTakesRowsByTheRoomForColumns) {
  Host.Area = {0, 0, 800, 600};  // room for three columns beside a tile at the left edge
  struct TCase {
    int Entries, Height;
  } const cases[] = {{20, 199}, {2, 87}, {0, 87}};
  for (const TCase& c : cases) {
    // Declared before the item, so it is still alive when the item goes and tells its folder.
    data::TDeviceFolder folder(&Host);  // outlives the item, which tells its folder when it goes
    auto item = ctrl::TSmartCtrl::Create<data::TDeviceItem>();
    item->idFolder = &folder;
    std::vector<data::TFileData> entries(size_t(c.Entries));
    for (int i = 0; i < c.Entries; ++i) entries[size_t(i)].FD_NAME = "e" + std::to_string(i);
    item->SetDrive({.Volume = {.Root = "/media/x/"},
                    .Space = {.Ready = true},
                    .RootEntries = std::move(entries)});
    item->ID_STYLE = data::vsQDrive;
    item->SC_POS = {0, 100};
    item->SubItems_Arrange();
    // Two entries and no entries give the same height, a minimum for the list.
    EXPECT_EQ(item->ID_HEIGHT, c.Height) << c.Entries << " entries";
    // With seven rows to a column, index 7 is the first entry of the second column, at the top
    // row.
    if (c.Entries == 20) {  // filled column by column, seven rows each
      data::TItemData* eighth = nullptr;
      ASSERT_TRUE(item->SubItem_Get(7, eighth));
      EXPECT_EQ(eighth->SC_POS.X, 250 + 190);
      EXPECT_EQ(eighth->SC_POS.Y, 100 + 3);
    }
  }
}

TEST_F(DeviceFolderTest, ADriveThatDoesNotAnswerShowsAsNotReadyAndBlocksNothing) {
  const std::string dead = Mount("dead", TVolumeKind::vkNetwork, "", false);
  data::TDeviceFolder& drives = OpenDrives();
  data::TDeviceItem* item = drives.DeviceByRoot(dead);
  ASSERT_NE(item, nullptr);
  // A volume that is not ready still gets an item, shown as not ready and with no entries.
  EXPECT_FALSE(item->Ready);
  EXPECT_EQ(item->SubItem_Count(), 0);
}

TEST_F(DeviceFolderTest, TheRootEntriesShowFoldersFirstAndADoubleClickOpensThem) {
  const std::string stick = Mount("stick", TVolumeKind::vkRemovable, "Stick");
  Tmp.File("stick/a.txt");
  Tmp.Folder("stick/zfolder");
  data::TDeviceFolder& drives = OpenDrives();
  data::TDeviceItem* item = drives.DeviceByRoot(stick);
  ASSERT_NE(item, nullptr);
  data::TItemData* first = nullptr;
  ASSERT_TRUE(item->SubItem_Get(0, first));
  // The folder sorts before the file although its name comes later.
  EXPECT_EQ(first->ID_FILE_DATA.FD_NAME, "zfolder");
  // Five pixels inside the entry: a double click there opens that folder.
  item->On_MouseDouble(&Host, ctrl::TMouseButton::mbLeft, {}, first->SC_POS.X + 5,
                       first->SC_POS.Y + 5);
  // A double click on the tile itself opens the drive's root, with its trailing slash.
  item->On_MouseDouble(&Host, ctrl::TMouseButton::mbLeft, {}, item->SC_POS.X + 5,
                       item->SC_POS.Y + 5);
  EXPECT_EQ(Host.Navigated, (std::vector<std::string>{stick + "/zfolder", stick + "/"}));
}

TEST_F(DeviceFolderTest, TheMouseHeightPicksTheSameFractionOfTheScrollRange) {
  // The area is only 100 high, so six drives overflow it and give a scroll range.
  Host.Area = {0, 0, 1000, 100};  // short, so the drives overflow it
  for (int i = 0; i < 6; ++i) Mount("d" + std::to_string(i), TVolumeKind::vkRemovable);
  data::TDeviceFolder& drives = OpenDrives();
  ASSERT_GT(drives.View().ScrollMax(), 0);
  // The mouse at the bottom scrolls to the end, at the top to the start, and half way to half the
  // range, within one.
  drives.View().On_MouseMove({}, 10, 100);
  EXPECT_EQ(drives.View().ScrollPos(), drives.View().ScrollMax());
  drives.View().On_MouseMove({}, 10, 0);
  EXPECT_EQ(drives.View().ScrollPos(), 0);
  drives.View().On_MouseMove({}, 10, 50);
  EXPECT_NEAR(drives.View().ScrollPos(), drives.View().ScrollMax() / 2, 1);
}

}  // namespace

namespace {

TEST_F(DeviceFolderTest, MediaComeAndGoAndADriveShownIsNeverAddedTwice) {
  data::TDeviceFolder& drives = OpenDrives();
  const std::string stick = Tmp.Folder("stick");
  Tmp.File("stick/song.mp3");
  // Mounted after the folder is open, so the drive must arrive through the volume event.
  Backend.Volumes.Mount(
      {.Root = stick, .Label = "Stick", .Kind = TVolumeKind::vkRemovable, .Total = 10, .Free = 5});
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return drives.DeviceByRoot(stick) != nullptr; }, 10000));
  ExpectConsistent();
  EXPECT_EQ(drives.DeviceByRoot(stick)->ID_CAPTION(), "Stick");
  EXPECT_EQ(drives.DeviceByRoot(stick)->SubItem_Count(), 1);
  // The same drive told again (a second event for one mount) still shows once.
  drives.RereadDrive(stick);
  // A predicate that never holds: the loop simply runs 100 so that any work from the repeated read
  // is done.
  Backend.Loop.RunUntil([] { return false; }, 100);
  int shown = 0;
  // Counts the device items with this root; a drive added twice would count two.
  for (const data::TItemPointer& entry : drives.Pointers())
    if (entry.ItemData->ClassIs<data::TDeviceItem>() &&
        static_cast<data::TDeviceItem*>(entry.ItemData)->Root() == stick + "/")
      ++shown;
  EXPECT_EQ(shown, 1);
  Backend.Volumes.Unmount(stick);
  // Unmounting removes the drive from the folder.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return drives.DeviceByRoot(stick) == nullptr; }, 10000));
  ExpectConsistent();
}

TEST_F(DeviceFolderTest, AChangeInADrivesRootShowsInItsColumnList) {
  const std::string stick = Mount("stick", TVolumeKind::vkRemovable, "Stick");
  Tmp.File("stick/a.txt");
  data::TDeviceFolder& drives = OpenDrives();
  data::TDeviceItem* item = drives.DeviceByRoot(stick);
  ASSERT_NE(item, nullptr);
  data::TNotifier* notifier = nullptr;
  ASSERT_TRUE(item->diMonitor.FindNotifier(stick, notifier));
  // The root's notifier is found by the stick's path; its timer is set to 10 before the test waits
  // for it to stop comparing.
  notifier->nfTimerTime = 10;
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !notifier->Comparing(); }, 10000));
  Tmp.File("stick/b.txt");
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return item->SubItem_Count() == 2; }, 10000));
  // The same item object was read again, not replaced by a new one.
  EXPECT_EQ(drives.DeviceByRoot(stick), item);  // read again in place
  ExpectConsistent();
}

}  // namespace
