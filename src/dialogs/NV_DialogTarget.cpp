/*
 * Stores the one view pointer the dialogs read; it stays null until SetDialogTarget sets it.
 */
#include "dialogs/NV_DialogTarget.h"

namespace dialogs {

namespace {
ctrl::TViewContext* gTarget = nullptr;
}  // namespace

void SetDialogTarget(ctrl::TViewContext* context) { gTarget = context; }
ctrl::TViewContext* DialogTarget() { return gTarget; }

}  // namespace dialogs
