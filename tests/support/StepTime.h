#pragma once
#include <gtest/gtest.h>

#include <chrono>

// When a step of a test ran, by the steady clock. On a busy machine the test's thread may stop
// for a while anywhere, inside a step too, so the time from one step to a later one is known
// only as a range: at least from the first's end to the second's start, at most from the
// first's start to the second's end. A test of real time compares what a clock read with that
// range, not with the milliseconds it meant to wait.
struct StepTime {
  std::chrono::steady_clock::time_point start, end;

  template <typename Step>
  static StepTime Of(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return {start, std::chrono::steady_clock::now()};
  }
  double LeastMsTo(const StepTime& later) const { return Ms(later.start - end); }
  double MostMsTo(const StepTime& later) const { return Ms(later.end - start); }

private:
  static double Ms(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
  }
};

// Whether a clock running at `rate` that advanced `ms` from one step to a later one kept to
// the time that passed, within `margin` milliseconds.
inline testing::AssertionResult RanInStep(double ms, const StepTime& from, const StepTime& to, double margin,
                                          double rate = 1.0) {
  const double least = from.LeastMsTo(to) * rate - margin, most = from.MostMsTo(to) * rate + margin;
  if (ms >= least && ms <= most) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the clock advanced " << ms << " ms where " << least << " to " << most
                                     << " ms were due";
}
