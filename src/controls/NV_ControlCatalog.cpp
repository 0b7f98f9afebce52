/*
 * Registers the command words of both control families with the single factory, buttons first,
 * then editors.
 */
#include "controls/NV_ControlCatalog.h"

#include "controls/NV_ButtonManager.h"
#include "controls/NV_EditMakers.h"
#include "ctrl/NV_ControlFactory.h"

namespace controls {

void RegisterControlMakers() {
  ctrl::TControlFactory& factory = ctrl::TControlFactory::Instance();
  RegisterButtonMakers(factory);
  RegisterEditMakers(factory);
}

}  // namespace controls
