// Small helpers the dialog windows share: labelled rows, list stores of strings and the
// message for a change that was not stored.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace dialogs::gtk {

// A tree view over a list store of N string columns, with a titled column each.
GtkWidget* MakeList(const std::vector<std::string>& titles, GtkListStore** store);
void SetRows(GtkListStore* store, const std::vector<std::vector<std::string>>& rows);
// The selected row's index, or -1.
int SelectedRow(GtkWidget* list);
void SelectRow(GtkWidget* list, int row);
// A scrolled frame around Child.
GtkWidget* Scrolled(GtkWidget* child, int minHeight);
GtkWidget* Button(const std::string& caption, const char* name, GCallback onClick, void* data);
// Shows Problem in a message box over Parent, when there is one.
void Report(GtkWidget* parent, const std::optional<std::string>& problem);
std::string Text(GtkWidget* entry);

// The picture of an item's icon, 32 pixels, in a button that answers a click; *Image is the
// picture to show files in.
GtkWidget* PictureButton(const char* name, GCallback onClick, void* data, GtkWidget** image);
// Shows the picture file Path in Image, or nothing when it is missing or unreadable.
void ShowPicture(GtkWidget* image, const std::string& path);
// The picture dialog, opened in the button theme's folder; nothing when cancelled.
std::optional<std::string> ChooseItemPicture();
// The file dialog for a command that names a file or program; nothing when cancelled.
std::optional<std::string> ChooseCommandFile();

}  // namespace dialogs::gtk
