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
  if (finished_.joinable()) {
    if (finished_.get_id() == std::this_thread::get_id())
      finished_.detach();
    else
      finished_.join();
  }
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
  run_ = std::make_shared<Run>();
  id_ = nextId++;
  thread_ = std::thread(&TMMTimer::Loop, this, run_, interval_, id_);
}

void TMMTimer::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(run_->lock);
    run_->stop = true;
  }
  run_->wake.notify_all();
  if (thread_.get_id() == std::this_thread::get_id())
    finished_ = std::move(thread_);
  else
    thread_.join();
  run_.reset();
  id_ = 0;
}

void TMMTimer::JoinFinished() {
  if (finished_.joinable() && finished_.get_id() != std::this_thread::get_id()) finished_.join();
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
