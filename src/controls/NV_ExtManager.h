// The file types of "TypesFile:\": one section per extension (".txt", ".folder") or type name
// ("FILE", the drive keys), each with its menu entries and an optional parent type whose
// entries come first. A right click on items asks for the menu of their types. Each view has
// one type manager (its context's Types); the settings dialog reloads it after each change it
// writes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/NV_ParamString.h"
#include "controls/NV_MenuManager.h"

namespace ctrl {
class TSmartCtrl;
class TViewContext;
}  // namespace ctrl

namespace controls {

class TMenuHolder;
class TSmartMenu;

// One entry of a type: its key and "key = value", as in the menus.
using TExtItemData = TMenuItemData;

struct TExtData {
  std::string ED_EXTENSION;
  std::string ED_TYPE;
  std::string ED_DESC;
  bool ED_ISTYPE = false;
  std::vector<TExtItemData> ED_MENU_ITEMS;
};

class TExtManager {
 public:
  // The type every key without a section of its own falls back to.
  static constexpr const char* kFallbackType = "FILE";

  // Reads the types file; the menus are made for the view of Context (which outlives it).
  explicit TExtManager(const ctrl::TViewContext& context);
  ~TExtManager();

  // Reads the file anew; a missing or unreadable file gives no types.
  void Load();
  // The first type whose key is Key, without regard to A-Z case; none when missing.
  const TExtData* GetExtData(std::string_view key) const;
  // A level with the entries of every key's type (its parent types' first), each distinct
  // (CMD, P1, P2) once; its identifier is the keys joined.
  std::unique_ptr<TMenuHolder> GetMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu,
                                       const std::vector<std::string>& keys) const;
  void PopUpMenu(TSmartMenu* menu, int x, const std::vector<std::string>& keys, int y) const;
  void PopUpMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu, int x,
                 const std::vector<std::string>& keys, int y) const;

  const std::vector<TExtData>& EM_LIST() const { return FTypes; }

 private:
  void AddEntries(TMenuHolder& holder, ctrl::TSmartCtrl* sender, std::string_view key,
                  std::vector<const TExtData*>& seen) const;

  const ctrl::TViewContext* FContext;
  std::vector<TExtData> FTypes;
};

}  // namespace controls
