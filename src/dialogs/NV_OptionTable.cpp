/*
 * Builds the settings dialog's caption table from the fixed page and group captions, plus the
 * language key of each shown option descriptor, and looks up captions and hint keys in it. It also
 * picks the shown rows of a page and group in line order, reads their values from the options in
 * effect, and writes changes with config::TryWriteOption. Every write is followed by Apply, which
 * reloads the options and resizes the target view's controls, whether or not the write stored its
 * value.
 */
#include "dialogs/NV_OptionTable.h"

#include <algorithm>

#include "config/NV_Convert.h"
#include "config/NV_PathMacros.h"
#include "ctrl/NV_CtrlManager.h"
#include "dialogs/NV_DialogNames.h"
#include "dialogs/NV_DialogTarget.h"

namespace dialogs {

namespace {

// The captions that are not an option's: pages, groups, the theme and file type pages.
constexpr TCaption kOtherCaptions[] = {
    {"Language", "Language"},
    {"General", "General"},
    {"StartUp", "Start Up"},
    {"Mouse", "Mouse"},
    {"Browsing", "Browsing"},
    {"Others", "Others"},
    {"SmartFileGroupingTip", ""},
    {"SmartTabs", "Smart Tabs"},
    {"QuickBar", "QuickBar"},
    {"PathBar", "PathBar"},
    {"ActionBar", "ActionBar"},
    {"SmartEdit", "SmartEdit"},
    {"SmartMenu", "SmartMenu"},
    {"Themes", "Themes"},
    {"ControlThemes", "Controls"},
    {"ButtonThemes", "Button Icons"},
    {"FileIconThemes", "File Icons"},
    {"Apply", "Apply"},
    {"Controls", "Controls"},
    {"FileTypes", "File Types"},
    {"Extension", "Extension"},
    {"Description", "Description"},
    {"Items", "Items"},
    {"ItemProp", "Item Properties"},
    {"ID", "ID"},
    {"Caption", "Caption"},
    {"CMD", "Command"},
    {"Param1", "Param 1"},
    {"Param2", "Param 2"},
    {"Image", "Image"},
    {"Type", "Type"},
    {"Created", "Created"},
    {"Name:", "Name:"},
    {"Author:", "Author:"},
    {"Version:", "Version:"},
    {"Date:", "Date:"},
    {"Description:", "Description:"},
    {"Customize", "Customize"},
};

// Starts from kOtherCaptions and appends each shown row's LangKey once, with the row's Caption as
// its default. A key already present, whether from the fixed list or an earlier row, is skipped,
// and so is an empty one.
std::vector<TCaption> MakeCaptionTable() {
  std::vector<TCaption> captions(std::begin(kOtherCaptions), std::end(kOtherCaptions));
  for (const TOptionRow& row : config::OptionDescriptors()) {
    if (!row.Shown()) continue;
    const bool known = std::any_of(captions.begin(), captions.end(),
                                   [&](const TCaption& c) { return row.LangKey == c.Key; });
    if (!row.LangKey.empty() && !known)
      captions.push_back({row.LangKey.c_str(), row.Caption.c_str()});
  }
  return captions;
}

}  // namespace

// Built on the first call and kept for the process, so the descriptors are scanned only once.
const std::vector<TCaption>& CaptionTable() {
  static const std::vector<TCaption> table = MakeCaptionTable();
  return table;
}

// A key in the table falls back to its listed default, e.g. "StartUp" to "Start Up"; any other key
// passes itself as the default.
std::string Caption(std::string_view key) {
  for (const TCaption& caption : CaptionTable())
    if (key == caption.Key) return SettingsText(key, caption.Default);
  return SettingsText(key, key);
}

std::string HintKeyOf(const TOptionRow& row) {
  if (row.LangKey.empty()) return {};
  // For a LangKey of "SmartFileGrouping" this is "SmartFileGroupingTip", a fixed entry, so it is
  // returned; a key without such an entry gives empty.
  const std::string key = row.LangKey + "Tip";
  for (const TCaption& caption : CaptionTable())
    if (key == caption.Key) return key;
  return {};
}

std::vector<const TOptionRow*> OptionRows(std::string_view page, std::string_view group) {
  std::vector<const TOptionRow*> rows;
  for (const TOptionRow& row : config::OptionDescriptors())
    if (row.Shown() && row.Page == page && row.Group == group) rows.push_back(&row);
  // Stable, so rows with equal Line keep their descriptor order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TOptionRow* a, const TOptionRow* b) { return a->Line < b->Line; });
  return rows;
}

int CurrentValue(const TOptionRow& row) { return row.Value(*config::Options()); }

void Apply() {
  try {
    config::LoadOptions();
  } catch (const config::EConvertError&) {
    // The options up to the malformed value are in effect; the dialog goes on.
  }
  ctrl::TViewContext* view = DialogTarget();
  if (ctrl::TCtrlManager* manager = view != nullptr ? view->Controls : nullptr) manager->Resize();
}

namespace {

// Runs Write (a TryWriteOption) and applies the options, whatever it stored.
template <typename TWrite>
TProblem Stored(TWrite write, bool* restart) {
  std::optional<bool> stored;
  try {
    // An empty result means nothing was stored; true or false becomes the restart flag.
    stored = write();
  } catch (const config::EConvertError&) {
    stored = false;  // written; another value of the file is malformed
  }
  // Runs before the result is checked, so the options are reloaded even after a failed write.
  Apply();
  if (!stored) return WriteFailedText(config::ResolvePath("SettingsFile:\\"));
  if (restart != nullptr) *restart = *stored;
  return std::nullopt;
}

}  // namespace

TProblem WriteOptionText(std::string_view key, std::string_view param, std::string_view value,
                         bool* restart) {
  return Stored([&] { return config::TryWriteOption(key, param, value); }, restart);
}

TProblem WriteOptionValue(const TOptionRow& row, int value) {
  // Changes a copy of the options in effect; the options themselves change only when Apply reloads
  // what was written.
  config::TOptions options = *config::Options();
  row.SetValue(options, value);
  return Stored([&] { return config::TryWriteOption(row, options); }, nullptr);
}

}  // namespace dialogs
