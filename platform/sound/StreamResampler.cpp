/*
 * Converts rate by linear interpolation with a step of input rate over output rate. The phase is
 * the next output's position in the current block, and index -1 stands for the previous block's
 * last frame.
 */
#include "platform/sound/StreamResampler.h"

#include <cmath>

StreamResampler::StreamResampler(double inputRate, double outputRate) : step_(inputRate / outputRate) {}

void StreamResampler::Process(const StereoFrame* in, size_t count, std::vector<StereoFrame>& out) {
  if (count == 0) return;
  if (!started_) {
    // The very first frame stands at index -1, where the previous block's last frame stands later.
    previous_ = in[0];
    ++in;
    --count;
    started_ = true;
  }
  const auto frame = [&](long long i) { return i < 0 ? previous_ : in[i]; };
  const long long last = static_cast<long long>(count) - 1;
  for (;;) {
    const double whole = std::floor(phase_);
    const long long i = static_cast<long long>(whole);
    const float t = float(phase_ - whole);
    // An output between the last frame and one not yet arrived waits for the next block.
    if (i > last || (i == last && t > 0)) break;
    const StereoFrame a = frame(i);
    const StereoFrame b = t > 0 ? frame(i + 1) : a;
    out.push_back({a.left + (b.left - a.left) * t, a.right + (b.right - a.right) * t});
    phase_ += step_;
  }
  // Rebases the phase so the last frame becomes -1. Example: count 4, phase 3.5 becomes -0.5,
  // between the old in[3] and the next in[0].
  phase_ -= double(count);
  if (count > 0) previous_ = in[count - 1];
}
