/*
 * Registers one maker per editor command word with the control factory. Each maker ignores the
 * parent and parameters it is given and returns a new editor that the caller owns.
 */
#include "controls/NV_EditMakers.h"

#include "controls/NV_FilterEdit.h"
#include "controls/NV_PathEdit.h"
#include "ctrl/NV_ControlFactory.h"

namespace controls {

void RegisterEditMakers(ctrl::TControlFactory& factory) {
  factory.Register("QuickFilter", [](ctrl::TSmartCtrl*, const config::TParamString&) {
    return std::unique_ptr<ctrl::TSmartCtrl>(ctrl::TSmartCtrl::Create<TFilterEdit>());
  });
  factory.Register("PathEdit", [](ctrl::TSmartCtrl*, const config::TParamString&) {
    return std::unique_ptr<ctrl::TSmartCtrl>(ctrl::TSmartCtrl::Create<TPathEdit>());
  });
}

}  // namespace controls
