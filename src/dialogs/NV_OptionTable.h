// The option rows of the settings dialog: the options of config::OptionDescriptors that have a
// page there, each a check box or a number field writing its single item of section "Norvo";
// and the captions of the dialog. The views build their widgets from these; every write goes
// through WriteOptionValue.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/NV_OptionDescriptors.h"
#include "config/NV_Settings.h"
#include "dialogs/NV_FileTypes.h"

namespace dialogs {

using TOptionRow = config::TOptionDescriptor;

// The options the dialog shows on Page (and in Group there), in the order of their lines.
std::vector<const TOptionRow*> OptionRows(std::string_view page, std::string_view group);
// The row's value in the options in effect: a box 0 or 1, a field its number.
int CurrentValue(const TOptionRow& row);

// Writes one item and applies it: the options are reloaded and the controls arranged anew.
// Restart tells whether the change shows only after a restart (a theme name).
TProblem WriteOptionText(std::string_view key, std::string_view param, std::string_view value,
                         bool* restart = nullptr);
// Writes Row's item with Value (a box: 0 or 1) and applies it.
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
