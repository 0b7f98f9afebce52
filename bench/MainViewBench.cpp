// The main view on the real window, each figure against a reference measured in the same run:
//  - start-up of the program: from starting a new process to the first frame presented that
//    shows the drives tab with its drives, against a bare GTK program with one window and one
//    drawing area from its start to its first draw painted (both are this program, run again as
//    a child in one of two modes);
//  - a full repaint at 1920 x 1080 of a folder of 84 tiles, listed and its icons loaded: from
//    invalidating the view to its frame presented, against invalidating the bare window whose
//    drawing area fills and copies an image of the same size (both reach the display through
//    GTK's draw);
//  - opening a folder of 100,000 entries given on the command line until it is fully listed and
//    laid out, against a readdir + statx pass over the same folder.
// Recorded beside them, inside this process where the toolkit is already running: making the
// view and its window to the first frame of the drives tab, and the backend's window alone
// presenting a white canvas, each against a bare window's first draw.
// Needs a display (`make bench` provides a virtual one); without one the program says so and
// measures nothing.
//
// The view runs in an application folder of its own, a copy of the build's Data folder in a
// temporary folder, so the session and placement it stores never reach the build's settings.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchRatio.h"
#include "base/FileIo.h"
#include "browse/NV_FolderMonitor.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Ini.h"
#include "gfx/Bitmap32.h"
#include "gfx/Text.h"
#include "platform/gtk/BareWindowProbe.h"
#include "platform/gtk/GtkBackend.h"
#include "shell/NV_NorView.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::gtk::TBareWindowProbe;

constexpr int kStartWidth = 900, kStartHeight = 665;  // the program's first window
constexpr int kTileCount = 84;
// GTK paints a window at most once per display frame: between two measured repaints the loop
// runs this long, so no repaint waits for the next frame's turn.
constexpr int kFrameGapMs = 20;
constexpr int kTimeoutMs = 120000;

int RepaintWidth() { return bench::Smoke() ? 480 : 1920; }
int RepaintHeight() { return bench::Smoke() ? 400 : 1080; }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- The application folder and the folders shown ----------------------------------------------

class TAppFolder {
 public:
  TAppFolder() {
    const std::string& path = FScratch.Path();
    std::filesystem::copy(std::string(NORVO_APP_FOLDER) + "/Data", path + "/Data",
                          std::filesystem::copy_options::recursive);
    // A session left in the build's settings would open its tabs in every view made here.
    const std::string settings = path + "/Data/Settings.NVS";
    if (std::optional<config::TIniFile> ini = config::LoadIniFile(settings)) {
      ini->EraseSection("LastSession");
      base::WriteFileAtomically(settings, ini->ToBytes());
    }
    char old[4096];
    FOldFolder = ::getcwd(old, sizeof old) != nullptr ? old : "/";
    if (::chdir(path.c_str()) != 0) std::abort();  // the application folder is the current one
  }
  ~TAppFolder() {
    if (::chdir(FOldFolder.c_str()) != 0) std::perror("chdir");
  }

 private:
  bench::TScratchFolder FScratch{"norvo-appfolder"};
  std::string FOldFolder;
};

// A folder of 84 files of a few common kinds (no pictures: their thumbnails are another matter).
class TTileFolder {
 public:
  TTileFolder() {
    const char* const kinds[] = {".txt", ".pdf", ".odt", ".zip", ".mp3", ".html", ".cpp"};
    for (int i = 0; i < kTileCount; ++i) {
      const std::string path =
          Path() + "/document-" + std::to_string(i) + kinds[i % std::size(kinds)];
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0 && ftruncate(fd, 1000 + i * 37) != 0) std::perror("ftruncate");
      if (fd >= 0) close(fd);
    }
  }
  const std::string& Path() const { return FScratch.Path(); }

 private:
  bench::TScratchFolder FScratch{"norvo-tiles"};
};

// ---- The loop
// -------------------------------------------------------------------------------------

struct TSession {
  std::unique_ptr<platform::gtk::TGtkBackend> Backend;

  // Runs the loop until Done, or the time-out; false on the time-out. A ticking timer keeps the
  // loop from waiting for an event past the time-out.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    platform::Timer tick(50, true, [] {});
    tick.Start();
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      Backend->Loop.Iterate(true);
    }
    return true;
  }
  void PumpFor(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    platform::Timer tick(5, true, [] {});
    tick.Start();
    while (Clock::now() < until) Backend->Loop.Iterate(true);
  }
};

TSession& Session() {
  static TSession session;
  return session;
}

// ---- The views
// ------------------------------------------------------------------------------------

bool ShowsDrives(const shell::TNorView& view) {
  const data::TVirtualFolder* folder = view.ActiveFolder();
  return folder != nullptr && folder->Path() == data::TFolderMonitor::kDrivesPath &&
         !folder->Working() && !folder->NeedsListing();
}

bool TasksIdle(const data::TVirtualFolder& folder) {
  for (int i = 0; i < folder.TaskManager().Count(); ++i) {
    tasks::TSmartTask* task = nullptr;
    if (folder.TaskManager().GetTask(i, task) && task->Active()) return false;
  }
  return true;
}

// The program's view in its window, as main() starts it; made after the start-up figures and
// kept for the others.
struct TMainView {
  shell::TNorView View;
  std::unique_ptr<platform::gtk::TGtkWindow> Window;
  int Presents = 0;
  Clock::time_point LastPresent = Clock::now();

  TMainView() {
    TSession& s = Session();
    Window = s.Backend->CreateMainWindow(View, kStartWidth, kStartHeight);
    Window->SetPresentObserver([this] {
      ++Presents;
      LastPresent = Clock::now();
    });
    View.Attach(*Window);
    Window->Show();
    s.PumpUntil([&] { return Presents > 0 && ShowsDrives(View); });
  }
  ~TMainView() {
    View.Detach();
    Window.reset();
    TBareWindowProbe::RunUntilIdle();
  }

  // Waits until the active folder is listed, its tasks are done and nothing was presented for
  // a while.
  void WaitQuiet() {
    Session().PumpUntil([&] {
      const data::TVirtualFolder* folder = View.ActiveFolder();
      return folder != nullptr && !folder->Working() && !folder->NeedsListing() &&
             TasksIdle(*folder) && Clock::now() - LastPresent > std::chrono::milliseconds(300);
    });
  }
};

std::unique_ptr<TMainView> gMainView;

TMainView& MainView() {
  if (!gMainView) gMainView = std::make_unique<TMainView>();
  return *gMainView;
}

// ---- Start-up
// -------------------------------------------------------------------------------------

// From nothing to the first frame that shows the drives tab; the view and its window are gone
// again afterwards. Tiles (optional) learns how many tiles the drives tab shows.
double StartUpOnce(size_t* tiles = nullptr) {
  TSession& s = Session();
  const auto start = Clock::now();
  bool shown = false;
  auto view = std::make_unique<shell::TNorView>();
  auto window = s.Backend->CreateMainWindow(*view, kStartWidth, kStartHeight);
  window->SetPresentObserver([&] { shown = shown || ShowsDrives(*view); });
  view->Attach(*window);
  window->Show();
  const bool done = s.PumpUntil([&] { return shown; });
  const double seconds = Seconds(Clock::now() - start);
  if (tiles != nullptr)
    *tiles = view->ActiveFolder() != nullptr ? view->ActiveFolder()->Pointers().size() : 0;
  view->Detach();
  window.reset();
  view.reset();
  TBareWindowProbe::RunUntilIdle();
  return done ? seconds : -1;
}

void BM_StartUpToDrives(benchmark::State& state) {
  StartUpOnce();  // the first one also loads what the process keeps (fonts, the toolkit's theme)
  size_t tiles = 0;
  for (auto _ : state) {
    const double seconds = StartUpOnce(&tiles);
    if (seconds < 0) return state.SkipWithError("the drives tab was never presented");
    state.SetIterationTime(seconds);
  }
  state.SetLabel(std::to_string(tiles) + " tiles and group headers");
}

double BareStartUpOnce() {
  TSession& s = Session();
  const auto start = Clock::now();
  auto probe = std::make_unique<TBareWindowProbe>(kStartWidth, kStartHeight,
                                                  TBareWindowProbe::TPaint::pkFill);
  probe->Show();
  const bool done = s.PumpUntil([&] { return probe->Draws() > 0; });
  const double seconds = Seconds(Clock::now() - start);
  probe.reset();
  TBareWindowProbe::RunUntilIdle();
  return done ? seconds : -1;
}

// The backend's window alone, its sink presenting a white canvas: the toolkit's share of the
// view's start-up.
struct TWhiteSink : platform::WindowEvents {
  gfx::TBitmap32 Canvas;
  void OnPaint(platform::Window& window) override {
    Canvas.SetSize(window.ClientWidth(), window.ClientHeight());
    Canvas.Clear(gfx::clWhite32);
    window.Present(Canvas);
  }
};

double WindowStartUpOnce() {
  TSession& s = Session();
  const auto start = Clock::now();
  bool shown = false;
  TWhiteSink sink;
  auto window = s.Backend->CreateMainWindow(sink, kStartWidth, kStartHeight);
  window->SetPresentObserver([&] { shown = true; });
  window->Show();
  const bool done = s.PumpUntil([&] { return shown; });
  const double seconds = Seconds(Clock::now() - start);
  window.reset();
  TBareWindowProbe::RunUntilIdle();
  return done ? seconds : -1;
}

void BM_WindowFirstPresent(benchmark::State& state) {
  WindowStartUpOnce();
  for (auto _ : state) {
    const double seconds = WindowStartUpOnce();
    if (seconds < 0) return state.SkipWithError("the window was never presented");
    state.SetIterationTime(seconds);
  }
}

void BM_BareWindowFirstDraw(benchmark::State& state) {
  BareStartUpOnce();
  for (auto _ : state) {
    const double seconds = BareStartUpOnce();
    if (seconds < 0) return state.SkipWithError("the bare window was never drawn");
    state.SetIterationTime(seconds);
  }
}

// ---- Start-up of the whole program
// ----------------------------------------------------------------

// What a user waits for: a new process, from its start to its first frame. The child writes the
// steady clock's reading at that frame on standard output (the clock is the same in every
// process) and ends at once; a child that shows nothing within a minute is ended by its alarm.
constexpr const char* kBareChild = "--start-child=bare";
constexpr const char* kViewChild = "--start-child=view";
constexpr unsigned kChildAlarmSeconds = 60;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

[[noreturn]] void ReportFirstFrame() {
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%lld\n", NowNs());
  if (write(STDOUT_FILENO, line, size_t(length)) != length) _exit(1);
  _exit(0);
}

// A bare GTK program: the toolkit, one window with one drawing area, to its first draw.
[[noreturn]] void RunBareChild() {
  alarm(kChildAlarmSeconds);
  if (!TBareWindowProbe::InitToolkit()) _exit(1);
  TBareWindowProbe probe(kStartWidth, kStartHeight, TBareWindowProbe::TPaint::pkFill);
  probe.Show();
  while (probe.Draws() == 0) TBareWindowProbe::Iterate();
  ReportFirstFrame();
}

// The program as its main() starts it, to the first frame that shows the drives tab.
[[noreturn]] void RunViewChild() {
  alarm(kChildAlarmSeconds);
  if (!platform::gtk::TGtkBackend::Connect()) _exit(1);
  gfx::TTextWarmUp text(shell::TNorView::StartFonts());
  auto backend = platform::gtk::TGtkBackend::Init();
  shell::TNorView view;
  auto window = backend->CreateMainWindow(view, kStartWidth, kStartHeight);
  text.Adopt();
  window->SetPresentObserver([&] {
    if (ShowsDrives(view)) ReportFirstFrame();
  });
  view.Attach(*window);
  window->Show();
  backend->Loop.Run();
  _exit(1);
}

// Starts this program again in Mode; the seconds from the start to the child's first frame, or
// -1 when it reported none.
double ProgramStartUpOnce(const char* mode) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  char self[] = "/proc/self/exe";
  std::string modeArgument = mode;
  char* childArgv[] = {self, modeArgument.data(), nullptr};
  const long long start = NowNs();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, childArgv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string reported;
  char buffer[64];
  for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    reported.append(buffer, size_t(n));
  close(pipeFds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const long long shown = std::atoll(reported.c_str());
  return shown > start ? double(shown - start) / 1e9 : -1;
}

void MeasureProgramStartUp(benchmark::State& state, const char* mode) {
  ProgramStartUpOnce(mode);  // the first start also brings the program's files into memory
  for (auto _ : state) {
    const double seconds = ProgramStartUpOnce(mode);
    if (seconds < 0) return state.SkipWithError("the child reported no first frame");
    state.SetIterationTime(seconds);
  }
}

void BM_ProgramStartUpToDrives(benchmark::State& state) {
  MeasureProgramStartUp(state, kViewChild);
}
void BM_BareProgramFirstDraw(benchmark::State& state) { MeasureProgramStartUp(state, kBareChild); }

// ---- Opening a folder given on the command line
// ---------------------------------------------------

void BM_OpenArgumentFolder(benchmark::State& state) {
  TMainView& main = MainView();
  TSession& s = Session();
  const std::string& path = bench::Folder().Path();  // made here, before anything is measured
  size_t listed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    main.View.OpenArguments({path});
    const bool done = s.PumpUntil([&] {
      const data::TVirtualFolder* folder = main.View.ActiveFolder();
      return folder != nullptr && folder->Path() == path && !folder->Working() &&
             !folder->NeedsListing();
    });
    state.SetIterationTime(Seconds(Clock::now() - start));
    if (!done) return state.SkipWithError("the folder was never listed");
    const data::TVirtualFolder* folder = main.View.ActiveFolder();
    listed = folder->Pointers().size() - folder->Groups().size();
    main.View.RemHolder();  // back to the drives tab
    s.PumpFor(50);
  }
  state.SetLabel(std::to_string(listed) + " entries listed");
  if (listed + 1 < size_t(bench::Smoke() ? 200 : 100000))
    state.SkipWithError("the listing lost entries");
}

void BM_ReaddirStatx(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::ReaddirStatx(bench::Folder().Path()));
}

// ---- A full repaint
// -------------------------------------------------------------------------------

std::unique_ptr<TTileFolder> gTiles;

void BM_RepaintTiles(benchmark::State& state) {
  TMainView& main = MainView();
  TSession& s = Session();
  if (!gTiles) {
    gTiles = std::make_unique<TTileFolder>();
    main.View.AddFileTab(gTiles->Path(), true);
    main.Window->SetClientSize(RepaintWidth(), RepaintHeight());
    s.PumpUntil(
        [&] {
          return main.Window->ClientWidth() == RepaintWidth() &&
                 main.Window->ClientHeight() == RepaintHeight();
        },
        5000);
  }
  main.WaitQuiet();
  const data::TVirtualFolder* folder = main.View.ActiveFolder();
  const size_t tiles = folder != nullptr ? folder->Pointers().size() - folder->Groups().size() : 0;
  for (auto _ : state) {
    s.PumpFor(kFrameGapMs);
    const int before = main.Presents;
    const auto start = Clock::now();
    main.View.InvalidateGL();
    if (!s.PumpUntil([&] { return main.Presents > before; }, 5000))
      return state.SkipWithError("the repaint was never presented");
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.SetLabel(std::to_string(main.Window->ClientWidth()) + " x " +
                 std::to_string(main.Window->ClientHeight()) + ", " + std::to_string(tiles) +
                 " tiles");
  if (tiles != size_t(kTileCount)) state.SkipWithError("the folder does not show its tiles");
}

void BM_BareRepaint(benchmark::State& state) {
  TSession& s = Session();
  // The same surface as the view's, whatever the display made of the size asked for.
  const int width = gMainView ? gMainView->Window->ClientWidth() : RepaintWidth();
  const int height = gMainView ? gMainView->Window->ClientHeight() : RepaintHeight();
  auto probe = std::make_unique<TBareWindowProbe>(width, height, TBareWindowProbe::TPaint::pkImage);
  probe->Show();
  s.PumpUntil([&] { return probe->Draws() > 0; }, 5000);
  s.PumpFor(300);
  for (auto _ : state) {
    s.PumpFor(kFrameGapMs);
    const int before = probe->Draws();
    const auto start = Clock::now();
    probe->Invalidate();
    if (!s.PumpUntil([&] { return probe->Draws() > before; }, 5000))
      return state.SkipWithError("the repaint was never drawn");
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.SetLabel(std::to_string(probe->Width()) + " x " + std::to_string(probe->Height()));
  probe.reset();
  TBareWindowProbe::RunUntilIdle();
}

// ---- Registration
// ---------------------------------------------------------------------------------

void Register() {
  const int repetitions = bench::Smoke() ? 1 : 3;
  const int repaints = bench::Smoke() ? 2 : 40;
  auto manual = [&](const char* name, void (*fn)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, fn)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(repetitions);
  };
  const int starts = bench::Smoke() ? 1 : 5;
  manual("BM_ProgramStartUpToDrives", BM_ProgramStartUpToDrives)->Iterations(starts);
  manual("BM_BareProgramFirstDraw", BM_BareProgramFirstDraw)->Iterations(starts);
  manual("BM_StartUpToDrives", BM_StartUpToDrives);
  manual("BM_BareWindowFirstDraw", BM_BareWindowFirstDraw);
  manual("BM_WindowFirstPresent", BM_WindowFirstPresent);
  manual("BM_OpenArgumentFolder", BM_OpenArgumentFolder);
  benchmark::RegisterBenchmark("BM_ReaddirStatx", BM_ReaddirStatx)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(repetitions);
  manual("BM_RepaintTiles", BM_RepaintTiles)->Iterations(repaints);
  manual("BM_BareRepaint", BM_BareRepaint)->Iterations(repaints);
}

}  // namespace

NORVO_BENCH_RATIO(BM_ProgramStartUpToDrives, BM_BareProgramFirstDraw, 1.5);
NORVO_BENCH_RATIO(BM_StartUpToDrives, BM_BareWindowFirstDraw, 0);
NORVO_BENCH_RATIO(BM_WindowFirstPresent, BM_BareWindowFirstDraw, 0);
NORVO_BENCH_RATIO(BM_RepaintTiles, BM_BareRepaint, 2.0);
NORVO_BENCH_RATIO(BM_OpenArgumentFolder, BM_ReaddirStatx, 2.0);

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kBareChild) == 0) RunBareChild();
  if (argc == 2 && std::strcmp(argv[1], kViewChild) == 0) RunViewChild();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--smoke") == 0) bench::Smoke() = true;
  TSession& s = Session();
  s.Backend = platform::gtk::TGtkBackend::Init();
  if (!s.Backend) {
    std::printf(
        "MainViewBench: no display, skipped (`make bench` runs it under a virtual display)\n");
    return 0;
  }
  const TAppFolder app;
  Register();
  const int missed = bench::Main(argc, argv);
  gMainView.reset();
  gTiles.reset();
  s.Backend.reset();
  return bench::Smoke() ? 0 : missed;
}
