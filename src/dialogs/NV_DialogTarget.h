// The view the settings dialogs apply what they write to: its control manager re-lays out the
// view, its language and type managers read their files anew, its bars reload their items.
//
// This is one of the two program-wide references left beside the view contexts (the other is
// the language Localized reads, NV_LocaleManager.h), kept narrow on purpose: the native dialogs
// are single windows of the program (made on first use, destroyed with the view), not controls
// with an owner to ask. The view that opens a dialog names itself
// here and takes itself out when it ends; without a target what a dialog writes is only written.
// Interface thread only.
#pragma once

namespace ctrl {
class TViewContext;
}

namespace dialogs {

void SetDialogTarget(ctrl::TViewContext* context);
ctrl::TViewContext* DialogTarget();

}  // namespace dialogs
