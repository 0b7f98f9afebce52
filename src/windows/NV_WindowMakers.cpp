#include "windows/NV_WindowMakers.h"

#include "data/NV_DataHolder.h"
#include "data/NV_FileHolder.h"
#include "windows/NV_AboutWindow.h"
#include "windows/NV_ThemeWindow.h"

namespace windows {

void InstallWindowMakers() {
  data::TFileHolder::SetCustomizeMaker([](data::TVirtualFolder& folder) -> std::unique_ptr<ctrl::TSmartCtrl> {
    return ctrl::TSmartCtrl::Create<TThemeWindow>(folder);
  });
  data::TDataHolder::SetAboutMaker(
      []() -> std::unique_ptr<ctrl::TSmartCtrl> { return ctrl::TSmartCtrl::Create<TAboutWindow>(); });
}

void RemoveWindowMakers() {
  data::TFileHolder::SetCustomizeMaker({});
  data::TDataHolder::SetAboutMaker({});
}

}  // namespace windows
