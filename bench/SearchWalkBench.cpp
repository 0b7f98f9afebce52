// Collecting the folders of a search over a tree of 100,000 folders (ten sub-folders a folder,
// three files in each), against a bare nftw walk of the same tree that only counts its folders,
// measured in the same run. The tree is made once under the system's temporary folder and
// removed at exit (a few hundred folders in smoke runs).
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>

#include "BenchRatio.h"
#include "browse/NV_FolderWalk.h"

namespace {

constexpr int kFanOut = 10;
constexpr int kFilesPerFolder = 3;

class TBenchTree {
 public:
  TBenchTree() {
    std::string pattern =
        std::filesystem::temp_directory_path().string() + "/norvo-search-walk-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    FRoot = pattern;
    const size_t wanted = bench::Smoke() ? 300 : 100000;
    // Breadth first, so the tree is as shallow as the fan-out allows.
    std::deque<std::string> toFill{FRoot};
    while (FMade < wanted) {
      const std::string parent = toFill.front();
      toFill.pop_front();
      AddFiles(parent);
      for (int i = 0; i < kFanOut && FMade < wanted; ++i) {
        std::string folder = parent + "/folder-" + std::to_string(i);
        if (mkdir(folder.c_str(), 0755) != 0) std::abort();
        ++FMade;
        toFill.push_back(std::move(folder));
      }
    }
    for (const std::string& leaf : toFill) AddFiles(leaf);
  }
  ~TBenchTree() {
    std::error_code ignored;
    std::filesystem::remove_all(FRoot, ignored);
  }
  TBenchTree(const TBenchTree&) = delete;
  TBenchTree& operator=(const TBenchTree&) = delete;

  const std::string& Root() const { return FRoot; }
  // Every folder of the tree, the root included.
  size_t Folders() const { return FMade + 1; }

 private:
  static void AddFiles(const std::string& folder) {
    for (int i = 0; i < kFilesPerFolder; ++i) {
      const int fd = open((folder + "/file-" + std::to_string(i) + ".txt").c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) std::abort();
      close(fd);
    }
  }

  std::string FRoot;
  size_t FMade = 0;  // folders below the root
};

const TBenchTree& Tree() {
  static const TBenchTree tree;
  return tree;
}

void CheckCount(benchmark::State& state, size_t found) {
  if (found != Tree().Folders())
    state.SkipWithError(
        ("found " + std::to_string(found) + " folders of " + std::to_string(Tree().Folders()))
            .c_str());
}

size_t NftwFolders = 0;

int CountFolder(const char*, const struct stat*, int type, FTW*) {
  if (type == FTW_D) ++NftwFolders;
  return 0;
}

void BM_NftwCountFolders(benchmark::State& state) {
  for (auto _ : state) {
    NftwFolders = 0;
    nftw(Tree().Root().c_str(), CountFolder, 64, FTW_PHYS);
    benchmark::DoNotOptimize(NftwFolders);
  }
  CheckCount(state, NftwFolders);
}
BENCHMARK(BM_NftwCountFolders)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_CollectFolders(benchmark::State& state) {
  size_t found = 0;
  for (auto _ : state) {
    found = data::CollectFolders({Tree().Root()}).size();
    benchmark::DoNotOptimize(found);
  }
  CheckCount(state, found);
}
BENCHMARK(BM_CollectFolders)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

// At least four fifths of the speed of the bare walk.
NORVO_BENCH_RATIO(BM_CollectFolders, BM_NftwCountFolders, 1.25);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--smoke") == 0) bench::Smoke() = true;
  Tree();  // made before anything is measured
  std::printf("TREE %zu folders, %d files in each\n", Tree().Folders(), kFilesPerFolder);
  return bench::Main(argc, argv);
}
