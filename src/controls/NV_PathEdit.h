// The path editor: a bar item (command "PathEdit") that shows where the active tab is, read
// only, and turns into an editor on a double or middle click (or Ctrl+L, Alt+D, F6 through the
// view's key map). Enter takes the active browsing tab to the typed path (only Enter: editing
// never navigates by itself); Escape, or leaving it for another control, returns it to showing
// the current folder. Enter and Escape give the keys back to the active tab's folder.
#pragma once

#include "controls/NV_SmartEdit.h"

namespace controls {

// Editing, or showing the current folder.
enum class TPathMode { pm_Edit, pm_Bread };
using enum TPathMode;

class TPathEdit : public TSmartEdit {
  NV_CTRL_CLASS(TPathEdit, TSmartEdit)

 public:
  void On_Create() override;
  void On_Paint(gfx::TBitmap32& target) override;
  TSmartCtrl* On_Focus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  TSmartCtrl* On_UnFocus(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  void On_KeyPress(char32_t key) override;
  void On_KeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) override;
  TSmartCtrl* On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift, int x, int y) override;
  TSmartCtrl* On_MouseDown(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                           int y) override;
  TSmartCtrl* On_MouseMove(ctrl::TShiftState shift, int x, int y) override;
  TSmartCtrl* On_MouseDouble(ctrl::TMouseButton button, ctrl::TShiftState shift, int x,
                             int y) override;
  void On_Update() override;
  void On_LoadTheme(const ctrl::TThemeRequest& request, ctrl::TThemeResult& theme) override;

  // Switches to editing the current folder's path, with the caret at its end and the focus.
  void BeginEdit();
  // Back to showing the current folder.
  void EndEdit();

  TPathMode PE_MODE = pm_Bread;

 protected:
  TPathEdit() = default;
  void ApplyText() override;
};

}  // namespace controls
