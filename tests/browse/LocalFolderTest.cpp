// Real folders: the streamed listing on its worker, merged on the interface thread in whole
// batches; reopening, stopping and unreadable folders; the folder class by volume kind; the
// desktop's menu of a selection.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "FolderFixture.h"
#include "browse/NV_FileItems.h"
#include "browse/NV_LocalFolder.h"

namespace {

using foldertest::FolderTest;

// Keeps a typed pointer to the TLocalFolder while the base fixture owns it through Folder.
class LocalFolderTest : public FolderTest {
 protected:
  data::TLocalFolder& MakeLocal(const std::string& path) {
    auto folder = data::MakeLocalFolder(&Host, path);
    // The raw pointer is taken before the move, because folder is empty afterwards. Local stays
    // valid for as long as Folder owns the object.
    Local = folder.get();
    Folder = std::move(folder);
    return *Local;
  }
  // Pumps until the listing has finished (or stopped); the model agrees with itself after every
  // step the interface thread takes, so no half-merged state is ever shown.
  bool ListFully(data::TLocalFolder& folder) {
    folder.Open();
    bool consistent = true;
    // RunUntil pumps the loop and calls the check after each step, until Working is false or the
    // limit passes. IsConsistent runs every time, so any half-merged state between steps fails the
    // test.
    const bool done = Backend.Loop.RunUntil(
        [&] {
          std::string why;
          if (!folder.IsConsistent(&why)) {
            consistent = false;
            ADD_FAILURE() << why;
          }
          return !folder.Working();
        },
        20000);
    // Succeeds only if the listing ended within the limit and no step was inconsistent.
    return done && consistent;
  }
  // Names of all listed entries except group headers. A multiset keeps an entry that was listed
  // twice counted twice.
  std::multiset<std::string> ListedNames() const {
    std::multiset<std::string> names;
    for (const data::TItemPointer& entry : Folder->Pointers())
      if (!entry.ItemData->ClassIs<data::TGroupData>())
        names.insert(entry.ItemData->ID_FILE_DATA.FD_NAME);
    return names;
  }
  // The folder's notifier with a short quiet time, once its first snapshot is taken: changes
  // made from now on are what it reports.
  data::TNotifier& Watching(data::TLocalFolder& folder) {
    data::TNotifier* notifier = nullptr;
    EXPECT_TRUE(folder.Monitor().FindNotifier(folder.Path(), notifier));
    // Throws instead of handing back a reference through a null pointer; the exception fails the
    // test.
    if (notifier == nullptr) throw std::runtime_error("the folder is not watched");
    notifier->nfTimerTime = 10;
    // Waits until the first snapshot is compared, so later changes are measured against it.
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return !notifier->Comparing(); }, 10000));
    return *notifier;
  }
  // Lists the folder at Path fully and watches it; its notifier.
  data::TNotifier& ListAndWatch(const std::string& path) {
    if (!ListFully(MakeLocal(path))) throw std::runtime_error("the folder was not listed");
    return Watching(*Local);
  }
  // Pumps until the view shows Order, checking the model after every step.
  bool Shows(const std::vector<std::string>& order) {
    // DisplayOrder lists each header in brackets, followed by its items' names.
    const bool shown = Backend.Loop.RunUntil([&] { return DisplayOrder() == order; }, 10000);
    ExpectConsistent();
    return shown;
  }
  // Set by MakeLocal; null until a test makes a folder.
  data::TLocalFolder* Local = nullptr;
};

// An empty folder lists to no groups, no pointers and nothing to scroll, and still counts as fully
// listed.
TEST_F(LocalFolderTest, AFolderOfOnlyDotAndDotDotShowsNothing) {
  data::TLocalFolder& folder = MakeLocal(Tmp.Folder("empty"));
  ASSERT_TRUE(ListFully(folder));
  EXPECT_TRUE(folder.Groups().empty());
  EXPECT_TRUE(folder.Pointers().empty());
  EXPECT_EQ(folder.View().ScrollMax(), 0);
  EXPECT_FALSE(folder.NeedsListing());
}

// 5000 files, every tenth a .jpg, plus one subfolder. All 5001 names must appear exactly once,
// grouped as Folder, Previewable and Others.
TEST_F(LocalFolderTest, ALargeFolderIsListedInBatchesIntoSmartGroupsEachEntryOnce) {
  const std::string dir = Tmp.Folder("big");
  std::set<std::string> made;
  for (int i = 0; i < 5000; ++i) {
    const std::string name =
        (i % 10 == 0 ? "photo" : "note") + std::to_string(i) + (i % 10 == 0 ? ".jpg" : ".txt");
    ASSERT_TRUE(fstest::MakeFile(dir + "/" + name));
    made.insert(name);
  }
  Tmp.Folder("big/sub");
  made.insert("sub");
  data::TLocalFolder& folder = MakeLocal(dir);
  ASSERT_TRUE(ListFully(folder));
  EXPECT_FALSE(folder.NeedsListing());
  EXPECT_GE(folder.MergedBatches(), 1);
  const std::multiset<std::string> listed = ListedNames();
  EXPECT_EQ(listed, std::multiset<std::string>(made.begin(), made.end()));
  std::vector<std::string> groups;
  for (const auto& group : folder.Groups()) groups.push_back(group->gdID);
  EXPECT_EQ(groups, (std::vector<std::string>{"Folder", "Previewable", "Others"}));
  for (const auto& group : folder.Groups()) {
    const data::TItemData::TItemList* items = group->ExistingSubItems();
    ASSERT_NE(items, nullptr);
    // Strictly below 0 means each group is in CompareFileNames order and holds no name twice.
    for (size_t i = 1; i < items->size(); ++i)
      ASSERT_LT(data::CompareFileNames((*items)[i - 1]->ID_FILE_DATA.FD_NAME,
                                       (*items)[i]->ID_FILE_DATA.FD_NAME),
                0);
  }
}

TEST_F(LocalFolderTest, ReopeningAListedFolderShowsItsItemsWithoutListingAgain) {
  Tmp.File("dir/a.txt");
  data::TLocalFolder& folder = MakeLocal(Tmp.Path("dir"));
  ASSERT_TRUE(ListFully(folder));
  data::TItemData* item = Named("a.txt");
  const int merged = folder.MergedBatches();
  // Monitor_Stop only stops the watching and the items stay. A second Open therefore reuses them:
  // the same item pointer, an unchanged MergedBatches, and one active notifier again.
  folder.Monitor_Stop();  // the tab slept
  ASSERT_TRUE(ListFully(folder));
  EXPECT_EQ(Named("a.txt"), item);  // the same items: nothing was listed again
  EXPECT_EQ(folder.MergedBatches(), merged);
  EXPECT_EQ(folder.Monitor().Count(), 1);
  data::TNotifier* notifier = nullptr;
  ASSERT_TRUE(folder.Monitor().FindNotifier(folder.Path(), notifier));
  EXPECT_TRUE(notifier->Active());  // watched again
}

// A pass that is stopped midway leaves the folder unfinished, so the next Open lists it again
// from nothing: the partial listing never counts as the whole and no path is listed twice.
TEST_F(LocalFolderTest, AStoppedListingIsNeverTheFinalOneAndTheNextOpenListsOnce) {
  const std::string dir = Tmp.Folder("many");
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(fstest::MakeFile(dir + "/f" + std::to_string(i)));
  data::TLocalFolder& folder = MakeLocal(dir);
  folder.Open();
  // Stops the listing task right after it starts. Whether it stops before finishing depends on
  // timing, hence the check on NeedsListing.
  folder.TaskManager().StopTask("BuildList", false);
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !folder.Working(); }, 20000));
  if (folder.NeedsListing()) {  // the stop came in time: what was merged is not the listing
    // Pointers include group headers, so fewer than 20000 plus the groups means the pass stopped
    // short.
    EXPECT_LT(folder.Pointers().size(), 20000u + folder.Groups().size());
  }
  ASSERT_TRUE(ListFully(folder));
  EXPECT_FALSE(folder.NeedsListing());
  const std::multiset<std::string> listed = ListedNames();
  EXPECT_EQ(listed.size(), 20000u);
  // The set of names is as large as the multiset, so no path was merged twice by the second pass.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), 20000u);
}

TEST_F(LocalFolderTest, AFolderThatCannotBeReadOrHasGoneShowsEmptyWithoutAMessage) {
  // A path that was never made and a plain file both list as an empty folder, count as listed, and
  // raise no dialog.
  for (const std::string& path : {Tmp.Path("never-made"), Tmp.File("plain-file")}) {
    data::TLocalFolder& folder = MakeLocal(path);
    ASSERT_TRUE(ListFully(folder)) << path;
    EXPECT_TRUE(folder.Pointers().empty()) << path;
    EXPECT_FALSE(folder.NeedsListing()) << path;
  }
  EXPECT_TRUE(Backend.Dialog.Calls.empty());
}

TEST_F(LocalFolderTest, AFolderDeletedWhileItIsListedLeavesACalmView) {
  const std::string dir = Tmp.Folder("going");
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(fstest::MakeFile(dir + "/f" + std::to_string(i)));
  data::TLocalFolder& folder = MakeLocal(dir);
  folder.Open();
  // The tree is removed while the worker reads it. The listing must still end consistent, with no
  // more than the 3000 files that were made.
  ASSERT_TRUE(platform::Fs::RemoveTree(dir));
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !folder.Working(); }, 20000));
  std::string why;
  EXPECT_TRUE(folder.IsConsistent(&why)) << why;
  EXPECT_LE(ListedNames().size(), 3000u);
}

TEST_F(LocalFolderTest, TheFolderClassFollowsTheKindOfItsVolume) {
  struct TCase {
    platform::TVolumeKind Kind;
    data::TPathType PathType;
    int IconThreads;
  };
  // Fixed and network volumes get two icon threads; optical and removable volumes get one.
  const TCase cases[] = {{platform::TVolumeKind::vkFixed, data::ptLocal, 2},
                         {platform::TVolumeKind::vkNetwork, data::ptRemote, 2},
                         {platform::TVolumeKind::vkOptical, data::ptCDRom, 1},
                         {platform::TVolumeKind::vkRemovable, data::ptRemovable, 1}};
  for (const TCase& c : cases) {
    // Each case mounts its own folder, named by the kind's number, and opens a folder inside it,
    // so the path type comes from the volume holding the path.
    const std::string root = Tmp.Folder("mnt" + std::to_string(int(c.Kind)));
    Backend.Volumes.Mount({.Root = root, .Kind = c.Kind});
    data::TLocalFolder& folder = MakeLocal(root + "/inner");
    EXPECT_EQ(folder.PathType(), c.PathType) << root;
    EXPECT_EQ(folder.IconThreadCount(), c.IconThreads) << root;
  }
}

TEST_F(LocalFolderTest, TheDesktopMenuShowsForTheSelectionAndNeverForNothing) {
  Tmp.File("dir/a.txt");
  Tmp.File("dir/b.txt");
  data::TLocalFolder& folder = MakeLocal(Tmp.Path("dir"));
  ASSERT_TRUE(ListFully(folder));
  // With nothing selected, no shell call is made.
  folder.ShowContextMenu(10, 10, {});
  EXPECT_TRUE(Backend.Shell.Calls().empty());
  Named("b.txt")->Select();
  Named("a.txt")->Select();
  // a.txt is deleted after being selected, so only b.txt reaches the menu, named relative to the
  // folder.
  ASSERT_TRUE(platform::Fs::RemoveTree(Tmp.Path("dir/a.txt")));  // gone meanwhile: left out
  folder.ShowContextMenu(10, 10, {});
  const std::vector<platform::headless::TShellCall> calls = Backend.Shell.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Verb, platform::headless::TShellVerb::svContextMenu);
  EXPECT_EQ(calls[0].Args, (std::vector<std::string>{"b.txt"}));
}

// Watching picks up a new picture into Previewable, and removing the only text file takes the
// Others header with it.
TEST_F(LocalFolderTest, ACreatedFileJoinsItsSmartGroupAndTheLastOfAGroupTakesTheHeaderAlong) {
  Tmp.File("dir/notes.txt");
  Tmp.Folder("dir/sub");
  ListAndWatch(Tmp.Path("dir"));
  Tmp.File("dir/photo.jpg");
  EXPECT_TRUE(Shows({"[Folder]", "sub", "[Previewable]", "photo.jpg", "[Others]", "notes.txt"}));
  ASSERT_TRUE(platform::Fs::RemoveTree(Tmp.Path("dir/notes.txt")));
  EXPECT_TRUE(Shows({"[Folder]", "sub", "[Previewable]", "photo.jpg"}));
}

// A folder renamed on disk is updated in place: the same item under its new name and path, shown
// once.
TEST_F(LocalFolderTest, ARenamedEntryKeepsItsClassAndShowsOnce) {
  Tmp.Folder("dir/sub");
  Tmp.File("dir/a.txt");
  ListAndWatch(Tmp.Path("dir"));
  data::TItemData* sub = Named("sub");
  ASSERT_NE(sub, nullptr);
  std::filesystem::rename(Tmp.Path("dir/sub"), Tmp.Path("dir/zsub"));
  EXPECT_TRUE(Shows({"[Folder]", "zsub", "[Others]", "a.txt"}));
  EXPECT_EQ(Named("zsub"), sub);  // the same item, so the same class
  EXPECT_EQ(Named("zsub")->ID_FILE_DATA.FD_PATH(), Tmp.Path("dir/zsub"));
}

// A text deleted and a picture made at once, on the inode the file system gives again: the
// picture is a new item of its own class and group, not the text renamed.
TEST_F(LocalFolderTest, AFileMadeOnTheInodeOfADeletedOneIsAnItemOfItsOwnKind) {
  const std::string notes = Tmp.File("dir/notes.txt", "some notes");
  platform::Fs::TFileEntry gone;
  // The text is stat'ed before deletion so its inode and device can be compared with the new
  // file's.
  ASSERT_TRUE(platform::Fs::Stat(notes, gone));
  ListAndWatch(Tmp.Path("dir"));
  ASSERT_TRUE(platform::Fs::RemoveTree(notes));
  const std::string photo = Tmp.File("dir/photo.png", "a picture");
  platform::Fs::TFileEntry made;
  ASSERT_TRUE(platform::Fs::Stat(photo, made));
  if (made.Inode != gone.Inode || made.Device != gone.Device)
    GTEST_SKIP() << "this file system did not give the inode again";
  EXPECT_TRUE(Shows({"[Previewable]", "photo.png"}));
  ASSERT_NE(Named("photo.png"), nullptr);
  EXPECT_TRUE(Named("photo.png")->ClassIs<data::TGraphicItem>());
}

// Deleting the watched folder empties the view, drops every group and deactivates the notifier,
// all without a message.
TEST_F(LocalFolderTest, AFolderDeletedWhileShownLeavesACalmEmptyView) {
  Tmp.File("dir/a.txt");
  Tmp.File("dir/b.jpg");
  data::TNotifier& notifier = ListAndWatch(Tmp.Path("dir"));
  data::TLocalFolder& folder = *Local;
  ASSERT_TRUE(platform::Fs::RemoveTree(Tmp.Path("dir")));
  EXPECT_TRUE(Shows({}));
  EXPECT_TRUE(folder.Groups().empty());
  EXPECT_TRUE(Backend.Loop.RunUntil([&] { return !notifier.Active(); }, 10000));
  EXPECT_TRUE(Backend.Dialog.Calls.empty());
}

// An optical folder gets no notifier, while an ordinary folder gets one.
TEST_F(LocalFolderTest, AnOpticalFolderIsNeverWatched) {
  const std::string disc = Tmp.Folder("disc");
  Tmp.File("disc/a.txt");
  Backend.Volumes.Mount({.Root = disc, .Kind = platform::TVolumeKind::vkOptical});
  data::TLocalFolder& folder = MakeLocal(disc);
  ASSERT_TRUE(ListFully(folder));
  EXPECT_EQ(folder.Monitor().Count(), 0);
  data::TLocalFolder& local = MakeLocal(Tmp.Folder("plain"));
  ASSERT_TRUE(ListFully(local));
  EXPECT_EQ(local.Monitor().Count(), 1);
}

}  // namespace

namespace {

// A picture rewritten on disk gets a new source. The test waits for a source different from the
// first, and the item's size then matches the new 45-byte content.
TEST_F(LocalFolderTest, APictureWrittenAnewIsLoadedAnew) {
  const std::string picture = Tmp.File("dir/photo.png", "not a picture yet");
  ListAndWatch(Tmp.Path("dir"));
  data::TLocalFolder& folder = *Local;
  gfx::TBitmap32 canvas(1000, 600);
  // Painting is what asks for the load. Returns nullptr until the source exists and has either
  // loaded or failed.
  auto loaded = [&] {
    folder.PaintItems(canvas);
    const auto source = Host.Cache.Find(picture);
    return source != nullptr && (source->sdLoaded || source->sdError) ? source : nullptr;
  };
  std::shared_ptr<data::TSourceData> before;
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return (before = loaded()) != nullptr; }, 20000));
  ASSERT_TRUE(fstest::MakeFile(picture, "another broken picture, longer than the first"));
  std::shared_ptr<data::TSourceData> after;
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] { return (after = loaded()) != nullptr && after != before; }, 20000));
  EXPECT_EQ(Named("photo.png")->ID_FILE_DATA.FD_SIZE, 45);
}

}  // namespace

// While the filter NOT is active, arriving entries are added but shown only if they match.
// notebook.txt joins notes.txt, while other.txt and New Folder stay hidden, so matching ignores
// case.
TEST_F(LocalFolderTest, WhatComesWhileAFilterIsTypedShowsOnlyWhenItMatches) {
  Tmp.File("dir/notes.txt");
  Tmp.File("dir/plan.md");
  ListAndWatch(Tmp.Path("dir"));
  Local->QuickFilter("NOT");
  Tmp.File("dir/other.txt");
  Tmp.File("dir/notebook.txt");
  Tmp.Folder("dir/New Folder");
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] { return Named("notebook.txt") && Named("other.txt") && Named("New Folder"); }, 10000));
  // Lets pending updates settle before visibility is read.
  Backend.Loop.RunUntilIdle();
  std::vector<std::string> shown;
  for (const data::TItemPointer& entry : Local->Pointers())
    if (entry.ItemData->ID_VISIBLE && !entry.ItemData->ClassIs<data::TGroupData>())
      shown.push_back(entry.ItemData->ID_FILE_DATA.FD_NAME);
  EXPECT_EQ(shown, (std::vector<std::string>{"notebook.txt", "notes.txt"}));
  ExpectConsistent();
}
