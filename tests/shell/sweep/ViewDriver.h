// The real main view driven from outside, as a person would use it, on the headless backend: an
// application folder made from a complete Data folder, and one fixed script that starts the
// view, paints, clicks every visible control, opens every menu and sub-menu, presses the keys the
// program handles and shuts it down. The bad-input sweep and the start-up fuzz target both run
// it, each with data files of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/HeadlessBackend.h"

namespace shell {
class TNorView;
}

namespace sweep {

// The data files the view reads, relative to the application folder; the last two are the
// browsed folder's own look.
inline constexpr const char* kSettingsFile = "Data/Settings.NVS";
inline constexpr const char* kMenusFile = "Data/Menus.NVS";
inline constexpr const char* kTypesFile = "Data/Types.NVS";
inline constexpr const char* kControlThemeFile = "Data/Themes/Controls/Default/ThemeData.NVS";
inline constexpr const char* kButtonThemeFile = "Data/Themes/Buttons/Default/ThemeData.NVS";
inline constexpr const char* kButtonPartFile =
    "Data/Themes/Buttons/Default/Places.RecycleBin/Theme.nvs";
inline constexpr const char* kLanguageFile = "Data/Language/English.NVL";
inline constexpr const char* kAboutFile = "Data/Language/English.NVA";
inline constexpr const char* kOtherLanguageFile = "Data/Language/Deutsch.NVL";
inline constexpr const char* kFolderThemeFile = "Browse/ThemeData.NVS";
inline constexpr const char* kFolderPictureFile = "Browse/Folder.NVB";
const std::vector<std::string>& DataFiles();

// A scratch application folder: a copy of the Data folder of Source (an application folder
// whose Data holds the theme's pictures), and the folder "Browse" that the last session opens,
// with a few entries and a look of its own. Removed with everything in it at the end.
class TAppFolder {
 public:
  explicit TAppFolder(const std::string& source);
  ~TAppFolder();
  TAppFolder(const TAppFolder&) = delete;
  TAppFolder& operator=(const TAppFolder&) = delete;

  const std::string& Root() const { return FRoot; }
  std::string Path(const std::string& relative) const { return FRoot + "/" + relative; }
  std::string BrowseFolder() const { return Path("Browse"); }
  // The file as it was made (every data file of DataFiles()), before any change.
  const std::string& Original(const std::string& relative) const;
  // Every data file and the browsed folder as made, then each file of Files (relative path,
  // bytes) written as given, except in the settings file: its last session opens the browsed
  // folder, and a background fade that is on ("AnimBackground(1)") is turned off.
  using TFiles = std::vector<std::pair<std::string, std::string>>;
  void Prepare(const TFiles& files = {}) const;
  void Prepare(const std::string& file, const std::string& bytes) const {
    Prepare(TFiles{{file, bytes}});
  }

 private:
  void ResetBrowseFolder() const;
  std::string FRoot;
  std::vector<std::pair<std::string, std::string>> FOriginals;
};

// Aborts the process, naming the step, when one step of the script runs longer than its limit:
// a handler that never returns cannot be bounded any other way.
class TWatchdog {
 public:
  explicit TWatchdog(std::chrono::milliseconds limit);
  ~TWatchdog();
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;
  void Arm(const std::string& step);
  void Disarm();

 private:
  void Watch();
  std::chrono::milliseconds FLimit;
  std::mutex FLock;
  std::condition_variable FSignal;
  std::string FStep;
  std::chrono::steady_clock::time_point FDeadline;
  bool FArmed = false;
  bool FStop = false;
  std::thread FThread;
};

struct TDriveLimits {
  // How long the view may take to finish its background work after one step (real time).
  int SettleMs = 20000;
  // The most controls clicked, and the deepest sub-menu opened.
  int MaxClicks = 120;
  int MaxMenuDepth = 3;
  // The most right clicks (the folder's empty space first), menus of the menu file opened by
  // name, and keys pressed (in the order of the script). Where there are more than the most,
  // an even spread of them is taken, always with the first.
  int MaxRightClicks = 2;
  int MaxMenus = 1000;
  int MaxKeys = 1000;
  // Longer than this inside one call into the view aborts (0: no watchdog).
  int StepLimitMs = 60000;

  // The short script: start, paint, resize, a few clicks, one right click, one menu of the
  // menu file without its sub-menus, a few keys and the shut-down, about twenty steps in all
  // (a fuzzer runs it many times a second).
  static TDriveLimits Short() {
    TDriveLimits limits;
    limits.MaxClicks = 4;
    limits.MaxMenuDepth = 1;
    limits.MaxRightClicks = 1;
    limits.MaxMenus = 1;
    limits.MaxKeys = 6;
    return limits;
  }
};

// What one run of the script did.
struct TDriveReport {
  // What would end or freeze the real program, in order: an exception that escaped a call the
  // program makes outside the error boundary (the start, the shut-down), a step after which the
  // view never settled, or a view that no longer paints after the script. Empty when all went
  // well.
  std::vector<std::string> Problems;
  // The steps during which a handler failed at the error boundary: the program went on, the
  // handler ended early. "step: message of the last failure (N failures)".
  std::vector<std::string> HandlerFailures;
  int ControlsClicked = 0;
  int MenusShown = 0;  // the menus and sub-menus that showed
  int Paints = 0;

  // What counts against the run: every problem, and every handler failure but the conversion
  // error of a malformed number (which ends the handler that read it and nothing more).
  std::vector<std::string> Faults() const;
};

// Whether a handler failure is the conversion error a malformed integer or boolean in a
// parameter string raises.
bool IsConversionError(const std::string& failure);

// Runs the script on the application folder that is the current folder; the backend must use
// the virtual clock.
TDriveReport DriveView(platform::headless::THeadlessBackend& backend,
                       const std::string& browseFolder, const TDriveLimits& limits = {});

// Makes the application folder the current one and the path context follow it for the life of
// the object, putting back the previous ones at the end.
class TCurrentAppFolder {
 public:
  explicit TCurrentAppFolder(const std::string& root);
  ~TCurrentAppFolder();
  TCurrentAppFolder(const TCurrentAppFolder&) = delete;
  TCurrentAppFolder& operator=(const TCurrentAppFolder&) = delete;

 private:
  std::string FOldFolder;
  struct TSaved;
  std::unique_ptr<TSaved> FSaved;
};

}  // namespace sweep
