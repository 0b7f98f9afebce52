// The recently closed tabs: a button that lists them in a menu (the settings file's
// "RecentTabs" section, which browsing tabs fill as they close), one entry per tab showing its
// folder's name over its path, and the command that forgets them.
#pragma once

#include <string>

#include "controls/NV_ActionButton.h"

namespace controls {

class TBRecentTabs : public TActionButton {
  NV_CTRL_CLASS(TBRecentTabs, TActionButton)

 public:
  static constexpr int kMenuWidth = 450;

  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  // Opens the menu of the recently closed tabs; false when there are none.
  bool ShowRecentTabs();

 protected:
  TBRecentTabs() = default;
};

class TBRecentTabItem : public TActionButton {
  NV_CTRL_CLASS(TBRecentTabItem, TActionButton)

 public:
  static constexpr int kMinHeight = 32;

  void SetParams(std::string_view params) override;
  void On_SetHeight(int& value) override;
  void On_Arrange() override;
  ctrl::TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                               int y) override;
  void On_DrawImage(gfx::TBitmap32& dest, int x, int y, int width, int height) override;
  void On_DrawText(gfx::TBitmap32& dest, const gfx::TRect& rect, const std::string& text) override;
  void LoadImage_Task(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

  // The longest end of Path that fits MaxWidth after "…" (Path itself when it fits).
  static std::string PathEllipsis(const gfx::TFont32& font, const std::string& path, int maxWidth);

  ctrl::TSmartRect NameRect;
  ctrl::TSmartRect PathRect;
  ctrl::TSmartRect IconRect;

 protected:
  TBRecentTabItem() = default;
};

// Forgets every recently closed tab.
void ClearRecentTabs();

}  // namespace controls
