#pragma once
#include "platform/ui/Component.h"

class QTimer;

// A window timer: OnTimer runs on the user-interface thread every Interval milliseconds while
// Enabled. An Interval of 0 or less, or no handler, means stopped (Qt's timer of 0 would fire
// on every pass of the event loop). Any change of Interval, Enabled or the handler starts the
// period again.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int interval);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);
  // Whether the timer is counting: enabled, with a positive interval and a handler.
  bool Running() const;
  // One tick, as the timer gives it; tests drive timers with it.
  void Timer();

private:
  void UpdateTimer();
  QTimer* timer_;
  int interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
};
