// The named menus of the menu file ("MenuFile:\"): read once at start-up, then turned into
// menu levels on demand, one or several menus merged into one level. Each view has one menu
// manager (its context's Menus); the view's smart menu shows what it builds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/NV_ParamString.h"

namespace ctrl {
class TSmartCtrl;
class TViewContext;
}  // namespace ctrl

namespace controls {

class TMenuHolder;
class TSmartMenu;

// One entry of a menu definition: its key and "key = value" as a parameter string.
struct TMenuItemData {
  std::string MI_ID;
  config::TParamString MI_PARAMS;
};

// One menu definition: a section of the menu file.
struct TMenuData {
  std::string MD_ID;
  std::string MD_CAPTION;
  std::string MD_PARAMS;
  std::vector<TMenuItemData> MD_MENU_ITEMS;
};

// One section of a menu or type file: its name, its "Params" value, and every line (the
// "Params" line too) as an entry. A section written twice in a row reads as one.
struct TDefinitionSection {
  std::string Name;
  config::TParamString Params;
  std::vector<TMenuItemData> Entries;
};
// The sections of the definition file at the macro path Path, in file order; none when the
// file is missing or unreadable.
std::vector<TDefinitionSection> ReadDefinitions(std::string_view path);

class TMenuManager {
 public:
  // Reads the menu file; a missing or unreadable file gives no menus. Its levels are made for
  // the view of Context (which outlives it) and shown in that view's menu.
  explicit TMenuManager(const ctrl::TViewContext& context);
  ~TMenuManager();

  void Load();
  // The first menu whose identifier is ID, without regard to A-Z case; none when missing.
  const TMenuData* GetMenuData(std::string_view id) const;
  // A level with the entries of every named menu, in order, each distinct (CMD, P1, P2) once;
  // its identifier is the names joined, its caption the title of the last menu that exists.
  std::unique_ptr<TMenuHolder> GetMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu,
                                       const std::vector<std::string>& names) const;
  // A level of the given controls under Title.
  std::unique_ptr<TMenuHolder> GetMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu,
                                       std::vector<std::unique_ptr<ctrl::TSmartCtrl>> controls,
                                       std::string_view title) const;

  void PopUpMenu(int x, int y, const std::vector<std::string>& names) const;
  void PopUpMenu(TSmartMenu* menu, int x, int y, const std::vector<std::string>& names) const;
  void PopUpMenu(ctrl::TSmartCtrl* sender, TSmartMenu* menu,
                 const std::vector<std::string>& names) const;
  void PopUpMenu(ctrl::TSmartCtrl* sender, std::string_view title,
                 std::vector<std::unique_ptr<ctrl::TSmartCtrl>> controls, int x, int y) const;

  const std::vector<TMenuData>& MM_LIST() const { return FMenus; }

 private:
  const ctrl::TViewContext* FContext;
  std::vector<TMenuData> FMenus;
};

// The smart menu of the view of Context, or none.
TSmartMenu* TopSmartMenu(const ctrl::TViewContext& context);

// Opens the named menus next to Sender in the smart menu of Context; false when nothing was
// shown.
bool PopUpMenu(const ctrl::TViewContext& context, ctrl::TSmartCtrl* sender,
               const std::vector<std::string>& names);

// Adds the control for Params (made with Sender by the control manager of Context) to Holder
// unless Holder holds an entry with the same "CMD", "P1" and "P2" already; a definition that
// makes no control adds nothing.
void AddMenuEntry(const ctrl::TViewContext& context, TMenuHolder& holder, ctrl::TSmartCtrl* sender,
                  const config::TParamString& params);

}  // namespace controls
