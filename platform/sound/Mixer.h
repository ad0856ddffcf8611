#pragma once
#include "platform/sound/PlayVoice.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Sums every sounding play buffer into one interleaved 16-bit stereo output at the device's
// rate. Render runs on the device's thread and holds the mutex for a whole period, so every
// change made between two periods takes effect at the same frame.
class Mixer {
public:
  explicit Mixer(uint32_t rate);

  uint32_t Rate() const { return rate_; }
  // Frames rendered so far: the mixer's clock.
  uint64_t FramesRendered() const;
  void Render(int16_t* stereo, size_t frames);
  // Whether any play buffer sounds.
  bool Sounding() const;
  // Frames that went by on the device with nothing sounding: the clock moves on, nothing is
  // rendered.
  void PassSilence(size_t frames);
  // Called, under Mutex(), whenever a play buffer begins to sound: a device that sleeps while
  // nothing plays wakes on it. It must not take the mixer's lock. Null: nobody listens.
  void SetStartListener(std::function<void()> listener);
  // For the play buffers, under Mutex(): the voice sounds from the next period on.
  void StartSounding(PlayVoice& voice);

  // The output's own volume as a pair of 16-bit channel volumes (left in the low word, 0xFFFF
  // full): the wave output's device volume. It scales the mix only, never the system's sink.
  void SetOutputVolume(uint32_t leftRight);
  uint32_t OutputVolume() const;

  // While a batch is open, starts and stops are held and then applied together.
  void BeginBatch();
  void EndBatch();
  // Told, under the mixer's lock, the frame from which a closed batch's starts sound.
  void SetReleaseHook(std::function<void(uint64_t frame)> hook);

  // For the play buffers: the lock over every voice, and their registration.
  std::mutex& Mutex() const { return mutex_; }
  bool BatchOpen() const { return batchDepth_ > 0; }  // under Mutex()
  uint64_t FramesRenderedUnderLock() const { return framesRendered_; }
  // The frame from which the last closed batch's starts sounded; 0 before the first.
  uint64_t LastReleaseUnderLock() const { return lastRelease_; }
  void Add(std::shared_ptr<PlayVoice> voice);
  void Remove(const PlayVoice* voice);

private:
  bool SoundingLocked() const;

  const uint32_t rate_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<PlayVoice>> voices_;
  std::vector<float> accumulator_;
  uint64_t framesRendered_ = 0;
  uint64_t lastRelease_ = 0;
  uint32_t outputVolume_ = 0xFFFFFFFF;
  int batchDepth_ = 0;
  std::function<void()> startListener_;
  std::function<void(uint64_t)> releaseHook_;
};

// Holds the mixer's starts and stops for its lifetime, so that buffers released in one loop
// start on the same frame.
class SoundBatch {
public:
  explicit SoundBatch(Mixer& mixer) : mixer_(mixer) { mixer_.BeginBatch(); }
  ~SoundBatch() { mixer_.EndBatch(); }
  SoundBatch(const SoundBatch&) = delete;
  SoundBatch& operator=(const SoundBatch&) = delete;

private:
  Mixer& mixer_;
};
