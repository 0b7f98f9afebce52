/*
 * Routes a window's input and painting to a list of controls. Mouse events pass through hot
 * tracking, focus, capture, the move and resize modes, and drag and drop. Key events go to the
 * focused control when it holds keys, or else to the context's holders. Each broadcast walks a
 * snapshot of weak references, so a handler may free any control, the one being served included.
 * Controls are created from parameter strings through TControlFactory, either alone, into a list,
 * or into a numbered list of a sender, or for each entry of a section of the settings file.
 * TCtrlWindowEvents forwards a platform window's events to one manager.
 */
#include "ctrl/NV_CtrlManager.h"

#include <algorithm>
#include <cstdlib>

#include "base/Ascii.h"
#include "config/NV_Convert.h"
#include "config/NV_Format.h"
#include "config/NV_Ini.h"
#include "config/NV_PathMacros.h"
#include "config/NV_Settings.h"
#include "config/NV_System.h"
#include "ctrl/NV_ControlFactory.h"
#include "gfx/Draw.h"
#include "platform/ThreadCheck.h"
#include "platform/UiLoop.h"

namespace ctrl {

namespace {

// A stored delay below 0 counts as 0: no press is then a double click by time.
uint64_t ClickDelay() { return uint64_t(std::max(0, config::Options()->Mouse.ClickDelay)); }

}  // namespace

TCtrlManager::TCtrlManager(TViewContext& context)
    : CM_LIST(std::make_unique<TControlList>()),
      KeyStatus(std::make_unique<TKeyStatus>()),
      DragData(std::make_unique<TDragData>()),
      FContext(&context) {
  // The manager registers itself in the context, so the context must outlive it unless the manager
  // owns it.
  context.Controls = this;
}

TCtrlManager::TCtrlManager() : TCtrlManager(std::make_unique<TViewContext>()) {}

// The delegated constructor takes the context by reference while `own` still holds it, and
// FOwnContext takes ownership only afterwards. The object does not move, so FContext stays valid.
TCtrlManager::TCtrlManager(std::unique_ptr<TViewContext> own) : TCtrlManager(*own) {
  FOwnContext = std::move(own);
}

TCtrlManager::~TCtrlManager() {
  // The controls go while the manager is still whole: their destructors tell it.
  CM_LIST.reset();
  cmLife.Expire();
  // The context is cleared only when it still names this manager and not one that took it over.
  if (FContext->Controls == this) FContext->Controls = nullptr;
}

TSmartCtrl* TCtrlManager::AddControl(std::string_view id, std::unique_ptr<TSmartCtrl> smartCtrl) {
  NV_ASSERT_UI_THREAD();
  if (!smartCtrl) return nullptr;
  // A top-level ID that is already taken gets the new control disposed of, and nullptr is
  // returned.
  if (GetControlIDX(id) >= 0) {
    DisposeControl(std::move(smartCtrl));
    return nullptr;
  }
  // The given ID overrides whatever the control had. The list's AddControl may still reject a dead
  // control.
  smartCtrl->SC_ID = id;
  smartCtrl->Parts().Manager = this;
  return CM_LIST->AddControl(std::move(smartCtrl));
}

TSmartCtrl* TCtrlManager::GetControlData(std::string_view id) const {
  TSmartCtrl* found = nullptr;
  return CM_LIST->FindControl(found, id) ? found : nullptr;
}

bool TCtrlManager::Control_Show(std::string_view id) {
  TSmartCtrl* c = GetControlData(id);
  if (c == nullptr) return false;
  c->SetVisible(true);
  return true;
}

bool TCtrlManager::Control_Show(std::string_view id, TSmartCtrl*& smartCtrl) {
  smartCtrl = GetControlData(id);
  if (smartCtrl == nullptr) return false;
  smartCtrl->SetVisible(true);
  // Unlike the one-argument form, this one also calls On_Resize(0, 0) on the shown control.
  smartCtrl->On_Resize(0, 0);
  return true;
}

bool TCtrlManager::Control_Hide(std::string_view id) {
  TSmartCtrl* c = GetControlData(id);
  if (c == nullptr) return false;
  c->SetVisible(false);
  return true;
}

// ---- Arrangement and painting --------------------------------------------------------------

void TCtrlManager::Resize(int w, int h) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  CM_PARENT_W = w;
  CM_PARENT_H = h;
  // The docked controls take their sizes and places first. The free ones come after: they lie
  // under or over the docked ones and are laid out around them (the holders keep their items
  // clear of the bars), so they must see where the docked ones are now, not where they were.
  const auto controls = CM_LIST->Snapshot();
  for (const Weak<TSmartCtrl>& each : controls)
    if (TSmartCtrl* c = each.Get(); Usable(c) && c->SC_ALIGN != asNone) c->On_Resize(w, h);
  ArrangeControls();
  // The snapshot is taken once, so a control added during the docked pass is not resized in this
  // call.
  for (const Weak<TSmartCtrl>& each : controls)
    if (TSmartCtrl* c = each.Get(); Usable(c) && c->SC_ALIGN == asNone) c->On_Resize(w, h);
}

// The top and bottom bars are placed first, and then the side bars fill the band left between
// them. Example: with h = 600, top bars 30 and 20 high and a bottom bar 25 high, the tops sit at y
// = 0 and 30 (top = 50), the bottom at 575, and a non-centered side bar gets y = 50 and height
// 525.
void TCtrlManager::ArrangeControls() {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  const int w = CM_PARENT_W;
  const int h = CM_PARENT_H;
  int top = 0;
  int bottom = h;
  TControlList& list = *CM_LIST;

  for (int i = 0; i < list.Count(); ++i) {
    TSmartCtrl* c = list.Control(i);
    if (!TSmartCtrl::Live(c) || !c->SC_VISIBLE) continue;
    if (c->SC_ALIGN != asTop && c->SC_ALIGN != asBot) continue;
    TSmartCtrl* prev = nullptr;
    // Bars with the same alignment stack in list order: each one goes next to the nearest earlier
    // visible one.
    list.LastVisible(prev, i, c->SC_ALIGN);
    if (c->SC_ALIGN == asTop) {
      c->SetPosition({0, prev != nullptr ? prev->SC_POS.Y + prev->SC_HEIGHT : 0});
      c->SetWidth(w);
      top = c->SC_POS.Y + c->SC_HEIGHT;
    } else {
      // The first bottom bar sits at h minus its height, and each later one goes above the
      // previous.
      c->SetPosition({0, prev != nullptr ? prev->SC_POS.Y - c->SC_HEIGHT : h - c->SC_HEIGHT});
      c->SetWidth(w);
      bottom = c->SC_POS.Y;
    }
  }

  for (int i = 0; i < list.Count(); ++i) {
    TSmartCtrl* c = list.Control(i);
    if (!TSmartCtrl::Live(c)) continue;
    if (c->SC_ALIGN != asLeft && c->SC_ALIGN != asRight) continue;
    TSmartCtrl* prev = nullptr;
    list.LastVisible(prev, i, c->SC_ALIGN);
    int x;
    if (c->SC_ALIGN == asLeft)
      x = prev != nullptr ? prev->SC_POS.X + prev->SC_WIDTH : 0;
    else
      x = prev != nullptr ? prev->SC_POS.X - c->SC_WIDTH : w - c->SC_WIDTH;
    // A centered side bar keeps its height and is centered vertically in the band; any other side
    // bar is stretched to fill the band.
    if (c->SC_CENTER) {
      c->SetPosition({x, top + (bottom - top - c->SC_HEIGHT) / 2});
    } else {
      c->SetPosition({x, top});
      c->SetHeight(bottom - top);
    }
  }
}

void TCtrlManager::PaintControls(gfx::TBitmap32& CM_CANVAS) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  for (const Weak<TSmartCtrl>& each : CM_LIST->Snapshot())
    if (TSmartCtrl* c = each.Get(); Usable(c)) c->On_Paint(CM_CANVAS);
  // The drag image follows the pointer 10 pixels down and to the right, and it is not drawn for an
  // external file drag.
  if (CM_DRAGGING && DragData->ddType != dtFiles) {
    const gfx::TBitmap32& image = DragData->ddImage;
    gfx::BlendRect(CM_CANVAS, DragData->ddPos.X + 10, DragData->ddPos.Y + 10, image,
                   image.BoundsRect());
  }
}

void TCtrlManager::ReDraw() const {
  if (CM_PARENT != nullptr) CM_PARENT->Invalidate();
}

void TCtrlManager::ReDrawSafe() const {
  if (CM_PARENT != nullptr) CM_PARENT->RedrawSync();
}

void TCtrlManager::SetCursor(platform::TCursorKind kind) const {
  if (CM_PARENT != nullptr) CM_PARENT->SetCursor(kind);
}

// ---- Hot and focus tracking ----------------------------------------------------------------

TSmartCtrl* TCtrlManager::ControlAtXY(int x, int y) const {
  // A control must be visible, enabled and hit-testable here; the list's own ControlAtXY checks
  // only live and hit-testable.
  for (int i = CM_LIST->Count() - 1; i >= 0; --i) {
    TSmartCtrl* c = CM_LIST->Control(i);
    if (TSmartCtrl::Live(c) && c->SC_VISIBLE && c->SC_ENABLED && c->SC_HIT_TEST &&
        c->Is_Control(x, y))
      return c;
  }
  return nullptr;
}

TSmartCtrl* TCtrlManager::ControlAtXY(int x, int y, TSmartCtrl*& ctrlParent) {
  // While a control holds the capture, it takes every position.
  if (TSmartCtrl* locked = LockedControl.Get()) {
    ctrlParent = locked;
    return locked;
  }
  ctrlParent = ControlAtXY(x, y);
  if (ctrlParent == nullptr) return nullptr;
  Weak<TSmartCtrl> parent = ctrlParent;
  // ItemNotify may free the parent, so the parent is read back through the weak reference
  // afterwards.
  TSmartCtrl* hot = ctrlParent->ItemNotify(x, y, false);
  ctrlParent = parent.Get();
  return hot != nullptr ? hot : ctrlParent;
}

TSmartCtrl* TCtrlManager::ControlNotify(int x, int y, bool focus) {
  // The hot control is updated on every call, whether or not focus is wanted.
  TrackHot(ControlAtXY(x, y));
  if (!focus) return CM_HOT.Hot();

  // The hot control names which of its items should take focus; with no hot control, the previous
  // candidate stays.
  if (TSmartCtrl* hit = CM_HOT.Hot()) CM_FOCUSE_TRY = hit->ItemNotify(x, y, true);
  // Focus changes only when the candidate differs: the old control is unfocused first and the new
  // one focused after, and a new one whose handler throws leaves nothing focused.
  if (!CM_FOCUSE_TRY.Same(CM_FOCUSE.Get())) {
    if (TSmartCtrl* old = CM_FOCUSE.Get(); old != nullptr && !Control_UnFocus(old))
      CM_FOCUSE = nullptr;
    CM_FOCUSE = CM_FOCUSE_TRY;
    if (TSmartCtrl* fresh = CM_FOCUSE.Get(); fresh != nullptr && !Control_Focus(fresh)) {
      CM_FOCUSE = nullptr;
      CM_FOCUSE_TRY = nullptr;
    }
  }
  return CM_HOT.Hot();
}

void TCtrlManager::TrackHot(TSmartCtrl* hit) {
  // Track calls Control_Leave for the control losing hot status and Control_Enter for the one
  // gaining it.
  CM_HOT.Track(
      hit, [this](TSmartCtrl& old) { Control_Leave(&old); },
      [this](TSmartCtrl& fresh) { Control_Enter(&fresh); });
}

void TCtrlManager::ControlFocus(TSmartCtrl* smartCtrl) {
  if (!TSmartCtrl::Live(smartCtrl)) return;
  TrackHot(smartCtrl);
  if (!CM_FOCUSE.Same(smartCtrl)) {
    if (TSmartCtrl* old = CM_FOCUSE.Get()) Control_UnFocus(old);
    CM_FOCUSE = smartCtrl;
    CM_FOCUSE_TRY = smartCtrl;
    // When the focus handler throws, both the focus and the candidate are cleared.
    if (!Control_Focus(smartCtrl)) CM_FOCUSE = CM_FOCUSE_TRY = nullptr;
  }
}

void TCtrlManager::Control_Enter(TSmartCtrl* smartCtrl) {
  smartCtrl->On_Enter(cmMousePos.X, cmMousePos.Y);
  ReDraw();
}

void TCtrlManager::Control_Leave(TSmartCtrl* smartCtrl) {
  smartCtrl->On_Leave(cmMousePos.X, cmMousePos.Y);
  ReDraw();
}

bool TCtrlManager::Control_Focus(TSmartCtrl* smartCtrl) {
  // The flag is set before the handler runs. Only exceptions derived from std::exception are
  // caught, and they turn into false.
  try {
    smartCtrl->SC_FOCUSED = true;
    smartCtrl->On_Focus(TMouseButton::mbLeft, {}, cmMousePos.X, cmMousePos.Y);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TCtrlManager::Control_UnFocus(TSmartCtrl* smartCtrl) {
  try {
    smartCtrl->SC_FOCUSED = false;
    smartCtrl->On_UnFocus(TMouseButton::mbLeft, {}, cmMousePos.X, cmMousePos.Y);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TCtrlManager::Control_UnFocusAll() {
  TDispatchScope scope;
  for (const Weak<TSmartCtrl>& each : CM_LIST->Snapshot())
    if (TSmartCtrl* c = each.Get(); Usable(c)) Control_UnFocus(c);
}

void TCtrlManager::Control_LeaveAll() {
  TDispatchScope scope;
  for (const Weak<TSmartCtrl>& each : CM_LIST->Snapshot())
    if (TSmartCtrl* c = each.Get(); Usable(c)) c->On_Leave(cmMousePos.X, cmMousePos.Y);
  // After every control has been told the pointer left, hot and focus are forgotten.
  Reset();
}

void TCtrlManager::Control_Update() {
  TDispatchScope scope;
  for (const Weak<TSmartCtrl>& each : CM_LIST->Snapshot())
    if (TSmartCtrl* c = each.Get(); Usable(c)) c->On_Update();
}

void TCtrlManager::Reset() {
  CM_HOT.Forget();
  CM_FOCUSE = nullptr;
  CM_FOCUSE_TRY = nullptr;
}

void TCtrlManager::ControlDestroyed(const TSmartCtrl* smartCtrl) {
  // This is called as a control dies; if it was hot or focused, all tracking is reset.
  if (CM_HOT.IsHot(smartCtrl) || CM_FOCUSE.Same(smartCtrl)) Reset();
}

// ---- Mouse ---------------------------------------------------------------------------------

void TCtrlManager::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  cmMousePos = {x, y};
  KeyStatus->SetStatus(button, ksPressed);
  // The popup callback sees every press, even during a drag.
  if (OnPopupPress) OnPopupPress(x, y);
  if (CM_DRAGGING) return;

  const uint64_t now = platform::TickCount();
  // A press within the delay and the distance of the last recorded press becomes a double click,
  // and the recorded press is kept as it is.
  if (IsDoubleClick(x, y, now)) {
    MouseDouble(button, shift, x, y);
    return;
  }
  cmClickTime = now;
  cmClickPos = {x, y};
  cmClickValid = true;
  // The handlers below may free the control that was hit, so it is held weakly.
  Weak<TSmartCtrl> hit = ControlNotify(x, y, true);
  if (!Usable(hit.Get())) return;
  const Weak<TSmartCtrl> before = CM_FOCUSE;
  Weak<TSmartCtrl> handled = hit->Dispatch_MouseDown(button, shift, x, y);
  if (FocusMovedBy(before)) return;
  // The control returned by the handler takes focus, or else the one that was hit. Only the flag
  // is set, and On_Focus is not called.
  if (handled.Live()) {
    CM_FOCUSE = handled;
  } else if (TSmartCtrl* self = hit.Get()) {
    CM_FOCUSE = self;
    self->SC_FOCUSED = true;
  }
}

bool TCtrlManager::IsDoubleClick(int x, int y, uint64_t now) const {
  const uint64_t delay = ClickDelay();
  // A delay of 0 turns double clicks off, and an invalid last press never pairs with a new one.
  if (!cmClickValid || delay == 0 || now - cmClickTime > delay) return false;
  const int distance = DoubleClickDistance();
  return std::abs(x - cmClickPos.X) <= distance && std::abs(y - cmClickPos.Y) <= distance;
}

int TCtrlManager::DoubleClickDistance() const {
  const int desktop = CM_PARENT != nullptr ? CM_PARENT->DoubleClickDistance() : 0;
  // The platform's distance is preferred; when it is 0, the drag threshold is used instead, never
  // below 0. Example: with a distance of 4, the second press must lie within 4 pixels on each
  // axis.
  return desktop > 0 ? desktop : std::max(0, config::Options()->Mouse.DragThreshold);
}

// A handler gave the keys to a control of its choice (a menu it opened): the click keeps it.
bool TCtrlManager::FocusMovedBy(const Weak<TSmartCtrl>& before) const {
  return CM_FOCUSE.Live() && !CM_FOCUSE.Same(before.Get());
}

void TCtrlManager::MouseDouble(TMouseButton button, TShiftState shift, int x, int y) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  cmMousePos = {x, y};
  // The button counts as released after a double click.
  KeyStatus->SetStatus(button, ksNormal);
  TSmartCtrl* hit = ControlNotify(x, y, true);
  if (Usable(hit)) hit->Dispatch_MouseDouble(button, shift, x, y);
}

void TCtrlManager::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  cmMousePos = {x, y};
  KeyStatus->SetStatus(button, ksNormal);
  // The release ends the first active mode in this order: moving, resizing, capture, dragging.
  // Only otherwise does it reach the control under the pointer; a capture ends with the first
  // release.
  if (CM_MOVING) {
    CM_MOVING = false;
    SetCursor(platform::TCursorKind::ckDefault);
  } else if (Resizing) {
    EndResizing();
  } else if (TSmartCtrl* locked = LockedControl.Get()) {
    locked->Dispatch_MouseUp(button, shift, x, y);
    LockedControl = nullptr;
  } else if (CM_DRAGGING) {
    DragDrop(button, shift, x, y);
  } else {
    Weak<TSmartCtrl> hit = ControlNotify(x, y, false);
    if (!Usable(hit.Get())) return;
    const Weak<TSmartCtrl> before = CM_FOCUSE;
    Weak<TSmartCtrl> handled = hit->Dispatch_MouseUp(button, shift, x, y);
    // A release leaves the keys with a control that holds them (the menu its press opened).
    if (FocusMovedBy(before) || HoldsKeys(CM_FOCUSE.Get())) return;
    if (handled.Live()) {
      CM_FOCUSE = handled;
    } else if (TSmartCtrl* self = hit.Get()) {
      CM_FOCUSE = self;
      self->SC_FOCUSED = true;
    }
  }
}

void TCtrlManager::MouseMove(TShiftState shift, int x, int y) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  cmMousePos = {x, y};
  TSmartCtrl* focused = CM_FOCUSE.Get();
  const bool leftDown = KeyStatus->GetStatus(TMouseButton::mbLeft, ksPressed);
  // A free move or resize needs a focused control that is not docked, with the left button down.
  const bool free = focused != nullptr && focused->SC_ALIGN == asNone && leftDown;

  if (Resizing) {
    if (!free) return;
    // The right and bottom edges are saved first, so a drag on the left or top edge keeps the
    // opposite edge still. Example: with x = 100 and width 200, rdLeft at x = 80 gives x = 80 and
    // width 220.
    const int right = focused->SC_POS.X + focused->SC_WIDTH;
    const int bottomEdge = focused->SC_POS.Y + focused->SC_HEIGHT;
    switch (ResizeDirection) {
      case rdRight:
        focused->SetWidth(x - focused->SC_POS.X);
        break;
      case rdBotRight:
        focused->SetWidth(x - focused->SC_POS.X);
        focused->SetHeight(y - focused->SC_POS.Y);
        break;
      case rdBot:
        focused->SetHeight(y - focused->SC_POS.Y);
        break;
      case rdLeft:
        focused->SetPosition({x, focused->SC_POS.Y});
        focused->SetWidth(right - x);
        break;
      case rdTop:
        focused->SetPosition({focused->SC_POS.X, y});
        focused->SetHeight(bottomEdge - y);
        break;
      default:
        break;
    }
    ReDraw();
  } else if (free && focused->SC_CAN_MOVE) {
    CM_MOVING = true;
    SetCursor(platform::TCursorKind::ckSizeAll);
    focused->On_Move(shift, x, y);
  } else if (TSmartCtrl* locked = LockedControl.Get()) {
    locked->Dispatch_MouseMove(shift, x, y);
  } else if (CM_DRAGGING) {
    DragOver(shift, x, y);
  } else {
    TSmartCtrl* hit = ControlNotify(x, y, false);
    if (Usable(hit)) hit->Dispatch_MouseMove(shift, x, y);
  }
}

void TCtrlManager::MouseWheel(TWheelMessage& msg) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  cmMousePos = msg.Pos;
  // The wheel goes to the control under the pointer, not to the focused one.
  TSmartCtrl* hit = ControlNotify(msg.Pos.X, msg.Pos.Y, false);
  if (Usable(hit)) hit->Dispatch_MouseWheel(msg);
}

void TCtrlManager::DragOver(TShiftState shift, int x, int y) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  DragData->ddPos = {x, y};
  Weak<TSmartCtrl> hit = ControlNotify(x, y, false);
  if (Usable(hit.Get())) hit->Dispatch_MouseMove(shift, x, y);
  // Usable is checked again because the move handler may have freed the control.
  if (Usable(hit.Get())) hit->Dispatch_DragOver(*DragData, x, y);
  ReDraw();
}

void TCtrlManager::DragDrop(TMouseButton button, TShiftState shift, int x, int y) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  KeyStatus->SetStatus(TMouseButton::mbLeft, ksNormal);
  TSmartCtrl* hit = ControlNotify(x, y, false);
  // The drag is over before Dispatch_Drop runs, so the drop handler sees no drag in progress.
  CM_DRAGGING = false;
  if (Usable(hit)) hit->Dispatch_Drop(button, shift, x, y, *DragData);
  ReDraw();
}

void TCtrlManager::StartResizing(TResizeDirection direction) {
  Resizing = true;
  // MouseMove applies this direction until MouseUp calls EndResizing.
  ResizeDirection = direction;
  ReDraw();
}

void TCtrlManager::EndResizing() {
  Resizing = false;
  SetCursor(platform::TCursorKind::ckDefault);
  ReDraw();
}

void TCtrlManager::Capture(TSmartCtrl* control) {
  NV_ASSERT_UI_THREAD();
  LockedControl = control;
}

void TCtrlManager::ReleaseCapture(const TSmartCtrl* control) {
  // A null argument releases any capture; otherwise only the control holding the capture can
  // release it.
  if (control == nullptr || LockedControl.Same(control)) LockedControl = nullptr;
}

bool TCtrlManager::BeginDrag(TSmartCtrl* sender, TSmartCtrl* dragObject, int x, int y) {
  NV_ASSERT_UI_THREAD();
  // Only one drag runs at a time, and the sender must be live.
  if (CM_DRAGGING || !TSmartCtrl::Live(sender)) return false;
  CM_DRAGGING = true;
  Weak<TSmartCtrl> object = dragObject;
  sender->On_DragBegin(*DragData, dragObject, x, y);
  // On_DragBegin may free the drag object, so the image is drawn only when the object is still
  // there.
  if (TSmartCtrl* live = object.Get()) live->DrawDragImage(DragData->ddImage);
  return true;
}

void TCtrlManager::BeginExternalDrag(const std::vector<std::string>& files) {
  NV_ASSERT_UI_THREAD();
  // An external file drag has no sender and no source, and PaintControls draws no image for it.
  DragData->ddType = dtFiles;
  DragData->ddFiles = files;
  DragData->ddSender = nullptr;
  DragData->ddSource = nullptr;
  CM_DRAGGING = true;
}

void TCtrlManager::EndDrag() {
  CM_DRAGGING = false;
  ReDraw();
}

// ---- Keyboard ------------------------------------------------------------------------------

TSmartCtrl* TCtrlManager::KeyTarget() const {
  // The focused control gets keys only when it holds them; otherwise the holders control of the
  // context gets them.
  if (TSmartCtrl* focused = CM_FOCUSE.Get(); HoldsKeys(focused)) return focused;
  TSmartCtrl* home = FContext->Holders.Get();
  return Usable(home) ? home : nullptr;
}

TSmartCtrl* TCtrlManager::ReleaseTarget(TVirtualKey key) {
  const auto pressed = std::find_if(cmKeysDown.begin(), cmKeysDown.end(),
                                    [key](const TKeyPress& each) { return each.Key == key; });
  // A key pressed before the window had the keys is released where the keys are now.
  if (pressed == cmKeysDown.end()) return KeyTarget();
  TSmartCtrl* target = pressed->Target.Get();
  cmKeysDown.erase(pressed);
  return Usable(target) ? target : nullptr;
}

void TCtrlManager::KeyPress(char32_t key) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  try {
    if (TSmartCtrl* target = KeyTarget()) target->On_KeyPress(key);
    Control_Update();
  } catch (const std::exception&) {
    // A handler that throws drops the focus; the redraw still happens.
    CM_FOCUSE = nullptr;
  }
  ReDraw();
}

void TCtrlManager::KeyDown(TVirtualKey key, TShiftState shift) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  // A key held down repeats its press: the last one decides where the release goes. Releases
  // the window never saw (the keys left it) are forgotten after a while.
  constexpr size_t kKeysHeldAtMost = 16;
  // Only the latest press of each key is remembered, and at 16 held keys the oldest record is
  // dropped.
  std::erase_if(cmKeysDown, [key](const TKeyPress& each) { return each.Key == key; });
  if (cmKeysDown.size() >= kKeysHeldAtMost) cmKeysDown.erase(cmKeysDown.begin());
  try {
    TSmartCtrl* target = KeyTarget();
    // The target is recorded before On_KeyDown runs, even when there is none.
    cmKeysDown.push_back({key, target});
    if (target != nullptr) target->On_KeyDown(key, shift);
    Control_Update();
  } catch (const std::exception&) {
    CM_FOCUSE = nullptr;
  }
  ReDraw();
  // After the routed press, every control hears the key.
  GlobalKeyDown(key, shift);
}

void TCtrlManager::KeyUp(TVirtualKey key, TShiftState shift) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  try {
    if (TSmartCtrl* target = ReleaseTarget(key)) target->On_KeyUp(key, shift);
    Control_Update();
  } catch (const std::exception&) {
    CM_FOCUSE = nullptr;
  }
  ReDraw();
}

void TCtrlManager::GlobalKeyDown(TVirtualKey key, TShiftState shift) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  // No Usable check is made here, so hidden and loading controls get global keys too.
  for (const Weak<TSmartCtrl>& each : CM_LIST->Snapshot())
    if (TSmartCtrl* c = each.Get()) c->On_GlobalKeyDown(key, shift);
}

// ---- Events --------------------------------------------------------------------------------

void TCtrlManager::Notify(const TEventObject& event) {
  NV_ASSERT_UI_THREAD();
  TDispatchScope scope;
  // A copy: a handler may change or free what the sender passed in.
  const TEventObject copy = event;
  for (const Weak<TSmartCtrl>& each : CM_LIST->Snapshot()) {
    TSmartCtrl* c = each.Get();
    if (c == nullptr) continue;
    try {
      // Only EConvertError is caught; any other exception ends the broadcast.
      c->On_Notify(copy);
    } catch (const config::EConvertError&) {
      // A malformed number in one control's handler does not stop the broadcast.
    }
  }
}

// ---- Creation ------------------------------------------------------------------------------

namespace {

// A ".lnk" command (exactly that extension) stands for its target; one without a target stays.
void ResolveLink(config::TParamString& params) {
  const std::string cmd = params.GetParam("CMD", "");
  if (cmd.size() < 4 || cmd.compare(cmd.size() - 4, 4, ".lnk") != 0) return;
  // A command with its own registered maker keeps its ".lnk" name.
  if (TControlFactory::Instance().HasMaker(cmd)) return;
  const std::string target = config::ShortcutTarget(cmd);
  if (!target.empty()) params.SetParam("CMD", std::string_view(target));
}

// The "ID" of Params, drawn anew until the list does not hold it when Params has none.
std::string TakeID(config::TParamString& params, const TControlList& list) {
  if (params.ParamExists("ID")) return params.GetParam("ID", "");
  std::string id;
  // The draw is not bounded: it repeats until the list lacks the ID.
  do id = config::RandomDigits();
  while (list.ControlExists(id));
  params.SetParam("ID", std::string_view(id));
  return id;
}

}  // namespace

std::unique_ptr<TSmartCtrl> TCtrlManager::CreateControl(TSmartCtrl* sender,
                                                        std::string_view params) {
  // A local copy is used, so link resolution never changes the caller's string.
  config::TParamString text{std::string(params)};
  ResolveLink(text);
  std::unique_ptr<TSmartCtrl> made;
  {
    TMadeBy making(*this);
    made = TControlFactory::Instance().Make(sender, text);
  }
  if (!TSmartCtrl::Live(made.get())) {
    DisposeControl(std::move(made));
    return nullptr;
  }
  made->Parts().SC_PARENT = sender;
  // The list that takes the control becomes its parent; the sender stays known for commands
  // that act on it (a menu entry on the tab its menu was opened for).
  made->Parts().SC_SENDER = sender;
  // SetParams gets the string with the link resolved, after the parent and sender have been set.
  made->SetParams(text.PS_STRING);
  return made;
}

TSmartCtrl* TCtrlManager::CreateControl(TSmartCtrl* sender, std::string_view params,
                                        TControlList& list) {
  return CreateControl(sender, params, list, -1);
}

TSmartCtrl* TCtrlManager::CreateControl(TSmartCtrl* sender, std::string_view params,
                                        TControlList& list, int idx) {
  config::TParamString text{std::string(params)};
  // An ID already in the list means nothing is created; a drawn ID is free by construction.
  if (list.ControlExists(TakeID(text, list))) return nullptr;
  std::unique_ptr<TSmartCtrl> made = CreateControl(sender, text.PS_STRING);
  if (!made) return nullptr;
  return idx < 0 ? list.AddControl(std::move(made)) : list.AddControl(std::move(made), idx);
}

TSmartCtrl* TCtrlManager::CreateControl(TSmartCtrl* sender, std::string_view params, int list) {
  // Without a sender there is no list to add to, so nothing is created.
  if (sender == nullptr) return nullptr;
  config::TParamString text{std::string(params)};
  // When the numbered list does not exist, the ID check is skipped and AddItem decides.
  if (TControlList* target = sender->List(list);
      target != nullptr && target->ControlExists(TakeID(text, *target)))
    return nullptr;
  std::unique_ptr<TSmartCtrl> made = CreateControl(sender, text.PS_STRING);
  if (!made) return nullptr;
  return sender->AddItem(std::move(made), list);
}

namespace {

std::vector<config::TIniEntry> SettingsSection(std::string_view section) {
  std::vector<config::TIniEntry> keys;
  // The settings file is read anew on every call; when it is missing, the section is empty.
  const std::optional<config::TIniFile> file =
      config::LoadIniFile(config::ResolvePath("SettingsFile:\\"));
  if (!file) return keys;
  for (config::TIniEntry& entry : file->Entries())
    if (base::SameTextAscii(entry.Section, section)) keys.push_back(std::move(entry));
  return keys;
}

}  // namespace

void TCtrlManager::LoadControls(TSmartCtrl* sender, std::string_view section, TControlList& list) {
  for (const config::TIniEntry& entry : SettingsSection(section)) {
    config::TParamString text{entry.Value};
    // The entry's key becomes the control's ID, overriding any "ID" inside the value.
    text.SetParam("ID", std::string_view(entry.Key));
    CreateControl(sender, text.PS_STRING, list);
  }
}

void TCtrlManager::LoadControls(TSmartCtrl* sender, std::string_view section, int list) {
  for (const config::TIniEntry& entry : SettingsSection(section)) {
    config::TParamString text{entry.Value};
    text.SetParam("ID", std::string_view(entry.Key));
    CreateControl(sender, text.PS_STRING, list);
  }
}

// ---- Window adapter ------------------------------------------------------------------------

void TCtrlWindowEvents::OnPaint(platform::Window& window) {
  // The canvas follows the client size and is cleared to white before the controls paint, and then
  // it is presented.
  if (Canvas.Width() != window.ClientWidth() || Canvas.Height() != window.ClientHeight())
    Canvas.SetSize(window.ClientWidth(), window.ClientHeight());
  Canvas.Clear(gfx::clWhite32);
  FManager.PaintControls(Canvas);
  window.Present(Canvas);
}

void TCtrlWindowEvents::OnResize(int clientWidth, int clientHeight) {
  FManager.Resize(clientWidth, clientHeight);
}

void TCtrlWindowEvents::OnMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  FManager.MouseDown(button, shift, x, y);
}

void TCtrlWindowEvents::OnMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FManager.MouseUp(button, shift, x, y);
}

void TCtrlWindowEvents::OnMouseMove(TShiftState shift, int x, int y) {
  FManager.MouseMove(shift, x, y);
}

void TCtrlWindowEvents::OnMouseWheel(int delta, TShiftState shift, int x, int y) {
  TWheelMessage msg;
  msg.WheelDelta = delta;
  // The shift state's bits are passed on as the message's Keys.
  msg.Keys = shift.Bits;
  msg.Pos = {x, y};
  FManager.MouseWheel(msg);
}

void TCtrlWindowEvents::OnKeyDown(TVirtualKey key, TShiftState shift) {
  FManager.KeyDown(key, shift);
}
void TCtrlWindowEvents::OnKeyUp(TVirtualKey key, TShiftState shift) { FManager.KeyUp(key, shift); }
void TCtrlWindowEvents::OnKeyPress(char32_t key) { FManager.KeyPress(key); }

}  // namespace ctrl
