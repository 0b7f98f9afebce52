// The line editor on its own: typing, keys and the caret in code points, the selection by keys
// and by mouse, the clipboard, scrolling, the blink on the loop's virtual clock, the tip and the
// menu, and text that is not valid UTF-8, very long or made of combining marks.
#include <gtest/gtest.h>

#include <string>

#include "config/NV_Settings.h"
#include "controls/NV_SmartEdit.h"
#include "controls/NV_SmartTip.h"
#include "ctrl/NV_CtrlManager.h"
#include "gfx/Text.h"
#include "holders/HolderFixture.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using platform::TMouseButton;
using platform::TShiftState;

constexpr TShiftState kNone{};
constexpr TShiftState kShift{TShiftState::ssShift};
constexpr TShiftState kCtrl{TShiftState::ssCtrl};
constexpr TShiftState kCtrlShift{TShiftState::ssCtrl | TShiftState::ssShift};

class EditTest : public ::testing::Test {
 protected:
  EditTest() {
    config::SetOptions(config::TOptions{});
    Controls.Resize(800, 600);
    Tip = Controls.AddControl("SmartTip", Controls.Make<controls::TSmartTip>());
    auto menu = ctrl::TSmartCtrl::Create<holdertest::TRoleProbe>(&Journal);
    menu->Name = "SmartMenu";
    menu->SC_VISIBLE = false;
    Controls.Context().Menu = Controls.AddControl("SmartMenu", std::move(menu));
    Controls.Context().Tip = Tip;
    Edit = Controls.AddControl("Edit", Controls.Make<controls::TSmartEdit>());
    Edit->SetAlign(ctrl::asNone);
    Edit->SetPosition({20, 100});
    Edit->Parts().Parameters->SetParam("Menu", "EditMenu", true);
    EXPECT_TRUE(Backend.Loop.RunUntil(
        [&] { return Edit->Parts().SC_SKIN->GetFontData("Text.Focused") != nullptr; }, 10000));
    Backend.Loop.RunUntilIdle();
    Edit->Focus();
  }
  ~EditTest() override { config::SetOptions(config::TOptions{}); }

  // Text with the selection from gap Anchor to the caret at gap Caret.
  void Start(const std::string& text, size_t anchor, size_t caret) {
    Edit->SetText(text);
    Edit->SelectGaps(anchor, caret);
  }
  void Type(std::u32string_view keys) {
    for (char32_t key : keys) Controls.KeyPress(key);
  }
  void Key(ctrl::TVirtualKey key, TShiftState shift = kNone) { Controls.KeyDown(key, shift); }
  // The view x of the gap after the first N characters of the visible text.
  int GapX(size_t n) const {
    const gfx::TRect r = Edit->Parts().SC_RECT.AsRect();
    return r.Left + Edit->TextWidth(gfx::CodePointPrefix(Edit->GetText(), n));
  }
  int Middle() const { return Edit->SC_POS.Y + Edit->SC_HEIGHT / 2; }
  bool MenuOpened(const std::string& name) const {
    return std::find(Journal.begin(), Journal.end(), "SmartMenu: menu " + name) != Journal.end();
  }

  platform::headless::THeadlessBackend Backend;
  ctrl::TCtrlManager Controls;
  holdertest::TJournal Journal;
  controls::TSmartTip* Tip = nullptr;
  controls::TSmartEdit* Edit = nullptr;
};

TEST_F(EditTest, TypingAndPastingLeaveTheCaretAfterWhatCameInAndNeverTypeControlCharacters) {
  Start("abc", 3, 3);
  Type(U"d");
  EXPECT_EQ(Edit->Text(), "abcd");
  EXPECT_EQ(Edit->CaretGap(), 4u);
  Backend.Clip.SetText("xyz");
  Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), "abcdxyz");
  EXPECT_EQ(Edit->CaretGap(), 7u);
  // Code points, not bytes: two characters of two and three bytes.
  Type(U"é日");
  EXPECT_EQ(Edit->Text(), "abcdxyzé日");
  EXPECT_EQ(Edit->CaretGap(), 9u);
  // Control codes from keys (Ctrl+A, Backspace, Enter, Escape, DEL) and from a pasted text.
  Type(U"\x01\x08\x0D\x1B\x7F\t");
  Backend.Clip.SetText("\nq\r\n\tr\x7F");
  Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), "abcdxyzé日qr");
  EXPECT_EQ(Edit->CaretGap(), 11u);
}

TEST_F(EditTest, KeysMoveDeleteAndSelectByCodePoint) {
  struct TCase {
    const char* Text;
    size_t Anchor, Caret;
    ctrl::TVirtualKey Key;
    TShiftState Shift;
    const char* After;
    size_t SelStart, SelLength, CaretAfter;
  } cases[] = {
      {"abc", 0, 0, platform::VK_BACK, kNone, "abc", 0, 0, 0},  // nothing before the caret
      {"abc", 3, 3, platform::VK_BACK, kNone, "ab", 2, 0, 2},
      {"abc", 0, 0, platform::VK_DELETE, kNone, "bc", 0, 0, 0},
      {"abc", 3, 3, platform::VK_DELETE, kNone, "abc", 3, 0, 3},  // nothing after the caret
      {"abc", 1, 3, platform::VK_LEFT, kNone, "abc", 1, 0,
       1},  // a selection collapses, nothing goes
      {"abc", 3, 1, platform::VK_RIGHT, kNone, "abc", 3, 0, 3},
      {"abc", 1, 3, platform::VK_BACK, kNone, "a", 1, 0, 1},
      {"abc", 2, 0, platform::VK_DELETE, kNone, "c", 0, 0,
       0},  // from the first character: caret at 0
      {"abc", 0, 3, platform::VK_BACK, kNone, "", 0, 0, 0},
      {"abc", 1, 1, platform::VK_RIGHT, kShift, "abc", 1, 1, 2},
      {"abc", 2, 2, platform::VK_LEFT, kShift, "abc", 1, 1, 1},
      {"abc", 1, 1, platform::VK_HOME, kNone, "abc", 0, 0, 0},
      {"abc", 1, 1, platform::VK_END, kShift, "abc", 1, 2, 3},
      {"abc", 0, 0, platform::VK_LEFT, kNone, "abc", 0, 0, 0},
      {"abc", 3, 3, platform::VK_RIGHT, kNone, "abc", 3, 0, 3},
      {"héllo wörld", 11, 11, platform::VK_LEFT, kCtrl, "héllo wörld", 6, 0, 6},
      {"héllo wörld", 11, 11, platform::VK_LEFT, kCtrlShift, "héllo wörld", 6, 5, 6},
      {"my.file_name", 0, 0, platform::VK_RIGHT, kCtrl, "my.file_name", 2, 0, 2},
      {"my.file_name", 2, 2, platform::VK_RIGHT, kCtrl, "my.file_name", 7, 0, 7},
      {"日本語", 3, 3, platform::VK_BACK, kNone, "日本", 2, 0, 2},
      {"日本語", 1, 1, platform::VK_DELETE, kNone, "日語", 1, 0, 1},
      {"a\xFF"
       "b",
       3, 3, platform::VK_BACK, kNone, "a\xFF", 2, 0, 2},  // a stray byte is one character
      {"a\xFF"
       "b",
       2, 2, platform::VK_BACK, kNone, "ab", 1, 0, 1},
      {"e\xCC\x81x", 3, 3, platform::VK_LEFT, kNone, "e\xCC\x81x", 2, 0, 2},  // e + combining acute
      {"e\xCC\x81x", 2, 2, platform::VK_BACK, kNone, "ex", 1, 0, 1},
      {"abc", 1, 1, platform::VK_UP, kNone, "abc", 1, 0, 1},  // keys of no meaning change nothing
      {"abc", 0, 3, platform::VK_F5, kNone, "abc", 0, 3, 3},
  };
  for (const TCase& each : cases) {
    Start(each.Text, each.Anchor, each.Caret);
    Key(each.Key, each.Shift);
    const std::string label = std::string(each.Text) + " key " + std::to_string(each.Key);
    EXPECT_EQ(Edit->Text(), each.After) << label;
    EXPECT_EQ(Edit->SelStart(), each.SelStart) << label;
    EXPECT_EQ(Edit->SelLength(), each.SelLength) << label;
    EXPECT_EQ(Edit->CaretGap(), each.CaretAfter) << label;
    EXPECT_EQ(Edit->SE_SEL_CNT, int(each.SelLength)) << label;
  }
}

TEST_F(EditTest, SelectAllTakesTheWholeTextSoTypingOrCuttingReplacesAllOfIt) {
  Start("hello", 2, 2);
  Key('A', kCtrl);
  EXPECT_EQ(Edit->SelLength(), 5u);
  EXPECT_EQ(Edit->SE_SEL_TEXT, "hello");
  EXPECT_TRUE(Tip->ST_SHOWING);
  EXPECT_EQ(Tip->ST_TEXT, "hello");
  Type(U"x");
  EXPECT_EQ(Edit->Text(), "x");

  Start("hello", 2, 2);
  Key('A', kCtrl);
  Key('X', kCtrl);
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(Backend.Clip.GetText(), "hello");

  // Without the preview no tip shows.
  config::TOptions options;
  options.SmartEdit.PreviewSelected = false;
  config::SetOptions(options);
  Tip->PopDown();
  Start("quiet", 0, 0);
  Key('A', kCtrl);
  EXPECT_EQ(Edit->SelLength(), 5u);
  EXPECT_FALSE(Tip->ST_SHOWING);
}

TEST_F(EditTest, TheClipboardTakesTheSelectionOrTheWholeText) {
  int changes = 0;
  Edit->On_TextChangedEvent = [&] { ++changes; };
  Start("one two", 4, 7);
  Key('C', kCtrl);
  EXPECT_EQ(Backend.Clip.GetText(), "two");
  EXPECT_EQ(Edit->Text(), "one two");
  // Cut without a selection copies and empties everything.
  Start("one two", 3, 3);
  Key('X', kCtrl);
  EXPECT_EQ(Backend.Clip.GetText(), "one two");
  EXPECT_EQ(Edit->Text(), "");
  // A clipboard without text types nothing but still counts as a change.
  Backend.Clip.SetText("");
  changes = 0;
  Start("same", 4, 4);
  Key('V', kCtrl);
  EXPECT_EQ(Edit->Text(), "same");
  EXPECT_EQ(changes, 1);
  // Bytes that are not UTF-8 reach the clipboard as replacement characters.
  Start(
      "a\xFF"
      "b",
      0, 0);
  Edit->CopyToClipboard();
  EXPECT_EQ(Backend.Clip.GetText(),
            "a\xEF\xBF\xBD"
            "b");
  // The menu's commands.
  Start("menu", 0, 2);
  Edit->CutToClipboard();
  EXPECT_EQ(Edit->Text(), "nu");
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "menu");
  Edit->ClearText();
  EXPECT_EQ(Edit->Text(), "");
}

TEST_F(EditTest, APressPutsTheCaretInTheNearestGapAndADragSelectsPastThreePixels) {
  Start("abcdef", 0, 0);
  const int y = Middle();
  // Just right of the middle of "c" is after it; just left of it is before it.
  const int cMiddle = (GapX(2) + GapX(3)) / 2;
  Controls.MouseDown(TMouseButton::mbLeft, kNone, cMiddle + 1, y);
  EXPECT_EQ(Edit->CaretGap(), 3u);
  Controls.MouseUp(TMouseButton::mbLeft, kNone, cMiddle + 1, y);
  Backend.Loop.Advance(1000);  // no double click
  const int press = GapX(1) + 1;
  Controls.MouseDown(TMouseButton::mbLeft, kNone, press, y);
  EXPECT_EQ(Edit->CaretGap(), 1u);
  Controls.MouseMove(kNone, press + 3, y);
  EXPECT_FALSE(Edit->SE_SELECTING);
  EXPECT_EQ(Edit->SelLength(), 0u);
  Controls.MouseMove(kNone, GapX(4) + 1, y);
  EXPECT_TRUE(Edit->SE_SELECTING);
  EXPECT_EQ(Edit->SE_SEL_TEXT, "bcd");
  EXPECT_TRUE(Tip->ST_SHOWING);
  EXPECT_FALSE(Edit->CanDrag());
  Controls.MouseUp(TMouseButton::mbLeft, kNone, GapX(4) + 1, y);
  EXPECT_TRUE(MenuOpened("EditMenu"));
  EXPECT_FALSE(Tip->ST_SHOWING);
  EXPECT_EQ(Edit->SE_SEL_TEXT, "bcd");
  EXPECT_TRUE(Edit->SE_DRAW_SEL_RECT);
  const gfx::TRect highlight = Edit->SE_SEL_RECT.AsRect();
  EXPECT_EQ(highlight.Left, GapX(1));
  EXPECT_EQ(highlight.Right, GapX(4));
  // A press deselects.
  Backend.Loop.Advance(1000);
  Controls.MouseDown(TMouseButton::mbLeft, kNone, GapX(6) + 20, y);
  EXPECT_EQ(Edit->SelLength(), 0u);
  EXPECT_EQ(Edit->CaretGap(), 6u);
  Controls.MouseUp(TMouseButton::mbLeft, kNone, GapX(6) + 20, y);
}

TEST_F(EditTest, TheMenuOpensOnTheRightButtonAndAfterADoubleClickWhenAsked) {
  Start("words here", 0, 0);
  Controls.MouseDown(TMouseButton::mbRight, kNone, GapX(2), Middle());
  Controls.MouseUp(TMouseButton::mbRight, kNone, GapX(2), Middle());
  EXPECT_TRUE(MenuOpened("EditMenu"));
  Journal.clear();
  Controls.MouseDouble(TMouseButton::mbLeft, kNone, GapX(2), Middle());
  EXPECT_EQ(Edit->SelLength(), 10u);
  EXPECT_TRUE(MenuOpened("EditMenu"));

  config::TOptions options;
  options.SmartEdit.MenuAutoShow = false;
  config::SetOptions(options);
  Journal.clear();
  Edit->DeSelectText();
  Controls.MouseDouble(TMouseButton::mbLeft, kNone, GapX(2), Middle());
  EXPECT_EQ(Edit->SelLength(), 10u);
  EXPECT_FALSE(MenuOpened("EditMenu"));
  // Without a menu control nothing opens and nothing fails.
  Controls.CM_LIST->RemoveControl("SmartMenu");
  Controls.MouseDown(TMouseButton::mbRight, kNone, GapX(2), Middle());
  Controls.MouseUp(TMouseButton::mbRight, kNone, GapX(2), Middle());
  EXPECT_TRUE(Journal.empty());
}

TEST_F(EditTest, TheCaretBlinksEveryHalfSecondWhileFocused) {
  Start("blink", 5, 5);
  EXPECT_TRUE(Edit->SC_FOCUSED);
  EXPECT_TRUE(Edit->SE_SHOW_CURRET);
  Backend.Loop.Advance(controls::TSmartEdit::kBlinkMs);
  EXPECT_FALSE(Edit->SE_SHOW_CURRET);
  Backend.Loop.Advance(controls::TSmartEdit::kBlinkMs);
  EXPECT_TRUE(Edit->SE_SHOW_CURRET);
  Backend.Loop.Advance(controls::TSmartEdit::kBlinkMs - 1);
  EXPECT_TRUE(Edit->SE_SHOW_CURRET);
  // Typing shows it at once and starts the beat again.
  Backend.Loop.Advance(1);
  EXPECT_FALSE(Edit->SE_SHOW_CURRET);
  Type(U"!");
  EXPECT_TRUE(Edit->SE_SHOW_CURRET);
  // Unfocused it is hidden and stays hidden.
  Edit->DropFocus();
  EXPECT_FALSE(Edit->SC_FOCUSED);
  EXPECT_FALSE(Edit->SE_SHOW_CURRET);
  Backend.Loop.Advance(3 * controls::TSmartEdit::kBlinkMs);
  EXPECT_FALSE(Edit->SE_SHOW_CURRET);
  EXPECT_FALSE(Edit->SE_TIMER.Enabled());
}

TEST_F(EditTest, ALongTextScrollsByWholeCharactersToKeepTheCaretInView) {
  const gfx::TRect r = Edit->Parts().SC_RECT.AsRect();
  const std::string line = "The quick brown fox jumps over the lazy dog and runs far away";
  Start(line, line.size(), line.size());
  ASSERT_GT(Edit->TextWidth(line), r.Right - r.Left);
  EXPECT_GT(Edit->SE_OFFSET_IDX, 1);
  EXPECT_LE(Edit->TextWidth(Edit->GetText()), r.Right - r.Left);
  EXPECT_TRUE(line.ends_with(Edit->GetText())) << "the end is in view";
  EXPECT_LE(Edit->SE_CURRPOS.X, r.Right);
  Key(platform::VK_HOME);
  EXPECT_EQ(Edit->SE_OFFSET_IDX, 1);
  EXPECT_TRUE(line.starts_with(Edit->GetText()));
  EXPECT_EQ(Edit->SE_CURRPOS.X, r.Left);
  // The wheel scrolls without moving the caret; towards the user shows later characters.
  ctrl::TWheelMessage wheel;
  wheel.Pos = {r.Left + 5, Middle()};
  wheel.WheelDelta = -120;
  Controls.MouseWheel(wheel);
  EXPECT_EQ(Edit->SE_OFFSET_IDX, 2);
  wheel.WheelDelta = 120;
  Controls.MouseWheel(wheel);
  Controls.MouseWheel(wheel);
  EXPECT_EQ(Edit->SE_OFFSET_IDX, 1);
  EXPECT_EQ(Edit->CaretGap(), 0u);
  // A text that fits does not scroll.
  Start("short", 0, 0);
  wheel.WheelDelta = -120;
  Controls.MouseWheel(wheel);
  EXPECT_EQ(Edit->SE_OFFSET_IDX, 1);
}

TEST_F(EditTest, OddTextIsEditedAndPaintedWithoutHarm) {
  gfx::TBitmap32 canvas(800, 600);
  const std::string odd[] = {
      std::string(4000, '\xFF'),              // nothing but stray bytes
      "a" + std::string(3000, '\xCC') + "x",  // cut sequences
  };
  std::string marks = "e";
  for (int i = 0; i < 3000; ++i) marks += "\xCC\x81";  // combining marks: no width
  for (const std::string& text : {odd[0], odd[1], marks, std::string(5000, 'W')}) {
    Start(text, 0, 0);
    Key(platform::VK_END);
    EXPECT_EQ(Edit->CaretGap(), gfx::CodePointCount(text));
    Key(platform::VK_LEFT, kCtrlShift);
    Type(U"ok");
    Key(platform::VK_BACK);
    Key(platform::VK_HOME);
    Key(platform::VK_DELETE);
    Controls.MouseDown(TMouseButton::mbLeft, kNone, Edit->SC_POS.X + 60, Middle());
    Controls.MouseMove(kNone, Edit->SC_POS.X + 190, Middle());
    Controls.MouseUp(TMouseButton::mbLeft, kNone, Edit->SC_POS.X + 190, Middle());
    Backend.Loop.Advance(1000);
    Controls.PaintControls(canvas);
    EXPECT_LE(Edit->CaretGap(), Edit->Length());
    EXPECT_LE(Edit->SelStart() + Edit->SelLength(), Edit->Length());
  }
}

TEST_F(EditTest, TheUnfocusedEmptyEditorShowsItsPlaceholder) {
  // The placeholder is drawn only when unfocused and empty: compare the painted text boxes.
  const auto painted = [&] {
    gfx::TBitmap32 canvas(800, 600);
    canvas.Clear(gfx::clWhite32);
    Controls.PaintControls(canvas);
    const gfx::TRect r = Edit->Parts().SC_RECT.AsRect();
    int lit = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) lit += canvas.Pixel(x, y) != gfx::clWhite32;
    return lit;
  };
  Edit->SE_TEXT_NA = "Type here";
  Start("", 0, 0);
  Edit->DropFocus();
  const int withPlaceholder = painted();
  Edit->Focus();
  Backend.Loop.Advance(controls::TSmartEdit::kBlinkMs);  // the caret is off
  EXPECT_GT(withPlaceholder, 0);
  EXPECT_EQ(painted(), 0);
}

}  // namespace
