/*
 * Records exceptions escaping window and drop handlers: every failure is counted in an atomic, its
 * message is kept under a mutex, and a repaint callback set by SetFailureReaction may be run.
 * TGuardedEvents and TGuardedDropTarget forward each call to an inner handler through Guarded or
 * GuardedOr, which catch and report the failure. Paint, destroy and close queries pass frNone, so
 * a failing paint asks for no repaint, which would only run the failing paint again. Drop calls
 * fall back to deNone when there is no inner target or it throws.
 */
#include "platform/ErrorBoundary.h"

#include <atomic>
#include <exception>
#include <mutex>

namespace platform {

namespace {

struct TBoundaryState {
  std::mutex Lock;
  std::function<void()> Repaint;
  std::string LastFailure;
};

TBoundaryState& State() {
  // A function-local static is built on first use, before any other call touches the lock.
  static TBoundaryState state;
  return state;
}

std::atomic<uint64_t> gFailures{0};

// Must be called inside a catch handler: a bare rethrow with no current exception ends the
// program.
std::string MessageOfCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception of an unknown type";
  }
}

}  // namespace

void SetFailureReaction(std::function<void()> repaint) {
  std::lock_guard<std::mutex> guard(State().Lock);
  State().Repaint = std::move(repaint);
}

void HandlerFailed(TFailureReaction reaction) noexcept {
  // Counted before anything that allocates, so even a failure that cannot be noted is counted.
  gFailures.fetch_add(1);
  std::function<void()> repaint;
  try {
    std::string message = MessageOfCurrentException();
    std::lock_guard<std::mutex> guard(State().Lock);
    State().LastFailure = std::move(message);
    // The callback is copied under the lock and run after the lock is released, so it may itself
    // call SetFailureReaction or LastHandlerFailure without deadlocking on the non-recursive
    // mutex.
    if (reaction == TFailureReaction::frRepaint) repaint = State().Repaint;
  } catch (...) {
    // Out of memory while noting the failure: the failure still counts, the repaint is skipped.
    return;
  }
  if (!repaint) return;
  try {
    repaint();
  } catch (...) {
    // A repaint request that fails leaves the window as it is; the next event paints it.
  }
}

// Readable from any thread without the lock.
uint64_t HandlerFailures() { return gFailures.load(); }

std::string LastHandlerFailure() {
  std::lock_guard<std::mutex> guard(State().Lock);
  return State().LastFailure;
}

// ---- TGuardedEvents
// ------------------------------------------------------------------------------

void TGuardedEvents::OnPaint(Window& window) {
  Guarded([&] { FInner.OnPaint(window); }, TFailureReaction::frNone);
}
void TGuardedEvents::OnResize(int clientWidth, int clientHeight) {
  Guarded([&] { FInner.OnResize(clientWidth, clientHeight); });
}
// A close query that fails lets the window close: a broken handler must not trap the user.
bool TGuardedEvents::OnCloseQuery() {
  // A throwing close query returns true.
  return GuardedOr(
      true, [&] { return FInner.OnCloseQuery(); }, TFailureReaction::frNone);
}
void TGuardedEvents::OnDestroyed() {
  Guarded([&] { FInner.OnDestroyed(); }, TFailureReaction::frNone);
}
void TGuardedEvents::OnMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  Guarded([&] { FInner.OnMouseDown(button, shift, x, y); });
}
void TGuardedEvents::OnMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  Guarded([&] { FInner.OnMouseUp(button, shift, x, y); });
}
void TGuardedEvents::OnMouseMove(TShiftState shift, int x, int y) {
  Guarded([&] { FInner.OnMouseMove(shift, x, y); });
}
void TGuardedEvents::OnMouseWheel(int delta, TShiftState shift, int x, int y) {
  Guarded([&] { FInner.OnMouseWheel(delta, shift, x, y); });
}
void TGuardedEvents::OnMouseEnter() {
  Guarded([&] { FInner.OnMouseEnter(); });
}
void TGuardedEvents::OnMouseLeave() {
  Guarded([&] { FInner.OnMouseLeave(); });
}
void TGuardedEvents::OnFocusIn() {
  Guarded([&] { FInner.OnFocusIn(); });
}
void TGuardedEvents::OnFocusOut() {
  Guarded([&] { FInner.OnFocusOut(); });
}
void TGuardedEvents::OnKeyDown(TVirtualKey key, TShiftState shift) {
  Guarded([&] { FInner.OnKeyDown(key, shift); });
}
void TGuardedEvents::OnKeyUp(TVirtualKey key, TShiftState shift) {
  Guarded([&] { FInner.OnKeyUp(key, shift); });
}
void TGuardedEvents::OnKeyPress(char32_t key) {
  Guarded([&] { FInner.OnKeyPress(key); });
}

// ---- TGuardedDropTarget
// --------------------------------------------------------------------------

TDropEffect TGuardedDropTarget::OnDragEnter(const std::vector<std::string>& paths, int x, int y,
                                            TShiftState shift) {
  // Without an inner target, nothing is accepted.
  if (FInner == nullptr) return deNone;
  return GuardedOr(deNone, [&] { return FInner->OnDragEnter(paths, x, y, shift); });
}
TDropEffect TGuardedDropTarget::OnDragOver(int x, int y, TShiftState shift) {
  if (FInner == nullptr) return deNone;
  return GuardedOr(deNone, [&] { return FInner->OnDragOver(x, y, shift); });
}
void TGuardedDropTarget::OnDragLeave() {
  if (FInner != nullptr) Guarded([&] { FInner->OnDragLeave(); });
}
TDropEffect TGuardedDropTarget::OnDrop(const std::vector<std::string>& paths, int x, int y,
                                       TShiftState shift) {
  if (FInner == nullptr) return deNone;
  return GuardedOr(deNone, [&] { return FInner->OnDrop(paths, x, y, shift); });
}

}  // namespace platform
