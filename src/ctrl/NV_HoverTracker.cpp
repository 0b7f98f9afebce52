/*
 * Keeps weak handles to the hot control and to the one being entered. Begin records the target and
 * hands back the old hot one, and Settle makes the target hot once the notices have run.
 */
#include "ctrl/NV_HoverTracker.h"

#include "ctrl/NV_SmartCtrl.h"

namespace ctrl {

TSmartCtrl* THoverTracker::Hot() const { return FHot.Get(); }

bool THoverTracker::IsHot(const TSmartCtrl* control) const {
  return control != nullptr && FHot.Same(control);
}

bool THoverTracker::Idle() const { return Hot() == nullptr && Tried() == nullptr; }

void THoverTracker::Forget() {
  FHot = nullptr;
  FTry = nullptr;
}

bool THoverTracker::Begin(TSmartCtrl* target, TSmartCtrl*& old) {
  FTry = target;
  // When the target is already hot there is nothing to tell, so the handle is only renewed.
  if (FTry.Same(FHot.Get())) {
    FHot = FTry;
    return false;
  }
  old = FHot.Get();
  return true;
}

TSmartCtrl* THoverTracker::Tried() const { return FTry.Get(); }

void THoverTracker::Settle() { FHot = FTry; }

}  // namespace ctrl
