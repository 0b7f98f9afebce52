/*
 * Holds the file types read from the types file and builds context menus from them. Load fills the
 * type list. For each key, GetMenu walks its type's parent chain before the type itself and
 * appends entries through AddMenuEntry into one level; PopUpMenu shows that level on a menu.
 */
#include "controls/NV_ExtManager.h"

#include <algorithm>

#include "base/Ascii.h"
#include "config/NV_Ini.h"
#include "config/NV_LocaleManager.h"
#include "config/NV_PathMacros.h"
#include "controls/NV_MenuManager.h"
#include "controls/NV_SmartMenu.h"

namespace controls {

// The types are read at once, so a new manager is ready to use.
TExtManager::TExtManager(const ctrl::TViewContext& context) : FContext(&context) { Load(); }
TExtManager::~TExtManager() = default;

void TExtManager::Load() {
  // Clearing first makes a reload replace the types rather than add to them.
  FTypes.clear();
  for (TDefinitionSection& section : ReadDefinitions("TypesFile:\\")) {
    TExtData& type = FTypes.emplace_back();
    type.ED_EXTENSION = section.Name;
    type.ED_TYPE = section.Params.GetParam("Type", "");
    type.ED_DESC = section.Params.GetParam("Description", "");
    type.ED_ISTYPE = section.Name.starts_with('.');
    type.ED_MENU_ITEMS = std::move(section.Entries);
  }
}

const TExtData* TExtManager::GetExtData(std::string_view key) const {
  for (const TExtData& type : FTypes)
    if (base::SameTextAscii(type.ED_EXTENSION, key)) return &type;
  return nullptr;
}

// A type's parent comes first; a chain of parents that comes back to a type already on it
// ends there, whatever its length.
void TExtManager::AddEntries(TMenuHolder& holder, ctrl::TSmartCtrl* sender, std::string_view key,
                             std::vector<const TExtData*>& seen) const {
  // An unknown key, an unknown parent name included, falls back to FILE, so FILE's entries then
  // come before the type's own. With no FILE section either, nothing is added.
  const TExtData* type = GetExtData(key);
  if (type == nullptr) type = GetExtData(kFallbackType);
  if (type == nullptr || std::find(seen.begin(), seen.end(), type) != seen.end()) return;
  seen.push_back(type);
  if (!type->ED_TYPE.empty()) AddEntries(holder, sender, type->ED_TYPE, seen);
  for (const TExtItemData& item : type->ED_MENU_ITEMS)
    AddMenuEntry(*FContext, holder, sender, item.MI_PARAMS);
}

std::unique_ptr<TMenuHolder> TExtManager::GetMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu,
                                                  const std::vector<std::string>& keys) const {
  auto holder = ctrl::TSmartCtrl::Create<TMenuHolder>();
  holder->SC_ID.clear();
  holder->MH_CAPTION = config::Localized("Menus", "FileMenu", "File Menu");
  holder->MH_MENU = menu;
  std::string id;
  for (const std::string& key : keys) {
    // The seen list starts empty for each key, so keys that share a parent each walk that parent
    // again. The identifier is the keys run together: ".txt" and ".jpg" give ".txt.jpg".
    std::vector<const TExtData*> seen;
    AddEntries(*holder, sender, key, seen);
    id += key;
  }
  holder->SetID(id);
  return holder;
}

void TExtManager::PopUpMenu(TSmartMenu* menu, int x, const std::vector<std::string>& keys,
                            int y) const {
  PopUpMenu(nullptr, menu, x, keys, y);
}

void TExtManager::PopUpMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu, int x,
                            const std::vector<std::string>& keys, int y) const {
  // A null menu shows nothing.
  if (menu == nullptr) return;
  menu->PopUp(x, y, GetMenu(sender, menu, keys));
}

}  // namespace controls
