// A real folder listed, painted and changed at once: the listing worker, the monitor's worker
// and another program's thread against the interface thread. Run under ThreadSanitizer this
// shows the hand-overs are clean; in every build the view ends up showing the folder as it is.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "FolderFixture.h"
#include "browse/NV_LocalFolder.h"

namespace {

using foldertest::FolderTest;

std::set<std::string> NamesOnDisk(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

class FolderMonitorThreadTest : public FolderTest {
 protected:
  std::set<std::string> NamesShown() const {
    std::set<std::string> names;
    for (const data::TItemPointer& entry : Folder->Pointers())
      if (!entry.ItemData->ClassIs<data::TGroupData>())
        names.insert(entry.ItemData->ID_FILE_DATA.FD_NAME);
    return names;
  }
};

TEST_F(FolderMonitorThreadTest, ListingWhilePaintingAndAnotherProgramChangesTheFolder) {
  const std::string dir = Tmp.Folder("busy");
  for (int i = 0; i < 3000; ++i)
    ASSERT_TRUE(fstest::MakeFile(dir + "/f" + std::to_string(i) + (i % 4 ? ".txt" : ".jpg")));
  auto owned = data::MakeLocalFolder(&Host, dir);
  data::TLocalFolder& folder = *owned;
  Folder = std::move(owned);
  folder.GlobalPause();
  std::atomic<bool> stop{false};
  std::thread other([&] {  // another program creating and deleting while the view lists
    for (int i = 0; i < 400 && !stop; ++i) {
      fstest::MakeFile(dir + "/new" + std::to_string(i) + ".txt");
      std::filesystem::remove(dir + "/f" + std::to_string(i) + ".txt");
    }
  });
  gfx::TBitmap32 canvas(1000, 600);
  folder.Open();
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] {
        folder.PaintItems(canvas);
        ExpectConsistent();
        return !folder.Working();
      },
      60000));
  other.join();
  data::TNotifier* notifier = nullptr;
  ASSERT_TRUE(folder.Monitor().FindNotifier(dir, notifier));
  notifier->nfTimerTime = 20;
  // The changes made during the listing and after it all arrive through the monitor.
  const std::set<std::string> onDisk = NamesOnDisk(dir);
  EXPECT_TRUE(Backend.Loop.RunUntil(
      [&] {
        folder.PaintItems(canvas);
        return NamesShown() == onDisk;
      },
      60000));
  ExpectConsistent();
  stop = true;
}

TEST_F(FolderMonitorThreadTest, ABurstWhileTheInterfaceThreadIsBusyArrivesWholeInFewListings) {
  data::TNotifier notifier;
  notifier.nfTimerTime = 50;
  std::set<std::string> created;
  notifier.Start(Tmp.Root(), [&](const data::TEventList& events, bool& updated) {
    for (const data::TEventData& event : events)
      if (event.EventType == data::etCreated) created.insert(event.Path1);
    updated = true;
  });
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !notifier.Comparing(); }, 10000));
  std::thread maker([&] {
    for (int i = 0; i < 2000; ++i) fstest::MakeFile(Tmp.Path("burst" + std::to_string(i)));
  });
  // The interface thread is busy for long stretches while the burst comes in.
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    Backend.Loop.RunUntilIdle();
  }
  maker.join();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return created.size() == 2000 && !notifier.Comparing(); },
                                    30000));
  EXPECT_LE(notifier.Listings(), 6);
}

// Comparison after comparison handed over while another program keeps changing the folder:
// the interface thread reads every event's texts, and whatever a comparison holds is freed
// there too, never on the worker after the interface thread has read it.
TEST_F(FolderMonitorThreadTest, EventTextsHandedOverBelongToTheInterfaceThread) {
  constexpr int kBatches = 100;
  data::TNotifier notifier;
  notifier.nfTimerTime = 1;
  std::atomic<int> batches{0};
  size_t textBytes = 0;
  notifier.Start(Tmp.Root(), [&](const data::TEventList& events, bool& updated) {
    for (const data::TEventData& event : events)
      textBytes += event.Path1.size() + event.Path2.size() + event.Facts.Name.size();
    ++batches;
    updated = true;
  });
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !notifier.Comparing(); }, 10000));
  std::atomic<bool> stop{false};
  std::thread other([&] {  // one change, then the next once the last has been handed over
    for (int i = 0; i < kBatches && !stop; ++i) {
      const std::string name = Tmp.Path("a file with a long name " + std::to_string(i % 20));
      if (i % 40 < 20)
        fstest::MakeFile(name);
      else
        std::filesystem::remove(name);
      while (batches <= i && !stop) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  const bool all = Backend.Loop.RunUntil([&] { return batches >= kBatches; }, 60000);
  stop = true;
  other.join();
  EXPECT_TRUE(all) << batches << " batches";
  EXPECT_GT(textBytes, 0u);
}

}  // namespace
