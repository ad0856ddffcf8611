#include "platform/sound/ThreadNotifier.h"

#include "platform/core/SyncCall.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

struct ThreadNotifier::State {
  std::chrono::milliseconds period;
  Callback callback;
  mutable std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  bool paused = false;
  std::atomic<bool> ended = false;  // read by the UI thread's wait without the mutex
  bool inCallback = false;          // touched on the UI thread only
};

ThreadNotifier::ThreadNotifier(std::chrono::milliseconds period, Callback callback)
    : state_(std::make_shared<State>()) {
  state_->period = period;
  state_->callback = std::move(callback);
  thread_ = std::thread(&ThreadNotifier::Run, state_);
}

ThreadNotifier::~ThreadNotifier() { Stop(); }

void ThreadNotifier::Run(std::shared_ptr<State> state) {
  for (bool goOn = true; goOn;) {
    {
      std::unique_lock lock(state->mutex);
      state->changed.wait_for(lock, state->period, [&] { return state->stopping; });
      state->changed.wait(lock, [&] { return state->stopping || !state->paused; });
      if (state->stopping) break;
    }
    Synchronize([&] {
      {
        // A stop or a pause may have come while this call was queued.
        std::lock_guard lock(state->mutex);
        if (state->stopping) goOn = false;
        if (state->stopping || state->paused) return;
      }
      state->inCallback = true;
      try {
        goOn = state->callback();
      } catch (...) {
        goOn = false;
        ReportNotificationError(std::current_exception());
      }
      state->inCallback = false;
    });
  }
  {
    std::lock_guard lock(state->mutex);
    state->ended = true;
  }
  WakeSyncCallWaiters();
}

void ThreadNotifier::SetPaused(bool paused) {
  {
    std::lock_guard lock(state_->mutex);
    state_->paused = paused;
  }
  state_->changed.notify_all();
}

bool ThreadNotifier::Paused() const {
  std::lock_guard lock(state_->mutex);
  return state_->paused;
}

bool ThreadNotifier::Running() const {
  std::lock_guard lock(state_->mutex);
  return !state_->ended && !state_->stopping;
}

void ThreadNotifier::Stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->paused = false;
  }
  state_->changed.notify_all();
  if (!thread_.joinable()) return;
  if (IsUiThread() && state_->inCallback) {
    // The thread waits for this very callback to return, so it cannot be joined here; it
    // ends on its own right after, holding its own share of the state.
    thread_.detach();
    return;
  }
  WaitDraining([state = state_] { return state->ended.load(); });
  thread_.join();
}
