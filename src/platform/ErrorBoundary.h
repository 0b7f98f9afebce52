// The one error boundary between the platform and the program's handlers.
//
// Every way the platform calls into the program runs through Guarded: the window's events and
// the drags of other programs (both through the guarded sinks below, which every backend puts in
// front of the program's), painting and resizing, timers, posted work, the workers' blocking
// requests, task callbacks, the native menus' entries and the native dialogs' signals. Commands
// and skinned menu entries run inside the input event that started them.
//
// An exception from a handler ends that handler only: the program goes on, and the window is
// repainted so that it shows the state the handler left (a failed paint presents what it painted
// and asks for nothing, or a handler that always fails would repaint for ever). Handlers do not
// catch and drop errors themselves; conversion errors of malformed values are raised inside the
// configuration layer and end here. An exception never crosses a C frame of the toolkit.
//
// Threads: Guarded runs on any thread; the reaction is called on the thread that failed, so it
// must be safe from any thread (the program sets the view's thread-safe invalidation).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Window.h"

namespace platform {

enum class TFailureReaction {
  frRepaint,  // the window is repainted: the handler may have changed what it shows
  frNone,     // nothing more: a failed paint, or work whose owner reports its own failure
};

// What follows a failed handler; nothing until the program sets it. Any thread.
void SetFailureReaction(std::function<void()> repaint);
// Records a failure of the exception in flight and reacts. Called by Guarded's handler only.
void HandlerFailed(TFailureReaction reaction) noexcept;
// How many handlers failed in this process, and the last failure's message: for tests.
uint64_t HandlerFailures();
std::string LastHandlerFailure();

// Runs Fn; an exception it throws ends Fn and is handled here. Returns whether Fn finished.
template <class Fn>
bool Guarded(Fn&& fn, TFailureReaction reaction = TFailureReaction::frRepaint) noexcept {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    HandlerFailed(reaction);
    return false;
  }
}

// Fn's result, or Fallback when it failed.
template <class R, class Fn>
R GuardedOr(R fallback, Fn&& fn, TFailureReaction reaction = TFailureReaction::frRepaint) noexcept {
  R result = fallback;
  if (!Guarded([&] { result = std::forward<Fn>(fn)(); }, reaction)) return fallback;
  return result;
}

// The program's window events through the boundary. A backend delivers to this instead of the
// sink it was given.
class TGuardedEvents final : public WindowEvents {
 public:
  explicit TGuardedEvents(WindowEvents& inner) : FInner(inner) {}

  void OnPaint(Window& window) override;
  void OnResize(int clientWidth, int clientHeight) override;
  bool OnCloseQuery() override;
  void OnDestroyed() override;
  void OnMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void OnMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void OnMouseMove(TShiftState shift, int x, int y) override;
  void OnMouseWheel(int delta, TShiftState shift, int x, int y) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnKeyDown(TVirtualKey key, TShiftState shift) override;
  void OnKeyUp(TVirtualKey key, TShiftState shift) override;
  void OnKeyPress(char32_t key) override;

 private:
  WindowEvents& FInner;
};

// The program's drop target through the boundary: a failed drag or drop has the effect "none".
class TGuardedDropTarget final : public DropTarget {
 public:
  void SetInner(DropTarget* inner) { FInner = inner; }
  DropTarget* Inner() const { return FInner; }

  TDropEffect OnDragEnter(const std::vector<std::string>& paths, int x, int y,
                          TShiftState shift) override;
  TDropEffect OnDragOver(int x, int y, TShiftState shift) override;
  void OnDragLeave() override;
  TDropEffect OnDrop(const std::vector<std::string>& paths, int x, int y,
                     TShiftState shift) override;

 private:
  DropTarget* FInner = nullptr;
};

}  // namespace platform
