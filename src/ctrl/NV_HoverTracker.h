// The hot one of a set of controls: the one the mouse is over. The control manager keeps one for
// its top-level controls, every control one for its children, the folder view one for its items
// and an item one for its sub-items; the enter and leave notices differ, the order does not.
//
// Track names the control now under the mouse. When it is not the hot one already, the old hot
// one is left first and then the new one entered, and the new one is hot from then on. The
// tracker holds weak handles only: a hot control that died meanwhile is not left (there is no
// one to tell), and one that died while it was being entered does not stay hot. A hot control
// that was hidden is still left, so that it drops its hot look.
//
// Interface thread only, like the controls.
#pragma once

#include "ctrl/NV_Weak.h"

namespace ctrl {

class TSmartCtrl;

class THoverTracker {
 public:
  // The hot control, none when nothing is hot or it died.
  TSmartCtrl* Hot() const;
  bool IsHot(const TSmartCtrl* control) const;
  // Nothing is hot nor being entered.
  bool Idle() const;

  // Target (none for nothing) becomes the hot one; Leave(old) and Enter(target) run when that
  // changes anything. True when it did.
  template <typename LeaveFn, typename EnterFn>
  bool Track(TSmartCtrl* target, LeaveFn&& leave, EnterFn&& enter) {
    TSmartCtrl* old = nullptr;
    if (!Begin(target, old)) return false;
    if (old != nullptr) leave(*old);
    if (TSmartCtrl* fresh = Tried()) enter(*fresh);
    Settle();
    return true;
  }

  // Leaves the hot control (and one that was being entered when a notice failed) and forgets
  // both.
  template <typename LeaveFn>
  void LeaveAll(LeaveFn&& leave) {
    TSmartCtrl* tried = Tried();
    if (TSmartCtrl* hot = Hot()) leave(*hot);
    if (tried != nullptr && tried != Hot()) leave(*tried);
    Forget();
  }

  // Nothing is hot any more, and nobody is told.
  void Forget();

 private:
  bool Begin(TSmartCtrl* target, TSmartCtrl*& old);
  TSmartCtrl* Tried() const;
  void Settle();

  Weak<TSmartCtrl> FHot;
  Weak<TSmartCtrl> FTry;  // the one being entered, hot once its notices ran
};

}  // namespace ctrl
