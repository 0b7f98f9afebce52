// The about window: the about text of the current language, the program's logo, its version and
// a link to the product page, which the desktop opens.
#pragma once

#include "controls/NV_SmartWindow.h"
#include "controls/NV_TextBoxes.h"

namespace windows {

class TAboutWindow : public controls::TSmartWindow {
  NV_CTRL_CLASS(TAboutWindow, TSmartWindow)

 public:
  static constexpr const char* kWebPage = "https://norvo.example.org/";
  static constexpr const char* kVersion = "Norvo <BETA> v.0.1.5 (2013.01.02)";

  ~TAboutWindow() override;

  void On_Create() override;
  void On_Show() override;
  ctrl::TSmartCtrl* Item_MouseUp(ctrl::TSmartCtrl* smartCtrl, ctrl::TMouseButton button,
                                 ctrl::TShiftState shift, int x, int y) override;

  controls::TTextBox* TextBox = nullptr;

 protected:
  TAboutWindow() = default;

 private:
  void AddLabel(const char* id, const char* caption, int y);
};

}  // namespace windows
