#pragma once
#include "platform/sound/Mixer.h"
#include "platform/sound/PcmFormat.h"

#include <cstdint>
#include <memory>

// A ring of PCM that the mixer plays, looping or once, at its own volume, pan and frequency.
// Positions and sizes are in bytes.
class PlayBuffer {
public:
  static constexpr int kMinVolume = -10000;  // hundredths of a decibel; 0 is full level
  static constexpr int kMaxPan = 10000;

  // Raises "Sound Buffer cannot be made" for a format or size it cannot play.
  PlayBuffer(std::shared_ptr<Mixer> mixer, const PcmFormat& format, uint32_t bytes);
  ~PlayBuffer();
  PlayBuffer(const PlayBuffer&) = delete;
  PlayBuffer& operator=(const PlayBuffer&) = delete;

  const PcmFormat& Format() const { return voice_->format; }
  uint32_t Size() const { return uint32_t(voice_->data.size()); }

  // Writes bytes at offset, going on at the start past the end. Raises ERangeError when
  // the offset lies outside the buffer or the bytes do not fit in it.
  void Write(uint32_t offset, const void* bytes, uint32_t count);

  void Play(bool looping);
  // Plays with the buffers the mixer's last release of a batch started, when that was at most
  // `seatFrames` frames of the mixer ago, as though it had started with them (the frames since
  // are passed over); otherwise, or while a batch is open, from the next release with the
  // buffers it starts. Decided at one instant of the mixer's clock. True when it sounds already.
  bool PlayFromLastRelease(bool looping, uint64_t seatFrames);
  void Stop();
  bool Playing() const;
  // Playing and already heard in the mix.
  bool Sounding() const;
  bool Looping() const;
  // The byte offset of the frame being played.
  uint32_t PlayCursor() const;
  // Where play has got to, both read at one instant: a period rendered between two separate
  // reads would put the cursor and the count apart.
  struct Progress {
    uint32_t cursor;  // as PlayCursor
    // Bytes played since the buffer was made, every wrap of the ring counted: what a refill
    // needs to know how far play got when it came later than one trip round the ring.
    uint64_t played;
  };
  Progress PlayProgress() const;
  // Rounds down to a whole frame; raises ERangeError outside the buffer.
  void SetCurrentPosition(uint32_t offset);

  // Clamped to kMinVolume..0, so a buffer never plays louder than its data.
  void SetVolume(int millibels);
  int Volume() const;
  // Above 0 lowers the left side by that many hundredths of a decibel, below 0 the right side.
  void SetPan(int pan);
  int Pan() const;
  // Hz; 0 returns to the format's own rate. A rate out of range is refused (false) and the
  // old one kept.
  bool SetFrequency(uint32_t hz);
  // The rate in force, in Hz.
  uint32_t Frequency() const;

private:
  std::shared_ptr<Mixer> mixer_;
  std::shared_ptr<PlayVoice> voice_;
};
