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

}  // namespace dialogs::gtk
