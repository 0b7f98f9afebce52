/*
 * Drives one headless run of the main view through a fixed script and collects what went wrong.
 * TAppFolder copies the shipped Data folder into a temporary root, keeps the original bytes of
 * each data file, and Prepare writes them (or replacements) back together with a fresh scratch
 * folder to browse. TCurrentAppFolder points the working folder, path context and options at that
 * root for one run and restores them afterwards. DriveView builds a TDriver, whose Run passes each
 * script step through Step: a TWatchdog aborts the process if the step does not return in time,
 * and the loop is then settled. Exceptions and hangs go into the report's Problems, and failures
 * caught at the error boundary go into HandlerFailures; Faults then drops the conversion errors.
 */
#include "ViewDriver.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "browse/NV_VirtualFolder.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartMenu.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_DataHolder.h"
#include "platform/ErrorBoundary.h"
#include "platform/Keys.h"
#include "shell/NV_NorView.h"

namespace sweep {

namespace fs = std::filesystem;
using platform::TMouseButton;
using platform::TShiftState;

namespace {

// The size the window is created with and returned to after Resizes; menus pop up and the wheel
// turns at points derived from it.
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 665;

// A file that cannot be opened inserts nothing, so the result is an empty string; the constructor
// treats that as a missing data file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Parent folders are created first so a data file in a new subfolder can be written. A failed
// write throws, so a run never starts on bytes left from the previous variant.
void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("can not write " + path);
}

// A folder's own look as the customize window writes it: the corner of its picture and the
// fonts of its items.
constexpr const char* kFolderLook =
    "[FileHolder]\n"
    "Image(Background)=Align(BottomRight)\n"
    "Font(Item.Normal)=Name(Calibri), Color($2B2B2B), Size(11), Bold(0), Italic(0)\n"
    "Font(Item.Hot)=Name(Calibri), Color($2F6FDE), Size(11), Bold(0), Italic(0)\n"
    "Font(Item.Selected)=Name(Calibri), Color($2B2B2B), Size(12), Bold(1), Italic(0)\n"
    "Font(Item.HotSelected)=Name(Calibri), Color($FFFFFF), Size(11), Bold(1), Italic(1)\n";

}  // namespace

// Built once; each entry is a path relative to the application root, and TAppFolder keeps one
// original for each of them.
const std::vector<std::string>& DataFiles() {
  static const std::vector<std::string> files = {
      kSettingsFile,      kMenusFile,       kTypesFile,        kControlThemeFile,
      kButtonThemeFile,   kButtonPartFile,  kLanguageFile,     kAboutFile,
      kOtherLanguageFile, kFolderThemeFile, kFolderPictureFile};
  return files;
}

// ---- The application folder
// ----------------------------------------------------------------------

TAppFolder::TAppFolder(const std::string& source) {
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the modified pattern becomes the
  // root.
  std::string pattern = (fs::temp_directory_path() / "norvo-sweep-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  FRoot = pattern;
  // Every later write goes into this copy, under the temporary root, not into the source folder.
  fs::copy(fs::path(source) / "Data", Path("Data"), fs::copy_options::recursive);
  for (const std::string& file : DataFiles()) {
    std::string bytes;
    // The folder theme's original is the fixed kFolderLook text, and the folder picture's original
    // is the background picture read from the copied control theme.
    if (file == kFolderThemeFile)
      bytes = kFolderLook;
    else if (file == kFolderPictureFile)
      bytes = ReadBytes(Path("Data/Themes/Controls/Default/Backgrounds/FileHolder.bmp"));
    else
      bytes = ReadBytes(Path(file));
    // An empty original would leave no values or header bytes to spoil, so the folder refuses to
    // start without each file.
    if (bytes.empty()) throw std::runtime_error("no data file " + file + " in " + source);
    FOriginals.emplace_back(file, std::move(bytes));
  }
  // With no replacements every original and the browsed folder are written, so the folder can be
  // driven right after construction.
  Prepare();
}

// The error_code overload keeps the destructor from throwing when removal fails.
TAppFolder::~TAppFolder() {
  std::error_code ignored;
  fs::remove_all(FRoot, ignored);
}

// A linear search over the originals; a name that is not one of DataFiles throws out_of_range.
const std::string& TAppFolder::Original(const std::string& relative) const {
  for (const auto& [file, bytes] : FOriginals)
    if (file == relative) return bytes;
  throw std::out_of_range("not a data file: " + relative);
}

// Rebuilt before every run, so files that an earlier run renamed, deleted or pasted do not carry
// over. It always holds two files, one subfolder and one file inside it.
void TAppFolder::ResetBrowseFolder() const {
  std::error_code ignored;
  fs::remove_all(BrowseFolder(), ignored);
  fs::create_directories(BrowseFolder() + "/Inner");
  WriteBytes(BrowseFolder() + "/notes.txt", "some notes\n");
  WriteBytes(BrowseFolder() + "/run.sh", "#!/bin/sh\n");
  WriteBytes(BrowseFolder() + "/Inner/deeper.md", "# deeper\n");
}

// Every data file is rewritten on each call, so a file spoiled for the previous variant returns to
// its original. A replacement named twice keeps the last bytes; a name that is not a data file is
// ignored.
void TAppFolder::Prepare(const TFiles& files) const {
  ResetBrowseFolder();
  for (const auto& [name, original] : FOriginals) {
    std::string text = original;
    for (const auto& [file, bytes] : files)
      if (file == name) text = bytes;
    if (name == kSettingsFile) {
      // The backgrounds fade in one frame at a time only when the fade's own value is spoiled
      // (or mutated) into another number: every frame is a paint of the whole view, which the
      // sanitizer builds pay dearly for. The last session opens the browsed folder, so that
      // its own look is read.
      const size_t anim = text.find("AnimBackground(1)");
      // 17 is the length of "AnimBackground(1)"; only its first occurrence is replaced, and a
      // spoiled value no longer matches and stays as it is.
      if (anim != std::string::npos) text.replace(anim, 17, "AnimBackground(0)");
      // For a browsed folder /tmp/norvo-sweep-ab12cd/Browse this appends "[LastSession]" and
      // "Tab(0)=Path(/tmp/norvo-sweep-ab12cd/Browse)".
      text += "\n[LastSession]\nTab(0)=Path(" + BrowseFolder() + ")\n";
    }
    WriteBytes(Path(name), text);
  }
}

// ---- The watchdog
// --------------------------------------------------------------------------------------

TWatchdog::TWatchdog(std::chrono::milliseconds limit) : FLimit(limit) {
  // A limit of zero or less starts no thread: Arm and Disarm still record the step, but nothing
  // ever aborts.
  if (limit.count() > 0) FThread = std::thread([this] { Watch(); });
}

// FStop is set under the lock and the thread is woken, so it leaves its 100 ms wait at once and
// the join returns promptly.
TWatchdog::~TWatchdog() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStop = true;
  }
  FSignal.notify_all();
  if (FThread.joinable()) FThread.join();
}

// Each Arm restarts the deadline from now, so the limit applies to one step at a time, not to the
// whole run.
void TWatchdog::Arm(const std::string& step) {
  std::lock_guard<std::mutex> lock(FLock);
  FStep = step;
  FDeadline = std::chrono::steady_clock::now() + FLimit;
  FArmed = true;
}

void TWatchdog::Disarm() {
  std::lock_guard<std::mutex> lock(FLock);
  FArmed = false;
}

// The deadline is checked at least every 100 ms, so an abort can come up to about 100 ms after it.
// A hung step runs on another thread and cannot be interrupted, so the only way out is to end the
// process.
void TWatchdog::Watch() {
  std::unique_lock<std::mutex> lock(FLock);
  while (!FStop) {
    if (FArmed && std::chrono::steady_clock::now() >= FDeadline) {
      std::fprintf(stderr, "view driver: \"%s\" did not return within %lld ms: the view hangs\n",
                   FStep.c_str(), static_cast<long long>(FLimit.count()));
      // abort does not flush stdio, so the step's name is flushed first to stay in the log.
      std::fflush(stderr);
      std::abort();
    }
    FSignal.wait_for(lock, std::chrono::milliseconds(100));
  }
}

// ---- The current application folder
// --------------------------------------------------------------------

struct TCurrentAppFolder::TSaved {
  config::TPathContext Context;
};

TCurrentAppFolder::TCurrentAppFolder(const std::string& root) : FSaved(std::make_unique<TSaved>()) {
  char old[4096];
  // If the current folder cannot be read (for example, a path longer than 4096 bytes), "/" is
  // restored at the end instead.
  FOldFolder = ::getcwd(old, sizeof old) != nullptr ? old : "/";
  // The global path context is copied by value so the destructor can restore it exactly.
  FSaved->Context = *config::PathContext();
  // Every start reads its options afresh: nothing of an earlier start's files carries over.
  config::SetOptions(config::TOptions{});
  config::TPathContext context;
  context.AppFolder = root;
  config::SetPathContext(context);
  // Changing the folder comes last, so relative data paths read during the run resolve inside the
  // root.
  if (::chdir(root.c_str()) != 0) throw std::runtime_error("can not enter " + root);
}

// Restores the folder and the path context and clears the options again, so the next run or test
// starts without this run's options.
TCurrentAppFolder::~TCurrentAppFolder() {
  if (::chdir(FOldFolder.c_str()) != 0) std::perror("chdir");
  config::SetPathContext(FSaved->Context);
  config::SetOptions(config::TOptions{});
}

// ---- The report
// ---------------------------------------------------------------------------------------

bool IsConversionError(const std::string& failure) {
  // Conversion errors are recognised only by these two message texts; any other message counts as
  // a fault.
  return failure.find("is not a valid integer value") != std::string::npos ||
         failure.find("is not a valid boolean value") != std::string::npos;
}

// Every problem is a fault; handler failures are faults unless they are conversion errors. For
// example, Problems {"paint: hang..."} plus one boolean conversion failure gives one fault.
std::vector<std::string> TDriveReport::Faults() const {
  std::vector<std::string> faults = Problems;
  for (const std::string& failure : HandlerFailures)
    if (!IsConversionError(failure)) faults.push_back("handler failed: " + failure);
  return faults;
}

// ---- The script
// -----------------------------------------------------------------------------------------

namespace {

// At most Most of Items, evenly spread over them and always with the first.
template <class T>
std::vector<T> Spread(const std::vector<T>& items, int most) {
  // A negative count is treated as zero and yields an empty list.
  if (most < 0) most = 0;
  if (items.size() <= size_t(most)) return items;
  std::vector<T> taken;
  // For 10 items and most = 4, n = 0..3 takes indices 0, 2, 5 and 7.
  for (size_t n = 0; n < size_t(most); ++n) taken.push_back(items[n * items.size() / size_t(most)]);
  return taken;
}

// A point to click, and what is there (for the report).
struct TTarget {
  std::string Name;
  int X, Y;
};

class TDriver {
 public:
  // The watchdog thread starts here with StepLimitMs and lives as long as the driver.
  TDriver(platform::headless::THeadlessBackend& backend, std::string browse,
          const TDriveLimits& limits)
      : FBackend(backend),
        FBrowse(std::move(browse)),
        FLimits(limits),
        FWatchdog(std::chrono::milliseconds(limits.StepLimitMs)) {}

  TDriveReport Run() {
    // If the start throws, the rest of the script is skipped, but the shut-down below still runs
    // and tears down whatever was built.
    if (Step("start", [&] { Start(); })) {
      Step("the session", [&] { OpenSession(); });
      Step("paint", [&] { Paint(); });
      Step("resize", [&] { Resizes(); });
      ClickControls();
      RightClicks();
      OpenMenus();
      PressKeys();
      Step("paint after the script", [&] { PaintsStill(); });
    }
    Step("shut down", [&] { ShutDown(); });
    return FReport;
  }

 private:
  // Runs one step under the watchdog, then lets the view settle. False when the step threw.
  // Handlers that failed at the boundary meanwhile are noted, and do not stop the script.
  bool Step(const std::string& name, const std::function<void()>& action) {
    bool ok = true;
    // A process-wide counter of boundary failures; its increase during this step is what gets
    // reported.
    const uint64_t failuresBefore = platform::HandlerFailures();
    const auto started = std::chrono::steady_clock::now();
    const int paintsBefore = FWindow ? FWindow->PaintCount() : 0;
    FWatchdog.Arm(name);
    try {
      // Settling is inside the try, so an exception thrown by work that runs while the loop
      // settles is charged to this step.
      action();
      Settle(name);
    } catch (const std::exception& error) {
      FReport.Problems.push_back(name + ": exception: " + error.what());
      ok = false;
    } catch (...) {
      FReport.Problems.push_back(name + ": exception of an unknown type");
      ok = false;
    }
    // Disarmed after both catch paths, so a thrown step never leaves the watchdog counting toward
    // an abort.
    FWatchdog.Disarm();
    if (FTrace)
      std::fprintf(
          stderr, "view driver: %-50s %6.1f ms, %d paints\n", name.c_str(),
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count(),
          (FWindow ? FWindow->PaintCount() : 0) - paintsBefore);
    // Only the last failure message is kept, with the count: three failures during "paint" give
    // "paint: <last message> (3 failures)".
    if (const uint64_t failures = platform::HandlerFailures() - failuresBefore; failures > 0)
      FReport.HandlerFailures.push_back(name + ": " + platform::LastHandlerFailure() + " (" +
                                        std::to_string(failures) +
                                        (failures == 1 ? " failure)" : " failures)"));
    return ok;
  }

  // Background work (theme passes, listings, pictures) ends and its results arrive; due timers
  // fire (the virtual clock moves on), and the posted repaint runs.
  void Settle(const std::string& name) {
    auto& loop = FBackend.Loop;
    // RunUntil returns false when Idle is not reached within SettleMs; that is recorded as a hang,
    // but the script goes on.
    if (!loop.RunUntil([&] { return Idle(); }, uint64_t(FLimits.SettleMs)))
      FReport.Problems.push_back(name + ": hang: the view's background work did not end within " +
                                 std::to_string(FLimits.SettleMs) + " ms");
    // Moving the virtual clock 300 ms fires every timer due by then, and RunUntilIdle runs what
    // they posted.
    loop.Advance(kSettleTimeMs);
    loop.RunUntilIdle();
  }
  static constexpr uint64_t kSettleTimeMs =
      300;  // past the click delay: the next press is a single one

  bool Idle() const {
    // Before the start and after the shut-down there is no view, so there is nothing to wait for.
    if (!FView) return true;
    if (data::TVirtualFolder* folder = FView->ActiveFolder();
        folder != nullptr && folder->Working())
      return false;
    bool idle = true;
    ctrl::TSmartCtrl* control = nullptr;
    // GetControlData returns false past the last index, which ends the loop.
    for (int i = 0; idle && FView->Controls().GetControlData(i, control); ++i)
      idle = TreeIdle(*control);
    return idle;
  }

  // Walks the control and all its child lists; any active task anywhere in the tree makes the view
  // busy.
  static bool TreeIdle(const ctrl::TSmartCtrl& control) {
    if (const ctrl::TCtrlParts* parts = control.ExistingParts();
        parts != nullptr && parts->TaskManager.Existing() != nullptr) {
      const tasks::TTaskManager* tasks = parts->TaskManager.Existing();
      tasks::TSmartTask* task = nullptr;
      for (int i = 0; tasks->GetTask(i, task); ++i)
        if (task->Active()) return false;
    }
    for (const auto& list : control.Lists()) {
      ctrl::TSmartCtrl* child = nullptr;
      for (int i = 0; list->Control(i, child); ++i)
        if (!TreeIdle(*child)) return false;
    }
    return true;
  }

  void Start() {
    // The documents and the other special folders are the browsed folder: no command leads
    // outside the scratch folders.
    for (platform::TSpecialFolder folder :
         {platform::TSpecialFolder::sfDocuments, platform::TSpecialFolder::sfDesktop})
      FBackend.Shell.Folders[folder] = FBrowse;
    FView = std::make_unique<shell::TNorView>();
    // The order matters: the view exists before the window that is built around it, and it is
    // attached before the window is shown.
    FWindow = FBackend.CreateMainWindow(*FView, kWindowWidth, kWindowHeight);
    FView->Attach(*FWindow);
    FWindow->Show();
  }

  // The session opens after its timer.
  void OpenSession() { FBackend.Loop.Advance(shell::TNorView::kSessionDelayMs + 50); }

  void Paint() {
    FWindow->Invalidate();
    FBackend.Loop.RunUntilIdle();
  }

  void Resizes() {
    // One size smaller and one larger than the start, then back, so the later click targets are
    // computed at the original size.
    FWindow->Resize(400, 400);
    FBackend.Loop.RunUntilIdle();
    FWindow->Resize(1280, 900);
    FBackend.Loop.RunUntilIdle();
    FWindow->Resize(kWindowWidth, kWindowHeight);
  }

  // Every visible control inside the window with its centre, children after their parents.
  std::vector<TTarget> VisibleControls() const {
    std::vector<TTarget> targets;
    ctrl::TSmartCtrl* control = nullptr;
    for (int i = 0; FView->Controls().GetControlData(i, control); ++i)
      Collect(*control, control->SC_ID, targets);
    return targets;
  }

  void Collect(const ctrl::TSmartCtrl& control, const std::string& name,
               std::vector<TTarget>& targets) const {
    // A hidden or still loading control is skipped together with its children.
    if (!control.SC_VISIBLE || control.scLoading) return;
    const int x = control.SC_POS.X + control.SC_WIDTH / 2,
              y = control.SC_POS.Y + control.SC_HEIGHT / 2;
    // A control whose centre lies outside the client area is not clicked, but its children are
    // still visited.
    if (control.SC_WIDTH > 0 && control.SC_HEIGHT > 0 && x >= 0 && y >= 0 &&
        x < FWindow->ClientWidth() && y < FWindow->ClientHeight())
      targets.push_back({name, x, y});
    for (const auto& list : control.Lists()) {
      ctrl::TSmartCtrl* child = nullptr;
      for (int i = 0; list->Control(i, child); ++i)
        Collect(*child, name + "/" + child->SC_ID, targets);
    }
  }

  // What no input reaches directly (a menu opened by name, a folder chosen) runs as posted work
  // on the interface loop, the way the program's own replies and timers run.
  void Posted(std::function<void()> action) {
    // Running the loop right after the post makes the work happen inside the current step, before
    // Step settles.
    FBackend.Loop.Post(std::move(action));
    FBackend.Loop.RunUntilIdle();
  }

  void Click(TMouseButton button, int x, int y) {
    // The pointer moves there first and the loop runs, so hover state is set before the press, as
    // with a real mouse.
    FWindow->MouseMove(x, y);
    FBackend.Loop.RunUntilIdle();
    FWindow->Click(button, x, y);
  }

  void ClickControls() {
    std::vector<TTarget> targets;
    // If listing the controls throws, nothing is clicked.
    if (!Step("list the controls", [&] { targets = VisibleControls(); })) return;
    for (const TTarget& target : Spread(targets, FLimits.MaxClicks)) {
      // Only clicks that did not throw are counted; whatever the click opened is closed either way
      // before the next target.
      if (Step("click " + target.Name, [&] { Click(TMouseButton::mbLeft, target.X, target.Y); }))
        ++FReport.ControlsClicked;
      Step("close what opened after " + target.Name, [&] { CloseMenu(); });
    }
  }

  // A right click on the empty space of the tab (the folder's menu) and on the tab strip.
  void RightClicks() {
    // Earlier clicks may have navigated away, so the right clicks start from the browsed folder.
    Step("back to the browsed folder", [&] { Posted([&] { FView->GoToPath(FBrowse); }); });
    const std::vector<std::pair<const char*, gfx::TPoint>> places = {
        {"the folder's empty space", {FWindow->ClientWidth() - 60, FWindow->ClientHeight() - 60}},
        {"the tab strip", {FWindow->ClientWidth() / 2, 10}},
    };
    for (const auto& place : Spread(places, FLimits.MaxRightClicks)) {
      const std::string name = place.first;
      const gfx::TPoint point = place.second;
      if (Step("right click on " + name, [&] { Click(TMouseButton::mbRight, point.X, point.Y); }))
        OpenSubMenus("the menu of " + name, 1);
      Step("close the menu", [&] { CloseMenu(); });
    }
  }

  // Every menu of the menu file, each alone, and the sub-menus its entries open.
  void OpenMenus() {
    // Without a menu manager there is no menu to open, and the step is skipped.
    const controls::TMenuManager* menus = FView->Context().Menus;
    if (menus == nullptr) return;
    std::vector<std::string> names;
    for (const controls::TMenuData& menu : menus->MM_LIST()) names.push_back(menu.MD_ID);
    for (const std::string& name : Spread(names, FLimits.MaxMenus)) {
      if (Step("open the menu " + name, [&] {
            // The name is captured by value because the lambda runs later, from the loop.
            Posted([this, name] {
              if (const controls::TMenuManager* manager = FView->Context().Menus)
                manager->PopUpMenu(kWindowWidth / 3, kWindowHeight / 4, {name});
            });
          }))
        OpenSubMenus("the menu " + name, 1);
      Step("close the menu " + name, [&] { CloseMenu(); });
    }
  }

  // Clicks each entry of the shown level that opens another menu, one level deeper each time.
  void OpenSubMenus(const std::string& where, int depth) {
    // A menu counts as shown at each level it is reached; with MaxMenuDepth 1 only the first level
    // is counted and no entry is opened.
    if (controls::TSmartMenu* menu = controls::TopSmartMenu(FView->Context());
        menu != nullptr && menu->Showing())
      ++FReport.MenusShown;
    if (depth >= FLimits.MaxMenuDepth) return;
    std::vector<TTarget> entries;
    Step("list the entries of " + where, [&] {
      controls::TSmartMenu* menu = controls::TopSmartMenu(FView->Context());
      controls::TMenuHolder* holder = menu != nullptr && menu->Showing() ? menu->Holder() : nullptr;
      if (holder == nullptr) return;
      for (int i = 0; i < holder->EntryCount(); ++i) {
        const controls::TActionButton* entry = controls::AsButton(holder->Entry(i));
        // Only visible entries whose "Menu" parameter is not empty open a sub-menu; the others are
        // left alone.
        if (entry == nullptr || entry->Param("Menu").empty() || !entry->SC_VISIBLE) continue;
        entries.push_back({entry->SC_ID, entry->SC_POS.X + entry->SC_WIDTH / 2,
                           entry->SC_POS.Y + entry->SC_HEIGHT / 2});
      }
    });
    for (const TTarget& entry : entries) {
      const std::string name = where + " / " + entry.Name;
      if (Step("open " + name, [&] { Click(TMouseButton::mbLeft, entry.X, entry.Y); }))
        OpenSubMenus(name, depth + 1);
      // Going back one level shows the parent menu again, so the next entry's stored centre is
      // still on it.
      Step("back from " + name, [&] {
        Posted([this] {
          if (controls::TSmartMenu* menu = controls::TopSmartMenu(FView->Context());
              menu != nullptr && menu->Showing())
            menu->PrevMenu();
        });
      });
    }
  }

  void CloseMenu() {
    // Escape goes in as a real key first; any menu still showing after it is closed by posted
    // work.
    FWindow->KeyDown(platform::VK_ESCAPE);
    FWindow->KeyUp(platform::VK_ESCAPE);
    Posted([this] {
      if (controls::TSmartMenu* menu = controls::TopSmartMenu(FView->Context());
          menu != nullptr && menu->Showing())
        menu->PopDown();
    });
  }

  void Key(platform::TVirtualKey key, TShiftState shift = {}) {
    FWindow->KeyDown(key, shift);
    FWindow->KeyUp(key, shift);
  }

  // The keys of the tabs and the folders, in the browsed folder. Deleting asks first, and the
  // headless answer is no; the trash has no folder.
  void PressKeys() {
    const TShiftState ctrl{TShiftState::ssCtrl}, alt{TShiftState::ssAlt},
        shift{TShiftState::ssShift};
    const std::vector<std::pair<const char*, std::function<void()>>> keys = {
        {"go to the browsed folder", [&] { Posted([&] { FView->GoToPath(FBrowse); }); }},
        {"Ctrl+A", [&] { Key('A', ctrl); }},
        {"Ctrl+C", [&] { Key('C', ctrl); }},
        {"Ctrl+V", [&] { Key('V', ctrl); }},
        {"Delete", [&] { Key(platform::VK_DELETE); }},
        {"Alt+Return", [&] { Key(platform::VK_RETURN, alt); }},
        {"F2", [&] { Key(platform::VK_F2); }},
        {"typing", [&] { FWindow->Type(U"n\u00e9"); }},
        {"Escape", [&] { Key(platform::VK_ESCAPE); }},
        {"arrows",
         [&] {
           for (platform::TVirtualKey key :
                {platform::VK_DOWN, platform::VK_RIGHT, platform::VK_UP, platform::VK_LEFT})
             Key(key);
           Key(platform::VK_DOWN, shift);
         }},
        {"Home, End, Page Up, Page Down",
         [&] {
           for (platform::TVirtualKey key :
                {platform::VK_END, platform::VK_HOME, platform::VK_NEXT, platform::VK_PRIOR})
             Key(key);
         }},
        {"Return", [&] { Key(platform::VK_RETURN); }},
        {"Backspace", [&] { Key(platform::VK_BACK); }},
        {"Alt+Left", [&] { Key(platform::VK_LEFT, alt); }},
        {"Alt+Right", [&] { Key(platform::VK_RIGHT, alt); }},
        {"Tab", [&] { Key(platform::VK_TAB); }},
        {"Ctrl+1", [&] { Key('1', ctrl); }},
        {"Ctrl+2", [&] { Key('2', ctrl); }},
        {"Ctrl+3", [&] { Key('3', ctrl); }},
        {"wheel", [&] { FWindow->Wheel(-120, kWindowWidth / 2, kWindowHeight / 2); }},
        {"pointer leaves", [&] { FWindow->MouseLeave(); }},
    };
    // Spread keeps the script's order and always starts with going back to the browsed folder.
    for (const auto& [name, press] : Spread(keys, FLimits.MaxKeys)) Step(name, press);
  }

  // The program went on: whatever failed on the way, the window still shows the view.
  void PaintsStill() {
    // Paint invalidates the window and runs the loop; an unchanged paint count means the view
    // stopped painting.
    const int before = FWindow->PaintCount();
    Paint();
    if (FWindow->PaintCount() == before)
      FReport.Problems.push_back("the view no longer paints after the script");
  }

  void ShutDown() {
    // The paint count is read before the window closes.
    if (FWindow) FReport.Paints = FWindow->PaintCount();
    if (FWindow) FWindow->RequestClose();
    // The view is detached from its window and destroyed before the window.
    if (FView) FView->Detach();
    FView.reset();
    FWindow.reset();
  }

  // Owned by the caller and must outlive the driver.
  platform::headless::THeadlessBackend& FBackend;
  const std::string FBrowse;
  const TDriveLimits FLimits;
  TWatchdog FWatchdog;
  // NORVO_DRIVE_TRACE=1 in the environment: each step's wall time and paints on stderr.
  const bool FTrace = std::getenv("NORVO_DRIVE_TRACE") != nullptr;
  // The view goes before its window.
  std::unique_ptr<platform::headless::THeadlessWindow> FWindow;
  // Members are destroyed in reverse order of declaration, so FView also goes before FWindow when
  // the driver is destroyed.
  std::unique_ptr<shell::TNorView> FView;
  TDriveReport FReport;
};

}  // namespace

// The driver is a temporary: after Run returns, its destructor stops and joins the watchdog
// thread.
TDriveReport DriveView(platform::headless::THeadlessBackend& backend,
                       const std::string& browseFolder, const TDriveLimits& limits) {
  return TDriver(backend, browseFolder, limits).Run();
}

}  // namespace sweep
