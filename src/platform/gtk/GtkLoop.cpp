/*
 * Runs the interface loop on GLib's default main context. Post queues functions and keeps at most
 * one idle callback pending to run them as a batch. RunOnUiThread hands cross-thread requests to
 * TUiRequests, which is drained from a high-priority idle callback. Timers are GLib timeouts whose
 * callback data is the timer's id, not a pointer. The static callbacks check gLoop, so callbacks
 * still queued after the loop is destroyed do nothing.
 */
#include "platform/gtk/GtkLoop.h"

#include <gtk/gtk.h>

#include <chrono>

#include "platform/ErrorBoundary.h"

namespace platform::gtk {

namespace {
// Timer callbacks find their loop here; there is one interface loop per process.
TGtkLoop* gLoop = nullptr;
}  // namespace

// The constructing thread becomes the interface thread that IsUiThread checks, so construct the
// loop there.
TGtkLoop::TGtkLoop() : FUiThread(std::this_thread::get_id()) { gLoop = this; }

TGtkLoop::~TGtkLoop() {
  // Each timer's GLib source is removed so that none fires into a destroyed loop. Idle callbacks
  // that are still pending are caught by the gLoop check instead.
  for (auto& [id, timer] : FTimers) g_source_remove(timer.Source);
  FTimers.clear();
  gLoop = nullptr;
}

uint64_t TGtkLoop::TickCount() const {
  using namespace std::chrono;
  // A steady clock is unaffected by wall-clock changes. Its epoch is unspecified, so only
  // differences between two readings mean anything.
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TGtkLoop::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> guard(FPostLock);
  FPosted.push_back(std::move(fn));
  // Three posts made before the idle callback runs share one callback and run in their posting
  // order.
  if (!FPostScheduled) {
    FPostScheduled = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, &TGtkLoop::RunPostedCallback, this, nullptr);
  }
}

// Idle callbacks queued before the loop went find it gone and do nothing.
int TGtkLoop::RunPostedCallback(void* self) {
  if (self == gLoop) static_cast<TGtkLoop*>(self)->RunPosted();
  return G_SOURCE_REMOVE;
}

void TGtkLoop::RunPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(FPostLock);
    // The batch is taken under the lock but run outside it. A function that posts again therefore
    // does not deadlock, and because the flag is already cleared, its work gets a new idle
    // callback.
    batch.swap(FPosted);
    FPostScheduled = false;
  }
  for (auto& fn : batch) Guarded(fn);
}

void TGtkLoop::ScheduleDrain() {
  // exchange returns the previous value, so only the first of several concurrent callers adds an
  // idle source.
  if (FDrainScheduled.exchange(true)) return;
  // Above the default priority: a worker is blocked until this runs.
  g_idle_add_full(G_PRIORITY_HIGH, &TGtkLoop::DrainRequestsCallback, this, nullptr);
}

int TGtkLoop::DrainRequestsCallback(void* self) {
  if (self != gLoop) return G_SOURCE_REMOVE;
  auto* loop = static_cast<TGtkLoop*>(self);
  // The flag is cleared before draining, so a request submitted during Drain schedules a fresh
  // callback instead of being left waiting.
  loop->FDrainScheduled.store(false);
  loop->FRequests.Drain();
  return G_SOURCE_REMOVE;
}

void TGtkLoop::RunOnUiThread(std::function<void()> fn, const std::atomic<bool>* abandon) {
  // On the interface thread the function runs at once rather than going through the queue that
  // this same thread drains.
  if (IsUiThread()) {
    fn();
    return;
  }
  FRequests.Submit(std::move(fn), abandon, [this] { ScheduleDrain(); });
}

TTimerId TGtkLoop::StartTimer(int intervalMs, bool repeat, std::function<void()> fn) {
  // Ids start at 1 and only increase. The callback looks up its id in FTimers, so a stopped
  // timer's id is simply not found.
  const TTimerId id = FNextTimer++;
  const unsigned source =
      g_timeout_add_full(G_PRIORITY_DEFAULT, guint(intervalMs < 1 ? 1 : intervalMs),
                         &TGtkLoop::TimerCallback, reinterpret_cast<void*>(uintptr_t(id)), nullptr);
  FTimers[id] = {repeat, source, std::make_shared<std::function<void()>>(std::move(fn))};
  return id;
}

void TGtkLoop::StopTimer(TTimerId id) {
  auto it = FTimers.find(id);
  if (it == FTimers.end()) return;
  g_source_remove(it->second.Source);
  FTimers.erase(it);
}

int TGtkLoop::TimerCallback(void* idPointer) {
  if (!gLoop) return G_SOURCE_REMOVE;
  const TTimerId id = TTimerId(reinterpret_cast<uintptr_t>(idPointer));
  auto it = gLoop->FTimers.find(id);
  if (it == gLoop->FTimers.end()) return G_SOURCE_REMOVE;
  auto fn = it->second.Fn;  // alive while it runs, even if the handler stops its timer
  const bool repeat = it->second.Repeat;
  // A one-shot timer is erased before its handler runs, so a StopTimer inside the handler finds
  // nothing and does not remove a source that is already finishing.
  if (!repeat) gLoop->FTimers.erase(it);
  Guarded(*fn);
  if (!repeat) return G_SOURCE_REMOVE;
  // A handler that stopped its own timer has already removed this source.
  return gLoop && gLoop->FTimers.count(id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void TGtkLoop::Run() { gtk_main(); }

void TGtkLoop::Iterate(bool mayBlock) {
  g_main_context_iteration(nullptr, mayBlock ? TRUE : FALSE);
}

void TGtkLoop::Quit() {
  if (!IsUiThread()) {
    // gtk_main_quit must run on the interface thread, so a call from any other thread is posted
    // there.
    Post([this] { Quit(); });
    return;
  }
  // Outside gtk_main, for example while only Iterate pumps, a Quit does nothing.
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace platform::gtk
