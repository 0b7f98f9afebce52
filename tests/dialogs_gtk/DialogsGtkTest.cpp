// The three dialogs on a real (virtual) display: opened and closed without a change they write
// nothing; a click on a real check box writes its one option. Each leaves its picture in
// build/e2e/.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>

#include "../platform_gtk/GtkTestSupport.h"
#include "config/AppFolderFixture.h"
#include "config/NV_Entries.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_OptionDescriptors.h"
#include "config/NV_Settings.h"
#include "dialogs/NV_OptionTable.h"
#include "dialogs/gtk/NV_DialogHints.h"
#include "dialogs/gtk/NV_DialogViews.h"

namespace {

namespace fs = std::filesystem;

// Depth-first search that checks the widget itself first, then each child in container order, and
// stops at the first match. g_list_free releases only the list that gtk_container_get_children
// returned, not the widgets in it.
GtkWidget* FindNamed(GtkWidget* widget, const std::string& name) {
  if (gtk_widget_get_name(widget) == name) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
    found = FindNamed(GTK_WIDGET(c->data), name);
  g_list_free(children);
  if (found == nullptr && GTK_IS_NOTEBOOK(widget))  // pages are children too, but be sure of tabs
    for (int i = 0; i < gtk_notebook_get_n_pages(GTK_NOTEBOOK(widget)) && found == nullptr; ++i)
      found = FindNamed(gtk_notebook_get_nth_page(GTK_NOTEBOOK(widget), i), name);
  return found;
}

// Scans every toplevel window and keeps the last visible one with this name. Hidden windows are
// skipped, so after a dialog is hidden and shown again only the shown one is found.
GtkWidget* Toplevel(const std::string& name) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next)
    if (gtk_widget_get_name(GTK_WIDGET(w->data)) == name &&
        gtk_widget_get_visible(GTK_WIDGET(w->data)))
      found = GTK_WIDGET(w->data);
  g_list_free(windows);
  return found;
}

// The widgets whose names start with Prefix, below Widget.
int CountNamed(GtkWidget* widget, const std::string& prefix) {
  // The bool from starts_with counts as 0 or 1, so the widget itself is included in the total
  // before its children are added.
  int count = std::string(gtk_widget_get_name(widget)).starts_with(prefix);
  if (!GTK_IS_CONTAINER(widget)) return count;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr; c = c->next)
    count += CountNamed(GTK_WIDGET(c->data), prefix);
  g_list_free(children);
  return count;
}

// The page of Notebook (or of a notebook on one of its pages) whose tab shows Caption.
GtkWidget* PageCaptioned(GtkNotebook* notebook, const std::string& caption) {
  for (int i = 0; i < gtk_notebook_get_n_pages(notebook); ++i) {
    GtkWidget* page = gtk_notebook_get_nth_page(notebook, i);
    // Pages are tried in tab order. A nested notebook is searched before the next outer page, so
    // the first match found depth-first wins.
    if (gtk_notebook_get_tab_label_text(notebook, page) == caption) return page;
    if (GTK_IS_NOTEBOOK(page))
      if (GtkWidget* inner = PageCaptioned(GTK_NOTEBOOK(page), caption)) return inner;
  }
  return nullptr;
}

// Depth-first, so it returns the outermost notebook reached first and never one nested inside it.
GtkNotebook* FirstNotebook(GtkWidget* widget) {
  if (GTK_IS_NOTEBOOK(widget)) return GTK_NOTEBOOK(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkNotebook* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
    found = FirstNotebook(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

// Fixture for tests that run on a live GTK display. Pointer moves and clicks go through the
// xdotool program, so without a display or without xdotool every test is skipped.
class DialogsOnDisplay : public config::testing::AppFolderTest {
 protected:
  void SetUp() override {
    const std::string& reason = gtktest::DisplayUnavailableReason();
    // Both skips come before AppFolderTest::SetUp. TearDown returns early when Backend is unset,
    // so a skipped test never reaches the base TearDown either.
    if (!reason.empty()) GTEST_SKIP() << reason;
    if (!gtktest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    AppFolderTest::SetUp();
    // Real language files and Types.NVS are copied in so the dialogs show real captions and hints.
    // Settings.NVS gets known contents so later checks can compare its exact text.
    EnterAppFolder();
    for (const char* language : {"English.NVL", "Deutsch.NVL"})
      fs::copy_file(std::string(NORVO_SOURCE_DATA) + "/Language/" + language,
                    PathOf(std::string("Data/Language/") + language));
    fs::copy_file(std::string(NORVO_SOURCE_DATA) + "/Types.NVS", PathOf("Data/Types.NVS"));
    WriteFile("Data/Settings.NVS",
              "[Norvo]\nBrowsing=HideHidden(1), "
              "ItemWidth(180)\n[QuickBar.Items]\nBack=CMD(Navigate.Back)\n"
              "Up=CMD(Navigate.Up), Caption(Up one)\n");
    WriteFile("Data/Themes/Controls/Default/ThemeData.NVS",
              "[About]\nName=Default\nAuthor=Norvo\nVer=1\n");
    // Options are loaded from the Settings.NVS just written. The locale manager is registered
    // before it loads its language.
    config::LoadOptions();
    Backend = platform::gtk::TGtkBackend::Init();
    ASSERT_TRUE(Backend);
    config::SetLocaleManager(&Language);
    Language.Load();
  }
  void TearDown() override {
    if (!Backend) return;
    // Dialogs are destroyed while the locale manager is still set, then it is cleared, and only
    // then is the app folder torn down.
    dialogs::gtk::DestroyDialogs();
    config::SetLocaleManager(nullptr);
    AppFolderTest::TearDown();
  }

  // Both files joined into one string. A before/after comparison therefore catches a write to
  // either of them.
  std::string Files() const { return ReadFile("Data/Settings.NVS") + ReadFile("Data/Types.NVS"); }
  // The predicate is never true, so this simply runs the loop for ms milliseconds.
  void Pump(int ms) {
    gtktest::PumpUntil(
        Backend->Loop, [] { return false; }, ms);
  }
  // Waits until the named toplevel is both visible and mapped. It then pumps 300 ms more so
  // drawing has settled before a picture or a pointer move.
  GtkWidget* Shown(const std::string& name) {
    GtkWidget* window = nullptr;
    gtktest::PumpUntil(Backend->Loop, [&] {
      return (window = Toplevel(name)) != nullptr && gtk_widget_get_mapped(window);
    });
    Pump(300);
    return window;
  }
  // Leaves the window's picture (or the whole screen's, with Screen) in build/e2e/.
  void Picture(GtkWidget* window, const std::string& file, GdkWindow* screen = nullptr) {
    // Captures from (0,0) over the full width and height of the GdkWindow. Passing the root window
    // as Screen captures the whole screen, including anything drawn outside the dialog's own
    // window.
    const fs::path folder = fs::path(NORVO_BUILD_FOLDER) / "e2e";
    fs::create_directories(folder);
    GdkWindow* gdk = screen != nullptr ? screen : gtk_widget_get_window(window);
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk),
                                                 gdk_window_get_height(gdk));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(gdk_pixbuf_save(shot, (folder / file).c_str(), "png", nullptr, nullptr));
    g_object_unref(shot);
  }
  // Appends "click 1" to the pointer move, so the left button is pressed at that spot.
  void Click(GtkWidget* widget) { PointAt(widget, {"click", "1"}); }
  // Screen position is the window origin plus the widget's allocation, 8 px in from its left edge
  // and halfway down. For example, origin (100,50) with allocation x=20, y=30, height 24 moves the
  // pointer to (128,92). RunPumping keeps the loop running while xdotool runs, so GTK handles the
  // pointer events.
  void PointAt(GtkWidget* widget, std::vector<std::string> then = {}) {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    std::vector<std::string> command = {"xdotool", "mousemove", std::to_string(x + area.x + 8),
                                        std::to_string(y + area.y + area.height / 2)};
    command.insert(command.end(), then.begin(), then.end());
    gtktest::RunPumping(Backend->Loop, command);
  }

  std::unique_ptr<platform::gtk::TGtkBackend> Backend;
  config::TLocaleManager Language;
};

TEST_F(DialogsOnDisplay, SettingsDialogWritesOnlyWhatIsClicked) {
  // Snapshot taken before any dialog opens. Each later comparison checks that opening, hiding and
  // reopening wrote nothing.
  const std::string before = Files();
  dialogs::gtk::ShowSettingsDialog();
  GtkWidget* window = Shown("SettingsForm");
  ASSERT_NE(window, nullptr);
  Picture(window, "SettingsDialog.png");
  // Hiding rather than destroying makes the second ShowSettingsDialog fill the same dialog again.
  gtk_widget_hide(window);
  dialogs::gtk::ShowSettingsDialog();  // the second filling writes nothing either
  window = Shown("SettingsForm");
  EXPECT_EQ(Files(), before);

  GtkWidget* hideHidden = FindNamed(window, "opt.Browsing.HideHidden");
  ASSERT_NE(hideHidden, nullptr);
  // Settings.NVS starts with HideHidden(1), so a click clears the box. The test waits for the
  // option to turn false rather than reading it at once.
  Click(hideHidden);
  EXPECT_TRUE(
      gtktest::PumpUntil(Backend->Loop, [] { return !config::Options()->Browsing.HideHidden; }));
  // Only the clicked parameter changes within the Browsing line; ItemWidth(180) keeps its value
  // and its place.
  EXPECT_EQ(config::ReadSetting("Norvo", "Browsing", ""), "HideHidden(0), ItemWidth(180)");
  // Types.NVS keeps the length of its source copy, showing that the click wrote only Settings.NVS.
  EXPECT_EQ(ReadFile("Data/Types.NVS").size(),
            fs::file_size(std::string(NORVO_SOURCE_DATA) + "/Types.NVS"));
}

// Each option of the table with a page has its row there, on the line the table gives it, and
// the dialog has no other option rows.
TEST_F(DialogsOnDisplay, EachPageShowsARowForEachOptionOfIt) {
  // Goes through the option table and, for each shown option, finds its page by caption, its row
  // by name, and the row's grid line.
  dialogs::gtk::ShowSettingsDialog();
  GtkWidget* window = Shown("SettingsForm");
  ASSERT_NE(window, nullptr);
  GtkNotebook* pages = FirstNotebook(window);
  ASSERT_NE(pages, nullptr);
  int shown = 0;
  for (const config::TOptionDescriptor& option : config::OptionDescriptors()) {
    if (!option.Shown()) continue;
    ++shown;
    // Rows are named "opt.<Key>.<Param>"; for example, Browsing/HideHidden gives
    // opt.Browsing.HideHidden.
    const std::string name = "opt." + option.Key + "." + option.Param;
    SCOPED_TRACE(name);
    GtkWidget* page = PageCaptioned(pages, dialogs::Caption(option.Page));
    ASSERT_NE(page, nullptr) << option.Page;
    GtkWidget* row = FindNamed(page, name);
    ASSERT_NE(row, nullptr);
    // A check button exactly for bool options, and some other widget for every other type.
    EXPECT_EQ(GTK_IS_CHECK_BUTTON(row), option.Type == config::TOptionType::otBool);
    int line = -1;
    // The row's line is read from its parent's "top-attach" child property. Starting at -1 makes a
    // failed read show up as a mismatch.
    gtk_container_child_get(GTK_CONTAINER(gtk_widget_get_parent(row)), row, "top-attach", &line,
                            nullptr);
    EXPECT_EQ(line, option.Line);
  }
  // Counting every widget named "opt." in the whole window proves there are no rows beyond those
  // in the table.
  EXPECT_EQ(CountNamed(window, "opt."), shown);
  EXPECT_EQ(shown, 55);
}

TEST_F(DialogsOnDisplay, AHintShowsWhileThePointerRestsOnItsBox) {
  dialogs::gtk::ShowSettingsDialog();
  GtkWidget* window = Shown("SettingsForm");
  ASSERT_NE(window, nullptr);
  GtkWidget* grouping = FindNamed(window, "opt.General.FolderGroup");
  GtkWidget* hidden = FindNamed(window, "opt.Browsing.HideHidden");
  ASSERT_NE(grouping, nullptr);
  ASSERT_NE(hidden, nullptr);
  // The pointer only rests on the box. The hint must appear without a click, and the test waits
  // for it.
  PointAt(grouping);
  EXPECT_TRUE(gtktest::PumpUntil(Backend->Loop, [] { return !dialogs::gtk::ShownHint().empty(); }));
  EXPECT_EQ(dialogs::gtk::ShownHint(), "Group folders by their kind");  // the language file's text
  Pump(100);
  // The root window is captured, so a hint drawn outside the dialog's window is also in the
  // picture.
  Picture(gtk_widget_get_toplevel(window), "SettingsHint.png", gdk_get_default_root_window());
  PointAt(hidden);  // a box without a hint
  // Moving onto a box that has no hint must clear the shown hint. The extra pump checks that it
  // stays empty.
  EXPECT_TRUE(gtktest::PumpUntil(Backend->Loop, [] { return dialogs::gtk::ShownHint().empty(); }));
  Pump(100);
  EXPECT_EQ(dialogs::gtk::ShownHint(), "");
}

TEST_F(DialogsOnDisplay, BarItemsAndSearchFoldersOpenOnTheirData) {
  const std::string before = Files();
  dialogs::gtk::ShowBarItemsDialog("QuickBar");
  GtkWidget* bar = Shown("ControlSettingsFrm");
  ASSERT_NE(bar, nullptr);
  GtkTreeModel* rows = gtk_tree_view_get_model(GTK_TREE_VIEW(FindNamed(bar, "BarItems")));
  // Two rows, one for each of the Back and Up entries written under [QuickBar.Items] in SetUp.
  EXPECT_EQ(gtk_tree_model_iter_n_children(rows, nullptr), 2);
  Picture(bar, "BarItemsDialog.png");

  std::vector<std::string> committed;
  // The callback records what the dialog commits. Pressing PathOk unchanged must hand back the
  // same two paths in the same order.
  dialogs::gtk::ShowSearchFoldersDialog({"/home", "/tmp"},
                                        [&](const std::vector<std::string>& p) { committed = p; });
  GtkWidget* search = Shown("SearchFoldersFrm");
  ASSERT_NE(search, nullptr);
  Picture(search, "SearchFoldersDialog.png");
  Click(FindNamed(search, "PathOk"));
  EXPECT_TRUE(gtktest::PumpUntil(Backend->Loop, [&] { return !committed.empty(); }));
  EXPECT_EQ(committed, (std::vector<std::string>{"/home", "/tmp"}));
  // Neither dialog wrote to Settings.NVS or Types.NVS, even after PathOk committed.
  EXPECT_EQ(Files(), before);
}

}  // namespace
