/*
 * Lists the themes of each kind and the language files from their data folders, and writes a
 * chosen theme or language with WriteOptionText. A theme folder counts only when it holds
 * ThemeData.NVS, whose About section fills the row. The current theme of a kind is that kind's
 * item of the "Theming" key in section "Norvo", or "default" when the item is unset. Choosing a
 * language also reloads the target view's texts.
 */
#include "dialogs/NV_ThemeLists.h"

#include <algorithm>
#include <filesystem>

#include "base/Ascii.h"
#include "config/NV_Entries.h"
#include "config/NV_Ini.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "config/NV_System.h"
#include "ctrl/NV_ViewContext.h"
#include "dialogs/NV_DialogNames.h"
#include "dialogs/NV_DialogTarget.h"
#include "dialogs/NV_OptionTable.h"

namespace dialogs {

namespace fs = std::filesystem;

const std::array<TThemeKind, 3> kThemeKinds{{
    {"ControlThemes", "Controls", "DataPath:\\Themes\\Controls\\", "ControlTheme"},
    {"ButtonThemes", "Button Icons", "DataPath:\\Themes\\Buttons\\", "ButtonTheme"},
    {"FileIconThemes", "File Icons", "DataPath:\\Themes\\FileIcons\\", "FilesTheme"},
}};

namespace {

// The names in Folder, sorted; none when it cannot be listed.
std::vector<fs::directory_entry> Listing(const std::string& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  // An error while opening or stepping ends the listing, keeping what was read so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  // Names compare by their characters, so the order is case-sensitive.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

}  // namespace

std::vector<TThemeRow> LoadThemeRows(const TThemeKind& kind) {
  const std::string current = config::TParamString(config::ReadSetting("Norvo", "Theming", ""))
                                  .GetParam(kind.Param, "default");
  std::vector<TThemeRow> rows;
  for (const fs::directory_entry& entry : Listing(config::ResolvePath(kind.Folder))) {
    std::error_code error;
    const std::string data = (entry.path() / "ThemeData.NVS").string();
    // Plain files and folders without ThemeData.NVS are left out; an error from is_directory
    // counts as not a folder.
    if (!entry.is_directory(error) || !config::PathExists(data, config::TPathKind::pkAny)) continue;
    const std::string folder = entry.path().filename().string();
    auto about = [&](const char* key, const std::string& def) {
      return config::IniReadString(data, "About", key, def);
    };
    // A missing Name shows the folder name, and each other missing field shows its own key, e.g.
    // "Author". Current matches the folder ignoring ASCII case, so a setting of "dark" marks the
    // folder "Dark".
    rows.push_back({about("Name", folder), folder, about("Author", "Author"), about("Ver", "Ver"),
                    about("Date", "Date"), about("Desc", "Desc"),
                    base::SameTextAscii(folder, current)});
  }
  return rows;
}

std::string PreviewPath(const TThemeKind& kind, const std::string& folder) {
  // Theme makers spell the name as they like: the exact name first, then any letter case.
  const std::string path = config::ExistingPathIgnoringCase(
      config::ResolvePath(std::string(kind.Folder) + folder + "\\Preview.png"));
  return !path.empty() && config::PathExists(path, config::TPathKind::pkAny) ? path : std::string();
}

std::string ThemeDescription(const TThemeRow& row) {
  // Language files trim their values, so the blank after each label is added here.
  auto line = [](const char* key, const std::string& value) {
    // The label's key is its own default, e.g. "Author:".
    return SettingsText(key, key) + " " + value;
  };
  return line("Name:", row.Caption) + "\n" + line("Author:", row.Author) + "\n" +
         line("Version:", row.Ver) + "\n" + line("Date:", row.Date) + "\n" +
         line("Description:", row.Desc);
}

TProblem ApplyTheme(const TThemeKind& kind, const std::string& folder, bool& restart) {
  restart = false;
  // An empty choice writes nothing and reports neither a problem nor a restart.
  if (folder.empty()) return std::nullopt;
  return WriteOptionText("Theming", kind.Param, folder, &restart);
}

std::string RestartText() {
  return config::Localized("Messages", "PleaseRestart", "Please Restart Norvo");
}

std::vector<std::string> LoadLanguages() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : Listing(config::ResolvePath("DataPath:\\Language\\"))) {
    const std::string name = entry.path().filename().string();
    // Only a name ending in ".NVL" can be loaded as a language ("Old.NVL.bak" cannot).
    if (!base::AsciiUpperCase(name).ends_with(".NVL")) continue;
    // stem drops the last extension, so "de.nvl" gives "de"; the names keep the sorted order of
    // Listing.
    names.push_back(entry.path().stem().string());
  }
  return names;
}

TProblem ChooseLanguage(const std::string& name) {
  TProblem problem = WriteOptionText("General", "Lang", name);
  ctrl::TViewContext* view = DialogTarget();
  // The texts reload even when the write failed; its problem is returned afterwards.
  if (config::TLocaleManager* language = view != nullptr ? view->Language : nullptr)
    language->Load();
  return problem;
}

}  // namespace dialogs
