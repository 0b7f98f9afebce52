/*
 * Checks names the user typed before they become settings keys, makes identifiers unique, and
 * builds the localized texts the dialogs show. It also picks the picture an item editor shows.
 * Localized supplies every message, with the English text as the fallback.
 */
#include "dialogs/NV_DialogNames.h"

#include <algorithm>

#include "base/Ascii.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"

namespace dialogs {

std::optional<std::string> RefusedName(std::string_view name) {
  const size_t first = name.find_first_not_of(" \t");
  const bool breaks = first == std::string_view::npos ||
                      name.find_first_of("\r\n[]=") != std::string_view::npos || name[first] == ';';
  if (!breaks) return std::nullopt;
  return config::Localized("Messages", "BadName", "This name can not be stored:") + " \"" +
         std::string(name) + "\"";
}

// Suffixes count up from 1 and are always added to the original id, e.g. "A" with "a" and "A_1"
// taken gives "A_2".
std::string UniqueID(std::string_view id, const std::vector<std::string>& taken) {
  auto used = [&](std::string_view candidate) {
    return std::any_of(taken.begin(), taken.end(), [&](const std::string& other) {
      return base::SameTextAscii(other, candidate);
    });
  };
  std::string candidate(id);
  for (int n = 1; used(candidate); ++n) candidate = std::string(id) + "_" + std::to_string(n);
  return candidate;
}

std::string SettingsText(std::string_view key, std::string_view def) {
  return config::Localized("Settings", key, def);
}

std::string WriteFailedText(std::string_view path) {
  return config::Localized("Messages", "WriteFailed", "The change could not be saved to:") + " " +
         std::string(path);
}

std::string ItemPicture(std::string_view image, std::string_view command) {
  const std::string own = config::ResolvePath(image);
  // The item's own image wins only when it is named and exists; otherwise the theme picture
  // "<command>.png" is tried.
  if (!image.empty() && config::PathExists(own, config::TPathKind::pkAny)) return own;
  const std::string themed = config::ResolvePath("ButtonsTheme:\\" + std::string(command) + ".png");
  return !command.empty() && config::PathExists(themed, config::TPathKind::pkAny) ? themed
                                                                                  : std::string();
}

}  // namespace dialogs
