#pragma once
#include "audio/Wave.h"
#include "audio/pack/DXSound.h"
#include "platform/core/MemoryStream.h"
#include "platform/sound/ManualNotifier.h"
#include "tests/platform/sound/SoundFixture.h"
#include "tests/support/WavBuilder.h"

#include <memory>
#include <string>
#include <vector>

// A WAV image of 16-bit mono frames whose samples count 1, 2, 3, ... so that every frame
// played can be told from silence and from every other frame.
inline std::string RampWav(int frames, uint32_t rate = 8000) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[size_t(i)] = int16_t(i + 1);
  const std::vector<uint8_t> bytes = Pcm16(samples);
  return WavBuilder().Riff().Fmt(rate, 16, 1).Chunk("data", std::string(bytes.begin(), bytes.end())).str();
}

// A wave stream read from a WAV image in memory.
class MemoryWave {
public:
  explicit MemoryWave(const std::string& image) : wave_(&memory_) {
    memory_.WriteBuffer(image.data(), int32_t(image.size()));
    memory_.SetPosition(0);
    wave_.Open(false);
  }
  TWaveStream& wave() { return wave_; }

private:
  TMemoryStream memory_;
  TWaveStream wave_;
};

// The virtual device at 8000 Hz, refills ticked by hand, and a sound device object on it.
class PlayFixture {
public:
  static constexpr size_t kPeriodFrames = 400;  // 50 ms at 8000 Hz

  PlayFixture() : directSound_(sound_.system()) {}

  SoundFixture& sound() { return sound_; }
  ManualScheduler& scheduler() { return scheduler_; }
  TDirectSound& directSound() { return directSound_; }

  // Plays that many 50 ms periods, each followed by one round of refills; returns the left
  // channel of what was played.
  std::vector<int> Run(int periods) {
    std::vector<int> left;
    for (int i = 0; i < periods; ++i) {
      for (const auto& [l, r] : sound_.Play(kPeriodFrames)) left.push_back(l);
      scheduler_.TickAll();
    }
    return left;
  }

private:
  SoundFixture sound_{8000};
  ManualScheduler scheduler_;
  TDirectSound directSound_;
};

// 1, 2, ... count, starting at first.
inline std::vector<int> Count(int first, int count) {
  std::vector<int> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[size_t(i)] = first + i;
  return values;
}
