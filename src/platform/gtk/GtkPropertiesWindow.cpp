/*
 * Shows a properties window for one or more paths. It builds a grid of caption and value labels
 * from PropertyLines, then a background thread counts the trees and posts running totals into the
 * Size row. Each window owns itself: Open allocates it and registers it in a static set, GTK's
 * "destroy" signal deletes it, and the destructor cancels and joins the count and unregisters the
 * window. A shared alive flag drops updates that arrive after deletion.
 */
#include "platform/gtk/GtkPropertiesWindow.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <set>

#include "platform/Fs.h"
#include "platform/UiLoop.h"
#include "platform/gtk/GlibText.h"

namespace platform::gtk {

namespace {

std::set<TGtkPropertiesWindow*>& OpenWindows() {
  static std::set<TGtkPropertiesWindow*> windows;
  return windows;
}

// Directories are "Folder". Other paths use the description of their GIO content type. A path that
// cannot be queried, or whose type has no description, is "File".
std::string KindOf(const std::string& path) {
  Fs::TFileEntry entry;
  if (Fs::Stat(path, entry) && entry.Directory) return "Folder";
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                      G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  std::string kind;
  if (info) {
    const char* type = g_file_info_get_content_type(info);
    if (type) kind = Adopt(g_content_type_get_description(type));
    g_object_unref(info);
  }
  g_object_unref(file);
  return kind.empty() ? "File" : kind;
}

std::string TitleFor(const std::vector<std::string>& paths,
                     const std::vector<TPropertyLine>& lines) {
  // For a single path the first line's value is the name. Three paths give "3 items – Properties".
  // For a single path with no lines, the title is just " – Properties".
  const std::string name = lines.empty() ? std::string() : lines.front().Value;
  return (paths.size() == 1 ? name : std::to_string(paths.size()) + " items") + " – Properties";
}

}  // namespace

TGtkPropertiesWindow* TGtkPropertiesWindow::Open(const std::vector<std::string>& paths,
                                                 void* parent) {
  // An empty list opens no window and returns nullptr.
  if (paths.empty()) return nullptr;
  auto* window = new TGtkPropertiesWindow(paths, parent);
  OpenWindows().insert(window);
  return window;
}

void TGtkPropertiesWindow::CloseAll() {
  // The set is copied because each Close destroys its window, and the destructor erases that
  // window from the set during the loop.
  const std::set<TGtkPropertiesWindow*> windows = OpenWindows();
  for (TGtkPropertiesWindow* window : windows) window->Close();
}

TGtkPropertiesWindow::TGtkPropertiesWindow(const std::vector<std::string>& paths, void* parent)
    : FPaths(paths) {
  const std::vector<TPropertyLine> lines = PropertyLines(paths, KindOf);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  FWindow = window;
  gtk_window_set_title(GTK_WINDOW(window), TitleFor(paths, lines).c_str());
  if (parent) gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(parent));
  // A height of -1 leaves the window at its natural height.
  gtk_window_set_default_size(GTK_WINDOW(window), 420, -1);
  GtkWidget* grid = gtk_grid_new();
  FGrid = grid;
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 14);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 16);
  gtk_container_add(GTK_CONTAINER(window), grid);
  for (const TPropertyLine& line : lines) {
    AddLine(line.Caption, line.Value);
    // With no Location line no Size row is added, FSizeLabel stays null, and ShowTotals then
    // changes nothing.
    if (line.Caption == "Location") AddLine("Size", TotalsText({}, false));  // after the location
  }
  for (auto& [caption, label] : FLabels)
    if (caption == "Size") FSizeLabel = label;
  // From here on the toolkit decides the object's lifetime: destroying the window deletes it.
  g_signal_connect(window, "destroy", G_CALLBACK(&TGtkPropertiesWindow::OnDestroy), this);
  g_signal_connect(window, "key-press-event",
                   G_CALLBACK(+[](GtkWidget* w, GdkEventKey* e, gpointer) -> gboolean {
                     if (e->keyval != GDK_KEY_Escape) return FALSE;
                     gtk_widget_destroy(w);  // Escape closes, as dialogs do
                     return TRUE;
                   }),
                   nullptr);
  gtk_widget_show_all(window);
  // With no focus widget, no selectable label starts focused.
  gtk_window_set_focus(GTK_WINDOW(window), nullptr);
  for (auto& [caption, label] : FLabels)
    gtk_label_select_region(GTK_LABEL(label), 0, 0);  // nothing preselected
  // Counting starts only once every label exists, so FSizeLabel is set before the first update can
  // arrive.
  StartCount();
}

TGtkPropertiesWindow::~TGtkPropertiesWindow() {
  // Both flags are set before the join. FCancel makes CountTrees return, and FAlive turns any
  // updates already posted into no-ops.
  FCancel = true;
  FAlive->store(false);
  if (FCounter.joinable()) FCounter.join();  // the count stops at its next entry
  OpenWindows().erase(this);
}

void TGtkPropertiesWindow::Close() {
  // The object is deleted before this returns, so the caller must not touch it afterwards.
  if (FWindow) gtk_widget_destroy(static_cast<GtkWidget*>(FWindow));  // OnDestroy deletes this
}

void TGtkPropertiesWindow::OnDestroy(void*, void* self) {
  auto* window = static_cast<TGtkPropertiesWindow*>(self);
  window->FWindow = nullptr;
  delete window;
}

void TGtkPropertiesWindow::AddLine(const std::string& caption, const std::string& value) {
  GtkWidget* name = gtk_label_new(caption.c_str());
  gtk_widget_set_halign(name, GTK_ALIGN_END);
  gtk_widget_set_valign(name, GTK_ALIGN_START);
  gtk_style_context_add_class(gtk_widget_get_style_context(name), "dim-label");
  GtkWidget* text = gtk_label_new(value.c_str());
  gtk_label_set_selectable(GTK_LABEL(text), TRUE);
  gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_xalign(GTK_LABEL(text), 0);
  gtk_widget_set_hexpand(text, TRUE);
  // Each call appends one row at FRows, with the caption in column 0 and the value in column 1.
  gtk_grid_attach(GTK_GRID(FGrid), name, 0, FRows, 1, 1);
  gtk_grid_attach(GTK_GRID(FGrid), text, 1, FRows, 1, 1);
  ++FRows;
  FLabels.emplace_back(caption, text);
}

void TGtkPropertiesWindow::StartCount() {
  // The worker only counts; every label change is posted back to the interface thread and
  // dropped when the window has gone meanwhile.
  FCounter = std::thread([this, paths = FPaths, alive = FAlive] {
    auto show = [this, alive](const TTreeTotals& totals, bool final) {
      Post([this, alive, totals, final] {
        if (alive->load()) ShowTotals(totals, final);
      });
    };
    // Each progress report is posted as a non-final update. The final totals are posted only when
    // the count was not cancelled.
    const TTreeTotals totals =
        CountTrees(paths, FCancel, [&](const TTreeTotals& t) { show(t, false); });
    if (!FCancel.load()) show(totals, true);
  });
}

void TGtkPropertiesWindow::ShowTotals(const TTreeTotals& totals, bool final) {
  if (FSizeLabel) gtk_label_set_text(GTK_LABEL(FSizeLabel), TotalsText(totals, final).c_str());
  // FCountDone is set only by the final update, after the label already shows the complete totals.
  if (final) FCountDone = true;
}

// Returns the text shown in the first row with this caption, or an empty string if there is none.
// For Size that is whatever the latest applied update wrote.
std::string TGtkPropertiesWindow::Value(const std::string& caption) const {
  for (const auto& [name, label] : FLabels)
    if (name == caption) return gtk_label_get_text(GTK_LABEL(label));
  return {};
}

}  // namespace platform::gtk
