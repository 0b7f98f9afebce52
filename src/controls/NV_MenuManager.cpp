/*
 * Reads the menu file into named menu definitions and builds menu levels from them for the view's
 * smart menu. The constructor calls Load, which fills FMenus from ReadDefinitions. GetMenu merges
 * the entries of the named menus into one TMenuHolder through AddMenuEntry, which skips an entry
 * that is already held. The PopUpMenu overloads find the smart menu, build the level and hand it
 * over; each does nothing when there is no menu.
 */
#include "controls/NV_MenuManager.h"

#include "base/Ascii.h"
#include "config/NV_Format.h"
#include "config/NV_Ini.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "controls/NV_SmartMenu.h"
#include "ctrl/NV_CtrlManager.h"

namespace controls {

namespace {

// Entries compare by their command and two parameters, exactly.
bool SameEntry(ctrl::TSmartCtrl& control, const config::TParamString& params) {
  // A parameter the control lacks compares as empty, so an entry without P2 equals a definition
  // without P2.
  const ctrl::TCtrlParams& values = *control.Parts().Parameters;
  for (const char* id : {"CMD", "P1", "P2"}) {
    const ctrl::TParamValue* value = values.FindParam(id);
    if ((value != nullptr ? value->pvString : std::string()) != params.GetParam(id, ""))
      return false;
  }
  return true;
}

}  // namespace

TSmartMenu* TopSmartMenu(const ctrl::TViewContext& context) {
  return data::RoleOf<TSmartMenu>(context.Menu);
}

bool PopUpMenu(const ctrl::TViewContext& context, ctrl::TSmartCtrl* sender,
               const std::vector<std::string>& names) {
  TMenuManager* manager = context.Menus;
  TSmartMenu* menu = TopSmartMenu(context);
  if (manager == nullptr || menu == nullptr) return false;
  manager->PopUpMenu(sender, menu, names);
  // Returns what the menu reports after the pop-up, not merely that a pop-up was asked for.
  return menu->Showing();
}

void AddMenuEntry(const ctrl::TViewContext& context, TMenuHolder& holder, ctrl::TSmartCtrl* sender,
                  const config::TParamString& params) {
  if (params.GetParam("CMD", "").empty()) return;  // the "Params" line and malformed lines
  // Held entries that are not live are ignored, so they cannot block a new one.
  for (int i = 0; i < holder.EntryCount(); ++i)
    if (ctrl::TSmartCtrl* entry = holder.Entry(i);
        ctrl::TSmartCtrl::Live(entry) && SameEntry(*entry, params))
      return;
  ctrl::TCtrlManager* manager = context.Controls;
  if (manager == nullptr) return;
  if (std::unique_ptr<ctrl::TSmartCtrl> entry = manager->CreateControl(sender, params.PS_STRING))
    holder.AddEntry(std::move(entry));
}

TMenuManager::TMenuManager(const ctrl::TViewContext& context) : FContext(&context) { Load(); }
TMenuManager::~TMenuManager() = default;

std::vector<TDefinitionSection> ReadDefinitions(std::string_view path) {
  std::vector<TDefinitionSection> sections;
  const std::optional<config::TIniFile> file = config::LoadIniFile(config::ResolvePath(path));
  if (!file) return sections;
  for (const config::TIniEntry& entry : file->Entries()) {
    // Sections are grouped by consecutive equal names only; the same name split by another section
    // gives two definitions.
    if (sections.empty() || sections.back().Name != entry.Section)
      sections.push_back(
          {entry.Section, config::TParamString{file->ReadString(entry.Section, "Params", "")}, {}});
    // Each line becomes the parameter string "key = value", so "Open = CMD(Open)" keeps both its
    // key and its value.
    sections.back().Entries.push_back(
        {entry.Key, config::TParamString{entry.Key + " = " + entry.Value}});
  }
  return sections;
}

void TMenuManager::Load() {
  // Emptied first, so a second Load replaces the menus instead of adding to them.
  FMenus.clear();
  for (TDefinitionSection& section : ReadDefinitions("MenuFile:\\")) {
    TMenuData& menu = FMenus.emplace_back();
    menu.MD_ID = section.Name;
    // The localized text under "Menus" and the section name, falling back to the section's
    // "Caption" parameter and then to "Menu".
    menu.MD_CAPTION =
        config::Localized("Menus", section.Name, section.Params.GetParam("Caption", "Menu"));
    menu.MD_MENU_ITEMS = std::move(section.Entries);
  }
}

const TMenuData* TMenuManager::GetMenuData(std::string_view id) const {
  for (const TMenuData& menu : FMenus)
    if (base::SameTextAscii(menu.MD_ID, id)) return &menu;
  return nullptr;
}

std::unique_ptr<TMenuHolder> TMenuManager::GetMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu,
                                                   const std::vector<std::string>& names) const {
  auto holder = ctrl::TSmartCtrl::Create<TMenuHolder>();
  holder->SC_ID.clear();
  holder->MH_MENU = menu;
  std::string id;
  for (const std::string& name : names) {
    if (const TMenuData* data = GetMenuData(name)) {
      // Each menu that exists overwrites the caption, so the last one that exists gives it.
      holder->MH_CAPTION = data->MD_CAPTION;
      for (const TMenuItemData& item : data->MD_MENU_ITEMS)
        AddMenuEntry(*FContext, *holder, sender, item.MI_PARAMS);
    }
    // Names with no menu still count in the identifier; {"File", "Edit"} gives "FileEdit", with no
    // separator.
    id += name;
  }
  holder->SetID(id);
  return holder;
}

std::unique_ptr<TMenuHolder> TMenuManager::GetMenu(
    ctrl::TSmartCtrl*, TSmartMenu* menu, std::vector<std::unique_ptr<ctrl::TSmartCtrl>> controls,
    std::string_view title) const {
  auto holder = ctrl::TSmartCtrl::Create<TMenuHolder>();
  // Random digits set this level's identifier apart from any built from named menus.
  holder->SetID("MenuHolder:" + config::RandomDigits());
  holder->MH_CAPTION = std::string(title);
  holder->MH_MENU = menu;
  for (std::unique_ptr<ctrl::TSmartCtrl>& control : controls) holder->AddEntry(std::move(control));
  return holder;
}

void TMenuManager::PopUpMenu(int x, int y, const std::vector<std::string>& names) const {
  PopUpMenu(TopSmartMenu(*FContext), x, y, names);
}

void TMenuManager::PopUpMenu(TSmartMenu* menu, int x, int y,
                             const std::vector<std::string>& names) const {
  if (menu == nullptr) return;
  menu->PopUp(x, y, GetMenu(nullptr, menu, names));
}

void TMenuManager::PopUpMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu,
                             const std::vector<std::string>& names) const {
  if (menu == nullptr) return;
  menu->PopUp(sender, GetMenu(sender, menu, names));
}

void TMenuManager::PopUpMenu(ctrl::TSmartCtrl* sender, std::string_view title,
                             std::vector<std::unique_ptr<ctrl::TSmartCtrl>> controls, int x,
                             int y) const {
  TSmartMenu* menu = TopSmartMenu(*FContext);
  if (menu == nullptr) return;
  menu->PopUp(x, y, GetMenu(sender, menu, std::move(controls), title));
}

}  // namespace controls
