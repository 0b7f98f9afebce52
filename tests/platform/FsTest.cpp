// Listing, stat, rename and removal on the real file system, in temporary folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "OrdinaryUser.h"
#include "TempFolder.h"
#include "platform/Fs.h"
#include "platform/headless/HeadlessVolumes.h"

using namespace platform;
using fstest::TTempFolder;

namespace {

// Gathers every entry Fs::List reports into a map keyed by name, so cases can be looked up in any
// order. The callback returns true to keep listing. A failed listing is recorded by EXPECT_TRUE,
// and whatever was gathered is still returned.
std::map<std::string, Fs::TFileEntry> ListAll(const std::string& dir) {
  std::map<std::string, Fs::TFileEntry> entries;
  EXPECT_TRUE(Fs::List(dir, [&](const Fs::TFileEntry& e) {
    entries[e.Name] = e;
    return true;
  }));
  return entries;
}

// Sets the access and write times with nanosecond parts of 250 and 500, so the checks can see that
// nanoseconds come through. AT_SYMLINK_NOFOLLOW means a link path sets the link's own times. The
// ASSERT_EQ ends only this helper, not the calling test.
void SetTimes(const std::string& path, int64_t accessed, int64_t written) {
  // utimensat takes the access time first and the modification time second.
  const timespec times[2] = {{accessed, 250}, {written, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

}  // namespace

TEST(FsList, EachKindOfEntryGetsItsFlags) {
  TTempFolder tmp;
  tmp.File("plain.txt", "hello");
  tmp.File(".hidden");
  tmp.File("ThemeData.NVS");
  tmp.File("Folder.NVB");
  tmp.Folder("sub");
  ASSERT_EQ(symlink("plain.txt", tmp.Path("to-file").c_str()), 0);
  ASSERT_EQ(symlink("sub", tmp.Path("to-folder").c_str()), 0);
  // "nowhere" does not exist, so this link dangles.
  ASSERT_EQ(symlink("nowhere", tmp.Path("dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(tmp.Path("pipe").c_str(), 0644), 0);
  tmp.File("caf\xE9.txt", "1234");  // Latin-1 bytes: no valid UTF-8

  struct TCase {
    const char* Name;
    int64_t Size;
    bool Hidden, System, Directory, Link;
  };
  // Size follows a link's target: "to-file" reports the 5 bytes of "hello". The Link flag and the
  // identity stay the link's own. In this table, System is set only for the dangling link and the
  // pipe.
  const TCase cases[] = {
      {"plain.txt", 5, false, false, false, false},
      {".hidden", 0, true, false, false, false},
      // The program's own folder files are the browsing model's business (browse/NV_FileRules).
      {"ThemeData.NVS", 0, false, false, false, false},
      {"Folder.NVB", 0, false, false, false, false},
      {"sub", 0, false, false, true, false},
      {"to-file", 5, false, false, false, true},
      {"to-folder", 0, false, false, true, true},
      {"dangling", 0, false, true, false, true},
      {"pipe", 0, false, true, false, false},
      {"caf\xE9.txt", 4, false, false, false, false},
  };
  const auto entries = ListAll(tmp.Root());
  // This is eleven entries, one per case.
  ASSERT_EQ(entries.size(), std::size(cases));  // "." and ".." are not entries
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto it = entries.find(c.Name);
    ASSERT_NE(it, entries.end());
    const Fs::TFileEntry& e = it->second;
    EXPECT_EQ(e.Size, c.Size);
    EXPECT_EQ(e.Hidden, c.Hidden);
    EXPECT_EQ(e.System, c.System);
    EXPECT_EQ(e.Directory, c.Directory);
    EXPECT_EQ(e.Link, c.Link);
    // The identity is the entry's own, also for a link, so renames can be matched.
    struct stat own;
    // lstat, not stat, so the expected inode and device are the link's own rather than its
    // target's.
    ASSERT_EQ(lstat(tmp.Path(c.Name).c_str(), &own), 0);
    EXPECT_EQ(e.Inode, own.st_ino);
    EXPECT_EQ(e.Device, own.st_dev);
  }
}

TEST(FsList, TimesComeFromTheTargetAndCreationSurvivesARename) {
  TTempFolder tmp;
  const std::string file = tmp.File("a.txt", "x");
  SetTimes(file, 1000000000, 1100000000);
  ASSERT_EQ(symlink("a.txt", tmp.Path("link").c_str()), 0);
  Fs::TFileEntry before;
  ASSERT_TRUE(Fs::Stat(file, before));
  // These are the values SetTimes wrote: 1000000000 seconds plus 250 ns for access, and 1100000000
  // seconds plus 500 ns for the write time.
  EXPECT_EQ(before.Accessed, (Fs::TFileTime{1000000000, 250}));
  EXPECT_EQ(before.Written, (Fs::TFileTime{1100000000, 500}));
  const auto entries = ListAll(tmp.Root());
  // The link reports the target's write time, not its own.
  EXPECT_EQ(entries.at("link").Written, before.Written);

  // The change time moves on a rename; the creation time must not.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Rename takes a bare new name in the same folder, not a path. Its result tests as true on
  // success.
  ASSERT_TRUE(Fs::Rename(file, "b.txt"));
  Fs::TFileEntry after;
  ASSERT_TRUE(Fs::Stat(tmp.Path("b.txt"), after));
  EXPECT_EQ(after.Created, before.Created);
  EXPECT_EQ(after.Name, "b.txt");
}

// The birth time that tells a renamed entry from a new one on a reused inode is the entry's
// own: a link made after its target was born later than the target.
TEST(FsList, BirthTimeIsTheEntrysOwnAndSurvivesARename) {
  TTempFolder tmp;
  const std::string file = tmp.File("a.txt", "x");
  // The pause makes the link's birth time differ from the target's, which the EXPECT_NE below
  // depends on.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(symlink("a.txt", tmp.Path("link").c_str()), 0);
  struct statx own;
  // This reads the link's own birth time, without following the link.
  ASSERT_EQ(statx(AT_FDCWD, tmp.Path("link").c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &own), 0);
  if (!(own.stx_mask & STATX_BTIME)) GTEST_SKIP() << "this file system records no birth times";
  const auto entries = ListAll(tmp.Root());
  const Fs::TFileEntry& link = entries.at("link");
  EXPECT_EQ(link.Born, (Fs::TFileTime{own.stx_btime.tv_sec, own.stx_btime.tv_nsec}));
  // Created shows the target's time while Born stays the link's own.
  EXPECT_EQ(link.Created, entries.at("a.txt").Created);  // what the view shows is the target's
  EXPECT_NE(link.Born, entries.at("a.txt").Born);
  ASSERT_TRUE(Fs::Rename(file, "b.txt"));
  Fs::TFileEntry renamed;
  ASSERT_TRUE(Fs::Stat(tmp.Path("b.txt"), renamed));
  // The renamed file keeps the birth time recorded under its old name.
  EXPECT_EQ(renamed.Born, entries.at("a.txt").Born);
}

TEST(FsList, ReadOnlyFollowsTheUsersWritePermission) {
  TTempFolder tmp;
  const std::string locked = tmp.File("locked.txt");
  tmp.File("open.txt");
  // 0444 removes write permission for everyone. Root could still write, which is why the check
  // runs through RunAsOrdinaryUser.
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  std::string why;
  const bool ran = fstest::RunAsOrdinaryUser(
      tmp.Root(),
      [&] {
        const auto entries = ListAll(tmp.Root());
        EXPECT_TRUE(entries.at("locked.txt").ReadOnly);
        EXPECT_FALSE(entries.at("open.txt").ReadOnly);
      },
      why);
  // The test skips only when no ordinary user could be had. Failures inside the check still fail
  // the test.
  if (!ran) GTEST_SKIP() << why;
}

TEST(FsList, UnreadableFolderIsListedButCannotBeOpened) {
  TTempFolder tmp;
  const std::string closed = tmp.Folder("closed");
  tmp.File("closed/inside");
  // With mode 0, the folder still appears in its parent's listing, but listing the folder itself
  // fails.
  ASSERT_EQ(chmod(closed.c_str(), 0), 0);
  std::string why;
  const bool ran = fstest::RunAsOrdinaryUser(
      tmp.Root(),
      [&] {
        EXPECT_TRUE(ListAll(tmp.Root()).at("closed").Directory);
        int calls = 0;
        // The comma expression counts the call and returns true. The test expects no call at all,
        // because the listing fails before any entry.
        EXPECT_FALSE(Fs::List(closed, [&](const Fs::TFileEntry&) { return ++calls, true; }));
        EXPECT_EQ(calls, 0);
      },
      why);
  if (!ran) GTEST_SKIP() << why;
}

TEST(FsList, TenThousandEntriesAllArriveOnceAndTheCallbackCanStop) {
  TTempFolder tmp;
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i)
    tmp.File("f" + std::to_string(i), i % 1000 == 0 ? std::string(size_t(i / 1000), 'z') : "");
  std::set<std::string> seen;
  int duplicates = 0;
  ASSERT_TRUE(Fs::List(tmp.Root(), [&](const Fs::TFileEntry& e) {
    if (!seen.insert(e.Name).second) ++duplicates;
    if (e.Name == "f7000") {
      EXPECT_EQ(e.Size, 7);
    }
    return true;
  }));
  EXPECT_EQ(seen.size(), size_t(kCount));
  EXPECT_EQ(duplicates, 0);
  int calls = 0;
  // ++calls < 3 is true for the first two calls and false for the third, so listing stops after
  // three entries. List still returns true: stopping early is not a failure.
  EXPECT_TRUE(Fs::List(tmp.Root(), [&](const Fs::TFileEntry&) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

TEST(FsList, MissingFolderOrFileIsNoListing) {
  TTempFolder tmp;
  auto never = [](const Fs::TFileEntry&) {
    ADD_FAILURE() << "no entry expected";
    return true;
  };
  EXPECT_FALSE(Fs::List(tmp.Path("missing"), never));
  // A plain file is not a folder, so it gives no listing.
  EXPECT_FALSE(Fs::List(tmp.File("file"), never));
  Fs::TFileEntry e;
  EXPECT_FALSE(Fs::Stat(tmp.Path("missing"), e));
  EXPECT_FALSE(Fs::Stat("", e));
  ASSERT_TRUE(Fs::Stat(tmp.Root() + "/", e));  // a trailing "/" names the folder itself
  EXPECT_TRUE(e.Directory);
}

TEST(FsRename, RejectsBadNamesAndNeverReplaces) {
  TTempFolder tmp;
  const std::string file = tmp.File("a.txt", "A");
  tmp.File("taken.txt", "T");
  struct TCase {
    std::string NewName;
    int Error;
  };
  // These names are rejected: empty, ".", "..", a name with "/", and a name holding a NUL. The
  // length 3 keeps the NUL in the string; the plain literal constructor would stop at it. An
  // existing name gives EEXIST.
  const TCase cases[] = {{"", EINVAL},
                         {".", EINVAL},
                         {"..", EINVAL},
                         {"x/y", EINVAL},
                         {std::string("x\0y", 3), EINVAL},
                         {"taken.txt", EEXIST}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.NewName);
    const Fs::TFsResult r = Fs::Rename(file, c.NewName);
    EXPECT_EQ(r.Error, c.Error);
    // The result names the source path and carries a readable message.
    EXPECT_EQ(r.Path, file);
    EXPECT_FALSE(r.Message().empty());
  }
  // After every refused attempt, both files still hold their own contents, so neither was
  // replaced.
  EXPECT_EQ(fstest::ReadFile(file), "A");
  EXPECT_EQ(fstest::ReadFile(tmp.Path("taken.txt")), "T");
  EXPECT_TRUE(Fs::Rename(file, "a.txt"));  // the same name changes nothing
  EXPECT_EQ(Fs::Rename(tmp.Path("missing"), "b").Error, ENOENT);
}

TEST(FsRename, FoldersLinksAndNamesThatAreNotUtf8) {
  TTempFolder tmp;
  tmp.Folder("dir");
  tmp.File("dir/inside", "i");
  ASSERT_EQ(symlink("nowhere", tmp.Path("dangling").c_str()), 0);
  const std::string odd = "\xFF\xFE name";
  // A trailing "/" on the source is accepted, and the new name need not be UTF-8.
  ASSERT_TRUE(Fs::Rename(tmp.Path("dir") + "/", odd));
  EXPECT_EQ(fstest::ReadFile(tmp.Path(odd + "/inside")), "i");
  ASSERT_TRUE(Fs::Rename(tmp.Path(odd), "dir2"));
  ASSERT_TRUE(Fs::Rename(tmp.Path("dangling"), "still-dangling"));  // the link itself moves
  // The relative target "nowhere" comes back resolved against the link's folder.
  EXPECT_EQ(Fs::SymlinkTarget(tmp.Path("still-dangling")), tmp.Path("nowhere"));
  // RenameNoReplace takes a full destination path. It refuses even when the destination is only a
  // dangling link.
  EXPECT_EQ(Fs::RenameNoReplace(tmp.Path("dir2"), tmp.Path("still-dangling")).Error, EEXIST);
}

TEST(FsCreateFolder, MakesOneLevelAndNeverReusesAnEntry) {
  TTempFolder tmp;
  EXPECT_TRUE(Fs::CreateFolder(tmp.Path("new")));
  EXPECT_TRUE(Fs::DirectoryExists(tmp.Path("new")));
  EXPECT_EQ(Fs::CreateFolder(tmp.Path("new")).Error, EEXIST);
  // Intermediate folders are not created.
  EXPECT_EQ(Fs::CreateFolder(tmp.Path("no/parent")).Error, ENOENT);
}

TEST(FsRemoveTree, RemovesLinksNotWhatTheyPointToAndStopsWhenAsked) {
  TTempFolder tmp;
  tmp.File("outside/keep.txt", "");
  tmp.Folder("tree/a/b");
  tmp.File("tree/a/b/f", "x");
  // The link is absolute and points outside the tree. Removal must delete the link without
  // descending into "outside".
  ASSERT_EQ(symlink(tmp.Path("outside").c_str(), tmp.Path("tree/a/link").c_str()), 0);
  std::vector<std::string> order;
  EXPECT_TRUE(Fs::RemoveTree(tmp.Path("tree"), [&](const std::string& p) {
    // Each path is recorded relative to the temporary root.
    order.push_back(p.substr(tmp.Root().size()));
    return true;
  }));
  EXPECT_FALSE(fstest::Exists(tmp.Path("tree")));
  EXPECT_TRUE(fstest::Exists(tmp.Path("outside/keep.txt")));
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), "/tree");  // contents before their folder

  tmp.Folder("again/sub");
  const Fs::TFsResult stopped =
      Fs::RemoveTree(tmp.Path("again"), [](const std::string&) { return false; });
  EXPECT_EQ(stopped.Error, ECANCELED);
  EXPECT_TRUE(fstest::Exists(tmp.Path("again/sub")));
  // The callback argument can be left out.
  EXPECT_EQ(Fs::RemoveTree(tmp.Path("missing")).Error, ENOENT);
}

// Each kind finds only its own; a path on a volume that does not answer, or a relative one, is
// never there.
TEST(FsExistsOnVolume, FindsWhatItsKindAsksForOnAnAnsweringVolume) {
  TTempFolder tmp;
  tmp.File("disc/file.txt", "x");
  platform::headless::THeadlessVolumes volumes;
  volumes.List = {{tmp.Path("disc"), "DISC", true}};
  // This installs the volume source globally. Only non-fatal EXPECTs follow, so the reset to
  // nullptr at the end always runs.
  platform::SetVolumes(&volumes);
  using enum Fs::TPathKind;
  struct TCase {
    std::string Path;
    Fs::TPathKind Kind;
    bool Found;
  } const cases[] = {
      {tmp.Path("disc/file.txt"), pkAny, true},
      {tmp.Path("disc/file.txt"), pkFile, true},
      {tmp.Path("disc/file.txt"), pkFolder, false},
      {tmp.Path("disc"), pkFolder, true},
      {tmp.Path("disc"), pkFile, false},
      {tmp.Path("disc/none"), pkAny, false},
      {"disc/file.txt", pkAny, false},
      {"", pkAny, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Fs::ExistsOnVolume(c.Path, c.Kind), c.Found) << c.Path << " " << int(c.Kind);
  // Once the volume no longer answers, nothing under it is found, folder included.
  volumes.List[0].Ready = false;
  EXPECT_FALSE(Fs::ExistsOnVolume(tmp.Path("disc/file.txt"), pkFile));
  EXPECT_FALSE(Fs::ExistsOnVolume(tmp.Path("disc"), pkFolder));
  EXPECT_TRUE(Fs::ExistsOnVolume(tmp.Root(), pkFolder))
      << "the folder that holds the disc lies on \"/\"";
  platform::SetVolumes(nullptr);
}
