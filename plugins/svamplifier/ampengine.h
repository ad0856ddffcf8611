#pragma once
#include <cstdint>
#include <functional>
#include <span>

// The amplifier's processing without its window: an envelope of attack ramp, sustain at a gain
// and decay ramp, applied to the edit buffer (44100 Hz 16-bit stereo frames) from a backup of
// the original, so that every pass starts again from the original.

// The dialog's controls: the three knobs (-140..140) and the two ramp buttons.
struct AmpSettings {
  int gain = 1;
  int attack = 1;
  int decay = 1;
  bool fadeIn = false;   // btatt down: the attack ramps up from silence
  bool fadeOut = false;  // btdec down: the decay ramps down to silence
};

struct AmpEnvelope {
  int64_t attLen = 0;
  int64_t decStart = 0;
  int64_t decLen = 0;
  double g = 1;
};

// The envelope for a buffer of frames frames (frames >= 1).
AmpEnvelope MakeEnvelope(int64_t frames, const AmpSettings& settings);

// One sample scaled, rounded half to even and held within 16 bits (never wrapped).
int16_t ScaleSample(int16_t sample, double factor);

// Passes over one edit buffer. A pass started while another runs (from inside its progress
// report) ends the other for good; Stop ends the running pass at its next frame.
class AmpProcessor {
public:
  // The progress report after every frame (total frames, frame index).
  using Report = std::function<void(int64_t total, int64_t index)>;

  // Restores data from backup, then scales frame by frame. True when the pass ran to its end;
  // false when it was stopped or overtaken, or the buffer holds no whole frame.
  bool Process(uint8_t* data, int64_t bytes, std::span<const uint8_t> backup, const AmpSettings& settings,
               const Report& report);
  void Stop() { stop_ = true; }
  bool Stopping() const { return stop_; }

private:
  // Scales frame i and reports; false when this pass must end.
  bool Apply(uint8_t* data, int64_t frames, int64_t i, double factor, int generation, const Report& report);

  bool stop_ = false;
  int generation_ = 0;
};
