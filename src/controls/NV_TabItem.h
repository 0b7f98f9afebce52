// The tabs of the tab strip: one per holder (a browsing tab or a search tab, each carrying its
// holder's identifier) and the new-tab button after the browsing tabs. A tab paints its
// background and font by its state from the strip's skin, its caption and its icon; the strip
// places it and reacts to its clicks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ctrl/NV_SmartCtrl.h"
#include "ctrl/NV_SmartRect.h"

namespace controls {

class TSmartTab;

enum class TTabState { tsNormal, tsHot, tsActive, tsHotActive };
using enum TTabState;

class TTabData : public ctrl::TSmartCtrl {
  NV_CTRL_CLASS(TTabData, TSmartCtrl)

 public:
  static constexpr int kDefaultWidth = 150;
  static constexpr int kDefaultHeight = 24;

  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  void On_Enter(int x, int y) override;
  void On_Leave(int x, int y) override;
  void On_Arrange() override;

  // The skin picture and the font of a drawing state.
  static std::string_view StateImage(TTabState state);
  static std::string_view StateFont(TTabState state);
  // Tabs that stand for a holder (every tab but the new-tab button).
  virtual bool HoldsHolder() const { return true; }
  // The strip's menus for a right click on the tab.
  virtual std::vector<std::string> MenuNames() const;

  std::string TD_CAPTION = "Hi!";
  bool TD_ACTIVE = false;
  TTabState TD_STATE = tsNormal;
  ctrl::TSmartRect TD_RECT_ICON;
  ctrl::TSmartRect TD_RECT_TEXT;
  ctrl::Weak<ctrl::TSmartCtrl> TD_SMART_TAB;

 protected:
  TTabData() = default;

  // What the tab draws over its background: the caption and the icon by default.
  virtual void PaintContent(gfx::TBitmap32& target);
  // The skin picture of the tab's icon.
  virtual std::string_view IconImage() const = 0;
  void PaintIcon(gfx::TBitmap32& target);
};

// A browsing holder's tab: captioned with the name of its holder's folder.
class TFileTab : public TTabData {
  NV_CTRL_CLASS(TFileTab, TTabData)

 public:
  void On_Update() override;
  std::vector<std::string> MenuNames() const override { return {"TabMenu", "FileTab"}; }

 protected:
  TFileTab() = default;
  std::string_view IconImage() const override { return "FileTab"; }
};

// A search holder's tab: captioned with what it searches for.
class TSearchTab : public TTabData {
  NV_CTRL_CLASS(TSearchTab, TTabData)

 public:
  void On_Update() override;
  std::vector<std::string> MenuNames() const override { return {"TabMenu", "SearchTab"}; }

 protected:
  TSearchTab() = default;
  std::string_view IconImage() const override { return "SearchTab"; }
};

// The new-tab button: a small tab with only its icon, never drawn active.
class TNewTab : public TTabData {
  NV_CTRL_CLASS(TNewTab, TTabData)

 public:
  void On_Create() override;
  bool HoldsHolder() const override { return false; }
  std::vector<std::string> MenuNames() const override;

 protected:
  TNewTab() = default;
  void PaintContent(gfx::TBitmap32& target) override { PaintIcon(target); }
  std::string_view IconImage() const override { return "NewTab"; }
};

}  // namespace controls
