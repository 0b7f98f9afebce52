/*
 * Lets other threads hand functions to the thread that calls Drain and block until they have run.
 * Submit queues a shared request and waits on FChanged; Drain pops requests, marks them Started,
 * runs them, then marks them Finished and notifies. An abandon flag lets a waiting caller give up
 * while its request has not started. WaitServing drains while it waits for a condition, and Wake
 * ends its current wait.
 */
#include "platform/UiRequests.h"

#include <chrono>

#include "platform/ErrorBoundary.h"

namespace platform {

namespace {
bool IsAbandoned(const std::atomic<bool>* flag) {
  return flag && flag->load(std::memory_order_acquire);
}
// Abandon flags are set by code that may not know of this queue; waiters re-test them this
// often even without a Wake.
constexpr auto kAbandonPoll = std::chrono::milliseconds(20);
}  // namespace

void TUiRequests::Submit(std::function<void()> fn, const std::atomic<bool>* abandon,
                         const std::function<void()>& wake) {
  if (IsAbandoned(abandon)) return;
  auto request = std::make_shared<TRequest>();
  request->Fn = std::move(fn);
  request->Abandon = abandon;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FPending.push_back(request);
  }
  FChanged.notify_all();
  if (wake) wake();
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    if (request->Finished) return;
    // Once Started, the caller waits for Finished even if abandoned, because Fn may still use the
    // caller's state.
    if (!request->Started && IsAbandoned(abandon)) {
      std::erase(FPending, request);
      return;
    }
    FChanged.wait_for(lock, kAbandonPoll);
  }
}

int TUiRequests::Drain() {
  int ran = 0;
  for (;;) {
    std::shared_ptr<TRequest> request;
    {
      std::lock_guard<std::mutex> guard(FLock);
      while (!FPending.empty() && !request) {
        request = FPending.front();
        FPending.pop_front();
        // Its waiting caller sees the flag on its next poll and returns.
        if (IsAbandoned(request->Abandon)) {  // its caller returns on its own
          request.reset();
          continue;
        }
        request->Started = true;
      }
    }
    if (!request) break;
    Guarded(request->Fn);  // a failing request ends its caller's work; the loop goes on
    {
      std::lock_guard<std::mutex> guard(FLock);
      request->Finished = true;
      request->Fn = nullptr;
    }
    FChanged.notify_all();
    ++ran;
  }
  return ran;
}

void TUiRequests::WaitServing(const std::function<bool()>& done) {
  for (;;) {
    Drain();
    if (done()) return;
    std::unique_lock<std::mutex> lock(FLock);
    const uint64_t seen = FWakeCount;
    // Returns on a new request, on a Wake, or after 20 ms so that done is checked again.
    FChanged.wait_for(lock, kAbandonPoll, [&] { return !FPending.empty() || FWakeCount != seen; });
  }
}

void TUiRequests::Wake() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    ++FWakeCount;
  }
  FChanged.notify_all();
}

bool TUiRequests::HasPending() {
  std::lock_guard<std::mutex> guard(FLock);
  return !FPending.empty();
}

}  // namespace platform
