// Switching tabs: going back and forth between two tabs that each show a folder of 100,000
// entries, against the same between two tabs of 100 entries, measured in the same run. A tab
// shown again keeps its folder, its layout and its background, so the switch must cost what
// the view shows, not what the folder holds.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Settings.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_ViewLink.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;
constexpr int kSmallCount = 100;

// The main view's part: nothing to do for a switch but to be asked.
class TQuietView : public data::TViewLink {
 public:
  void AddFileTab(const std::string&, bool) override {}
  void AddSearchTab(const std::string&, bool) override {}
  void RemHolder(const std::string&, const std::string&) override {}
  void SwitchMode(std::string_view) override {}
  void ShowPropDialog() override {}
  bool RunKey(platform::TVirtualKey, platform::TShiftState) override { return false; }
  void FilesDelete() override {}
  void GoBack() override {}
  void GoFwrd() override {}
  void GoUp() override {}
  void ClipboardCopy() override {}
  void ClipboardPaste() override {}
  void GoToPath(const std::string&) override {}
  bool RemoveTabs() override { return true; }
  void DuplicateHolder(const std::string&) override {}
  void OpenInNewTab() override {}
  void ClipboardCut() override {}
  void FilesRename(bool) override {}
  void SystemMenu(int, int) override {}
  void DialogFolder() override {}
  void DialogOpenWith() override {}
  void DialogSearchFolder() override {}
  void FilesSelectAll() override {}
  void CreateFolder() override {}
  void GroupItems(std::string_view) override {}
  void OpenInExplorer() override {}
  void ShowAboutDialog() override {}
  void ShowSettingsDialog() override {}
  void ShowBarItemsDialog(const std::string&) override {}
  void ToggleSearch() override {}
  bool OpenSelected(const std::string&, const std::string&) override { return false; }
  void Eject() override {}
  void InvalidateGL() override {}
  bool Restoring() const override { return true; }  // no navigation sound
  platform::TDropEffect StartFileDrag(const std::vector<std::string>&, uint8_t) override {
    return platform::TDropEffect::deNone;
  }
  ctrl::TSkinBuffer* Skin() override { return nullptr; }
};

// A folder of a hundred files, made once and removed at the end of the run.
class TSmallFolder {
 public:
  TSmallFolder() {
    for (int i = 0; i < kSmallCount; ++i) {
      const std::string path =
          Path() + "/document-" + std::to_string(i) + (i % 3 ? ".txt" : ".jpeg");
      if (i % 50 == 0)
        mkdir(path.c_str(), 0755);
      else
        close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
  }
  const std::string& Path() const { return FScratch.Path(); }

 private:
  bench::TScratchFolder FScratch{"norvo-tabs"};
};

// The program's parts a tab lives in, with two tabs on Path, both listed and laid out.
struct TTabs {
  platform::headless::THeadlessBackend& Backend;
  ctrl::TViewContext Context;
  ctrl::TCtrlManager Controls{Context};
  data::THolderManager* Manager = nullptr;
  std::string First, Second;
  size_t Entries = 0;

  TTabs(platform::headless::THeadlessBackend& backend, data::TViewLink& view,
        const std::string& path)
      : Backend(backend) {
    Context.Commands = &view;
    Manager =
        Controls.AddControl("HolderManager", ctrl::TSmartCtrl::Create<data::THolderManager>());
    First = Open(path);
    Second = Open(path);
  }
  ~TTabs() { Controls.CM_LIST->Clear(); }

  std::string Open(const std::string& path) {
    auto* holder = static_cast<data::TFileHolder*>(Manager->AddHolder(data::htFile));
    holder->Path_GoTo(path);
    Manager->ActivateHolder(std::string(holder->SC_ID));
    Controls.Resize(kViewWidth, kViewHeight);
    Backend.Loop.RunUntil([&] { return !holder->ActiveFolder()->Working(); }, 120000);
    Backend.Loop.RunUntilIdle();
    Entries = holder->ActiveFolder()->Pointers().size();
    return holder->SC_ID;
  }
};

// Made by main before anything is measured and let go before the services end.
std::unique_ptr<TTabs> gLargeTabs, gSmallTabs;

void Switch(benchmark::State& state, TTabs& tabs) {
  bool toFirst = false;
  for (auto _ : state) {
    toFirst = !toFirst;
    benchmark::DoNotOptimize(tabs.Manager->ActivateHolder(toFirst ? tabs.First : tabs.Second));
  }
  state.SetLabel(std::to_string(tabs.Entries) + " entries in each tab");
  if (tabs.Manager->ActiveHolder() == nullptr) state.SkipWithError("no tab is active");
}

void BM_SwitchTabs100k(benchmark::State& state) { Switch(state, *gLargeTabs); }
void BM_SwitchTabs100(benchmark::State& state) { Switch(state, *gSmallTabs); }
BENCHMARK(BM_SwitchTabs100k)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_SwitchTabs100)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

NORVO_BENCH_RATIO(BM_SwitchTabs100k, BM_SwitchTabs100, 1.1);

int main(int argc, char** argv) {
  config::SetOptions(config::TOptions{});
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--smoke") == 0) bench::Smoke() = true;
  platform::headless::THeadlessBackend backend{platform::headless::TClock::ckReal};
  TQuietView view;
  const TSmallFolder small;
  gLargeTabs = std::make_unique<TTabs>(backend, view, bench::Folder().Path());
  gSmallTabs = std::make_unique<TTabs>(backend, view, small.Path());
  const int missed = bench::Main(argc, argv);
  gLargeTabs.reset();
  gSmallTabs.reset();
  return bench::Smoke() ? 0 : missed;
}
