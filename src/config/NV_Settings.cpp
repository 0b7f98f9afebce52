#include "config/NV_Settings.h"

#include "base/Ascii.h"
#include "config/NV_Convert.h"
#include "config/NV_Entries.h"
#include "config/NV_Ini.h"
#include "config/NV_OptionDescriptors.h"
#include "config/NV_ParamString.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Snapshot.h"

namespace config {

namespace {

TSnapshot<TOptions>& Snapshots() {
  static TSnapshot<TOptions> snapshots;
  return snapshots;
}

TParamString Key(std::string_view name) { return TParamString(ReadSetting("Norvo", name, "")); }

// The keys of the settings file's [Norvo] section, from one read of the file, so that a load
// never mixes two versions of it.
class TStoredKeys {
 public:
  TStoredKeys() : FFile(LoadIniFile(ResolvePath("SettingsFile:\\"))) {}
  TParamString operator()(std::string_view name) const {
    return TParamString(FFile ? FFile->ReadString("Norvo", name, "") : std::string());
  }

 private:
  std::optional<TIniFile> FFile;
};

// Every item of key Key from its text P into O, the defaults for missing ones.
void ReadKey(std::string_view key, const TParamString& p, TOptions& o) {
  const TOptions defaults;
  for (const TOptionDescriptor& option : OptionDescriptors())
    if (option.Key == key) option.Read(p, o, defaults);
}

// Whether two texts of key "Window" read as the same placement; a malformed one is never the
// same as anything.
bool SameWindow(const TParamString& a, const TParamString& b) {
  TOptions first, second;
  try {
    ReadKey("Window", a, first);
    ReadKey("Window", b, second);
  } catch (const EConvertError&) {
    return false;
  }
  return first.Window == second.Window;
}

// Item after item, in table order, straight into O: when a value is malformed the items
// before it are already in O and the rest still hold their previous values.
void ReadOptions(TOptions& o) {
  const TOptions defaults;
  const TStoredKeys keys;
  std::string_view key;
  TParamString p;
  for (const TOptionDescriptor& option : OptionDescriptors()) {
    if (option.Key != key) {
      key = option.Key;
      p = keys(key);
    }
    option.Read(p, o, option.KeepsCurrent ? o : defaults);
  }
}

bool IsThemeName(std::string_view key, std::string_view param) {
  return base::SameTextAscii(key, "Theming") &&
         (base::SameTextAscii(param, "ControlTheme") || base::SameTextAscii(param, "ButtonTheme") ||
          base::SameTextAscii(param, "FilesTheme"));
}

}  // namespace

std::shared_ptr<const TOptions> Options() { return Snapshots().Get(); }

void SetOptions(const TOptions& options) {
  TPathContext context = *PathContext();
  context.ControlTheme = options.Theming.ControlTheme;
  context.ButtonTheme = options.Theming.ButtonTheme;
  context.FilesTheme = options.Theming.FilesTheme;
  context.Lang = options.General.Lang;
  Snapshots().Set(std::make_shared<const TOptions>(options));
  SetPathContext(std::move(context));
}

void LoadOptions() {
  TPathContext context = *PathContext();
  context.AppFolder = FindAppFolder();
  SetPathContext(std::move(context));

  TOptions next = *Options();
  try {
    ReadOptions(next);
  } catch (...) {
    SetOptions(next);
    throw;
  }
  SetOptions(next);
}

bool SaveWindowPlacement(const TWindowPlacement& placement) {
  std::shared_ptr<const TOptions> options = Options();
  const TParamString stored(ReadSetting("Norvo", "Window", ""));
  TParamString window = stored;
  window.SetParam("Maximized", placement.Maximized);
  if (!placement.Maximized && options->StartUp.RestorePosition) {
    window.SetParam("PosX", placement.Left);
    window.SetParam("PosY", placement.Top);
  }
  if (!placement.Maximized && options->StartUp.RestoreWH) {
    window.SetParam("Width", placement.ClientWidth);
    window.SetParam("Height", placement.ClientHeight);
  }
  // A placement that reads as the stored one (or as the defaults, when none is stored) is not
  // written: a start that changed nothing leaves the file alone.
  if (SameWindow(window, stored)) return true;
  return window.SaveToIni("SettingsFile:\\", "Norvo", "Window");
}

std::optional<bool> TryWriteOption(std::string_view key, std::string_view param,
                                   std::string_view value) {
  bool theme = IsThemeName(key, param);
  auto stored = [&] { return Key(key).GetParam(param, ""); };
  std::string before = theme ? stored() : std::string();
  if (!TParamString().SaveToIni("SettingsFile:\\", "Norvo", key, param, value)) return std::nullopt;
  bool restart = theme && stored() != before;
  LoadOptions();
  return restart;
}

bool WriteOption(std::string_view key, std::string_view param, std::string_view value) {
  return TryWriteOption(key, param, value).value_or(false);
}

bool WriteOption(std::string_view key, std::string_view param, int value) {
  return WriteOption(key, param, std::string_view(std::to_string(value)));
}

bool WriteOption(std::string_view key, std::string_view param, bool value) {
  return WriteOption(key, param, std::string_view(value ? "1" : "0"));
}

}  // namespace config
