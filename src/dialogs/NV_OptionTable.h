// The option widgets of the settings dialog as one table: where each sits (page, group), its
// caption (key of section "Settings" in the language file, with the English default), the
// single item it writes (key and item of section "Norvo") and how it reads its current value.
// The views build their widgets from it; every write goes through WriteOptionValue.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/NV_Settings.h"
#include "dialogs/NV_FileTypes.h"

namespace dialogs {

enum class TOptionKind { okCheck, okNumber };

struct TOptionRow {
  std::string Page;     // "General", "SmartTabs", "QuickBar", ... (a caption key)
  std::string Group;    // "Mouse", "Browsing", "StartUp", "Others" on "General"; else empty
  std::string LangKey;  // caption key; empty for a field that follows the box before it
  std::string Caption;  // the English default
  std::string Key;      // the key of section "Norvo"
  std::string Param;    // the item in it
  TOptionKind Kind = TOptionKind::okCheck;
  int Min = 0;
  int Max = 1;
  std::string EnabledBy;  // the item of the same key whose box enables this one; empty: always
  std::function<int(const config::TOptions&)> Value;
};

const std::vector<TOptionRow>& OptionTable();
// The row of Key and Param, or none.
const TOptionRow* FindOption(std::string_view key, std::string_view param);
int CurrentValue(const TOptionRow& row);

// Writes one item and applies it: the options are reloaded and the controls arranged anew.
// Restart tells whether the change shows only after a restart (a theme name).
TProblem WriteOptionText(std::string_view key, std::string_view param, std::string_view value, bool* restart = nullptr);
TProblem WriteOptionValue(const TOptionRow& row, int value);
// Reloads the options (a malformed value stops at itself) and arranges the controls.
void Apply();

// Every caption key of the dialog with its English default, for the language files.
struct TCaption {
  const char* Key;
  const char* Default;
};
const std::vector<TCaption>& CaptionTable();
// The caption of Key in the current language.
std::string Caption(std::string_view key);
// The caption key of Row's hint, "<LangKey>Tip" where the caption table has one; else empty.
std::string HintKeyOf(const TOptionRow& row);

}  // namespace dialogs
