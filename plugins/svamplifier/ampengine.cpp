/*
 * Computes the amplifier's envelope from the knob positions and scales the edit buffer frame by
 * frame along it. MakeEnvelope turns the attack and decay knobs into ramp lengths and the gain
 * knob into a factor. Process restores the buffer from the backup, then runs the attack, sustain
 * and decay stretches through Apply. Apply scales one frame, reports progress and decides whether
 * the pass goes on.
 */
#include "plugins/svamplifier/ampengine.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Numbers.h"

namespace {

// 10 s at 44100 Hz: the longest ramp.
constexpr double kRampFrames = 441000;

// Maps a knob to 0..1: -140 and -139 give 0, 1 gives 140/280 = 0.5, and 140 gives 279/280.
double KnobShare(int knob) { return std::clamp((knob + 139) / 280.0, 0.0, 1.0); }

}  // namespace

AmpEnvelope MakeEnvelope(int64_t frames, const AmpSettings& settings) {
  AmpEnvelope envelope;
  double a = KnobShare(settings.attack), d = KnobShare(settings.decay);
  // Squaring keeps ramps short near the low end: attack knob 1 gives 0.25 * 441000 = 110250
  // frames, cut to the buffer's length.
  envelope.attLen = std::min<int64_t>(Round(a * a * kRampFrames), frames);
  // The decay never starts before the attack ends. Decay knob -140 gives decStart = frames - 1 and
  // decLen 0. A 1000-frame buffer with attack 1 gives attLen 1000, decStart 1000 and decLen -1, so
  // neither decay branch of Process runs.
  envelope.decStart = std::max<int64_t>((frames - 1) - Round(d * d * kRampFrames), envelope.attLen);
  envelope.decLen = frames - envelope.decStart - 1;
  double share = (settings.gain + 140) / 280.0;
  // Gain knob 140 gives 4, knob 0 gives exactly 1, and knob -140 gives 0.
  envelope.g = share * share * 4;
  return envelope;
}

int16_t ScaleSample(int16_t sample, double factor) {
  return static_cast<int16_t>(std::clamp<int64_t>(Round(sample * factor), INT16_MIN, INT16_MAX));
}

bool AmpProcessor::Apply(uint8_t* data, int64_t frames, int64_t i, double factor, int generation,
                         const Report& report) {
  int16_t samples[2];
  // memcpy moves the 4-byte frame without assuming the buffer is aligned for int16_t.
  std::memcpy(samples, data + 4 * i, 4);
  samples[0] = ScaleSample(samples[0], factor);
  samples[1] = ScaleSample(samples[1], factor);
  std::memcpy(data + 4 * i, samples, 4);
  if (report) report(frames, i);
  // A nested Process raises generation_, so this older pass ends even though the nested one
  // cleared stop_.
  return !stop_ && generation == generation_;
}

bool AmpProcessor::Process(uint8_t* data, int64_t bytes, std::span<const uint8_t> backup,
                           const AmpSettings& settings, const Report& report) {
  int generation = ++generation_;
  // Copies no more than the smaller of buffer and backup; bytes past the backup keep what the
  // buffer already held.
  std::memcpy(data, backup.data(),
              static_cast<size_t>(std::min<int64_t>(bytes, static_cast<int64_t>(backup.size()))));
  int64_t frames = bytes / 4;
  if (frames < 1) return false;
  stop_ = false;
  AmpEnvelope e = MakeEnvelope(frames, settings);
  double gm1 = e.g - 1;
  for (int64_t i = 0; i < e.attLen; ++i) {
    double t = static_cast<double>(i) / e.attLen;
    // t runs from 0 up to just below 1, so the factor climbs from 1 (or from 0 with fadeIn)
    // towards g.
    if (!Apply(data, frames, i, settings.fadeIn ? t * e.g : gm1 * t + 1, generation, report)) return false;
  }
  for (int64_t i = e.attLen; i < e.decStart; ++i)
    if (!Apply(data, frames, i, e.g, generation, report)) return false;
  if (e.decLen > 0) {
    for (int64_t i = e.decStart; i < frames; ++i) {
      // v falls from 1 to 0 at the last frame, taking the factor from g down to 1, or to 0 with
      // fadeOut.
      double v = 1 - static_cast<double>(i - e.decStart) / e.decLen;
      if (!Apply(data, frames, i, settings.fadeOut ? v * e.g : gm1 * v + 1, generation, report)) return false;
    }
  } else if (e.decStart == frames - 1) {
    // A decay of one frame is the ramp's end: silence, or the original level.
    if (!Apply(data, frames, e.decStart, settings.fadeOut ? 0 : 1, generation, report)) return false;
  }
  return true;
}
