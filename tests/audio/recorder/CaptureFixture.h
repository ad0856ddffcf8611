#pragma once
#include "audio/Wave.h"
#include "platform/sound/ManualNotifier.h"
#include "tests/platform/sound/SoundFixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Frame = std::array<int16_t, 2>;

// The little-endian 16-bit bytes of frames, as a wave file holds them.
inline std::string Bytes(const std::vector<Frame>& frames) {
  std::string bytes;
  for (const Frame& frame : frames)
    for (int16_t sample : frame) {
      bytes += char(uint16_t(sample) & 0xFF);
      bytes += char(uint16_t(sample) >> 8);
    }
  return bytes;
}

// The virtual device on its scripted input at 8000 Hz, capture handlers ticked by hand.
class CaptureFixture {
public:
  static constexpr uint32_t kRate = 8000;

  CaptureFixture() { sound_.device().SelectInput(VirtualDevice::kSignal); }

  SoundSystem& system() { return sound_.system(); }
  VirtualDevice& device() { return sound_.device(); }

  // The device captures these frames, then every capture handler gets what it holds.
  void Capture(const std::vector<Frame>& frames) {
    Record(frames);
    scheduler_.TickAll();
  }
  // Captured, but no handler has run yet.
  void Record(const std::vector<Frame>& frames) {
    sound_.device().SetSignal([frames](uint64_t i) { return i < frames.size() ? frames[i] : Frame{0, 0}; });
    sound_.device().Step(frames.size());
  }

private:
  SoundFixture sound_{kRate};
  ManualScheduler scheduler_;
};

inline TWaveFormat Pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
  TWaveFormat format;
  MakePCMWaveFormatEx(format, rate, bits, channels);
  return format;
}

// count frames of value, with some frames replaced: {index, frame}.
inline std::vector<Frame> Frames(size_t count, Frame value = {0, 0},
                                 const std::vector<std::pair<size_t, Frame>>& set = {}) {
  std::vector<Frame> frames(count, value);
  for (const auto& [index, frame] : set) frames[index] = frame;
  return frames;
}

inline uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

inline uint16_t U16At(const std::string& bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}
