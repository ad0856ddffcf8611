#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/Exception.h"
#include "platform/ui/Component.h"

class EMMTimer : public Exception {
public:
  using Exception::Exception;
};

// A periodic timer with a thread of its own: OnTimer runs on that thread every Interval ms
// while Enabled, so a handler must only touch what is safe from another thread. Intervals
// of 0 or above 1,000,000 ms cannot be started.
class TMMTimer : public TComponent {
public:
  explicit TMMTimer(TComponent* owner);
  ~TMMTimer() override;

  bool Enabled() const { return enabled_; }
  // Raises EMMTimer when the timer cannot start; Enabled then stays true.
  void SetEnabled(bool enabled);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t interval);
  uint32_t Resolution() const { return resolution_; }
  void SetResolution(uint32_t resolution);
  // Safe to call while the timer runs.
  void SetOnTimer(TNotifyEvent handler);
  TNotifyEvent OnTimer() const;

  // Stops first, then starts the periodic thread.
  void Start();
  // When it returns, no call of the handler is running or will run, unless it is called from
  // the handler itself, which then finishes undisturbed.
  void Stop();
  // What the timer thread calls on every period.
  static void CallBack(uint32_t id, TMMTimer* user);

protected:
  // Calls OnTimer when Enabled.
  virtual void Timer();

private:
  struct Run;
  void Loop(std::shared_ptr<Run> run, uint32_t interval, uint32_t id);
  void JoinFinished();
  std::atomic<bool> enabled_{false};
  uint32_t interval_ = 100;
  uint32_t resolution_ = 10;
  uint32_t id_ = 0;
  mutable std::mutex handlerLock_;
  std::shared_ptr<const TNotifyEvent> handler_;
  // The thread objects are handed over between the UI thread and the timer thread (a handler
  // may stop its own timer), so they change only under this lock.
  std::mutex threadLock_;
  std::shared_ptr<Run> run_;
  std::thread thread_;
  // A thread stopped from inside its own callback, joined at the next start or at the end.
  std::thread finished_;
};
