// The three editors at work on real tabs: the quick filter narrowing the tiles as one types,
// the rename editor renaming an entry on disk (or not), and the path editor that shows the
// folder and goes where Enter tells it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/Path.h"
#include "browse/NV_GroupData.h"
#include "config/NV_System.h"
#include "controls/NV_EditMakers.h"
#include "controls/NV_FilterEdit.h"
#include "controls/NV_PathEdit.h"
#include "controls/NV_RenameEdit.h"
#include "ctrl/NV_ControlFactory.h"
#include "holders/HolderFixture.h"
#include "platform/Fs.h"
#include "platform/Keys.h"

namespace {

using platform::TMouseButton;
using platform::TShiftState;

constexpr TShiftState kNone{};
constexpr TShiftState kCtrl{TShiftState::ssCtrl};

// Prepares a files folder with four files and one folder, and a SmartMenu probe so menus opened by
// the editors show up in the journal.
class EditorsTest : public holdertest::HolderTest {
 protected:
  EditorsTest() {
    // Four one-byte files, plus sub.dir, whose dot lets the rename tests check that a folder is
    // selected whole.
    for (const char* name : {"a.txt", "b.txt", "report.doc", "taken.txt"})
      Tmp.File(std::string("files/") + name, "x");
    Tmp.Folder("files/sub.dir");
    AddProbe("SmartMenu");
  }
  // Adds an editor with no alignment at a fixed point, 600,10, so layout does not move it; the
  // control list owns it and the caller gets a reference.
  template <typename T>
  T& Add(const std::string& name) {
    T* control = Controls.AddControl(name, Controls.Make<T>());
    control->SetAlign(ctrl::asNone);
    control->SetPosition({600, 10});
    return *control;
  }
  void Type(const std::string& text) {
    // Each byte is sent as its own key press, widened through unsigned char so a byte above 0x7F
    // gives a value from 128 to 255, not a negative one.
    for (char c : text) Controls.KeyPress(char32_t(static_cast<unsigned char>(c)));
  }
  void Key(ctrl::TVirtualKey key, TShiftState shift = kNone) { Controls.KeyDown(key, shift); }
  // Names of the visible non-group items of the active folder, sorted so comparisons do not depend
  // on the view's order.
  std::vector<std::string> Visible(data::TDataHolder& holder) const {
    std::vector<std::string> names;
    for (const data::TItemPointer& e : holder.ActiveFolder()->Pointers())
      if (!e.ItemData->ClassIs<data::TGroupData>() && e.ItemData->ID_VISIBLE)
        names.push_back(e.ItemData->ID_FILE_DATA.FD_NAME);
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Exists(const std::string& relative) const {
    return platform::Fs::Exists(Tmp.Path(relative));
  }
  // Counts only the error boxes of a failed rename, matched by their message prefix.
  int MessageBoxes() const {
    return int(std::count_if(
        Backend.Dialog.Calls.begin(), Backend.Dialog.Calls.end(),
        [](const std::string& call) { return call.starts_with("MessageBox: Can not rename: "); }));
  }
};

// ---- Quick filter
// ----------------------------------------------------------------------------------

TEST_F(EditorsTest, TheQuickFilterNarrowsTheActiveTabAfterEveryEdit) {
  data::TFileHolder& holder = OpenTab(Tmp.Path("files"));
  auto& filter = Add<controls::TFilterEdit>("QuickFilter");
  // The unfiltered list, to compare with once the filter is cleared.
  const std::vector<std::string> all = Visible(holder);
  filter.Focus();
  // tx keeps the three .txt files; report.doc and sub.dir drop out.
  Type("tx");
  EXPECT_EQ(Visible(holder), (std::vector<std::string>{"a.txt", "b.txt", "taken.txt"}));
  // The text is now txt; Home moves the caret to the start so the next letter goes in front.
  Type("t");
  Key(platform::VK_HOME);
  Type("a");  // "atxt" matches nothing
  EXPECT_TRUE(Visible(holder).empty());
  // Backspace at gap 1 removes the a, back to txt and three matches.
  Key(platform::VK_BACK);
  EXPECT_EQ(Visible(holder).size(), 3u);
  // Cutting everything clears the filter and keeps the text on the clipboard.
  Key('X', kCtrl);
  EXPECT_EQ(Backend.Clip.GetText(), "txt");
  EXPECT_EQ(Visible(holder), all);
  // Paste puts txt back, narrowing to three again.
  Key('V', kCtrl);
  EXPECT_EQ(Visible(holder).size(), 3u);
  // The menu's "Text.Delete".
  filter.ClearText();
  EXPECT_EQ(Visible(holder), all);
}

TEST_F(EditorsTest, TheMakersBuildTheBarEditorsWithTheirCaptionsAndMenus) {
  ctrl::TControlFactory& factory = ctrl::TControlFactory::Instance();
  // Registers on the shared factory instance; both names get empty makers at the end, so no maker
  // from this test is left in it.
  controls::RegisterEditMakers(factory);
  std::unique_ptr<ctrl::TSmartCtrl> made =
      Controls.CreateControl(nullptr, "CMD(QuickFilter), UnfocusedCaption(Find)");
  auto* filter = dynamic_cast<controls::TFilterEdit*>(made.get());
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->SE_TEXT_NA, "Find");
  EXPECT_EQ(filter->Parts().Parameters->GetParam("Menu", "", false), "QFilterMenu");
  made = Controls.CreateControl(nullptr, "CMD(QuickFilter)");
  // Without UnfocusedCaption the default is Quick filter.
  EXPECT_EQ(dynamic_cast<controls::TFilterEdit&>(*made).SE_TEXT_NA, "Quick filter");
  made = Controls.CreateControl(nullptr, "CMD(PathEdit)");
  auto* path = dynamic_cast<controls::TPathEdit*>(made.get());
  ASSERT_NE(path, nullptr);
  // A made path editor starts in bread mode and fits to its width.
  EXPECT_EQ(path->PE_MODE, controls::pm_Bread);
  EXPECT_EQ(path->SC_FIT_MODE, ctrl::fmWidth);
  EXPECT_EQ(path->Parts().Parameters->GetParam("Menu", "", false), "PathEditMenu");
  factory.Register("QuickFilter", {});
  factory.Register("PathEdit", {});
}

// ---- Rename editor
// ---------------------------------------------------------------------------------

class RenameTest : public EditorsTest {
 protected:
  // Members are set up in declaration order: the tab is opened first, then the editor added;
  // Context.Rename points at it so the holder's rename opens it.
  RenameTest()
      : Holder(OpenTab(Tmp.Path("files"))), Editor(Add<controls::TRenameEdit>("RenameEdit")) {
    Context.Rename = &Editor;
  }
  // Opens the editor the way the holder does, for the entry Name.
  void RenameOf(const std::string& name) {
    // Selecting only this entry makes RenameSelFiles(false) open the editor for it alone.
    data::TItemData* item = Named(Holder, name);
    ASSERT_NE(item, nullptr) << name;
    Holder.ActiveFolder()->ItemDeSelectAll();
    Holder.ActiveFolder()->ItemSelect(item);
    Holder.RenameSelFiles(false);
    ASSERT_TRUE(Editor.Editing());
  }
  data::TFileHolder& Holder;
  controls::TRenameEdit& Editor;
};

TEST_F(RenameTest, EnterRenamesWhatIsTypedOverTheNameWithoutItsExtension) {
  RenameOf("report.doc");
  EXPECT_TRUE(Editor.SC_VISIBLE && Editor.SC_FOCUSED);
  EXPECT_EQ(Editor.Text(), "report.doc");
  // Only the stem is selected, so typing replaces report and keeps .doc.
  EXPECT_EQ(Editor.SE_SEL_TEXT, "report");
  // The width before typing; the longer text must widen the editor.
  const int narrow = Editor.SC_WIDTH;
  Type("summary of the year");
  EXPECT_EQ(Editor.Text(), "summary of the year.doc");
  EXPECT_GT(Editor.SC_WIDTH, narrow) << "the editor grows with its text";
  // Enter commits: the editor hides and the file is renamed on disk.
  Key(platform::VK_RETURN);
  EXPECT_FALSE(Editor.SC_VISIBLE);
  EXPECT_FALSE(Editor.Editing());
  EXPECT_TRUE(Exists("files/summary of the year.doc"));
  EXPECT_FALSE(Exists("files/report.doc"));
}

TEST_F(RenameTest, FoldersAndNamesWithoutAnExtensionStartWhollySelected) {
  Tmp.File("files/.hidden-like", "x");
  struct TCase {
    const char* Name;
    const char* Selected;
  } cases[] = {{"sub.dir", "sub.dir"}, {"a.txt", "a"}};
  for (const TCase& each : cases) {
    RenameOf(each.Name);
    EXPECT_EQ(Editor.SE_SEL_TEXT, each.Selected) << each.Name;
    // Escape closes the editor so the next case can open it again.
    Key(platform::VK_ESCAPE);
  }
  // A leading dot starts no extension: the stem of .profile is all 8 bytes.
  EXPECT_EQ(controls::NameStemLength(".profile"), 8u);
  // Only the last dot counts: archive.tar.gz has stem archive.tar, 11 bytes.
  EXPECT_EQ(controls::NameStemLength("archive.tar.gz"), 11u);
  // Lengths are in bytes: bad plus the stray byte is 4.
  EXPECT_EQ(controls::NameStemLength("bad\xFF.txt"), 4u);
}

TEST_F(RenameTest, EscapeAndAFailedRenameLeaveTheEntryAsItWas) {
  RenameOf("a.txt");
  Type("zzz");
  // Escape discards: nothing is renamed and no message shows.
  Key(platform::VK_ESCAPE);
  EXPECT_FALSE(Editor.SC_VISIBLE);
  EXPECT_TRUE(Exists("files/a.txt"));
  EXPECT_FALSE(Exists("files/zzz.txt"));
  EXPECT_EQ(MessageBoxes(), 0);
  // A taken name is refused by the rename itself, which tells the user.
  RenameOf("a.txt");
  Type("taken");
  Key(platform::VK_RETURN);
  EXPECT_FALSE(Editor.SC_VISIBLE);
  // One error box, while the editor still hides.
  EXPECT_EQ(MessageBoxes(), 1);
  EXPECT_TRUE(Exists("files/a.txt"));
}

TEST_F(RenameTest, AnotherFolderOrAnEntryThatWentAwayClosesTheEditorWithoutRenaming) {
  RenameOf("b.txt");
  Type("moved");
  // Going to another folder while editing closes the editor and drops the typed name.
  Holder.Path_GoTo(Tmp.Path("files/sub.dir"));
  Settle(Holder);
  EXPECT_FALSE(Editor.Editing());
  EXPECT_FALSE(Editor.SC_VISIBLE);
  EXPECT_TRUE(Exists("files/b.txt"));
  Holder.Path_GoTo(Tmp.Path("files"));
  Settle(Holder);
  // The tab closes under the open editor: its entry dies with the folder, no event tells.
  RenameOf("b.txt");
  // The holder is removed by its SC_ID; editing must end at once, and the keys sent after must
  // rename nothing.
  Manager->RemoveHolder(std::string(Holder.SC_ID));
  EXPECT_FALSE(Editor.Editing());
  Type("x");
  Key(platform::VK_RETURN);
  EXPECT_FALSE(Editor.SC_VISIBLE);
  EXPECT_TRUE(Exists("files/b.txt"));
}

TEST_F(RenameTest, ANameThatIsNotUtf8IsRenamedByItsCharacters) {
  // The stem holds two bytes that are not UTF-8; each counts as one character.
  const std::string odd = "bad\xFF\xFEname.txt";
  Tmp.File("odd/" + odd, "x");
  Holder.Path_GoTo(Tmp.Path("odd"));
  Settle(Holder);
  RenameOf(odd);
  // The selection is the raw stem: bad, the two stray bytes and name.
  EXPECT_EQ(Editor.SE_SEL_TEXT, "bad\xFF\xFEname");
  // Right collapses the selection to the caret after the stem.
  Key(platform::VK_RIGHT);  // to the end of the stem
  Key(platform::VK_BACK);
  Key(platform::VK_BACK);
  Key(platform::VK_BACK);
  Key(platform::VK_BACK);  // "name" is gone, the two stray bytes stay
  Type("ok");
  Key(platform::VK_RETURN);
  EXPECT_TRUE(Exists("odd/bad\xFF\xFEok.txt"));
  EXPECT_FALSE(Exists("odd/" + odd));
}

// ---- Path editor
// -----------------------------------------------------------------------------------

class PathEditTest : public EditorsTest {
 protected:
  PathEditTest() : Holder(OpenTab(Tmp.Path("files"))), Path(Add<controls::TPathEdit>("PathEdit")) {
    // The width is set and Update called before any test reads the text.
    Path.SetWidth(380);
    Path.Update();
  }
  // A point 30 pixels in from the left and halfway down, inside the editor.
  gfx::TPoint Inside() const { return {Path.SC_POS.X + 30, Path.SC_POS.Y + Path.SC_HEIGHT / 2}; }
  // The folder the active tab shows, to tell whether Enter navigated.
  std::string Shown() const { return Holder.ActiveFolder()->Path(); }
  data::TFileHolder& Holder;
  controls::TPathEdit& Path;
};

TEST_F(PathEditTest, ItShowsTheFolderAndTakesNoKeysUntilADoubleClick) {
  // In bread mode the text is PathCaption of the tab's folder.
  EXPECT_EQ(Path.Text(), config::PathCaption(Tmp.Path("files")));
  EXPECT_EQ(Path.PE_MODE, controls::pm_Bread);
  // A single click does not focus, so the keys that follow must leave the text as it is.
  Controls.MouseDown(TMouseButton::mbLeft, kNone, Inside().X, Inside().Y);
  Controls.MouseUp(TMouseButton::mbLeft, kNone, Inside().X, Inside().Y);
  EXPECT_FALSE(Path.SC_FOCUSED);
  Type("zz");
  Key(platform::VK_BACK);
  EXPECT_EQ(Path.Text(), config::PathCaption(Tmp.Path("files")));
  // The first double click edits without selecting, the second selects all and opens the menu.
  Controls.MouseDouble(TMouseButton::mbLeft, kNone, Inside().X, Inside().Y);
  EXPECT_EQ(Path.PE_MODE, controls::pm_Edit);
  EXPECT_TRUE(Path.SC_FOCUSED);
  EXPECT_EQ(Path.SelLength(), 0u);
  // The caret sits at the end: its gap index equals the length.
  EXPECT_EQ(Path.CaretGap(), Path.Length());
  // Cleared so the check sees only the second double click's menu.
  Journal.clear();
  Controls.MouseDouble(TMouseButton::mbLeft, kNone, Inside().X, Inside().Y);
  EXPECT_EQ(Path.SelLength(), Path.Length());
  EXPECT_TRUE(std::find(Journal.begin(), Journal.end(), "SmartMenu: menu PathEditMenu") !=
              Journal.end());
}

TEST_F(PathEditTest, EnterGoesToTheTypedFolderAndNoKeystrokeBeforeItDoes) {
  // A middle click enters edit mode at once.
  Controls.MouseDown(TMouseButton::mbMiddle, kNone, Inside().X, Inside().Y);
  Controls.MouseUp(TMouseButton::mbMiddle, kNone, Inside().X, Inside().Y);
  ASSERT_EQ(Path.PE_MODE, controls::pm_Edit);
  // Select all, so the typed path replaces the shown text.
  Key('A', kCtrl);
  const std::string target = Tmp.Path("files/sub.dir");
  Type(target);
  // Backspace removes the final r, r is typed again, and Delete at the end removes nothing, so the
  // text is the target again.
  Key(platform::VK_BACK);
  Type("r");
  Key(platform::VK_DELETE);
  // Settle lets any pending navigation finish, so an unchanged folder shows that no keystroke
  // navigated.
  Settle(Holder);
  EXPECT_EQ(Shown(), Tmp.Path("files"));
  Key(platform::VK_RETURN);
  Settle(Holder);
  // Both sides get a trailing slash so they compare whatever form the holder's path takes.
  EXPECT_EQ(base::WithTrailingSlash(Shown()), base::WithTrailingSlash(target));
  // After Enter the editor is back in bread mode, unfocused, showing the new folder.
  EXPECT_EQ(Path.PE_MODE, controls::pm_Bread);
  EXPECT_FALSE(Path.SC_FOCUSED);
  EXPECT_EQ(Path.Text(), config::PathCaption(Shown()));
}

TEST_F(PathEditTest, EscapeOrLeavingReturnsToTheFolderShownWithoutGoingAnywhere) {
  // BeginEdit enters edit mode directly.
  Path.BeginEdit();
  Key('A', kCtrl);
  Type("/nowhere");
  // Escape restores the shown folder's caption without navigating.
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(Path.PE_MODE, controls::pm_Bread);
  EXPECT_EQ(Path.Text(), config::PathCaption(Tmp.Path("files")));
  Path.BeginEdit();
  Type("/elsewhere");
  // A press on the tiles takes the focus away.
  Controls.MouseDown(TMouseButton::mbLeft, kNone, 300, 500);
  Controls.MouseUp(TMouseButton::mbLeft, kNone, 300, 500);
  // Losing focus acts like Escape: the typed path is dropped and the tab stays in files.
  EXPECT_EQ(Path.PE_MODE, controls::pm_Bread);
  EXPECT_EQ(Path.Text(), config::PathCaption(Tmp.Path("files")));
  EXPECT_EQ(Shown(), Tmp.Path("files"));
}

}  // namespace
