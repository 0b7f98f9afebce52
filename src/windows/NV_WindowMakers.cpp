/*
 * Registers the two window makers on the view context so that holders build the customize window
 * for a given folder and the about window through the context.
 */
#include "windows/NV_WindowMakers.h"

#include "ctrl/NV_ViewContext.h"
#include "windows/NV_AboutWindow.h"
#include "windows/NV_ThemeWindow.h"

namespace windows {

void InstallWindowMakers(ctrl::TViewContext& context) {
  // Each call makes a new window; the folder is passed by reference to the window's constructor.
  context.MakeCustomizeWindow =
      [](data::TVirtualFolder& folder) -> std::unique_ptr<ctrl::TSmartCtrl> {
    return ctrl::TSmartCtrl::Create<TThemeWindow>(folder);
  };
  context.MakeAboutWindow = []() -> std::unique_ptr<ctrl::TSmartCtrl> {
    return ctrl::TSmartCtrl::Create<TAboutWindow>();
  };
}

}  // namespace windows
