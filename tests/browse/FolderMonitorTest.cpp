// Change notification: the comparison of two snapshots, the quiet time on the virtual clock,
// renames told apart from deletions by identity, the handler protocol, folders that go, and
// mounts reported as media or as other drives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "base/FileIo.h"
#include "base/Path.h"
#include "browse/NV_FolderMonitor.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using data::TEventList;
using data::TMonitorItem;
using data::TSnapshot;

// "renamed a b", "created c": one line per event, names without their folder.
std::vector<std::string> Describe(const TEventList& events) {
  static const char* const kNames[] = {"changed", "created",  "deleted",
                                       "renamed", "inserted", "removed"};
  std::vector<std::string> lines;
  for (const data::TEventData& event : events) {
    std::string line =
        kNames[int(event.EventType)] + std::string(" ") + base::BaseName(event.Path1);
    if (!event.Path2.empty()) line += " " + base::BaseName(event.Path2);
    lines.push_back(line);
  }
  return lines;
}

TMonitorItem Item(const std::string& name, uint64_t inode, int64_t size = 5) {
  TMonitorItem item;
  item.Name = name;
  item.Inode = inode;
  item.Device = 7;
  item.Size = size;
  item.Written = item.Created = item.StatusChanged = item.Born = {100, 0};
  return item;
}

TEST(CompareSnapshots, RenamesByIdentityThenDeletionsAndChangesInOldOrderThenCreations) {
  TSnapshot old{Item("a", 1), Item("b", 2), Item("c", 3), Item("d", 4), Item("e", 5), Item("f", 6)};
  TSnapshot now{Item("c", 3), Item("x", 1), Item("e", 5), Item("y", 9), Item("d", 4), Item("f", 6)};
  now[0].Written = {200, 0};        // c rewritten
  now[4].Accessed = {300, 0};       // d only read: no change
  now[2].Directory = true;          // e is a folder now: another entry
  now[5].StatusChanged = {400, 0};  // f touched by another program
  // b has the size and times of y, but not its identity: deleted, not renamed.
  EXPECT_EQ(Describe(data::CompareSnapshots("/f/", old, now)),
            (std::vector<std::string>{"renamed a x", "deleted b", "changed c", "deleted e",
                                      "changed f", "created e", "created y"}));
}

TEST(CompareSnapshots, AnEntryIsTakenByOneRenameAtMost) {
  // Two hard links to one file vanish while one new name with that identity appears.
  const TSnapshot old{Item("one", 1), Item("two", 1)};
  const TSnapshot now{Item("three", 1)};
  EXPECT_EQ(Describe(data::CompareSnapshots("/f/", old, now)),
            (std::vector<std::string>{"renamed one three", "deleted two"}));
  EXPECT_TRUE(data::CompareSnapshots("/f/", now, now).Empty());
}

TEST(CompareSnapshots, EventsCarryTheNewFactsAndFullPaths) {
  const TSnapshot old{Item("a", 1)};
  TSnapshot now{Item("b", 1, 42)};
  const TEventList events = data::CompareSnapshots("/f/", old, now);
  data::TEventData event;
  ASSERT_TRUE(events.GetEvent(0, event));
  EXPECT_EQ(event.Path1, "/f/a");
  EXPECT_EQ(event.Path2, "/f/b");
  EXPECT_EQ(event.Facts.Size, 42);
  EXPECT_FALSE(events.GetEvent(1, event));
  EXPECT_FALSE(TEventList().GetEvent(0, event));
}

// A file deleted and another made on the inode the file system gives again: a rename needs the
// same file, which keeps its birth time, or where the listing has none its kind and size.
TEST(CompareSnapshots, ANewFileOnAReusedInodeIsADeletionAndACreation) {
  constexpr platform::Fs::TFileTime kNoBirth{};
  struct Case {
    const char* What;
    TMonitorItem Gone, Made;
    std::vector<std::string> Events;
  };
  auto born = [](TMonitorItem item, platform::Fs::TFileTime when) {
    item.Born = when;
    return item;
  };
  auto folder = [](TMonitorItem item) {
    item.Directory = true;
    item.Size = 0;
    return item;
  };
  auto link = [](TMonitorItem item) {
    item.Link = true;
    return item;
  };
  const std::vector<std::string> renamed{"renamed notes.txt photo.png"};
  const std::vector<std::string> replaced{"deleted notes.txt", "created photo.png"};
  const Case cases[] = {
      {"born later", Item("notes.txt", 1), born(Item("photo.png", 1), {100, 1}), replaced},
      {"born later, same size", Item("notes.txt", 1, 5), born(Item("photo.png", 1, 5), {200, 0}),
       replaced},
      {"same birth, written since", Item("notes.txt", 1), Item("photo.png", 1, 900), renamed},
      {"no birth times, same kind and size", born(Item("notes.txt", 1), kNoBirth),
       born(Item("photo.png", 1), kNoBirth), renamed},
      {"no birth times, other size", born(Item("notes.txt", 1, 5), kNoBirth),
       born(Item("photo.png", 1, 6), kNoBirth), replaced},
      {"one listing without birth time, other size", Item("notes.txt", 1, 5),
       born(Item("photo.png", 1, 6), kNoBirth), replaced},
      {"no birth times, a folder now", born(Item("notes.txt", 1, 0), kNoBirth),
       folder(born(Item("photo.png", 1, 0), kNoBirth)), replaced},
      {"a link now", Item("notes.txt", 1), link(Item("photo.png", 1)), replaced},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(data::CompareSnapshots("/f/", {c.Gone}, {c.Made})), c.Events) << c.What;
}

class FolderMonitorTest : public ::testing::Test {
 protected:
  data::TMonitorHandler Handler() {
    return [this](const TEventList& events, bool& updated) {
      Calls.push_back(Describe(events));
      updated = Consume;
    };
  }
  std::string Dir() const { return Tmp.Root() + "/"; }
  // Real time for the kernel and the worker; the quiet time only passes on the virtual clock.
  bool Until(const std::function<bool()>& done) { return Backend.Loop.RunUntil(done, 10000); }
  void StartAndSettle(data::TNotifier& notifier, const std::string& path) {
    notifier.Start(path, Handler());
    ASSERT_TRUE(notifier.Active());
    ASSERT_TRUE(Until([&] { return !notifier.Comparing(); }));
  }
  // Waits for the change signals of something just done to the folder, until they have
  // stopped coming (a file made and closed gives two), so virtual time moves on from the last.
  void AwaitSignal(const data::TNotifier& notifier, int before) {
    ASSERT_TRUE(Until([&] { return notifier.Signals() > before; }));
    for (int seen = -1; seen != notifier.Signals();) {
      seen = notifier.Signals();
      Backend.Loop.RunUntil([] { return false; }, 50);
    }
  }
  void QuietTimePasses(data::TNotifier& notifier, size_t calls) {
    Backend.Loop.Advance(data::TNotifier::kQuietTimeMs);
    ASSERT_TRUE(Until([&] { return Calls.size() >= calls && !notifier.Comparing(); }));
  }

  platform::headless::THeadlessBackend Backend{platform::headless::TClock::ckVirtual};
  fstest::TTempFolder Tmp;
  std::vector<std::vector<std::string>> Calls;
  bool Consume = true;
};

TEST_F(FolderMonitorTest, TwentyFilesInOneSecondGiveOneCallAQuietTimeAfterTheLast) {
  data::TNotifier notifier;
  StartAndSettle(notifier, Tmp.Root());
  for (int i = 0; i < 20; ++i) {
    if (i > 0) Backend.Loop.Advance(50);
    const int before = notifier.Signals();
    Tmp.File("f" + std::to_string(i), "x");
    AwaitSignal(notifier, before);
  }
  Backend.Loop.Advance(data::TNotifier::kQuietTimeMs - 1);
  Backend.Loop.RunUntil([] { return false; }, 50);
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(notifier.Listings(), 1);
  Backend.Loop.Advance(1);
  ASSERT_TRUE(Until([&] { return !Calls.empty(); }));
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].size(), 20u);
  EXPECT_TRUE(std::all_of(Calls[0].begin(), Calls[0].end(),
                          [](const std::string& line) { return line.starts_with("created f"); }));
  EXPECT_EQ(notifier.Listings(), 2);
}

TEST_F(FolderMonitorTest, ARenameIsARenameAndDeletingOneOfEqualFilesIsADeletion) {
  for (const char* name : {"a", "b", "c"}) Tmp.File(name, "same");
  data::TNotifier notifier;
  StartAndSettle(notifier, Tmp.Root());
  const int before = notifier.Signals();
  std::filesystem::rename(Tmp.Path("a"), Tmp.Path("d"));
  std::filesystem::remove(Tmp.Path("b"));
  AwaitSignal(notifier, before);
  QuietTimePasses(notifier, 1);
  ASSERT_EQ(Calls.size(), 1u);
  std::vector<std::string> events = Calls[0];
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"deleted b", "renamed a d"}));
}

// The file system hands a freed inode to the next file made, often at once: a file deleted and
// another made within one quiet time share device and inode, yet are two files.
TEST_F(FolderMonitorTest, AFileMadeOnTheInodeOfOneJustDeletedIsNotARename) {
  const std::string notes = Tmp.File("notes.txt", "some notes");
  platform::Fs::TFileEntry gone;
  ASSERT_TRUE(platform::Fs::Stat(notes, gone));
  data::TNotifier notifier;
  StartAndSettle(notifier, Tmp.Root());
  const int before = notifier.Signals();
  std::filesystem::remove(notes);
  const std::string photo = Tmp.File("photo.png", "a picture!");  // the same size
  platform::Fs::TFileEntry made;
  ASSERT_TRUE(platform::Fs::Stat(photo, made));
  if (made.Inode != gone.Inode || made.Device != gone.Device)
    GTEST_SKIP() << "this file system did not give the inode again";
  if (made.Born == platform::Fs::TFileTime{})
    GTEST_SKIP() << "without birth times two files of one size on one inode look the same";
  AwaitSignal(notifier, before);
  QuietTimePasses(notifier, 1);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0], (std::vector<std::string>{"deleted notes.txt", "created photo.png"}));
}

TEST_F(FolderMonitorTest, OurOwnReadsChangeNothingButAnotherProgramsTouchDoes) {
  const std::string picture = Tmp.File("picture.jpg", std::string(4096, 'j'));
  Tmp.File("touched.txt", "t");
  data::TNotifier notifier;
  StartAndSettle(notifier, Tmp.Root());
  // Reading a picture (as the icon tasks do) and touching a file's access time alone (as
  // another program may) give no change signal by themselves ...
  std::string bytes;
  ASSERT_TRUE(base::ReadWholeFile(picture, bytes, 1 << 20));
  const struct timespec times[2] = {{12345, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(utimensat(AT_FDCWD, Tmp.Path("touched.txt").c_str(), times, 0), 0);
  Backend.Loop.RunUntil([] { return false; }, 50);
  EXPECT_EQ(notifier.Signals(), 0);
  // ... but the next comparison tells the touch, which moved the file's status, from the read.
  const int before = notifier.Signals();
  Tmp.File("new.txt");
  AwaitSignal(notifier, before);
  QuietTimePasses(notifier, 1);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0], (std::vector<std::string>{"changed touched.txt", "created new.txt"}));
}

TEST_F(FolderMonitorTest, AHandlerThatCouldNotApplyIsAskedAgainWithNothingLostOrTwice) {
  data::TNotifier notifier;
  StartAndSettle(notifier, Tmp.Root());
  Consume = false;
  int before = notifier.Signals();
  Tmp.File("first");
  AwaitSignal(notifier, before);
  QuietTimePasses(notifier, 1);
  before = notifier.Signals();
  Tmp.File("second");
  AwaitSignal(notifier, before);
  Consume = true;
  QuietTimePasses(notifier, 2);
  ASSERT_EQ(Calls.size(), 2u);
  std::vector<std::string> second = Calls[1];
  std::sort(second.begin(), second.end());
  EXPECT_EQ(Calls[0], (std::vector<std::string>{"created first"}));
  EXPECT_EQ(second, (std::vector<std::string>{"created first", "created second"}));
  Backend.Loop.Advance(3 * data::TNotifier::kQuietTimeMs);
  Backend.Loop.RunUntil([] { return false; }, 50);
  EXPECT_EQ(Calls.size(), 2u);
}

TEST_F(FolderMonitorTest, AFolderThatGoesReportsItsEntriesGoneAndEndsItsWatch) {
  const std::string dir = Tmp.Folder("shown");
  Tmp.File("shown/one");
  Tmp.File("shown/two");
  data::TNotifier notifier;
  StartAndSettle(notifier, dir);
  std::filesystem::remove_all(dir);
  // No quiet time: the folder's end is final.
  ASSERT_TRUE(Until([&] { return !notifier.Active(); }));
  ASSERT_EQ(Calls.size(), 1u);
  std::vector<std::string> events = Calls[0];
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"deleted one", "deleted two"}));
  EXPECT_TRUE(notifier.nfPath().empty());
}

TEST_F(FolderMonitorTest, AMissingFolderIsNotWatchedUntilItIsThere) {
  data::TNotifier notifier;
  notifier.Start(Tmp.Path("later"), Handler());
  EXPECT_FALSE(notifier.Active());
  EXPECT_TRUE(notifier.nfPath().empty());
  Tmp.Folder("later");
  StartAndSettle(notifier, Tmp.Path("later"));
  EXPECT_EQ(notifier.nfPath(), Tmp.Path("later") + "/");
}

TEST_F(FolderMonitorTest, WhatChangedWhileStoppedShowsWhenWatchedAgain) {
  Tmp.File("kept");
  data::TNotifier notifier;
  StartAndSettle(notifier, Tmp.Root());
  notifier.Stop();
  EXPECT_FALSE(notifier.Active());
  Tmp.File("made while asleep");
  std::filesystem::remove(Tmp.Path("kept"));
  notifier.Start(Tmp.Root(), Handler());
  ASSERT_TRUE(Until([&] { return !Calls.empty(); }));
  std::vector<std::string> events = Calls[0];
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"created made while asleep", "deleted kept"}));
}

TEST_F(FolderMonitorTest, OnePathWithOrWithoutItsSlashIsOneNotifier) {
  data::TFolderMonitor monitor;
  monitor.StartNotifier(Tmp.Root(), Handler());
  monitor.StartNotifier(Dir(), Handler());
  EXPECT_EQ(monitor.Count(), 1);
  data::TNotifier* notifier = nullptr;
  ASSERT_TRUE(monitor.FindNotifier(Tmp.Root(), notifier));
  ASSERT_TRUE(Until([&] { return !notifier->Comparing(); }));
  EXPECT_EQ(notifier->Listings(), 1);  // the second start while watching lists nothing
  monitor.StopAll();
  EXPECT_FALSE(notifier->Active());
  EXPECT_EQ(monitor.Count(), 1);
}

TEST_F(FolderMonitorTest, MediaArriveAndLeaveWhileOtherDrivesOnlyChange) {
  data::TFolderMonitor monitor;
  monitor.StartNotifier(data::TFolderMonitor::kDrivesPath, Handler());
  using platform::TVolumeKind;
  const std::string stick = Tmp.Folder("stick"), disc = Tmp.Folder("disc"),
                    share = Tmp.Folder("share");
  auto step = [&](auto change) {
    const size_t before = Calls.size();
    change();
    ASSERT_TRUE(Until([&] { return Calls.size() > before; }));
  };
  step([&] { Backend.Volumes.Mount({.Root = stick, .Kind = TVolumeKind::vkRemovable}); });
  step([&] { Backend.Volumes.Mount({.Root = disc + "/", .Kind = TVolumeKind::vkOptical}); });
  step([&] { Backend.Volumes.Mount({.Root = share, .Kind = TVolumeKind::vkNetwork}); });
  step([&] { Backend.Volumes.Unmount(stick); });
  step([&] { Backend.Volumes.Unmount(share); });
  const std::vector<std::vector<std::string>> expected{{"inserted stick"},
                                                       {"inserted disc"},
                                                       {"changed share"},
                                                       {"removed stick"},
                                                       {"changed share"}};
  EXPECT_EQ(Calls, expected);
  data::TNotifier* media = nullptr;
  ASSERT_TRUE(monitor.FindNotifier(data::TFolderMonitor::kDrivesPath, media));
  EXPECT_EQ(media->nfPath(), data::TFolderMonitor::kDrivesPath);
}

TEST_F(FolderMonitorTest, MediaEventsNameTheRootWithItsSlash) {
  std::vector<std::string> paths;
  data::TMediaNotifier notifier;
  notifier.Start(data::TFolderMonitor::kDrivesPath, [&](const TEventList& events, bool& updated) {
    for (const data::TEventData& event : events) paths.push_back(event.Path1);
    updated = true;
  });
  Backend.Volumes.Mount({.Root = Tmp.Root(), .Kind = platform::TVolumeKind::vkRemovable});
  ASSERT_TRUE(Until([&] { return !paths.empty(); }));
  EXPECT_EQ(paths, (std::vector<std::string>{Dir()}));
  notifier.Stop();
  Backend.Volumes.Unmount(Tmp.Root());
  Backend.Loop.RunUntil([] { return false; }, 50);
  EXPECT_EQ(paths.size(), 1u);  // a stopped notifier hears nothing
}

}  // namespace
