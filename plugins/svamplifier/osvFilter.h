#pragma once
#include <cstdint>
#include <functional>

#include "platform/ui/Component.h"

enum TBWFilterType { bftBandPass, bftBandReject, bftHighPass, bftLowPass };

// The settings of a Butterworth band filter. It holds settings only: nothing in the suite
// filters with it.
class TBWFilter : public TComponent {
public:
  explicit TBWFilter(TComponent* owner) : TComponent(owner) {}

  int32_t LowFreq() const { return lowFreq_; }
  int32_t HighFreq() const { return highFreq_; }
  double Amplification() const { return amplification_; }
  TBWFilterType FilterType() const { return filterType_; }
  // A high-pass filter has no low edge, a low-pass one no high edge: those store 0.
  void SetLowFreq(int32_t value) { lowFreq_ = filterType_ == bftHighPass ? 0 : value; }
  void SetHighFreq(int32_t value) { highFreq_ = filterType_ == bftLowPass ? 0 : value; }
  // Only a gain above 0 is taken.
  void SetAmplification(double value) {
    if (value > 0) amplification_ = value;
  }
  void SetFilterType(TBWFilterType type) { filterType_ = type; }

  // Progress (total, position); true asks for a stop.
  std::function<bool(int64_t total, int64_t position)> OnProgress;

private:
  int32_t lowFreq_ = 0;
  int32_t highFreq_ = 0;
  double amplification_ = 1.0;
  TBWFilterType filterType_ = bftBandPass;
};
