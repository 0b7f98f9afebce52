// The main view: the one native surface of the browsing interface. It owns the off-screen
// canvas every smart control paints into, the skin buffer of the file view's tiles, the view's
// managers and the view context that hands them to its controls (ctrl/NV_ViewContext.h); it
// creates the top-level controls from one table, forwards the
// window's input and the drags of other programs to the control manager, keeps the session
// (the open folder tabs) and the window's placement, and offers the view commands the
// buttons, the tab strip and the holders' keys call.
//
// Interface thread only, except InvalidateGL.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/NV_LocaleManager.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_ViewContext.h"
#include "gfx/Bitmap32.h"
#include "gfx/Font.h"
#include "holders/NV_ViewLink.h"
#include "platform/UiLoop.h"
#include "platform/Window.h"

namespace data {
class TDataHolder;
class TSearchData;
class THolderManager;
class TVirtualFolder;
}  // namespace data

namespace dialogs {
class TDialogMaker;
}  // namespace dialogs

namespace controls {
class TExtManager;
class TMenuManager;
}  // namespace controls

namespace shell {

// One top-level control of the main view: its registration name, how it is made and the place
// of the view context it takes, if any. The table's order is the order of painting (first at
// the bottom) and of events.
struct TTopLevelControl {
  const char* Name;
  std::function<std::unique_ptr<ctrl::TSmartCtrl>()> Make;
  ctrl::Weak<ctrl::TSmartCtrl> ctrl::TViewContext::*Place = nullptr;
};
const std::vector<TTopLevelControl>& TopLevelControls();

class TNorView : public platform::WindowEvents,
                 public platform::DropTarget,
                 public data::TViewLink {
 public:
  static constexpr const char* kTitle = "Norvo";
  static constexpr int kSessionDelayMs = 200;
  static constexpr int kMinClientSize = 400;

  // The fonts the first frame draws with in the bundled theme, for warming up ahead.
  static std::vector<gfx::TFont32> StartFonts();

  TNorView();
  ~TNorView() override;
  TNorView(const TNorView&) = delete;
  TNorView& operator=(const TNorView&) = delete;

  // Set once, before Attach: how the view shows the settings dialogs. Without one the dialog
  // commands do nothing.
  void SetDialogMaker(std::unique_ptr<dialogs::TDialogMaker> maker);

  // The start-up that needs the window: placement, managers, skin, controls, the first tab,
  // the drop target and the session timer.
  void Attach(platform::Window& window);
  // The shut-down before the window goes: the session and the placement are stored, then the
  // controls and their tasks end before the managers they call.
  void Detach();

  // ---- Window events --------------------------------------------------------------------
  void OnPaint(platform::Window& window) override;
  void OnResize(int clientWidth, int clientHeight) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, int x,
                   int y) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, int x, int y) override;
  void OnMouseMove(platform::TShiftState shift, int x, int y) override;
  void OnMouseWheel(int delta, platform::TShiftState shift, int x, int y) override;
  void OnMouseEnter() override { InvalidateGL(); }
  void OnMouseLeave() override;
  void OnKeyDown(platform::TVirtualKey key, platform::TShiftState shift) override;
  void OnKeyUp(platform::TVirtualKey key, platform::TShiftState shift) override;
  void OnKeyPress(char32_t key) override;
  bool OnCloseQuery() override;
  void OnDestroyed() override;

  // ---- Drags of other programs ----------------------------------------------------------
  platform::TDropEffect OnDragEnter(const std::vector<std::string>& paths, int x, int y,
                                    platform::TShiftState) override;
  platform::TDropEffect OnDragOver(int x, int y, platform::TShiftState) override;
  void OnDragLeave() override;
  platform::TDropEffect OnDrop(const std::vector<std::string>& paths, int x, int y,
                               platform::TShiftState) override;

  // ---- The view ---------------------------------------------------------------------------
  void LoadTheme();
  void InvalidateGL() override;
  void SwitchMode(std::string_view mode) override;
  void RestoreSession();
  void SaveSession();
  // Opens each path of the command line in a new tab (a file: its folder, the file selected);
  // a path that is not there is named on standard error.
  void OpenArguments(const std::vector<std::string>& paths);
  // The paths of the command line, opened right after the session is restored.
  void OpenArgumentsAfterSession(std::vector<std::string> paths) { FArguments = std::move(paths); }
  bool Restoring() const override { return NV_RESTORING; }
  // The session (and the command line after it) is still to be opened.
  bool SessionPending() const { return FSessionTimer.Enabled(); }
  platform::TDropEffect StartFileDrag(const std::vector<std::string>& paths,
                                      uint8_t allowed) override;
  ctrl::TSkinBuffer* Skin() override { return &NV_SKIN; }
  // The title for the active tab's folder: "Norvo — Pictures".
  std::string TitleText() const;

  // ---- View commands ------------------------------------------------------------------------
  void AddFileTab(const std::string& path, bool activate) override;
  void AddSearchTab(const std::string& path, bool activate) override;
  void RemHolder();
  void RemHolder(const std::string& id, const std::string& currentPath) override;
  bool RemoveTabs() override;
  void DuplicateHolder(const std::string& id) override;
  void ActivateHolder(const std::string& id);
  void OpenInNewTab() override;
  void GoBack() override;
  void GoFwrd() override;
  void GoUp() override;
  void GoToPath(const std::string& path) override;
  void ClipboardCopy() override;
  void ClipboardCut() override;
  void ClipboardPaste() override;
  void FilesDelete() override;
  void FilesRename(bool fromClipboard) override;
  void ShowPropDialog() override;
  void SystemMenu(gfx::TPoint pos);
  void SystemMenu(int x, int y) override { SystemMenu(gfx::TPoint{x, y}); }
  void DialogFolder() override;
  void DialogOpenWith() override;
  void DialogSearchFolder() override;
  void FilesSelectAll() override;
  void CreateFolder() override;
  void GroupItems(std::string_view by) override;
  void OpenInExplorer() override;
  void ShowAboutDialog() override;
  void ShowSettingsDialog() override;
  void ShowBarItemsDialog(const std::string& controlID) override;
  // The search folders dialog on the search of the active tab.
  void ShowSearchFolders(data::TSearchData& searchData);
  void ToggleSearch() override;
  bool OpenSelected(const std::string& appPath, const std::string& param1) override;
  void Eject() override;

  // ---- The key map (NV_ViewKeys.cpp) --------------------------------------------------------
  // Runs what the key map names for Key with exactly the modifiers of Shift (Shift, Ctrl, Alt);
  // false when it names nothing.
  bool RunKey(platform::TVirtualKey key, platform::TShiftState shift) override;
  // The commands only keys run. Each does nothing, quietly, when it has nothing to act on.
  void FilesDeleteForGood();
  void CreateEmptyFolder();
  void GoHome();
  // The active tab's folder read anew (a search tab searches again).
  void Reload();
  // A browsing tab on the active browsing tab's folder, else on the drives view.
  void NewTab();
  // Closes the active tab; the only tab, showing the drives view, stays.
  void CloseTab();
  // The tab Step places along the tab strip from the active one, round past either end.
  void CycleTabs(int step);
  // The tab at Place (1-based) of the tab strip; 9 is the last tab.
  void GoToTabAt(int place);
  // The key focus to the path editor with its whole text selected (a browsing tab only).
  void EditPath();
  // The key focus to the quick filter, its text selected.
  void EditQuickFilter();
  // Escape: closes the open menu, else cancels the rubber band or the drag, else closes the
  // topmost window over the active tab.
  void EscapeKey();
  // The identifiers of the holders in the order their tabs have on the tab strip (the order
  // of the holder manager when there is no strip).
  std::vector<std::string> TabOrder() const;

  // ---- Parts ------------------------------------------------------------------------------
  ctrl::TCtrlManager& Controls() { return *FControls; }
  ctrl::TViewContext& Context() { return FContext; }
  data::THolderManager* HolderManager() const;
  data::TDataHolder* ActiveHolder() const;
  data::TVirtualFolder* ActiveFolder() const;
  platform::Window* MainWindow() const { return FWindow; }

  gfx::TBitmap32 NV_CANVAS{10, 10};
  int NV_VISIBLE_W = 0;
  int NV_VISIBLE_H = 0;
  ctrl::TSkinBuffer NV_SKIN;
  bool NV_RESTORING = false;
  std::vector<std::string> nvDropList;
  platform::TShiftState nvDropState;

 private:
  void ApplyPlacement();
  void EnsureKeyTarget();
  bool BackgroundCoversCanvas() const;
  void CreateControls();
  void UpdateTitle();
  // Selects File once the listing of Folder (the folder shown) has it: the wait follows the
  // folder's changes and ends with its listing, or when another folder is shown.
  void SelectWhenListed(const std::string& folder, const std::string& file);
  void StopSelectWait();

  platform::Window* FWindow = nullptr;
  ctrl::TViewContext FContext;  // outlives the managers it names
  std::unique_ptr<config::TLocaleManager> FLanguage;
  std::unique_ptr<controls::TExtManager> FTypes;
  std::unique_ptr<controls::TMenuManager> FMenus;
  std::unique_ptr<ctrl::TCtrlManager> FControls;
  std::unique_ptr<dialogs::TDialogMaker> FDialogs;
  platform::Timer FSessionTimer;
  ctrl::Weak<data::TVirtualFolder> FSelectFolder;  // the folder SelectWhenListed listens to
  int FSelectListener = 0;
  std::string FTitle;
  ctrl::Weak<data::TVirtualFolder> FTitleFolder;  // what the title was made for
  std::string FTitlePath;
  std::vector<std::string> FArguments;
  std::atomic<bool> NV_INVALIDATING{false};
};

}  // namespace shell
