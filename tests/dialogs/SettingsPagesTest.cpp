/*
 * Tests the settings dialog's parts: option rows written to the [Norvo] section and read back,
 * hint keys, theme lists and previews, choosing a language, a failed write, and the search folder
 * list. Before each fixture test, SetUp enters the application folder, writes settings naming the
 * "dark" control theme, and loads the options.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/AppFolderFixture.h"
#include "config/NV_Entries.h"
#include "config/NV_LocaleManager.h"
#include "ctrl/NV_ViewContext.h"
#include "dialogs/NV_DialogTarget.h"
#include "dialogs/NV_OptionTable.h"
#include "dialogs/NV_SearchFolders.h"
#include "dialogs/NV_ThemeLists.h"

namespace dialogs {
namespace {

class SettingsPages : public config::testing::AppFolderTest {
 protected:
  void SetUp() override {
    AppFolderTest::SetUp();
    EnterAppFolder();
    WriteFile("Data/Settings.NVS", "[Norvo]\nTheming=ControlTheme(dark)\n");
    config::LoadOptions();
  }
};

TEST_F(SettingsPages, EveryOptionWritesItsOwnItemAndReadsItBack) {
  for (const TOptionRow& row : config::OptionDescriptors()) {
    if (!row.Shown()) continue;
    SCOPED_TRACE(row.Key + "." + row.Param);
    // A bool is flipped from its current value; any other type is given its row's maximum.
    const int value = row.Type == config::TOptionType::otBool ? 1 - CurrentValue(row) : row.Max;
    EXPECT_EQ(WriteOptionValue(row, value), std::nullopt);
    EXPECT_EQ(CurrentValue(row), value);
    // The -1 fallback makes a missing parameter fail the comparison instead of matching by chance.
    EXPECT_EQ(
        config::TParamString(config::ReadSetting("Norvo", row.Key, "")).GetParam(row.Param, -1),
        value);
  }
}

TEST(SettingsHints, OnlyOptionsWithATipTextHaveAHint) {
  int hinted = 0;
  for (const TOptionRow& row : config::OptionDescriptors()) {
    const std::string hint = HintKeyOf(row);
    if (hint.empty()) continue;
    ++hinted;
    EXPECT_EQ(hint, row.LangKey + "Tip");
  }
  // FolderGroup is the only option with a tip text, and its hint key is its language key plus
  // "Tip".
  EXPECT_EQ(hinted, 1);
  EXPECT_EQ(HintKeyOf(*config::FindOption("General", "FolderGroup")), "SmartFileGroupingTip");
  EXPECT_EQ(HintKeyOf(*config::FindOption("Browsing", "HideHidden")), "");
}

TEST_F(SettingsPages, ThemeListsShowFoldersWithThemeData) {
  WriteFile("Data/Themes/Controls/Dark/ThemeData.NVS", "[Other]\nK=V\n");
  WriteFile("Data/Themes/Controls/Light/ThemeData.NVS", "[About]\nName=Light One\nAuthor=Ann\n");
  WriteFile("Data/Themes/Controls/Light/Preview.png", "png");
  WriteFile("Data/Themes/Controls/Empty/readme.txt", "no theme data");
  WriteFile("Data/Themes/Controls/Plain.NVS", "a file");
  // Only Dark and Light hold ThemeData.NVS, so the empty folder and the plain file give no rows.
  const std::vector<TThemeRow> rows = LoadThemeRows(kThemeKinds[0]);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Caption, "Dark");
  // Dark's data has no [About] section, so each field falls back to a text naming it and the
  // caption to the folder name.
  EXPECT_EQ(rows[0].Author + rows[0].Ver + rows[0].Date + rows[0].Desc, "AuthorVerDateDesc");
  // Current matches the folder "Dark" against the setting's "dark" without case.
  EXPECT_TRUE(rows[0].Current);  // named "dark" in the settings
  EXPECT_EQ(rows[1].Caption, "Light One");
  EXPECT_FALSE(rows[1].Current);
  EXPECT_EQ(PreviewPath(kThemeKinds[0], "Dark"), "");
  EXPECT_EQ(PreviewPath(kThemeKinds[0], "Light"), PathOf("Data/Themes/Controls/Light/Preview.png"));
  EXPECT_EQ(ThemeDescription(rows[1]),
            "Name: Light One\nAuthor: Ann\nVersion: Ver\nDate: Date\nDescription: Desc");
  EXPECT_TRUE(LoadThemeRows(kThemeKinds[2]).empty());  // no such folder

  bool restart = false;
  // Choosing a theme other than the current one asks for a restart and writes the folder name.
  EXPECT_EQ(ApplyTheme(kThemeKinds[0], "Light", restart), std::nullopt);
  EXPECT_TRUE(restart);
  EXPECT_EQ(config::ReadSetting("Norvo", "Theming", ""), "ControlTheme(Light)");
  EXPECT_EQ(ApplyTheme(kThemeKinds[0], "", restart), std::nullopt);
  // An empty name succeeds and asks for no restart.
  EXPECT_FALSE(restart);
}

TEST_F(SettingsPages, APreviewIsFoundWhateverTheCaseOfItsName) {
  WriteFile("Data/Themes/Buttons/Lower/ThemeData.NVS", "[About]\n");
  WriteFile("Data/Themes/Buttons/Lower/preview.PNG", "png");
  WriteFile("Data/Themes/Buttons/Both/ThemeData.NVS", "[About]\n");
  WriteFile("Data/Themes/Buttons/Both/PREVIEW.png", "png");
  WriteFile("Data/Themes/Buttons/Both/Preview.png", "png");
  WriteFile("Data/Themes/Buttons/Other/ThemeData.NVS", "[About]\n");
  WriteFile("Data/Themes/Buttons/Other/Preview.jpg", "jpg");
  EXPECT_EQ(PreviewPath(kThemeKinds[1], "Lower"), PathOf("Data/Themes/Buttons/Lower/preview.PNG"));
  // The exactly spelled "Preview.png" wins over other spellings, and a .jpg is never a preview.
  EXPECT_EQ(PreviewPath(kThemeKinds[1], "Both"), PathOf("Data/Themes/Buttons/Both/Preview.png"))
      << "exact first";
  EXPECT_EQ(PreviewPath(kThemeKinds[1], "Other"), "");
}

TEST_F(SettingsPages, ChoosingALanguageSwitchesTheTexts) {
  WriteFile("Data/Language/English.NVL", "[Settings]\nGeneral=General\n");
  WriteFile("Data/Language/German.NVL", "[Settings]\nGeneral=Allgemein\n");
  WriteFile("Data/Language/notes.txt", "");
  WriteFile("Data/Language/Old.nvl.bak", "");
  config::TLocaleManager language;
  config::SetLocaleManager(&language);
  ctrl::TViewContext view;  // the view the dialog was opened from reloads its language
  view.Language = &language;
  SetDialogTarget(&view);
  // Only .NVL files count, matched without case, and are listed without the extension.
  EXPECT_EQ(LoadLanguages(), (std::vector<std::string>{"English", "German"}));
  EXPECT_EQ(ChooseLanguage("German"), std::nullopt);
  EXPECT_EQ(config::ReadSetting("Norvo", "General", ""), "Lang(German)");
  EXPECT_EQ(Caption("General"), "Allgemein");
  // German has no StartUp text, so the English default shows.
  EXPECT_EQ(Caption("StartUp"), "Start Up");  // the English default
  // Clears the globals so no later test reaches these local objects after they are gone.
  SetDialogTarget(nullptr);
  config::SetLocaleManager(nullptr);
}

TEST_F(SettingsPages, AWriteThatFailsIsReported) {
  std::filesystem::remove(Settings);
  // With the settings file removed, the write reports a problem and creates no file.
  EXPECT_TRUE(WriteOptionValue(*config::FindOption("Mouse", "DragThreshold"), 9).has_value());
  EXPECT_FALSE(std::filesystem::exists(Settings));
}

TEST(SearchFolders, EditsAListAndHandsItOverOnce) {
  TSearchFoldersModel model;
  std::vector<std::vector<std::string>> commits;
  model.AddPath({"/a", "/b"},
                [&](const std::vector<std::string>& paths) { commits.push_back(paths); });
  model.Add("/c");
  model.Remove(0);
  // Index 7 is out of range and changes nothing.
  model.Remove(7);
  EXPECT_EQ(model.Numbers(), (std::vector<std::string>{"1", "2"}));
  model.Ok();
  // The second Ok hands nothing over, so the list is committed once, with "/b" and "/c".
  model.Ok();
  EXPECT_EQ(commits, (std::vector<std::vector<std::string>>{{"/b", "/c"}}));
}

}  // namespace
}  // namespace dialogs
