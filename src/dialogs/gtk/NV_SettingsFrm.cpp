// The settings dialog: option pages built from the option table, the language list, the three
// theme pages and the file types page. Filling the widgets runs with the handlers held back
// (FLoading), so opening the dialog writes nothing; each change a user makes writes its one
// item at once.
#include <map>
#include <memory>
#include <random>

#include "base/Path.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "config/NV_Settings.h"
#include "dialogs/NV_DialogNames.h"
#include "dialogs/NV_FileTypes.h"
#include "dialogs/NV_OptionTable.h"
#include "dialogs/NV_ThemeLists.h"
#include "dialogs/gtk/NV_DialogHints.h"
#include "dialogs/gtk/NV_DialogViews.h"
#include "dialogs/gtk/NV_GtkParts.h"
#include "platform/ErrorBoundary.h"

namespace dialogs::gtk {

namespace {

// Declared ahead because both structs below point back at the form.
class TNV_SettingsForm;

// Ties one option widget to its form and table row; it is the data pointer of the widget's signal
// handler, so it is kept by unique_ptr in FOptions to keep its address fixed.
struct TOptionWidget {
  TNV_SettingsForm* Form;
  const TOptionRow* Row;
  GtkWidget* Widget;
};

// One per theme kind; Rows matches the store row for row, so list row i is Rows[i].
struct TThemePage {
  TNV_SettingsForm* Form;
  const TThemeKind* Kind;
  GtkListStore* Store;
  GtkWidget* List;
  GtkWidget* Preview;
  GtkWidget* About;
  std::vector<TThemeRow> Rows;
};

// The window is built once in the constructor and reloaded on every Show. The destructor's body
// destroys the window before FOptions and FThemes, which the signal handlers point at, are freed.
class TNV_SettingsForm {
 public:
  TNV_SettingsForm() { Build(); }
  ~TNV_SettingsForm() { gtk_widget_destroy(FWindow); }

  void Show() {
    // ThemeName is cleared before loading. LoadThemes then reselects each page's theme in use, and
    // ThemeSelected does not check FLoading, so ThemeName ends up as the folder of the last page
    // that has a theme in use.
    ThemeName.clear();
    LoadSettings();
    gtk_window_present(GTK_WINDOW(FWindow));
  }

 private:
  // ---- Building ---------------------------------------------------------------------------------
  void Build() {
    FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(FWindow, "SettingsForm");
    gtk_window_set_default_size(GTK_WINDOW(FWindow), 760, 560);
    // Closing only hides the window, so the form and its widgets are kept for the next Show.
    g_signal_connect(FWindow, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    FPages = gtk_notebook_new();
    gtk_box_pack_start(GTK_BOX(box), FPages, TRUE, TRUE, 0);
    FStatus = gtk_label_new("");
    gtk_widget_set_halign(FStatus, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(box), FStatus, FALSE, FALSE, 2);
    gtk_container_add(GTK_CONTAINER(FWindow), box);
    gtk_container_set_border_width(GTK_CONTAINER(FWindow), 6);

    // Every tab and caption starts empty and keeps its key in FCaptions; LoadLang fills the texts
    // in.
    AddPage(FPages, BuildGeneral(), "General");
    GtkWidget* controls = gtk_notebook_new();
    for (const char* page :
         {"SmartTabs", "QuickBar", "PathBar", "ActionBar", "SmartEdit", "SmartMenu"})
      AddPage(controls, OptionGrid(page, ""), page);
    AddPage(FPages, controls, "Controls");
    GtkWidget* themes = gtk_notebook_new();
    for (const TThemeKind& kind : kThemeKinds) AddPage(themes, BuildThemePage(kind), kind.LangKey);
    AddPage(FPages, themes, "Themes");
    AddPage(FPages, BuildFileTypes(), "FileTypes");
    for (GtkWidget* notebook : {FPages, controls, themes})
      // After the switch, when the notebook tells the page it shows now.
      g_signal_connect_data(notebook, "switch-page", G_CALLBACK(+[](TNV_SettingsForm* f) {
                              platform::Guarded([&] { f->ShowStatus(); });
                            }),
                            this, nullptr, GConnectFlags(G_CONNECT_SWAPPED | G_CONNECT_AFTER));
    // The order matters: ShowStatus maps outer page 1 to controls and page 2 to themes by index -
    // 1, so a page added before Themes would shift that mapping.
    FInner = {controls, themes};
    gtk_widget_show_all(box);
  }

  // The tab label is empty until LoadLang gives it the text of Key.
  void AddPage(GtkWidget* notebook, GtkWidget* page, const std::string& key) {
    GtkWidget* label = gtk_label_new("");
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, label);
    FCaptions.push_back({label, key});
  }

  // A left-aligned label whose text LoadLang sets from Key.
  GtkWidget* Caption(const std::string& key) {
    GtkWidget* label = gtk_label_new("");
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    FCaptions.push_back({label, key});
    return label;
  }

  GtkWidget* BuildGeneral() {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
    // Browsing is the long group: it takes the right column, the other three stack on the left.
    struct TPlace {
      const char* Group;
      int Left, Top, Height;
    };
    // Browsing sits in column 1 spanning rows 0 to 2; Mouse, StartUp and Others fill rows 0, 1 and
    // 2 of column 0.
    for (const TPlace& place : {TPlace{"Mouse", 0, 0, 1}, TPlace{"Browsing", 1, 0, 3},
                                TPlace{"StartUp", 0, 1, 1}, TPlace{"Others", 0, 2, 1}}) {
      const char* group = place.Group;
      GtkWidget* frame = gtk_frame_new(nullptr);
      gtk_frame_set_label_widget(GTK_FRAME(frame), Caption(group));
      GtkWidget* inner = OptionGrid("General", group);
      // The language combo and the sound button go at grid row 100, below the option rows that
      // OptionGrid numbers from 0, as long as a group keeps fewer than 100 options.
      if (std::string(group) == "StartUp") AddLanguage(inner);
      if (std::string(group) == "Browsing") AddSound(inner);
      gtk_container_add(GTK_CONTAINER(frame), inner);
      gtk_widget_set_valign(frame, GTK_ALIGN_START);
      gtk_grid_attach(GTK_GRID(grid), frame, place.Left, place.Top, 1, place.Height);
    }
    return Scrolled(grid, 300);
  }

  // One row per option of Page and Group: a check box, or a caption and a number field.
  GtkWidget* OptionGrid(const std::string& page, const std::string& group) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 2);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
    int line = 0;
    for (const TOptionRow* shown : OptionRows(page, group)) {
      const TOptionRow& row = *shown;
      // The widget is made below, once the row's type picks a check box or a number field.
      auto option = std::make_unique<TOptionWidget>(TOptionWidget{this, &row, nullptr});
      // The widget name follows the pattern opt.<Key>.<Param>, built from the table row.
      const std::string name = "opt." + row.Key + "." + row.Param;
      if (row.Type == config::TOptionType::otBool) {
        option->Widget = gtk_check_button_new_with_label(row.Caption.c_str());
        // The check box's inner label is registered, so a language change re-captions it; until
        // then it shows row.Caption.
        if (!row.LangKey.empty())
          FCaptions.push_back({gtk_bin_get_child(GTK_BIN(option->Widget)), row.LangKey});
        // Only check boxes get hints.
        if (const std::string hint = HintKeyOf(row); !hint.empty())
          AttachHint(option->Widget, hint);
        // The handler always fires, including while the form is loading; OptionChanged itself
        // ignores changes made while FLoading is set.
        g_signal_connect_swapped(option->Widget, "toggled", G_CALLBACK(+[](TOptionWidget* o) {
                                   platform::Guarded([&] { o->Form->OptionChanged(*o); });
                                 }),
                                 option.get());
        // A free-standing check box spans both columns from column 0; one with EnabledBy is
        // indented into column 1 only.
        gtk_grid_attach(GTK_GRID(grid), option->Widget, row.EnabledBy.empty() ? 0 : 1, line++,
                        row.EnabledBy.empty() ? 2 : 1, 1);
      } else {
        // The field allows the row's Min to Max range in steps of 1.
        option->Widget = gtk_spin_button_new_with_range(row.Min, row.Max, 1);
        g_signal_connect_swapped(option->Widget, "value-changed", G_CALLBACK(+[](TOptionWidget* o) {
                                   platform::Guarded([&] { o->Form->OptionChanged(*o); });
                                 }),
                                 option.get());
        // The caption is optional, but the field always sits in column 1, so number fields line
        // up.
        if (!row.LangKey.empty())
          gtk_grid_attach(GTK_GRID(grid), Caption(row.LangKey), 0, line, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), option->Widget, 1, line++, 1, 1);
      }
      gtk_widget_set_name(option->Widget, name.c_str());
      // FOptions owns it from here; the raw pointer given to the handler stays valid because
      // unique_ptr does not move the object.
      FOptions.push_back(std::move(option));
    }
    return grid;
  }

  void AddLanguage(GtkWidget* grid) {
    FLanguage = gtk_combo_box_text_new();
    gtk_widget_set_name(FLanguage, "Language");
    // Changes made by LoadSettings reach LanguageChanged too, which returns early while FLoading
    // is set.
    g_signal_connect_swapped(FLanguage, "changed", G_CALLBACK(+[](TNV_SettingsForm* f) {
                               platform::Guarded([&] { f->LanguageChanged(); });
                             }),
                             this);
    gtk_grid_attach(GTK_GRID(grid), Caption("Language"), 0, 100, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), FLanguage, 1, 100, 1, 1);
  }

  void AddSound(GtkWidget* grid) {
    // Its label is set to the sound file's name in LoadSettings.
    FSound = gtk_button_new_with_label("");
    gtk_widget_set_name(FSound, "SoundFile");
    g_signal_connect_swapped(FSound, "clicked", G_CALLBACK(+[](TNV_SettingsForm* f) {
                               platform::Guarded([&] { f->ChooseSound(); });
                             }),
                             this);
    gtk_grid_attach(GTK_GRID(grid), FSound, 1, 100, 1, 1);
  }

  static constexpr int kCurrentColumn = 6;  // "Current" on the theme in use

  // Odd rows on a light band, the theme in use in bold, so a long list reads row by row.
  static void MarkRows(GtkWidget* list, int currentColumn) {
    // A captureless lambda converts to the plain function pointer that GTK expects; data carries
    // the column that marks the theme in use.
    auto mark = +[](GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel* model,
                    GtkTreeIter* iter, gpointer data) {
      GtkTreePath* path = gtk_tree_model_get_path(model, iter);
      const bool odd = gtk_tree_path_get_indices(path)[0] % 2 == 1;
      gtk_tree_path_free(path);
      gchar* current = nullptr;
      // The theme is in use when that column holds a non-empty string, which LoadThemes writes as
      // "Current".
      gtk_tree_model_get(model, iter, GPOINTER_TO_INT(data), &current, -1);
      const bool inUse = current != nullptr && *current != '\0';
      g_free(current);
      // A null background unsets the band, so even rows keep the default look.
      g_object_set(cell, "cell-background", odd ? "#F5F6F8" : nullptr, "weight",
                   inUse ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL, nullptr);
    };
    // gtk_tree_view_get_column returns null past the last column, which ends the loop after every
    // column's renderers get mark.
    for (int i = 0; GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(list), i);
         ++i) {
      GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column));
      for (GList* cell = cells; cell != nullptr; cell = cell->next)
        gtk_tree_view_column_set_cell_data_func(column, GTK_CELL_RENDERER(cell->data), mark,
                                                GINT_TO_POINTER(currentColumn), nullptr);
      g_list_free(cells);
    }
  }

  GtkWidget* BuildThemePage(const TThemeKind& kind) {
    auto page = std::make_unique<TThemePage>();
    page->Form = this;
    page->Kind = &kind;
    // Seven columns; the last one, with no title, holds "Current" at index 6, matching
    // kCurrentColumn.
    page->List = MakeList({"Name", "Folder", "Author", "Ver", "Date", "Desc", ""}, &page->Store);
    MarkRows(page->List, kCurrentColumn);
    gtk_widget_set_name(page->List, (std::string("themes.") + kind.Param).c_str());
    // Any selection change on this page, including one made by LoadThemes, runs ThemeSelected for
    // this page.
    g_signal_connect_swapped(
        gtk_tree_view_get_selection(GTK_TREE_VIEW(page->List)), "changed",
        G_CALLBACK(+[](TThemePage* p) { platform::Guarded([&] { p->Form->ThemeSelected(*p); }); }),
        page.get());
    page->Preview = gtk_image_new();
    page->About = gtk_label_new("");
    gtk_widget_set_halign(page->About, GTK_ALIGN_START);
    GtkWidget* apply = gtk_button_new_with_label("");
    gtk_widget_set_name(apply, (std::string("apply.") + kind.Param).c_str());
    // The button's own label is registered, so its text follows the language.
    FCaptions.push_back({gtk_bin_get_child(GTK_BIN(apply)), "Apply"});
    g_signal_connect_swapped(apply, "clicked", G_CALLBACK(+[](TThemePage* p) {
                               platform::Guarded([&] { p->Form->ApplyTheme(*p); });
                             }),
                             page.get());
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
    // The list takes the left half; the preview, the description and Apply stand beside it.
    GtkWidget* list = Scrolled(page->List, 200);
    gtk_widget_set_size_request(list, 300, -1);
    gtk_widget_set_vexpand(list, TRUE);
    gtk_widget_set_size_request(page->Preview, 240, 150);
    gtk_widget_set_valign(page->Preview, GTK_ALIGN_START);
    gtk_label_set_line_wrap(GTK_LABEL(page->About), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(page->About), 40);
    gtk_label_set_xalign(GTK_LABEL(page->About), 0);
    gtk_widget_set_valign(page->About, GTK_ALIGN_START);
    gtk_widget_set_hexpand(page->About, TRUE);
    gtk_widget_set_halign(apply, GTK_ALIGN_END);
    gtk_widget_set_valign(apply, GTK_ALIGN_END);
    // The list spans rows 0 to 2 of column 0; the preview, the description and Apply fill those
    // rows of column 1.
    gtk_grid_attach(GTK_GRID(grid), list, 0, 0, 1, 3);
    gtk_grid_attach(GTK_GRID(grid), page->Preview, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), page->About, 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), apply, 1, 2, 1, 1);
    FThemes.push_back(std::move(page));
    return grid;
  }

  // Puts the caption at Column and the field at Column + 1 on Line.
  GtkWidget* Entry(GtkWidget* grid, const char* key, const char* name, int line, int column) {
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_name(entry, name);
    gtk_grid_attach(GTK_GRID(grid), Caption(key), column, line, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), entry, column + 1, line, 1, 1);
    return entry;
  }

  GtkWidget* BuildFileTypes() {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
    FExtList = MakeList({"Extension", "Description", "Params"}, &FExtStore);
    gtk_widget_set_name(FExtList, "Extensions");
    // Headers must be clickable for the columns to emit "clicked".
    gtk_tree_view_set_headers_clickable(GTK_TREE_VIEW(FExtList), TRUE);
    for (int c = 0; c < 3; ++c) {
      GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(FExtList), c);
      // Each column stores its own index, so one shared handler can tell SortTypes which column
      // was clicked.
      g_object_set_data(G_OBJECT(column), "index", GINT_TO_POINTER(c));
      g_signal_connect(column, "clicked",
                       G_CALLBACK(+[](GtkTreeViewColumn* col, TNV_SettingsForm* f) {
                         platform::Guarded([&] {
                           f->SortTypes(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(col), "index")));
                         });
                       }),
                       this);
    }
    // Fills the fields below from the chosen extension, except while FLoading is set.
    g_signal_connect_swapped(gtk_tree_view_get_selection(GTK_TREE_VIEW(FExtList)), "changed",
                             G_CALLBACK(+[](TNV_SettingsForm* f) {
                               platform::Guarded([&] { f->ExtensionSelected(); });
                             }),
                             this);
    // Spans the grid's 4 columns.
    gtk_grid_attach(GTK_GRID(grid), Scrolled(FExtList, 150), 0, 0, 4, 1);
    FExt = Entry(grid, "Extension", "ExtField", 1, 0);
    FDesc = Entry(grid, "Description", "DescField", 1, 2);
    // A combo with an entry, so a type can be typed freely; its text is read through the child
    // entry.
    FType = gtk_combo_box_text_new_with_entry();
    gtk_grid_attach(GTK_GRID(grid), Caption("Type"), 0, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), FType, 1, 2, 1, 1);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_box_pack_start(GTK_BOX(buttons),
                       Button("Add/Change", "TypeChange", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                platform::Guarded([&] { f->ChangeType(); });
                              }),
                              this),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(buttons),
                       Button("Remove", "TypeRemove", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                platform::Guarded([&] { f->RemoveType(); });
                              }),
                              this),
                       FALSE, FALSE, 0);
    gtk_grid_attach(GTK_GRID(grid), buttons, 2, 2, 2, 1);

    FEntryList = MakeList({"CMD", "Entry"}, &FEntryStore);
    gtk_widget_set_name(FEntryList, "Entries");
    g_signal_connect_swapped(
        gtk_tree_view_get_selection(GTK_TREE_VIEW(FEntryList)), "changed",
        G_CALLBACK(+[](TNV_SettingsForm* f) { platform::Guarded([&] { f->EntrySelected(); }); }),
        this);
    gtk_grid_attach(GTK_GRID(grid), Scrolled(FEntryList, 100), 0, 3, 4, 1);
    FEntryID = Entry(grid, "ID", "EntryID", 4, 0);
    FEntryCaption = Entry(grid, "Caption", "EntryCaption", 4, 2);
    FEntryP1 = Entry(grid, "Param1", "EntryP1", 5, 0);
    FEntryP2 = Entry(grid, "Param2", "EntryP2", 5, 2);
    FEntryCmd = gtk_combo_box_text_new_with_entry();
    // Preset commands for the list; any other command can still be typed in the entry.
    for (const char* command : kEntryCommands)
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(FEntryCmd), command);
    gtk_grid_attach(GTK_GRID(grid), Caption("CMD"), 0, 6, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), FEntryCmd, 1, 6, 1, 1);
    GtkWidget* entryButtons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_box_pack_start(GTK_BOX(entryButtons),
                       Button("Change / Add", "EntryChange", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                platform::Guarded([&] { f->ChangeEntry(); });
                              }),
                              this),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(entryButtons),
                       Button("Remove", "EntryRemove", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                platform::Guarded([&] { f->RemoveEntry(); });
                              }),
                              this),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(entryButtons),
                       Button("Up", "EntryUp", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                platform::Guarded([&] { f->MoveEntry(-1); });
                              }),
                              this),
                       FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(entryButtons),
                       Button("Down", "EntryDown", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                platform::Guarded([&] { f->MoveEntry(+1); });
                              }),
                              this),
                       FALSE, FALSE, 0);
    gtk_grid_attach(GTK_GRID(grid), entryButtons, 2, 6, 2, 1);
    GtkWidget* chosen = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_box_pack_start(GTK_BOX(chosen),
                       Button(">", "EntryBrowse", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                platform::Guarded([&] { f->BrowseEntryCommand(); });
                              }),
                              this),
                       FALSE, FALSE, 0);
    // PictureButton puts its image widget in FEntryPicture, where entry pictures are shown.
    gtk_box_pack_start(GTK_BOX(chosen),
                       PictureButton("EntryImage", G_CALLBACK(+[](TNV_SettingsForm* f) {
                                       platform::Guarded([&] { f->EntryPictureClicked(); });
                                     }),
                                     this, &FEntryPicture),
                       FALSE, FALSE, 0);
    gtk_grid_attach(GTK_GRID(grid), chosen, 1, 7, 1, 1);
    return grid;
  }

  // ---- Loading ----------------------------------------------------------------------------------
  void LoadSettings() {
    // While FLoading is set, the setters below fire their handlers without writing any setting.
    FLoading = true;
    const std::string lang = config::Options()->General.Lang;
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(FLanguage));
    const std::vector<std::string> languages = LoadLanguages();
    for (size_t i = 0; i < languages.size(); ++i) {
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(FLanguage), languages[i].c_str());
      // Only a name equal to the current language becomes active; if none matches, the combo shows
      // no choice.
      if (languages[i] == lang) gtk_combo_box_set_active(GTK_COMBO_BOX(FLanguage), gint(i));
    }
    SoundPath = config::Options()->Media.NavSound;
    // Shows the part after the last slash or backslash; with no separator, npos + 1 is 0 and the
    // whole path shows. For example, "/snd/beep.wav" shows "beep.wav".
    gtk_button_set_label(GTK_BUTTON(FSound),
                         SoundPath.substr(SoundPath.find_last_of("\\/") + 1).c_str());
    for (const auto& option : FOptions) {
      const int value = CurrentValue(*option->Row);
      if (option->Row->Type == config::TOptionType::otBool)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(option->Widget), value != 0);
      else
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(option->Widget), value);
    }
    // Runs after every value is set, so the dependent options are enabled from the loaded values.
    UpdateEnabled();
    for (const auto& page : FThemes) LoadThemes(*page);
    // LoadTypes saves and restores FLoading, so it is still true on return here.
    LoadTypes("");
    // Runs last, so every caption, the title and the status line reflect the language just loaded.
    LoadLang();
    FLoading = false;
  }

  void LoadLang() {
    for (const auto& [label, key] : FCaptions)
      gtk_label_set_text(GTK_LABEL(label), dialogs::Caption(key).c_str());
    gtk_window_set_title(GTK_WINDOW(FWindow),
                         config::Localized("Buttons", "Norvo.Settings", "Settings").c_str());
    ShowStatus();
  }

  // Builds the status path from tab texts, e.g. "Controls > QuickBar"; if no page is current, the
  // first tab is shown.
  void ShowStatus() {
    GtkNotebook* pages = GTK_NOTEBOOK(FPages);
    const int index = gtk_notebook_get_current_page(pages);
    std::string status = gtk_notebook_get_tab_label_text(
        pages, gtk_notebook_get_nth_page(pages, index < 0 ? 0 : index));
    // Only Controls (1) and Themes (2) have inner notebooks, taken from FInner at index - 1.
    if (index == 1 || index == 2) {
      GtkNotebook* inner = GTK_NOTEBOOK(FInner[size_t(index - 1)]);
      const int sub = gtk_notebook_get_current_page(inner);
      if (sub >= 0)
        status += std::string(" > ") +
                  gtk_notebook_get_tab_label_text(inner, gtk_notebook_get_nth_page(inner, sub));
    }
    gtk_label_set_text(GTK_LABEL(FStatus), status.c_str());
  }

  void UpdateEnabled() {
    // An option with EnabledBy is usable only when the option it names exists and is non-zero.
    for (const auto& option : FOptions) {
      if (option->Row->EnabledBy.empty()) continue;
      const TOptionRow* by = config::FindOption(option->Row->Key, option->Row->EnabledBy);
      gtk_widget_set_sensitive(option->Widget, by != nullptr && CurrentValue(*by) != 0);
    }
    // The sound button follows the stored PlayNavSound option, not the check box's live state.
    gtk_widget_set_sensitive(FSound, config::Options()->Media.PlayNavSound);
  }

  void LoadThemes(TThemePage& page) {
    // Rows is reloaded so it keeps matching the store rows that SetRows fills below.
    page.Rows = LoadThemeRows(*page.Kind);
    std::vector<std::vector<std::string>> rows;
    for (const TThemeRow& r : page.Rows)
      rows.push_back(
          {r.Caption, r.Folder, r.Author, r.Ver, r.Date, r.Desc, r.Current ? "Current" : ""});
    SetRows(page.Store, rows);
    // Selecting the row in use fires ThemeSelected, so the preview and description show it at
    // once.
    for (size_t i = 0; i < page.Rows.size(); ++i)
      if (page.Rows[i].Current) SelectRow(page.List, int(i));
  }

  // ---- Handlers ---------------------------------------------------------------------------------
  void OptionChanged(TOptionWidget& option) {
    // Ignores changes made by LoadSettings, so filling the form writes nothing.
    if (FLoading) return;
    // A check box gives 0 or 1; a number field gives its integer value.
    const int value = option.Row->Type == config::TOptionType::otBool
                          ? int(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(option.Widget)))
                          : gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(option.Widget));
    Report(FWindow, WriteOptionValue(*option.Row, value));
    // This option may enable or disable the ones that depend on it.
    UpdateEnabled();
  }

  void LanguageChanged() {
    if (FLoading) return;
    gchar* name = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(FLanguage));
    // Null when no item is active.
    if (name == nullptr) return;
    const std::string chosen = name;
    g_free(name);
    Report(FWindow, ChooseLanguage(chosen));
    // A full reload brings in the captions of the new language; the reload's own set_active
    // reaches LanguageChanged again, which returns because FLoading is set.
    LoadSettings();
  }

  void ChooseSound() {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        "", GTK_WINDOW(FWindow), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileFilter* filter = gtk_file_filter_new();
    // Only .wav files are offered.
    gtk_file_filter_add_pattern(filter, "*.wav");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    // Cancelling leaves the stored sound and the label as they were.
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      SoundPath = file;
      g_free(file);
      // The sound file is written at once, the same as option changes.
      Report(FWindow, WriteOptionText("Media", "NavSound", SoundPath));
      gtk_button_set_label(GTK_BUTTON(FSound),
                           SoundPath.substr(SoundPath.find_last_of('/') + 1).c_str());
    }
    gtk_widget_destroy(chooser);
  }

  void ThemeSelected(TThemePage& page) {
    const int row = SelectedRow(page.List);
    // Ignores an empty selection and rows past the loaded list.
    if (row < 0 || size_t(row) >= page.Rows.size()) return;
    const TThemeRow& theme = page.Rows[size_t(row)];
    // ThemeName is shared by every theme page and holds the folder selected last.
    ThemeName = theme.Folder;
    ImagePath = PreviewPath(*page.Kind, theme.Folder);
    // An empty preview path clears the picture, so the previous theme's preview does not stay.
    if (ImagePath.empty())
      gtk_image_clear(GTK_IMAGE(page.Preview));
    else
      gtk_image_set_from_file(GTK_IMAGE(page.Preview), ImagePath.c_str());
    gtk_label_set_text(GTK_LABEL(page.About), ThemeDescription(theme).c_str());
  }

  void ApplyTheme(TThemePage& page) {
    // Nothing to apply until a theme has been selected.
    if (ThemeName.empty()) return;
    bool restart = false;
    const TProblem problem = dialogs::ApplyTheme(*page.Kind, ThemeName, restart);
    Report(FWindow, problem);
    // Only a change that was stored shows the restart message; a problem has already been shown by
    // Report.
    if (!problem) {
      GtkWidget* box =
          gtk_message_dialog_new(GTK_WINDOW(FWindow), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                 GTK_BUTTONS_OK, "%s", RestartText().c_str());
      gtk_dialog_run(GTK_DIALOG(box));
      gtk_widget_destroy(box);
    }
    // The reload reselects the theme in use, with FLoading set around it.
    FLoading = true;
    LoadThemes(page);
    FLoading = false;
  }

  // ---- File types -------------------------------------------------------------------------------
  void LoadTypes(const std::string& select) {
    // Saves the caller's FLoading and restores it, so a call from inside LoadSettings leaves
    // loading still on.
    const bool loading = FLoading;
    FLoading = true;
    FTypes.LoadExtensions();
    std::vector<std::vector<std::string>> rows;
    for (const TTypeRow& row : FTypes.Rows())
      rows.push_back({row.Caption, row.Description(), row.ParamsColumn()});
    SetRows(FExtStore, rows);
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(FType));
    for (const std::string& type : FTypes.ListFileTypes())
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(FType), type.c_str());
    // Reselects Select by name once the rows are rebuilt.
    SelectRow(FExtList, FTypes.FindRow(select));
    FLoading = loading;
    // Runs after FLoading is restored and fills the entries from whichever extension is now
    // selected.
    ShowEntries();
  }

  void SortTypes(int column) {
    // The selection is kept by name, because sorting moves the rows.
    const std::string selected = CurrentExt();
    FTypes.SortBy(column);
    std::vector<std::vector<std::string>> rows;
    for (const TTypeRow& row : FTypes.Rows())
      rows.push_back({row.Caption, row.Description(), row.ParamsColumn()});
    // Rebuilding and reselecting would otherwise reach ExtensionSelected and refill the fields.
    FLoading = true;
    SetRows(FExtStore, rows);
    SelectRow(FExtList, FTypes.FindRow(selected));
    FLoading = false;
  }

  // The caption of the selected extension, or empty when none is selected.
  std::string CurrentExt() const {
    const int row = SelectedRow(FExtList);
    return row >= 0 && size_t(row) < FTypes.Rows().size() ? FTypes.Rows()[size_t(row)].Caption
                                                          : std::string();
  }

  void ExtensionSelected() {
    if (FLoading) return;
    const int row = SelectedRow(FExtList);
    if (row < 0) return;
    const TTypeRow& type = FTypes.Rows()[size_t(row)];
    gtk_entry_set_text(GTK_ENTRY(FExt), type.Caption.c_str());
    // The type comes from the "Type" parameter, empty when missing; the description comes from
    // "Description", "File" when missing.
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(FType))),
                       config::TParamString(type.Params).GetParam("Type", "").c_str());
    gtk_entry_set_text(GTK_ENTRY(FDesc),
                       config::TParamString(type.Params).GetParam("Description", "File").c_str());
    ShowEntries();
  }

  // Lists the entries of the selected extension, or none when no extension is selected; a missing
  // CMD shows as "Unknown".
  void ShowEntries() {
    const int row = SelectedRow(FExtList);
    std::vector<std::vector<std::string>> rows;
    if (row >= 0)
      for (const TTypeEntry& entry : FTypes.Rows()[size_t(row)].Entries)
        rows.push_back(
            {config::TParamString(entry.Text).GetParam("CMD", "Unknown"), entry.Shown()});
    SetRows(FEntryStore, rows);
  }

  void EntrySelected() {
    const int row = SelectedRow(FExtList), entry = SelectedRow(FEntryList);
    // Both an extension and one of its entries must be selected.
    if (row < 0 || entry < 0) return;
    ButtonIDX = entry;
    const TEntryFields fields = ReadEntryFields(FTypes.Rows()[size_t(row)].Entries[size_t(entry)]);
    gtk_entry_set_text(GTK_ENTRY(FEntryID), fields.ID.c_str());
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(FEntryCmd))), fields.CMD.c_str());
    gtk_entry_set_text(GTK_ENTRY(FEntryP1), fields.P1.c_str());
    gtk_entry_set_text(GTK_ENTRY(FEntryP2), fields.P2.c_str());
    gtk_entry_set_text(GTK_ENTRY(FEntryCaption), fields.Caption.c_str());
    // The picture is kept apart from the fields, because it is shown, not typed.
    CurrentImage = fields.Image;
    ShowPicture(FEntryPicture, ItemPicture(CurrentImage, fields.CMD));
  }

  // The command as typed, read from the combo's child entry.
  std::string EntryCommand() const { return Text(gtk_bin_get_child(GTK_BIN(FEntryCmd))); }

  // A picture chosen is cleared by the next click; otherwise the click chooses one.
  void EntryPictureClicked() {
    if (!CurrentImage.empty())
      CurrentImage.clear();
    else if (std::optional<std::string> chosen = ChooseItemPicture())
      CurrentImage = *chosen;
    // The preview follows the picture kept and the command now typed.
    ShowPicture(FEntryPicture, ItemPicture(CurrentImage, EntryCommand()));
  }

  // A file or program as the entry's command; the identifier follows its name.
  void BrowseEntryCommand() {
    const std::optional<std::string> chosen = ChooseCommandFile();
    if (!chosen) return;
    gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(FEntryCmd))), chosen->c_str());
    // The identifier is replaced only for a file that exists.
    if (g_file_test(chosen->c_str(), G_FILE_TEST_EXISTS)) {
      // The base name of the file plus "_" and a number from 0 to 99.
      const std::string id =
          base::BaseName(*chosen) + "_" + std::to_string(std::random_device{}() % 100);
      gtk_entry_set_text(GTK_ENTRY(FEntryID), id.c_str());
    }
  }

  void ChangeType() {
    const std::string ext = Text(FExt);
    // Stores the extension and type as typed, then reloads and reselects that extension.
    Report(FWindow,
           FTypes.AddOrChangeType(ext, Text(gtk_bin_get_child(GTK_BIN(FType))), Text(FDesc)));
    LoadTypes(ext);
  }

  void RemoveType() {
    Report(FWindow, FTypes.RemoveExtension(Text(FExt)));
    // Reloads with nothing to reselect.
    LoadTypes("");
  }

  void ChangeEntry() {
    const std::string ext = CurrentExt();
    // Needs a selected extension.
    if (ext.empty()) return;
    int entry = -1;
    Report(FWindow,
           FTypes.ChangeEntry(ext,
                              {Text(FEntryID), Text(gtk_bin_get_child(GTK_BIN(FEntryCmd))),
                               Text(FEntryP1), Text(FEntryP2), Text(FEntryCaption), CurrentImage},
                              entry));
    LoadTypes(ext);
    SelectRow(FEntryList, entry);
  }

  void RemoveEntry() {
    const std::string ext = CurrentExt();
    // Removes the selected entry; SelectedRow gives -1 when none is selected.
    Report(FWindow, FTypes.RemoveEntry(ext, SelectedRow(FEntryList)));
    LoadTypes(ext);
  }

  void MoveEntry(int delta) {
    const std::string ext = CurrentExt();
    int entry = SelectedRow(FEntryList);
    // MoveEntry may update entry, so the moved entry is selected again after the reload.
    Report(FWindow, FTypes.MoveEntry(ext, entry, delta));
    LoadTypes(ext);
    SelectRow(FEntryList, entry);
  }

  // Commands offered in the entry command combo.
  static constexpr const char* kEntryCommands[] = {
      "Places.Computer",   "Places.MyDocuments", "Places.RecycleBin", "RecycleBin.Empty",
      "Item.Properties",   "Item.Copy",          "Item.Cut",          "Item.Delete",
      "Item.Paste",        "Item.Rename",        "Item.SysMenu",      "Item.Group",
      "Item.Group.Name",   "Item.Group.Ext",     "Item.Group.Path",   "Item.Group.None",
      "Item.SelectAll",    "Item.InTab",         "Item.InExplorer",   "Navigate.Back",
      "Navigate.Forward",  "Navigate.Up",        "Tabs.AddSearch",    "Tabs.AddFile",
      "Tabs.Close",        "Tabs.CloseAll",      "Tabs.Clone",        "Create.Folder",
      "Show.Menu",         "SmartMenu.Back",     "Search.Toggle",     "Dialog.SearchBrowse",
      "Dialog.OpenWith",   "Control.Settings",   "Norvo.Menu",        "Norvo.Settings",
      "Norvo.About",       "Text.Copy",          "Text.Cut",          "Text.Paste",
      "Text.Delete",       "Customize.Folder",   "Recent.Tabs.Item",  "Recent.Tabs",
      "Recent.Tabs.Clear", "QuickFilter",        "PathEdit"};

  // ---- State ------------------------------------------------------------------------------------
  std::string ThemeName;
  // The preview file of the theme selected last.
  std::string ImagePath;
  // The full path of the navigation sound; the button shows only its file name.
  std::string SoundPath;
  // The picture chosen for the entry being edited; empty means none.
  std::string CurrentImage;
  int ButtonIDX = -1;
  // True while the form fills its own widgets; change handlers return early while it is set.
  bool FLoading = false;
  // The file types and their entries that the lists show; row indices of both lists index into it.
  TFileTypesModel FTypes;

  GtkWidget* FWindow = nullptr;
  GtkWidget* FPages = nullptr;
  // The Controls and Themes notebooks, in that order, for ShowStatus.
  std::vector<GtkWidget*> FInner;
  GtkWidget* FStatus = nullptr;
  GtkWidget* FLanguage = nullptr;
  GtkWidget* FSound = nullptr;
  GtkWidget *FExtList = nullptr, *FExt = nullptr, *FDesc = nullptr, *FType = nullptr;
  GtkListStore *FExtStore = nullptr, *FEntryStore = nullptr;
  GtkWidget *FEntryList = nullptr, *FEntryID = nullptr, *FEntryCaption = nullptr,
            *FEntryP1 = nullptr, *FEntryP2 = nullptr, *FEntryCmd = nullptr,
            *FEntryPicture = nullptr;
  // Each label with its caption key; LoadLang sets every text again on each load.
  std::vector<std::pair<GtkWidget*, std::string>> FCaptions;
  // Owns the data that each option widget's handler points at.
  std::vector<std::unique_ptr<TOptionWidget>> FOptions;
  // Owns the data that each theme page's handlers point at.
  std::vector<std::unique_ptr<TThemePage>> FThemes;
};

// The single form, made on first Show and kept until DestroySettingsDialog.
std::unique_ptr<TNV_SettingsForm>& SettingsForm() {
  static std::unique_ptr<TNV_SettingsForm> form;
  return form;
}

}  // namespace

void ShowSettingsDialog() {
  // Built once; later calls reuse the hidden window.
  if (!SettingsForm()) SettingsForm() = std::make_unique<TNV_SettingsForm>();
  SettingsForm()->Show();
}

// Destroys the form and its window; the next Show builds them again.
void DestroySettingsDialog() { SettingsForm().reset(); }

}  // namespace dialogs::gtk
