// Change notification on a folder of 100,000 entries:
//  - comparing two snapshots (a few percent created, deleted, renamed and changed) against a
//    plain hash-map diff of the same two lists by name;
//  - a burst of 10,000 files made by another thread while the interface thread serves its loop
//    costs one listing, however the burst's signals fall.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "BenchRatio.h"
#include "browse/NV_FolderMonitor.h"
#include "config/NV_Settings.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

size_t Entries() { return bench::Smoke() ? 200 : 100000; }

struct TSnapshots {
  data::TSnapshot Old, Now;
};

// The new listing differs from the old in every thirtieth entry: changed, deleted, renamed or
// created, in turn; the rest is listed in another order, as a folder read again may be.
const TSnapshots& Snapshots() {
  static const TSnapshots snapshots = [] {
    TSnapshots made;
    for (size_t i = 0; i < Entries(); ++i) {
      data::TMonitorItem item;
      item.Name = "document-" + std::to_string(i) + (i % 3 ? ".txt" : ".jpeg");
      item.Inode = i + 1;
      item.Device = 1;
      item.Size = int64_t(i % 4096);
      item.Written = item.Created = item.StatusChanged = {int64_t(1700000000 + i), 0};
      made.Old.push_back(item);
    }
    made.Now = made.Old;
    for (size_t i = 0; i < made.Now.size(); i += 30) {
      data::TMonitorItem& item = made.Now[i];
      switch ((i / 30) % 4) {
        case 0:
          item.Size += 1, item.Written.Sec += 1;
          break;
        case 1:
          item.Name.clear();
          break;  // deleted below
        case 2:
          item.Name = "renamed-" + item.Name;
          break;
        case 3:
          item.Name = "new-" + item.Name, item.Inode += 10000000;
          break;
      }
    }
    std::erase_if(made.Now, [](const data::TMonitorItem& item) { return item.Name.empty(); });
    std::reverse(made.Now.begin(), made.Now.end());
    return made;
  }();
  return snapshots;
}

void BM_CompareSnapshots(benchmark::State& state) {
  const TSnapshots& s = Snapshots();
  for (auto _ : state)
    benchmark::DoNotOptimize(data::CompareSnapshots("/folder/", s.Old, s.Now).Count());
}
BENCHMARK(BM_CompareSnapshots)->Unit(benchmark::kMillisecond);

// The least a diff of two lists by name does: each list in a hash map, each entry looked up in
// the other, the facts of those in both compared.
void BM_PlainHashMapDiff(benchmark::State& state) {
  const TSnapshots& s = Snapshots();
  for (auto _ : state) {
    std::unordered_map<std::string_view, const data::TMonitorItem*> oldByName, newByName;
    oldByName.reserve(s.Old.size());
    newByName.reserve(s.Now.size());
    for (const auto& item : s.Old) oldByName.emplace(item.Name, &item);
    for (const auto& item : s.Now) newByName.emplace(item.Name, &item);
    size_t differences = 0;
    for (const auto& item : s.Now) {
      const auto found = oldByName.find(item.Name);
      differences += found == oldByName.end() || found->second->Size != item.Size;
    }
    for (const auto& item : s.Old) differences += newByName.count(item.Name) == 0;
    benchmark::DoNotOptimize(differences);
  }
}
BENCHMARK(BM_PlainHashMapDiff)->Unit(benchmark::kMillisecond);

// Makes Count files in a new folder from another thread while the interface thread serves its
// loop; returns how many listings the folder's notifier made after its first snapshot.
int ListingsForABurst(platform::headless::THeadlessBackend& backend, int count) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/norvo-burst-XXXXXX";
  if (!mkdtemp(dir.data())) return -1;
  int created = 0;
  data::TNotifier notifier;
  notifier.nfTimerTime = 500;
  notifier.Start(dir, [&](const data::TEventList& events, bool& updated) {
    for (const data::TEventData& event : events) created += event.EventType == data::etCreated;
    updated = true;
  });
  backend.Loop.RunUntil([&] { return !notifier.Comparing(); }, 60000);
  const int before = notifier.Listings();
  std::atomic<bool> done{false};
  std::thread maker([&] {
    for (int i = 0; i < count; ++i) {
      const int fd =
          open((dir + "/burst-" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    done = true;
  });
  backend.Loop.RunUntil([&] { return done && created == count && !notifier.Comparing(); }, 120000);
  maker.join();
  const int listings = notifier.Listings() - before;
  notifier.Stop();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return created == count ? listings : -1;
}

}  // namespace

NORVO_BENCH_RATIO(BM_CompareSnapshots, BM_PlainHashMapDiff, 2.0);

int main(int argc, char** argv) {
  config::SetOptions(config::TOptions{});
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--smoke") == 0) bench::Smoke() = true;
  platform::headless::THeadlessBackend backend{platform::headless::TClock::ckReal};
  Snapshots();  // made before anything is measured
  const int missed = bench::Main(argc, argv);
  const int burst = bench::Smoke() ? 100 : 10000;
  const int listings = ListingsForABurst(backend, burst);
  const bool burstMet = listings == 1;
  std::printf("BURST listings for a burst of %d files = %d (target 1) %s\n", burst, listings,
              burstMet ? "met" : "MISSED");
  if (bench::Smoke()) return 0;
  return missed != 0 || !burstMet ? 1 : 0;
}
