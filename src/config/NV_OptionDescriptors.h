// The one table of the global options: for each item of a key of section "Norvo", the member
// of TOptions it fills, how a number read from the file is limited, and where the settings
// dialog shows it. The loader reads in table order, the dialog builds its rows from it, and
// writing formats an item as the loader reads it back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/NV_Settings.h"

namespace config {

class TParamString;

enum class TOptionType { otBool, otInt, otText };

// How a number read from the file is limited (the dialog's Min and Max only bound what the
// dialog offers): not at all; a size later code divides by, 1 to kMaxSettingPixels; a spacing,
// offset or place, within kMaxSettingPixels either way; a count, at least 0.
enum class TReadLimit { rlNone, rlSize, rlPixels, rlCount };

using TOptionMember = std::variant<bool*, int*, std::string*>;

struct TOptionDescriptor {
  std::string Key;    // the key of section "Norvo"
  std::string Param;  // the item in it
  TOptionType Type = TOptionType::otBool;
  TOptionMember (*Member)(TOptions&) = nullptr;
  TReadLimit Limit = TReadLimit::rlNone;
  bool KeepsCurrent = false;  // a load without the item keeps the value in effect

  // The settings dialog; an option without a page has no row there.
  std::string Page;     // "General", "SmartTabs", "QuickBar", ... (a caption key)
  std::string Group;    // "Mouse", "Browsing", "StartUp", "Others" on "General"; else empty
  int Line = 0;         // its row within page and group
  std::string LangKey;  // caption key; empty for a field that follows the box before it
  std::string Caption;  // the English default
  int Min = 0;          // the range a number field offers
  int Max = 1;
  std::string EnabledBy;  // the item of the same key whose box enables this one; empty: always

  bool Shown() const { return !Page.empty(); }
  // A truth value as 0 or 1, a number as it is; 0 for a text.
  int Value(const TOptions& options) const;
  void SetValue(TOptions& options, int value) const;
  // The item's value as the settings file stores it: "1"/"0", decimal, the text.
  std::string Text(const TOptions& options) const;
  // Takes the item from P into Options, Defaults for a missing one, limited as the table says.
  // A malformed number or truth value throws EConvertError and leaves Options as it was.
  void Read(const TParamString& p, TOptions& options, const TOptions& defaults) const;
};

// Every option, keys in the order the loader takes them.
const std::vector<TOptionDescriptor>& OptionDescriptors();
// The option of Key and Param (A-Z without regard to case), or none.
const TOptionDescriptor* FindOption(std::string_view key, std::string_view param);

// Writes the one item of Option with its value in Options, as WriteOption does (TryWriteOption:
// nothing when the settings file is missing or could not be written; otherwise whether the
// change needs a restart).
std::optional<bool> TryWriteOption(const TOptionDescriptor& option, const TOptions& options);

}  // namespace config
