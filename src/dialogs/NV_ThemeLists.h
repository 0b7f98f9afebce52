// The lists of the settings dialog that come from folders: the languages of "Data/Language/"
// and the themes of the three theme folders, each with its about text and preview picture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/NV_FileTypes.h"

namespace dialogs {

struct TThemeKind {
  const char* LangKey;  // the sub-page's caption key in section "Settings"
  const char* Caption;
  const char* Folder;  // macro path of the folder that holds the themes
  const char* Param;   // the item of key "Theming" that names the current theme
};
extern const std::array<TThemeKind, 3> kThemeKinds;

struct TThemeRow {
  std::string Caption;  // "Name" of its about text, else the folder name
  std::string Folder;
  std::string Author;
  std::string Ver;
  std::string Date;
  std::string Desc;
  bool Current = false;
};

// Every sub-folder that holds a "ThemeData.NVS", by folder name; missing folders give none.
std::vector<TThemeRow> LoadThemeRows(const TThemeKind& kind);
// The theme's "Preview.png" (found in any letter case, the exact name first), or empty when
// there is none.
std::string PreviewPath(const TThemeKind& kind, const std::string& folder);
// The five lines of the description box.
std::string ThemeDescription(const TThemeRow& row);
// "Apply": makes Folder the current theme of its kind; Restart when the name changed.
TProblem ApplyTheme(const TThemeKind& kind, const std::string& folder, bool& restart);
// The text of the restart message.
std::string RestartText();

// The names of the language files (".NVL", any case) without their extension, sorted.
std::vector<std::string> LoadLanguages();
// Writes the language and reloads the texts.
TProblem ChooseLanguage(const std::string& name);

}  // namespace dialogs
