// The tab strip along the top of the view: one tab per holder (browsing tabs from the left,
// search tabs from the right), the new-tab button after the browsing tabs, and command buttons
// of its own at both ends, read from the settings section "SmartTabs.Items".
//
// The strip never makes or frees holders. It follows the holder manager's announcements
// ("AddedFileTab", "AddedSearchTab", "ActivatedHolder", "RemovedHolder") and hands the user's
// choices (activate, close, new tab) to the holder manager and the main view. Resting the
// mouse on the strip for a moment turns on the hover preview: entering a browsing tab then
// shows its holder without recording the activation, and leaving the strip returns to the tab
// the user chose.
//
// Threads: the buttons' section is read on the strip's load task; the lines are handed to the
// interface thread, which makes the buttons, arranges and redraws. Everything else runs on the
// interface thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/NV_Settings.h"
#include "controls/NV_ItemStrip.h"
#include "controls/NV_TabItem.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_SmartCtrl.h"
#include "platform/UiLoop.h"

namespace controls {

class TSmartTab : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TSmartTab, TSmartCtrl)

 public:
  static constexpr const char* kItemsSection = "SmartTabs.Items";
  // How long the mouse rests on the strip before hovering a tab previews it.
  static constexpr int kHoverWaitMs = 300;

  ~TSmartTab() override;

  // The widths of tabs in strip order (Small marks the new-tab button and the tabs the options
  // make small) in a tab area AreaWidth wide; none when the area cannot even hold the spacing,
  // and then the tabs keep the widths they have.
  static std::optional<std::vector<int>> TabWidths(const std::vector<bool>& small, int areaWidth,
                                                   const config::TSmartTabsOptions& options);

  void On_Create() override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;
  void On_Resize(int w, int h) override;
  void On_Arrange() override;
  void On_SetHeight(int& value) override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  ctrl::TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  ctrl::TSmartCtrl* On_Drop(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y,
                            ctrl::TDragData& dragData) override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;
  void On_LoadThemeEnd(ctrl::TThemeResult& theme) override;
  void On_Notify(const ctrl::TEventObject& event) override;
  void Item_Enter(ctrl::TSmartCtrl* item, int x, int y) override;
  void Item_Leave(ctrl::TSmartCtrl* item, int x, int y) override;
  ctrl::TSmartCtrl* Item_MouseDown(ctrl::TSmartCtrl* item, ctrl::TMouseButton button,
                                   ctrl::TShiftState shift, int x, int y) override;
  ctrl::TSmartCtrl* Item_Add(std::unique_ptr<ctrl::TSmartCtrl> item, ctrl::TControlList& list,
                             int idx) override;

  // ---- Tabs ------------------------------------------------------------------------------
  void AddFileTab(const std::string& id);
  void AddSearchTab(const std::string& id);
  void AddNewTab();
  void RemoveTab(const std::string& id);
  void RemoveTab(int idx);
  // The first tab whose identifier is ID exactly, else -1.
  int GetTabIDX(const std::string& id) const;
  TTabData* GetTabData(int idx) const;
  // Where a new holder tab goes: before the new-tab button, else at the end.
  int GetNextTabIDX() const;
  // Draws the tab at Idx (or with ID) active and every other one inactive; with Initial it
  // becomes the tab that previews return to. Nothing for the new-tab button.
  void SetActive(const std::string& id, bool initial);
  void SetActive(int idx, bool initial);
  TTabData* Initial() const;
  // The key that goes to a tab, as its tip shows it: "Alt+1" … "Alt+8" for the first eight tabs
  // of holders, "Alt+9" for the last one; empty for the tabs between and the new-tab button.
  std::string TabKey(const TTabData& tab) const;
  // The tip a tab shows while the pointer is on it: its caption and its key (none for the
  // new-tab button).
  std::string TabTip(const TTabData& tab) const;

  // ---- Buttons ---------------------------------------------------------------------------
  // Reads the buttons' section anew on the load task and replaces the buttons by it.
  void LoadItems();
  bool Loading() const { return FStrip && FStrip->Loading(); }
  // Writes the buttons back to their section in list order; false when it could not.
  bool SaveItems() const { return FStrip && FStrip->Save(); }

  ctrl::TControlList& Tabs() const { return *List(0); }
  ctrl::TControlList& Buttons() const { return *List(1); }
  const ctrl::TSmartRect& TabsRect() const { return ST_TABS_RECT; }
  // The mouse has rested on the strip long enough for previews.
  bool PreviewReady() const { return !stWaitHover; }

 protected:
  TSmartTab() = default;

 private:
  template <typename TTab>
  TTabData* InsertTab(const std::string& id, ctrl::TAlignSide side);
  void ArrangeBtns();
  void ArrangeTabs();
  void CalculateSize();
  void PrepareButton(ctrl::TSmartCtrl& item);
  bool Small(const TTabData& tab) const;

  void TabMouseDown(TTabData& tab, ctrl::TMouseButton button);
  void PreviewTab(TTabData& tab);
  void OnHoverTimer();
  void ForgetHotItem();
  void ActivateHolder(const std::string& id, bool preview);

  ctrl::Weak<ctrl::TSmartCtrl> ST_INITIAL;
  ctrl::TSmartRect ST_TABS_RECT;
  bool stCursorOver = false;
  bool stWaitHover = true;
  platform::Timer stTimer;
  // The buttons, made by the first load.
  std::unique_ptr<TItemStrip> FStrip;
  // The buttons' insets, from the theme.
  int FButtonInsets[4] = {0, 0, 0, 0};
};

}  // namespace controls
