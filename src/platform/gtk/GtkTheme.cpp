#include "platform/gtk/GtkTheme.h"

#include <dirent.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

extern "C" {
// The empty sheet, compiled from theme/StartTheme.gresource.xml.
void norvo_start_theme_register_resource(void);
void norvo_start_theme_unregister_resource(void);
}

namespace platform::gtk {
namespace {

constexpr const char* kThemeVariable = "GTK_THEME";
constexpr const char* kStartTheme = "NorvoStart";
constexpr const char* kSelfDrawnKey = "norvo-self-drawn";
constexpr unsigned kLoadDelayMs = 1000;

bool gAsked = false;  // the toolkit's settings exist from the first Defer on: once only
bool gDeferred = false;
bool gLoadQueued = false;

bool SingleThreaded() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return false;
  int count = 0;
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count == 1;
}

bool OnX11() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
#else
  return false;
#endif
}

// A toolkit window reads the theme before any of its showing is done: showing measures and
// maps it with the styles of that moment, and a theme read later would restyle and resize the
// shown window a frame after.
void (*gWindowShow)(GtkWidget*) = nullptr;

void ShowWithTheTheme(GtkWidget* window) {
  if (gDeferred && g_object_get_data(G_OBJECT(window), kSelfDrawnKey) == nullptr)
    TToolkitTheme::Load();
  gWindowShow(window);
}

// Every window class made from now on inherits the wrapper (dialogs, menus' windows); it
// stays in place, and only forwards once the theme is read.
void WrapWindowShow() {
  auto* windowClass = GTK_WIDGET_CLASS(g_type_class_ref(GTK_TYPE_WINDOW));
  gWindowShow = windowClass->show;
  windowClass->show = ShowWithTheTheme;
}

gboolean LoadNow(gpointer) {
  TToolkitTheme::Load();
  return G_SOURCE_REMOVE;
}

}  // namespace

bool TToolkitTheme::Defer() {
  if (gAsked) return false;
  gAsked = true;
  if (!OnX11() || !SingleThreaded()) return false;
  std::optional<std::string> userTheme;
  if (const char* value = std::getenv(kThemeVariable)) userTheme = value;
  norvo_start_theme_register_resource();
  setenv(kThemeVariable, kStartTheme, 1);
  gtk_settings_get_default();  // made now, with the empty sheet
  if (userTheme)
    setenv(kThemeVariable, userTheme->c_str(), 1);
  else
    unsetenv(kThemeVariable);
  gDeferred = true;
  WrapWindowShow();
  return true;
}

bool TToolkitTheme::Deferred() { return gDeferred; }

void TToolkitTheme::Load() {
  if (!gDeferred) return;
  gDeferred = false;
  // The toolkit reads its theme again whenever the theme's name changes; the environment is
  // the user's again, so it reads the theme it would have read at its start.
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_notify(G_OBJECT(settings), "gtk-theme-name");
  norvo_start_theme_unregister_resource();
}

void TToolkitTheme::LoadLater() {
  if (!gDeferred || gLoadQueued) return;
  gLoadQueued = true;
  // Not at the first idle moment: during the start the loop is idle only while it waits for the
  // workers' first results, and reading the theme would hold those back.
  g_timeout_add_full(G_PRIORITY_LOW, kLoadDelayMs, LoadNow, nullptr, nullptr);
}

void TToolkitTheme::MarkSelfDrawn(void* widget) {
  g_object_set_data(G_OBJECT(widget), kSelfDrawnKey, GINT_TO_POINTER(1));
}

}  // namespace platform::gtk
