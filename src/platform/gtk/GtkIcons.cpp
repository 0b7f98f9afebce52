/*
 * Turns content types, paths, launchers and volume kinds into theme icons as 32-bit bitmaps. Every
 * call into the GtkIconTheme goes through OnThemeThread, which queues a job for one lazily started
 * thread and blocks until that thread has run it; picture files are decoded back on the calling
 * thread. Results are kept in FCache by key and size under FLock. They are forgotten whenever the
 * theme, its search path or the desktop's theme setting changes. The destructor stops the theme
 * thread before releasing the settings and theme objects.
 */
#include "platform/gtk/GtkIcons.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Path.h"
#include "platform/gtk/GlibText.h"
#include "platform/gtk/GtkPixbuf.h"

namespace platform::gtk {

namespace {

bool Decode(const std::string& file, int size, gfx::TBitmap32& out) {
  // Scaled to fit a size by size square, keeping proportions; an unreadable file gives false.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale(file.c_str(), size, size, TRUE, nullptr);
  if (!pixbuf) return false;
  PixbufToBitmap(pixbuf, out);
  g_object_unref(pixbuf);
  return !out.Empty();
}

// The theme names GIO gives for a content type, then the generic document.
std::vector<std::string> NamesOfType(const std::string& contentType) {
  std::vector<std::string> names;
  GIcon* icon = g_content_type_get_icon(contentType.c_str());
  if (icon && G_IS_THEMED_ICON(icon))
    for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name;
         ++name)
      names.emplace_back(*name);
  if (icon) g_object_unref(icon);
  // Appended last, so it is tried only after every name GIO gave.
  names.emplace_back("application-x-generic");
  return names;
}

}  // namespace

TGtkIcons::TGtkIcons() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  // Kept referenced so the theme-name handler can be disconnected in the destructor.
  FSettings = g_object_ref(settings);
  gchar* name = nullptr;
  g_object_get(settings, "gtk-icon-theme-name", &name, nullptr);
  FThemeName = Adopt(name);
  g_signal_connect(settings, "notify::gtk-icon-theme-name", G_CALLBACK(OnSettingsThemeChanged),
                   this);
}

TGtkIcons::~TGtkIcons() {
  {
    std::lock_guard<std::mutex> guard(FJobLock);
    // Set under the lock so the theme thread cannot miss it between checking and waiting.
    FStopping = true;
  }
  FJobWake.notify_all();
  // Joined before the handlers are disconnected, so no job still touches the theme while it is
  // released.
  if (FThemeThread.joinable()) FThemeThread.join();
  if (FSettings) {
    g_signal_handlers_disconnect_by_data(FSettings, this);
    g_object_unref(FSettings);
  }
  if (FTheme) {
    g_signal_handlers_disconnect_by_data(FTheme, this);
    g_object_unref(FTheme);
  }
}

void TGtkIcons::OnThemeThread(const std::function<void()>& run) {
  // The job lives on this caller's stack, which stays valid because the caller waits until Done.
  TJob job{&run};
  std::unique_lock<std::mutex> lock(FJobLock);
  // Once shutdown has begun the job is not run and the caller returns at once.
  if (FStopping) return;
  // The thread is started on first use.
  if (!FThemeThread.joinable()) FThemeThread = std::thread([this] { RunThemeThread(); });
  FJobs.push_back(&job);
  FJobWake.notify_one();
  FJobDone.wait(lock, [&] { return job.Done; });
}

void TGtkIcons::RunThemeThread() {
  for (;;) {
    TJob* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(FJobLock);
      FJobWake.wait(lock, [this] { return FStopping || !FJobs.empty(); });
      if (FStopping) {
        // Whoever still waits goes on without an answer.
        for (TJob* waiting : FJobs) waiting->Done = true;
        FJobs.clear();
        break;
      }
      job = FJobs.front();
      FJobs.pop_front();
    }
    (*job->Run)();
    {
      std::lock_guard<std::mutex> guard(FJobLock);
      job->Done = true;
    }
    FJobDone.notify_all();
  }
  // Wakes callers whose jobs were marked done during shutdown.
  FJobDone.notify_all();
}

void* TGtkIcons::Theme() {
  if (!FTheme) {
    // A private theme rather than the default one, created on the theme thread, since only jobs
    // run through OnThemeThread call Theme.
    GtkIconTheme* theme = gtk_icon_theme_new();
    if (!FThemeName.empty()) gtk_icon_theme_set_custom_theme(theme, FThemeName.c_str());
    // Reported on the interface thread, where the icons kept are forgotten under their lock.
    g_signal_connect(theme, "changed", G_CALLBACK(OnThemeChanged), this);
    FTheme = theme;
  }
  return FTheme;
}

void TGtkIcons::UseTheme(const std::vector<std::string>& searchPath, const std::string& themeName) {
  OnThemeThread([&] {
    auto* theme = static_cast<GtkIconTheme*>(Theme());
    std::vector<const gchar*> folders;
    for (const std::string& folder : searchPath) folders.push_back(folder.c_str());
    gtk_icon_theme_set_search_path(theme, folders.data(), gint(folders.size()));
    UseThemeName(themeName);
  });
  // Icons kept from the old theme are dropped after the switch, so none of them is returned again.
  ForgetIcons();
}

void TGtkIcons::UseThemeName(const std::string& name) {
  FThemeName = name;
  if (FTheme)
    gtk_icon_theme_set_custom_theme(static_cast<GtkIconTheme*>(FTheme),
                                    name.empty() ? nullptr : name.c_str());
}

void TGtkIcons::ForgetIcons() {
  std::lock_guard<std::mutex> guard(FLock);
  FCache.clear();
}

void TGtkIcons::OnThemeChanged(void*, void* self) { static_cast<TGtkIcons*>(self)->ForgetIcons(); }

void TGtkIcons::OnSettingsThemeChanged(void* settings, void*, void* self) {
  auto* icons = static_cast<TGtkIcons*>(self);
  gchar* name = nullptr;
  g_object_get(settings, "gtk-icon-theme-name", &name, nullptr);
  const std::string wanted = Adopt(name);
  // The name is read here but applied on the theme thread, where all theme calls happen.
  icons->OnThemeThread([&] { icons->UseThemeName(wanted); });
  icons->ForgetIcons();
}

bool TGtkIcons::Themed(const std::string& key, const std::vector<std::string>& names, int size,
                       gfx::TBitmap32& out) {
  // An empty key means the result is not cached, as for launcher icons, whose names vary from file
  // to file.
  if (size <= 0 || names.empty()) return false;
  if (!key.empty()) {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FCache.find({key, size});
    if (it != FCache.end()) {
      out = it->second;
      return true;
    }
  }
  // The theme answers with a picture file; a picture it holds in no file (a built-in one) is
  // drawn there and then.
  std::string file;
  gfx::TBitmap32 drawn;
  OnThemeThread([&] {
    auto* theme = static_cast<GtkIconTheme*>(Theme());
    std::vector<const gchar*> list;
    for (const std::string& name : names) list.push_back(name.c_str());
    list.push_back(nullptr);
    GtkIconInfo* info =
        gtk_icon_theme_choose_icon(theme, list.data(), size, GTK_ICON_LOOKUP_FORCE_SIZE);
    if (!info) return;
    if (const gchar* name = gtk_icon_info_get_filename(info)) {
      file = name;
    } else if (GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr)) {
      PixbufToBitmap(pixbuf, drawn);
      g_object_unref(pixbuf);
    }
    g_object_unref(info);
  });
  gfx::TBitmap32 icon;
  if (!file.empty()) {
    // Decoding happens here, on the caller's thread, so the theme thread is busy only for the
    // lookup.
    if (!Decode(file, size, icon)) return false;
  } else if (!drawn.Empty()) {
    icon = std::move(drawn);
  } else {
    return false;
  }
  if (!key.empty()) {
    std::lock_guard<std::mutex> guard(FLock);
    // The cache keeps its own copy; the caller gets the other.
    FCache[{key, size}] = icon;
  }
  out = std::move(icon);
  return true;
}

bool TGtkIcons::ForContentType(const std::string& contentType, int size, gfx::TBitmap32& out) {
  if (contentType.empty()) return false;
  return Themed("type:" + contentType, NamesOfType(contentType), size, out);
}

bool TGtkIcons::ForPath(const std::string& path, int size, gfx::TBitmap32& out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)  // a link to nothing still has a picture
    return lstat(path.c_str(), &st) == 0 && ForContentType("inode/symlink", size, out);
  if (S_ISDIR(st.st_mode)) return ForContentType("inode/directory", size, out);
  // A launcher whose icon cannot be found falls through to the checks below.
  if (S_ISREG(st.st_mode) && path.ends_with(".desktop") && ForLauncher(path, size, out))
    return true;
  if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0)
    return Themed("program", {"application-x-executable", "application-x-generic"}, size, out);
  // By name alone: a listing of many files never reads their contents for an icon.
  const std::string name = base::BaseName(path);
  // "notes.txt" is guessed from its name alone; a name that gives no type falls back to
  // application/octet-stream.
  std::string type = Adopt(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
  return ForContentType(type.empty() ? "application/octet-stream" : type, size, out);
}

bool TGtkIcons::ForLauncher(const std::string& desktopFile, int size, gfx::TBitmap32& out) {
  GKeyFile* keys = g_key_file_new();
  std::string icon;
  if (g_key_file_load_from_file(keys, desktopFile.c_str(), G_KEY_FILE_NONE, nullptr))
    icon = Adopt(g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_ICON,
                                       nullptr));
  g_key_file_free(keys);
  // An absolute Icon value is decoded directly and never cached.
  if (!icon.empty() && icon[0] == '/') {
    gfx::TBitmap32 picture;
    if (!Decode(icon, size, picture)) return false;
    out = std::move(picture);
    return true;
  }
  std::vector<std::string> names;
  if (!icon.empty()) {
    // Older launchers name the theme icon with its file's extension.
    for (const char* ext : {".png", ".svg", ".xpm"})
      if (icon.ends_with(ext)) icon.resize(icon.size() - 4);
    names.push_back(icon);
  }
  names.emplace_back("application-x-executable");
  return Themed({}, names, size, out);
}

bool TGtkIcons::ForVolume(const TVolumeInfo& volume, int size, gfx::TBitmap32& out) {
  std::vector<std::string> names;
  // The list of names ends with a null entry.
  for (const char* const* name = VolumeIconNames(volume.Kind); *name; ++name)
    names.emplace_back(*name);
  // Cached per kind, so all volumes of one kind share one icon.
  return Themed("volume:" + std::to_string(int(volume.Kind)), names, size, out);
}

}  // namespace platform::gtk
