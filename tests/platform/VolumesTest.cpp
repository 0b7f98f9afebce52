// Drive kinds from mount-table lines, the shared root helpers, and the headless volumes with
// scripted mounts whose change events arrive on the interface thread.
#include <gtest/gtest.h>

#include <thread>

#include "base/Path.h"
#include "platform/Volumes.h"
#include "platform/headless/HeadlessBackend.h"

using namespace platform;
using namespace platform::headless;

// Each line is parsed, its mount point becomes Root, and ClassifyMount decides the kind from the
// entry and the Ejectable flag.
TEST(VolumeClassification, KindFromMountInfoLines) {
  struct TCase {
    const char* Line;
    bool Ejectable;
    TVolumeKind Kind;
    const char* Root;
  };
  // By these cases, /mnt/data counts as removable only when flagged ejectable, and /mnt/big
  // without the flag stays fixed. A tmpfs under /media is RAM, and an sr device with type "auto"
  // is optical.
  const TCase cases[] = {
      {"29 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw", false, TVolumeKind::vkFixed,
       "/"},
      {"40 29 8:17 / /media/ann/STICK rw,nosuid shared:7 - vfat /dev/sdb1 rw", false,
       TVolumeKind::vkRemovable, "/media/ann/STICK"},
      {"41 29 8:33 / /run/media/ann/Backup rw - ext4 /dev/sdc1 rw", false, TVolumeKind::vkRemovable,
       "/run/media/ann/Backup"},
      {"42 29 8:49 / /mnt/data rw - ext4 /dev/sdd1 rw", true, TVolumeKind::vkRemovable,
       "/mnt/data"},
      {"43 29 8:50 / /mnt/big rw - xfs /dev/sde1 rw", false, TVolumeKind::vkFixed, "/mnt/big"},
      {"44 29 11:0 / /media/ann/DISC ro - iso9660 /dev/sr0 ro", true, TVolumeKind::vkOptical,
       "/media/ann/DISC"},
      {"45 29 11:1 / /mnt/dvd ro - udf /dev/loop3 ro", false, TVolumeKind::vkOptical, "/mnt/dvd"},
      {"46 29 11:2 / /mnt/odd ro - auto /dev/sr1 ro", false, TVolumeKind::vkOptical, "/mnt/odd"},
      {"47 29 0:50 / /mnt/share rw - nfs4 server:/export rw,vers=4.2", false,
       TVolumeKind::vkNetwork, "/mnt/share"},
      {"48 29 0:51 / /media/ann/win rw - cifs //host/share rw", false, TVolumeKind::vkNetwork,
       "/media/ann/win"},
      {"49 29 0:52 / /home/ann/remote rw - fuse.sshfs ann@host:/ rw", false, TVolumeKind::vkNetwork,
       "/home/ann/remote"},
      {"50 29 0:53 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw", false,
       TVolumeKind::vkNetwork, "/run/user/1000/gvfs"},
      {"51 29 0:54 / /mnt/vm rw - 9p hostshare rw", false, TVolumeKind::vkNetwork, "/mnt/vm"},
      {"52 29 0:55 / /mnt/dav rw - davfs https://dav.example/ rw", false, TVolumeKind::vkNetwork,
       "/mnt/dav"},
      {"53 29 0:56 / /media/ann/scratch rw - tmpfs tmpfs rw,size=1g", false, TVolumeKind::vkRam,
       "/media/ann/scratch"},
      {"54 29 0:57 / /mnt/ram rw - ramfs none rw", false, TVolumeKind::vkRam, "/mnt/ram"},
      // Spaces and tabs in mount points are written in octal; optional fields may be several.
      {"55 29 8:65 / /media/ann/My\\040Stick\\011x rw shared:9 master:2 - exfat /dev/sdf1 rw",
       false, TVolumeKind::vkRemovable, "/media/ann/My Stick\tx"},
  };
  // ASSERT stops at the first line that fails to parse, since the entry would then be meaningless.
  for (const TCase& c : cases) {
    TMountEntry entry;
    ASSERT_TRUE(ParseMountInfoLine(c.Line, entry)) << c.Line;
    EXPECT_EQ(entry.Root, c.Root) << c.Line;
    EXPECT_EQ(ClassifyMount(entry, c.Ejectable), c.Kind) << c.Line;
  }
}

// Only these local types are expected to answer at once. The match is exact: "ext4x" is refused.
TEST(VolumeClassification, OnlyFileSystemsThatAnswerFromMemoryAreAskedWithoutATimeOut) {
  for (const char* type : {"ext4", "xfs", "btrfs", "tmpfs", "overlay"})
    EXPECT_TRUE(StatAnswersAtOnce(type)) << type;
  // Network and FUSE file systems can hang; removable media may count their free space; an
  // unknown type is not trusted.
  for (const char* type :
       {"nfs4", "cifs", "fuse.sshfs", "fuse", "9p", "vfat", "exfat", "iso9660", "", "ext4x"})
    EXPECT_FALSE(StatAnswersAtOnce(type)) << type;
}

TEST(VolumeClassification, FieldsOfALineAndLinesThatAreNone) {
  TMountEntry entry;
  // The mount point's trailing slash is dropped and a trailing newline is accepted. The device's
  // \134 becomes a backslash, and Options takes the field before the "-", not the one after the
  // device.
  ASSERT_TRUE(
      ParseMountInfoLine("47 29 0:50 / /mnt/share/ rw,noatime - nfs4 srv:/a\\134b rw\n", entry));
  EXPECT_EQ(entry.Root, "/mnt/share");
  EXPECT_EQ(entry.Device, "srv:/a\\b");
  EXPECT_EQ(entry.FsType, "nfs4");
  EXPECT_EQ(entry.Options, "rw,noatime");
  // Each is refused: empty text, text without fields, no "-" separator, no device after the type,
  // and a mount point that is not absolute.
  for (const char* bad :
       {"", "garbage", "29 1 259:2 / / rw shared:1 ext4 /dev/sda1 rw", "29 1 259:2 / / rw - ext4",
        "29 1 259:2 / relative rw - ext4 /dev/sda1 rw"})
    EXPECT_FALSE(ParseMountInfoLine(bad, entry)) << bad;
}

// A backslash followed by exactly three octal digits up to 377 becomes one byte; \101 is octal 65,
// "A". Anything else keeps the backslash as written.
TEST(VolumeClassification, MountFieldsUnescaped) {
  const struct {
    const char* Field;
    const char* Text;
  } cases[] = {
      {"/media/ann/My\\040Stick", "/media/ann/My Stick"},
      {"a\\011b\\012c\\134d", "a\tb\nc\\d"},
      {"end\\040", "end "},                     // an escape that ends the field
      {"\\101\\60", "A\\60"},                   // two octal digits are not an escape
      {"\\8\\400x\\377\\", "\\8\\400x\xFF\\"},  // past \377 no byte: stands for itself
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeMountField(c.Field), c.Text) << c.Field;
}

TEST(VolumeRoots, SlashesAndChanges) {
  // Runs of trailing slashes collapse to one, and "/" stays as it is.
  EXPECT_EQ(base::WithTrailingSlash("/media/x//"), "/media/x/");
  EXPECT_EQ(base::WithTrailingSlash("/"), "/");
  EXPECT_EQ(base::WithTrailingSlash("/media/x"), "/media/x/");
  // Added holds roots only in the second list and Removed roots only in the first, each in the
  // order the lists give.
  TRootChanges changes = CompareRoots({"/", "/a/", "/b/"}, {"/", "/b/", "/c/", "/d/"});
  EXPECT_EQ(changes.Added, (std::vector<std::string>{"/c/", "/d/"}));
  EXPECT_EQ(changes.Removed, (std::vector<std::string>{"/a/"}));
  EXPECT_TRUE(CompareRoots({"/"}, {"/"}).Added.empty());
}

namespace {

// Runs the headless volumes inside a backend whose loop delivers change events.
class HeadlessVolumesThreadTest : public ::testing::Test {
 protected:
  THeadlessBackend Backend;
  THeadlessVolumes& Volumes = Backend.Volumes;
  // Only handlers added through Listen write here, so events after removal would show up as extra
  // entries.
  std::vector<std::string> Events;  // "+root" or "-root", as the handler heard them

  // The handler also checks that each change reaches it on the interface thread.
  TVolumeHandlerId Listen() {
    return Volumes.AddChangeHandler([this](TVolumeChange change, const std::string& root) {
      EXPECT_TRUE(IsUiThread());
      Events.push_back((change == TVolumeChange::vcMounted ? "+" : "-") + root);
    });
  }
};

}  // namespace

TEST_F(HeadlessVolumesThreadTest, DrivesStartAtTheTopAndHoldTheirPaths) {
  // The second entry lies inside the first; the first has its total and free space set to 8000 and
  // 500.
  Volumes.List = {
      {"/media/u/STICK", "STICK", true, TVolumeKind::vkRemovable, "/dev/sdb1", "vfat", 8000, 500},
      {"/media/u/STICK/inner/", "", false, TVolumeKind::vkNetwork}};
  // Drives also lists the root, "/", which comes first, and returns roots with a trailing slash.
  std::vector<TVolumeInfo> drives = Volumes.Drives();
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].Root, "/");
  EXPECT_EQ(drives[1].Root, "/media/u/STICK/");
  EXPECT_EQ(drives[1].Kind, TVolumeKind::vkRemovable);
  EXPECT_EQ(Volumes.VolumeOf("/media/u/STICK/a/b").Label, "STICK");
  // Matching goes by whole path components, so STICKY is not on STICK and falls back to "/".
  EXPECT_EQ(Volumes.VolumeOf("/media/u/STICKY").Root, "/");
  // The innermost volume that holds the path wins over the STICK volume around it.
  EXPECT_EQ(Volumes.VolumeOf("/media/u/STICK/inner/x").Kind, TVolumeKind::vkNetwork);
  // A relative path matches no volume, not even "/".
  EXPECT_EQ(Volumes.VolumeOf("relative").Root, "");
  TVolumeSpace space = Volumes.Space("/media/u/STICK/file");
  EXPECT_TRUE(space.Ready);
  EXPECT_EQ(space.Total, 8000u);
  EXPECT_EQ(space.Free, 500u);
  // Space on the network volume is expected not to be ready, while a path beside it on the stick
  // is.
  EXPECT_FALSE(Volumes.Space("/media/u/STICK/inner/x").Ready);
  EXPECT_FALSE(Volumes.DriveReady("/media/u/STICK/inner"));
  EXPECT_TRUE(Volumes.DriveReady("/media/u/STICK/other"));
}

TEST_F(HeadlessVolumesThreadTest, ScriptedMountsReachTheHandlersOnTheInterfaceThread) {
  TVolumeHandlerId id = Listen();
  // Mounting from a worker must not call the handler on that worker.
  std::thread worker([&] {
    Volumes.Mount({"/media/u/DISC", "DISC", true, TVolumeKind::vkOptical});
  });
  worker.join();
  EXPECT_TRUE(Events.empty());  // not before the interface loop runs
  Backend.Loop.RunUntilIdle();
  // The handler hears the root with a trailing slash added.
  EXPECT_EQ(Events, (std::vector<std::string>{"+/media/u/DISC/"}));
  EXPECT_TRUE(Volumes.IsDriveRoot("/media/u/DISC/"));
  EXPECT_EQ(Volumes.VolumeLabel("/media/u/DISC"), "DISC");

  // Unmounting an unknown root fails and sends no event.
  EXPECT_FALSE(Volumes.Unmount("/media/u/NONE"));
  EXPECT_TRUE(Volumes.Unmount("/media/u/DISC/"));
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(Events.back(), "-/media/u/DISC/");
  EXPECT_FALSE(Volumes.IsDriveRoot("/media/u/DISC"));

  // A removed handler hears nothing, so Events stays at the two entries recorded before.
  Volumes.RemoveChangeHandler(id);
  Volumes.Mount({"/media/u/AGAIN"});
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(Events.size(), 2u);
}

TEST(VolumeChangeHandlers, AHandlerRemovedWhileTheyRunIsNotCalled) {
  TVolumeChangeHandlers handlers;
  int first = 0, second = 0;
  // Declared before the first handler so that the handler can capture it by reference; it is
  // assigned before any Notify.
  TVolumeHandlerId secondId = 0;
  TVolumeHandlerId firstId = handlers.Add([&](TVolumeChange, const std::string&) {
    ++first;
    handlers.Remove(firstId);  // itself, while it runs
    handlers.Remove(secondId);
  });
  secondId = handlers.Add([&](TVolumeChange, const std::string&) { ++second; });
  // In the first Notify the first handler removes itself and the second before the second's turn,
  // so the second never runs. In the next Notify no handler is left.
  handlers.Notify(TVolumeChange::vcMounted, "/x/");
  handlers.Notify(TVolumeChange::vcMounted, "/x/");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(handlers.Empty());
}
