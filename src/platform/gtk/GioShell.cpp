/*
 * Implements the desktop shell services on GIO and GTK: opening files and launchers, starting
 * programs, finding the applications for a content type, showing items in the file browser, and
 * popping up context menus and properties windows. Desktop entries get their own handling
 * throughout: a launcher is started through GDesktopAppInfo, a Link entry with a file: URL counts
 * as a shortcut, any other entry is opened like a plain file. ShowInFileBrowser and ContextMenu
 * finish on the default main context, carrying heap state through callbacks that free it or tie it
 * to the menu. Failures come back as readable text through an out parameter.
 */
#include "platform/gtk/GioShell.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/Path.h"
#include "platform/ErrorBoundary.h"
#include "platform/Fs.h"
#include "platform/Volumes.h"
#include "platform/gtk/GlibText.h"
#include "platform/gtk/GtkPropertiesWindow.h"

namespace platform::gtk {

namespace {

// A null text gives an empty string; the text itself is only read, never freed.
std::string Text(const gchar* text) { return text ? std::string(text) : std::string(); }

// A desktop entry of type Link stands for its URL; only local files count as targets, so a
// web link stays a launcher that opens its URL.
std::string DesktopLinkTarget(const std::string& file) {
  GKeyFile* keys = g_key_file_new();
  std::string target;
  // A missing or unreadable file, a missing key or a URL that is not file: all leave Target empty.
  if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
    std::string type = Adopt(g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP,
                                                   G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
    std::string url = Adopt(
        g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_URL, nullptr));
    if (type == G_KEY_FILE_DESKTOP_TYPE_LINK && g_str_has_prefix(url.c_str(), "file:"))
      target = Adopt(g_filename_from_uri(url.c_str(), nullptr, nullptr));
  }
  g_key_file_free(keys);
  return target;
}

// Takes over Error and frees it; a null error, or one without a message, gives "unknown error", so
// callers may pass whatever a failed GLib call left.
std::string TakeMessage(GError* error) {
  std::string message = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return message;
}

// The name alone is not enough: the path must be a regular file, so a folder or a dangling link
// named x.desktop is treated like any other path.
bool IsDesktopEntry(const std::string& path) {
  struct stat st;
  return path.ends_with(".desktop") && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UriOf(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  std::string uri = Adopt(g_file_get_uri(file));
  g_object_unref(file);
  return uri;
}

// The files Args name, relative ones taken from WorkDir; a list of new GFile references.
GList* FilesOf(const std::vector<std::string>& args, const std::string& workDir) {
  // An argument that is a URI stays one; with WorkDir empty, relative paths resolve against the
  // process's current folder.
  GList* files = nullptr;
  for (const std::string& arg : args) {
    GFile* file = workDir.empty()
                      ? g_file_new_for_commandline_arg(arg.c_str())
                      : g_file_new_for_commandline_arg_and_cwd(arg.c_str(), workDir.c_str());
    files = g_list_append(files, file);
  }
  return files;
}

bool OpenUri(const std::string& uri, std::string& error) {
  GError* failure = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &failure)) return true;
  error = TakeMessage(failure);
  return false;
}

// The path is put before GLib's message, e.g. Cannot open "/tmp/a.xyz": followed by the reason.
bool OpenWithDefault(const std::string& path, std::string& error) {
  if (OpenUri(UriOf(path), error)) return true;
  error = "Cannot open \"" + path + "\": " + error;
  return false;
}

// Runs in the launched child before its program starts: the working folder a launcher that
// names none of its own starts in.
void EnterFolder(gpointer folder) {
  // The folder was checked before the launch; if it vanished since, the current one serves.
  const int failed = chdir(static_cast<const char*>(folder));
  (void)failed;
}

bool LaunchDesktopEntry(GDesktopAppInfo* app, const std::vector<std::string>& args,
                        const std::string& workDir, std::string& error) {
  // The launcher takes URIs, so the files are turned into URI strings and their GFile references
  // dropped at once; the strings are freed after the launch.
  GList* files = FilesOf(args, workDir);
  GList* uris = nullptr;
  for (GList* item = files; item; item = item->next)
    uris = g_list_append(uris, g_file_get_uri(static_cast<GFile*>(item->data)));
  g_list_free_full(files, g_object_unref);
  // A launcher's own Path= wins; otherwise it starts in WorkDir.
  const bool ownFolder =
      !Adopt(g_desktop_app_info_get_string(app, G_KEY_FILE_DESKTOP_KEY_PATH)).empty();
  // Decides whether EnterFolder runs in the child: WorkDir "/home/u/src" and no Path= key gives a
  // change into that folder; with Path= set, or with no WorkDir, no child setup runs.
  const bool enter = !workDir.empty() && !ownFolder;
  GError* failure = nullptr;
  // SEARCH_PATH lets the launcher's command be found on PATH; standard input comes from /dev/null,
  // so the child never reads this program's input.
  const bool launched = g_desktop_app_info_launch_uris_as_manager(
      app, uris, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
      enter ? EnterFolder : nullptr, enter ? const_cast<char*>(workDir.c_str()) : nullptr, nullptr,
      nullptr, &failure);
  g_list_free_full(uris, g_free);
  if (!launched) error = TakeMessage(failure);
  return launched;
}

// The program a Launch names: a path (relative ones taken from WorkDir) to an executable file,
// or a name found on PATH.
std::string ResolveProgram(const std::string& program, const std::string& workDir) {
  // A name without a slash is looked up only on PATH, never in WorkDir; it gives the full path
  // found there, or empty. Program must not be empty: Launch checks that first.
  if (program.find('/') == std::string::npos) return Adopt(g_find_program_in_path(program.c_str()));
  // A relative path with a slash, e.g. "bin/tool" with WorkDir "/opt/x", becomes
  // "/opt/x/bin/tool"; it must then be a regular file this process may execute, else the result is
  // empty.
  std::string path = program[0] == '/' || workDir.empty() ? program : workDir + "/" + program;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0)
    return {};
  return path;
}

// ShowInFileBrowser's work on the default main context.
struct TShowRequest {
  // Uris go to the file browser's ShowItems call; Folders, each parent folder once, are opened one
  // by one through OpenFolder when the bus or that call fails.
  std::vector<std::string> Uris;
  std::vector<std::string> Folders;
  std::function<bool(const std::string&, std::string&)> OpenFolder;
};

void FallBack(TShowRequest* request) {
  // Takes over the request and frees it when done; each path through the callbacks ends either
  // here or in a plain delete.
  std::unique_ptr<TShowRequest> owned(request);
  std::string ignored;  // nobody waits for an answer any more; the folders are opened as asked
  for (const std::string& folder : owned->Folders) owned->OpenFolder(folder, ignored);
}

// Whether a session bus is there to ask (without one, connecting would try to start one).
bool SessionBusKnown() {
  // A nonempty DBUS_SESSION_BUS_ADDRESS settles it; otherwise $XDG_RUNTIME_DIR/bus must exist and
  // be a socket.
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct stat st;
  return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
         S_ISSOCK(st.st_mode);
}

void OnShowItemsReply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<TShowRequest*>(data);
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
  // Any failure, including no answer within the 10 second timeout, falls back to opening the
  // folders.
  if (!reply) {
    g_error_free(failure);
    FallBack(request);
    return;
  }
  g_variant_unref(reply);
  delete request;
}

void OnSessionBus(GObject*, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<TShowRequest*>(data);
  GError* failure = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &failure);
  if (!bus) {
    g_error_free(failure);
    FallBack(request);
    return;
  }
  // The program ends its own way when the session goes (saving what it must), never by the
  // signal GLib would raise when the bus closes.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  // ShowItems gets the URIs as an array of strings followed by an empty string; the reply handler
  // owns the request from here on.
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const std::string& uri : request->Uris) g_variant_builder_add(&uris, "s", uri.c_str());
  // A file browser that is not running yet is started by the bus: give it time to come up.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 10000,
                         nullptr, OnShowItemsReply, request);
  g_object_unref(bus);
}

gboolean StartShowItems(gpointer data) {
  // Runs once on the default main context; with no bus known, the folders are opened at once
  // instead of asking GLib to connect.
  if (SessionBusKnown())
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, OnSessionBus, data);
  else
    FallBack(static_cast<TShowRequest*>(data));
  return G_SOURCE_REMOVE;
}

// Icon is the serialized GIcon string, empty when the application has none; IsDefault marks the
// type's default handler.
TAppInfo InfoOf(GAppInfo* app, bool isDefault) {
  TAppInfo info;
  info.Id = Text(g_app_info_get_id(app));
  info.Name = Text(g_app_info_get_display_name(app));
  info.Executable = Text(g_app_info_get_executable(app));
  if (GIcon* icon = g_app_info_get_icon(app)) info.Icon = Adopt(g_icon_to_string(icon));
  info.IsDefault = isDefault;
  return info;
}

// A context menu's entries and actions, kept with the menu until it is destroyed.
struct TMenuState {
  std::vector<TMenuEntry> Entries;
  TContextMenuActions Actions;
};

void OnMenuItem(GtkMenuItem* item, gpointer data) {
  // The entry was stored on the item by AddMenuEntries and points into State's Entries, which live
  // as long as the menu does.
  auto* state = static_cast<TMenuState*>(data);
  const auto* entry =
      static_cast<const TMenuEntry*>(g_object_get_data(G_OBJECT(item), "norvo-entry"));
  if (entry) Guarded([&] { RunMenuEntry(*entry, state->Actions); });  // the menu has closed already
}

void AddMenuEntries(GtkMenuShell* shell, const std::vector<TMenuEntry>& entries,
                    TMenuState* state) {
  for (const TMenuEntry& entry : entries) {
    // Separators stay sensitive so they draw normally; an item with a submenu gets no handler, so
    // only leaf items run commands.
    GtkWidget* item = entry.Command == TMenuCommand::mcSeparator
                          ? gtk_separator_menu_item_new()
                          : gtk_menu_item_new_with_mnemonic(entry.Caption.c_str());
    gtk_widget_set_sensitive(item, entry.Enabled || entry.Command == TMenuCommand::mcSeparator);
    if (!entry.Submenu.empty()) {
      GtkWidget* submenu = gtk_menu_new();
      AddMenuEntries(GTK_MENU_SHELL(submenu), entry.Submenu, state);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    } else if (entry.Command != TMenuCommand::mcSeparator) {
      // Items keep pointers into Entries, so Entries must not change after the menu is built.
      g_object_set_data(G_OBJECT(item), "norvo-entry", const_cast<TMenuEntry*>(&entry));
      g_signal_connect(item, "activate", G_CALLBACK(OnMenuItem), state);
    }
    gtk_menu_shell_append(shell, item);
  }
}

// The TMenuState goes with the menu: its data is released through DeleteMenuState when the menu
// object is finalized.
gboolean DestroyMenu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  return G_SOURCE_REMOVE;
}

// The chosen item is activated after the menu closes, in the same turn of the loop: the menu
// goes only afterwards.
void OnMenuClosed(GtkMenuShell* menu, gpointer) { g_idle_add(DestroyMenu, menu); }

void DeleteMenuState(gpointer state) { delete static_cast<TMenuState*>(state); }

}  // namespace

// Folders are opened with the default handler until OpenFolder is replaced; ShowInFileBrowser
// copies it into each request.
TGioShell::TGioShell() : OpenFolder(OpenWithDefault) {}

std::string TGioShell::DefaultProgramFor(const std::string& ext) {
  // Ext needs a leading dot and at least one character after it: ".txt" passes, while "." and
  // "txt" give empty.
  if (ext.size() < 2 || ext[0] != '.') return {};
  gboolean uncertain = FALSE;
  // The type is guessed from a made-up name alone, e.g. "file.txt", since no content is given.
  std::string type = Adopt(g_content_type_guess(("file" + ext).c_str(), nullptr, 0, &uncertain));
  if (type.empty() || uncertain) return {};  // no type is registered for the extension
  GAppInfo* app = g_app_info_get_default_for_type(type.c_str(), FALSE);
  if (!app) return {};
  std::string program = Text(g_app_info_get_executable(app));
  g_object_unref(app);
  if (program.empty()) return {};
  // A program found on PATH is returned with its full path; otherwise the name the application
  // gives.
  std::string full = Adopt(g_find_program_in_path(program.c_str()));
  return full.empty() ? program : full;
}

std::string TGioShell::ShortcutTarget(const std::string& linkFile) {
  std::string target = Fs::SymlinkTarget(linkFile);
  // A symlink wins; only a file that is no link is read as a Link entry.
  if (target.empty() && linkFile.ends_with(".desktop")) target = DesktopLinkTarget(linkFile);
  return target;
}

std::string TGioShell::SpecialFolder(TSpecialFolder folder) {
  switch (folder) {
    case TSpecialFolder::sfDesktop:
      return Text(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
    case TSpecialFolder::sfDocuments: {
      // Without a configured documents folder the home folder serves, as file choosers do.
      std::string documents = Text(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS));
      return documents.empty() ? Text(g_get_home_dir()) : documents;
    }
    case TSpecialFolder::sfStartMenu:
    case TSpecialFolder::sfPrograms:  // the launchers the desktop's menu shows
      // The user's launcher folder, by default ~/.local/share/applications.
      return Text(g_get_user_data_dir()) + "/applications";
    case TSpecialFolder::sfStartup:
      return Text(g_get_user_config_dir()) + "/autostart";
    // These folders have no counterpart here and give empty.
    case TSpecialFolder::sfWindows:
    case TSpecialFolder::sfSystem:
      return {};
  }
  return {};
}

}  // namespace platform::gtk

namespace platform::gtk {

bool TGioShell::Open(const std::string& path, std::string& error) {
  // A launcher GIO accepts is started; one it rejects, such as a Link entry, is read as a key file
  // next.
  if (IsDesktopEntry(path)) {
    if (GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(path.c_str())) {
      bool launched = LaunchDesktopEntry(app, {}, {}, error);
      g_object_unref(app);
      return launched;
    }
    // A link entry opens what it points to; any other entry is a text file like another.
    GKeyFile* keys = g_key_file_new();
    std::string url;
    if (g_key_file_load_from_file(keys, path.c_str(), G_KEY_FILE_NONE, nullptr) &&
        Adopt(g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE,
                                    nullptr)) == G_KEY_FILE_DESKTOP_TYPE_LINK)
      url = Adopt(g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_URL,
                                        nullptr));
    g_key_file_free(keys);
    // A Link entry opens its URL, web ones included; anything else falls through to the file's
    // default handler.
    if (!url.empty()) return OpenUri(url, error);
  }
  return OpenWithDefault(path, error);
}

bool TGioShell::Launch(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workDir, std::string& error) {
  // WorkDir is checked first, so a missing folder is reported before anything is resolved or
  // started.
  if (!workDir.empty() && !IsFolder(workDir)) {
    error = "The working folder \"" + workDir + "\" does not exist";
    return false;
  }
  if (program.empty()) {
    error = "No program was named";
    return false;
  }
  // A launcher path resolves like a program path: relative ones against WorkDir.
  std::string entry = program[0] == '/' || workDir.empty() ? program : workDir + "/" + program;
  if (IsDesktopEntry(entry)) {
    GDesktopAppInfo* app = g_desktop_app_info_new_from_filename(entry.c_str());
    if (!app) {
      error = "\"" + program + "\" is no application launcher";
      return false;
    }
    bool launched = LaunchDesktopEntry(app, args, workDir, error);
    g_object_unref(app);
    return launched;
  }
  std::string path = ResolveProgram(program, workDir);
  if (path.empty()) {
    error = "\"" + program + "\" is no program that can be started";
    return false;
  }
  // argv[0] is the resolved path; the strings are borrowed from Path and Args, which outlive the
  // spawn call.
  std::vector<gchar*> argv;
  argv.push_back(const_cast<gchar*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<gchar*>(arg.c_str()));
  argv.push_back(nullptr);
  // Without "do not reap", GLib starts the program through an intermediate child that is
  // reaped at once, so the program leaves no zombie behind and needs no child watch.
  GError* failure = nullptr;
  if (g_spawn_async(workDir.empty() ? nullptr : workDir.c_str(), argv.data(), nullptr,
                    G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr, nullptr, &failure))
    return true;
  error = TakeMessage(failure);
  return false;
}

bool TGioShell::ShowInFileBrowser(const std::vector<std::string>& paths, std::string& error) {
  auto request = std::make_unique<TShowRequest>();
  for (const std::string& path : paths) {
    // One path that is not absolute rejects the whole call before anything is queued; the
    // unique_ptr frees the request.
    if (path.empty() || path[0] != '/') {
      error = "\"" + path + "\" is no absolute path";
      return false;
    }
    request->Uris.push_back(UriOf(path));
    const std::string folder = base::ParentOf(path);
    bool known = false;
    // Folders keep first-seen order without duplicates: "/a/x" and "/a/y" give the single folder
    // "/a".
    for (const std::string& seen : request->Folders) known = known || seen == folder;
    if (!known) request->Folders.push_back(folder);
  }
  // With nothing to show, the empty request is freed here and no bus call is made.
  if (paths.empty()) return true;
  request->OpenFolder = OpenFolder;
  // The main context owns the request from here: invoke runs StartShowItems at once on that
  // context's thread, otherwise queues it there. True only means it was handed over; the outcome
  // is never reported back.
  g_main_context_invoke(nullptr, StartShowItems, request.release());
  return true;
}

std::string TGioShell::ContentTypeOf(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  // Only the content type is queried; a missing file or a failed query gives empty.
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  g_object_unref(file);
  if (!info) return {};
  std::string type = Text(g_file_info_get_content_type(info));
  g_object_unref(info);
  return type;
}

std::vector<TAppInfo> TGioShell::AppsFor(const std::string& contentType) {
  std::vector<TAppInfo> apps;
  if (contentType.empty()) return apps;
  // The default comes first with IsDefault set; the rest follow in GIO's order, with the default
  // skipped where it appears again.
  GAppInfo* preferred = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
  if (preferred) apps.push_back(InfoOf(preferred, true));
  GList* all = g_app_info_get_all_for_type(contentType.c_str());
  for (GList* item = all; item; item = item->next) {
    auto* app = static_cast<GAppInfo*>(item->data);
    if (!preferred || !g_app_info_equal(app, preferred)) apps.push_back(InfoOf(app, false));
  }
  g_list_free_full(all, g_object_unref);
  if (preferred) g_object_unref(preferred);
  return apps;
}

bool TGioShell::OpenWith(const std::string& appId, const std::vector<std::string>& paths,
                         std::string& error) {
  // AppId is tried first as a desktop id, then as the path of a .desktop file.
  GDesktopAppInfo* app = g_desktop_app_info_new(appId.c_str());
  if (!app && IsDesktopEntry(appId)) app = g_desktop_app_info_new_from_filename(appId.c_str());
  if (!app) {
    error = "No application \"" + appId + "\" is installed";
    return false;
  }
  // No WorkDir is given, so relative paths resolve against the process's current folder.
  GList* files = FilesOf(paths, {});
  GError* failure = nullptr;
  const bool launched = g_app_info_launch(G_APP_INFO(app), files, nullptr, &failure);
  g_list_free_full(files, g_object_unref);
  g_object_unref(app);
  if (!launched) error = TakeMessage(failure);
  return launched;
}

void TGioShell::ContextMenu(const std::string& folder, const std::vector<std::string>& names, int x,
                            int y, TContextMenuActions actions) {
  std::vector<TAppInfo> apps;
  // The offered applications come from the first name's content type only.
  if (!names.empty()) apps = AppsFor(ContentTypeOf(folder + "/" + names[0]));
  auto* state = new TMenuState;
  state->Entries = ContextMenuEntries(names.size(), apps, actions);
  state->Actions = std::move(actions);
  GtkWidget* menu = gtk_menu_new();
  // The state is tied to the menu and freed with it; nothing else frees it.
  g_object_set_data_full(G_OBJECT(menu), "norvo-menu", state, DeleteMenuState);
  AddMenuEntries(GTK_MENU_SHELL(menu), state->Entries, state);
  // On deactivate the menu's destruction waits for idle, so the chosen item's activate runs first.
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnMenuClosed), nullptr);
  gtk_widget_show_all(menu);
  // A 1x1 rectangle on the root window puts the menu's top-left corner at x,y, so these are screen
  // coordinates.
  GdkRectangle point{x, y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_get_default_root_window(), &point,
                         GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

void TGioShell::SetParent(void* gtkWindow) {
  // A weak pointer sets FParent to null when the window is finalized, so a finalized window is not
  // passed to ShowProperties; the old one is removed first so it does not outlive the change.
  if (FParent) g_object_remove_weak_pointer(G_OBJECT(FParent), &FParent);
  FParent = gtkWindow;
  if (FParent) g_object_add_weak_pointer(G_OBJECT(FParent), &FParent);
}

void TGioShell::ShowProperties(const std::vector<std::string>& paths) {
  TGtkPropertiesWindow::Open(paths, FParent);
}

}  // namespace platform::gtk
