// The view's key map, pressed as the user presses keys (down, then up) on the headless window
// with the shipped Data folder: what each key does on the active tab and the view, that keys
// acting on nothing do nothing, that a key never acts twice, and that the keys typed into an
// editor stay the editor's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "NorViewFixture.h"
#include "base/Path.h"
#include "browse/NV_GroupData.h"
#include "browse/NV_ItemData.h"
#include "config/NV_System.h"
#include "controls/NV_FilterEdit.h"
#include "controls/NV_ItemBars.h"
#include "controls/NV_PathEdit.h"
#include "controls/NV_SmartMenu.h"
#include "controls/NV_SmartTab.h"
#include "controls/NV_SmartWindow.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_SearchHolder.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessServices.h"

namespace {

using platform::TShiftState;
using platform::TVirtualKey;
using viewtest::kDrives;

// The modifiers are plain bytes, so the table's cases can combine them with | as in kCtrl |
// kShift.
constexpr uint8_t kPlain = 0;
constexpr uint8_t kShift = TShiftState::ssShift;
constexpr uint8_t kCtrl = TShiftState::ssCtrl;
constexpr uint8_t kAlt = TShiftState::ssAlt;

class ViewKeysTest : public viewtest::NorViewTest {
 protected:
  // Each test works on its own copy of the shipped Data folder, with the session turned off and
  // HOME pointed at a folder of its own.
  ViewKeysTest() {
    std::filesystem::copy(std::string(NORVO_APP_FOLDER) + "/Data", App.Path("Data"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Each start begins with no session: the tabs are the test's.
    std::string settings = fstest::ReadFile(App.Path("Data/Settings.NVS"));
    // RestoreLastSession(1) is 21 characters long, so exactly that text is replaced; a file
    // without it is written back unchanged.
    const size_t at = settings.find("RestoreLastSession(1)");
    if (at != std::string::npos) settings.replace(at, 21, "RestoreLastSession(0)");
    App.File("Data/Settings.NVS", settings);
    // The old HOME is kept so the destructor can put it back, or unset HOME when there was none.
    if (const char* home = std::getenv("HOME")) FOldHome = home;
    ::setenv("HOME", Home.c_str(), 1);
  }
  ~ViewKeysTest() override {
    if (FOldHome)
      ::setenv("HOME", FOldHome->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

  // The view started with a browsing tab on each of Paths after the drives tab, the last one
  // active and listed, its bars loaded.
  void StartWith(const std::vector<std::string>& paths) {
    // A failed ASSERT inside this void helper returns only from the helper and not from the test,
    // so callers check the tabs afterwards.
    Start();
    for (const std::string& path : paths) View->AddFileTab(path, true);
    Listed();
    // The path editor comes with the loaded bars, so waiting for it waits for the bars.
    ASSERT_TRUE(Backend.Loop.RunUntil([&] { return PathEditor() != nullptr; }, 5000));
  }
  void Listed() {
    // The wait ends once the active folder stops working, or at once when the active holder has no
    // folder. The idle run then lets the listing's effects settle.
    Backend.Loop.RunUntil(
        [&] { return View->ActiveFolder() == nullptr || !View->ActiveFolder()->Working(); }, 5000);
    Backend.Loop.RunUntilIdle();
  }

  // A key pressed and let go, with the same modifiers held throughout.
  void Key(TVirtualKey key, uint8_t modifiers = kPlain) {
    // Down and up carry the same modifiers, and the loop runs afterwards, so every effect of the
    // key is done before the checks.
    Window->KeyDown(key, TShiftState{modifiers});
    Window->KeyUp(key, TShiftState{modifiers});
    Backend.Loop.RunUntilIdle();
  }
  void Type(const std::string& text) {
    // Each byte becomes one code point, so Type suits plain ASCII text only.
    for (const char ch : text) Window->Char(char32_t(ch));
    Backend.Loop.RunUntilIdle();
  }

  void Select(const std::vector<std::string>& names) {
    data::TVirtualFolder* folder = View->ActiveFolder();
    ASSERT_NE(folder, nullptr);
    // The selection is replaced, not added to. Names are relative to the folder, and a name that
    // is not listed fails the helper.
    folder->ItemDeSelectAll();
    for (const std::string& name : names) {
      data::TItemData* item = folder->Item_ByPath(base::JoinPath(folder->Path(), name));
      ASSERT_NE(item, nullptr) << name;
      folder->ItemSelect(item);
    }
  }
  // Selected returns sorted base names, so comparisons do not depend on the order of selection.
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    for (const std::string& path : View->ActiveFolder()->SelectedPaths())
      names.push_back(base::BaseName(path));
    std::sort(names.begin(), names.end());
    return names;
  }

  template <typename T>
  T* BarItem(const char* barName) const {
    // BarItem returns the first item of type T on the named bar, or null when either the bar or
    // such an item is missing.
    auto* bar = dynamic_cast<controls::TItemBar*>(View->Controls().GetControlData(barName));
    if (bar == nullptr) return nullptr;
    for (int i = 0; i < bar->Items().Count(); ++i)
      if (auto* item = dynamic_cast<T*>(bar->Items().Control(i))) return item;
    return nullptr;
  }
  controls::TPathEdit* PathEditor() const { return BarItem<controls::TPathEdit>("PathBar"); }
  controls::TFilterEdit* Filter() const { return BarItem<controls::TFilterEdit>("PathBar"); }

  // Who takes the keys: "folder" (the active tab), "path", "filter", else the control's class.
  std::string KeysGoTo() const {
    // "folder" covers both no focus and focus on the holder manager.
    ctrl::TSmartCtrl* focused = View->Controls().CM_FOCUSE.Get();
    if (focused == nullptr || focused == View->HolderManager()) return "folder";
    if (focused == PathEditor()) return "path";
    if (focused == Filter()) return "filter";
    return focused->ClassName();
  }

  std::string Clipboard() const {
    platform::TClipFiles files;
    // Clipboard returns "(none)" when the clipboard holds no files. Otherwise it gives "cut" or
    // "copy" followed by the base names in clipboard order.
    if (!platform::TheClipboard().GetFiles(files)) return "(none)";
    std::string text = files.Op == platform::TFileClipOp::fcCut ? "cut" : "copy";
    for (const std::string& path : files.Paths) text += " " + base::BaseName(path);
    return text;
  }

  // Home is initialized before the constructor body runs, and the body sets HOME to it.
  const std::string Home = Tmp.Folder("home");

 private:
  std::optional<std::string> FOldHome;
};

// ---- The key map as one table -------------------------------------------------------------------

// Each case starts the view anew with tabs on the drives view, A and A/inner (active), lets Given
// change that, presses the key and checks Then.
TEST_F(ViewKeysTest, EachKeyOfTheMapActsOnTheActiveTabOrDoesNothingWhenThereIsNothingToActOn) {
  // Every case sees the same files: three files in A/inner and a subfolder A/sub. start is the
  // strip each case begins with, with inner active.
  Tmp.Folder("A/sub");
  for (const char* name : {"A/inner/a.txt", "A/inner/b.txt", "A/inner/c.txt"}) Tmp.File(name, "x");
  const std::string a = Tmp.Path("A"), inner = Tmp.Path("A/inner");
  struct TCase {
    const char* Name;
    std::function<void()> Given;
    TVirtualKey Key;
    uint8_t Modifiers;
    std::function<void()> Then;
  };
  auto tabsAre = [this](std::vector<std::string> tabs) { EXPECT_EQ(Tabs(), tabs); };
  const std::vector<std::string> start = {kDrives, a, "*" + inner};
  // Given and Then may be empty; a case without Given presses the key on the strip as started.
  const TCase cases[] = {
      {"Ctrl+X cuts the selection",
       [&] {
         // a.txt and c.txt are selected, so the clipboard must list exactly those two as a cut, in
         // that order.
         Select({"a.txt", "c.txt"});
       },
       'X', kCtrl, [&] { EXPECT_EQ(Clipboard(), "cut a.txt c.txt"); }},
      {"Ctrl+X with nothing selected leaves the clipboard",
       [&] {
         // The clipboard is filled beforehand, so a Ctrl+X that acted on nothing would show as a
         // change.
         platform::TheClipboard().SetFiles({{inner + "/b.txt"}, platform::TFileClipOp::fcCopy});
       },
       'X', kCtrl, [&] { EXPECT_EQ(Clipboard(), "copy b.txt"); }},
      {"Ctrl+Shift+N makes an empty folder and gathers nothing", [&] { Select({"a.txt"}); }, 'N',
       kCtrl | kShift,
       [&] {
         // The new folder is made in inner, and a.txt is still in inner, so the selection was not
         // gathered into it.
         EXPECT_TRUE(fstest::Exists(inner + "/New Folder"));
         EXPECT_TRUE(fstest::Exists(inner + "/a.txt"));
       }},
      {"Ctrl+Shift+N in the drives view makes nothing and says nothing",
       [&] { View->GoToPath(kDrives); }, 'N', kCtrl | kShift,
       [&] { EXPECT_EQ(Backend.Dialog.Calls, std::vector<std::string>{}); }},
      {"Alt+Up goes up",
       {},
       platform::VK_UP,
       kAlt,
       [&] { EXPECT_EQ(View->ActiveFolder()->Path(), a); }},
      {"Alt+Home goes home",
       {},
       platform::VK_HOME,
       kAlt,
       [&] { EXPECT_EQ(View->ActiveFolder()->Path(), Home); }},
      {"F5 on a search tab searches again",
       [&] {
         // A search tab on inner looks for names matching "b.t"; F5 must run it again and find
         // only b.txt.
         View->AddSearchTab(inner, true);
         dynamic_cast<data::TSearchHolder&>(*View->ActiveHolder()).AddSearchName("b.t");
       },
       platform::VK_F5, kPlain,
       [&] {
         // found lists the names of every entry that is not a group header.
         auto found = [&] {
           std::vector<std::string> names;
           for (const data::TItemPointer& entry : View->ActiveFolder()->Pointers())
             if (!entry.ItemData->ClassIs<data::TGroupData>())
               names.push_back(entry.ItemData->ID_FILE_DATA.FD_NAME);
           return names;
         };
         // The search runs in the background, so the check waits for its first result.
         Backend.Loop.RunUntil([&] { return !found().empty(); }, 5000);
         EXPECT_EQ(found(), std::vector<std::string>{"b.txt"});
       }},
      {"Ctrl+T opens the folder in a new tab",
       {},
       'T',
       kCtrl,
       [&] {
         // The new tab on inner is added at the end and becomes active, and the first inner tab
         // stays.
         tabsAre({kDrives, a, inner, "*" + inner});
       }},
      {"Ctrl+T on a search tab opens the drives view", [&] { View->AddSearchTab(a, true); }, 'T',
       kCtrl, [&] { EXPECT_EQ(Tabs().back(), std::string("*") + kDrives); }},
      {"Ctrl+W closes the tab",
       {},
       'W',
       kCtrl,
       [&] {
         // Closing inner leaves A, the tab before it, active.
         tabsAre({kDrives, "*" + a});
       }},
      {"Ctrl+W on the only tab, the drives view, keeps it", [&] { View->RemoveTabs(); }, 'W', kCtrl,
       [&] { tabsAre({std::string("*") + kDrives}); }},
      {"Ctrl+Tab goes round to the first tab",
       {},
       platform::VK_TAB,
       kCtrl,
       [&] {
         // From the last tab, Ctrl+Tab goes round to the first tab, the drives view.
         tabsAre({std::string("*") + kDrives, a, inner});
       }},
      {"Ctrl+Shift+Tab goes to the tab before",
       {},
       platform::VK_TAB,
       kCtrl | kShift,
       [&] {
         // From inner, the tab before is A.
         tabsAre({kDrives, "*" + a, inner});
       }},
      {"Ctrl+Page Down goes round to the first tab",
       {},
       platform::VK_NEXT,
       kCtrl,
       [&] {
         // Ctrl+Page Down acts as Ctrl+Tab: from the last tab it goes round to the first.
         tabsAre({std::string("*") + kDrives, a, inner});
       }},
      {"Ctrl+Page Up goes to the tab before",
       {},
       platform::VK_PRIOR,
       kCtrl,
       [&] {
         // Ctrl+Page Up acts as Ctrl+Shift+Tab: from inner it goes to A.
         tabsAre({kDrives, "*" + a, inner});
       }},
      {"Ctrl+Tab with one tab does nothing", [&] { View->RemoveTabs(); }, platform::VK_TAB, kCtrl,
       [&] { tabsAre({std::string("*") + kDrives}); }},
      {"Alt+1 goes to the first tab",
       {},
       '1',
       kAlt,
       [&] {
         // Alt+1 activates the drives tab, the first in the strip.
         tabsAre({std::string("*") + kDrives, a, inner});
       }},
      {"Alt+2 goes to the second tab",
       {},
       '2',
       kAlt,
       [&] {
         // Alt+2 activates A, the second tab.
         tabsAre({kDrives, "*" + a, inner});
       }},
      {"Alt+9 goes to the last tab", [&] { Key('1', kAlt); }, '9', kAlt, [&] { tabsAre(start); }},
      {"Alt+4 without a fourth tab does nothing", {}, '4', kAlt, [&] { tabsAre(start); }},
      {"Ctrl+L puts the keys in the path editor, its text selected",
       {},
       'L',
       kCtrl,
       [&] {
         // The text is the whole path of inner and all of it is selected, so typing replaces it.
         EXPECT_EQ(KeysGoTo(), "path");
         EXPECT_EQ(PathEditor()->Text(), inner);
         EXPECT_EQ(PathEditor()->SelLength(), PathEditor()->Length());
       }},
      {"Alt+D as Ctrl+L", {}, 'D', kAlt, [&] { EXPECT_EQ(KeysGoTo(), "path"); }},
      {"F6 as Ctrl+L", {}, platform::VK_F6, kPlain, [&] { EXPECT_EQ(KeysGoTo(), "path"); }},
      {"Ctrl+L on a search tab does nothing", [&] { View->AddSearchTab(a, true); }, 'L', kCtrl,
       [&] { EXPECT_EQ(KeysGoTo(), "folder"); }},
      {"Ctrl+F puts the keys in the quick filter",
       {},
       'F',
       kCtrl,
       [&] { EXPECT_EQ(KeysGoTo(), "filter"); }},
      {"Escape with nothing open does nothing", [&] { Select({"b.txt"}); }, platform::VK_ESCAPE,
       kPlain,
       [&] {
         // Escape must leave both the tabs and the selection of b.txt as they were.
         tabsAre(start);
         EXPECT_EQ(Selected(), std::vector<std::string>{"b.txt"});
       }},
      {"a key outside the map with Alt does nothing", {}, 'Q', kAlt, [&] { tabsAre(start); }},
  };
  // Each case starts the view anew and stops it afterwards, so no case sees another's tabs.
  // SCOPED_TRACE adds the case's name to each failure. Listed runs before and after the key, so
  // the key meets a listed folder and Then sees the results.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StartWith({a, inner});
    // This ASSERT ends the whole test when StartWith did not produce the expected strip, since a
    // failed ASSERT inside StartWith returns only from that helper.
    ASSERT_EQ(Tabs(), start);
    if (c.Given) c.Given();
    Listed();
    Key(c.Key, c.Modifiers);
    Listed();
    c.Then();
    Stop();
  }
}

// The order of Ctrl+Tab is the strip's from left to right: browsing tabs from the left, search
// tabs from the right edge, the first search tab rightmost.
TEST_F(ViewKeysTest, CtrlTabFollowsTheTabStripFromLeftToRight) {
  // The strip holds drives, A and B as browsing tabs, and the search tabs on A and B. HoldsHolder
  // skips the strip's other tabs, and sorting by the X position gives the order from left to
  // right, five tabs in all.
  const std::string a = Tmp.Folder("A"), b = Tmp.Folder("B");
  StartWith({a});
  View->AddSearchTab(a, true);
  View->AddSearchTab(b, true);
  View->AddFileTab(b, true);
  auto* strip = dynamic_cast<controls::TSmartTab*>(View->Controls().GetControlData("SmartTab"));
  ASSERT_NE(strip, nullptr);
  std::vector<std::pair<int, std::string>> shown;
  for (int i = 0; i < strip->Tabs().Count(); ++i)
    if (controls::TTabData* tab = strip->GetTabData(i); tab != nullptr && tab->HoldsHolder())
      shown.emplace_back(tab->SC_POS.X, tab->SC_ID);
  std::sort(shown.begin(), shown.end());
  ASSERT_EQ(shown.size(), 5u);
  // The walk starts at the leftmost tab, and each Ctrl+Tab must reach the next one to the right.
  View->ActivateHolder(shown.front().second);
  std::vector<std::string> visited;
  for (size_t i = 0; i < shown.size(); ++i) {
    visited.push_back(Manager().ActiveHolder()->SC_ID);
    // After five presses from the first tab, the walk must be back at the first.
    Key(platform::VK_TAB, kCtrl);
  }
  std::vector<std::string> expected;
  for (const auto& [x, id] : shown) expected.push_back(id);
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(Manager().ActiveHolder()->SC_ID, shown.front().second) << "round past the end";
  // Alt+9 goes to the rightmost tab, which is the first search tab.
  Key('9', kAlt);
  EXPECT_EQ(Manager().ActiveHolder()->SC_ID, shown.back().second);
}

// ---- Shift+Delete -------------------------------------------------------------------------------

TEST_F(ViewKeysTest, ShiftDeleteNamesWhatGoesAndDeletesExactlyThatOnlyOnOk) {
  // Backend.Trash.Folder is a folder of the test's own, so anything sent to the trash would show
  // there.
  const std::string a = Tmp.Folder("A");
  for (const char* name : {"one.txt", "two.txt", "keep.txt"})
    Tmp.File(std::string("A/") + name, "x");
  Tmp.Folder("A/dir");
  Tmp.File("A/dir/inside.txt", "x");
  Backend.Trash.Folder = Tmp.Folder("trash");
  StartWith({a});
  auto question = [&] { return Backend.Dialog.Calls.empty() ? "" : Backend.Dialog.Calls.back(); };

  // One entry: named. Cancel deletes nothing, and the release of Delete trashes nothing either,
  // even with Shift let go first.
  Select({"one.txt"});
  // Cancel is queued as the answer for the question about one.txt.
  Backend.Dialog.MessageAnswers = {platform::TMsgResult::mrCancel};
  // Shift is released before Delete, so Delete's key-up arrives with no modifiers.
  Window->KeyDown(platform::VK_DELETE, TShiftState{kShift});
  Window->KeyUp(platform::VK_SHIFT, {});
  Window->KeyUp(platform::VK_DELETE, {});
  Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 5000);
  // A single entry is named in quotes.
  EXPECT_NE(question().find("\"one.txt\""), std::string::npos) << question();
  EXPECT_TRUE(fstest::Exists(a + "/one.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(Backend.Trash.Folder)) << "nothing went to the trash";

  // Several: the count and their names. OK deletes them for good, and nothing else.
  Select({"one.txt", "dir"});
  // The selection now holds one.txt and the folder dir with its file, and OK is queued as the
  // answer.
  Backend.Dialog.MessageAnswers = {platform::TMsgResult::mrOk};
  Key(platform::VK_DELETE, kShift);
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 5000));
  Backend.Loop.RunUntilIdle();
  // For more than one entry the question gives the count and names each entry on a line of its
  // own.
  EXPECT_NE(question().find("2 items"), std::string::npos) << question();
  EXPECT_NE(question().find("\none.txt"), std::string::npos) << question();
  EXPECT_NE(question().find("\ndir"), std::string::npos) << question();
  EXPECT_FALSE(fstest::Exists(a + "/one.txt"));
  EXPECT_FALSE(fstest::Exists(a + "/dir"));
  EXPECT_TRUE(fstest::Exists(a + "/two.txt"));
  EXPECT_TRUE(fstest::Exists(a + "/keep.txt"));
  // The trash folder is still empty, so the deleted entries did not go to the trash; two.txt and
  // keep.txt are left in place.
  EXPECT_TRUE(std::filesystem::is_empty(Backend.Trash.Folder));

  // Nothing selected: no question at all.
  const size_t asked = Backend.Dialog.Calls.size();
  View->ActiveFolder()->ItemDeSelectAll();
  Key(platform::VK_DELETE, kShift);
  EXPECT_EQ(Backend.Dialog.Calls.size(), asked);
}

// Answers every question with OK after running While, which changes the folder meanwhile.
class TChangingDialogs : public platform::headless::THeadlessDialogs {
 public:
  // While runs after the base class has recorded the question and before the answer is given. The
  // answer is always OK.
  std::function<void()> While;
  platform::TMsgResult MessageBox(const std::string& text, const std::string& caption,
                                  platform::TMsgButtons buttons, platform::TMsgKind kind) override {
    THeadlessDialogs::MessageBox(text, caption, buttons, kind);
    if (While) While();
    return platform::TMsgResult::mrOk;
  }
};

// The question names one.txt and two.txt. While it is open, two.txt is removed, three.txt is made
// and the selection is cleared. OK must delete one.txt and leave three.txt with its text.
TEST_F(ViewKeysTest, ShiftDeleteTouchesOnlyWhatItNamedWhenTheFolderChangesDuringTheQuestion) {
  const std::string a = Tmp.Folder("A");
  for (const char* name : {"one.txt", "two.txt"}) Tmp.File(std::string("A/") + name, "x");
  StartWith({a});
  Select({"one.txt", "two.txt"});
  TChangingDialogs dialogs;
  dialogs.While = [&] {
    std::filesystem::remove(a + "/two.txt");  // gone before the answer
    Tmp.File("A/three.txt", "new");           // came before the answer
    // The selection changes too (the new entry is taken in while the question is open).
    View->ActiveFolder()->ItemDeSelectAll();
  };
  // The changing dialogs are set for this one key only and restored at once, before the local
  // object goes out of scope.
  platform::SetDialogs(&dialogs);
  Key(platform::VK_DELETE, kShift);
  platform::SetDialogs(&Backend.Dialog);
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 5000));
  EXPECT_FALSE(fstest::Exists(a + "/one.txt"));
  EXPECT_EQ(fstest::ReadFile(a + "/three.txt"), "new");
}

// a.txt to g.txt make seven files. The question names a to e, leaves out f.txt, and counts the
// remaining 7 − 5 = 2 as "2 more".
TEST_F(ViewKeysTest, ShiftDeleteOfManyNamesTheFirstFiveAndCountsTheRest) {
  const std::string a = Tmp.Folder("A");
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'g'; ++c) names.push_back(std::string(1, c) + ".txt");
  for (const std::string& name : names) Tmp.File("A/" + name, "x");
  StartWith({a});
  Select(names);
  Key(platform::VK_DELETE, kShift);  // no answer given: cancel
  ASSERT_FALSE(Backend.Dialog.Calls.empty());
  const std::string question = Backend.Dialog.Calls.back();
  EXPECT_NE(question.find("7 items"), std::string::npos) << question;
  EXPECT_NE(question.find("\ne.txt"), std::string::npos) << question;
  EXPECT_EQ(question.find("\nf.txt"), std::string::npos) << question;
  EXPECT_NE(question.find("2 more"), std::string::npos) << question;
  for (const std::string& name : names) EXPECT_TRUE(fstest::Exists(a + "/" + name)) << name;
}

// ---- The editors --------------------------------------------------------------------------------

TEST_F(ViewKeysTest, ThePathEditorTakesTheKeysUntilEnterOrEscapeGivesThemBack) {
  // The path editor gets the keys with Ctrl+L. Enter or Escape gives them back to the folder, and
  // Alt+Up then shows that the folder receives the next key.
  const std::string a = Tmp.Folder("A"), b = Tmp.Folder("B"), inner = Tmp.Folder("B/inner");
  Tmp.File("A/file.txt", "x");
  StartWith({a});
  Select({"file.txt"});

  // Ctrl+L, type, Enter: the tab goes there and the keys come back to its folder.
  Key('L', kCtrl);
  ASSERT_EQ(KeysGoTo(), "path");
  Type(inner);  // replaces the selected text
  // Enter opens the typed folder in the same tab; Alt+Up from there must reach B.
  Key(platform::VK_RETURN);
  Listed();
  EXPECT_EQ(View->ActiveFolder()->Path(), inner);
  EXPECT_EQ(KeysGoTo(), "folder");
  Key(platform::VK_UP, kAlt);
  EXPECT_EQ(View->ActiveFolder()->Path(), b) << "the next key reached the folder";

  // Ctrl+L, type, Escape: the editor shows the folder again and the next key reaches the folder.
  View->GoToPath(a);
  Listed();
  Select({"file.txt"});
  Key('L', kCtrl);
  // The editor now holds "/nowhere". In the folder, Delete would act on the selected file.txt,
  // Backspace would go up and F5 would list the folder again.
  Type("/nowhere");
  // The editing keys stay the editor's: none of them reaches the folder.
  for (const TVirtualKey key : {platform::VK_HOME, platform::VK_END, platform::VK_BACK,
                                platform::VK_DELETE, platform::VK_F5})
    Key(key);
  // Ctrl+A selects the whole text and Backspace clears it, so the editor ends empty, while the
  // folder, its selection and its file are unchanged.
  Key('A', kCtrl);
  Key(platform::VK_BACK);
  EXPECT_EQ(PathEditor()->Text(), "");
  EXPECT_EQ(View->ActiveFolder()->Path(), a);
  EXPECT_EQ(Selected(), std::vector<std::string>{"file.txt"});
  EXPECT_TRUE(fstest::Exists(a + "/file.txt"));
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(KeysGoTo(), "folder");
  // Escape puts the editor back in pm_Bread mode, showing A's caption instead of the typed text.
  EXPECT_EQ(PathEditor()->PE_MODE, controls::pm_Bread);
  EXPECT_EQ(PathEditor()->Text(), config::PathCaption(a));
  Key(platform::VK_UP, kAlt);
  // Alt+Up from A reaches the temporary root, whose path is compared without a trailing slash.
  EXPECT_EQ(View->ActiveFolder()->Path(), base::WithoutTrailingSlash(Tmp.Root()));
}

// Three files are listed, and "ap" matches apple.txt and apricot.txt, so two stay shown.
TEST_F(ViewKeysTest, EscapeInTheQuickFilterClearsItAndCtrlFTwiceSearchesThisFolder) {
  const std::string a = Tmp.Folder("A");
  for (const char* name : {"apple.txt", "pear.txt", "apricot.txt"})
    Tmp.File(std::string("A/") + name, "x");
  StartWith({a});
  // shown counts the visible entries that are not group headers.
  auto shown = [&] {
    int count = 0;
    for (const data::TItemPointer& entry : View->ActiveFolder()->Pointers())
      if (!entry.ItemData->ClassIs<data::TGroupData>() && entry.ItemData->ID_VISIBLE) ++count;
    return count;
  };
  ASSERT_EQ(shown(), 3);

  Key('F', kCtrl);
  ASSERT_EQ(KeysGoTo(), "filter");
  Type("ap");
  // The filter narrows the folder as each character is typed.
  EXPECT_EQ(shown(), 2);
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(Filter()->Text(), "");
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(KeysGoTo(), "folder");
  Key(platform::VK_UP, kAlt);
  EXPECT_EQ(View->ActiveFolder()->Path(), base::WithoutTrailingSlash(Tmp.Root()));

  // Ctrl+F while the filter holds the keys: a search tab on this folder for what was typed.
  View->GoToPath(a);
  Listed();
  Key('F', kCtrl);
  Type("pr");
  // The second Ctrl+F, while the filter holds the keys, opens a search tab on A for "pr".
  Key('F', kCtrl);
  auto* search = dynamic_cast<data::TSearchHolder*>(View->ActiveHolder());
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->SH_SEARCH_DATA->SD_PATHS, std::vector<std::string>{a});
  EXPECT_EQ(search->SH_SEARCH_DATA->SD_NAME, "pr");
  EXPECT_EQ(KeysGoTo(), "folder");
  // The strip holds three tabs: drives, A and the new search tab.
  EXPECT_EQ(Tabs().size(), 3u);
}

// ---- Escape -------------------------------------------------------------------------------------

TEST_F(ViewKeysTest, EscapeClosesTheMenuAndTheWindowsAndCancelsABandOrADrag) {
  const std::string a = Tmp.Folder("A");
  Tmp.File("A/a.txt", "x");
  Tmp.File("A/b.txt", "x");
  StartWith({a});
  data::TDataHolder& holder = *View->ActiveHolder();

  // The open menu.
  Window->Click(platform::TMouseButton::mbRight, 450, 450);
  // A right click at 450,450 lands in the folder's empty space and opens its menu.
  Backend.Loop.RunUntilIdle();
  auto* menu = dynamic_cast<controls::TSmartMenu*>(View->Controls().GetControlData("SmartMenu"));
  ASSERT_TRUE(menu != nullptr && menu->Showing());
  Key(platform::VK_ESCAPE);
  EXPECT_FALSE(menu->Showing());

  // A band that adds (the middle button) gives back what was selected before it.
  Select({"a.txt"});
  // b.txt's tile is the band's goal; moving into it must add b.txt to the selection of a.txt.
  data::TItemData* b = View->ActiveFolder()->Item_ByPath(a + "/b.txt");
  ASSERT_NE(b, nullptr);
  const gfx::TRect tile = b->ItemRect();
  View->Controls().cmClickValid = false;  // the press is no second click of the menu's
  // The middle button starts a band that adds to the selection rather than replacing it.
  Window->MouseDown(platform::TMouseButton::mbMiddle, 600, 450);
  Window->MouseMove(tile.Left + 5, tile.Top + 5);
  ASSERT_TRUE(holder.DH_SELECTING);
  ASSERT_EQ(Selected(), (std::vector<std::string>{"a.txt", "b.txt"}));
  // Escape ends the band and brings back the selection from before it, a.txt alone.
  Key(platform::VK_ESCAPE);
  EXPECT_FALSE(holder.DH_SELECTING);
  EXPECT_EQ(Selected(), std::vector<std::string>{"a.txt"});
  // The move and release after Escape must not start the band again.
  Window->MouseMove(tile.Left + 8, tile.Top + 8);
  Window->MouseUp(platform::TMouseButton::mbMiddle, tile.Left + 8, tile.Top + 8);
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(Selected(), std::vector<std::string>{"a.txt"}) << "the release did nothing";

  // A drag.
  View->ActiveFolder()->ItemDeSelectAll();
  // The holder is both the source and the target of the drag, and Escape must end it.
  ASSERT_TRUE(View->Controls().BeginDrag(&holder, &holder, 600, 450));
  Key(platform::VK_ESCAPE);
  EXPECT_FALSE(View->Controls().Dragging());

  // The about and customize windows, the one opened last first.
  auto windows = [&] {
    // windows counts the TSmartWindow controls in all of the holder's lists.
    int count = 0;
    for (int list = 0; list < holder.ListCount(); ++list)
      for (int i = 0; i < holder.List(list)->Count(); ++i)
        if (dynamic_cast<controls::TSmartWindow*>(holder.List(list)->Control(i)) != nullptr)
          ++count;
    return count;
  };
  // The about window opens first and the customize window second, so the first Escape closes the
  // customize window.
  View->ShowAboutDialog();
  View->DialogFolder();
  Backend.Loop.RunUntilIdle();
  ASSERT_EQ(windows(), 2);
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(windows(), 1);
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(windows(), 0);
}

// ---- Reload -------------------------------------------------------------------------------------

TEST_F(ViewKeysTest, F5ListsTheFolderAnewKeepingTheSelectionAndTheScrollWhereTheyStillAre) {
  // 400 files make a list whose scroll can go past 200. The selection includes file1350 and
  // file1399 near the end, so both must survive a relisting.
  const std::string a = Tmp.Folder("A");
  for (int i = 0; i < 400; ++i) Tmp.File("A/file" + std::to_string(1000 + i) + ".txt", "x");
  StartWith({a});
  data::TVirtualFolder& folder = *View->ActiveFolder();
  ASSERT_GT(folder.View().ScrollMax(), 200);
  Select({"file1001.txt", "file1350.txt", "file1399.txt"});
  folder.View().SetScrollPos(200);
  // listings counts each ckListed change; adding the bool adds one for every listing.
  int listings = 0;
  folder.Listen(
      [&](const data::TModelChange& change) { listings += change.Kind == data::ckListed; });
  for (const auto& [key, modifiers] :
       {std::pair<TVirtualKey, uint8_t>{platform::VK_F5, kPlain}, {'R', kCtrl}}) {
    // F5 and Ctrl+R each list the folder anew, and each time the selection and the scroll position
    // of 200 must stay.
    Key(key, modifiers);
    Listed();
    EXPECT_EQ(Selected(),
              (std::vector<std::string>{"file1001.txt", "file1350.txt", "file1399.txt"}));
    EXPECT_EQ(folder.View().ScrollPos(), 200);
  }
  EXPECT_EQ(listings, 2) << "each key listed the folder anew";

  // The quick filter's text still narrows what the folder lists anew.
  folder.QuickFilter("file11");
  Select({"file1100.txt"});
  Key(platform::VK_F5);
  Listed();
  int shown = 0;
  for (const data::TItemPointer& entry : folder.Pointers())
    shown += !entry.ItemData->ClassIs<data::TGroupData>() && entry.ItemData->ID_VISIBLE;
  // The names run from file1000 to file1399, so "file11" matches file1100 to file1199, which is
  // 100 entries, and the F5 must keep that narrowing.
  EXPECT_EQ(shown, 100);
  EXPECT_EQ(Selected(), std::vector<std::string>{"file1100.txt"});
}

}  // namespace
