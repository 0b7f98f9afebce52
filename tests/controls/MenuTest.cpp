// The menu file and the smart menu: merging named menus, bad files, where a menu opens and how it
// stays in the view, its stack of levels, clicks and keys; the file types and their parents; and
// the menu and type files the program ships.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/NV_Ini.h"
#include "controls/MenuFixture.h"

namespace {

using ctrl::TMouseButton;
using menutest::MenuTest;
using TList = std::vector<std::string>;

// The menu text used by most tests. TabMenu and FileTab share Tabs.Close and an Item.Group entry
// that differs only in P1, so merging them shows that entries are told apart by command and P1
// together. A leads to B and then to C, and it also leads to D and then to E, giving two chains of
// levels. Broken puts one good entry after an unknown command and a line with no '='.
constexpr const char* kMenus =
    "[TabMenu]\nParams=Caption(Tab)\nClose=CMD(Tabs.Close)\nNew=CMD(Tabs.AddFile)\nGroup=CMD(Item."
    "Group), P1(gmExt)\n"
    "[FileTab]\nParams=Caption(Folder tab)\nClose=CMD(Tabs.Close)\nGroup=CMD(Item.Group), "
    "P1(gmPath)\n"
    "Clone=CMD(Tabs.Clone)\n"
    "[A]\nParams=Caption(Level A)\nCopy=CMD(Item.Copy)\nToB=CMD(Item.Group), "
    "Menu(B)\nToD=CMD(Item.Group.Ext), Menu(D)\n"
    "[B]\nCut=CMD(Item.Cut)\nToC=CMD(Item.Group), Menu(C)\n"
    "[C]\nPaste=CMD(Item.Paste)\n"
    "[D]\nToE=CMD(Item.Group), Menu(E)\n"
    "[E]\nUp=CMD(Navigate.Up)\nRename=CMD(Item.Rename)\n"
    "[Broken]\nUnknown=CMD(No.Such.Command)\nnot a line at all\nBack=CMD(Navigate.Back)\n";

// The merged level keeps the order of first appearance: TabMenu's three entries, then FileTab's
// Item.Group/gmPath (kept because its P1 differs) and Tabs.Clone. FileTab's Tabs.Close is dropped
// as a repeat. The missing name adds no entries but still appears in the joined ID, and the
// caption comes from the last menu that sets one.
TEST_F(MenuTest, MergedMenusKeepEachEntryOnceAndTheLastTitle) {
  UseMenus(kMenus);
  std::unique_ptr<controls::TMenuHolder> holder =
      Menus->GetMenu(nullptr, Menu, {"TabMenu", "Missing", "FileTab"});
  EXPECT_EQ(Commands(*holder), (TList{"Tabs.Close", "Tabs.AddFile", "Item.Group/gmExt",
                                      "Item.Group/gmPath", "Tabs.Clone"}));
  EXPECT_EQ(holder->MH_CAPTION, "Folder tab");
  EXPECT_EQ(holder->SC_ID, "TabMenuMissingFileTab");
  EXPECT_EQ(Commands(*Menus->GetMenu(nullptr, Menu, {"broken"})), TList{"Navigate.Back"})
      << "names compare without case; unknown commands and stray lines are left out";
  // GetMenuData looks a section up by a lower-case name and returns the Caption taken from its
  // Params line.
  EXPECT_EQ(Menus->GetMenuData("tabmenu")->MD_CAPTION, "Tab");
}

// Three bad texts in turn: an empty file, control bytes with a nameless header and a nameless key,
// and the UTF-16 form of a good one-entry menu. Only the UTF-16 text gives M an entry. For the
// others PopUpMenu finds nothing to show.
TEST_F(MenuTest, BadMenuFilesGiveWhatCanBeReadAndNoMenuForTheRest) {
  std::string utf16 = "\xFF\xFE";  // little-endian UTF-16 with its byte-order mark
  // Each ASCII character is followed by a zero byte, which is its UTF-16LE form.
  for (char c : std::string("[M]\nX=CMD(Item.Cut)\n")) utf16 += std::string{c, '\0'};
  for (const std::string& text : {std::string(), std::string("\x01\x02garbage\n[\n=\n"), utf16}) {
    // UseMenus rewrites both files and builds new managers each time, so each text is read fresh.
    // The smart menu is reused, because UseMenus adds it only while Menu is null.
    UseMenus(text);
    Menus->PopUpMenu(Menu, 10, 10, {"M"});
    if (text == utf16) {
      EXPECT_EQ(Shown(), TList{"Item.Cut"});
      // The menu is closed so the next text's pop-up starts from a closed menu.
      Menu->PopDown();
    } else {
      EXPECT_FALSE(Menu->Showing()) << "an empty level is not shown";
    }
  }
  // With no menu file at all, the manager is still built, with an empty list.
  std::filesystem::remove(App.Path("Data/Menus.NVS"));
  controls::TMenuManager none{Context};
  EXPECT_TRUE(none.MM_LIST().empty());
}

// Sender 40 × 30 at (100, 200), menu 250 × 150, gap 5. Top and none place it below: y = 200 + 30 +
// 5 = 235. Bottom places it above: 200 − 150 − 5 = 45. Left places it to the right: 100 + 40 + 5 =
// 145. Right places it to the left: 100 − 250 − 5 = −155, which shows that nothing clamps here.
TEST(MenuPlace, TheAnchorsAlignmentChoosesTheSide) {
  struct TCase {
    ctrl::TAlignSide Align;
    gfx::TPoint At;
  } cases[] = {{ctrl::asTop, {100, 235}},
               {ctrl::asNone, {100, 235}},
               {ctrl::asBot, {100, 45}},
               {ctrl::asLeft, {145, 200}},
               {ctrl::asRight, {-155, 200}}};
  for (const TCase& each : cases)  // a sender 40 × 30 at (100, 200); the menu 250 × 150; 5 away
    EXPECT_EQ(controls::TSmartMenu::PlaceBySender(each.Align, 100, 200, 40, 30, 250, 150, 5),
              each.At)
        << int(each.Align);
}

// View 1000 × 700 with a 5-pixel margin. x 900 would end past 995, so x = 1000 − 5 − 250 = 745. y
// 650 with height 200 gives 700 − 5 − 200 = 495. (2, 3) is pushed to (5, 5). A 900-tall menu
// cannot fit, so its top is held at 5.
TEST(MenuPlace, TheMenuStaysFivePixelsInsideTheView) {
  struct TCase {
    gfx::TPoint At, Placed;
    int H;
  } cases[] = {
      {{100, 100}, {100, 100}, 200}, {{900, 100}, {745, 100}, 200}, {{2, 3}, {5, 5}, 200},
      {{100, 650}, {100, 495}, 200}, {{-30, 400}, {5, 5}, 900},  // taller than the view: its top
                                                                 // stays
  };
  for (const TCase& each : cases)  // the view is 1000 × 700, the menu 250 wide
    EXPECT_EQ(controls::TSmartMenu::KeepInView(each.At, 250, each.H, 1000, 700), each.Placed)
        << each.At.X << "," << each.At.Y;
}

TEST_F(MenuTest, LevelsStackAndGoBackInOrder) {
  UseMenus(kMenus);
  Menus->PopUpMenu(Menu, 50, 60, {"A"});
  ASSERT_TRUE(Menu->Showing());
  EXPECT_EQ(Menu->SC_POS, (gfx::TPoint{50, 60}));
  // A second pop-up of the same name while it is shown leaves the level at 0.
  Menus->PopUpMenu(Menu, 50, 60, {"A"});
  EXPECT_EQ(Menu->Level(), 0) << "the same menu is not stacked twice";
  // ToB and ToC both have the command Item.Group, so ClickEntry relies on only the level on show
  // being searched.
  ClickEntry("Item.Group");  // opens B: a left click on a sub-menu entry keeps the menu open
  ASSERT_TRUE(Menu->Showing());
  EXPECT_EQ(Menu->Level(), 1);
  EXPECT_EQ(Shown(), (TList{"Item.Cut", "Item.Group"}));
  ClickEntry("Item.Group");  // C
  EXPECT_EQ(Shown(), TList{"Item.Paste"});
  // Two steps back from C (level 2) return to A.
  Menu->PrevMenu();
  Menu->PrevMenu();
  EXPECT_EQ(Menu->Level(), 0);
  // ToD uses Item.Group.Ext, so it can be told apart from ToB's Item.Group in A.
  ClickEntry("Item.Group.Ext");  // D from A
  ClickEntry("Item.Group");      // E from D
  EXPECT_EQ(Shown(), (TList{"Navigate.Up", "Item.Rename"}));
  // The back button goes back one level and never closes the menu.
  const controls::TActionButton& back = static_cast<controls::TActionButton&>(*Menu->SM_BACK);
  // The press lands 3 pixels inside the back button's corner, so it hits the button rather than an
  // entry.
  Controls.MouseDown(TMouseButton::mbLeft, {}, back.SC_POS.X + 3, back.SC_POS.Y + 3);
  Controls.MouseUp(TMouseButton::mbLeft, {}, back.SC_POS.X + 3, back.SC_POS.Y + 3);
  EXPECT_TRUE(Menu->Showing());
  EXPECT_EQ(Menu->Level(), 1);
  // D holds only its ToE entry.
  EXPECT_EQ(Shown(), TList{"Item.Group"}) << "back from E shows D";
  Menu->PrevMenu();
  // A second PrevMenu at level 0 checks the floor: the level stays 0 and the menu stays open.
  Menu->PrevMenu();  // at the first level nothing happens
  EXPECT_EQ(Menu->Level(), 0);
  EXPECT_TRUE(Menu->Showing());
}

TEST_F(MenuTest, ALeftClickOnACommandRunsItAndClosesTheMenu) {
  UseMenus(kMenus);
  Menus->PopUpMenu(Menu, 50, 60, {"A"});
  // A right click on a plain command entry leaves the menu open.
  ClickEntry("Item.Copy", TMouseButton::mbRight);
  EXPECT_TRUE(Menu->Showing()) << "only a left click closes";
  ClickEntry("Item.Copy");
  // The fake view records Item.Copy as ClipboardCopy.
  EXPECT_EQ(View.Calls.back(), "ClipboardCopy");
  EXPECT_FALSE(Menu->Showing());
  // −1 is the level when nothing is on show.
  EXPECT_EQ(Menu->Level(), -1);
  // An entry whose own command closes the menu, with its level and itself, while it runs.
  Menus->PopUpMenu(Menu, 50, 60, {"E"});
  // The middle click reaches the rename with a clipboard argument. The check passes only if the
  // entry still finishes its call after its own level has been torn down.
  ClickEntry("Item.Rename", TMouseButton::mbMiddle);
  EXPECT_EQ(View.Calls.back(), "FilesRename clipboard");
  EXPECT_FALSE(Menu->Showing());
}

// The menu is opened for the first tab while the second is active. Tabs.Close must therefore
// remove the first tab by its ID, not the active tab.
TEST_F(MenuTest, AnEntryActsOnWhatItsMenuWasOpenedFor) {
  UseMenus(kMenus);
  data::TFileHolder& tab = OpenTab(Tmp.Root());
  const std::string id = tab.SC_ID;
  OpenTab(Tmp.Root());  // another tab is the active one
  // This overload takes the holder the menu is for, so no coordinates are given.
  Menus->PopUpMenu(&tab, Menu, {"TabMenu", "FileTab"});
  // The calls are cleared so front() is the first call made by the click.
  View.Calls.clear();
  ClickEntry("Tabs.Close");
  ASSERT_FALSE(View.Calls.empty());
  EXPECT_EQ(View.Calls.front(), "RemHolder " + id);
}

TEST_F(MenuTest, APressOutsideClosesItAndOneInsideDoesNot) {
  UseMenus(kMenus);
  Menus->PopUpMenu(Menu, 50, 60, {"A"});
  // A press 5 pixels inside the menu's corner lands on the menu. (900, 650) lies far outside a
  // menu opened at (50, 60).
  Controls.MouseDown(TMouseButton::mbLeft, {}, Menu->SC_POS.X + 5, Menu->SC_POS.Y + 5);
  EXPECT_TRUE(Menu->Showing());
  Controls.MouseDown(TMouseButton::mbLeft, {}, 900, 650);
  EXPECT_FALSE(Menu->Showing());
}

TEST_F(MenuTest, KeysMoveThroughTheEntriesRunThemAndClose) {
  UseMenus(kMenus);
  Menus->PopUpMenu(Menu, 50, 60, {"E"});
  // E has two entries. Three presses that end on entry 0 mean the first press marks entry 0, the
  // second marks 1, and the third wraps.
  Controls.KeyDown(platform::VK_DOWN, {});
  Controls.KeyDown(platform::VK_DOWN, {});
  Controls.KeyDown(platform::VK_DOWN, {});  // wraps to the first entry
  EXPECT_EQ(Menu->KeyEntry(), 0);
  Controls.KeyDown(platform::VK_RETURN, {});
  // Entry 0 of E is Navigate.Up, which the view records as GoUp.
  EXPECT_EQ(View.Calls.back(), "GoUp");
  EXPECT_FALSE(Menu->Showing());
  Menus->PopUpMenu(Menu, 50, 60, {"E"});
  Controls.KeyDown(platform::VK_ESCAPE, {});
  EXPECT_FALSE(Menu->Showing());
}

// Typing a letter marks the next entry whose caption starts with it, without regard to case and
// round the end; a caption's mnemonic marker names its letter; the menu's other keys stay.
TEST_F(MenuTest, ALetterMarksTheNextEntryStartingWithIt) {
  // The entries are indexed 0 to 6: Copy, cut, &Paste, Go &up, the non-ASCII caption, Clone and
  // &&More.
  UseMenus(
      "[L]\nCopy=CMD(Item.Copy), Caption(Copy)\nCut=CMD(Item.Cut), Caption(cut)\n"
      "Paste=CMD(Item.Paste), Caption(&Paste)\nUp=CMD(Navigate.Up), Caption(Go &up)\n"
      "Rename=CMD(Item.Rename), Caption(\xC3\x89"
      "diter)\nClone=CMD(Tabs.Clone), Caption(Clone)\nAll=CMD(Item.SelectAll), Caption(&&More)\n");
  Menus->PopUpMenu(Menu, 50, 60, {"L"});
  ASSERT_EQ(Shown().size(), 7u);
  // From no mark, c marks Copy (0). C marks cut (1), c marks Clone (5), and c wraps back to 0. p
  // finds &Paste past its marker. u and g both find Go &up (3). z and tab match nothing. m fails
  // because &&More begins with '&', which only '&' matches (6).
  const struct {
    char32_t Typed;
    int Marked;
  } steps[] = {
      {U'c', 0},      {U'C', 1},      {U'c', 5}, {U'c', 0},  // round and round
      {U'p', 2},                                             // the marker is not the letter
      {U'u', 3},      {U'g', 3},                             // the marked letter is
      {U'\u00C9', 4}, {U'\u00E9', 4},                        // any case, beyond ASCII
      {U'z', 4},      {U'\t', 4},                            // nothing starts so: it stays
      {U'm', 4},      {U'&', 6},  // "&&" is no marker but the character itself
      {U'u', 3},
  };
  for (const auto& step : steps) {
    // KeyPress delivers a typed character, unlike KeyDown, which delivers virtual keys.
    Controls.KeyPress(step.Typed);
    EXPECT_EQ(Menu->KeyEntry(), step.Marked) << uint32_t(step.Typed);
  }
  // The last letter left entry 3 marked, so Down goes to 4 and Up returns to 3. Return then runs
  // Navigate.Up.
  Controls.KeyDown(platform::VK_DOWN, {});
  EXPECT_EQ(Menu->KeyEntry(), 4) << "the arrows go on from the marked entry";
  Controls.KeyDown(platform::VK_UP, {});
  EXPECT_EQ(Menu->KeyEntry(), 3);
  View.Calls.clear();
  Controls.KeyDown(platform::VK_RETURN, {});
  EXPECT_EQ(View.Calls, TList{"GoUp"});
  EXPECT_FALSE(Menu->Showing());
}

TEST_F(MenuTest, AMenuOpenedByARightClickTakesTheKeys) {
  // FileHolderMenu is the level the right click on the tab is expected to open.
  UseMenus("[FileHolderMenu]\nUp=CMD(Navigate.Up)\nNew=CMD(Create.Folder)\n");
  data::TFileHolder& tab = OpenTab(Tmp.Root());
  // The point is 40 pixels in from the tab's bottom-right corner.
  const gfx::TPoint empty{tab.SC_POS.X + tab.SC_WIDTH - 40, tab.SC_POS.Y + tab.SC_HEIGHT - 40};
  Controls.MouseDown(TMouseButton::mbRight, {}, empty.X, empty.Y);
  Controls.MouseUp(TMouseButton::mbRight, {}, empty.X, empty.Y);
  ASSERT_TRUE(Menu->Showing());
  View.Calls.clear();
  // Two presses mark entry 1, Create.Folder, which the view records as CreateFolder.
  Controls.KeyDown(platform::VK_DOWN, {});
  Controls.KeyDown(platform::VK_DOWN, {});
  Controls.KeyDown(platform::VK_RETURN, {});
  EXPECT_EQ(View.Calls, TList{"CreateFolder"}) << "the keys went to the menu, not to the folder";
  EXPECT_FALSE(Menu->Showing());
}

TEST_F(MenuTest, AMenuForAButtonOpensBesideItsBar) {
  UseMenus(kMenus);
  // A bar aligned to the bottom, so its button's menu opens above it.
  auto bar = ctrl::TSmartCtrl::Create<controls::TMenuHolder>();
  bar->SC_ALIGN = ctrl::asBot;
  ctrl::TSmartCtrl* placed = Controls.AddControl("PathBar", std::move(bar));
  // AddItem hands back the added control. Make built an action button, so the cast holds.
  controls::TActionButton* button = static_cast<controls::TActionButton*>(
      placed->AddItem(Make("CMD(Item.Cut), Menu(C)", placed)));
  button->SetPosition({300, 600});
  // The release is sent to the button itself, not through the manager.
  button->Dispatch_MouseUp(TMouseButton::mbRight, {}, 305, 605);
  ASSERT_TRUE(Menu->Showing());
  EXPECT_EQ(Menu->SC_POS.X, 300);
  // Unlike the 5 passed to PlaceBySender above, the gap here is 0: the menu's bottom touches the
  // button's top at y 600.
  EXPECT_EQ(Menu->SC_POS.Y + Menu->SC_HEIGHT, 600) << "above a bottom bar, PopUpOffset (0) away";
  Menu->PopDown();
  // Replacing Menu with an unknown name makes the same right click open nothing.
  button->Parts().Parameters->SetParam("Menu", "NoSuchMenu", true);
  button->Dispatch_MouseUp(TMouseButton::mbRight, {}, 305, 605);
  EXPECT_FALSE(Menu->Showing());
}

// ---- File types
// ----------------------------------------------------------------------------------

constexpr const char* kTypes =
    "[FILE]\nCopy=CMD(Item.Copy)\nDelete=CMD(Item.Delete)\n"
    "[.txt]\nParams=Type(FILE), Description(Text)\nCopy=CMD(Item.Copy)\nRename=CMD(Item.Rename)\n"
    "[.folder]\nInTab=CMD(Item.InTab)\nDelete=CMD(Item.Delete)\n"
    "[.a]\nParams=Type(.b)\nA=CMD(Navigate.Up)\n"
    "[.b]\nParams=Type(.a)\nB=CMD(Navigate.Back)\n"
    "[.x]\nParams=Type(.y)\nX=CMD(Item.Cut)\n"
    "[.y]\nParams=Type(.z)\nY=CMD(Item.Paste)\n"
    "[.z]\nParams=Type(.x)\nZ=CMD(Item.SelectAll)\n";

// .txt takes its parent FILE first (Copy, Delete) and then adds Rename; its own Copy is a repeat.
// .folder has no Type line, so it adds only InTab after .txt. An unknown key falls back to FILE.
// The loop .a → .b → .a lists .b's entry and then .a's. The loop .x → .y → .z → .x stops after all
// three, listing the deepest parent first.
TEST_F(MenuTest, TypesListTheirParentsFirstAndEachEntryOnce) {
  UseMenus(kMenus, kTypes);
  struct TCase {
    TList Keys;
    TList Commands;
  } cases[] = {
      {{".txt"}, {"Item.Copy", "Item.Delete", "Item.Rename"}},
      {{".txt", ".folder"}, {"Item.Copy", "Item.Delete", "Item.Rename", "Item.InTab"}},
      {{".nothing"}, {"Item.Copy", "Item.Delete"}},             // falls back to FILE
      {{".TXT"}, {"Item.Copy", "Item.Delete", "Item.Rename"}},  // keys compare without case
      {{".a"}, {"Navigate.Back", "Navigate.Up"}},               // a two-type loop
      {{".x"}, {"Item.SelectAll", "Item.Paste", "Item.Cut"}},   // a three-type loop ends
  };
  for (const TCase& each : cases)
    EXPECT_EQ(Commands(*Types->GetMenu(nullptr, Menu, each.Keys)), each.Commands);
  // A multi-key type menu's ID is its keys joined with nothing between them.
  EXPECT_EQ(Types->GetMenu(nullptr, Menu, {".txt", ".folder"})->SC_ID, ".txt.folder");
  EXPECT_EQ(Types->GetExtData(".txt")->ED_DESC, "Text");
  // ED_ISTYPE is set for .txt and clear for FILE.
  EXPECT_TRUE(Types->GetExtData(".txt")->ED_ISTYPE);
  EXPECT_FALSE(Types->GetExtData("FILE")->ED_ISTYPE);
}

TEST_F(MenuTest, WithoutAFallbackTypeAnUnknownKeyShowsNothing) {
  // This types text has no FILE section, so .pdf has nothing to fall back to.
  UseMenus(kMenus, "[.txt]\nCopy=CMD(Item.Copy)\n");
  Menu->PopUpTypeMenu({".pdf"}, 10, 10);
  EXPECT_FALSE(Menu->Showing());
  // The failed pop-up above does not block the next one.
  Menu->PopUpTypeMenu({".txt"}, 10, 10);
  EXPECT_EQ(Shown(), TList{"Item.Copy"});
}

// ---- The shipped files
// -------------------------------------------------------------------------------

TEST_F(MenuTest, TheShippedMenusAndTypesNameOnlyKnownCommandsAndMenus) {
  // The folder named by this macro holds the data files as they are shipped.
  const std::string source = NORVO_SOURCE_DATA;
  const std::optional<config::TIniFile> menus = config::LoadIniFile(source + "/Menus.NVS");
  const std::optional<config::TIniFile> types = config::LoadIniFile(source + "/Types.NVS");
  ASSERT_TRUE(menus && types);
  // The names every CMD must match, taken from the button manager's command table.
  const TList commands = [] {
    TList names;
    for (const controls::TCommandRow& row : controls::TButtonManager::CommandTable())
      names.push_back(row.Name);
    return names;
  }();
  TList sections;
  // One name is pushed per entry, so a section repeats once for each of its lines. A section with
  // no entries does not appear.
  for (const config::TIniEntry& entry : menus->Entries()) sections.push_back(entry.Section);
  auto known = [](const TList& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  for (const auto* file : {&*menus, &*types})
    for (const config::TIniEntry& entry : file->Entries()) {
      // Params lines set a section's options and carry no CMD.
      if (entry.Key == "Params") continue;
      const config::TParamString item{entry.Value};
      // An entry without a CMD yields an empty name, which must also be found in the table to
      // pass.
      EXPECT_TRUE(known(commands, item.GetParam("CMD", ""))) << entry.Section << "/" << entry.Key;
      const std::string submenu = item.GetParam("Menu", "");
      // Menu targets in both files are checked against the menu file's sections only.
      EXPECT_TRUE(submenu.empty() || known(sections, submenu)) << entry.Section << "/" << entry.Key;
    }
  // These names are looked up among the menu file's sections, including the type-like ones such as
  // FOLDER and DRIVE_FIXED.
  for (const char* name :
       {"MainMenu", "FileHolderMenu", "ItemGroup", "TabMenu", "FileTab", "SearchTab", "NewTabMenu",
        "SmartTabs", "QuickBar", "PathBar", "ActionBar", "RecycleBin", "FOLDER", "FILE",
        "DRIVE_FIXED", "DRIVE_CDROM", "DRIVE_REMOVABLE", "DRIVE_RAMDISK", "DRIVE_REMOTE"})
    EXPECT_TRUE(known(sections, name)) << name;
}

}  // namespace
