// Listing a folder of 100,000 entries with every attribute the browsing model needs, against a
// bare readdir + statx loop over the same folder asking the same fields: the least work any
// listing has to do. Smoke runs use 200 entries.
#include <string>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "platform/Fs.h"

namespace {

void BM_FsList(benchmark::State& state) {
  const std::string& dir = bench::Folder().Path();
  for (auto _ : state) {
    int64_t sum = 0;
    platform::Fs::List(dir, [&](const platform::Fs::TFileEntry& e) {
      sum += e.Size + e.Hidden + e.ReadOnly + e.System;
      return true;
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FsList)->Unit(benchmark::kMillisecond);

void BM_BareReaddirStatx(benchmark::State& state) {
  const std::string& dir = bench::Folder().Path();
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReaddirStatx(dir));
}
BENCHMARK(BM_BareReaddirStatx)->Unit(benchmark::kMillisecond);

}  // namespace

NORVO_BENCH_RATIO(BM_FsList, BM_BareReaddirStatx, 1.3);
NORVO_BENCH_MAIN()
