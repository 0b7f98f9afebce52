// What the holders and the command controls ask of the main view: its view commands, its
// window services and its skin. The main view enters itself as the Commands of its view context
// (ctrl/NV_ViewContext.h); tests enter a small fake. Without a view every such request is
// skipped quietly.
//
// Interface thread only, except InvalidateGL, which any thread may call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/Keys.h"

namespace ctrl {
class TSkinBuffer;
}

namespace data {

class TViewLink {
 public:
  virtual ~TViewLink() = default;

  // Tabs: a new browsing or search tab on Path, made active when asked; closing the holder
  // with ID, or (with an empty ID) every tab whose folder's path is exactly Path.
  virtual void AddFileTab(const std::string& path, bool activate) = 0;
  virtual void AddSearchTab(const std::string& path, bool activate) = 0;
  virtual void RemHolder(const std::string& id, const std::string& path) = 0;
  // The bars' mode: "Explore" or "Search".
  virtual void SwitchMode(std::string_view mode) = 0;

  // The view commands on the active tab that the buttons and menus run.
  virtual void ShowPropDialog() = 0;
  virtual void FilesDelete() = 0;
  virtual void GoBack() = 0;
  virtual void GoFwrd() = 0;
  virtual void GoUp() = 0;
  virtual void ClipboardCopy() = 0;
  virtual void ClipboardPaste() = 0;

  // The rest of the view commands, as the command buttons run them on the active tab.
  virtual void GoToPath(const std::string& path) = 0;
  virtual bool RemoveTabs() = 0;
  virtual void DuplicateHolder(const std::string& id) = 0;
  virtual void OpenInNewTab() = 0;
  virtual void ClipboardCut() = 0;
  virtual void FilesRename(bool fromClipboard) = 0;
  virtual void SystemMenu(int x, int y) = 0;
  virtual void DialogFolder() = 0;
  virtual void DialogOpenWith() = 0;
  virtual void DialogSearchFolder() = 0;
  virtual void FilesSelectAll() = 0;
  virtual void CreateFolder() = 0;
  virtual void GroupItems(std::string_view by) = 0;
  virtual void OpenInExplorer() = 0;
  virtual void ShowAboutDialog() = 0;
  // The settings dialog, and the bar items dialog on the items of control ControlID.
  virtual void ShowSettingsDialog() = 0;
  virtual void ShowBarItemsDialog(const std::string& controlID) = 0;
  virtual void ToggleSearch() = 0;
  // Offers the program AppPath to the active tab; false when the tab did nothing with it.
  virtual bool OpenSelected(const std::string& appPath, const std::string& param1) = 0;
  virtual void Eject() = 0;

  // A key pressed while the active tab holds the keys (no editor does): the view runs what its
  // key map names for it. False when the map names nothing for the key and its modifiers; true
  // when it does, also when there was nothing to act on.
  virtual bool RunKey(platform::TVirtualKey key, platform::TShiftState shift) = 0;

  // Asks for a repaint of the whole view (any thread).
  virtual void InvalidateGL() = 0;
  // The session is being restored: navigation stays silent meanwhile.
  virtual bool Restoring() const = 0;
  // Drags Paths out of the window; the effect the target performed, deNone when none.
  virtual platform::TDropEffect StartFileDrag(const std::vector<std::string>& paths,
                                              uint8_t allowed) = 0;
  // The theme pictures of items and groups; none before the view has loaded them.
  virtual ctrl::TSkinBuffer* Skin() = 0;
};

}  // namespace data
