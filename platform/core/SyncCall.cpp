/*
 * Keeps one process-wide queue through which worker threads hand calls to the UI thread.
 * Synchronize queues a PendingCall, fires the wake hook and sleeps on the condition variable until
 * DrainSyncCalls, run on the UI thread, has run it and marked it done. PostCall queues calls that
 * nobody waits for, and only RunPostedCalls runs them. WaitDraining lets the UI thread block while
 * it keeps draining, so a worker inside Synchronize can finish. All shared state sits under one
 * mutex, and hooks and calls always run outside it.
 */
#include "platform/core/SyncCall.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Shared between the waiting worker and the draining UI thread. done and error are written under
// the queue mutex before the notify, so the waiter's predicate sees both.
struct PendingCall {
  std::function<void()> call;
  bool done = false;
  std::exception_ptr error;
};

struct SyncQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<PendingCall>> calls;
  std::deque<std::function<void()>> posted;
  std::function<void()> wakeHook;
  // Defaults to the thread that first builds the queue, which queueMadeAtStartUp makes the thread
  // running static initialisation.
  std::thread::id uiThread = std::this_thread::get_id();
};

// Never destroyed: a notification thread that was let go from inside its own callback may
// still wake the waiters after main has returned.
SyncQueue& Queue() {
  static SyncQueue* queue = new SyncQueue;
  return *queue;
}

// Makes sure the queue, and with it the UI thread's id, exists before main runs.
[[maybe_unused]] const bool queueMadeAtStartUp = (Queue(), true);

// Pops under the lock but hands the call back so that it runs unlocked, free to queue more calls.
std::shared_ptr<PendingCall> TakeNext() {
  SyncQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  if (q.calls.empty()) return nullptr;
  auto next = q.calls.front();
  q.calls.pop_front();
  return next;
}

}  // namespace

void SetUiThread() {
  SyncQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.uiThread = std::this_thread::get_id();
}

bool IsUiThread() {
  SyncQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  return q.uiThread == std::this_thread::get_id();
}

void SetSyncCallWakeHook(std::function<void()> hook) {
  SyncQueue& q = Queue();
  std::lock_guard lock(q.mutex);
  q.wakeHook = std::move(hook);
}

void Synchronize(const std::function<void()>& call) {
  // Only the UI thread drains, so queuing from it would wait forever.
  if (IsUiThread()) {
    call();
    return;
  }
  SyncQueue& q = Queue();
  auto pending = std::make_shared<PendingCall>();
  pending->call = call;
  std::function<void()> hook;
  {
    std::lock_guard lock(q.mutex);
    q.calls.push_back(pending);
    // The hook is copied under the lock and called after releasing it, because the non-recursive
    // mutex would deadlock a hook that takes it.
    hook = q.wakeHook;
  }
  // Wakes a UI thread sleeping in WaitDraining, whose predicate sees the non-empty queue.
  q.changed.notify_all();
  if (hook) hook();
  std::unique_lock lock(q.mutex);
  // Every completion notifies all waiters, and each one checks only its own done.
  q.changed.wait(lock, [&] { return pending->done; });
  if (pending->error) std::rethrow_exception(pending->error);
}

void PostCall(std::function<void()> call) {
  SyncQueue& q = Queue();
  std::function<void()> hook;
  {
    std::lock_guard lock(q.mutex);
    q.posted.push_back(std::move(call));
    hook = q.wakeHook;
  }
  if (hook) hook();
}

bool RunPostedCalls() {
  // Off the UI thread nothing runs and the answer is false.
  if (!IsUiThread()) return false;
  SyncQueue& q = Queue();
  bool ran = false;
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard lock(q.mutex);
      // Each call is taken and run on its own, so calls posted while the loop runs also run in
      // this pass.
      if (q.posted.empty()) return ran;
      next = std::move(q.posted.front());
      q.posted.pop_front();
    }
    ran = true;
    next();
  }
}

bool DrainSyncCalls() {
  if (!IsUiThread()) return false;
  SyncQueue& q = Queue();
  bool ran = false;
  while (auto pending = TakeNext()) {
    std::exception_ptr error;
    try {
      pending->call();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(q.mutex);
      pending->error = error;
      pending->done = true;
    }
    q.changed.notify_all();
    ran = true;
  }
  return ran;
}

void WakeSyncCallWaiters() {
  SyncQueue& q = Queue();
  { std::lock_guard lock(q.mutex); }
  q.changed.notify_all();
}

void WaitDraining(const std::function<bool()>& done) {
  SyncQueue& q = Queue();
  for (;;) {
    DrainSyncCalls();
    std::unique_lock lock(q.mutex);
    if (done()) return;
    // The time-out only guards against a waker that forgot to call WakeSyncCallWaiters.
    q.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return !q.calls.empty() || done(); });
    // When calls arrived, the loop drains them first even though done() holds.
    if (q.calls.empty() && done()) return;
  }
}
