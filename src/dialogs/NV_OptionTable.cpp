#include "dialogs/NV_OptionTable.h"

#include <algorithm>

#include "base/Ascii.h"
#include "config/NV_Convert.h"
#include "config/NV_PathMacros.h"
#include "ctrl/NV_CtrlManager.h"
#include "dialogs/NV_DialogNames.h"
#include "dialogs/NV_DialogTarget.h"

namespace dialogs {

namespace {

using O = config::TOptions;
using K = TOptionKind;

TOptionRow Check(std::string page, std::string group, std::string langKey, std::string caption, std::string key,
                 std::string param, std::function<int(const O&)> value, std::string enabledBy = {}) {
  return {std::move(page), std::move(group), std::move(langKey), std::move(caption), std::move(key),
          std::move(param), K::okCheck, 0, 1, std::move(enabledBy), std::move(value)};
}

TOptionRow Number(std::string page, std::string group, std::string langKey, std::string caption, std::string key,
                  std::string param, int min, int max, std::function<int(const O&)> value,
                  std::string enabledBy = {}) {
  return {std::move(page), std::move(group), std::move(langKey), std::move(caption), std::move(key),
          std::move(param), K::okNumber, min, max, std::move(enabledBy), std::move(value)};
}

// The three bars share their rows; Bar picks the options of one.
void AddBarRows(std::vector<TOptionRow>& rows, const std::string& name, const config::TBarOptions O::*bar) {
  rows.push_back(Number(name, "", "ItemSize", "Item Size", name, "ItemSize", 1, 256,
                        [bar](const O& o) { return (o.*bar).ItemSize; }));
  rows.push_back(Number(name, "", "ItemSpacing", "Item Spacing", name, "ItemSpacing", 0, 100,
                        [bar](const O& o) { return (o.*bar).ItemSpacing; }));
  rows.push_back(Check(name, "", "ShowHint", "Show Hint", name, "ShowHint", [bar](const O& o) { return int((o.*bar).ShowHint); }));
}

std::vector<TOptionRow> MakeOptionTable() {
  std::vector<TOptionRow> r;
  const std::string g = "General";
  r.push_back(Number(g, "Mouse", "MouseClickDelay", "Mouse Click Delay (ms)", "Mouse", "ClickDelay", 1, 2000, [](const O& o) { return o.Mouse.ClickDelay; }));
  r.push_back(Number(g, "Mouse", "ClickScroll", "Click Scroll", "Mouse", "ClickScroll", 1, 500, [](const O& o) { return o.Mouse.ClickScroll; }));
  r.push_back(Number(g, "Mouse", "WheelScroll", "Wheel Scroll", "Mouse", "WheelScroll", 1, 500, [](const O& o) { return o.Mouse.WheelScroll; }));
  r.push_back(Check(g, "Mouse", "StickyScrolling", "Sticky Scrolling", "Mouse", "StickyScroll", [](const O& o) { return int(o.Mouse.StickyScroll); }));
  r.push_back(Number(g, "Mouse", "DragThreshold", "Drag Threshold", "Mouse", "DragThreshold", 2, 20, [](const O& o) { return o.Mouse.DragThreshold; }));

  const std::string b = "Browsing";
  r.push_back(Check(g, b, "HideHiddenFiles", "Hide Hidden Files", b, "HideHidden", [](const O& o) { return int(o.Browsing.HideHidden); }));
  r.push_back(Check(g, b, "HideSystemFiles", "Hide System Files", b, "HideSystem", [](const O& o) { return int(o.Browsing.HideSystem); }));
  r.push_back(Check(g, b, "ShowFoldersFirst", "Show Folders First", b, "ShowFoldersFirst", [](const O& o) { return int(o.Browsing.ShowFoldersFirst); }));
  r.push_back(Check(g, b, "HideFileExtension", "Hide File Extension", b, "HideFileExtension", [](const O& o) { return int(o.Browsing.HideFileExtension); }));
  r.push_back(Check(g, b, "PlayNavigationSound", "Play Navigation Sound", "Media", "PlayNavSound", [](const O& o) { return int(o.Media.PlayNavSound); }));
  r.push_back(Number(g, b, "ItemWidth", "Item Width", b, "ItemWidth", 16, 1000, [](const O& o) { return o.Browsing.ItemWidth; }));
  r.push_back(Number(g, b, "ItemHeight", "Item Height", b, "ItemHeight", 16, 1000, [](const O& o) { return o.Browsing.ItemHeight; }));
  r.push_back(Check(g, b, "SmartFileGrouping", "Smart File Grouping", "General", "FolderGroup", [](const O& o) { return int(o.General.FolderGroup); }));
  r.push_back(Check(g, b, "HideFloppy", "Do not detect Floppy Drive:", b, "HideFloppy", [](const O& o) { return int(o.Browsing.HideFloppy); }));
  r.push_back(Check(g, b, "", "A:\\", b, "HideFloppyA", [](const O& o) { return int(o.Browsing.HideFloppyA); }, "HideFloppy"));
  r.push_back(Check(g, b, "", "B:\\", b, "HideFloppyB", [](const O& o) { return int(o.Browsing.HideFloppyB); }, "HideFloppy"));
  r.push_back(Check(g, b, "ShowRCIT", "Show Recently Created Item Tip (R.C.I.T.)", b, "R.C.I.T.", [](const O& o) { return int(o.Browsing.RCIT); }));
  r.push_back(Number(g, b, "DaysAgo", "days ago", b, "R.C.I.T.Value", 1, 30, [](const O& o) { return o.Browsing.RCITValue; }, "R.C.I.T."));
  r.push_back(Check(g, b, "BackgroundAnimation", "Background Animation", b, "AnimBackground", [](const O& o) { return int(o.Browsing.AnimBackground); }));
  r.push_back(Number(g, b, "BackgroundAnimationStep", "Step", b, "AnimBackgroundStep", 1, 50, [](const O& o) { return o.Browsing.AnimBackgroundStep; }, "AnimBackground"));

  const std::string s = "StartUp";
  r.push_back(Check(g, s, "RestoreLastSession", "Restore Last Session", s, "RestoreLastSession", [](const O& o) { return int(o.StartUp.RestoreLastSession); }));
  r.push_back(Check(g, s, "RestoreWindowPosition", "Restore Window Position", s, "RestorePosition", [](const O& o) { return int(o.StartUp.RestorePosition); }));
  r.push_back(Check(g, s, "RestoreWindowParams", "Restore Window Size", s, "RestoreWH", [](const O& o) { return int(o.StartUp.RestoreWH); }));

  r.push_back(Check(g, "Others", "SaveRecentTabs", "Save Recent Tabs", "SmartTabs", "SaveRecent", [](const O& o) { return int(o.SmartTabs.SaveRecent); }));
  r.push_back(Number(g, "Others", "", "", "SmartTabs", "MaxRecent", 0, 50, [](const O& o) { return o.SmartTabs.MaxRecent; }, "SaveRecent"));
  r.push_back(Number(g, "Others", "TipPopUpOffSet", "Tip Pop-Up Offset", "General", "TipDistance", 0, 200, [](const O& o) { return o.General.TipDistance; }));

  const std::string t = "SmartTabs";
  r.push_back(Number(t, "", "TabHeight", "Tab Height", t, "Height", 10, 100, [](const O& o) { return o.SmartTabs.Height; }));
  r.push_back(Number(t, "", "TabWidthMax", "Tab Width Max", t, "TabWidthMax", 1, 1000, [](const O& o) { return o.SmartTabs.TabWidthMax; }));
  r.push_back(Number(t, "", "TabWidthMin", "Tab Width Min", t, "TabWidthMin", 1, 1000, [](const O& o) { return o.SmartTabs.TabWidthMin; }));
  r.push_back(Number(t, "", "BtnWidthMax", "Button Width Max", t, "ButtonWidthMax", 1, 1000, [](const O& o) { return o.SmartTabs.ButtonWidthMax; }));
  r.push_back(Number(t, "", "TabSpacing", "Tab Spacing", t, "TabSpacing", 0, 100, [](const O& o) { return o.SmartTabs.TabSpacing; }));
  r.push_back(Number(t, "", "BtnSpacing", "Button Spacing", t, "ButtonSpacing", 0, 100, [](const O& o) { return o.SmartTabs.ButtonSpacing; }));
  r.push_back(Number(t, "", "BtnToTabSpacing", "Button to Tab Spacing", t, "ButtonToTabSpacing", 0, 100, [](const O& o) { return o.SmartTabs.ButtonToTabSpacing; }));
  r.push_back(Check(t, "", "Show+Tab", "Show \"+Tab\"", t, "ShowAddTab", [](const O& o) { return int(o.SmartTabs.ShowAddTab); }));
  r.push_back(Check(t, "", "TabPreview", "Tab Preview", t, "TabPreview", [](const O& o) { return int(o.SmartTabs.TabPreview); }));
  r.push_back(Check(t, "", "StickyTabPreview", "Sticky Tab Preview", t, "StickTabPreview", [](const O& o) { return int(o.SmartTabs.StickTabPreview); }, "TabPreview"));
  r.push_back(Check(t, "", "SmallTabsLeft", "Small Tabs Left", t, "SmallTabsLeft", [](const O& o) { return int(o.SmartTabs.SmallTabsLeft); }));
  r.push_back(Check(t, "", "SmallTabsRight", "Small Tabs Right", t, "SmallTabsRight", [](const O& o) { return int(o.SmartTabs.SmallTabsRight); }));
  r.push_back(Check(t, "", "SmallBtnLeft", "Small Buttons Left", t, "SmallButtonsLeft", [](const O& o) { return int(o.SmartTabs.SmallButtonsLeft); }));
  r.push_back(Check(t, "", "SmallBtnRight", "Small Buttons Right", t, "SmallButtonsRight", [](const O& o) { return int(o.SmartTabs.SmallButtonsRight); }));

  AddBarRows(r, "QuickBar", &O::QuickBar);
  AddBarRows(r, "PathBar", &O::PathBar);
  AddBarRows(r, "ActionBar", &O::ActionBar);

  const std::string e = "SmartEdit";
  r.push_back(Check(e, "", "PreviewSelected", "Preview Selected", e, "PreviewSelected", [](const O& o) { return int(o.SmartEdit.PreviewSelected); }));
  r.push_back(Check(e, "", "MenuAutoPopUp", "Menu Auto Pop-Up", e, "MenuAutoShow", [](const O& o) { return int(o.SmartEdit.MenuAutoShow); }));

  const std::string m = "SmartMenu";
  r.push_back(Number(m, "", "PopUpOffset", "Pop-Up Offset", m, "PopUpOffset", -100, 100, [](const O& o) { return o.SmartMenu.PopUpOffset; }));
  r.push_back(Number(m, "", "ItemSize", "Item Size", m, "ItemSize", 1, 100, [](const O& o) { return o.SmartMenu.ItemSize; }));
  r.push_back(Number(m, "", "ItemSpacing", "Item Spacing", m, "ItemSpacing", 0, 100, [](const O& o) { return o.SmartMenu.ItemSpacing; }));
  r.push_back(Number(m, "", "MenuWidth", "Standard Menu Width", m, "MenuWidth", 50, 1000, [](const O& o) { return o.SmartMenu.MenuWidth; }));
  return r;
}

// The captions that are not an option's: pages, groups, the theme and file type pages.
constexpr TCaption kOtherCaptions[] = {
    {"Language", "Language"},         {"General", "General"},
    {"StartUp", "Start Up"},          {"Mouse", "Mouse"},
    {"Browsing", "Browsing"},         {"Others", "Others"},
    {"SmartFileGroupingTip", ""},     {"SmartTabs", "Smart Tabs"},
    {"QuickBar", "QuickBar"},         {"PathBar", "PathBar"},
    {"ActionBar", "ActionBar"},       {"SmartEdit", "SmartEdit"},
    {"SmartMenu", "SmartMenu"},       {"Themes", "Themes"},
    {"ControlThemes", "Controls"},    {"ButtonThemes", "Button Icons"},
    {"FileIconThemes", "File Icons"}, {"Apply", "Apply"},
    {"Controls", "Controls"},         {"FileTypes", "File Types"},
    {"Extension", "Extension"},       {"Description", "Description"},
    {"Items", "Items"},               {"ItemProp", "Item Properties"},
    {"ID", "ID"},                     {"Caption", "Caption"},
    {"CMD", "Command"},               {"Param1", "Param 1"},
    {"Param2", "Param 2"},            {"Image", "Image"},
    {"Type", "Type"},                 {"Created", "Created"},
    {"Name:", "Name:"},               {"Author:", "Author:"},
    {"Version:", "Version:"},         {"Date:", "Date:"},
    {"Description:", "Description:"}, {"Customize", "Customize"},
};

std::vector<TCaption> MakeCaptionTable() {
  std::vector<TCaption> captions(std::begin(kOtherCaptions), std::end(kOtherCaptions));
  for (const TOptionRow& row : OptionTable()) {
    const bool known = std::any_of(captions.begin(), captions.end(),
                                   [&](const TCaption& c) { return row.LangKey == c.Key; });
    if (!row.LangKey.empty() && !known) captions.push_back({row.LangKey.c_str(), row.Caption.c_str()});
  }
  return captions;
}

}  // namespace

const std::vector<TCaption>& CaptionTable() {
  static const std::vector<TCaption> table = MakeCaptionTable();
  return table;
}

std::string Caption(std::string_view key) {
  for (const TCaption& caption : CaptionTable())
    if (key == caption.Key) return SettingsText(key, caption.Default);
  return SettingsText(key, key);
}

std::string HintKeyOf(const TOptionRow& row) {
  if (row.LangKey.empty()) return {};
  const std::string key = row.LangKey + "Tip";
  for (const TCaption& caption : CaptionTable())
    if (key == caption.Key) return key;
  return {};
}

const std::vector<TOptionRow>& OptionTable() {
  static const std::vector<TOptionRow> table = MakeOptionTable();
  return table;
}

const TOptionRow* FindOption(std::string_view key, std::string_view param) {
  for (const TOptionRow& row : OptionTable())
    if (base::SameTextAscii(row.Key, key) && base::SameTextAscii(row.Param, param)) return &row;
  return nullptr;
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

TProblem WriteOptionText(std::string_view key, std::string_view param, std::string_view value, bool* restart) {
  std::optional<bool> stored;
  try {
    stored = config::TryWriteOption(key, param, value);
  } catch (const config::EConvertError&) {
    stored = false;  // written; another value of the file is malformed
  }
  Apply();
  if (!stored) return WriteFailedText(config::ResolvePath("SettingsFile:\\"));
  if (restart != nullptr) *restart = *stored;
  return std::nullopt;
}

TProblem WriteOptionValue(const TOptionRow& row, int value) {
  if (row.Kind == K::okCheck) return WriteOptionText(row.Key, row.Param, value != 0 ? "1" : "0");
  return WriteOptionText(row.Key, row.Param, std::to_string(value));
}

}  // namespace dialogs
