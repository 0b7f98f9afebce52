/*
 * Runs each command button's spec action after the base button's own handling, and gives the
 * helpers those actions use to reach a view's drag state and holders. A file drag can also fire
 * the action as a left click, on entering or on a Ctrl key.
 */
#include "controls/NV_CommandButtons.h"

#include "config/NV_LocaleManager.h"
#include "ctrl/NV_CtrlManager.h"
#include "holders/NV_HolderControls.h"
#include "holders/NV_HolderManager.h"

namespace controls {

bool FileDragRunning(const ctrl::TViewContext& context) {
  ctrl::TCtrlManager* manager = context.Controls;
  // Returns false without a manager or drag data; it is true only while a drag of files runs.
  return manager != nullptr && manager->Dragging() && manager->DragData &&
         manager->DragData->ddType == ctrl::dtFiles;
}

data::THolderManager* Holders(const ctrl::TViewContext& context) {
  return data::RoleOf<data::THolderManager>(context.Holders);
}

data::TDataHolder* ActiveTab(const ctrl::TViewContext& context) {
  data::THolderManager* holders = Holders(context);
  return holders != nullptr ? holders->ActiveHolder() : nullptr;
}

std::unique_ptr<TActionButton> TCommandButton::Make(TCommandSpec spec) {
  return ctrl::TSmartCtrl::Create<TCommandButton>(std::move(spec));
}

void TCommandButton::SetParams(std::string_view params) {
  TActionButton::SetParams(params);
  const config::TParamString text{std::string(params)};
  // An explicit Caption in the item string wins; otherwise the language's caption for the command
  // applies, falling back to the spec's default.
  if (!FSpec.DefaultCaption.empty() && !text.ParamExists("Caption"))
    SetCaption(config::Localized("Buttons", Command(), FSpec.DefaultCaption));
  if (!FSpec.DefaultMenu.empty() && Param("Menu").empty())
    Parts().Parameters->SetParam("Menu", FSpec.DefaultMenu.c_str(), true);
}

ctrl::TSmartCtrl* TCommandButton::On_MouseUp(ctrl::TMouseButton button, ctrl::TShiftState shift,
                                             int x, int y) {
  // The base click may destroy this button, so the action runs only if the weak reference still
  // finds it.
  ctrl::Weak<TSmartCtrl> life(this);
  ctrl::TSmartCtrl* handled = TActionButton::On_MouseUp(button, shift, x, y);
  if (life.Get() != nullptr && FSpec.Action) FSpec.Action(*this, Context(), button, x, y);
  return handled;
}

void TCommandButton::On_Enter(int x, int y) {
  TActionButton::On_Enter(x, y);
  if (FSpec.ActOnDragEnter && FSpec.Action && FileDragRunning(Context()))
    FSpec.Action(*this, Context(), ctrl::TMouseButton::mbLeft, x, y);
}

void TCommandButton::On_GlobalKeyDown(ctrl::TVirtualKey key, ctrl::TShiftState shift) {
  TActionButton::On_GlobalKeyDown(key, shift);
  // Only a hot button reacts, and it passes its own position as the click point.
  if (FSpec.ActOnDragCtrl && FSpec.Action && shift.Ctrl() && AB_State == bsHot &&
      FileDragRunning(Context()))
    FSpec.Action(*this, Context(), ctrl::TMouseButton::mbLeft, SC_POS.X, SC_POS.Y);
}

}  // namespace controls
