// The view context: what the controls of one main view share, gathered in one record that the
// view owns. A control reaches it through its owner (TSmartCtrl::Context): the control manager
// it was added to or made by, else its parent, so two views in one process (two contexts, two
// control managers) never see each other's managers, commands or tips.
//
// The record only names what lives above the control framework (the holder manager, the menu
// and type managers, the view's commands, the windows' makers): the framework itself reads
// nothing but the control manager, and the layers that own those classes include their
// headers (the control manager sends the keys no editor holds to Holders, as a control). The
// top-level controls others ask for (tips, menu, rename editor, holders) are weak
// handles, since the control manager owns them and may drop them first; their roles are
// asked of them where those layers use them (holders/NV_HolderControls.h).
//
// Interface thread only. The view fills it before it makes its controls and empties it after
// they are gone; a field left empty makes the step that needs it skip quietly.
#pragma once

#include <functional>
#include <memory>

#include "ctrl/NV_Weak.h"

namespace config {
class TLocaleManager;
}
namespace controls {
class TExtManager;
class TMenuManager;
}  // namespace controls
namespace data {
class TSearchData;
class TViewLink;
class TVirtualFolder;
}  // namespace data

namespace ctrl {

class TCtrlManager;
class TSmartCtrl;

class TViewContext {
 public:
  // The manager made on this context (it enters itself).
  TCtrlManager* Controls = nullptr;
  // The language the view's texts are looked up in.
  config::TLocaleManager* Language = nullptr;
  // The menu definitions and the file types' menus.
  controls::TMenuManager* Menus = nullptr;
  controls::TExtManager* Types = nullptr;
  // The view's commands (tabs, modes, the commands on the active tab, the window's services).
  data::TViewLink* Commands = nullptr;

  // The top-level controls by their part in the view.
  Weak<TSmartCtrl> Holders;    // "HolderManager"
  Weak<TSmartCtrl> Tip;        // "SmartTip"
  Weak<TSmartCtrl> SelectTip;  // "SelectTip"
  Weak<TSmartCtrl> Menu;       // "SmartMenu"
  Weak<TSmartCtrl> Rename;     // "RenameEdit"

  // The makers of the windows a holder opens, and the search folders dialog.
  std::function<std::unique_ptr<TSmartCtrl>()> MakeAboutWindow;
  std::function<std::unique_ptr<TSmartCtrl>(data::TVirtualFolder& folder)> MakeCustomizeWindow;
  std::function<void(data::TSearchData& searchData)> ShowSearchFolders;

  // The context of a control that has no owner yet: every field empty.
  static const TViewContext& None() {
    static const TViewContext none;
    return none;
  }
};

}  // namespace ctrl
