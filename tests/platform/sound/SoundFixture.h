#pragma once
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"

#include <vector>

// A sound system on a manually clocked virtual device.
class SoundFixture {
public:
  explicit SoundFixture(uint32_t rate = 8000)
      : device_(new VirtualDevice(rate, VirtualDevice::Clock::Manual)),
        system_(std::unique_ptr<AudioBackend>(device_)) {}

  VirtualDevice& device() { return *device_; }
  SoundSystem& system() { return system_; }

  // Steps the clock and returns the stereo frames it played, as (left, right) pairs.
  std::vector<std::pair<int, int>> Play(size_t frames) {
    device_->Step(frames);
    const std::vector<int16_t> out = device_->TakeOutput();
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i + 1 < out.size(); i += 2) pairs.emplace_back(out[i], out[i + 1]);
    return pairs;
  }

private:
  VirtualDevice* device_;  // owned by the system
  SoundSystem system_;
};

// 16-bit little-endian PCM bytes of interleaved samples.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(uint8_t(s & 0xFF));
    bytes.push_back(uint8_t((uint16_t(s) >> 8) & 0xFF));
  }
  return bytes;
}
