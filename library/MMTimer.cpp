#include "library/MMTimer.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr uint32_t kLongestInterval = 1000000;
std::atomic<uint32_t> nextId{1};
}  // namespace

// What one started timer shares with its thread; the thread checks stop before every call,
// and after the last one touches nothing else, so a timer freed from its own handler is safe.
struct TMMTimer::Run {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
};

TMMTimer::TMMTimer(TComponent* owner) : TComponent(owner) {}

TMMTimer::~TMMTimer() {
  SetEnabled(false);
  JoinFinished();
  // A timer freed from its own handler cannot wait for the thread it runs on; that thread
  // touches nothing of the timer after the handler returns.
  std::lock_guard<std::mutex> guard(threadLock_);
  if (finished_.joinable()) finished_.detach();
}

void TMMTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled)
    Start();
  else
    Stop();
}

void TMMTimer::SetInterval(uint32_t interval) {
  interval_ = interval;
  if (enabled_) Start();
}

void TMMTimer::SetResolution(uint32_t resolution) {
  resolution_ = resolution;
  if (enabled_) Start();
}

void TMMTimer::SetOnTimer(TNotifyEvent handler) {
  auto shared = handler ? std::make_shared<const TNotifyEvent>(std::move(handler)) : nullptr;
  std::lock_guard<std::mutex> guard(handlerLock_);
  handler_ = std::move(shared);
}

TNotifyEvent TMMTimer::OnTimer() const {
  std::lock_guard<std::mutex> guard(handlerLock_);
  return handler_ ? *handler_ : TNotifyEvent();
}

void TMMTimer::Start() {
  Stop();
  JoinFinished();
  if (interval_ == 0 || interval_ > kLongestInterval) throw EMMTimer("Unable to start multimedia timer.");
  auto run = std::make_shared<Run>();
  // The new thread waits for this lock before its first period, so it never sees thread_
  // half-assigned.
  std::lock_guard<std::mutex> starting(run->lock);
  std::lock_guard<std::mutex> guard(threadLock_);
  run_ = run;
  id_ = nextId++;
  thread_ = std::thread(&TMMTimer::Loop, this, run, interval_, id_);
}

void TMMTimer::Stop() {
  std::shared_ptr<Run> run;
  std::thread joining;
  {
    std::lock_guard<std::mutex> guard(threadLock_);
    if (!thread_.joinable()) return;
    run = std::move(run_);
    id_ = 0;
    if (thread_.get_id() == std::this_thread::get_id())
      finished_ = std::move(thread_);
    else
      joining = std::move(thread_);
  }
  {
    std::lock_guard<std::mutex> guard(run->lock);
    run->stop = true;
  }
  run->wake.notify_all();
  if (joining.joinable()) joining.join();
}

void TMMTimer::JoinFinished() {
  std::thread done;
  {
    std::lock_guard<std::mutex> guard(threadLock_);
    if (finished_.joinable() && finished_.get_id() != std::this_thread::get_id()) done = std::move(finished_);
  }
  if (done.joinable()) done.join();
}

void TMMTimer::Loop(std::shared_ptr<Run> run, uint32_t interval, uint32_t id) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(interval);
  auto next = Clock::now() + period;
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(run->lock);
      if (run->wake.wait_until(guard, next, [&] { return run->stop; })) return;
    }
    CallBack(id, this);
    // Periods missed while the handler ran are dropped, not made up in a burst.
    next = std::max(next + period, Clock::now());
  }
}

void TMMTimer::CallBack(uint32_t id, TMMTimer* user) {
  if (user) user->Timer();
}

void TMMTimer::Timer() {
  if (!enabled_) return;
  std::shared_ptr<const TNotifyEvent> handler;
  {
    std::lock_guard<std::mutex> guard(handlerLock_);
    handler = handler_;
  }
  if (handler) (*handler)(this);
}
