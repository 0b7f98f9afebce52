// The data holder: the content of one tab, the area below the tab strip where a folder's (or a
// search's) items are shown, selected, dragged and opened. It is the common base of the
// browsing holder (NV_FileHolder.h) and the search holder (NV_SearchHolder.h).
//
// The holder is a smart control in the holder manager's child list, shown (and so painted and
// given input by the framework's dispatch) only while it is the active one. It shows one
// current folder (dhFolder, not owned: the browsing holder's folder cache owns it), turns
// mouse gestures into selection, rubber bands, drags and menus, and offers the file commands
// the view commands call on the active tab. It is also the folder's host: the folder asks it
// for its item area, tips and repaints.
//
// Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browse/NV_FolderHost.h"
#include "browse/NV_ItemTypes.h"
#include "browse/NV_TypeAhead.h"
#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_SmartRect.h"
#include "ctrl/NV_Weak.h"
#include "gfx/Color.h"
#include "platform/Shell.h"

namespace data {

class THolderManager;
class TVirtualFolder;
class TItemData;

class TDataHolder : public ctrl::TSmartCtrl, public TFolderHost {
  NV_CTRL_CLASS(TDataHolder, TSmartCtrl)

 public:
  // The rubber band: a light fill and an opaque frame of one colour.
  static constexpr gfx::TColor32 kBandFill = gfx::Color32(106, 165, 230, 50);
  static constexpr gfx::TColor32 kBandFrame = gfx::Color32(106, 165, 230, 255);
  // Room between a bar and the first tile.
  static constexpr int kBarGap = 15;

  ~TDataHolder() override;

  // ---- Smart control operations ---------------------------------------------------------
  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Resize(int w, int h) override;
  void On_KeyPress(char32_t key) override;
  void On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;
  void On_KeyUp(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  ctrl::TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                 int y) override;
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  ctrl::TSmartCtrl* On_MouseWheel(ctrl::TWheelMessage& msg) override;
  ctrl::TSmartCtrl* On_MouseDouble(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                                   int y) override;
  ctrl::TSmartCtrl* On_DragOver(ctrl::TDragData& dragData, int x, int y) override;
  void On_Update() override;
  void GenerateID() override;

  // ---- Own overridable operations, in slot order ------------------------------------------
  virtual void On_PaintBackground(gfx::TBitmap32& target);
  virtual void On_PaintItems(gfx::TBitmap32& target);
  // Broadcasts "ActivatedHolder" with this holder's identifier.
  virtual void On_Activate();
  virtual void On_DeActivate() {}
  virtual void ThemeLoad() {}
  // The current folder's look changed: the background is built anew.
  virtual void UpdateBack();
  // The file commands on the current folder's selection (NV_FileCommands.h).
  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  // Into the selected folder when one is selected, else into the current folder.
  virtual void PasteFromClipboard();
  virtual void DeleteSelFiles();
  // Deletes the selected entries for good, after a question that names them (their name, or
  // their count and the first names); "Cancel" deletes nothing. Exactly the entries named are
  // deleted, whatever is selected by the time the answer comes.
  void DeleteSelFilesForGood();
  // Shows the current folder as it is now, read anew; the base has nothing to read again.
  virtual void Reload() {}
  virtual void RenameSelFiles(bool /*fromClipboard*/) {}
  // Opens the rename editor on Item (a holder that renames nothing does nothing).
  virtual void RenameItem(TItemData& /*item*/, bool /*fromClipboard*/) {}
  virtual void DisplayProperties();
  virtual void ShowContextMenu() {}
  virtual void ShowContextMenu(gfx::TPoint pos);
  virtual void DisplayOpenWith() {}
  virtual void DisplaySearchFolder() {}
  virtual void CustomizeFolder() {}
  // A new folder in the current one; with the option "FolderGroup" it gathers the selection.
  void CreateFolder();
  // An empty new folder in the current one (never gathering the selection); a failure is shown.
  void CreateEmptyFolder();
  // Each selected entry in a tab of its own.
  void OpenSelectedInTabs();
  // The selection, or the folder itself when nothing is selected, in the desktop's browser.
  void OpenInExplorer();

  // ---- Other operations -------------------------------------------------------------------
  // The current folder when it is live.
  bool ActiveFolder(TVirtualFolder*& folder) const;
  TVirtualFolder* ActiveFolder() const;
  void ReDraw() const;
  // Notes the band's end and whether a band is being drawn; true when one is.
  bool IsSelecting(int endX, int endY);
  // Selects what the band covers (only adds with the middle button or Ctrl).
  void SelRectangle(ctrl::TShiftState shift);
  void DrawSelRect(gfx::TBitmap32& target) const;
  // Ends the rubber band being drawn and gives back the selection it began with; the release
  // that follows then does nothing. False when no band was being drawn.
  bool CancelBand();
  void QuickFilter(std::string_view text);
  // Opens the about window over this holder, made by the context's maker (none without one).
  void DisplayAbout();
  virtual void Eject() {}
  bool OpenSelected(const std::string& /*appPath*/, const std::string& /*param1*/) { return false; }

  // ---- The folder's host --------------------------------------------------------------------
  THolderKind HolderKind() const override { return hkOther; }
  gfx::TRect ItemArea() const override { return dhItemArea; }
  int HostHeight() const override { return SC_HEIGHT; }
  int TestW() const override { return TestWidth; }
  int TestH() const override { return TestHeight; }
  bool Scrolling() const override { return DH_SCROLLING; }
  void SetScrolling(bool value) override { DH_SCROLLING = value; }
  void RepaintFor(const TVirtualFolder& folder) override;
  void ScrollRangeChanged() override;
  void UpdateBack(const TVirtualFolder& folder) override;
  ctrl::TSkinBuffer* Skin() override;
  TIconCache& IconCache() override;
  void NavigateTo(const std::string& path) override;
  void OpenInNewTab(const std::string& path) override;
  void ShowSelectionTip(int count, int64_t size, int x, int y) override;
  void HideSelectionTip() override;
  void ShowTip(const std::string& text, int x, int y) override;
  void HideTip() override;

  // ---- Fields -------------------------------------------------------------------------------
  gfx::TPoint DH_SEL_START{0, 0};
  gfx::TPoint DH_SEL_END{1, 1};
  ctrl::TSmartRect DH_SEL_RECT;
  TButtonState DH_BUTTON_STATE;
  gfx::TPoint dhDragStart{0, 0};
  bool dhAnimating = false;
  gfx::TRect dhItemArea{0, 0, 300, 300};
  bool DH_SCROLLING = false;
  int TestWidth = 100;
  int TestHeight = 100;
  bool DH_SELECTING = false;
  THolderManager* HolderManager = nullptr;
  gfx::TBitmap32 dhBackground;

 protected:
  TDataHolder() = default;
  // Shows Folder (not owned; none shows nothing).
  void SetFolder(TVirtualFolder* folder);
  // The keys that act on their release (On_KeyUp hands them here): Alt+Enter, Ctrl+1/2/3 and
  // Delete. Those that act on their press go through the view's key map (RunKey).
  virtual void KeyUpCommands(ctrl::TVirtualKey key, ctrl::TShiftState shift);
  // The keys that act on the keyboard cursor and its entry: the cursor's moves, Enter, F2,
  // Shift+F10 and the menu key. True when Key was one of them and was taken (a key handler
  // then stops there, so one press never acts twice).
  bool FocusedItemKey(ctrl::TVirtualKey key, ctrl::TShiftState shift);

 private:
  // The keys that act on their press; true when the key acted (or was taken with nothing to
  // act on).
  bool KeyDownCommands(ctrl::TVirtualKey key, ctrl::TShiftState shift);
  void LayOutItemArea(int w, int h);
  // Selects Item; with several selected the selection tip tells their count and size.
  void SelectItem(TVirtualFolder& folder, TItemData& item);
  // What the desktop's menu of the current folder does: the commands above, on this holder.
  platform::TContextMenuActions MenuActions();
  void PressOnItem(ctrl::TMouseButton button, TVirtualFolder& folder, TItemData& item);
  // What Enter does: the focused entry (or the one selected) opens as a double click opens
  // it, or, with several selected, each of them; InTab opens a folder in a new tab.
  void OpenFocused(TVirtualFolder& folder, bool inTab);
  // The menu of the focused entry at its tile, or the folder's menu when none is focused.
  void FocusedMenu(TVirtualFolder& folder);
  void PressOnSpace(ctrl::TMouseButton button, TVirtualFolder& folder, int x, int y);
  void ReleaseOnItem(ctrl::TMouseButton button, ctrl::TShiftState shift, TVirtualFolder& folder,
                     TItemData& item, int x, int y);
  void ReleaseOnSpace(ctrl::TMouseButton button, TVirtualFolder& folder, int x, int y);
  void MaybeBeginDrag(TVirtualFolder& folder, int x, int y);
  // A character typed while the folder has the keys: the entry type-ahead finds is selected
  // alone and becomes the keyboard cursor, scrolled into view.
  void TypeAhead(char32_t key);
  TTypeAhead FTypeAhead;
  int FPressSelCount = 0;  // the selection count when the last press came
  // The folder the last press (or double click) was made in: a release acts only there, so the
  // release of a double click that opened a folder touches nothing in the folder it opened.
  ctrl::Weak<TVirtualFolder> FPressFolder;
  int FBandFirst = 0, FBandLast = -1;    // the flat-list places the band spanned at its last move
  std::vector<std::string> FBandBefore;  // what was selected when the band began
  // The key whose press acted (through the key map): its release acts no more.
  ctrl::TVirtualKey FKeyActedOnDown = 0;
  ctrl::Weak<TVirtualFolder>
      dhFolder;  // the current folder (not owned), by a handle that notices its end
};

}  // namespace data
