// The main view on the headless services: the first start, the session, the command line,
// drags from other programs and the view commands on the tabs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "NorViewFixture.h"
#include "browse/NV_FolderMonitor.h"
#include "browse/NV_VirtualFolder.h"
#include "config/NV_Ini.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "controls/NV_ActionButton.h"
#include "controls/NV_ButtonManager.h"
#include "controls/NV_ItemBars.h"
#include "controls/NV_SmartTip.h"
#include "dialogs/NV_DialogMaker.h"
#include "holders/NV_DataHolder.h"
#include "holders/NV_FileHolder.h"
#include "holders/NV_HolderManager.h"
#include "holders/NV_SearchHolder.h"
#include "platform/ErrorBoundary.h"
#include "platform/FileOps.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/NV_NorView.h"

namespace {

using viewtest::kDrives;
using viewtest::NorViewTest;

// With the fixture's own settings a start must give a 900 by 665 client area, exactly one tab on
// the drives view, and a canvas as wide as the window. Tabs() marks the active tab with a leading
// "*".
TEST_F(NorViewTest, AFirstStartShowsOneDrivesTabInAWindowOf900By665) {
  Start();
  EXPECT_EQ(Window->ClientWidth(), 900);
  EXPECT_EQ(Window->ClientHeight(), 665);
  EXPECT_EQ(Tabs(), std::vector<std::string>{std::string("*") + kDrives});
  EXPECT_EQ(View->NV_CANVAS.Width(), 900);
  // rfind(prefix, 0) == 0 is true only when the title starts with the prefix, so the text after
  // the dash is left open.
  EXPECT_EQ(Window->Title().rfind("Norvo \u2014 ", 0), 0u) << Window->Title();
  // A paint shows the canvas whole, in one piece.
  View->OnPaint(*Window);
  // The presented image must be the window's full 900 width, so the paint did not leave part of
  // the canvas out.
  EXPECT_EQ(Window->Presented().Width(), 900);
}

// Nothing is written until something changes: a start and stop leaves the file as it was.
TEST_F(NorViewTest, AStartThatChangesNothingLeavesTheSettingsFileAlone) {
  // The loop needs the bundled file's real text as one of its two cases, so the test stops if
  // reading gave "<missing>".
  const std::string bundled = fstest::ReadFile(NORVO_SOURCE_DATA "/Settings.NVS");
  ASSERT_NE(bundled, "<missing>");
  for (const std::string& text : {bundled, std::string("[Norvo]\nMouse=ClickDelay(250)\n")}) {
    Settings(text);
    // The file's time is set a day back so that any write during the start or stop shows as a new
    // time, even if the rewrite produces the same bytes.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(App.Path("Data/Settings.NVS"), old);
    Start();
    Stop();
    // The text and the time are checked apart: an equal rewrite would keep the text and still move
    // the time.
    EXPECT_EQ(SettingsText(), text);
    EXPECT_EQ(std::filesystem::last_write_time(App.Path("Data/Settings.NVS")), old)
        << text.substr(0, 60);
  }
}

// Each of the two texts is damaged in its own way. The first is not a settings text at all; in the
// second, values like Width(wide) and RestoreLastSession(maybe) do not parse, and Path( is never
// closed. Both must start with the defaults: the drives tab alone and active, and the 900 width.
TEST_F(NorViewTest, ADamagedSettingsFileStartsWithDefaultsAndOneDrivesTab) {
  for (const std::string& text :
       {std::string("\xff\xfe[\x01\x02 garbage\n=\n[[[\n"),
        std::string("[Norvo]\nWindow=Width(wide), Height(x)\nStartUp=RestoreLastSession(maybe)\n"
                    "[LastSession]\nTab(0)=Path(\n")}) {
    Settings(text);
    Start();
    EXPECT_EQ(Tabs(), std::vector<std::string>{std::string("*") + kDrives});
    EXPECT_EQ(Window->ClientWidth(), 900);
    Stop();
  }
}

// Maximized(1) keeps the stored place and size off the window, which stays at the default 900
// width and not at PosX 50. Both must still be written back at the stop.
TEST_F(NorViewTest, AMaximizedWindowKeepsItsStoredPlaceAndSize) {
  Settings(
      "[Norvo]\nStartUp=RestoreLastSession(1), RestorePosition(1), RestoreWH(1)\n"
      "Window=PosX(50), PosY(60), Width(700), Height(500), Maximized(1)\n");
  Start();
  EXPECT_TRUE(Window->IsMaximized());
  EXPECT_EQ(Window->ClientWidth(), 900);  // neither the stored size nor place was applied
  EXPECT_NE(Window->Position().X, 50);
  // The window is resized while maximized, and the stored entry must still read Width(700) and not
  // 1200.
  Window->SetClientSize(1200, 900);
  Stop();
  const std::string window =
      config::TIniFile::FromBytes(SettingsText()).ReadString("Norvo", "Window", "");
  EXPECT_NE(window.find("Width(700)"), std::string::npos) << window;
  EXPECT_NE(window.find("Maximized(1)"), std::string::npos) << window;

  // Not maximized, the place and size are applied, and stored again at the end.
  Settings(
      "[Norvo]\nStartUp=RestorePosition(1), RestoreWH(1)\nWindow=PosX(50), PosY(60), Width(700), "
      "Height(500)\n");
  Start();
  EXPECT_EQ(Window->ClientWidth(), 700);
  EXPECT_EQ(Window->Position().X, 50);
  // Without Maximized the size at the stop, 800 by 600, replaces the stored Width(700).
  Window->SetClientSize(800, 600);
  Stop();
  const std::string stored =
      config::TIniFile::FromBytes(SettingsText()).ReadString("Norvo", "Window", "");
  EXPECT_NE(stored.find("Width(800)"), std::string::npos) << stored;
}

// The three stored tabs are A, a path that was never made, and B. The missing folder is dropped, A
// and B come back after the drives tab, and B is active because it was stored last.
TEST_F(NorViewTest, TheSessionComesBackWithItsLastTabActive) {
  const std::string a = Tmp.Folder("A"), b = Tmp.Folder("B");
  Settings("[LastSession]\nTab(0)=Path(" + a + ")\nTab(1)=Path(" + Tmp.Path("gone") +
           ")\nTab(2)=Path(" + b + ")\n");
  Start();
  EXPECT_EQ(Tabs(), (std::vector<std::string>{kDrives, a, "*" + b}));
}

// The child is forked and reaped at once, so gone is the id of a process that no longer runs. The
// partial files named for it are left behind by copies that ended unfinished. The file made with
// the two-argument form carries this process's own id and must survive as a copy still at work.
TEST_F(NorViewTest, TheSessionsFoldersLoseThePartialFilesOfKilledCopiesAtStart) {
  const std::string a = Tmp.Folder("A"), b = Tmp.Folder("B");
  const pid_t gone = ::fork();
  // _exit ends the child at once, so it runs none of the parent's test code or exit handlers.
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string leftA = platform::PartialFileName(a, gone, 1, 1),
                    leftB = platform::PartialFileName(b, gone, 1, 2);
  const std::string working = platform::PartialFileName(a, 3);  // this process's: a copy at work
  for (const std::string& path : {leftA, leftB, working})
    ASSERT_TRUE(fstest::MakeFile(path, "partial"));
  Settings("[LastSession]\nTab(0)=Path(" + a + ")\nTab(1)=Path(" + b + ")\n");
  Start();
  // The sweep is not done by the time Start returns, so the loop runs until both leftovers are
  // gone. A and B are both session folders, so every session folder is swept.
  EXPECT_TRUE(Backend.Loop.RunUntil(
      [&] { return !fstest::Exists(leftA) && !fstest::Exists(leftB); }, 10000));
  EXPECT_TRUE(fstest::Exists(working));
}

// The last stored tab points at a folder that is gone, so no restored tab can be made active. The
// drives tab is active, and A still comes back.
TEST_F(NorViewTest, ASessionWhoseLastFolderIsGoneLeavesTheDrivesActive) {
  const std::string a = Tmp.Folder("A");
  Settings("[LastSession]\nTab(0)=Path(" + a + ")\nTab(1)=Path(" + Tmp.Path("gone") + ")\n");
  Start();
  EXPECT_EQ(Tabs(), (std::vector<std::string>{std::string("*") + kDrives, a}));
}

// Four file tabs are opened, with A twice and a folder whose name holds ")", plus a search tab.
// The saved session must hold A and B once each, in the order they were first opened. It holds no
// drives tab, no search tab and no entry for the "odd)name" folder.
TEST_F(NorViewTest, TheSessionKeepsEachLocalFolderOnceAndNoDrivesOrSearchTabs) {
  Settings("[General]\n");
  const std::string a = Tmp.Folder("A"), b = Tmp.Folder("B"), odd = Tmp.Folder("odd)name");
  Start();
  for (const std::string& path : {a, b, a, odd}) View->AddFileTab(path, true);
  View->AddSearchTab(a, true);
  Stop();
  const std::optional<config::TIniFile> ini = config::LoadIniFile(App.Path("Data/Settings.NVS"));
  ASSERT_TRUE(ini);
  std::vector<std::string> saved;
  // Only entries of the LastSession section are gathered, as Key=Value in file order, so that both
  // order and duplicates are checked.
  for (const config::TIniEntry& entry : ini->Entries())
    if (entry.Section == "LastSession") saved.push_back(entry.Key + "=" + entry.Value);
  EXPECT_EQ(saved, (std::vector<std::string>{"Tab(0)=Path(" + a + ")", "Tab(1)=Path(" + b + ")"}));
}

// With RestoreLastSession(0) the stored tab on A is not opened. The section must come through the
// stop unchanged, even though tab B was opened during the run.
TEST_F(NorViewTest, WithoutRestoringTheSessionItsSectionIsLeftAlone) {
  const std::string a = Tmp.Folder("A");
  const std::string text =
      "[Norvo]\nStartUp=RestoreLastSession(0)\n[LastSession]\nTab(0)=Path(" + a + ")\n";
  Settings(text);
  Start();
  EXPECT_EQ(Tabs(), std::vector<std::string>{std::string("*") + kDrives});
  View->AddFileTab(Tmp.Folder("B"), true);
  Stop();
  const std::optional<config::TIniFile> ini = config::LoadIniFile(App.Path("Data/Settings.NVS"));
  ASSERT_TRUE(ini);
  std::vector<std::string> session;
  for (const config::TIniEntry& entry : ini->Entries())
    if (entry.Section == "LastSession") session.push_back(entry.Key + "=" + entry.Value);
  EXPECT_EQ(session, std::vector<std::string>{"Tab(0)=Path(" + a + ")"});
}

// The command line holds a folder, a file and a path that does not exist. The missing path gives
// one error line on stderr. The folder and the file each open a tab, making three with the drives
// tab, and the file's tab shows its folder with only that file selected.
TEST_F(NorViewTest, TheCommandLineOpensFoldersAndAFileInItsFolderSelected) {
  const std::string folder = Tmp.Folder("docs");
  const std::string file = Tmp.File("docs/letter.txt", "x");
  Tmp.File("docs/other.txt", "y");
  testing::internal::CaptureStderr();
  Start({folder, file, Tmp.Path("missing")});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find(Tmp.Path("missing")), std::string::npos);
  // Counting newlines shows that exactly one error line was written, so neither the folder nor the
  // file raised one.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
  ASSERT_EQ(Tabs().size(), 3u);
  // The selection appears only after the folder has been listed, so the check waits on the loop.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return View->ActiveFolder()->SelCount() == 1; }, 5000));
  EXPECT_EQ(View->ActiveFolder()->SelectedPaths(), std::vector<std::string>{file});
}

// The point 600,400 lies over the target tab's folder. DropEffectFor gives the effect that folder
// would choose itself.
TEST_F(NorViewTest, AnOutsideDragOffersCopyOrWithShiftMoveAndReportsOnlyWhatWasDone) {
  Start();
  const std::string target = Tmp.Folder("target");
  View->AddFileTab(target, true);
  Backend.Loop.RunUntil([&] { return !View->ActiveFolder()->Working(); }, 5000);
  const std::string source = Tmp.File("source.txt", "data");
  // The tab under the point decides (a move within one file system); Shift always moves.
  const platform::TDropEffect plain = data::DropEffectFor({source}, target);
  // Enter must return the folder's own effect, and the same Shift-free enter after a leave must
  // return it again.
  EXPECT_EQ(View->OnDragEnter({source}, 600, 400, {}), plain);
  EXPECT_EQ(View->OnDragOver(600, 400, platform::TShiftState{platform::TShiftState::ssShift}),
            platform::TDropEffect::deMove);
  View->OnDragLeave();
  // A leave ends the view's drag entirely, so the following enter starts a new one.
  EXPECT_FALSE(View->Controls().Dragging());
  EXPECT_EQ(View->OnDragEnter({source}, 600, 400, {}), plain);
  // Norvo moves the file itself: the source hears "copy" and deletes nothing.
  EXPECT_EQ(View->OnDrop({source}, 600, 400, {}), platform::TDropEffect::deCopy);
  // The drop of source.txt reported a copy, yet the file must now be in target and gone from its
  // old place.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return fstest::Exists(target + "/source.txt"); }, 5000));
  EXPECT_FALSE(fstest::Exists(source));
  // A drop of the folder into itself is refused, and says so.
  EXPECT_EQ(View->OnDrop({target}, 600, 400, {}), platform::TDropEffect::deNone);
}

// a.txt and b.txt both already exist in target, so every entry of each drop meets a conflict. The
// answers are taken in order from the queue, so each case decides a.txt and then skips b.txt. A
// drop that placed nothing reports deNone, with or without Shift. Where Shift moved a.txt, the
// report is still copy.
TEST_F(NorViewTest, ADropTellsItsSourceNoneWhenNothingWasPlacedAndNeverMove) {
  using platform::TConflictChoice;
  Start();
  const std::string target = Tmp.Folder("target");
  Tmp.File("target/a.txt", "old a");
  Tmp.File("target/b.txt", "old b");
  View->AddFileTab(target, true);
  Backend.Loop.RunUntil([&] { return !View->ActiveFolder()->Working(); }, 5000);
  const std::string a = Tmp.File("a.txt", "new a"), b = Tmp.File("b.txt", "new b");
  const platform::TShiftState shift{platform::TShiftState::ssShift};
  struct TCase {
    const char* Name;
    std::deque<platform::TConflictAnswer> Answers;  // none left: "skip"
    platform::TShiftState Shift;
    platform::TDropEffect Reported;
    std::string TargetA;  // what target/a.txt holds afterwards
  };
  const TCase cases[] = {
      {"every entry skipped", {}, {}, platform::TDropEffect::deNone, "old a"},
      {"skipped with Shift", {}, shift, platform::TDropEffect::deNone, "old a"},
      {"cancelled at the first conflict",
       {{TConflictChoice::ccCancel, false}},
       {},
       platform::TDropEffect::deNone,
       "old a"},
      // The last: a moved by Norvo itself, which the source must not delete again.
      {"one replaced, one skipped, moved",
       {{TConflictChoice::ccReplace, false}},
       shift,
       platform::TDropEffect::deCopy,
       "new a"},
  };
  for (const TCase& c : cases) {
    // Each case gets a fresh queue; only the cancel and replace cases have an answer at all.
    Backend.FileOpUi.ConflictAnswers = c.Answers;
    EXPECT_EQ(Window->Drop({a, b}, 600, 400, c.Shift), c.Reported) << c.Name;
    // The check waits until no file operation runs, so the contents read below are the final ones.
    EXPECT_TRUE(Backend.Loop.RunUntil([&] { return Backend.FileOps.Running() == 0; }, 5000))
        << c.Name;
    // target/a.txt changes only in the replace case; in every case b.txt was skipped, so it still
    // holds "old b" and the outside b.txt stays.
    EXPECT_EQ(fstest::ReadFile(target + "/a.txt"), c.TargetA) << c.Name;
    EXPECT_EQ(fstest::ReadFile(target + "/b.txt"), "old b") << c.Name;
    EXPECT_TRUE(fstest::Exists(b)) << c.Name;
  }
  // a.txt is gone only after the last case, where Shift moved it; the earlier cases left it in
  // place.
  EXPECT_FALSE(fstest::Exists(a));  // moved, not copied
}

// The point is 20 pixels from the right edge, where the drag tip, kept inside the view, ends up
// under the pointer. Over the tip, hit tests must still find the holder manager, drag over must
// still return the folder's move effect, and the drop must land in the folder.
TEST_F(NorViewTest, TheDragTipUnderThePointerLeavesTheDragAndTheDropToTheFolderBelow) {
  Start();
  const std::string target = Tmp.Folder("target");
  View->AddFileTab(target, true);
  Backend.Loop.RunUntil([&] { return !View->ActiveFolder()->Working(); }, 5000);
  const std::string source = Tmp.File("source.txt", "data");
  // Near the view's right edge the tip, kept inside the view, comes to lie under the pointer.
  ctrl::TCtrlManager& controls = View->Controls();
  const ctrl::TSmartCtrl* holders = controls.GetControlData("HolderManager");
  const int x = Window->ClientWidth() - 20, y = 400;
  // The holder manager owns the point before the drag starts; the same check after the drag shows
  // the tip did not take it over.
  ASSERT_EQ(controls.ControlAtXY(x, y), holders);
  const platform::TDropEffect plain = data::DropEffectFor({source}, target);
  ASSERT_NE(plain, platform::TDropEffect::deNone);
  EXPECT_EQ(View->OnDragEnter({source}, x, y, {}), plain);
  controls::TSmartTip* tip = controls::TopSmartTip(View->Context());
  ASSERT_NE(tip, nullptr);
  // The tip must be visible and cover this very point, or the later checks would not involve the
  // tip at all.
  ASSERT_TRUE(tip->SC_VISIBLE && tip->Is_Control(x, y));
  // Over the tip, the folder below still answers the drag (a move within one file system,
  // where the view alone would offer a copy) and takes the drop.
  ASSERT_EQ(plain, platform::TDropEffect::deMove);
  EXPECT_EQ(View->OnDragOver(x, y, {}), plain);
  // ControlAtXY still returns the holder manager while the tip lies on top.
  EXPECT_EQ(controls.ControlAtXY(x, y), holders);
  EXPECT_NE(View->OnDrop({source}, x, y, {}), platform::TDropEffect::deNone);
  EXPECT_TRUE(Backend.Loop.RunUntil([&] { return fstest::Exists(target + "/source.txt"); }, 5000));
}

// A is opened twice, and a-case/A is another folder whose path only ends like A's. RemHolder with
// an empty id and A's path closes both tabs on A, while a-case/A stays and remains active.
TEST_F(NorViewTest, TabCommandsCloseFromTheLastAndAlwaysLeaveADrivesTab) {
  Start();
  const std::string a = Tmp.Folder("A"), b = Tmp.Folder("B"), upper = Tmp.Folder("a-case/A");
  for (const std::string& path : {a, b, a, upper}) View->AddFileTab(path, true);
  View->RemHolder(std::string(), a);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{kDrives, b, "*" + upper}));
  // Navigation is for browsing tabs only; the search tab ignores it.
  View->AddSearchTab(a, true);
  // Back and Up are sent while the search tab is active; afterwards it must still be the active
  // holder.
  View->GoBack();
  View->GoUp();
  EXPECT_TRUE(View->ActiveHolder()->ClassIs<data::TSearchHolder>());
  // On the search tab OpenSelected returns false. RemoveTabs also returns false, yet it leaves
  // only the drives tab, active.
  EXPECT_FALSE(View->OpenSelected("/bin/true", ""));
  EXPECT_FALSE(View->RemoveTabs());
  EXPECT_EQ(Tabs(), std::vector<std::string>{std::string("*") + kDrives});
}

// The test registers its own control under the name SearchBarTop, and the view shows or hides it
// by that name. Activating a search tab hides the quick and path bars and shows the search bar;
// going back to the drives tab turns all three round.
TEST_F(NorViewTest, ASearchTabShowsTheSearchBarsAndABrowsingTabTheOthers) {
  Start();
  ctrl::TSmartCtrl* quick = View->Controls().GetControlData("QuickBar");
  ctrl::TSmartCtrl* path = View->Controls().GetControlData("PathBar");
  ctrl::TSmartCtrl* search =
      View->Controls().AddControl("SearchBarTop", ctrl::TSmartCtrl::Create<controls::TSmartTip>());
  ASSERT_TRUE(quick != nullptr && path != nullptr);
  // The drives holder's id is kept so the view can be switched back to it later.
  const std::string drives = View->ActiveHolder()->SC_ID;
  View->AddSearchTab(Tmp.Folder("S"), true);
  EXPECT_FALSE(quick->SC_VISIBLE || path->SC_VISIBLE);
  EXPECT_TRUE(search->SC_VISIBLE);
  View->ActivateHolder(drives);
  EXPECT_TRUE(quick->SC_VISIBLE && path->SC_VISIBLE);
  EXPECT_FALSE(search->SC_VISIBLE);
  View->SwitchMode("Other");  // an unknown mode changes nothing
  EXPECT_TRUE(quick->SC_VISIBLE);
}

// After OnMouseLeave the keys must still go to the active tab: Backspace on A/inner takes it up to
// A.
TEST_F(NorViewTest, KeysReachTheActiveTabAfterThePointerLeftTheWindow) {
  Start();
  const std::string a = Tmp.Folder("A"), inner = Tmp.Folder("A/inner");
  View->AddFileTab(inner, true);
  View->OnMouseLeave();
  View->OnKeyUp(platform::VK_BACK, {});  // Backspace goes up
  EXPECT_EQ(View->ActiveFolder()->Path(), a);
}

// Up from inner goes to A, Back returns to inner, and Forward goes to A again. GoToPath then goes
// to inner directly, and each step is checked on the active folder's path.
TEST_F(NorViewTest, NavigationCommandsReachTheActiveBrowsingTab) {
  Start();
  const std::string a = Tmp.Folder("A"), inner = Tmp.Folder("A/inner");
  View->AddFileTab(inner, true);
  View->GoUp();
  EXPECT_EQ(View->ActiveFolder()->Path(), a);
  View->GoBack();
  EXPECT_EQ(View->ActiveFolder()->Path(), inner);
  View->GoFwrd();
  EXPECT_EQ(View->ActiveFolder()->Path(), a);
  View->GoToPath(inner);
  EXPECT_EQ(View->ActiveFolder()->Path(), inner);
  Backend.Loop.RunUntilIdle();  // the view repaints, and its title follows
  EXPECT_EQ(Window->Title(), "Norvo \u2014 inner");
}

// The fixture records each dialog call in DialogCalls. The search folders command needs an active
// search tab, so one is opened before it. Control.Settings passes its P1 value, QuickBar, into the
// recorded call.
TEST_F(NorViewTest, TheDialogCommandsReachTheDialogsTheViewWasGiven) {
  Start();
  Press("CMD(Norvo.Settings)");
  Press("CMD(Control.Settings), P1(QuickBar)");
  View->AddSearchTab("", true);
  Press("CMD(Dialog.SearchBrowse)");
  EXPECT_EQ(DialogCalls,
            (std::vector<std::string>{"Settings", "BarItems QuickBar", "SearchFolders"}));
  ASSERT_TRUE(SearchCommit);
  SearchCommit({Tmp.Root()});  // "Ok": the folders go to the search that opened the dialog
  auto* search = dynamic_cast<data::TSearchHolder*>(View->ActiveHolder());
  ASSERT_NE(search, nullptr);
  // The folder chosen in the callback becomes the search's only path.
  EXPECT_EQ(search->SH_SEARCH_DATA->SD_PATHS, (std::vector<std::string>{Tmp.Root()}));
  Stop();
  EXPECT_EQ(DialogCalls.back(), "CloseAll") << "the dialogs close before the controls they edit";
}

// ---- Malformed values in the shipped files
// --------------------------------------------------------

class ShippedDataViewTest : public NorViewTest {
 protected:
  // Each test copies the shipped Data folder over the fixture's, so Spoil edits the copy and never
  // the shipped files.
  ShippedDataViewTest() {
    std::filesystem::copy(std::string(NORVO_APP_FOLDER) + "/Data", App.Path("Data"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }
  // Replaces the first line Old of Data/File by New.
  void Spoil(const std::string& file, const std::string& old, const std::string& replacement) {
    // Only the first match is replaced. The assert fails the test when the shipped file no longer
    // holds that line, so the case cannot pass without its damaged value.
    std::string text = fstest::ReadFile(App.Path("Data/" + file));
    const size_t at = text.find(old);
    ASSERT_NE(at, std::string::npos) << old;
    App.File("Data/" + file, text.replace(at, old.size(), replacement));
  }
  // The result is dereferenced unchecked, so only names the view registers may be passed.
  ctrl::TSmartCtrl& Control(const char* name) { return *View->Controls().GetControlData(name); }
};

// The Paste entry gets a width that does not parse. A right click in the empty folder must open
// the menu and raise no new handler failure.
TEST_F(ShippedDataViewTest, AMalformedWidthOfAMenuEntryCountsAsItsDefault) {
  Spoil("Menus.NVS", "Paste=CMD(Item.Paste)\n", "Paste=CMD(Item.Paste), Width(abc)\n");
  Start();
  View->AddFileTab(Tmp.Folder("empty"), true);
  Backend.Loop.RunUntil([&] { return !View->ActiveFolder()->Working(); }, 5000);
  // The count is taken right before the click, so only failures caused by the click and the menu
  // count.
  const uint64_t failures = platform::HandlerFailures();
  Window->Click(platform::TMouseButton::mbRight, 450, 450);  // the folder's empty space
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(platform::HandlerFailures(), failures) << platform::LastHandlerFailure();
  EXPECT_TRUE(Control("SmartMenu").SC_VISIBLE) << "the folder's menu opens with its Paste entry";
}

// The Back entry of the quick bar gets a width and a size that do not parse. The failure count is
// taken before the start, so loading the bar counts too.
TEST_F(ShippedDataViewTest, AMalformedBarItemStartsAndItsButtonWorks) {
  Spoil("Settings.NVS", "Back=CMD(Navigate.Back)\n",
        "Back=CMD(Navigate.Back), Width(abc), Size(9x)\n");
  const std::string a = Tmp.Folder("A"), inner = Tmp.Folder("A/inner");
  const uint64_t failures = platform::HandlerFailures();
  Start();
  View->AddFileTab(a, true);
  View->GoToPath(inner);
  Backend.Loop.RunUntilIdle();
  ctrl::TSmartCtrl& bar = Control("QuickBar");
  ASSERT_GT(static_cast<controls::TQuickBar&>(bar).Items().Count(), 0);
  ctrl::TSmartCtrl& back = *static_cast<controls::TQuickBar&>(bar).Items().Control(0);
  // The button's width must be above zero; with no width, the click at its centre could not hit
  // it.
  EXPECT_GT(back.SC_WIDTH, 0);
  // The test takes the bar's first item to be the Back entry and clicks its centre; the view must
  // go back from inner to A.
  Window->Click(platform::TMouseButton::mbLeft, back.SC_POS.X + back.SC_WIDTH / 2,
                back.SC_POS.Y + back.SC_HEIGHT / 2);
  Backend.Loop.RunUntilIdle();
  EXPECT_EQ(platform::HandlerFailures(), failures) << platform::LastHandlerFailure();
  EXPECT_EQ(View->ActiveFolder()->Path(), a) << "the Back button went back";
}

}  // namespace
