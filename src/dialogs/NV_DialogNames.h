// Names the dialogs store as sections and keys of settings files, and the identifiers they
// give entries. A name the user typed is checked before anything is written, so the file
// always reads back as it was meant.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// Why Name cannot be a section or key name (empty, a line break, "[", "]" or "=" in it, or a
// leading ";"), as the message the user sees; nothing when it can.
std::optional<std::string> RefusedName(std::string_view name);

// The first of ID, ID + "_1", ID + "_2", ... that none of Taken is. Keys of settings files
// compare without regard to A-Z case, so neither does this: "open" would overwrite "Open".
std::string UniqueID(std::string_view id, const std::vector<std::string>& taken);

// The localized text of a dialog caption: section "Settings" of the language file.
std::string SettingsText(std::string_view key, std::string_view def);

// The message shown when a file could not be written; the file itself is left as it was.
std::string WriteFailedText(std::string_view path);

// The picture an item editor shows: Image (macros resolved) when the file exists, else the
// button theme's picture of the command, else none.
std::string ItemPicture(std::string_view image, std::string_view command);

}  // namespace dialogs
