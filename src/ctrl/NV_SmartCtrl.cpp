/*
 * Implements the base control that the other controls build on: its parts (child lists, hit areas,
 * paint stages, focus and hover handles, parameters, skin and task manager) are made on first use,
 * so a bare control stays small. Mouse input enters through the Dispatch_ methods, which first
 * notify the hit area and update hover and focus through ItemNotify, then call the On_ hook; the
 * base hooks forward to the hot child through Item_ wrappers that re-check the child through a
 * weak handle. Controls disposed while a TDispatchScope is open are retired and only destroyed
 * when the outermost scope on that thread closes. Construct must run after the object exists, so
 * the creation hooks and the manager from an open TMadeBy apply. Theme loading runs on a worker
 * task and its result is applied later on the reply, inside a dispatch scope.
 */
#include "ctrl/NV_SmartCtrl.h"

#include <algorithm>

#include "base/Ascii.h"
#include "config/NV_Format.h"
#include "config/NV_Settings.h"
#include "ctrl/NV_ControlList.h"
#include "ctrl/NV_CtrlManager.h"
#include "ctrl/NV_SkinBuffer.h"
#include "ctrl/NV_ThemeResult.h"
#include "platform/ThreadCheck.h"
#include "platform/UiLoop.h"

namespace ctrl {

// ---- Deferred destruction ----------------------------------------------------------------

namespace {

// Per-thread state: how deeply dispatch scopes are nested, and the retired controls that wait
// until that depth falls back to zero.
struct TDispatchState {
  int Depth = 0;
  std::vector<std::unique_ptr<TSmartCtrl>> Retired;
};

// The function-local thread_local gives each thread its own state, made on first use.
TDispatchState& Dispatch() {
  thread_local TDispatchState state;
  return state;
}

// The manager of the innermost open TMadeBy, or none.
thread_local TCtrlManager* tMaker = nullptr;

}  // namespace

TDispatchScope::TDispatchScope() { ++Dispatch().Depth; }

// Scopes nest: only the outermost one frees. For example, with two scopes open, closing the inner
// one leaves Depth at 1 and returns at once.
TDispatchScope::~TDispatchScope() {
  TDispatchState& state = Dispatch();
  if (--state.Depth > 0) return;
  // The list is taken whole first: a destructor may open a dispatch of its own and retire
  // more, which then lands in a fresh list and is looked at in the next round.
  while (!state.Retired.empty()) {
    std::vector<std::unique_ptr<TSmartCtrl>> batch = std::move(state.Retired);
    // A moved-from vector is valid but not certainly empty; clearing it makes sure new retirements
    // start a fresh list before any destructor runs.
    state.Retired.clear();
    // Destroying the batch runs the controls' destructors here, with Depth already at zero.
    batch.clear();
  }
}

bool TDispatchScope::Open() { return Dispatch().Depth > 0; }

// Takes ownership; a null control is ignored.
void DisposeControl(std::unique_ptr<TSmartCtrl> control) {
  if (!control) return;
  // The control is cut loose from its parent's list before it is kept or destroyed.
  if (TCtrlParts* parts = control->ExistingParts()) parts->scParentList = nullptr;
  if (TDispatchScope::Open()) {
    // Its owner may die before it does: the manager is looked up now, through a weak handle.
    if (TCtrlParts* parts = control->ExistingParts()) parts->Manager = control->Mgr();
    // Expires the control and all its descendants, so Live() reports false for each of them while
    // they wait in the list.
    control->Retire();
    // Kept alive until the outermost scope closes.
    Dispatch().Retired.push_back(std::move(control));
  }
  // Otherwise the control dies here.
}

// ---- TKeyStatus ----------------------------------------------------------------------------

void TKeyStatus::SetStatus(TMouseButton button, TKeyStatusValue value) {
  // Buttons other than the three listed leave every status unchanged.
  switch (button) {
    case TMouseButton::mbLeft:
      ksMouseLeft = value;
      break;
    case TMouseButton::mbMiddle:
      ksMouseMiddle = value;
      break;
    case TMouseButton::mbRight:
      ksMouseRight = value;
      break;
  }
}

TKeyStatusValue TKeyStatus::GetStatus(TMouseButton button) const {
  switch (button) {
    case TMouseButton::mbLeft:
      return ksMouseLeft;
    case TMouseButton::mbMiddle:
      return ksMouseMiddle;
    case TMouseButton::mbRight:
      return ksMouseRight;
  }
  // A button outside the three listed cases reads as pressed.
  return ksPressed;
}

// All three buttons go back to normal.
void TKeyStatus::Reset() { ksMouseLeft = ksMouseMiddle = ksMouseRight = ksNormal; }

// ---- Construction and destruction ----------------------------------------------------------

std::unique_ptr<TCtrlParams> MakeControlParams() {
  // Default parameters for a fresh control: an empty "Menu" and a "ctrl:Index" of -1.
  auto params = std::make_unique<TCtrlParams>();
  params->SetParam("Menu", "", true);
  params->SetParam("ctrl:Index", -1, true);
  return params;
}

std::unique_ptr<tasks::TTaskManager> MakeTaskManager() {
  return std::make_unique<tasks::TTaskManager>();
}

TCtrlParts::TCtrlParts() = default;
TCtrlParts::~TCtrlParts() = default;

TSmartCtrl::TSmartCtrl() = default;

// Makes the parts on first call, asserting the UI thread only then. scSelf is the handle
// PostReDraw posts. ArrangeRects is called because it does nothing while there are no parts.
TCtrlParts& TSmartCtrl::Parts() const {
  if (!FParts) {
    NV_ASSERT_UI_THREAD();
    FParts = std::make_unique<TCtrlParts>();
    FParts->scSelf = const_cast<TSmartCtrl*>(this);
    const_cast<TSmartCtrl*>(this)->ArrangeRects();
  }
  return *FParts;
}

// Without parts this returns a shared empty vector, so walking the lists never creates parts.
const std::vector<std::unique_ptr<TControlList>>& TSmartCtrl::Lists() const {
  static const std::vector<std::unique_ptr<TControlList>> kNone;
  return FParts ? FParts->SC_LIST : kNone;
}

// Works as a stack: each scope saves the manager of the scope around it and restores it on exit,
// so nested scopes unwind correctly.
TMadeBy::TMadeBy(TCtrlManager& manager) : FPrevious(tMaker) { tMaker = &manager; }
TMadeBy::~TMadeBy() { tMaker = FPrevious; }

// The manager is attached first so Mgr() resolves during the creation hooks, and the ID exists
// before them. On_CreateBegin and On_CreateEnd bracket On_Create with scLoading set to true and
// back to false.
void TSmartCtrl::Construct() {
  if (tMaker != nullptr) Parts().Manager = tMaker;
  GenerateID();
  ArrangeRects();
  On_CreateBegin();
  On_Create();
  On_CreateEnd();
}

TSmartCtrl::~TSmartCtrl() {
  // The manager is told first, while the parts, and with them the parent chain Mgr() walks, are
  // still in place.
  if (TCtrlManager* manager = Mgr()) manager->ControlDestroyed(this);
  scLife.Expire();
  // Tasks first: a theme pass must not run while what it reads goes away.
  if (FParts) FParts->TaskManager.Reset();
  FParts.reset();
}

// Expires the whole subtree by index, through Lists(), so no parts are created for controls that
// have none.
void TSmartCtrl::Retire() {
  scLife.Expire();
  for (auto& list : Lists())
    for (int i = 0; i < list->Count(); ++i)
      if (TSmartCtrl* child = list->Control(i)) child->Retire();
}

// A control counts as live only if it is non-null, its life handle has not expired, and its ID is
// not empty.
bool TSmartCtrl::Live(const TSmartCtrl* control) {
  return control != nullptr && control->scLife.Alive() && !control->SC_ID.empty();
}

// Walks up the parent chain and returns the first manager found whose handle still resolves. For
// example, a child with no manager of its own gets its parent's manager, or its grandparent's.
TCtrlManager* TSmartCtrl::Mgr() const {
  for (const TSmartCtrl* control = this; control != nullptr; control = control->ContextOwner())
    if (control->FParts)
      if (TCtrlManager* manager = control->FParts->Manager.Get()) return manager;
  return nullptr;
}

// The parent is stored only in the parts, so a control without parts reports no owner.
const TSmartCtrl* TSmartCtrl::ContextOwner() const { return FParts ? FParts->SC_PARENT : nullptr; }

// Without a manager the empty context is returned rather than null.
const TViewContext& TSmartCtrl::Context() const {
  const TCtrlManager* manager = Mgr();
  return manager != nullptr ? manager->Context() : TViewContext::None();
}

gfx::TPoint TSmartCtrl::MousePos() const {
  const TCtrlManager* manager = Mgr();
  return manager != nullptr ? manager->MousePos() : gfx::TPoint{};
}

// SC_RECT_MAIN is the full box and SC_RECT is that box minus the offsets. For example, pos
// (10,20), size 100x50 and offsets left 2, top 3, right 4, bottom 5 give main (10,20,110,70) and
// inner (12,23,106,65).
void TSmartCtrl::ArrangeRects() {
  if (!FParts) return;  // the rectangles are made, arranged, with the parts
  TCtrlParts& p = *FParts;
  p.SC_RECT_MAIN.SetRect(SC_POS.X, SC_POS.Y, SC_POS.X + SC_WIDTH, SC_POS.Y + SC_HEIGHT, false);
  p.SC_RECT.SetRect(SC_POS.X + p.SC_OFFSET_LEFT, SC_POS.Y + p.SC_OFFSET_TOP,
                    SC_POS.X + SC_WIDTH - p.SC_OFFSET_RIGHT,
                    SC_POS.Y + SC_HEIGHT - p.SC_OFFSET_BOTTOM, false);
}

// ---- Overridable operations ----------------------------------------------------------------

void TSmartCtrl::On_CreateBegin() { scLoading = true; }
void TSmartCtrl::On_Create() {}
void TSmartCtrl::On_CreateEnd() { scLoading = false; }

// Paint order: the enabled stages, then the skin's "ControlBack" image over the main rect, then
// the visible children. Children are walked through a snapshot of weak handles, so a child removed
// while painting is skipped.
void TSmartCtrl::On_Paint(gfx::TBitmap32& SC_CANVAS) {
  if (!SC_VISIBLE) return;
  for (auto& stage : Parts().scPaintStages)
    if (stage->psEnabled) On_PaintStage(SC_CANVAS, *stage);
  if (TSkinBuffer* skin = Parts().SC_SKIN)
    skin->DrawImage("ControlBack", SC_CANVAS, Parts().SC_RECT_MAIN.AsRect(), true);
  for (auto& list : Lists())
    for (const Weak<TSmartCtrl>& child : list->Snapshot())
      if (TSmartCtrl* c = child.Get(); c != nullptr && c->SC_VISIBLE) Item_Paint(c, SC_CANVAS);
}

void TSmartCtrl::On_PaintStage(gfx::TBitmap32& paintCanvas, TPaintStage& paintStage) {
  // A stage without an event draws nothing.
  if (paintStage.psEvent) paintStage.psEvent(paintCanvas, paintStage.psID);
}

void TSmartCtrl::On_Enter(int x, int y) {
  const TCtrlManager* manager = Mgr();
  // While the manager is dragging, a control the mouse enters shows as dragged-over rather than
  // hot.
  TCtrlState state = manager != nullptr && manager->Dragging() ? csDraggedOver : csHot;
  SetState(state);
  // Updates hover among this control's own children without changing focus.
  ItemNotify(x, y, false);
  ReDraw();
}

void TSmartCtrl::On_Leave(int x, int y) {
  SetState(csNormal);
  // Every child in every list gets the leave, not only the hot one.
  for (auto& list : Lists()) list->Force_On_Leave(x, y);
}

TSmartCtrl* TSmartCtrl::On_Focus(TMouseButton, TShiftState, int, int) {
  SC_FOCUSED = true;
  // Focusing a control clears its own hovered child and focused child.
  Parts().scHover.Forget();
  Parts().SC_FOCUSE = nullptr;
  return this;
}

TSmartCtrl* TSmartCtrl::On_UnFocus(TMouseButton button, TShiftState shift, int x, int y) {
  SC_FOCUSED = false;
  Parts().SC_FOCUSE = nullptr;
  for (auto& list : Lists()) list->Force_On_UnFocus(button, shift, x, y);
  return this;
}

// Children are resized before this control lays itself out.
void TSmartCtrl::On_Resize(int w, int h) {
  for (auto& list : Lists()) list->Force_On_Resize(w, h);
  On_Arrange();
}

// A hidden control skips layout entirely, so it must be arranged again when shown (On_Show does
// this). Order: own rects, then children, then areas.
void TSmartCtrl::On_Arrange() {
  if (!SC_VISIBLE) return;
  ArrangeRects();
  for (auto& list : Lists())
    for (const Weak<TSmartCtrl>& child : list->Snapshot())
      if (TSmartCtrl* c = child.Get()) Item_Arrange(c);
  Area_Arrange();
}

void TSmartCtrl::On_Show() {
  SC_VISIBLE = true;
  On_Arrange();
  ReDraw();
}

void TSmartCtrl::On_Hide() {
  SC_VISIBLE = false;
  ReDraw();
}

void TSmartCtrl::On_KeyPress(char32_t key) {
  // Keys travel down the chain of focused children; each level forwards until one has no focused
  // child.
  if (TSmartCtrl* focused = Parts().SC_FOCUSE.Get()) focused->On_KeyPress(key);
}

void TSmartCtrl::On_KeyDown(TVirtualKey key, TShiftState shift) {
  if (TSmartCtrl* focused = Parts().SC_FOCUSE.Get()) focused->On_KeyDown(key, shift);
}

void TSmartCtrl::On_GlobalKeyDown(TVirtualKey key, TShiftState shift) {
  // Global keys go to every list, whatever the focus.
  for (auto& list : Lists()) list->GlobalKeyDown(key, shift);
}

void TSmartCtrl::On_KeyUp(TVirtualKey key, TShiftState shift) {
  if (TSmartCtrl* focused = Parts().SC_FOCUSE.Get()) focused->On_KeyUp(key, shift);
}

namespace {

TMouseState MouseStateOf(TMouseButton button, TShiftState shift, int x, int y) {
  TMouseState state;
  state.msButton = button;
  state.msShift = shift;
  state.msPos = {x, y};
  return state;
}

// Visible and live; used both for hit testing and for the hot child.
bool Shown(const TSmartCtrl* c) { return TSmartCtrl::Live(c) && c->SC_VISIBLE; }

}  // namespace

// ---- Input dispatch: the books first, then the hook ------------------------------------------

TSmartCtrl* TSmartCtrl::ShownHotChild() const {
  // Returns null when there are no parts, no hot child, or the hot child is dead or hidden.
  TSmartCtrl* hot = FParts ? FParts->scHover.Hot() : nullptr;
  return Shown(hot) ? hot : nullptr;
}

TSmartCtrl* TSmartCtrl::Dispatch_MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The bookkeeping (area events, then hover) runs before the hook, so the hook already sees the
  // updated hot child.
  if (TakesInput()) {
    Area_Notify(eaMouseUp, MouseStateOf(button, shift, x, y));
    ItemNotify(x, y, false);
  }
  return On_MouseUp(button, shift, x, y);
}

TSmartCtrl* TSmartCtrl::Dispatch_MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (TakesInput()) {
    // Stored relative to the control's origin for On_Move. For example, pos (100,50) pressed at
    // (130,60) stores (30,10).
    Parts().ClickPos = {x - SC_POS.X, y - SC_POS.Y};
    Area_Notify(eaMouseDown, MouseStateOf(button, shift, x, y));
    // The area's handler may have hidden the control: then no child takes the press.
    if (SC_VISIBLE) ItemNotify(x, y, true);
  }
  return On_MouseDown(button, shift, x, y);
}

TSmartCtrl* TSmartCtrl::Dispatch_MouseMove(TShiftState shift, int x, int y) {
  if (TakesInput()) {
    // A move has no button of its own, so the left button is reported.
    Area_Notify(eaMouseMove, MouseStateOf(TMouseButton::mbLeft, shift, x, y));
    ItemNotify(x, y, false);
  }
  return On_MouseMove(shift, x, y);
}

// Wheel input notifies the area under msg.Pos but leaves hover alone.
TSmartCtrl* TSmartCtrl::Dispatch_MouseWheel(TWheelMessage& msg) {
  if (TakesInput()) {
    TMouseState state;
    state.msPos = msg.Pos;
    state.msMessage = msg;
    Area_Notify(eaMouseWheel, state);
  }
  return On_MouseWheel(msg);
}

TSmartCtrl* TSmartCtrl::Dispatch_MouseDouble(TMouseButton button, TShiftState shift, int x, int y) {
  // A double click always updates hover and focus, without the TakesInput gate the other mouse
  // dispatches use.
  ItemNotify(x, y, true);
  return On_MouseDouble(button, shift, x, y);
}

TSmartCtrl* TSmartCtrl::Dispatch_Drop(TMouseButton button, TShiftState shift, int x, int y,
                                      TDragData& dragData) {
  // The drag is ended before anything else, so hooks run with no drag open.
  EndDrag();
  if (TakesInput()) ItemNotify(x, y, false);
  return On_Drop(button, shift, x, y, dragData);
}

TSmartCtrl* TSmartCtrl::Dispatch_DragOver(TDragData& dragData, int x, int y) {
  // Drag-over is gated only by visibility.
  if (SC_VISIBLE) ItemNotify(x, y, false);
  return On_DragOver(dragData, x, y);
}

// The base hooks pass the input on to the child the dispatch found under the mouse.

TSmartCtrl* TSmartCtrl::On_MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The base hook hands the press to the hot child; it returns null when there is none.
  if (!TakesInput()) return nullptr;
  TSmartCtrl* hot = ShownHotChild();
  return hot != nullptr ? Item_MouseUp(hot, button, shift, x, y) : nullptr;
}

TSmartCtrl* TSmartCtrl::On_MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!TakesInput()) return nullptr;
  TSmartCtrl* hot = ShownHotChild();
  return hot != nullptr ? Item_MouseDown(hot, button, shift, x, y) : nullptr;
}

TSmartCtrl* TSmartCtrl::On_MouseMove(TShiftState shift, int x, int y) {
  if (!TakesInput()) return nullptr;
  TSmartCtrl* hot = ShownHotChild();
  return hot != nullptr ? Item_MouseMove(hot, shift, x, y) : nullptr;
}

TSmartCtrl* TSmartCtrl::On_MouseWheel(TWheelMessage& msg) {
  if (!TakesInput()) return nullptr;
  TSmartCtrl* hot = ShownHotChild();
  if (hot == nullptr) return nullptr;
  // Calls the child's dispatch directly and falls back to the hot child when the result is not
  // live.
  TSmartCtrl* result = hot->Dispatch_MouseWheel(msg);
  return Live(result) ? result : hot;
}

TSmartCtrl* TSmartCtrl::On_MouseDouble(TMouseButton button, TShiftState shift, int x, int y) {
  // Unlike the other hooks, this one does not check TakesInput.
  TSmartCtrl* hot = ShownHotChild();
  return hot != nullptr ? Item_MouseDouble(hot, button, shift, x, y) : nullptr;
}

TSmartCtrl* TSmartCtrl::On_Drop(TMouseButton button, TShiftState shift, int x, int y,
                                TDragData& dragData) {
  if (!TakesInput()) return nullptr;
  TSmartCtrl* hot = ShownHotChild();
  return hot != nullptr ? Item_Drop(hot, button, shift, x, y, dragData) : nullptr;
}

TSmartCtrl* TSmartCtrl::On_Move(TShiftState, int x, int y) {
  if (SC_CAN_MOVE) {
    // Keeps the grabbed point under the mouse: continuing the example, a move to (200,80) puts the
    // control at (170,70).
    SetPosition({x - Parts().ClickPos.X, y - Parts().ClickPos.Y});
    ReDraw();
  }
  // Returns this even when the control cannot move.
  return this;
}

void TSmartCtrl::On_LoadTheme(const TThemeRequest&, TThemeResult&) {}

void TSmartCtrl::On_LoadThemeEnd(TThemeResult& theme) {
  // After the theme is applied, the rects, the layout and the screen are refreshed in that order.
  theme.ApplyTo(*this);
  ArrangeRects();
  On_Arrange();
  ReDraw();
}
bool TSmartCtrl::CanDrag() { return SC_CAN_DRAG; }
bool TSmartCtrl::CanDrag(int, int) { return SC_CAN_DRAG; }

// Fills in the drag data: the dragged object, and this control as sender. The base returns no
// control.
TSmartCtrl* TSmartCtrl::On_DragBegin(TDragData& dragData, TSmartCtrl* dragObject, int, int) {
  dragData.ddType = dtObject;
  dragData.ddSource = dragObject;
  dragData.ddSender = this;
  return nullptr;
}

TSmartCtrl* TSmartCtrl::On_DragOver(TDragData& dragData, int x, int y) {
  if (!SC_VISIBLE) return nullptr;
  TSmartCtrl* hot = ShownHotChild();
  return hot != nullptr ? Item_DragOver(hot, x, y, dragData) : nullptr;
}

void TSmartCtrl::On_DrawDragImage(gfx::TBitmap32&) {}

void TSmartCtrl::On_Update() {
  for (auto& list : Lists()) list->Force_On_Update();
}

// Only stores the value; SetWidth clamps it first and arranges afterwards.
void TSmartCtrl::On_SetWidth(int& value) { SC_WIDTH = value; }
void TSmartCtrl::On_SetHeight(int& value) { SC_HEIGHT = value; }

void TSmartCtrl::On_SetAlign(TAlignSide& value) {
  SC_ALIGN = value;
  On_Arrange();
}

void TSmartCtrl::On_SetSkin(TSkinBuffer*& value) { Parts().SC_SKIN = value; }
void TSmartCtrl::On_SetState(TCtrlState& value) { SC_STATE = value; }

void TSmartCtrl::On_SetOwner(TSmartCtrl*& value) {
  Parts().SC_OWNER = value;
  // A change of owner can move other controls, so the manager re-arranges all of them.
  if (TCtrlManager* manager = Mgr()) manager->ArrangeControls();
  ReDraw();
}

bool TSmartCtrl::Is_Control(int x, int y) {
  // Both edges are inclusive. For example, pos X 10 and width 100 accept x from 10 to 110, which
  // is 101 columns.
  return SC_POS.X <= x && x <= SC_POS.X + SC_WIDTH && SC_POS.Y <= y && y <= SC_POS.Y + SC_HEIGHT;
}

void TSmartCtrl::Item_Enter(TSmartCtrl* smartCtrl, int x, int y) { smartCtrl->On_Enter(x, y); }
void TSmartCtrl::Item_Leave(TSmartCtrl* smartCtrl, int x, int y) { smartCtrl->On_Leave(x, y); }

void TSmartCtrl::Item_Focus(TSmartCtrl* smartCtrl, int x, int y) {
  // The flag is set before the hook, which is given the left button, no shift keys and the point.
  smartCtrl->SC_FOCUSED = true;
  smartCtrl->On_Focus(TMouseButton::mbLeft, {}, x, y);
}

void TSmartCtrl::Item_UnFocus(TSmartCtrl* smartCtrl, int x, int y) {
  smartCtrl->SC_FOCUSED = false;
  smartCtrl->On_UnFocus(TMouseButton::mbLeft, {}, x, y);
}

namespace {

// The child's result, or the child itself when it returned none or a dead control.
TSmartCtrl* HandledBy(TSmartCtrl* child, TSmartCtrl* result) {
  // For example, if a child returns a dead control, the child itself is credited; if the child
  // also died, the result is null.
  return TSmartCtrl::Live(result) ? result : (TSmartCtrl::Live(child) ? child : nullptr);
}

}  // namespace

TSmartCtrl* TSmartCtrl::Item_MouseUp(TSmartCtrl* smartCtrl, TMouseButton button, TShiftState shift,
                                     int x, int y) {
  // The child is held through a weak handle so that, if it dies during its own dispatch, Get()
  // yields null instead of a dangling pointer.
  Weak<TSmartCtrl> child = smartCtrl;
  TSmartCtrl* result = smartCtrl->Dispatch_MouseUp(button, shift, x, y);
  return HandledBy(child.Get(), result);
}

TSmartCtrl* TSmartCtrl::Item_MouseDown(TSmartCtrl* smartCtrl, TMouseButton button,
                                       TShiftState shift, int x, int y) {
  Weak<TSmartCtrl> child = smartCtrl;
  TSmartCtrl* result = smartCtrl->Dispatch_MouseDown(button, shift, x, y);
  return HandledBy(child.Get(), result);
}

TSmartCtrl* TSmartCtrl::Item_MouseMove(TSmartCtrl* smartCtrl, TShiftState shift, int x, int y) {
  Weak<TSmartCtrl> child = smartCtrl;
  TSmartCtrl* result = smartCtrl->Dispatch_MouseMove(shift, x, y);
  return HandledBy(child.Get(), result);
}

TSmartCtrl* TSmartCtrl::Item_MouseDouble(TSmartCtrl* smartCtrl, TMouseButton button,
                                         TShiftState shift, int x, int y) {
  Weak<TSmartCtrl> child = smartCtrl;
  TSmartCtrl* result = smartCtrl->Dispatch_MouseDouble(button, shift, x, y);
  return HandledBy(child.Get(), result);
}

TSmartCtrl* TSmartCtrl::Item_Drop(TSmartCtrl* smartCtrl, TMouseButton button, TShiftState shift,
                                  int x, int y, TDragData& dragData) {
  Weak<TSmartCtrl> child = smartCtrl;
  TSmartCtrl* result = smartCtrl->Dispatch_Drop(button, shift, x, y, dragData);
  return HandledBy(child.Get(), result);
}

TSmartCtrl* TSmartCtrl::Item_DragOver(TSmartCtrl* smartCtrl, int x, int y, TDragData& dragData) {
  Weak<TSmartCtrl> child = smartCtrl;
  TSmartCtrl* result = smartCtrl->Dispatch_DragOver(dragData, x, y);
  return HandledBy(child.Get(), result);
}

// A null control returns null. The parent is set before insertion so the child resolves Mgr() and
// Context() through this control; a negative idx appends.
TSmartCtrl* TSmartCtrl::Item_Add(std::unique_ptr<TSmartCtrl> smartCtrl, TControlList& list,
                                 int idx) {
  if (!smartCtrl) return nullptr;
  smartCtrl->Parts().SC_PARENT = this;
  return idx < 0 ? list.AddControl(std::move(smartCtrl))
                 : list.AddControl(std::move(smartCtrl), idx);
}

void TSmartCtrl::Item_Paint(TSmartCtrl* smartCtrl, gfx::TBitmap32& board) {
  smartCtrl->On_Paint(board);
}
void TSmartCtrl::Item_Arrange(TSmartCtrl* smartCtrl) { smartCtrl->On_Arrange(); }

// Clears focus, hover and the pending focus before the manager resets too, so none of them keep a
// stale child.
void TSmartCtrl::Reset() {
  Parts().SC_FOCUSE = nullptr;
  Parts().scHover.Forget();
  Parts().SC_FOCUSE_TRY = nullptr;
  if (TCtrlManager* manager = Mgr()) manager->Reset();
}

void TSmartCtrl::On_Notify(const TEventObject& event) {
  for (const auto& list : Lists()) list->NotifyEvent(event);
}

// Empty text leaves everything unchanged. Absent keys behave differently: ID and Width/Height keep
// their current values; CMD, P1 and P2 become empty; Dialog and Menu keep what is stored.
void TSmartCtrl::SetParams(std::string_view params) {
  if (params.empty()) return;
  const config::TParamString text{std::string(params)};
  SC_ID = text.GetParam("ID", std::string_view(SC_ID));
  // The stored "ID" parameter falls back to fresh random digits, not to SC_ID, when the text has
  // no ID.
  Parts().Parameters->SetParam(
      "ID", std::string_view(text.GetParam("ID", std::string_view(config::RandomDigits()))), false);
  for (const char* id : {"CMD", "P1", "P2"})
    Parts().Parameters->SetParam(id, std::string_view(text.GetParam(id, "")), true);
  for (const char* id : {"Dialog", "Menu"}) {
    const std::string current = Parts().Parameters->GetParam(id, "", false);
    Parts().Parameters->SetParam(id, std::string_view(text.GetParam(id, std::string_view(current))),
                                 true);
  }
  SetWidth(text.GetNumber("Width", SC_WIDTH));
  SetHeight(text.GetNumber("Height", SC_HEIGHT));

  // An unknown or absent Fit leaves the fit mode unchanged.
  const std::string fit = text.GetParam("Fit", "");
  if (fit == "Both")
    SC_FIT_MODE = fmBoth;
  else if (fit == "Width")
    SC_FIT_MODE = fmWidth;
  else if (fit == "Height")
    SC_FIT_MODE = fmHeight;
  else if (fit == "None")
    SC_FIT_MODE = fmNone;

  // An absent Align means Left. An unrecognised value changes nothing but is still stored as the
  // parameter below.
  const std::string align = text.GetParam("Align", "Left");
  if (align == "Left")
    SetAlign(asLeft);
  else if (align == "None")
    SetAlign(asNone);
  else if (align == "Right")
    SetAlign(asRight);
  else if (align == "Top")
    SetAlign(asTop);
  else if (align == "Bot")
    SetAlign(asBot);
  Parts().Parameters->SetParam("Align", std::string_view(align), true);
  Parts().ParamText = text;
}

// Steps back along the axis one pixel at a time, down to 1, until an item is hit, and returns the
// slot after it, capped at the count; 0 if nothing is hit. Example, vertical: item 0 covers y
// 0..20, and a drop at y 23 steps to 20, hits item 0 and returns 1.
int TSmartCtrl::GetDropIndex(int x, int y, TControlList& list, bool vertical) {
  int idx = ItemIDXAtXY(list, x, y);
  while (idx < 0 && (vertical ? y : x) >= 2) {
    (vertical ? y : x) -= 1;
    idx = ItemIDXAtXY(list, x, y);
  }
  return idx < 0 ? 0 : std::min(idx + 1, list.Count());
}

namespace {

// Reads the group only through parts and parameters that already exist, so the check creates
// nothing.
bool InGroup(const TSmartCtrl& c, std::string_view groupID) {
  const TCtrlParams* params =
      c.ExistingParts() != nullptr ? c.ExistingParts()->Parameters.Existing() : nullptr;
  const TParamValue* group = params != nullptr ? params->FindParam("Ctrl.Group") : nullptr;
  return group != nullptr && group->pvString == groupID;
}

}  // namespace

// Only direct children are checked; each match is shown through SetVisible, which runs On_Show.
void TSmartCtrl::On_GroupShow(std::string_view groupID) {
  for (auto& list : Lists())
    for (const Weak<TSmartCtrl>& child : list->Snapshot())
      if (TSmartCtrl* c = child.Get(); c != nullptr && InGroup(*c, groupID)) c->SetVisible(true);
  ReDraw();
}

void TSmartCtrl::On_GroupHide(std::string_view groupID) {
  for (auto& list : Lists())
    for (const Weak<TSmartCtrl>& child : list->Snapshot())
      if (TSmartCtrl* c = child.Get(); c != nullptr && InGroup(*c, groupID)) c->SetVisible(false);
  ReDraw();
}

void TSmartCtrl::On_AreaEvent(TCtrlArea&, TAreaAction, const TMouseState&) {}
void TSmartCtrl::On_AreaArrange(TCtrlArea&) {}

// ---- Other operations ----------------------------------------------------------------------

void TSmartCtrl::SetID(std::string_view value) {
  // SC_ID is replaced and the layout refreshed.
  SC_ID = value;
  ArrangeRects();
  On_Arrange();
}

// True when the ID is the class name followed by exactly five digits. For example, class "TButton"
// matches "TButton01234" (7 + 5 characters) but not "TButton1234".
bool TSmartCtrl::HasGeneratedID() const {
  const std::string_view name = ClassName();
  if (SC_ID.size() != name.size() + 5 || SC_ID.compare(0, name.size(), name) != 0) return false;
  return std::all_of(SC_ID.begin() + std::ptrdiff_t(name.size()), SC_ID.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

void TSmartCtrl::GenerateID() { SC_ID = std::string(ClassName()) + config::RandomDigits(); }

void TSmartCtrl::SetPosition(gfx::TPoint value) {
  // Every setter that moves or sizes the control re-derives the rects and re-lays out.
  SC_POS = value;
  ArrangeRects();
  On_Arrange();
}

// Sizes are held to the bound of sizes in the settings, either way: layout adds gaps and
// offsets to them, which a huge size from a control's definition would overflow.
void TSmartCtrl::SetWidth(int value) {
  value = std::clamp(value, -config::kMaxSettingPixels, config::kMaxSettingPixels);
  On_SetWidth(value);
  ArrangeRects();
  On_Arrange();
}

void TSmartCtrl::SetHeight(int value) {
  value = std::clamp(value, -config::kMaxSettingPixels, config::kMaxSettingPixels);
  On_SetHeight(value);
  ArrangeRects();
  On_Arrange();
}

void TSmartCtrl::SetVisible(bool value) {
  if (value)
    On_Show();
  else
    On_Hide();
}

void TSmartCtrl::SetAlign(TAlignSide value) { On_SetAlign(value); }
void TSmartCtrl::SetSkin(TSkinBuffer* value) { On_SetSkin(value); }

// Made once and owned by the parts, so the reference stays valid while the parts live.
TSkinBuffer& TSmartCtrl::OwnSkin() const {
  TCtrlParts& parts = Parts();
  if (!parts.scOwnSkin) parts.scOwnSkin = std::make_unique<TSkinBuffer>();
  return *parts.scOwnSkin;
}

// Makes the private skin the one drawn with.
TSkinBuffer& TSmartCtrl::UseOwnSkin() {
  TSkinBuffer& skin = OwnSkin();
  SetSkin(&skin);
  return skin;
}

void TSmartCtrl::ReDraw(bool safe) const {
  // A safe request made off the UI thread while a loop runs is posted instead. A non-safe request
  // off the thread reaches the assert.
  if (safe && !platform::OnUiThreadOrNoLoop()) return PostReDraw();
  NV_ASSERT_UI_THREAD();
  const TCtrlManager* manager = Mgr();
  if (manager == nullptr) return;
  if (safe)
    manager->ReDrawSafe();
  else
    manager->ReDraw();
}

// The control may be gone when the request runs, so the post holds the handle made with the
// parts. A control without parts has no handle a worker could take, nor an owner it could
// read there: it repaints through its own owner instead (an item through its folder).
// Nobody waits for the repaint, so the view is invalidated: a burst of requests paints once.
void TSmartCtrl::PostReDraw() const {
  if (FParts == nullptr) return;
  // Only the weak handle is captured; the repaint is skipped if the control has gone by then.
  platform::Post([self = FParts->scSelf] {
    if (const TSmartCtrl* control = self.Get()) control->ReDraw();
  });
}

TControlList& TSmartCtrl::AddList(std::string_view id) {
  // Lists are appended; the returned reference is to the new last list.
  Parts().SC_LIST.push_back(std::make_unique<TControlList>(id));
  return *Parts().SC_LIST.back();
}

TControlList* TSmartCtrl::List(int idx) const {
  // Out-of-range indices, negative ones included, give null.
  return idx >= 0 && idx < ListCount() ? Parts().SC_LIST[idx].get() : nullptr;
}

TSmartCtrl* TSmartCtrl::AddItem(std::unique_ptr<TSmartCtrl> smartCtrl, int list) {
  TControlList* target = List(list);
  // Each call with an index that names no list appends another list with this ID.
  if (target == nullptr) target = &AddList("Internal.List.Default");
  TSmartCtrl* added = Item_Add(std::move(smartCtrl), *target, -1);
  ReDraw();
  return added;
}

TSmartCtrl* TSmartCtrl::AddItem(std::unique_ptr<TSmartCtrl> smartCtrl, int list, int idx) {
  TControlList* target = List(list);
  if (target == nullptr) target = &AddList("Items");
  // A negative idx is raised to 0, so it inserts at the front.
  TSmartCtrl* added = Item_Add(std::move(smartCtrl), *target, std::max(idx, 0));
  ReDraw();
  return added;
}

bool TSmartCtrl::RemoveItem(std::string_view id) {
  // Only the first list holding the ID removes it. Reset then clears focus and hover, which may
  // have pointed at the removed child.
  for (auto& list : Lists())
    if (list->RemoveControl(id)) {
      Reset();
      return true;
    }
  return false;
}

bool TSmartCtrl::FindItem(std::string_view id, TSmartCtrl*& smartCtrl) const {
  for (const auto& list : Lists())
    if (list->FindControl(smartCtrl, id)) return true;
  // On a miss the out-parameter is set to null.
  smartCtrl = nullptr;
  return false;
}

void TSmartCtrl::RemoveChild(TControlList& list, int idx) {
  // Focus, hover and the pending focus are dropped before the delete, so none can refer to the
  // deleted child.
  Parts().SC_FOCUSE = nullptr;
  Parts().scHover.Forget();
  Parts().SC_FOCUSE_TRY = nullptr;
  list.Delete(idx);
}

int TSmartCtrl::ItemIDXAtXY(TControlList& list, int x, int y) const {
  // Searches from last to first, so the topmost child (painted last) wins. Only shown children
  // that take hit tests count.
  for (int i = list.Count() - 1; i >= 0; --i) {
    TSmartCtrl* c = list.Control(i);
    if (Shown(c) && c->SC_HIT_TEST && c->Is_Control(x, y)) return i;
  }
  return -1;
}

TSmartCtrl* TSmartCtrl::ItemAtXY(TControlList& list, int x, int y) const {
  const int idx = ItemIDXAtXY(list, x, y);
  return idx < 0 ? nullptr : list.Control(idx);
}

TSmartCtrl* TSmartCtrl::ItemNotify(bool focus) {
  // Uses the manager's mouse position, or (0,0) without a manager.
  const gfx::TPoint pos = MousePos();
  return ItemNotify(nullptr, pos.X, pos.Y, focus);
}

TSmartCtrl* TSmartCtrl::ItemNotify(TControlList* list, int x, int y, bool focus) {
  TSmartCtrl* hit = nullptr;
  if (list != nullptr) {
    hit = ItemAtXY(*list, x, y);
  } else {
    // With no list given, the first list with a hit decides.
    for (auto& each : Lists())
      if ((hit = ItemAtXY(*each, x, y)) != nullptr) break;
  }
  // Without parts there are no children and no hot child: nothing to track.
  if (!FParts && hit == nullptr) return nullptr;
  TCtrlParts& p = Parts();
  // Moving the hot child sends leave to the old one and enter to the new one.
  p.scHover.Track(
      hit, [&](TSmartCtrl& old) { Item_Leave(&old, x, y); },
      [&](TSmartCtrl& fresh) { Item_Enter(&fresh, x, y); });

  if (focus) {
    p.SC_FOCUSE_TRY = hit;
    try {
      // When the target differs, the old child is unfocused before the new one is focused, and the
      // focus is committed last. Clicking the focused child again re-runs its focus hook and
      // repaints.
      if (!p.SC_FOCUSE_TRY.Same(p.SC_FOCUSE.Get())) {
        if (TSmartCtrl* old = p.SC_FOCUSE.Get()) Item_UnFocus(old, x, y);
        if (TSmartCtrl* fresh = p.SC_FOCUSE_TRY.Get()) Item_Focus(fresh, x, y);
        p.SC_FOCUSE = p.SC_FOCUSE_TRY;
      } else if (TSmartCtrl* same = p.SC_FOCUSE.Get()) {
        Item_Focus(same, x, y);
        ReDraw();
      }
    } catch (...) {
      // A failing focus handler leaves no focused child behind; the handler ends at the boundary.
      p.SC_FOCUSE_TRY = nullptr;
      p.SC_FOCUSE = nullptr;
      throw;
    }
  }
  // Returns the hot child after tracking, or null if there is none.
  return p.scHover.Hot();
}

void TSmartCtrl::Focus(TMouseButton, TShiftState) {
  if (TCtrlManager* manager = Mgr()) manager->ControlFocus(this);
}

void TSmartCtrl::LockFocus() {
  if (TCtrlManager* manager = Mgr()) manager->Capture(this);
}

void TSmartCtrl::UnLockFocus(bool force) {
  // A forced release passes no control to the manager; otherwise the manager is given this
  // control.
  if (TCtrlManager* manager = Mgr()) manager->ReleaseCapture(force ? nullptr : this);
}

void TSmartCtrl::BeginDrag(int x, int y, TSmartCtrl* dragObject) {
  if (TCtrlManager* manager = Mgr()) manager->BeginDrag(this, dragObject, x, y);
}

void TSmartCtrl::EndDrag() {
  // Without a manager there is no drag to end, so the control just repaints.
  if (TCtrlManager* manager = Mgr())
    manager->EndDrag();
  else
    ReDraw();
}

// Stages paint in the order they were added.
TPaintStage& TSmartCtrl::PaintStage_Add(std::string_view stageID, TPaintEvent paintEvent) {
  auto stage = std::make_unique<TPaintStage>();
  stage->psID = stageID;
  stage->psEvent = std::move(paintEvent);
  Parts().scPaintStages.push_back(std::move(stage));
  return *Parts().scPaintStages.back();
}

// IDs are compared ignoring ASCII case; a miss nulls the out-parameter.
bool TSmartCtrl::PaintStage_Get(std::string_view stageID, TPaintStage*& paintStage) const {
  for (const auto& stage : Parts().scPaintStages)
    if (base::SameTextAscii(stage->psID, stageID)) {
      paintStage = stage.get();
      return true;
    }
  paintStage = nullptr;
  return false;
}

void TSmartCtrl::Group_Show(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) On_GroupShow(id);
}

void TSmartCtrl::Group_Hide(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) On_GroupHide(id);
}

void TSmartCtrl::Group_Set(std::string_view id, bool itemVisible) {
  // Sets this control's own group, then its visibility.
  Parts().Parameters->SetParam("Ctrl.Group", id, false);
  SetVisible(itemVisible);
}

TCtrlArea& TSmartCtrl::Area_Add(std::string_view areaID) {
  Parts().scAreaList.push_back(std::make_unique<TCtrlArea>(std::string(areaID)));
  TCtrlArea& area = *Parts().scAreaList.back();
  // A new area is arranged at once, so it has bounds before the next event.
  Area_Arrange();
  return area;
}

bool TSmartCtrl::Area_Find(std::string_view areaID, TCtrlArea*& area) const {
  // Searches from the newest area, matching the precedence Area_Notify uses.
  for (auto it = Parts().scAreaList.rbegin(); it != Parts().scAreaList.rend(); ++it)
    if ((*it)->caID == areaID) {
      area = it->get();
      return true;
    }
  area = nullptr;
  return false;
}

void TSmartCtrl::Area_Show(std::string_view id) {
  // Every area with this ID changes, not only the first.
  for (auto& area : Parts().scAreaList)
    if (area->caID == id) area->caVisible = true;
  Area_Arrange();
  ReDraw();
}

void TSmartCtrl::Area_Hide(std::string_view id) {
  for (auto& area : Parts().scAreaList)
    if (area->caID == id) area->caVisible = false;
  Area_Arrange();
  ReDraw();
}

void TSmartCtrl::Area_Show(const std::vector<TCtrlArea*>& areas) {
  // Works by ID, so any other area sharing an ID changes along with it.
  for (TCtrlArea* area : areas) Area_Show(area->caID);
}

void TSmartCtrl::Area_Hide(const std::vector<TCtrlArea*>& areas) {
  for (TCtrlArea* area : areas) Area_Hide(area->caID);
}

void TSmartCtrl::Area_Notify(TAreaAction action, const TMouseState& mouseState) {
  if (!FParts) return;
  const gfx::TPoint p = mouseState.msPos;
  for (auto it = Parts().scAreaList.rbegin(); it != Parts().scAreaList.rend(); ++it) {
    TCtrlArea& area = **it;
    // Edges are exclusive, and only the newest area containing the point gets the event.
    if (area.caLeft < p.X && p.X < area.caRight && area.caTop < p.Y && p.Y < area.caBottom) {
      On_AreaEvent(area, action, mouseState);
      return;
    }
  }
}

void TSmartCtrl::Area_Arrange() {
  if (!FParts) return;
  // Only visible areas are laid out.
  for (auto& area : Parts().scAreaList)
    if (area->caVisible) On_AreaArrange(*area);
}

bool TSmartCtrl::ClassIs(std::string_view searchClass) const {
  // Matches this class or its parent class; classes higher up do not match.
  return searchClass == ClassName() || searchClass == ClassParentName();
}

void TSmartCtrl::LoadTheme() {
  NV_ASSERT_UI_THREAD();
  // The generation object is made once and then shared by every later load.
  if (!Parts().scThemeGeneration)
    Parts().scThemeGeneration = std::make_unique<tasks::TGeneration>();
  tasks::TSmartTask& task = Parts().TaskManager->CreateTask("Ctrl.LoadTheme", false);
  task.SetParam("Control", static_cast<void*>(this));
  TThemeRequest request;
  request.ID = SC_ID;
  // The request is built on the UI thread, before the worker runs.
  FillThemeRequest(request);
  // The worker reads its own request and fills a result of its own; of the control it only
  // calls On_LoadTheme, and the control cannot die during the pass because its destruction
  // stops this task first.
  auto work = [this, request = std::move(request)](tasks::TSmartTask&) {
    TThemeResult theme(request.Paths);
    On_LoadTheme(request, theme);
    return theme;
  };
  auto apply = [](TSmartCtrl& control, TThemeResult&& theme) {
    // Controls disposed while the theme is being applied wait until this scope closes.
    TDispatchScope scope;
    control.On_LoadThemeEnd(theme);
  };
  tasks::RunThenReply(task, work, Weak<TSmartCtrl>(this), *Parts().scThemeGeneration, apply);
}

void TSmartCtrl::FillThemeRequest(TThemeRequest&) const {}

void TSmartCtrl::StopTasks() {
  // Stops tasks only if a task manager already exists; nothing is created.
  if (FParts)
    if (tasks::TTaskManager* tasks = FParts->TaskManager.Existing()) tasks->StopTasks(true);
}

}  // namespace ctrl
