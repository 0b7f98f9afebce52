/*
 * Implements the headless interface loop. Other threads hand in work through Post, a locked queue
 * with a condition variable, or through RunOnUiThread requests. Timers live in a map that only the
 * interface thread touches. RunUntilIdle is the one pump, and Advance, RunUntil and Run build on
 * it. Every callback goes through RunMeasured, which feeds the longest-callback figure.
 */
#include "platform/headless/HeadlessLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/ErrorBoundary.h"

namespace platform::headless {

namespace {
uint64_t SteadyMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

THeadlessLoop::THeadlessLoop(TClock clock)
    : FClock(clock), FUiThread(std::this_thread::get_id()), FStart(SteadyMs()) {}

uint64_t THeadlessLoop::TickCount() const {
  return FClock == TClock::ckVirtual ? FVirtualNow : SteadyMs() - FStart;
}

// Taking and releasing the lock before notifying means a waiter in RunUntil cannot miss the signal
// between checking its predicate and starting to wait.
void THeadlessLoop::WakeUp() {
  { std::lock_guard<std::mutex> guard(FPostLock); }
  FPostSignal.notify_all();
}

void THeadlessLoop::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> guard(FPostLock);
    FPosted.push_back(std::move(fn));
  }
  FPostSignal.notify_all();
}

// On the interface thread the function runs at once. From any other thread it goes to FRequests,
// and WakeUp rouses a loop that is waiting in RunUntil.
void THeadlessLoop::RunOnUiThread(std::function<void()> fn, const std::atomic<bool>* abandon) {
  if (IsUiThread()) {
    fn();
    return;
  }
  FRequests.Submit(std::move(fn), abandon, [this] { WakeUp(); });
}

void THeadlessLoop::WaitServing(const std::function<bool()>& done) { FRequests.WaitServing(done); }

TTimerId THeadlessLoop::StartTimer(int intervalMs, bool repeat, std::function<void()> fn) {
  const TTimerId id = FNextTimer++;
  // Intervals below 1 ms are raised to 1, so a repeating timer's next due time is always later
  // than now and it cannot refire within one RunUntilIdle. For example, StartTimer(0, ...) at tick
  // 100 falls due at 101.
  const int interval = intervalMs < 1 ? 1 : intervalMs;
  FTimers[id] = {TickCount() + uint64_t(interval), interval, repeat,
                 std::make_shared<std::function<void()>>(std::move(fn))};
  return id;
}

void THeadlessLoop::StopTimer(TTimerId id) { FTimers.erase(id); }

int THeadlessLoop::RunPosted() {
  // Only what was posted before this pass starts; work posted by it runs in the next pass.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(FPostLock);
    // Swapping holds the lock only for the exchange, so callbacks may Post without blocking on it.
    batch.swap(FPosted);
  }
  for (auto& fn : batch) RunMeasured(fn);
  return int(batch.size());
}

void THeadlessLoop::RunMeasured(const std::function<void()>& fn) {
  const auto start = std::chrono::steady_clock::now();
  Guarded(fn);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  FLongestCallbackMs = std::max(FLongestCallbackMs, ms);
}

// Picks the earliest due timer among those with Due <= now. On a tie the lower id wins, because
// the map is ordered by id and only a strictly earlier Due replaces the pick.
bool THeadlessLoop::FireNextDueTimer(uint64_t now) {
  auto next = FTimers.end();
  for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
    if (it->second.Due <= now && (next == FTimers.end() || it->second.Due < next->second.Due))
      next = it;
  if (next == FTimers.end()) return false;
  auto fn = next->second.Fn;  // kept alive while it runs, even if the timer is stopped inside
  // A repeating timer is rescheduled from now, not from its old Due, so missed intervals are not
  // replayed. A timer due at 10 with interval 5 that fires at 23 next falls due at 28.
  if (next->second.Repeat)
    next->second.Due = now + uint64_t(next->second.Interval);
  else
    FTimers.erase(next);
  RunMeasured(*fn);
  return true;
}

int THeadlessLoop::RunUntilIdle() {
  int ran = 0;
  for (;;) {
    int step = FRequests.Drain();
    step += RunPosted();
    // A timer fires only in a pass where no request or posted work ran, and only one fires per
    // pass, so work a timer posts runs before the next timer.
    if (step == 0) step += FireNextDueTimer(TickCount()) ? 1 : 0;
    if (step == 0) return ran;
    ran += step;
  }
}

void THeadlessLoop::Advance(uint64_t ms) {
  if (FClock == TClock::ckReal) {
    RunUntil([] { return false; }, ms);
    return;
  }
  const uint64_t end = FVirtualNow + ms;
  RunUntilIdle();
  for (;;) {
    // Starting the search at end + 1 stops the loop once no timer falls due by end. For example,
    // from 0 with Advance(100) and timers due at 30 and 70, the clock stops at 30, then 70, then
    // settles at 100, pumping each time.
    uint64_t due = end + 1;
    for (const auto& [id, timer] : FTimers) due = std::min(due, timer.Due);
    if (due > end) break;
    // Taking the max keeps the clock from moving backwards when a timer was already overdue.
    FVirtualNow = std::max(FVirtualNow, due);
    RunUntilIdle();
  }
  FVirtualNow = end;
  RunUntilIdle();
}

bool THeadlessLoop::RunUntil(const std::function<bool()>& done, uint64_t ms) {
  const uint64_t deadline = SteadyMs() + ms;
  for (;;) {
    RunUntilIdle();
    if (done()) return true;
    const uint64_t now = SteadyMs();
    if (now >= deadline) return false;
    std::unique_lock<std::mutex> lock(FPostLock);
    // Each wait lasts at most 5 ms, so real-clock timers that fall due are noticed even when
    // nothing is posted to wake the loop.
    FPostSignal.wait_for(lock, std::chrono::milliseconds(std::min<uint64_t>(deadline - now, 5)),
                         [this] { return !FPosted.empty() || FRequests.HasPending(); });
  }
}

void THeadlessLoop::Run() {
  FQuit = false;
  while (!FQuit) RunUntil([this] { return FQuit; }, 50);
}

// From another thread the flag is set through a posted callback, so FQuit is written only on the
// interface thread.
void THeadlessLoop::Quit() {
  if (IsUiThread())
    FQuit = true;
  else
    Post([this] { FQuit = true; });
}

}  // namespace platform::headless
