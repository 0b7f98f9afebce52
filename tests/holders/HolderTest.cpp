// The data holder and the browsing holder in a control manager: selection by click and band,
// drags, keys, the item area, history and navigation, drops and their effects, the rename
// editor's place, recent tabs and the background.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "HolderFixture.h"
#include "browse/NV_DeviceFolder.h"
#include "browse/NV_LocalFolder.h"
#include "config/NV_Ini.h"
#include "platform/Keys.h"

namespace {

using holdertest::HolderTest;
using platform::TDropEffect;
using platform::TMouseButton;
using platform::TShiftState;

constexpr TShiftState kNone{};
constexpr TShiftState kCtrl{TShiftState::ssCtrl};

class DataHolderTest : public HolderTest {
 protected:
  DataHolderTest() {
    config::TOptions options;
    options.Mouse.ClickDelay = 0;  // every press is a press of its own
    config::SetOptions(options);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
      Tmp.File(std::string("files/") + name, "x");
    Tmp.Folder("files/sub");
  }
  data::TFileHolder& Files() { return OpenTab(Tmp.Path("files")); }
  void Click(TMouseButton button, gfx::TPoint at, TShiftState shift = kNone) {
    Controls.MouseDown(button, shift, at.X, at.Y);
    Controls.MouseUp(button, shift, at.X, at.Y);
  }
  // A point of the item area that no tile covers.
  gfx::TPoint Space(data::TDataHolder& holder) const {
    return {kWidth - 5, holder.dhItemArea.Bottom - 5};
  }
};

TEST_F(DataHolderTest, AClickOnOneOfSeveralSelectedAddsOnPressAndLeavesItAloneOnRelease) {
  data::TFileHolder& holder = Files();
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) folder.ItemSelect(Named(holder, name));
  const gfx::TPoint d = Middle(*Named(holder, "d.txt"));
  Controls.MouseDown(TMouseButton::mbLeft, kNone, d.X, d.Y);
  EXPECT_EQ(folder.SelCount(), 4);  // the press adds: a drag would take them all
  Controls.MouseUp(TMouseButton::mbLeft, kNone, d.X, d.Y);
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"d.txt"});
  std::string why;
  EXPECT_TRUE(folder.IsConsistent(&why)) << why;
}

TEST_F(DataHolderTest, APressOnSpaceDeselectsAndAMoveOfOnePixelStartsABand) {
  data::TFileHolder& holder = Files();
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  folder.ItemSelect(Named(holder, "a.txt"));
  const gfx::TPoint space = Space(holder);
  Click(TMouseButton::mbLeft, space);
  EXPECT_EQ(folder.SelCount(), 0);
  EXPECT_FALSE(holder.DH_SELECTING);

  // A band from below the tiles up over b.txt and c.txt takes both.
  const gfx::TRect b = Named(holder, "b.txt")->ItemRect();
  const gfx::TRect c = Named(holder, "c.txt")->ItemRect();
  const gfx::TPoint start{std::min(b.Left, c.Left) + 2, std::max(b.Bottom, c.Bottom) + 1};
  Controls.MouseDown(TMouseButton::mbLeft, kNone, start.X, start.Y);
  Controls.MouseMove(kNone, start.X, start.Y - 1);
  EXPECT_TRUE(holder.DH_SELECTING);
  Controls.MouseMove(kNone, std::max(b.Right, c.Right) - 2, std::min(b.Top, c.Top) + 2);
  Controls.MouseUp(TMouseButton::mbLeft, kNone, std::max(b.Right, c.Right) - 2,
                   std::min(b.Top, c.Top) + 2);
  EXPECT_FALSE(holder.DH_SELECTING);
  std::vector<std::string> chosen = Selected(holder);
  std::sort(chosen.begin(), chosen.end());
  EXPECT_TRUE(std::find(chosen.begin(), chosen.end(), "b.txt") != chosen.end());
  EXPECT_TRUE(std::find(chosen.begin(), chosen.end(), "c.txt") != chosen.end());
  EXPECT_EQ(Controls.Captured(), nullptr);  // the band let the focus go
}

TEST_F(DataHolderTest, ABandThatShrinksLetsGoOfWhatItLeft) {
  for (int i = 0; i < 200; ++i) Tmp.File("many/f" + std::to_string(1000 + i) + ".txt", "x");
  data::TFileHolder& holder = OpenTab(Tmp.Path("many"));
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  const gfx::TRect first = Named(holder, "f1000.txt")->ItemRect();
  Controls.MouseDown(TMouseButton::mbLeft, kNone, first.Left + 2, first.Top - 2);  // just above it
  ASSERT_EQ(folder.View().ItemAtXY(first.Left + 2, first.Top - 2) == Named(holder, "f1000.txt"),
            false);
  Controls.MouseMove(kNone, kWidth - 20, kHeight - 20);  // over the rows in view
  const int many = folder.SelCount();
  EXPECT_GT(many, 20);
  Controls.MouseMove(kNone, first.Right - 2, first.Bottom - 2);  // back over the first tile only
  EXPECT_EQ(folder.SelCount(), 1);
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"f1000.txt"});
  Controls.MouseUp(TMouseButton::mbLeft, kNone, first.Right - 2, first.Bottom - 2);
  std::string why;
  EXPECT_TRUE(folder.IsConsistent(&why)) << why;
}

TEST_F(DataHolderTest, ABandWithCtrlOrTheMiddleButtonOnlyAdds) {
  for (const TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbMiddle}) {
    data::TFileHolder& holder = Files();
    data::TVirtualFolder& folder = *holder.ActiveFolder();
    const TShiftState shift = button == TMouseButton::mbLeft ? kCtrl : kNone;
    const gfx::TRect d = Named(holder, "d.txt")->ItemRect();
    // The press lands on space right of the last tile, so it deselects nothing of its own.
    const gfx::TPoint start = Space(holder);
    Controls.MouseDown(button, shift, start.X, start.Y);
    folder.ItemSelect(Named(holder, "a.txt"));  // chosen before the band reaches anything
    Controls.MouseMove(shift, d.Left + 2, d.Top + 2);
    Controls.MouseUp(button, shift, d.Left + 2, d.Top + 2);
    const std::vector<std::string> chosen = Selected(holder);
    EXPECT_TRUE(std::find(chosen.begin(), chosen.end(), "a.txt") != chosen.end()) << int(button);
    EXPECT_TRUE(std::find(chosen.begin(), chosen.end(), "d.txt") != chosen.end()) << int(button);
    Manager->RemoveHolder(std::string(holder.SC_ID));
  }
}

TEST_F(DataHolderTest, AMiddleClickOnAFolderOpensATabUnlessSomethingIsSelected) {
  data::TFileHolder& holder = Files();
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  const gfx::TPoint sub = Middle(*Named(holder, "sub"));
  Click(TMouseButton::mbMiddle, sub);
  const std::string opened = "AddFileTab " + Tmp.Path("files/sub");
  ASSERT_TRUE(std::find(View.Calls.begin(), View.Calls.end(), opened) != View.Calls.end());
  EXPECT_EQ(Manager->Count(), 2);

  Manager->ActivateHolder(std::string(holder.SC_ID));
  folder.ItemSelect(Named(holder, "a.txt"));
  Click(TMouseButton::mbMiddle, Middle(*Named(holder, "sub")));
  EXPECT_EQ(Manager->Count(), 2);
  EXPECT_EQ(folder.SelCount(), 2);  // toggled on
  Click(TMouseButton::mbMiddle, Middle(*Named(holder, "sub")));
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"a.txt"});  // and off
}

TEST_F(DataHolderTest, ADoubleClickThatOpensAFolderLeavesNothingSelectedThere) {
  config::TOptions options = *config::Options();
  options.Mouse.ClickDelay = 2000;
  config::SetOptions(options);
  // The opened folder's only tile lies where the folder's own tile was.
  Tmp.File("nest/sub/inner.txt", "x");
  data::TFileHolder& holder = OpenTab(Tmp.Path("nest"));
  const gfx::TPoint sub = Middle(*Named(holder, "sub"));
  Controls.MouseDown(TMouseButton::mbLeft, kNone, sub.X, sub.Y);
  Controls.MouseUp(TMouseButton::mbLeft, kNone, sub.X, sub.Y);
  Controls.MouseDown(TMouseButton::mbLeft, kNone, sub.X, sub.Y);
  ASSERT_EQ(holder.ActiveFolder()->Path(), Tmp.Path("nest/sub"));
  Settle(holder);
  ASSERT_EQ(Middle(*Named(holder, "inner.txt")), sub);
  // The release of the double click belongs to the folder left behind.
  Controls.MouseUp(TMouseButton::mbLeft, kNone, sub.X, sub.Y);
  EXPECT_EQ(Selected(holder), std::vector<std::string>{});
  // A click of its own in the new folder selects as ever.
  Controls.cmClickValid = false;
  Click(TMouseButton::mbLeft, sub);
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"inner.txt"});
}

TEST_F(DataHolderTest, ADragStartsOnlyPastTheThreshold) {
  data::TFileHolder& holder = Files();
  const gfx::TPoint a = Middle(*Named(holder, "a.txt"));
  Controls.MouseDown(TMouseButton::mbLeft, kNone, a.X, a.Y);
  Controls.MouseMove(kNone, a.X + 6, a.Y);
  EXPECT_FALSE(Controls.Dragging());
  Controls.MouseMove(kNone, a.X, a.Y - 6);
  EXPECT_FALSE(Controls.Dragging());
  Controls.MouseMove(kNone, a.X + 7, a.Y);
  EXPECT_TRUE(Controls.Dragging());
  // The drag carries the selection out of the window, group headers never among it.
  EXPECT_EQ(View.Dragged, std::vector<std::string>{Tmp.Path("files/a.txt")});
  EXPECT_EQ(Controls.DragData->ddType, ctrl::dtFiles);
}

TEST_F(DataHolderTest, TheRightButtonOpensTheTypeMenuOrTheViewMenu) {
  holdertest::TRoleProbe& menu = AddProbe("SmartMenu");
  data::TFileHolder& holder = Files();
  Click(TMouseButton::mbRight, Middle(*Named(holder, "a.txt")));
  EXPECT_EQ(Journal.back(), "SmartMenu: types .txt;");
  Click(TMouseButton::mbRight, Space(holder));
  EXPECT_EQ(Journal.back(), "SmartMenu: menu FileHolderMenu");
  EXPECT_EQ(menu.At.X, Space(holder).X);
  EXPECT_EQ(holder.ActiveFolder()->SelCount(), 0);
}

// The holder's own keys act on the holder itself, not out through the view's commands and back.
TEST_F(DataHolderTest, TheHoldersKeysActOnTheHolderItself) {
  data::TFileHolder& holder = Files();
  const std::string id = holder.SC_ID;
  const std::string files = Tmp.Path("files"), sub = Tmp.Path("files/sub");
  Click(TMouseButton::mbLeft,
        Middle(*Named(holder, "a.txt")));  // keys go where the last press went
  const size_t viewCalls = View.Calls.size();
  Controls.KeyUp(platform::VK_RETURN, TShiftState{TShiftState::ssAlt});
  const std::vector<platform::headless::TShellCall> shown = Backend.Shell.Calls();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Verb, platform::headless::TShellVerb::svProperties);
  EXPECT_EQ(shown[0].Args, std::vector<std::string>{Tmp.Path("files/a.txt")});
  Controls.KeyUp('C', kCtrl);
  platform::TClipFiles clip;
  ASSERT_TRUE(Backend.Clip.GetFiles(clip));
  EXPECT_EQ(clip.Paths, std::vector<std::string>{Tmp.Path("files/a.txt")});
  Controls.KeyUp(platform::VK_DELETE, kNone);
  EXPECT_TRUE(Backend.Loop.RunUntil(
      [&] { return !std::filesystem::exists(Tmp.Path("files/a.txt")); }, 10000));
  // History and the parent folder.
  holder.Path_GoTo(sub);
  Controls.KeyUp(platform::VK_LEFT, TShiftState{TShiftState::ssAlt});
  EXPECT_EQ(holder.ActiveFolder()->Path(), files);
  Controls.KeyUp(platform::VK_RIGHT, TShiftState{TShiftState::ssAlt});
  EXPECT_EQ(holder.ActiveFolder()->Path(), sub);
  Controls.KeyUp(platform::VK_BACK, kNone);
  EXPECT_EQ(holder.ActiveFolder()->Path(), files);
  EXPECT_EQ(View.Calls.size(), viewCalls) << "the view was asked: " << View.Calls.back();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Named(holder, "a.txt") == nullptr; }, 10000));
  Controls.KeyUp('A', kCtrl);
  EXPECT_EQ(holder.ActiveFolder()->SelCount(), 4);
  // Ctrl+3 closes the only tab: a drives tab takes its place and is active.
  Controls.KeyUp('3', kCtrl);
  ASSERT_EQ(Manager->Count(), 1);
  data::TDataHolder* now = Manager->ActiveHolder();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now->SC_ID, id);
  ASSERT_NE(now->ActiveFolder(), nullptr);
  EXPECT_EQ(now->ActiveFolder()->Path(), data::TFolderMonitor::kDrivesPath);
}

TEST_F(DataHolderTest, PasteGoesIntoASelectedFolderOrElseTheFolderItself) {
  data::TFileHolder& holder = Files();
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  const std::string outside = Tmp.File("outside/copied.txt", "data");
  Backend.Clip.SetFiles({{outside}, platform::TFileClipOp::fcCopy});
  folder.ItemSelect(Named(holder, "sub"));
  holder.PasteFromClipboard();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 60000));
  EXPECT_TRUE(fstest::Exists(Tmp.Path("files/sub/copied.txt")));
  folder.ItemDeSelectAll();
  folder.ItemSelect(Named(holder, "a.txt"));
  holder.PasteFromClipboard();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 60000));
  EXPECT_TRUE(fstest::Exists(Tmp.Path("files/copied.txt")));
}

TEST_F(DataHolderTest, TheFileCommandsActOnTheSelectionOfTheFolderShown) {
  Tmp.Folder("files/New Folder");
  Tmp.Folder("files/New Folder (1)");
  data::TFileHolder& holder = Files();
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  holder.CreateFolder();  // nothing selected: a plain new folder under the first free number
  EXPECT_TRUE(fstest::Exists(Tmp.Path("files/New Folder (2)")));
  folder.ItemSelect(Named(holder, "b.txt"));
  holder.DeleteSelFiles();
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 60000));
  EXPECT_FALSE(fstest::Exists(Tmp.Path("files/b.txt")));
  EXPECT_TRUE(fstest::Exists(Tmp.Path("files/a.txt")));
}

TEST_F(DataHolderTest, TheItemAreaKeepsClearOfTheBars) {
  auto bar = [&](const char* name, int x, int y, int w, int h) {
    auto control = ctrl::TSmartCtrl::Create<holdertest::TRoleProbe>(&Journal);
    control->SC_POS = {x, y};
    control->SC_WIDTH = w;
    control->SC_HEIGHT = h;
    control->SetVisible(false);  // hidden bars count too
    Controls.AddControl(name, std::move(control));
  };
  bar("ActionBar", 0, 80, 24, 400);
  bar("QuickBar", 0, 30, kWidth, 48);
  bar("PathBar", 0, kHeight - 24, kWidth, 24);
  data::TFileHolder& holder = Files();
  EXPECT_EQ(holder.dhItemArea.Left, 39);
  EXPECT_EQ(holder.dhItemArea.Top, 30 + 48 + 15);
  EXPECT_EQ(holder.dhItemArea.Bottom, kHeight - 24);
  EXPECT_EQ(holder.dhItemArea.Right, kWidth);
  EXPECT_GE(Named(holder, "a.txt")->ItemRect().Left, 39);
}

TEST_F(DataHolderTest, TheRenameEditorOpensUnderTheFirstSelectedTileWhereverTheViewIsScrolled) {
  holdertest::TRoleProbe& editor = AddProbe("RenameEdit");
  for (int i = 0; i < 300; ++i) Tmp.File("many/f" + std::to_string(1000 + i) + ".txt", "x");
  data::TFileHolder& holder = OpenTab(Tmp.Path("many"));
  data::TVirtualFolder& folder = *holder.ActiveFolder();
  folder.View().SetScrollPos(200);
  folder.View().Arrange();
  data::TItemData* item = Named(holder, "f1040.txt");
  folder.ItemSelect(item);
  Backend.Clip.SetText("from the clipboard");
  holder.RenameSelFiles(false);
  EXPECT_EQ(Journal.back(), "RenameEdit: rename f1040.txt");
  EXPECT_EQ(editor.EditedItem, item);
  EXPECT_EQ(editor.At.X, item->ItemRect().Left);
  EXPECT_EQ(editor.At.Y, item->ItemRect().Top + item->ID_HEIGHT + 10);
  holder.RenameSelFiles(true);
  EXPECT_EQ(Journal.back(), "RenameEdit: rename from the clipboard");
  // A press elsewhere applies an open rename first.
  editor.IsEditing = true;
  Click(TMouseButton::mbLeft, Space(holder));
  EXPECT_TRUE(std::find(Journal.begin(), Journal.end(), "RenameEdit: apply") != Journal.end());
}

// ---- The keyboard cursor ----------------------------------------------------------------------

class CursorKeysTest : public DataHolderTest {
 protected:
  // A key as the keyboard gives it: down, then up.
  void Press(platform::TVirtualKey key, TShiftState shift = kNone) {
    Controls.KeyDown(key, shift);
    Controls.KeyUp(key, shift);
  }
  std::string CursorName(data::TDataHolder& holder) const {
    const data::TItemData* item = holder.ActiveFolder()->View().CursorItem();
    return item != nullptr ? item->ID_FILE_DATA.FD_NAME : "(none)";
  }
};

constexpr TShiftState kShift{TShiftState::ssShift};

TEST_F(CursorKeysTest, AClickSetsTheCursorAndAShiftClickOrShiftArrowExtendsFromIt) {
  data::TFileHolder& holder = Files();
  Click(TMouseButton::mbLeft, Middle(*Named(holder, "b.txt")));
  EXPECT_EQ(CursorName(holder), "b.txt");
  Press(platform::VK_RIGHT, kShift);
  EXPECT_EQ(Selected(holder), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_EQ(CursorName(holder), "c.txt");
  Click(TMouseButton::mbLeft, Middle(*Named(holder, "a.txt")), kShift);
  EXPECT_EQ(Selected(holder), (std::vector<std::string>{"a.txt", "b.txt"}))
      << "from the anchor the click set, not from the cursor";
  EXPECT_EQ(CursorName(holder), "a.txt");
  Click(TMouseButton::mbLeft, Middle(*Named(holder, "d.txt")), kShift);
  EXPECT_EQ(Selected(holder), (std::vector<std::string>{"b.txt", "c.txt", "d.txt"}));
  Press(platform::VK_LEFT);
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"c.txt"});
  Click(TMouseButton::mbRight, Middle(*Named(holder, "a.txt")));
  EXPECT_EQ(CursorName(holder), "a.txt") << "a right click focuses too";
  std::string why;
  EXPECT_TRUE(holder.ActiveFolder()->IsConsistent(&why)) << why;
}

TEST_F(CursorKeysTest, EnterOpensTheFocusedEntryOnceAndCtrlEnterOpensAFolderInATab) {
  Tmp.File("files/sub/inside.txt", "x");
  data::TFileHolder& holder = Files();
  Click(TMouseButton::mbLeft, Middle(*Named(holder, "c.txt")));
  Press(platform::VK_RETURN);
  std::vector<platform::headless::TShellCall> calls = Backend.Shell.Calls();
  ASSERT_EQ(calls.size(), 1u) << "the key up acts no second time";
  EXPECT_EQ(calls[0].Verb, platform::headless::TShellVerb::svOpen);
  EXPECT_EQ(calls[0].Target, Tmp.Path("files/c.txt"));
  // Several selected: each opens.
  Press(platform::VK_RIGHT, kShift);
  Press(platform::VK_RETURN);
  EXPECT_EQ(Backend.Shell.Calls().size(), 3u);
  // A folder: Ctrl+Enter opens it in a tab, Enter in this one.
  Click(TMouseButton::mbLeft, Middle(*Named(holder, "sub")));
  Press(platform::VK_RETURN, kCtrl);
  EXPECT_EQ(std::count(View.Calls.begin(), View.Calls.end(), "AddFileTab " + Tmp.Path("files/sub")),
            1);
  Manager->ActivateHolder(holder.SC_ID);
  Click(TMouseButton::mbLeft, Space(holder));  // the keys to this tab again; the cursor stays
  Press(platform::VK_RETURN);
  EXPECT_EQ(holder.ActiveFolder()->Path(), Tmp.Path("files/sub"));
}

TEST_F(CursorKeysTest, F2RenamesAndTheMenuKeysOpenTheMenuOfTheFocusedEntry) {
  holdertest::TRoleProbe& editor = AddProbe("RenameEdit");
  holdertest::TRoleProbe& menu = AddProbe("SmartMenu");
  data::TFileHolder& holder = Files();
  Click(TMouseButton::mbLeft, Space(holder));  // the keys go to the tab
  Press(platform::VK_APPS);
  EXPECT_EQ(Journal.back(), "SmartMenu: menu FileHolderMenu") << "nothing focused: the folder's";
  Press(platform::VK_F2);
  EXPECT_EQ(editor.EditedItem, nullptr) << "nothing to rename";
  Click(TMouseButton::mbLeft, Middle(*Named(holder, "a.txt")));
  Press(platform::VK_RIGHT, kCtrl);  // the cursor on b.txt, a.txt still the one selected
  Press(platform::VK_F2);
  EXPECT_EQ(Journal.back(), "RenameEdit: rename b.txt");
  EXPECT_EQ(editor.EditedItem, Named(holder, "b.txt"));
  Press(platform::VK_F10, kShift);
  EXPECT_EQ(Journal.back(), "SmartMenu: types .txt;");
  EXPECT_EQ(Selected(holder), std::vector<std::string>{"b.txt"}) << "the menu acts on it";
  EXPECT_TRUE(Named(holder, "b.txt")->ItemRect().Contains(menu.At));
}

// ---- History and navigation -------------------------------------------------------------------

class FileHolderTest : public DataHolderTest {
 protected:
  std::string Dir(const std::string& name) { return Tmp.Folder("nav/" + name); }
  std::vector<std::string> History(const data::TFileHolder& holder) const {
    std::vector<std::string> paths;
    for (int i = 0; i < holder.fhOrderList.Count(); ++i)
      paths.push_back(holder.fhOrderList.GetStrings(i));
    return paths;
  }
  std::string Shown(const data::TFileHolder& holder) const {
    return holder.ActiveFolder() != nullptr ? holder.ActiveFolder()->Path() : "(none)";
  }
};

TEST_F(FileHolderTest, BackTwiceThenANewFolderCutsTheForwardHistory) {
  const std::string a = Dir("A"), b = Dir("B"), c = Dir("C"), d = Dir("D");
  data::TFileHolder& holder = OpenTab(a);
  holder.Path_GoTo(b);
  holder.Path_GoTo(c);
  holder.Path_GoBack();
  holder.Path_GoBack();
  EXPECT_EQ(Shown(holder), a);
  holder.Path_GoTo(d);
  EXPECT_EQ(History(holder), (std::vector<std::string>{a, d}));
  holder.Path_GoForward();
  EXPECT_EQ(Shown(holder), d);
  EXPECT_EQ(holder.fhPathIdx, 1);
  // The folder on screen again: no new entry, but it is opened anew.
  holder.Path_GoTo(d);
  EXPECT_EQ(History(holder).size(), 2u);
  EXPECT_EQ(Shown(holder), d);
}

TEST_F(FileHolderTest, BackOnANewTabAndAPathThatIsNotThereKeepTheFolderShown) {
  const std::string a = Dir("A");
  data::TFileHolder& holder = OpenTab(a);
  holder.Path_GoBack();
  EXPECT_EQ(Shown(holder), a);
  holder.Path_GoTo(Tmp.Path("nav/missing"));
  EXPECT_EQ(Shown(holder), a);
  EXPECT_EQ(History(holder).back(), Tmp.Path("nav/missing"));
  holder.Path_GoBack();
  EXPECT_EQ(Shown(holder), a);
}

TEST_F(FileHolderTest, NavigationPlaysItsSoundUnlessTheSessionIsBeingRestored) {
  data::TFileHolder& holder = OpenTab(Dir("A"));
  ASSERT_EQ(Backend.Audio.Played.size(), 1u);
  EXPECT_EQ(Backend.Audio.Played.front(), config::ResolvePath(config::kDefaultNavSound));
  View.IsRestoring = true;
  holder.Path_GoTo(Dir("B"));
  View.IsRestoring = false;
  config::TOptions options = *config::Options();
  options.Media.PlayNavSound = false;
  config::SetOptions(options);
  holder.Path_GoTo(Dir("C"));
  EXPECT_EQ(Backend.Audio.Played.size(), 1u);
}

TEST_F(FileHolderTest, UpGoesToTheParentThenTheDrivesThenTheDocuments) {
  EXPECT_EQ(data::TFileHolder::UpTarget("/home/user/photos"), "/home/user");
  EXPECT_EQ(data::TFileHolder::UpTarget("/home/user/photos/"), "/home/user");
  EXPECT_EQ(data::TFileHolder::UpTarget("/home"), "/");
  EXPECT_EQ(data::TFileHolder::UpTarget("/"), data::TFolderMonitor::kDrivesPath);
  EXPECT_EQ(data::TFileHolder::UpTarget(data::TFolderMonitor::kDrivesPath),
            config::ResolvePath("MyDocuments:\\"));
  // A mounted volume's root leads to the drives too.
  Backend.Volumes.Mount(
      {.Root = Tmp.Root(), .Label = "Stick", .Kind = platform::TVolumeKind::vkRemovable});
  EXPECT_EQ(data::TFileHolder::UpTarget(Tmp.Root() + "/"), data::TFolderMonitor::kDrivesPath);

  data::TFileHolder& holder = OpenTab(Dir("A"));
  holder.Path_GoUp();
  EXPECT_EQ(Shown(holder), Tmp.Path("nav"));
  EXPECT_EQ(History(holder).size(), 2u);
}

TEST_F(FileHolderTest, TheFolderCacheKeepsTheMostRecentSixteen) {
  data::TFileHolder& holder = OpenTab(Dir("F0"));
  data::TVirtualFolder* first = holder.ActiveFolder();
  for (int i = 1; i < 20; ++i) holder.Path_GoTo(Dir("F" + std::to_string(i)));
  EXPECT_LE(holder.CachedFolders(), int(data::TFileHolder::kCachedFolders));
  data::TVirtualFolder* cached = nullptr;
  EXPECT_FALSE(holder.Folder_Get(Tmp.Path("nav/F0"), cached));  // the oldest went
  EXPECT_TRUE(holder.Folder_Get(Tmp.Path("nav/F19"), cached));
  (void)first;
  // Going back to a dropped folder makes it anew.
  for (int i = 0; i < 19; ++i) holder.Path_GoBack();
  EXPECT_EQ(Shown(holder), Tmp.Path("nav/F0"));
}

TEST_F(FileHolderTest, ActivationSwitchesTheBarsAndPausesTheFolderLeft) {
  data::TFileHolder& one = OpenTab(Dir("A"));
  data::TFileHolder& two = OpenTab(Dir("B"));
  EXPECT_EQ(View.Calls.back(), "SwitchMode Explore");
  EXPECT_TRUE(one.ActiveFolder()->IconsPaused());
  EXPECT_FALSE(two.ActiveFolder()->IconsPaused());
  Manager->ActivateHolder(std::string(one.SC_ID));
  EXPECT_FALSE(one.ActiveFolder()->IconsPaused());
  EXPECT_TRUE(two.ActiveFolder()->IconsPaused());
}

// ---- Drops --------------------------------------------------------------------------------------

TEST_F(FileHolderTest, TheDropEffectFollowsTheFileSystemsAndTheFolders) {
  const std::string from = Tmp.Folder("drop/A"), to = Tmp.Folder("drop/B");
  const std::string one = Tmp.File("drop/A/one.txt", "1"), two = Tmp.File("drop/A/two.txt", "2");
  const std::string folder = Tmp.Folder("drop/A/inner");
  struct TCase {
    std::vector<std::string> Files;
    std::string Target;
    TDropEffect Effect;
  } cases[] = {
      {{one, two}, to, TDropEffect::deMove},    // one file system: a move
      {{one, two}, from, TDropEffect::deCopy},  // into the folder they are in: a copy
      {{one}, one, TDropEffect::deNone},        // onto itself
      {{folder}, folder, TDropEffect::deNone},  // a folder into itself
      {{folder}, Tmp.Folder("drop/A/inner/deeper"), TDropEffect::deNone},  // or below itself
      {{from},
       Tmp.Path("drop/A-side"),
       TDropEffect::deCopy},  // a name that only starts alike is no child
      {{}, to, TDropEffect::deCopy},
  };
  for (const TCase& each : cases)
    EXPECT_EQ(data::DropEffectFor(each.Files, each.Target), each.Effect) << each.Target;
  // Another file system (a RAM disk beside the temporary folder), when there is one here.
  struct stat here {
  }, shm{};
  if (::stat("/dev/shm", &shm) == 0 && ::stat(to.c_str(), &here) == 0 &&
      here.st_dev != shm.st_dev) {
    EXPECT_EQ(data::DropEffectFor({one}, "/dev/shm"), TDropEffect::deCopy);
  }
}

TEST_F(FileHolderTest, DraggingOverTellsWhereAndHow) {
  holdertest::TRoleProbe& tip = AddProbe("SmartTip");
  data::TFileHolder& holder = OpenTab(Tmp.Path("files"));
  ctrl::TDragData& drag = *Controls.DragData;
  drag.ddType = ctrl::dtFiles;
  drag.ddFiles = {Tmp.File("elsewhere/x.txt", "x"), Tmp.File("elsewhere/y.txt", "y")};
  const gfx::TPoint sub = Middle(*Named(holder, "sub"));
  holder.Dispatch_DragOver(drag, sub.X, sub.Y);
  EXPECT_EQ(Journal.back(), "SmartTip: tip Move to: sub");
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deMove));
  EXPECT_EQ(tip.At.Y, sub.Y - 10);
  // Over the folder itself, with the dragged files already there: a copy.
  drag.ddFiles = {Tmp.Path("files/a.txt")};
  holder.Dispatch_DragOver(drag, Space(holder).X, Space(holder).Y);
  EXPECT_EQ(Journal.back(), "SmartTip: tip Copy to: " + Tmp.Path("files"));
  // Shift makes a move of it.
  drag.ddShift = TShiftState{TShiftState::ssShift};
  holder.Dispatch_DragOver(drag, Space(holder).X, Space(holder).Y);
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deMove));
}

TEST_F(FileHolderTest, TheDraggedFilesAreReadWhenTheyComeOverTheViewNotOnEveryMove) {
  data::TFileHolder& holder = OpenTab(Tmp.Path("files"));
  ctrl::TDragData& drag = *Controls.DragData;
  drag.ddType = ctrl::dtFiles;
  const std::string kept = Tmp.File("elsewhere/x.txt", "x");
  const std::string gone = Tmp.File("elsewhere/y.txt", "y");
  drag.ddFiles = {kept, gone};
  const gfx::TPoint sub = Middle(*Named(holder, "sub"));
  holder.Dispatch_DragOver(drag, sub.X, sub.Y);
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deMove));
  // A dragged file goes while the drag moves on: the moves use what was read when it came.
  std::filesystem::remove(gone);
  holder.Dispatch_DragOver(drag, sub.X + 1, sub.Y);
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deMove));
  // Other files are another drag: read anew (the one gone lies on no file system now).
  drag.ddFiles = {gone};
  holder.Dispatch_DragOver(drag, sub.X, sub.Y);
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deCopy));
}

TEST_F(FileHolderTest, ADropCopiesIntoTheFolderUnderThePointAndNeverAFolderIntoItself) {
  data::TFileHolder& holder = OpenTab(Tmp.Path("files"));
  ctrl::TDragData& drag = *Controls.DragData;
  drag.ddType = ctrl::dtFiles;
  const std::string outside = Tmp.File("outside/note.txt", "note");
  drag.ddFiles = {outside};
  const gfx::TPoint sub = Middle(*Named(holder, "sub"));
  holder.Dispatch_Drop(TMouseButton::mbLeft, kNone, sub.X, sub.Y, drag);
  // A move within one file system, done by the holder itself: the source hears "copy", so it
  // deletes nothing.
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deCopy));
  ASSERT_TRUE(Backend.Loop.RunUntil(
      [&] {
        return fstest::Exists(Tmp.Path("files/sub/note.txt")) && Backend.FileOps.Running() == 0;
      },
      10000));
  EXPECT_FALSE(fstest::Exists(outside));

  // The folder "sub" dropped onto itself: nothing starts, and the effect says so.
  drag.ddFiles = {Tmp.Path("files/sub")};
  holder.Dispatch_Drop(TMouseButton::mbLeft, kNone, sub.X, sub.Y, drag);
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deNone));
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(Backend.FileOps.Running(), 0u);
  EXPECT_TRUE(fstest::Exists(Tmp.Path("files/sub/note.txt")));
  EXPECT_FALSE(fstest::Exists(Tmp.Path("files/sub/sub")));

  // Another program removed the folder under the point meanwhile: the drop takes nothing.
  const std::string late = Tmp.File("outside/late.txt", "late");
  std::filesystem::remove_all(Tmp.Path("files/sub"));
  drag.ddFiles = {late};
  holder.Dispatch_Drop(TMouseButton::mbLeft, kNone, sub.X, sub.Y, drag);
  EXPECT_EQ(drag.dwEffect, uint32_t(TDropEffect::deNone));
  Backend.Loop.RunUntilIdle();
  EXPECT_TRUE(fstest::Exists(late));
}

// ---- Recent tabs
// ---------------------------------------------------------------------------------

class RecentTabsTest : public FileHolderTest {
 protected:
  void Seed(int count) {
    std::string text = "[General]\n[RecentTabs]\n";
    for (int i = 1; i <= count; ++i)
      text += "Tab(" + std::to_string(i) + ")=Path(/old/" + std::to_string(i) + ")\n";
    App.File("Data/Settings.NVS", text);
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const config::TIniEntry& entry :
         config::LoadIniFile(App.Path("Data/Settings.NVS"))->Entries())
      if (entry.Section == "RecentTabs") keys.push_back(entry.Key + "=" + entry.Value);
    return keys;
  }
};

TEST_F(RecentTabsTest, ANewPathTakesTheOldestPlaceWhenTheListIsFull) {
  Seed(8);
  EXPECT_TRUE(data::SaveRecentTab("/new/place", 8));
  const std::vector<std::string> keys = Keys();
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys.front(), "Tab(2)=Path(/old/2)");
  EXPECT_EQ(keys.back(), "Tab(1)=Path(/new/place)");
  // A path listed already changes nothing.
  EXPECT_FALSE(data::SaveRecentTab("/old/5", 8));
  EXPECT_EQ(Keys(), keys);
}

TEST_F(RecentTabsTest, ALoweredLimitDropsTheOldestThree) {
  Seed(12);
  EXPECT_TRUE(data::SaveRecentTab("/new/place", 8));
  const std::vector<std::string> keys = Keys();
  EXPECT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys.front(), "Tab(4)=Path(/old/4)");
}

// A limit below zero (a caller that did not bound it) empties the list and stops there.
TEST_F(RecentTabsTest, ANegativeLimitLeavesOnlyTheNewPath) {
  Seed(3);
  EXPECT_TRUE(data::SaveRecentTab("/new/place", -40));
  EXPECT_EQ(Keys(), std::vector<std::string>{"Tab(1)=Path(/new/place)"});
}

TEST_F(RecentTabsTest, PathsThatWouldBreakTheEntryAreNotWritten) {
  Seed(0);
  EXPECT_FALSE(data::SaveRecentTab("/odd/a)b", 8));
  EXPECT_FALSE(data::SaveRecentTab("/odd/line\nbreak", 8));
  EXPECT_TRUE(data::SaveRecentTab("/odd/(balanced)", 8));
  EXPECT_EQ(Keys(), std::vector<std::string>{"Tab(1)=Path(/odd/(balanced))"});
}

TEST_F(RecentTabsTest, ClosingATabRecordsItsFolderButNotTheDrivesOrARoot) {
  Seed(0);
  data::TFileHolder& holder = OpenTab(Dir("A"));
  Manager->RemoveHolder(std::string(holder.SC_ID));
  EXPECT_EQ(Keys(), std::vector<std::string>{"Tab(1)=Path(" + Tmp.Path("nav/A") + ")"});
  // The drives tab that took its place, and a tab on "/", record nothing.
  data::TFileHolder& root = OpenTab("/");
  Manager->RemoveHolder(std::string(root.SC_ID));
  data::TDataHolder* drives = Manager->ActiveHolder();
  ASSERT_NE(drives, nullptr);
  Manager->RemoveHolder(std::string(drives->SC_ID));
  EXPECT_EQ(Keys().size(), 1u);
}

// ---- Background
// ------------------------------------------------------------------------------------

TEST_F(FileHolderTest, WithoutTheFadeTheNewBackgroundIsThereAtOnce) {
  config::TOptions options = *config::Options();
  options.Browsing.AnimBackground = false;
  config::SetOptions(options);
  data::TFileHolder& holder = OpenTab(Dir("A"));
  holder.Path_GoTo(Dir("B"));
  Settle(holder);
  // The folder's look loads on its own task; its end asks for the background.
  ASSERT_TRUE(
      Backend.Loop.RunUntil([&] { return holder.ActiveFolder()->Theme().ImageLoaded; }, 5000));
  holder.UpdateBack();
  EXPECT_FALSE(holder.dhAnimating);
  EXPECT_EQ(holder.dhBackground.Width(), kWidth);
  EXPECT_EQ(holder.dhBackground.Height(), kHeight);
}

TEST_F(FileHolderTest, ANewLookFadesInOverTheOldOneAndEndsWhole) {
  // The drives view and the folders have pictures of their own: the default theme's.
  std::filesystem::copy(std::string(NORVO_APP_FOLDER) + "/Data/Themes", App.Path("Data/Themes"),
                        std::filesystem::copy_options::recursive);
  data::TFileHolder& holder = OpenTab(data::TFolderMonitor::kDrivesPath);
  ASSERT_TRUE(
      Backend.Loop.RunUntil([&] { return holder.ActiveFolder()->Theme().ImageLoaded; }, 5000));
  Controls.Resize(kWidth, kHeight);
  holder.UpdateBack();
  const gfx::TBitmap32 drives = holder.dhBackground;
  const std::string folder = Dir("A");  // another picture than the drives view's
  auto show = [&](const std::string& path) {
    holder.Path_GoTo(path);
    Settle(holder);
    ASSERT_TRUE(
        Backend.Loop.RunUntil([&] { return holder.ActiveFolder()->Theme().ImageLoaded; }, 5000));
    Controls.Resize(kWidth, kHeight);
    holder.UpdateBack();
  };
  show(folder);
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !holder.dhAnimating; }, 5000));
  const gfx::TBitmap32 look = holder.dhBackground;
  EXPECT_EQ(look.MasterAlpha(), 255);
  // A place where the two looks differ shows neither while the fade runs.
  gfx::TPoint differs{-1, -1};
  for (int y = 0; y < kHeight && differs.X < 0; y += 7)
    for (int x = 0; x < kWidth && differs.X < 0; x += 7)
      if (drives.Pixel(x, y) != look.Pixel(x, y)) differs = {x, y};
  ASSERT_GE(differs.X, 0) << "the two pictures look alike";
  show(data::TFolderMonitor::kDrivesPath);
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !holder.dhAnimating; }, 5000));
  show(folder);
  ASSERT_TRUE(holder.dhAnimating);
  // The first frame of the 45 shows the place as neither look (a frame drawn opaque would show
  // the new look at once). On a machine under heavy load another event of the folder may end
  // the fade before its first frame; then there is no frame to look at.
  const gfx::TColor32 before = holder.dhBackground.Pixel(differs.X, differs.Y);
  bool framed = false;
  Backend.Loop.RunUntil(
      [&] {
        framed = holder.dhAnimating && holder.dhBackground.Pixel(differs.X, differs.Y) != before;
        return framed || !holder.dhAnimating;
      },
      5000);
  if (framed) {
    EXPECT_NE(holder.dhBackground.Pixel(differs.X, differs.Y), look.Pixel(differs.X, differs.Y));
  }
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !holder.dhAnimating; }, 5000));
  EXPECT_EQ(holder.dhBackground.Pixel(differs.X, differs.Y), look.Pixel(differs.X, differs.Y));

  // Closing the tab while a fade runs stops it with the tab.
  holder.Path_GoTo(data::TFolderMonitor::kDrivesPath);
  holder.UpdateBack();
  EXPECT_TRUE(holder.dhAnimating);
  Manager->RemoveHolder(std::string(holder.SC_ID));
  Backend.Loop.RunUntil([] { return false; }, 100);
}

}  // namespace
