/*
 * Builds the option table once, in the order the loader reads it. Option ties a key and item to a
 * pair of pointers-to-member and derives the item's type; Box and Field add the dialog's page,
 * group, row, caption and range. Each descriptor's Member function hands out the address of its
 * member as a variant. Value, SetValue, Text and Read all dispatch on that variant, and Read
 * passes numbers through Limited. FindOption scans the finished table, and TryWriteOption formats
 * an item with Text before passing it on to be written.
 */
#include "config/NV_OptionDescriptors.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "base/Ascii.h"
#include "config/NV_ParamString.h"

namespace config {

namespace {

using O = TOptions;
using enum TReadLimit;

template <auto Group, auto Item>
TOptionMember MemberOf(TOptions& options) {
  // Group and Item are template arguments, so each option gets its own stateless function whose
  // address fits the plain function pointer Member. The pointer returned becomes the variant
  // alternative of the member's type.
  return &((options.*Group).*Item);
}

template <typename T>
constexpr TOptionType TypeOf() {
  // Anything that is neither bool nor int is reported as text.
  if constexpr (std::is_same_v<T, bool>)
    return TOptionType::otBool;
  else if constexpr (std::is_same_v<T, int>)
    return TOptionType::otInt;
  else
    return TOptionType::otText;
}

// Item Param of Key, held in member Item of member Group of TOptions; not on the dialog.
template <auto Group, auto Item>
TOptionDescriptor Option(std::string key, std::string param, TReadLimit limit = rlNone) {
  using TValue = std::remove_cvref_t<decltype((std::declval<O&>().*Group).*Item)>;
  TOptionDescriptor option;
  option.Key = std::move(key);
  option.Param = std::move(param);
  option.Type = TypeOf<TValue>();
  // The address of this instantiation, which reaches exactly this member of any TOptions it is
  // given.
  option.Member = &MemberOf<Group, Item>;
  option.Limit = limit;
  return option;
}

// Where the dialog shows an option: its page, its group there and its row in the group.
struct TPlace {
  std::string Page;
  std::string Group;
  int Line = 0;
};

// Option on the dialog as a check box.
TOptionDescriptor Box(TOptionDescriptor option, TPlace place, std::string langKey,
                      std::string caption, std::string enabledBy = {}) {
  option.Page = std::move(place.Page);
  option.Group = std::move(place.Group);
  option.Line = place.Line;
  option.LangKey = std::move(langKey);
  option.Caption = std::move(caption);
  option.EnabledBy = std::move(enabledBy);
  return option;
}

// Option on the dialog as a number field offering Min to Max.
TOptionDescriptor Field(TOptionDescriptor option, TPlace place, std::string langKey,
                        std::string caption, int min, int max, std::string enabledBy = {}) {
  // Field is a Box with a range added; Min and Max bound only what the dialog offers, while
  // reading from the file is bounded by Limit.
  option = Box(std::move(option), std::move(place), std::move(langKey), std::move(caption),
               std::move(enabledBy));
  option.Min = min;
  option.Max = max;
  return option;
}

// The three bars share their items; each has a page of its own.
template <auto Bar>
void AddBar(std::vector<TOptionDescriptor>& table, const std::string& name) {
  using B = TBarOptions;
  // Line sets the row, not the order of the pushes: ShowHint is pushed first but shows on row 2,
  // below size (row 0) and spacing (row 1).
  table.push_back(
      Box(Option<Bar, &B::ShowHint>(name, "ShowHint"), {name, "", 2}, "ShowHint", "Show Hint"));
  table.push_back(Field(Option<Bar, &B::ItemSize>(name, "ItemSize", rlSize), {name, "", 0},
                        "ItemSize", "Item Size", 1, 256));
  table.push_back(Field(Option<Bar, &B::ItemSpacing>(name, "ItemSpacing", rlPixels), {name, "", 1},
                        "ItemSpacing", "Item Spacing", 0, 100));
}

// The order of the pushes is the loader's order. An option that only goes through Option has no
// page and no row on the dialog.
std::vector<TOptionDescriptor> MakeTable() {
  std::vector<TOptionDescriptor> t;
  using Th = TThemingOptions;
  t.push_back(Option<&O::Theming, &Th::ControlTheme>("Theming", "ControlTheme"));
  t.push_back(Option<&O::Theming, &Th::FilesTheme>("Theming", "FilesTheme"));
  t.push_back(Option<&O::Theming, &Th::ButtonTheme>("Theming", "ButtonTheme"));
  t.push_back(Option<&O::Theming, &Th::BackgroundMode>("Theming", "BackgroundMode"));

  using S = TStartUpOptions;
  // "StartUp" serves both as the key in the file and as the group on page "General".
  const std::string g = "General", u = "StartUp";
  t.push_back(Box(Option<&O::StartUp, &S::RestoreLastSession>(u, "RestoreLastSession"), {g, u, 0},
                  "RestoreLastSession", "Restore Last Session"));
  t.push_back(Box(Option<&O::StartUp, &S::RestorePosition>(u, "RestorePosition"), {g, u, 1},
                  "RestoreWindowPosition", "Restore Window Position"));
  t.push_back(Box(Option<&O::StartUp, &S::RestoreWH>(u, "RestoreWH"), {g, u, 2},
                  "RestoreWindowParams", "Restore Window Size"));

  // A reload without these keeps the sound that is in effect.
  using Me = TMediaOptions;
  t.push_back(Option<&O::Media, &Me::NavSound>("Media", "NavSound"));
  // t.back() is the descriptor just pushed, so the flag is set only after the push.
  t.back().KeepsCurrent = true;
  // Key "Media" in the file, yet the box is on row 4 of the Browsing group on page General: key
  // and place are independent.
  t.push_back(Box(Option<&O::Media, &Me::PlayNavSound>("Media", "PlayNavSound"), {g, "Browsing", 4},
                  "PlayNavigationSound", "Play Navigation Sound"));
  t.back().KeepsCurrent = true;

  using W = TWindowOptions;
  t.push_back(Option<&O::Window, &W::PosX>("Window", "PosX", rlPixels));
  t.push_back(Option<&O::Window, &W::PosY>("Window", "PosY", rlPixels));
  t.push_back(Option<&O::Window, &W::Width>("Window", "Width", rlPixels));
  t.push_back(Option<&O::Window, &W::Height>("Window", "Height", rlPixels));
  t.push_back(Option<&O::Window, &W::Maximized>("Window", "Maximized"));

  using Mo = TMouseOptions;
  const std::string m = "Mouse";
  // StickyScroll (row 3) is pushed before WheelScroll (row 2); the rows follow Line.
  t.push_back(Field(Option<&O::Mouse, &Mo::ClickDelay>(m, "ClickDelay"), {g, m, 0},
                    "MouseClickDelay", "Mouse Click Delay (ms)", 1, 2000));
  t.push_back(Field(Option<&O::Mouse, &Mo::ClickScroll>(m, "ClickScroll", rlPixels), {g, m, 1},
                    "ClickScroll", "Click Scroll", 1, 500));
  t.push_back(Box(Option<&O::Mouse, &Mo::StickyScroll>(m, "StickyScroll"), {g, m, 3},
                  "StickyScrolling", "Sticky Scrolling"));
  t.push_back(Field(Option<&O::Mouse, &Mo::WheelScroll>(m, "WheelScroll", rlPixels), {g, m, 2},
                    "WheelScroll", "Wheel Scroll", 1, 500));
  t.push_back(Field(Option<&O::Mouse, &Mo::DragThreshold>(m, "DragThreshold", rlPixels), {g, m, 4},
                    "DragThreshold", "Drag Threshold", 2, 20));

  using Br = TBrowsingOptions;
  const std::string b = "Browsing";
  t.push_back(Box(Option<&O::Browsing, &Br::HideHidden>(b, "HideHidden"), {g, b, 0},
                  "HideHiddenFiles", "Hide Hidden Files"));
  t.push_back(Box(Option<&O::Browsing, &Br::HideSystem>(b, "HideSystem"), {g, b, 1},
                  "HideSystemFiles", "Hide System Files"));
  t.push_back(Box(Option<&O::Browsing, &Br::HideFileExtension>(b, "HideFileExtension"), {g, b, 3},
                  "HideFileExtension", "Hide File Extension"));
  t.push_back(Box(Option<&O::Browsing, &Br::ShowFoldersFirst>(b, "ShowFoldersFirst"), {g, b, 2},
                  "ShowFoldersFirst", "Show Folders First"));
  t.push_back(Field(Option<&O::Browsing, &Br::ItemWidth>(b, "ItemWidth", rlSize), {g, b, 5},
                    "ItemWidth", "Item Width", 16, 1000));
  t.push_back(Field(Option<&O::Browsing, &Br::ItemHeight>(b, "ItemHeight", rlSize), {g, b, 6},
                    "ItemHeight", "Item Height", 16, 1000));
  t.push_back(Box(Option<&O::Browsing, &Br::HideFloppy>(b, "HideFloppy"), {g, b, 8}, "HideFloppy",
                  "Do not detect Floppy Drive:"));
  // The A: and B: boxes have no caption key and are enabled by the HideFloppy box of the same key,
  // which sits just above them on row 8.
  t.push_back(Box(Option<&O::Browsing, &Br::HideFloppyA>(b, "HideFloppyA"), {g, b, 9}, "", "A:\\",
                  "HideFloppy"));
  t.push_back(Box(Option<&O::Browsing, &Br::HideFloppyB>(b, "HideFloppyB"), {g, b, 10}, "", "B:\\",
                  "HideFloppy"));
  // The item's name in the file is "R.C.I.T.", and RCITValue's EnabledBy names this item, not the
  // member.
  t.push_back(Box(Option<&O::Browsing, &Br::RCIT>(b, "R.C.I.T."), {g, b, 11}, "ShowRCIT",
                  "Show Recently Created Item Tip (R.C.I.T.)"));
  // The "days ago" field on row 12 is enabled by the R.C.I.T. box on row 11.
  t.push_back(Field(Option<&O::Browsing, &Br::RCITValue>(b, "R.C.I.T.Value"), {g, b, 12}, "DaysAgo",
                    "days ago", 1, 30, "R.C.I.T."));
  t.push_back(Box(Option<&O::Browsing, &Br::AnimBackground>(b, "AnimBackground"), {g, b, 13},
                  "BackgroundAnimation", "Background Animation"));
  t.push_back(Field(Option<&O::Browsing, &Br::AnimBackgroundStep>(b, "AnimBackgroundStep"),
                    {g, b, 14}, "BackgroundAnimationStep", "Step", 1, 50, "AnimBackground"));

  using Ge = TGeneralOptions;
  t.push_back(Option<&O::General, &Ge::Lang>(g, "Lang"));  // the dialog's language list
  t.push_back(Field(Option<&O::General, &Ge::TipDistance>(g, "TipDistance", rlPixels),
                    {g, "Others", 2}, "TipPopUpOffSet", "Tip Pop-Up Offset", 0, 200));
  // Stored under key General, but shown on row 7 of the Browsing group.
  t.push_back(Box(Option<&O::General, &Ge::FolderGroup>(g, "FolderGroup"), {g, b, 7},
                  "SmartFileGrouping", "Smart File Grouping"));

  // Each bar gets its own page, named like its key, with the same three items.
  AddBar<&O::QuickBar>(t, "QuickBar");
  AddBar<&O::ActionBar>(t, "ActionBar");
  AddBar<&O::PathBar>(t, "PathBar");

  using E = TSmartEditOptions;
  const std::string e = "SmartEdit";
  t.push_back(Box(Option<&O::SmartEdit, &E::PreviewSelected>(e, "PreviewSelected"), {e, "", 0},
                  "PreviewSelected", "Preview Selected"));
  t.push_back(Box(Option<&O::SmartEdit, &E::MenuAutoShow>(e, "MenuAutoShow"), {e, "", 1},
                  "MenuAutoPopUp", "Menu Auto Pop-Up"));

  using Ta = TSmartTabsOptions;
  const std::string s = "SmartTabs";
  // rlSize: a height read from the file is at least 1, so later code may divide by it.
  t.push_back(Field(Option<&O::SmartTabs, &Ta::Height>(s, "Height", rlSize), {s, "", 0},
                    "TabHeight", "Tab Height", 10, 100));
  t.push_back(Box(Option<&O::SmartTabs, &Ta::TabPreview>(s, "TabPreview"), {s, "", 8}, "TabPreview",
                  "Tab Preview"));
  t.push_back(Box(Option<&O::SmartTabs, &Ta::StickTabPreview>(s, "StickTabPreview"), {s, "", 9},
                  "StickyTabPreview", "Sticky Tab Preview", "TabPreview"));
  t.push_back(Box(Option<&O::SmartTabs, &Ta::SmallTabsLeft>(s, "SmallTabsLeft"), {s, "", 10},
                  "SmallTabsLeft", "Small Tabs Left"));
  t.push_back(Box(Option<&O::SmartTabs, &Ta::SmallTabsRight>(s, "SmallTabsRight"), {s, "", 11},
                  "SmallTabsRight", "Small Tabs Right"));
  t.push_back(Box(Option<&O::SmartTabs, &Ta::SmallButtonsLeft>(s, "SmallButtonsLeft"), {s, "", 12},
                  "SmallBtnLeft", "Small Buttons Left"));
  t.push_back(Box(Option<&O::SmartTabs, &Ta::SmallButtonsRight>(s, "SmallButtonsRight"),
                  {s, "", 13}, "SmallBtnRight", "Small Buttons Right"));
  t.push_back(Box(Option<&O::SmartTabs, &Ta::ShowAddTab>(s, "ShowAddTab"), {s, "", 7}, "Show+Tab",
                  "Show \"+Tab\""));
  t.push_back(Field(Option<&O::SmartTabs, &Ta::TabSpacing>(s, "TabSpacing", rlPixels), {s, "", 4},
                    "TabSpacing", "Tab Spacing", 0, 100));
  t.push_back(Field(Option<&O::SmartTabs, &Ta::ButtonSpacing>(s, "ButtonSpacing", rlPixels),
                    {s, "", 5}, "BtnSpacing", "Button Spacing", 0, 100));
  t.push_back(
      Field(Option<&O::SmartTabs, &Ta::ButtonToTabSpacing>(s, "ButtonToTabSpacing", rlPixels),
            {s, "", 6}, "BtnToTabSpacing", "Button to Tab Spacing", 0, 100));
  t.push_back(Field(Option<&O::SmartTabs, &Ta::ButtonWidthMax>(s, "ButtonWidthMax", rlPixels),
                    {s, "", 3}, "BtnWidthMax", "Button Width Max", 1, 1000));
  t.push_back(Field(Option<&O::SmartTabs, &Ta::TabWidthMin>(s, "TabWidthMin", rlSize), {s, "", 2},
                    "TabWidthMin", "Tab Width Min", 1, 1000));
  t.push_back(Field(Option<&O::SmartTabs, &Ta::TabWidthMax>(s, "TabWidthMax", rlSize), {s, "", 1},
                    "TabWidthMax", "Tab Width Max", 1, 1000));
  // A count: the recent tabs' list is cut to it. Both sit among the general page's "Others".
  t.push_back(Field(Option<&O::SmartTabs, &Ta::MaxRecent>(s, "MaxRecent", rlCount),
                    {g, "Others", 1}, "", "", 0, 50, "SaveRecent"));
  // MaxRecent above has no caption key or caption, so its field follows this box, on row 1 after
  // this box's row 0. It is pushed first, so the loader reads MaxRecent before SaveRecent.
  t.push_back(Box(Option<&O::SmartTabs, &Ta::SaveRecent>(s, "SaveRecent"), {g, "Others", 0},
                  "SaveRecentTabs", "Save Recent Tabs"));

  using Mn = TSmartMenuOptions;
  const std::string n = "SmartMenu";
  // The dialog offers negative offsets down to -100; rlPixels lets the file hold any value down to
  // -kMaxSettingPixels.
  t.push_back(Field(Option<&O::SmartMenu, &Mn::PopUpOffset>(n, "PopUpOffset", rlPixels), {n, "", 0},
                    "PopUpOffset", "Pop-Up Offset", -100, 100));
  t.push_back(Field(Option<&O::SmartMenu, &Mn::ItemSize>(n, "ItemSize", rlSize), {n, "", 1},
                    "ItemSize", "Item Size", 1, 100));
  t.push_back(Field(Option<&O::SmartMenu, &Mn::ItemSpacing>(n, "ItemSpacing", rlPixels), {n, "", 2},
                    "ItemSpacing", "Item Spacing", 0, 100));
  t.push_back(Field(Option<&O::SmartMenu, &Mn::MenuWidth>(n, "MenuWidth", rlSize), {n, "", 3},
                    "MenuWidth", "Standard Menu Width", 50, 1000));

  using P = TPathsOptions;
  // Text items: Read takes the default as a string_view of the copied fallback.
  t.push_back(Option<&O::Paths, &P::GeneralImage>("Paths", "GeneralImage"));
  t.push_back(Option<&O::Paths, &P::SearchImage>("Paths", "SearchImage"));
  t.push_back(Option<&O::Paths, &P::QDriveImage>("Paths", "QDriveImage"));

  // rlNone: this number is taken from the file with no bound at all.
  t.push_back(Option<&O::Cache, &TCacheOptions::PictureMiB>("Cache", "PictureMiB"));
  return t;
}

// For example, 0 under rlSize becomes 1, -3 under rlCount becomes 0, and under rlPixels any value
// within ±kMaxSettingPixels stays as it is.
int Limited(int value, TReadLimit limit) {
  switch (limit) {
    case rlNone:
      return value;
    case rlSize:
      return std::clamp(value, 1, kMaxSettingPixels);
    case rlPixels:
      return std::clamp(value, -kMaxSettingPixels, kMaxSettingPixels);
    case rlCount:
      return std::max(0, value);
  }
  // Reached only by a value outside the four enumerators, which passes through unchanged.
  return value;
}

}  // namespace

// A bool becomes 0 or 1 through int(), and an int is returned as it is.
int TOptionDescriptor::Value(const TOptions& options) const {
  // Member only hands out the address; nothing is written through it here.
  return std::visit(
      [](auto* member) -> int {
        // decltype(member) is the pointer type itself, so it is compared with std::string*, not
        // with std::string.
        if constexpr (std::is_same_v<decltype(member), std::string*>)
          return 0;
        else
          return int(*member);
      },
      Member(const_cast<TOptions&>(options)));
}

// Any nonzero value turns a truth value on: 5 gives true. A text member is left untouched.
void TOptionDescriptor::SetValue(TOptions& options, int value) const {
  std::visit(
      [value](auto* member) {
        using T = std::remove_pointer_t<decltype(member)>;
        if constexpr (std::is_same_v<T, bool>)
          *member = value != 0;
        else if constexpr (std::is_same_v<T, int>)
          *member = value;
      },
      Member(options));
}

// A bool becomes "1" or "0" and an int its decimal form, e.g. -5 as "-5", the forms Read takes
// back.
std::string TOptionDescriptor::Text(const TOptions& options) const {
  return std::visit(
      [](auto* member) -> std::string {
        using T = std::remove_pointer_t<decltype(member)>;
        if constexpr (std::is_same_v<T, bool>)
          return *member ? "1" : "0";
        else if constexpr (std::is_same_v<T, int>)
          return std::to_string(*member);
        else
          return *member;
      },
      Member(const_cast<TOptions&>(options)));
}

// The same Member function is applied to both objects, so the alternative std::get asks for on the
// defaults' variant is always the one this member has.
void TOptionDescriptor::Read(const TParamString& p, TOptions& options,
                             const TOptions& defaults) const {
  std::visit(
      [&](auto* member) {
        using T = std::remove_pointer_t<decltype(member)>;
        // The default is copied before anything is written: Defaults may be Options itself.
        const T fallback = *std::get<T*>(Member(const_cast<TOptions&>(defaults)));
        // Only the int path goes through Limited. A default outside the limit is therefore also
        // clamped when the item is missing.
        if constexpr (std::is_same_v<T, int>)
          *member = Limited(p.GetParam(Param, fallback), Limit);
        else if constexpr (std::is_same_v<T, bool>)
          *member = p.GetParam(Param, fallback);
        else
          *member = p.GetParam(Param, std::string_view(fallback));
      },
      Member(options));
}

const std::vector<TOptionDescriptor>& OptionDescriptors() {
  // A function-local static: built on the first call, and the reference stays valid for the
  // program's lifetime.
  static const std::vector<TOptionDescriptor> table = MakeTable();
  return table;
}

// Linear scan that returns the first match, with key and item both compared without regard to A-Z
// case. The pointer points into the static table.
const TOptionDescriptor* FindOption(std::string_view key, std::string_view param) {
  for (const TOptionDescriptor& option : OptionDescriptors())
    if (base::SameTextAscii(option.Key, key) && base::SameTextAscii(option.Param, param))
      return &option;
  return nullptr;
}

std::optional<bool> TryWriteOption(const TOptionDescriptor& option, const TOptions& options) {
  // Formats with Text, so the file gets the form Read takes back; the result is whatever the
  // string overload reports.
  return TryWriteOption(option.Key, option.Param, option.Text(options));
}

}  // namespace config
