#pragma once
#include "platform/sound/PcmSamples.h"

#include <cstddef>
#include <vector>

// Linear-interpolation rate conversion of a stream that arrives in blocks; the phase and the
// last frame carry over from one block to the next. At equal rates frames pass unchanged.
class StreamResampler {
public:
  StreamResampler(double inputRate, double outputRate);

  // Converts the next block and appends the result to out.
  void Process(const StereoFrame* in, size_t count, std::vector<StereoFrame>& out);

private:
  double step_;
  double phase_ = -1;  // where the next output lies, in input frames of the current block
  StereoFrame previous_;
  bool started_ = false;
};
