/*
 * Mixes one voice into the mixer's stereo float accumulator, resampling by linear interpolation
 * and applying gains derived from volume and pan. MixInto picks a MixFrames instance fixed at the
 * voice's depth and channel count, which advances position and the played count.
 */
#include "platform/sound/PlayVoice.h"

#include "platform/sound/PcmSamples.h"

#include <cmath>

namespace {

// Hundredths of a decibel to a linear factor; the ranges keep it at or below 1.
float GainOf(int millibels) { return float(std::pow(10.0, millibels / 2000.0)); }

template <int Bits, int Channels>
void MixFrames(PlayVoice& v, float* acc, size_t count, double step) {
  const uint8_t* data = v.data.data();
  const size_t frames = v.frames;
  const size_t align = size_t(Channels * Bits / 8);
  double position = v.position;
  size_t k = 0;
  for (; k < count; ++k) {
    const size_t i = size_t(position);
    const float t = float(position - double(i));
    size_t j = i + 1;
    // At the last frame the neighbour is the first frame for a loop, or the same frame for a
    // one-shot, so reads stay inside data.
    if (j >= frames) j = v.looping ? 0 : i;
    const StereoFrame a = DecodeFrame(data + i * align, Bits, Channels);
    const StereoFrame b = DecodeFrame(data + j * align, Bits, Channels);
    acc[2 * k] += (a.left + (b.left - a.left) * t) * v.leftGain;
    acc[2 * k + 1] += (a.right + (b.right - a.right) * t) * v.rightGain;
    position += step;
    if (position >= double(frames)) {
      if (!v.looping) {
        v.playing = v.sounding = false;
        position = 0;
        // Counts the frame just mixed, which the break keeps the loop from counting.
        ++k;
        break;
      }
      position = std::fmod(position, double(frames));
    }
  }
  v.position = position;
  v.played += double(k) * step;
}

}  // namespace

void PlayVoice::UpdateGains() {
  const float gain = GainOf(volume);
  // Pan 2000 keeps the right side and scales the left by 10^(-2000/2000) = 0.1.
  leftGain = gain * (pan > 0 ? GainOf(-pan) : 1.0f);
  rightGain = gain * (pan < 0 ? GainOf(pan) : 1.0f);
}

void PlayVoice::MixInto(float* acc, size_t count, uint32_t deviceRate) {
  if (frames == 0) return;
  // Source frames per output frame: a 22050 Hz voice on a 44100 Hz device steps 0.5.
  const double step = double(Rate()) / double(deviceRate);
  const bool stereo = format.channels == 2;
  if (format.bitsPerSample == 8)
    stereo ? MixFrames<8, 2>(*this, acc, count, step) : MixFrames<8, 1>(*this, acc, count, step);
  else
    stereo ? MixFrames<16, 2>(*this, acc, count, step) : MixFrames<16, 1>(*this, acc, count, step);
}
