#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

// Samples in the mixer's scale: 16-bit values as they are, 8-bit values (unsigned, 128 is
// silence) times 256.
inline float DecodeSample(const uint8_t* p, int bits) {
  if (bits == 8) return (float(p[0]) - 128.0f) * 256.0f;
  return float(int16_t(uint16_t(p[0] | (p[1] << 8))));
}

inline int16_t ClipToInt16(float value) { return int16_t(std::clamp(std::lrint(value), -32768L, 32767L)); }

inline void EncodeSample(uint8_t* p, int bits, float value) {
  const int16_t s = ClipToInt16(value);
  if (bits == 8) {
    p[0] = uint8_t(std::clamp(std::lrint(s / 256.0f) + 128, 0L, 255L));
    return;
  }
  p[0] = uint8_t(s & 0xFF);
  p[1] = uint8_t((uint16_t(s) >> 8) & 0xFF);
}

struct StereoFrame {
  float left = 0;
  float right = 0;
};

// One frame of interleaved PCM; mono feeds both sides.
inline StereoFrame DecodeFrame(const uint8_t* p, int bits, int channels) {
  const float left = DecodeSample(p, bits);
  return {left, channels == 2 ? DecodeSample(p + bits / 8, bits) : left};
}

// Mono takes the mean of both sides.
inline void EncodeFrame(uint8_t* p, int bits, int channels, StereoFrame frame) {
  if (channels == 1) {
    EncodeSample(p, bits, (frame.left + frame.right) / 2);
    return;
  }
  EncodeSample(p, bits, frame.left);
  EncodeSample(p + bits / 8, bits, frame.right);
}
