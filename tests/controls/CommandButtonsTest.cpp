// The command buttons with logic of their own: the recycle bin's count and size, the recently
// closed tabs, new files from templates, launchers for programs and folders, and the drive
// strip's order.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "config/NV_Format.h"
#include "config/NV_Ini.h"
#include "controls/MenuFixture.h"
#include "controls/NV_DriveStrip.h"
#include "controls/NV_ExecButton.h"
#include "controls/NV_RecentTabButtons.h"
#include "controls/NV_RecycleBinButton.h"
#include "controls/NV_TemplateButtons.h"
#include "gfx/Text.h"

namespace {

using ctrl::TMouseButton;
using platform::headless::TShellVerb;
using TList = std::vector<std::string>;

class CommandButtonsTest : public menutest::MenuTest {
 protected:
  // Sends only the mouse-up, one pixel in from SC_POS so the point lies inside the button whatever
  // its size; the tests rely on a release alone to fire the button's action.
  void Click(ctrl::TSmartCtrl& button, TMouseButton mouse = TMouseButton::mbLeft) {
    button.Dispatch_MouseUp(mouse, {}, button.SC_POS.X + 1, button.SC_POS.Y + 1);
  }
  // Exact match against each recorded view call, so the string must carry both the command and its
  // argument, e.g. "AddFileTab " followed by the path.
  bool Called(const std::string& call) const {
    return std::find(View.Calls.begin(), View.Calls.end(), call) != View.Calls.end();
  }
  // Builds a dtFiles drag with the paths in the given order; the launcher test relies on that
  // order matching the order of the launch calls.
  static ctrl::TDragData FileDrag(const TList& files) {
    ctrl::TDragData drag;
    drag.ddType = ctrl::dtFiles;
    drag.ddFiles = files;
    return drag;
  }
};

// ---- Recycle bin
// ---------------------------------------------------------------------------------

TEST(RecycleBinCaption, TheSizeIsShownOnlyForAFullBinWithBytes) {
  // Zero items and zero bytes give the bare caption; so do three items of zero bytes in all, and
  // bytes with a zero count.
  EXPECT_EQ(controls::TBGoToRecycleBin::CaptionFor("Bin", 0, 0), "Bin");
  EXPECT_EQ(controls::TBGoToRecycleBin::CaptionFor("Bin", 3, 0), "Bin") << "three empty files";
  EXPECT_EQ(controls::TBGoToRecycleBin::CaptionFor("Bin", 0, 4096), "Bin");
  // 6 << 30 is 6442450944, above what 32 bits hold, so a size kept in 32 bits would wrap and
  // format differently.
  const uint64_t large = uint64_t{6} << 30;  // beyond 32 bits
  EXPECT_EQ(controls::TBGoToRecycleBin::CaptionFor("Bin", 2, large),
            "Bin (" + config::FormatFileSize(int64_t(large)) + ")");
}

TEST_F(CommandButtonsTest, TheBinCountsItsItemsAndNeverAppendsTheSizeTwice) {
  // Three empty files under the trash home; the bin counts them asynchronously, hence the wait on
  // the loop below.
  for (const char* name : {"a", "b", "c"}) TrashHome.File("trash/files/" + std::string(name));
  std::unique_ptr<controls::TActionButton> made = Make("CMD(Places.RecycleBin), Caption(Bin)");
  auto* bin = dynamic_cast<controls::TBGoToRecycleBin*>(made.get());
  ASSERT_NE(bin, nullptr);
  // RunUntil runs the backend loop for up to 5000 ms until the predicate holds; the count is there
  // only after the bin's scan has run.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return bin->Count() == 3; }, 5000));
  // Three items of zero bytes: no size is appended, as in the second case of the caption test.
  EXPECT_EQ(bin->Caption(), "Bin");
  TrashHome.File("trash/files/d", std::string(3000, 'x'));
  // Two refreshes in a row: after the second the caption must still carry a single size suffix,
  // not one per refresh.
  for (int refresh = 0; refresh < 2; ++refresh) {
    bin->On_Notify(ctrl::TEventObject("FolderChanged"));  // the bin is no top-level control here
    ASSERT_TRUE(Backend.Loop.RunUntil([&] { return bin->Count() == 4; }, 5000));
    // RunUntilIdle lets the work that follows the recount finish before the next refresh or the
    // caption check.
    Backend.Loop.RunUntilIdle();
  }
  EXPECT_EQ(bin->Caption(), "Bin (" + config::FormatFileSize(int64_t(bin->Bytes())) + ")");
  // At least the 3000 bytes written to d; the total is not pinned exactly.
  EXPECT_GE(bin->Bytes(), 3000u);
  // Installs a RecycleBin menu section; a right release on the bin must show exactly its one
  // entry.
  UseMenus("[RecycleBin]\nEmpty=CMD(RecycleBin.Empty)\n");
  bin->Dispatch_MouseUp(TMouseButton::mbRight, {}, 1, 1);
  EXPECT_EQ(Shown(), TList{"RecycleBin.Empty"});
}

TEST_F(CommandButtonsTest, FilesDroppedOnTheBinGoToTheTrash) {
  std::unique_ptr<controls::TActionButton> bin = Make("CMD(Places.RecycleBin)");
  const std::string file = Tmp.File("old.txt", "bytes");
  ctrl::TDragData drag = FileDrag({file});
  bin->Dispatch_Drop(TMouseButton::mbLeft, {}, 1, 1, drag);
  // The drop is handled asynchronously: wait until the source is gone, then check it arrived in
  // trash/files with its name kept.
  ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !std::filesystem::exists(file); }, 5000));
  EXPECT_TRUE(std::filesystem::exists(TrashHome.Path("trash/files/old.txt")));
}

// ---- Recently closed tabs ----------------------------------------------------------------------

TEST(RecentTabPath, TheEndOfALongPathStaysVisible) {
  // A default font; every width below is measured with this same font, so the checks hold whatever
  // its metrics.
  gfx::TFont32 font;
  const std::string path = "/home/someone/projects/norvo/src/controls";
  // A width of 10000 fits the whole path, which comes back unchanged.
  EXPECT_EQ(controls::TBRecentTabItem::PathEllipsis(font, path, 10000), path);
  // For each narrower width the result must fit, keep the last component and begin with the
  // three-byte mark, so the cut is taken from the front.
  for (int width : {60, 120, 200}) {
    const std::string shown = controls::TBRecentTabItem::PathEllipsis(font, path, width);
    EXPECT_LE(gfx::TextWidth(font, shown), width);
    EXPECT_TRUE(shown.ends_with("controls")) << shown;
    EXPECT_TRUE(shown.starts_with("\xE2\x80\xA6")) << shown;
  }
  // At width 1 only the mark can remain; with a path of two-byte letters the first three bytes
  // must still be the mark, so no letter is left half cut.
  EXPECT_EQ(
      controls::TBRecentTabItem::PathEllipsis(font, "/\xC3\xA9\xC3\xA9\xC3\xA9", 1).substr(0, 3),
      "\xE2\x80\xA6")
      << "a cut never splits a letter";
}

TEST_F(CommandButtonsTest, TheRecentTabsMenuListsEachClosedTabAndOpensIt) {
  // Only the clear entry is configured for the right-click menu; the left-click list is built from
  // the settings file.
  UseMenus("[Recent.Tabs.Menu]\nClear=CMD(Recent.Tabs.Clear)\n");
  const std::string a = Tmp.Folder("Alpha"), b = Tmp.Folder("Beta");
  // Closed tabs are read from the RecentTabs section, one Tab(n)=Path(...) key per tab, listed in
  // key order.
  App.File("Data/Settings.NVS",
           "[General]\n[RecentTabs]\nTab(1)=Path(" + a + ")\nTab(2)=Path(" + b + ")\n");
  std::unique_ptr<controls::TActionButton> recent = Make("CMD(Recent.Tabs)");
  Click(*recent);
  // Each entry's command is Recent.Tabs.Item/ plus its path, so two tabs give two entries in
  // Tab(1), Tab(2) order.
  ASSERT_EQ(Shown(), (TList{"Recent.Tabs.Item/" + a, "Recent.Tabs.Item/" + b}));
  // Entry 1 is the second tab; its caption is the last folder name, Beta, not the full path.
  EXPECT_EQ(controls::AsButton(Menu->Holder()->Entry(1))->Caption(), "Beta");
  EXPECT_EQ(Menu->SC_WIDTH, controls::TBRecentTabs::kMenuWidth);
  // Opens Alpha in a new tab, as the view's AddFileTab call shows, and closes the menu.
  ClickEntry("Recent.Tabs.Item");
  EXPECT_TRUE(Called("AddFileTab " + a));
  EXPECT_FALSE(Menu->Showing());
  // Its own menu forgets them all.
  Click(*recent, TMouseButton::mbRight);
  ClickEntry("Recent.Tabs.Clear");
  // After the clear Tab(1) no longer exists in the file, so the default "gone" comes back.
  EXPECT_EQ(config::IniReadString(App.Path("Data/Settings.NVS"), "RecentTabs", "Tab(1)", "gone"),
            "gone");
  Click(*recent);
  // With no tabs left, a left click opens no menu at all rather than an empty one.
  EXPECT_FALSE(Menu->Showing()) << "nothing to list";
}

// ---- Templates
// ----------------------------------------------------------------------------------------

TEST_F(CommandButtonsTest, TemplatesTakeTheFirstFreeNameAndKeepTheirExtension) {
  const std::string doc = Tmp.File("templates/Doc.TXT", "hello");
  const std::string plain = Tmp.File("templates/Makefile", "all:");
  const std::string target = Tmp.Folder("work");
  Tmp.Folder("work/New Doc (2).txt");  // a folder takes a name too
  std::string made;
  TList names;
  // Three copies of Doc: the plain name, then (1), then (3), because (2) is held by the folder
  // made above.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(controls::CreateFromTemplate(target, doc, &made), "");
    // Only the last path component is compared.
    names.push_back(std::filesystem::path(made).filename());
  }
  // A template without an extension gives a name without one: New Makefile, then New Makefile (1).
  ASSERT_EQ(controls::CreateFromTemplate(target, plain, &made), "");
  names.push_back(std::filesystem::path(made).filename());
  ASSERT_EQ(controls::CreateFromTemplate(target, plain, &made), "");
  names.push_back(std::filesystem::path(made).filename());
  EXPECT_EQ(names, (TList{"New Doc.TXT", "New Doc (1).txt", "New Doc (3).txt", "New Makefile",
                          "New Makefile (1)"}));
  // The copy carries the template's content.
  EXPECT_EQ(fstest::ReadFile(Tmp.Path("work/New Doc (1).txt")), "hello");
}

TEST_F(CommandButtonsTest, AFailedCopyIsReportedAndLeavesNothingBehind) {
  const std::string doc = Tmp.File("templates/Doc.txt", "hello");
  const std::string target = Tmp.Folder("locked");
  ::chmod(target.c_str(), 0555);
  // 0555 takes away write permission, but a privileged process can still write; the refused-copy
  // checks run only when access reports no write right.
  const bool privileged = ::access(target.c_str(), W_OK) == 0;
  if (!privileged) {
    // A non-empty string is the error message, an empty one means success; the folder must stay
    // empty, with no partial file.
    EXPECT_NE(controls::CreateFromTemplate(target, doc), "");
    EXPECT_TRUE(std::filesystem::is_empty(target));
  }
  std::filesystem::remove(doc);  // the template went away meanwhile
  // A missing template also yields an error and creates nothing in the target.
  EXPECT_NE(controls::CreateFromTemplate(Tmp.Folder("open"), doc), "");
  EXPECT_TRUE(std::filesystem::is_empty(Tmp.Path("open")));
}

TEST_F(CommandButtonsTest, ATemplateButtonCreatesInTheActiveFolder) {
  const std::string doc = Tmp.File("templates/Note.md", "# note");
  const std::string folder = Tmp.Folder("here");
  // OpenTab makes this folder the active tab's, which is where the button creates the file.
  OpenTab(folder);
  // P1 carries the template's path.
  std::unique_ptr<controls::TActionButton> button =
      Make("CMD(Create.Template), P1(" + doc + "), ID(Note)");
  Click(*button, TMouseButton::mbMiddle);
  // The new file's name is New, the template's stem and its extension, as CreateFromTemplate names
  // it.
  EXPECT_TRUE(std::filesystem::exists(folder + "/New Note.md"));
}

// ---- Launchers
// --------------------------------------------------------------------------------------

TEST_F(CommandButtonsTest, ProgramsStartOncePerDroppedFileAndFoldersTakeTheFiles) {
  const std::string program = Tmp.File("bin/tool", "#!/bin/sh\n");
  ::chmod(program.c_str(), 0755);
  std::unique_ptr<controls::TActionButton> tool = Make("CMD(" + program + ")");
  // A CMD that is a program path makes a TExecButton captioned with the file's name.
  ASSERT_NE(dynamic_cast<controls::TExecButton*>(tool.get()), nullptr);
  EXPECT_EQ(tool->Caption(), "tool");
  // Names with spaces, quotes, a shell substitution and a leading dash; each must arrive as one
  // argument, untouched.
  const TList files = {Tmp.File("in/one.txt"), Tmp.File("in/two words \"quoted\".txt"),
                       Tmp.File("in/$(touch x);rm.txt"), Tmp.File("in/-rf")};
  ctrl::TDragData drag = FileDrag(files);
  tool->Dispatch_Drop(TMouseButton::mbLeft, {}, 1, 1, drag);
  const auto calls = Backend.Shell.Calls();
  // One launch call per dropped file, in drop order.
  ASSERT_EQ(calls.size(), files.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].Verb, TShellVerb::svLaunch);
    EXPECT_EQ(calls[i].Target, program);
    EXPECT_EQ(calls[i].Args, TList{files[i]}) << "one file, one argument, never through a shell";
  }
  // A CMD naming a folder makes a launcher captioned with the folder's name; files dropped on it
  // are copied in.
  const std::string folder = Tmp.Folder("inbox");
  std::unique_ptr<controls::TActionButton> inbox = Make("CMD(" + folder + ")");
  EXPECT_EQ(inbox->Caption(), "inbox");
  ctrl::TDragData copy = FileDrag({files[0]});
  inbox->Dispatch_Drop(TMouseButton::mbLeft, {}, 1, 1, copy);
  ASSERT_TRUE(
      Backend.Loop.RunUntil([&] { return std::filesystem::exists(folder + "/one.txt"); }, 5000));
  EXPECT_TRUE(std::filesystem::exists(files[0])) << "copied, not moved";
  // A left click goes to the folder in the current tab, a middle click opens it in a new tab.
  Click(*inbox);
  Click(*inbox, TMouseButton::mbMiddle);
  EXPECT_TRUE(Called("GoToPath " + folder));
  EXPECT_TRUE(Called("AddFileTab " + folder));
}

TEST_F(CommandButtonsTest, AProgramThatDoesNotStartSaysSo) {
  const std::string program = Tmp.File("bin/broken", "#!/bin/sh\n");
  ::chmod(program.c_str(), 0755);
  // FailWith makes the headless shell refuse the launch with this text; the button must show
  // exactly one dialog containing it.
  Backend.Shell.FailWith = "no such interpreter";
  std::unique_ptr<controls::TActionButton> button = Make("CMD(" + program + ")");
  Click(*button);
  ASSERT_EQ(Backend.Dialog.Calls.size(), 1u);
  EXPECT_NE(Backend.Dialog.Calls[0].find("no such interpreter"), std::string::npos)
      << Backend.Dialog.Calls[0];
}

TEST_F(CommandButtonsTest, AFileThatIsNoProgramOpensWithItsApplication) {
  // The .exe name does not make a program: the file is not executable, so the button asks the
  // shell to open it (svOpen) instead of launching it.
  const std::string text = Tmp.File("notes.exe", "not a program here");
  std::unique_ptr<controls::TActionButton> button = Make("CMD(" + text + ")");
  Click(*button);
  const auto calls = Backend.Shell.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Verb, TShellVerb::svOpen);
  EXPECT_EQ(calls[0].Target, text);
}

// ---- Drives
// ---------------------------------------------------------------------------------------------

TEST_F(CommandButtonsTest, TheDriveStripListsDrivesByKind) {
  using platform::TVolumeKind;
  // Per volume: root, label, whether present, kind. The absent removable volume must be left out,
  // leaving five.
  Backend.Volumes.List = {{"/", "", true, TVolumeKind::vkFixed},
                          {"/net/share", "", true, TVolumeKind::vkNetwork},
                          {"/media/cd", "Music", true, TVolumeKind::vkOptical},
                          {"/media/stick", "STICK", true, TVolumeKind::vkRemovable},
                          {"/media/gone", "", false, TVolumeKind::vkRemovable},
                          {"/data", "", true, TVolumeKind::vkFixed}};
  // Expected order: fixed volumes in list order, then removable, then optical, then network.
  const TList roots = controls::TBDrives::OrderedRoots(config::TOptions{});
  ASSERT_EQ(roots.size(), 5u);
  EXPECT_EQ(roots[0], "/");
  EXPECT_NE(roots[1].find("data"), std::string::npos);
  EXPECT_NE(roots[2].find("stick"), std::string::npos);
  EXPECT_NE(roots[3].find("cd"), std::string::npos);
  EXPECT_NE(roots[4].find("share"), std::string::npos);
  // ShortName gives the label where there is one (STICK); the unlabelled root shows as /.
  EXPECT_EQ(controls::TBDrives::ShortName(roots[2]), "STICK");
  EXPECT_EQ(controls::TBDrives::ShortName("/"), "/");
}

TEST_F(CommandButtonsTest, TheDriveStripHidesFloppiesAsTheDrivesViewDoes) {
  using platform::TVolumeKind;
  // The mount roots are real folders: a drive launcher is made for a path that is there.
  const std::string floppy = Tmp.Folder("floppy"), stick = Tmp.Folder("stick");
  // The fifth field is the device; the floppy and the stick are both removable and differ only in
  // device and path.
  Backend.Volumes.List = {{"/", "", true, TVolumeKind::vkFixed},
                          {floppy, "", true, TVolumeKind::vkRemovable, "/dev/fd0"},
                          {stick, "STICK", true, TVolumeKind::vkRemovable, "/dev/sdb1"}};
  // Each case gives the HideFloppy setting and the roots the strip must show, in order.
  struct TCase {
    bool HideFloppy;
    TList Shown;
  } const cases[] = {
      {true, {"/", stick}},
      {false, {"/", floppy, stick}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.HideFloppy ? "hidden" : "shown");
    config::TOptions options;
    options.Browsing.HideFloppy = c.HideFloppy;
    // HideFloppyA is set in both cases, so only HideFloppy changes between them.
    options.Browsing.HideFloppyA = true;
    // The options are in place before the strip is made and loads its drives.
    config::SetOptions(options);
    std::unique_ptr<controls::TActionButton> made = Make("CMD(Drives)");
    auto* strip = dynamic_cast<controls::TBDrives*>(made.get());
    ASSERT_NE(strip, nullptr);
    // The strip loads its drives asynchronously; Loading() turns false once the items are in.
    ASSERT_TRUE(Backend.Loop.RunUntil([&] { return !strip->Loading(); }, 5000));
    TList shown;
    // Only entries that are buttons count; a drive button's command is its root.
    for (int i = 0; i < strip->ItemsList().Count(); ++i)
      if (controls::TActionButton* drive = controls::AsButton(strip->ItemsList().Control(i))) {
        // The trailing slash is dropped for comparison, which leaves / empty, so it is mapped
        // back.
        const std::string root = base::WithoutTrailingSlash(drive->Command());
        shown.push_back(root.empty() ? "/" : root);
      }
    EXPECT_EQ(shown, c.Shown);
  }
}

}  // namespace
