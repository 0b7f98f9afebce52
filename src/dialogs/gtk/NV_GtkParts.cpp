/*
 * Builds the small GTK pieces the dialog windows share and reads back what the user picked in
 * them. MakeList creates a tree view over a list store of string columns; SetRows, SelectedRow and
 * SelectRow then fill it and move its selection by plain row index, which works because the store
 * is flat. Button and PictureButton connect their click handler swapped, so the handler receives
 * the caller's data pointer as its first argument. Report and the two choosers run modally and
 * return only once the user has closed them.
 */
#include "dialogs/gtk/NV_GtkParts.h"

#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "platform/Dialogs.h"

namespace dialogs::gtk {

namespace {

constexpr int kPictureSide = 32;

}  // namespace

GtkWidget* MakeList(const std::vector<std::string>& titles, GtkListStore** store) {
  // One G_TYPE_STRING column per title, so N titles give a store of N string columns.
  std::vector<GType> types(titles.size(), G_TYPE_STRING);
  *store = gtk_list_store_newv(gint(types.size()), types.data());
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(*store));
  // The view holds its own reference to the model, so *store stays valid for as long as the view
  // lives; callers must not unref it again.
  g_object_unref(*store);  // the view holds it
  for (size_t i = 0; i < titles.size(); ++i) {
    // Column i shows model column i through the "text" attribute of a fresh text renderer.
    GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes(
        titles[i].c_str(), gtk_cell_renderer_text_new(), "text", gint(i), nullptr);
    gtk_tree_view_column_set_resizable(column, TRUE);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
  }
  return view;
}

void SetRows(GtkListStore* store, const std::vector<std::vector<std::string>>& rows) {
  // Clearing first means the store ends up holding exactly the given rows, in their given order.
  gtk_list_store_clear(store);
  const gint columns = gtk_tree_model_get_n_columns(GTK_TREE_MODEL(store));
  for (const std::vector<std::string>& row : rows) {
    GtkTreeIter iter;
    gtk_list_store_append(store, &iter);
    // Cells beyond the store's columns are ignored, and a short row leaves its last cells unset:
    // with 3 columns, the row {"a"} sets only column 0.
    for (gint c = 0; c < columns && size_t(c) < row.size(); ++c)
      gtk_list_store_set(store, &iter, c, row[size_t(c)].c_str(), -1);
  }
}

int SelectedRow(GtkWidget* list) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(list)), &model,
                                       &iter))
    return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
  // The store is flat, so the path's first index is the row number.
  const int row = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return row;
}

void SelectRow(GtkWidget* list, int row) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(list));
  // A negative row, as returned by SelectedRow for no selection, clears the selection instead.
  if (row < 0) {
    gtk_tree_selection_unselect_all(selection);
    return;
  }
  // The -1 ends the list of indices, giving a path of depth one.
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  gtk_tree_selection_select_path(selection, path);
  gtk_tree_path_free(path);
}

GtkWidget* Scrolled(GtkWidget* child, int minHeight) {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scrolled), minHeight);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), child);
  gtk_widget_set_vexpand(scrolled, TRUE);
  gtk_widget_set_hexpand(scrolled, TRUE);
  return scrolled;
}

GtkWidget* Button(const std::string& caption, const char* name, GCallback onClick, void* data) {
  GtkWidget* button = gtk_button_new_with_label(caption.c_str());
  gtk_widget_set_name(button, name);
  // Swapped, so onClick is called with data first, not the button.
  g_signal_connect_swapped(button, "clicked", onClick, data);
  return button;
}

void Report(GtkWidget* parent, const std::optional<std::string>& problem) {
  if (!problem) return;
  // The box is parented on Parent's toplevel window and is modal; gtk_dialog_run blocks until OK
  // is pressed, and then the box is destroyed.
  GtkWidget* box =
      gtk_message_dialog_new(GTK_WINDOW(gtk_widget_get_toplevel(parent)), GTK_DIALOG_MODAL,
                             GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", problem->c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

// Copies the text, because GTK keeps the returned buffer.
std::string Text(GtkWidget* entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

GtkWidget* PictureButton(const char* name, GCallback onClick, void* data, GtkWidget** image) {
  GtkWidget* button = gtk_button_new();
  gtk_widget_set_name(button, name);
  *image = gtk_image_new();
  gtk_widget_set_size_request(*image, kPictureSide, kPictureSide);
  gtk_container_add(GTK_CONTAINER(button), *image);
  g_signal_connect_swapped(button, "clicked", onClick, data);
  return button;
}

void ShowPicture(GtkWidget* image, const std::string& path) {
  // The file is scaled to fit a 32 by 32 box; load errors are dropped, so an empty path or an
  // unreadable file both give nullptr.
  GdkPixbuf* picture = path.empty() ? nullptr
                                    : gdk_pixbuf_new_from_file_at_size(path.c_str(), kPictureSide,
                                                                       kPictureSide, nullptr);
  // An empty or unloadable picture clears the image, so an earlier picture is not left showing.
  if (picture == nullptr) return gtk_image_clear(GTK_IMAGE(image));
  gtk_image_set_from_pixbuf(GTK_IMAGE(image), picture);
  g_object_unref(picture);
}

std::optional<std::string> ChooseItemPicture() {
  // The title is localized with "Image" as its fallback, and the dialog starts in the folder that
  // the ButtonsTheme path macro resolves to.
  return platform::TheDialogs().OpenPicture(config::Localized("Settings", "Image", "Image"),
                                            config::ResolvePath("ButtonsTheme:\\"));
}

std::optional<std::string> ChooseCommandFile() {
  // No filter and no start folder, so any file can be picked.
  return platform::TheDialogs().OpenFile(config::Localized("Settings", "CMD", "Command"), {}, "");
}

}  // namespace dialogs::gtk
