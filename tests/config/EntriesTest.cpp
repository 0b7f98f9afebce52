/*
 * Exercises the parameter-string layer over INI files. TParamString loads and saves whole keys or
 * single items. WriteIniParam edits one Name(value) item inside a stored value. Other readers turn
 * such values into resize parameters, work areas, rectangles and fonts. File cases run in a fresh
 * application folder. They reach Data/ through the "DataPath:\" form and Data/Settings.NVS through
 * "SettingsFile:\". The pure parsing cases use plain TEST and need no folder.
 */
#include <filesystem>

#include "AppFolderFixture.h"
#include "config/NV_Convert.h"
#include "config/NV_Entries.h"
#include "config/NV_Ini.h"

namespace config {
namespace {

using Entries = testing::AppFolderTest;

TEST_F(Entries, LoadFromIniKeepsTheKeyInFront) {
  WriteFile("Data/Theme.NVS", "[Items]\nImage(Background) = DrawMode(stretch)\n");
  TParamString ps;
  // The section "items" matches "[Items]" without regard to case. The loaded string keeps the key
  // in front, in "key = value" form.
  EXPECT_TRUE(ps.LoadFromIni("DataPath:\\Theme.NVS", "items", "Image(Background)", ""));
  EXPECT_EQ(ps.PS_STRING, "Image(Background) = DrawMode(stretch)");
  // A missing key returns false, yet PS_STRING is still filled from the default with the key in
  // front.
  EXPECT_FALSE(ps.LoadFromIni("DataPath:\\Theme.NVS", "Items", "Missing", "DrawMode(full)"));
  EXPECT_EQ(ps.PS_STRING, "Missing = DrawMode(full)");
  EXPECT_FALSE(
      ps.LoadFromIni("DataPath:\\Theme.NVS", "Items", "Image(Background)", "DrawMode(stretch)"));

  TParamString untouched{"keep"};
  // When the file is missing, the earlier contents of PS_STRING stay as they were.
  EXPECT_FALSE(untouched.LoadFromIni("DataPath:\\None.NVS", "Items", "Image(Background)", ""));
  EXPECT_EQ(untouched.PS_STRING, "keep");
}

TEST_F(Entries, LoadedValuesDoNotGrowWhenSaved) {
  WriteFile("Data/Settings.NVS", "[Norvo]\nThemeWindow=LastPath(/a), Width(300)\n");
  // Three load, edit and save rounds catch a value that grows with each save. After round 2,
  // LastPath is /b2 and Width(300) is unchanged.
  for (int round = 0; round < 3; ++round) {
    TParamString ps;
    ASSERT_TRUE(ps.LoadFromIni("SettingsFile:\\", "Norvo", "ThemeWindow", ""));
    ps.SetParam("LastPath", "/b" + std::to_string(round));
    ASSERT_TRUE(ps.SaveToIni("SettingsFile:\\", "Norvo", "ThemeWindow"));
  }
  EXPECT_EQ(ReadSetting("Norvo", "ThemeWindow", ""), "LastPath(/b2), Width(300)");
}

TEST_F(Entries, SaveToIniNeverMakesTheFile) {
  TParamString ps{"A(1)"};
  // Neither the whole-key save nor the single-item save creates a missing Settings.NVS; both
  // return false.
  EXPECT_FALSE(ps.SaveToIni("SettingsFile:\\", "Norvo", "K"));
  EXPECT_FALSE(ps.SaveToIni("SettingsFile:\\", "Norvo", "K", "A", 2));
  EXPECT_FALSE(std::filesystem::exists(Settings));

  WriteFile("Data/Settings.NVS", "[Norvo]\nMouse=ClickDelay(250), X(a=b)\n");
  // Once the file exists, ClickDelay is replaced in place and the unknown Sticky is appended, with
  // true stored as 1. X(a=b) survives, and PS_STRING mirrors what was written.
  EXPECT_TRUE(ps.SaveToIni("SettingsFile:\\", "Norvo", "Mouse", "ClickDelay", 300));
  EXPECT_TRUE(ps.SaveToIni("SettingsFile:\\", "Norvo", "Mouse", "Sticky", true));
  EXPECT_EQ(ReadSetting("Norvo", "Mouse", ""), "ClickDelay(300), X(a=b), Sticky(1)");
  EXPECT_EQ(ps.PS_STRING, "ClickDelay(300), X(a=b), Sticky(1)");
}

TEST_F(Entries, ReadSettingDefaults) {
  EXPECT_EQ(ReadSetting("Norvo", "Mouse", "d"), "d");  // no file
  WriteFile("Data/Settings.NVS", "[Norvo]\nMouse = x\n");
  // Section and key names match without case, and the blanks around "=" are not part of the value.
  EXPECT_EQ(ReadSetting("norvo", "MOUSE", "d"), "x");
  EXPECT_EQ(ReadSetting("Norvo", "Window", "d"), "d");
  EXPECT_EQ(ReadSetting("Other", "Mouse", "d"), "d");
}

TEST_F(Entries, WriteIniParam) {
  std::string file =
      WriteFile("Data/T.NVS", "[S]\nFont=Name(Arial)\nEmpty=\nOther=CMD(a=b),,X(1)\n");
  struct Case {
    const char* Ident;
    const char* Param;
    const char* Value;
    const char* Stored;
  } cases[] = {
      {"Font", "Size", "12", "Name(Arial), Size(12)"},
      {"Empty", "Size", "12", "Size(12)"},       // written without the blank in front
      {"Other", "X", "2", "CMD(a=b),,X(2)"},     // nothing else of the value changes
      {"Other", "x", "3", "CMD(a=b),,X(3)"},     // the shared locator: names without case (A-Z)
      {"Font", "Name", "", "Name(), Size(12)"},  // an empty value is stored, not removed
      {"New", "P", "", "P()"},
  };
  // The cases run in order against one file, so each Stored value shows the effect of all the
  // writes so far. For example, the Font/Name row still sees the Size(12) that the first row
  // added.
  for (const Case& c : cases) {
    EXPECT_TRUE(WriteIniParam(file, "S", c.Ident, c.Param, c.Value));
    EXPECT_EQ(IniReadString(file, "S", c.Ident, "?"), c.Stored) << c.Ident << "." << c.Param;
  }
  // Checks the raw bytes, because IniReadString trims its result and would hide a leading blank.
  EXPECT_NE(ReadFile("Data/T.NVS").find("Empty=Size(12)\n"), std::string::npos);  // no blank
}

// A stored value with a bracket that never closes takes an item once and keeps it.
TEST_F(Entries, WritesAfterAValueNeverClosedDoNotGrowTheFile) {
  std::string file =
      WriteFile("Data/Settings.NVS", "[Norvo]\nFont=Name(x\nMouse=Cmd(a, Delay(1)\n");
  // Each round writes into both broken values. The results show that the first round closes the
  // open bracket, and later rounds find the appended item instead of adding another.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(WriteIniParam(file, "Norvo", "Font", "Size", 5));
    TParamString ps;
    EXPECT_TRUE(ps.SaveToIni("SettingsFile:\\", "Norvo", "Mouse", "Delay", 2));
  }
  EXPECT_EQ(IniReadString(file, "Norvo", "Font", ""), "Name(x), Size(5)");
  // Delay(1) sits inside the unclosed Cmd( and so is not taken as the Delay item; a separate
  // Delay(2) is appended after it.
  EXPECT_EQ(IniReadString(file, "Norvo", "Mouse", ""), "Cmd(a, Delay(1)), Delay(2)");
  gfx::TFont32 font;
  TParamString stored;
  stored.LoadFromIni("SettingsFile:\\", "Norvo", "Font", "");
  // The repaired value parses as a font spec: Name x and Size 5.
  ApplyFontSpec(font, stored.PS_STRING);
  EXPECT_EQ(font.Name, "x");
  EXPECT_EQ(font.Size, 5);
}

TEST_F(Entries, WriteIniParamMakesFilesOnlyInExistingFolders) {
  // A missing parent folder makes the write fail, and no folder is created. An existing Data
  // folder lets a new file be made.
  EXPECT_FALSE(WriteIniParam(PathOf("Nowhere/ThemeData.NVS"), "S", "K", "P", 1));
  EXPECT_FALSE(std::filesystem::exists(PathOf("Nowhere")));
  EXPECT_TRUE(WriteIniParam(PathOf("Data/ThemeData.NVS"), "FileHolder", "Image(Background)",
                            "Align", "TopLeft"));
  EXPECT_EQ(IniReadString(PathOf("Data/ThemeData.NVS"), "FileHolder", "Image(Background)", ""),
            "Align(TopLeft)");
}

TEST(ResizeParams, Read) {
  struct Case {
    const char* Text;
    TResizeParams Expected;
  } cases[] = {
      {"", {TResizeMode::rmFull, 2, 2, 2, 2, 0, 0, 0, 0}},
      {"DrawMode(Stretch)", {TResizeMode::rmNone, 2, 2, 2, 2, 0, 0, 0, 0}},  // exact words only
      {"DrawMode(stretchprop)", {TResizeMode::rmStretchProp, 2, 2, 2, 2, 0, 0, 0, 0}},
      {"DrawMode(horiz)", {TResizeMode::rmHorizontal, 2, 2, 2, 2, 0, 0, 0, 0}},
      {"DrawMode(vert)", {TResizeMode::rmVertical, 2, 2, 2, 2, 0, 0, 0, 0}},
      {"DrawMode(none)", {TResizeMode::rmNone, 2, 2, 2, 2, 0, 0, 0, 0}},
      {"Margins(Left[0])", {TResizeMode::rmFull, 2, 2, 0, 2, 0, 0, 0, 0}},
      {"DrawMode(stretch), Margins(Left[1], Top[2], Right[3], Bottom[4]), "
       "DrawOffset(Left[5], Top[6], Right[7], Bottom[-8])",
       {TResizeMode::rmStretch, 2, 4, 1, 3, 5, 6, 7, -8}},
      {"DrawOffset(Left(9))",
       {TResizeMode::rmFull, 2, 2, 2, 2, 0, 0, 0, 0}},  // inner items use [ ]
  };
  // After the mode, the expected values are the margins in the order Top, Bottom, Left, Right,
  // then the offsets Left, Top, Right, Bottom. For example, Margins(Left[1], Top[2], Right[3],
  // Bottom[4]) gives 2, 4, 1, 3. Empty text gives rmFull, while an unknown word gives rmNone.
  for (const Case& c : cases) {
    TResizeParams params;
    // MarginTop is preset to 99 and every case expects 2. This shows that ReadResizeParams resets
    // every field before parsing, instead of overwriting only the items it finds.
    params.MarginTop = 99;
    ReadResizeParams(c.Text, params);
    EXPECT_EQ(params, c.Expected) << c.Text;
  }
  TResizeParams params;
  // A non-numeric margin throws EConvertError instead of being skipped.
  EXPECT_THROW(ReadResizeParams("Margins(Top[x])", params), EConvertError);
}

TEST_F(Entries, LoadResizeParamsAndWorkArea) {
  WriteFile("Data/T.NVS",
            "[Bar]\nImage(Back)=WorkArea(Left[6], Top[2], Right[6], Bottom[2]), DrawMode(vert)\n");
  TResizeParams params;
  // The key found gives DrawMode(vert). The next call's key is missing, so the default text gives
  // rmStretch.
  LoadResizeParams("DataPath:\\T.NVS", "Bar", "Image(Back)", "", params);
  EXPECT_EQ(params.ResizeType, TResizeMode::rmVertical);
  LoadResizeParams("DataPath:\\T.NVS", "Bar", "Image(Cursor)", "DrawMode(stretch)", params);
  EXPECT_EQ(params.ResizeType, TResizeMode::rmStretch);

  int l = -1, t = -1, r = -1, b = -1;
  // The bracketed sides inside WorkArea map to l, t, r, b as 6, 2, 6, 2.
  LoadWorkArea(l, t, r, b, "DataPath:\\T.NVS", "Bar", "Image(Back)",
               "Left(0), Top(0), Right(0), Bottom(0)");
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{6, 2, 6, 2}));
  // The usual default holds no "WorkArea" item: a missing key gives zeros.
  LoadWorkArea(l, t, r, b, "DataPath:\\T.NVS", "Bar", "Image(None)",
               "Left(1), Top(20), Right(6), Bottom(20)");
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 0, 0, 0}));
}

TEST(AreaTexts, WorkAreasAndRectangles) {
  int l = -1, t = -1, r = -1, b = -1;
  // Only bracketed items inside WorkArea count, so Left(9) outside it is ignored. Sides that are
  // not named become 0 rather than keeping -1.
  ReadWorkArea("Image(Bar) = WorkArea(Left[6], Bottom[-2]), Left(9)", l, t, r, b);
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{6, 0, 0, -2}));
  ReadWorkArea("Left[1], WorkArea(Top(3))", l, t, r, b);  // only [ ] items inside WorkArea
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_THROW(ReadWorkArea("WorkArea(Top[x])", l, t, r, b), EConvertError);

  gfx::TRect rect;
  // Only top-level parenthesised items set sides, so Inner(Top(1)) leaves Top alone. Sides that
  // are not named become 2. gfx::Rect takes Left, Top, Right, Bottom.
  ReadRectEntry("Rect(Caption) = Left(5), Bottom(-3), Inner(Top(1))", rect);
  EXPECT_EQ(rect, gfx::Rect(5, 2, 2, -3));
  // Fractional numbers are rejected with EConvertError.
  EXPECT_THROW(ReadRectEntry("Top(1.5)", rect), EConvertError);
}

TEST_F(Entries, FontEntriesRoundTrip) {
  std::string file =
      WriteFile("Data/T.NVS", "[Items]\nFont(Item.Hot)=Name(Calibri), Size(11), Bold(1)\n");
  gfx::TFont32 font;
  font.Name = "Sans";
  font.Size = 9;
  font.Color = 0x123456;
  font.Italic = true;
  LoadFontEntry(font, "DataPath:\\T.NVS", "Items", "Item.Hot", "");
  EXPECT_EQ(font.Name, "Calibri");
  EXPECT_EQ(font.Size, 11);
  EXPECT_EQ(font.Color, 0x123456);  // missing: the font's own
  EXPECT_TRUE(font.Bold);
  EXPECT_FALSE(font.Italic);  // missing: off

  font.Color = 0x0000FF;
  font.Italic = true;
  // The items come out in the order Name, Color, Size, Bold, Italic, with Color in decimal:
  // 0x0000FF is written as 255.
  SaveFontEntry(font, file, "Items", "Item.Sel");
  EXPECT_EQ(IniReadString(file, "Items", "Font(Item.Sel)", ""),
            "Name(Calibri), Color(255), Size(11), Bold(1), Italic(1)");
  gfx::TFont32 back;
  LoadFontEntry(back, "DataPath:\\T.NVS", "Items", "Item.Sel", "");
  // Loading the saved entry into a default font gives a font equal to the one saved.
  EXPECT_EQ(back, font);

  gfx::TFont32 spec;
  // Color accepts $-prefixed hex, and a flag accepts True as well as 1.
  ApplyFontSpec(spec, "Color($FF0000), Italic(True)");
  EXPECT_EQ(spec.Color, 0xFF0000);
  EXPECT_TRUE(spec.Italic);
  EXPECT_THROW(ApplyFontSpec(spec, "Size(big)"), EConvertError);
}

TEST_F(Entries, RectEntry) {
  WriteFile("Data/T.NVS", "[S]\nRect(Caption)=Left(5), Right(-3)\n");
  gfx::TRect rect;
  LoadRectEntry(rect, "DataPath:\\T.NVS", "S", "Caption", "");
  // Sides that are not named default to 2. The next call's key is missing, so its default text
  // Top(7) is used instead.
  EXPECT_EQ(rect, gfx::Rect(5, 2, -3, 2));
  LoadRectEntry(rect, "DataPath:\\T.NVS", "S", "Missing", "Top(7)");
  EXPECT_EQ(rect, gfx::Rect(2, 7, 2, 2));
}

}  // namespace
}  // namespace config
