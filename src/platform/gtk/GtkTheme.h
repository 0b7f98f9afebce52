// The toolkit's theme, loaded after the first frame.
//
// The main window draws every pixel itself; the theme styles only the toolkit's own windows
// (dialogs, menus, the properties and progress windows). Reading a theme's style sheets costs
// the start about 15 ms, so on a display whose windows carry no toolkit-drawn frames the toolkit
// starts with an empty built-in sheet, and the real theme is read a second after the main
// window's first frame, or earlier when a toolkit window is shown before that.
#pragma once

namespace platform::gtk {

class TToolkitTheme {
 public:
  // Right after the toolkit is initialised and before anything asks for its settings; once per
  // process. Defers only on X11, where the window manager draws the windows' frames, and while
  // the process has one thread: the toolkit reads the theme's name from the environment, which
  // is changed for that moment and then restored. True when deferred.
  static bool Defer();
  static bool Deferred();  // the empty sheet is still in place
  // Reads the real theme now, the one the toolkit would have read at its start (GTK_THEME,
  // else the desktop's choice). No effect once loaded or when never deferred.
  static void Load();
  // Loads it a second from now, when the loop has nothing more urgent to do.
  static void LoadLater();
  // A window that draws itself: showing it does not need the theme. Widget is a GtkWidget*.
  static void MarkSelfDrawn(void* widget);
};

}  // namespace platform::gtk
