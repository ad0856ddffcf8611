#pragma once
#include "platform/sound/PcmFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The state of one play buffer as the mixer sees it. Guarded by the mixer's mutex.
struct PlayVoice {
  PcmFormat format;
  std::vector<uint8_t> data;
  size_t frames = 0;
  bool playing = false;   // as requested by the owner
  bool sounding = false;  // as the mixer applies it; follows playing at the end of a batch
  bool looping = false;
  double position = 0;  // in frames, with the fraction the resampling left
  double played = 0;    // frames played since the buffer was made, wraps of the ring included
  int volume = 0;
  int pan = 0;
  uint32_t frequency = 0;  // 0: the format's own rate
  float leftGain = 1;
  float rightGain = 1;

  void UpdateGains();
  uint32_t Rate() const { return frequency ? frequency : format.samplesPerSec; }
  // Adds frames of this voice, resampled to deviceRate, to acc (interleaved stereo). A voice
  // that is not looped stops at the end of its data.
  void MixInto(float* acc, size_t count, uint32_t deviceRate);
};
