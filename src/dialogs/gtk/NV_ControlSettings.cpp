// The bar items dialog and the search folders dialog: lists with an editor beside them.
#include <memory>

#include "base/Path.h"
#include "config/NV_LocaleManager.h"
#include "dialogs/NV_BarItems.h"
#include "dialogs/NV_DialogNames.h"
#include "dialogs/NV_OptionTable.h"
#include "dialogs/gtk/NV_DialogHints.h"
#include "dialogs/gtk/NV_DialogViews.h"
#include "dialogs/gtk/NV_GtkParts.h"
#include "platform/ErrorBoundary.h"

namespace dialogs::gtk {

// Declared here so that DestroyDialogs can destroy the settings dialog as well.
void DestroySettingsDialog();

namespace {

// Edits the items of one bar. The list shows TBarItemsModel's rows, selecting a row copies its
// fields into the entries, and Save writes them back to row ButtonIDX.
class TNV_ControlSettingsFrm {
 public:
  TNV_ControlSettingsFrm() {
    FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(FWindow, "ControlSettingsFrm");
    gtk_window_set_default_size(GTK_WINDOW(FWindow), 620, 420);
    // Closing only hides the window, so the form and its widgets stay alive for the next
    // ShowBarItemsDialog.
    g_signal_connect(FWindow, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
    FList = MakeList({"ID", "Item"}, &FStore);
    gtk_widget_set_name(FList, "BarItems");
    // Each handler is a captureless lambda turned into a plain function by the unary plus. The
    // swapped connection passes this as its only argument, and the work runs inside
    // platform::Guarded.
    g_signal_connect_swapped(gtk_tree_view_get_selection(GTK_TREE_VIEW(FList)), "changed",
                             G_CALLBACK(+[](TNV_ControlSettingsFrm* f) {
                               platform::Guarded([&] { f->RowSelected(); });
                             }),
                             this);
    gtk_grid_attach(GTK_GRID(grid), Scrolled(FList, 180), 0, 0, 4, 1);
    FID = Field(grid, "ID", "ItemID", 1);
    FCmd = Field(grid, "CMD", "ItemCMD", 2);
    FP1 = Field(grid, "Param1", "ItemP1", 3);
    FP2 = Field(grid, "Param2", "ItemP2", 4);
    FCaption = Field(grid, "Caption", "ItemCaption", 5);
    // Fires on typing and also on every gtk_entry_set_text, which is why RowSelected raises
    // FLoading.
    g_signal_connect_swapped(FCmd, "changed", G_CALLBACK(+[](TNV_ControlSettingsFrm* f) {
                               platform::Guarded([&] { f->CommandChanged(); });
                             }),
                             this);
    // The combo's index is the item's Align value: 0 Left, 1 Right, 2 Top, 3 Bottom.
    FAlign = gtk_combo_box_text_new();
    for (const char* side : {"Left", "Right", "Top", "Bottom"})
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(FAlign), side);
    gtk_grid_attach(GTK_GRID(grid), FAlign, 1, 6, 1, 1);
    gtk_grid_attach(GTK_GRID(grid),
                    PictureButton("ItemImage", G_CALLBACK(+[](TNV_ControlSettingsFrm* f) {
                                    platform::Guarded([&] { f->PictureClicked(); });
                                  }),
                                  this, &FPicture),
                    2, 6, 1, 1);
    gtk_grid_attach(GTK_GRID(grid),
                    Button(">", "ItemBrowse", G_CALLBACK(+[](TNV_ControlSettingsFrm* f) {
                             platform::Guarded([&] { f->BrowseCommand(); });
                           }),
                           this),
                    4, 2, 1, 1);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    // Packs the buttons left to right, in the order of the calls below.
    auto add = [&](const char* caption, const char* name, GCallback call) {
      gtk_box_pack_start(GTK_BOX(buttons), Button(caption, name, call, this), FALSE, FALSE, 0);
    };
    add("New", "ItemNew",
        G_CALLBACK(+[](TNV_ControlSettingsFrm* f) { platform::Guarded([&] { f->NewItem(); }); }));
    add("Save", "ItemSave",
        G_CALLBACK(+[](TNV_ControlSettingsFrm* f) { platform::Guarded([&] { f->Save(); }); }));
    // Remove is Move with a delta of 0.
    add("Remove", "ItemRemove",
        G_CALLBACK(+[](TNV_ControlSettingsFrm* f) { platform::Guarded([&] { f->Move(0); }); }));
    add("Up", "ItemUp",
        G_CALLBACK(+[](TNV_ControlSettingsFrm* f) { platform::Guarded([&] { f->Move(-1); }); }));
    add("Down", "ItemDown",
        G_CALLBACK(+[](TNV_ControlSettingsFrm* f) { platform::Guarded([&] { f->Move(+1); }); }));
    gtk_grid_attach(GTK_GRID(grid), buttons, 0, 7, 4, 1);
    FStatus = gtk_label_new("");
    gtk_widget_set_halign(FStatus, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), FStatus, 0, 8, 4, 1);
    gtk_container_add(GTK_CONTAINER(FWindow), grid);
    gtk_widget_show_all(grid);
  }
  // Destroys the window together with all its children; runs when DestroyDialogs resets the form.
  ~TNV_ControlSettingsFrm() { gtk_widget_destroy(FWindow); }

  void LoadControlItems(const std::string& ctrlID) {
    FModel.LoadControlItems(ctrlID);
    gtk_window_set_title(GTK_WINDOW(FWindow), FModel.Title().c_str());
    gtk_label_set_text(GTK_LABEL(FStatus), ctrlID.c_str());
    // Shows the freshly loaded rows with no row asked for, then raises the window.
    ShowRows(-1);
    gtk_window_present(GTK_WINDOW(FWindow));
  }

 private:
  GtkWidget* Field(GtkWidget* grid, const char* key, const char* name, int line) {
    GtkWidget* label = gtk_label_new(Caption(key).c_str());
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_name(entry, name);
    gtk_widget_set_hexpand(entry, TRUE);
    gtk_grid_attach(GTK_GRID(grid), label, 0, line, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), entry, 1, line, 3, 1);
    return entry;
  }

  // FLoading stays raised while the rows and the selection change, so the selection signal does
  // nothing. The single RowSelected at the end then loads the fields.
  void ShowRows(int select) {
    FLoading = true;
    std::vector<std::vector<std::string>> rows;
    for (const TBarRow& row : FModel.Rows()) rows.push_back({row.Key, row.Text});
    SetRows(FStore, rows);
    SelectRow(FList, select);
    FLoading = false;
    RowSelected();
  }

  void RowSelected() {
    if (FLoading) return;
    // Negative when no row is selected, the same case Move checks for; Save later writes to this
    // index.
    ButtonIDX = SelectedRow(FList);
    const TBarFields fields = FModel.Fields(ButtonIDX);
    // Raised so the set_text calls below do not trigger CommandChanged, which would replace the ID
    // just loaded.
    FLoading = true;
    gtk_entry_set_text(GTK_ENTRY(FID), fields.ID.c_str());
    gtk_entry_set_text(GTK_ENTRY(FCmd), fields.CMD.c_str());
    gtk_entry_set_text(GTK_ENTRY(FP1), fields.P1.c_str());
    gtk_entry_set_text(GTK_ENTRY(FP2), fields.P2.c_str());
    gtk_entry_set_text(GTK_ENTRY(FCaption), fields.Caption.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(FAlign), fields.Align);
    CurrentImage = fields.Image;
    ShowPicture(FPicture, ItemPicture(CurrentImage, fields.CMD));
    FLoading = false;
  }

  // A picture chosen is cleared by the next click; otherwise the click chooses one.
  void PictureClicked() {
    // A click with a picture set clears it; a click with none asks for one, and a cancelled choice
    // leaves it empty.
    if (!CurrentImage.empty())
      CurrentImage.clear();
    else if (std::optional<std::string> chosen = ChooseItemPicture())
      CurrentImage = *chosen;
    // The preview uses the command as currently typed, not as last saved.
    ShowPicture(FPicture, ItemPicture(CurrentImage, Text(FCmd)));
  }

  // A file or program as the command; its name gives the item's identifier.
  void BrowseCommand() {
    const std::optional<std::string> chosen = ChooseCommandFile();
    if (!chosen) return;
    // Setting the command fires CommandChanged, which fills the ID from the whole text.
    gtk_entry_set_text(GTK_ENTRY(FCmd), chosen->c_str());
    // Only for an existing file is that ID then replaced by one made from its base name, e.g. from
    // "editor" rather than "/usr/bin/editor".
    if (g_file_test(chosen->c_str(), G_FILE_TEST_EXISTS))
      gtk_entry_set_text(GTK_ENTRY(FID), FModel.GetItemID(base::BaseName(*chosen)).c_str());
  }

  void CommandChanged() {
    if (FLoading) return;
    // Every edit of the command makes a new ID, so a typed ID is lost if the command is edited
    // after it.
    gtk_entry_set_text(GTK_ENTRY(FID), FModel.GetItemID(Text(FCmd)).c_str());
  }

  // NewItem gives the new row's index, and that row is then selected.
  void NewItem() { ShowRows(FModel.NewItem()); }

  void Save() {
    // An Align of -1, meaning no side is chosen, is stored as 0, Left.
    const TBarFields fields{
        Text(FID),   Text(FCmd),     Text(FP1),
        Text(FP2),   Text(FCaption), std::max(0, gtk_combo_box_get_active(GTK_COMBO_BOX(FAlign))),
        CurrentImage};
    Report(FWindow, FModel.Save(ButtonIDX, fields));
    // Reshowing reloads the fields from the model and keeps the saved row selected.
    ShowRows(ButtonIDX);
  }

  // Delta 0 removes the selected row; -1 and +1 move it.
  void Move(int delta) {
    const int row = SelectedRow(FList);
    // With no row selected, Remove, Up and Down do nothing.
    if (row < 0) return;
    if (delta == 0) {
      FModel.Remove(row);
      ShowRows(-1);
    } else {
      // Move gives the row's new index, so the moved row stays selected.
      ShowRows(FModel.Move(row, delta));
    }
  }

  TBarItemsModel FModel;
  // The row Save writes to; set by each RowSelected.
  int ButtonIDX = -1;
  std::string CurrentImage;
  // Raised while the code itself changes widgets, so the change handlers ignore the resulting
  // signals.
  bool FLoading = false;
  GtkWidget *FWindow, *FList, *FID, *FCmd, *FP1, *FP2, *FCaption, *FAlign, *FStatus,
      *FPicture = nullptr;
  GtkListStore* FStore = nullptr;
};

// Edits one search tab's folder list. The list shows number and path; Add, Remove and Remove All
// change TSearchFoldersModel, and Ok commits the list and hides the window.
class TNV_SearchFoldersFrm {
 public:
  TNV_SearchFoldersFrm() {
    FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(FWindow, "SearchFoldersFrm");
    gtk_window_set_default_size(GTK_WINDOW(FWindow), 480, 320);
    g_signal_connect(FWindow, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(box), 8);
    // The path column's title is set in AddPath, along with the other texts.
    FList = MakeList({"#", ""}, &FStore);
    gtk_widget_set_name(FList, "SearchPaths");
    gtk_box_pack_start(GTK_BOX(box), Scrolled(FList, 200), TRUE, TRUE, 0);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    // Keeps each button so that AddPath can set its localized label.
    auto add = [&](GtkWidget*& button, const char* name, GCallback call) {
      button = Button("", name, call, this);
      gtk_box_pack_start(GTK_BOX(buttons), button, FALSE, FALSE, 0);
    };
    add(FAdd, "PathAdd",
        G_CALLBACK(+[](TNV_SearchFoldersFrm* f) { platform::Guarded([&] { f->Add(); }); }));
    add(FRemove, "PathRemove", G_CALLBACK(+[](TNV_SearchFoldersFrm* f) {
          platform::Guarded([&] {
            // The model ignores a negative or too large row.
            f->FModel.Remove(SelectedRow(f->FList));
            f->ReCount();
          });
        }));
    add(FRemoveAll, "PathRemoveAll", G_CALLBACK(+[](TNV_SearchFoldersFrm* f) {
          platform::Guarded([&] {
            f->FModel.RemoveAll();
            f->ReCount();
          });
        }));
    add(FOk, "PathOk", G_CALLBACK(+[](TNV_SearchFoldersFrm* f) {
          platform::Guarded(
              [&] { f->FModel.Ok(); });  // the window hides even when the commit failed
          gtk_widget_hide(f->FWindow);
        }));
    gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(FWindow), box);
    gtk_widget_show_all(box);
  }
  ~TNV_SearchFoldersFrm() { gtk_widget_destroy(FWindow); }

  // The labels are set on every opening, so a changed language shows the next time. The list and
  // the commit replace those of the previous opening.
  void AddPath(std::vector<std::string> paths, TSearchFoldersModel::TCommit commit) {
    using config::Localized;
    gtk_window_set_title(GTK_WINDOW(FWindow),
                         Localized("SearchDialog", "SearchIn", "Search in:").c_str());
    gtk_tree_view_column_set_title(gtk_tree_view_get_column(GTK_TREE_VIEW(FList), 1),
                                   Localized("SearchDialog", "SearchPath", "Search Path").c_str());
    gtk_button_set_label(GTK_BUTTON(FAdd), Localized("General", "Add", "Add").c_str());
    gtk_button_set_label(GTK_BUTTON(FRemove), Localized("General", "Remove", "Remove").c_str());
    gtk_button_set_label(GTK_BUTTON(FRemoveAll),
                         Localized("General", "RemoveAll", "Remove All").c_str());
    gtk_button_set_label(GTK_BUTTON(FOk), Localized("General", "Ok", "Ok").c_str());
    FModel.AddPath(std::move(paths), std::move(commit));
    ReCount();
    gtk_window_present(GTK_WINDOW(FWindow));
  }

 private:
  void Add() {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        "Select a directory", GTK_WINDOW(FWindow), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
        GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    // Runs modally until a folder is chosen or the dialog is cancelled; only an accepted folder is
    // added.
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      gchar* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      FModel.Add(folder);
      // gtk_file_chooser_get_filename returns a newly allocated string that the caller must free.
      g_free(folder);
    }
    gtk_widget_destroy(chooser);
    ReCount();
  }

  // Numbers has one entry per path, so both index the same rows; e.g. two paths give the rows
  // ("1", first) and ("2", second).
  void ReCount() {
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> numbers = FModel.Numbers();
    for (size_t i = 0; i < numbers.size(); ++i) rows.push_back({numbers[i], FModel.Paths()[i]});
    SetRows(FStore, rows);
  }

  TSearchFoldersModel FModel;
  GtkWidget *FWindow, *FList, *FAdd, *FRemove, *FRemoveAll, *FOk;
  GtkListStore* FStore = nullptr;
};

// Made on first show and kept, hidden, between shows until DestroyDialogs resets it.
std::unique_ptr<TNV_ControlSettingsFrm>& BarItemsForm() {
  static std::unique_ptr<TNV_ControlSettingsFrm> form;
  return form;
}

std::unique_ptr<TNV_SearchFoldersFrm>& SearchFoldersForm() {
  static std::unique_ptr<TNV_SearchFoldersFrm> form;
  return form;
}

}  // namespace

// Reuses the single form, loading the items of ControlID into it.
void ShowBarItemsDialog(const std::string& controlID) {
  if (!BarItemsForm()) BarItemsForm() = std::make_unique<TNV_ControlSettingsFrm>();
  BarItemsForm()->LoadControlItems(controlID);
}

void ShowSearchFoldersDialog(std::vector<std::string> paths, TSearchFoldersModel::TCommit commit) {
  if (!SearchFoldersForm()) SearchFoldersForm() = std::make_unique<TNV_SearchFoldersFrm>();
  // A new call replaces the list and commit of any earlier opening that was not confirmed.
  SearchFoldersForm()->AddPath(std::move(paths), std::move(commit));
}

// Ends the hint and all dialog windows; the next Show call builds a new form.
void DestroyDialogs() {
  DestroyHint();
  DestroySettingsDialog();
  BarItemsForm().reset();
  SearchFoldersForm().reset();
}

}  // namespace dialogs::gtk
