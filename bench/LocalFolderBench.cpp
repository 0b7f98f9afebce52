// Opening a real folder of 100,000 entries, each figure against the least work the same step
// needs, measured in the same run on the same folder:
//  - from Open to the first painted tiles, against a names-only getdents64 pass over the
//    folder (the view must not wait for the whole folder);
//  - to fully listed, stat'ed, grouped, sorted and laid out, against a bare readdir + statx
//    loop;
//  - the longest the interface thread goes without serving its loop during that load (the
//    longest single step it takes for the folder, on the real clock), against a fixed 50 ms.
// Icon tasks are paused (they would load in the measurement).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "browse/NV_FolderHost.h"
#include "browse/NV_IconCache.h"
#include "browse/NV_LocalFolder.h"
#include "config/NV_Settings.h"
#include "gfx/Bitmap32.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;
constexpr double kLongestGapMs = 50;

class TFakeHost : public data::TFolderHost {
 public:
  data::TIconCache Cache{int64_t(64) << 20};
  data::THolderKind HolderKind() const override { return data::hkFiles; }
  gfx::TRect ItemArea() const override { return {0, 0, kViewWidth, kViewHeight}; }
  int HostHeight() const override { return kViewHeight; }
  bool Scrolling() const override { return false; }
  void SetScrolling(bool) override {}
  void RepaintFor(const data::TVirtualFolder&) override {}
  void ScrollRangeChanged() override {}
  ctrl::TSkinBuffer* Skin() override { return nullptr; }
  data::TIconCache& IconCache() override { return Cache; }
  void NavigateTo(const std::string&) override {}
  void OpenInNewTab(const std::string&) override {}
  void ShowSelectionTip(int, int64_t, int, int) override {}
  void HideSelectionTip() override {}
  void ShowTip(const std::string&, int, int) override {}
  void HideTip() override {}
};

platform::headless::THeadlessBackend& Backend() {
  static platform::headless::THeadlessBackend backend{platform::headless::TClock::ckReal};
  return backend;
}

TFakeHost& Host() {
  static TFakeHost host;
  return host;
}

std::unique_ptr<data::TLocalFolder> OpenFolder() {
  auto folder = data::MakeLocalFolder(&Host(), bench::Folder().Path());
  folder->GlobalPause();
  folder->Open();
  return folder;
}

double LongestGapMs = 0;  // over every full load of the run

void BM_GetdentsNames(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::GetdentsNames(bench::Folder().Path()));
}
BENCHMARK(BM_GetdentsNames)->Unit(benchmark::kMillisecond);

void BM_ReaddirStatx(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReaddirStatx(bench::Folder().Path()));
}
BENCHMARK(BM_ReaddirStatx)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_OpenToFirstTiles(benchmark::State& state) {
  gfx::TBitmap32 canvas(kViewWidth, kViewHeight);
  for (auto _ : state) {
    std::unique_ptr<data::TLocalFolder> folder = OpenFolder();
    Backend().Loop.RunUntil([&] { return !folder->Pointers().empty() || !folder->Working(); },
                            60000);
    folder->PaintItems(canvas);
    state.PauseTiming();
    if (folder->Pointers().empty()) state.SkipWithError("no tiles were listed");
    folder.reset();  // stops the listing
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenToFirstTiles)->Unit(benchmark::kMillisecond);

void BM_OpenToFullyListed(benchmark::State& state) {
  size_t listed = 0;
  for (auto _ : state) {
    std::unique_ptr<data::TLocalFolder> folder = OpenFolder();
    Backend().Loop.ResetLongestCallback();
    Backend().Loop.RunUntil([&] { return !folder->Working(); }, 60000);
    state.PauseTiming();
    LongestGapMs = std::max(LongestGapMs, Backend().Loop.LongestCallbackMs());
    listed = folder->Pointers().size() - folder->Groups().size();
    folder.reset();
    state.ResumeTiming();
  }
  if (listed + 1 < size_t(bench::Smoke() ? 200 : 100000))
    state.SkipWithError("the listing lost entries");
}
// Repeated like the reference, and the quickest repetition of each counts (see BenchRatio.h):
// the machine's other work only ever slows a run.
BENCHMARK(BM_OpenToFullyListed)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

NORVO_BENCH_RATIO(BM_OpenToFirstTiles, BM_GetdentsNames, 4.0);
NORVO_BENCH_RATIO(BM_OpenToFullyListed, BM_ReaddirStatx, 2.0);

int main(int argc, char** argv) {
  setlocale(LC_ALL, "");
  config::SetOptions(config::TOptions{});
  Backend();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--smoke") == 0) bench::Smoke() = true;
  bench::Folder();  // made before anything is measured
  const int missed = bench::Main(argc, argv);
  const bool gapMet = LongestGapMs <= kLongestGapMs;
  std::printf(
      "GAP longest time the interface thread went without serving its loop = %.1f ms (target <= "
      "%.0f ms) %s\n",
      LongestGapMs, kLongestGapMs, gapMet ? "met" : "MISSED");
  if (bench::Smoke()) return 0;
  return missed != 0 || !gapMet ? 1 : 0;
}
