// Icons from the GTK icon theme. A thread of the icons' own keeps a theme object and answers
// which picture file stands for a list of icon names; the file is decoded on the caller's
// thread. Reading the theme's index takes milliseconds, and the interface thread never waits
// for it: not at start-up, not for a folder of many kinds of files. The theme is the one the
// desktop's settings name, and follows them. Icons of content types, programs and drive kinds
// are kept once decoded, per name and size, until the theme changes; launchers' icons are looked
// up each time (their files may change).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Icons.h"

namespace platform::gtk {

class TGtkIcons : public Icons {
 public:
  // Interface thread, after the toolkit is up.
  TGtkIcons();
  ~TGtkIcons() override;  // interface thread
  TGtkIcons(const TGtkIcons&) = delete;
  TGtkIcons& operator=(const TGtkIcons&) = delete;

  bool ForPath(const std::string& path, int size, gfx::TBitmap32& out) override;
  bool ForContentType(const std::string& contentType, int size, gfx::TBitmap32& out) override;
  bool ForLauncher(const std::string& desktopFile, int size, gfx::TBitmap32& out) override;
  bool ForVolume(const TVolumeInfo& volume, int size, gfx::TBitmap32& out) override;

  // A theme of its own instead of the desktop's (for tests), found in the folders SearchPath.
  void UseTheme(const std::vector<std::string>& searchPath, const std::string& themeName);

 private:
  // The first of Names the theme has, decoded at Size; kept under Key when Key is not empty.
  bool Themed(const std::string& key, const std::vector<std::string>& names, int size,
              gfx::TBitmap32& out);
  // Runs Job on the theme thread, started with the first, and waits for it.
  void OnThemeThread(const std::function<void()>& job);
  void RunThemeThread();
  void* Theme();  // GtkIconTheme*; theme thread
  // Theme thread: the theme named Name (the default when empty) from now on.
  void UseThemeName(const std::string& name);
  void ForgetIcons();
  static void OnThemeChanged(void* theme, void* self);
  static void OnSettingsThemeChanged(void* settings, void* property, void* self);

  std::mutex FLock;
  std::map<std::pair<std::string, int>, gfx::TBitmap32> FCache;  // under FLock

  struct TJob {
    const std::function<void()>* Run;
    bool Done = false;
  };
  std::mutex FJobLock;
  std::condition_variable FJobWake;  // a job waits, or the thread is to stop
  std::condition_variable FJobDone;
  std::deque<TJob*> FJobs;  // under FJobLock
  bool FStopping = false;   // under FJobLock
  std::thread FThemeThread;

  std::string FThemeName;     // the desktop's theme, read on the interface thread
  void* FSettings = nullptr;  // GtkSettings*, whose theme name is followed
  // The theme thread's own until it ends; then the interface thread lets it go. The theme
  // reports its changes on the interface thread, so it is never let go on another one.
  void* FTheme = nullptr;  // GtkIconTheme*
};

}  // namespace platform::gtk
