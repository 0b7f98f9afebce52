// The text box's word wrap (and that it always ends), its scrolling, the picture box and the
// label's size and cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "config/NV_Format.h"
#include "config/NV_Settings.h"
#include "controls/NV_TextBoxes.h"
#include "ctrl/NV_CtrlManager.h"
#include "gfx/PngCodec.h"
#include "gfx/Text.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using controls::TTextBox;

// Every width limit in the wrapping tests is measured with this font, so the expected break points
// follow from it.
gfx::TFont32 BodyFont() { return gfx::TFont32{"Carlito", 11, 0, false, false}; }

// Puts between only between entries, never before the first one.
std::string Joined(const std::vector<std::string>& lines, const std::string& between = "") {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : between) + line;
  return text;
}

// Drops every space, so texts can be compared whichever spaces wrapping removed.
std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

TEST(WordWrap, LinesBreakAtTheLastSpaceBeforeTheLimitAndKeepEveryCharacter) {
  const gfx::TFont32 font = BodyFont();
  const std::string text =
      "The quick brown fox jumps over the lazy dog and runs far away into the hills";
  // Measuring the limit with the same font keeps the expected first line independent of the font's
  // metrics.
  const int limit = gfx::TextWidth(font, "The quick brown fox");
  const std::vector<std::string> lines = TTextBox::WrapLine(text, font, limit);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(Joined(lines, " "), text) << "each break takes one space";
  // The first prefix to reach the limit is followed by a space: it is the first line.
  EXPECT_EQ(lines[0], "The quick brown fox");
  for (const std::string& line : lines)
    EXPECT_NE(line[0], ' ') << "no line starts indented: " << line;
  // A line that fits stays whole; an empty line gives no display line.
  EXPECT_EQ(TTextBox::WrapLine("short", font, 500), std::vector<std::string>{"short"});
  EXPECT_TRUE(TTextBox::WrapLine("", font, 500).empty());
}

// Every case must end and keep every non-space character, and limits of zero or below give one
// character a line instead of looping.
TEST(WordWrap, AWordWiderThanTheBoxBreaksAndWrappingAlwaysEnds) {
  const gfx::TFont32 font = BodyFont();
  struct TCase {
    std::string Text;
    int Limit;
  } cases[] = {
      {"Pneumonoultramicroscopicsilicovolcanoconiosis is long", 60},
      {"\xC3\xA9t\xC3\xA9 "
       "\xC3\xA9t\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       20},              // two-byte letters
      {"abc def", 0},    // a box of 40 pixels: no room at all
      {"abc def", -25},  // narrower still
      {"x", -5},
      {"  ", 1},
  };
  for (const TCase& each : cases) {
    const std::vector<std::string> lines = TTextBox::WrapLine(each.Text, font, each.Limit);
    // Breaks may drop spaces, so both sides are compared without them.
    EXPECT_EQ(WithoutSpaces(Joined(lines)), WithoutSpaces(each.Text)) << each.Limit;
    for (const std::string& line : lines) {
      EXPECT_FALSE(line.empty());
      // A line equal to its sanitized form was not cut inside a multi-byte character.
      EXPECT_EQ(gfx::SanitizeUtf8(line), line) << "broken inside a character";
      // A line of more than one character reaches the limit at most with its last one.
      const size_t count = gfx::CodePointCount(line);
      if (count > 1) {
        EXPECT_LT(gfx::TextWidth(font, gfx::CodePointPrefix(line, count - 1)), each.Limit) << line;
      }
    }
  }
  EXPECT_EQ(TTextBox::WrapLine("abc", font, 0), (std::vector<std::string>{"a", "b", "c"}));
}

// The fixture supplies default options, an 800 by 600 manager and a headless backend whose loop
// runs posted work; each box is named after the current control count, so the names stay unique.
class BoxFixture : public ::testing::Test {
 protected:
  BoxFixture() {
    // Options are global, and resetting them keeps each test independent of any earlier one.
    config::SetOptions(config::TOptions{});
    Controls.Resize(800, 600);
  }
  template <typename T>
  T* Add(gfx::TPoint pos) {
    T* control =
        Controls.AddControl("Box" + std::to_string(Controls.CM_LIST->Count()), Controls.Make<T>());
    control->SetPosition(pos);
    // Runs pending work so the control is arranged before the test uses it.
    Backend.Loop.RunUntilIdle();
    return control;
  }
  void Wheel(int delta, gfx::TPoint at) {
    ctrl::TWheelMessage msg;
    msg.WheelDelta = delta;
    msg.Pos = at;
    Controls.MouseWheel(msg);
    EXPECT_EQ(msg.Result, 1);
  }

  // Members are built in declaration order and destroyed in reverse, so the backend outlives the
  // manager.
  platform::headless::THeadlessBackend Backend;
  fstest::TTempFolder Tmp;
  ctrl::TCtrlManager Controls;
};

// A CR LF ends a line just as LF does, a blank line gives no display line, and the wheel scrolls
// only when the text is taller than the box.
TEST_F(BoxFixture, TheTextBoxWrapsLoadedLinesAndScrollsOnlyWhenTheyDoNotFit) {
  auto* box = Add<TTextBox>({10, 10});
  ASSERT_TRUE(box->LoadFromFile(Tmp.File("about.txt", "First line\r\n\nSecond line\n")));
  EXPECT_EQ(box->tbText, (std::vector<std::string>{"First line", "Second line"}));
  Wheel(-120, {50, 50});
  EXPECT_EQ(box->tbScrollPos, 0) << "a text that fits stays";

  std::string many;
  for (int i = 0; i < 40; ++i)
    many += "Line number " + std::to_string(i) + " of a text that is rather long\n";
  ASSERT_TRUE(box->LoadFromFile(Tmp.File("long.txt", many)));
  const int lines = int(box->tbText.size());
  EXPECT_GT(lines, 40) << "the lines wrap in a box of 200 pixels";
  Wheel(-120, {50, 50});
  // One notch of -120 moves two lines down.
  EXPECT_EQ(box->tbScrollPos, 2);
  for (int i = 0; i < 100; ++i) Wheel(-120, {50, 50});
  // Scrolling stops at the last full page, which is the total lines minus the lines that fit in
  // the box height.
  EXPECT_EQ(box->tbScrollPos, lines - box->SC_HEIGHT / box->TextH);
  // A wider box wraps again and keeps the scroll position.
  box->SetWidth(600);
  // At 600 pixels every source line fits, so the 40 lines give exactly 40 display lines.
  EXPECT_EQ(int(box->tbText.size()), 40);
  for (int i = 0; i < 100; ++i) Wheel(120, {50, 50});
  EXPECT_EQ(box->tbScrollPos, 0);
  // A file that cannot be read leaves no lines and says so.
  EXPECT_FALSE(box->LoadFromFile(Tmp.Path("missing.txt")));
  EXPECT_TRUE(box->tbLines.empty() && box->tbText.empty());
}

// Widths of 40, 1 and 0 all wrap to one character a line, and painting must still run.
TEST_F(BoxFixture, TinyAndZeroSizedBoxesStillWrapAndPaint) {
  auto* box = Add<TTextBox>({0, 0});
  for (int width : {40, 1, 0}) {
    box->SetWidth(width);
    box->SetHeight(width);
    ASSERT_TRUE(box->LoadFromFile(Tmp.File("t.txt", "ab cd")));
    EXPECT_EQ(Joined(box->tbText), "abcd")
        << width;  // one character a line, the break space dropped
    gfx::TBitmap32 canvas(100, 100);
    box->On_Paint(canvas);
  }
}

TEST_F(BoxFixture, ThePictureBoxShowsItsPictureAndIgnoresAMissingFile) {
  auto* box = Add<controls::TImageBox>({20, 20});
  // A missing file leaves the skin with no "Image" entry.
  box->LoadFromFile(Tmp.Path("missing.png"), {});
  EXPECT_EQ(box->Parts().SC_SKIN->GetImageData("Image"), nullptr);
  gfx::TBitmap32 red(8, 8);
  red.Clear(gfx::Color32FromColor(0x0000FF));
  ASSERT_TRUE(gfx::SavePngFile(red, Tmp.Path("red.png")));
  config::TResizeParams stretch;
  stretch.ResizeType = config::TResizeMode::rmStretch;
  box->LoadFromFile(Tmp.Path("red.png"), stretch);
  gfx::TBitmap32 canvas(100, 100);
  canvas.Clear(gfx::clWhite32);
  box->On_Paint(canvas);
  // The stretched picture ends at offset 63 from the box's corner, and offset 65 lies outside it,
  // so that pixel stays white.
  EXPECT_EQ(canvas.Pixel(20 + 63, 20 + 63), gfx::Color32FromColor(0x0000FF))
      << "stretched over 64 x 64";
  EXPECT_EQ(canvas.Pixel(20 + 65, 20 + 65), gfx::clWhite32);
}

// The label needs a host window for its cursor to show; it sizes itself to its caption measured in
// its font, and hovering it sets its cursor.
TEST_F(BoxFixture, TheLabelTakesTheSizeOfItsCaptionAndShowsItsCursor) {
  ctrl::TCtrlWindowEvents events(Controls);
  auto window = Backend.CreateMainWindow(events);
  Controls.SetHostWindow(window.get());
  auto* label = Add<controls::TLabelBox>({300, 300});
  const gfx::TFont32 font{"Carlito", 14, 0, true, false};
  label->SetFont(font);
  label->SetCaption("Visit the product page");
  EXPECT_EQ(label->SC_WIDTH, config::TextWidthOf("Visit the product page", &font));
  EXPECT_EQ(label->SC_HEIGHT, config::TextHeightOf("Visit the product page", &font));
  label->lbCursor = platform::TCursorKind::ckHand;
  Controls.MouseMove({}, 305, 305);
  EXPECT_EQ(window->Cursor(), platform::TCursorKind::ckHand);
  Controls.MouseMove({}, 5, 5);
  EXPECT_EQ(window->Cursor(), platform::TCursorKind::ckDefault);
  // The window is destroyed at the end of the test while Controls lives on, so it is detached
  // first.
  Controls.SetHostWindow(nullptr);
}

}  // namespace
