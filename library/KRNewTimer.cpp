/*
 * Keeps a stopwatch as an offset from a monotonic clock: getCounter turns the nanosecond reading
 * into seconds, and SetMMTime and StartTimer set base_ so the counter minus the base equals the
 * stored time.
 */
#include "library/KRNewTimer.h"

#include <ctime>

#include "platform/core/Numbers.h"

TKRNewTimer::TKRNewTimer(TComponent* owner) : TComponent(owner) { frequency_ = CounterFrequency(); }

TKRNewTimer::~TKRNewTimer() { StopTimer(); }

int64_t TKRNewTimer::ReadCounter() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are widened to 64 bits before they are scaled to nanoseconds.
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

double TKRNewTimer::CounterFrequency() { return 1e9; }

double TKRNewTimer::getCounter() {
  lastCounter_ = ReadCounter();
  return static_cast<double>(lastCounter_) / frequency_;
}

void TKRNewTimer::SetMMTime(double seconds) {
  hundredths_ = Round(seconds * 100);
  seconds_ = seconds;
  base_ = getCounter() - seconds;
}

void TKRNewTimer::StartTimer(int value) {
  if (running_) StopTimer();
  startValue_ = value;
  running_ = enabled_ = true;
  // seconds_ is the last time set, not the time reached, so a restart after StopTimer goes on from
  // that value.
  base_ = getCounter() - seconds_;
  frequency_ = CounterFrequency();
}

void TKRNewTimer::StopTimer() { running_ = enabled_ = false; }

void TKRNewTimer::SetEnable(bool enabled) {
  if (enabled != enabled_) {
    if (enabled)
      StartTimer(0);
    else
      StopTimer();
  }
  enabled_ = enabled;
}
