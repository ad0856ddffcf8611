#pragma once
#include <cstdint>

#include "platform/ui/Component.h"

// A stopwatch on the monotonic high-resolution clock. The current time in seconds is
// getCounter() - Base(); setting a time or starting the watch moves the base so that the time
// goes on from the last time set.
class TKRNewTimer : public TComponent {
public:
  explicit TKRNewTimer(TComponent* owner);
  ~TKRNewTimer() override;

  // The clock in seconds.
  double getCounter();
  // Hundredths := Round(100 s), halves to even; the time reads s at once.
  void SetMMTime(double seconds);
  // Goes on from the last time set; value is only stored.
  void StartTimer(int value);
  void StopTimer();
  // Acts only on a change; a new watch counts as enabled.
  void SetEnable(bool enabled);

  int StartValue() const { return startValue_; }
  int64_t Hundredths() const { return hundredths_; }
  double Seconds() const { return seconds_; }
  double Base() const { return base_; }
  bool Running() const { return running_; }
  bool Enable() const { return enabled_; }

protected:
  // The clock's raw reading and its ticks per second; tests put a clock of their own here.
  virtual int64_t ReadCounter();
  virtual double CounterFrequency();

private:
  int startValue_ = 1;
  int64_t hundredths_ = 0;
  double seconds_ = 0;
  bool running_ = false;
  bool enabled_ = true;
  double base_ = 0;
  double frequency_ = 0;
  int64_t lastCounter_ = 0;
};
