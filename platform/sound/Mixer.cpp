/*
 * Sums the sounding play voices into 16-bit stereo under one mutex, while a frame counter serves
 * as the mixer's clock. A voice sounds through StartSounding or, while a batch is open, when the
 * outermost EndBatch copies each voice's playing flag into sounding. That release records its
 * frame and passes it to the release hook.
 */
#include "platform/sound/Mixer.h"

#include "platform/sound/PcmSamples.h"

#include <algorithm>

Mixer::Mixer(uint32_t rate) : rate_(rate) {}

uint64_t Mixer::FramesRendered() const {
  std::lock_guard lock(mutex_);
  return framesRendered_;
}

void Mixer::Render(int16_t* stereo, size_t frames) {
  std::lock_guard lock(mutex_);
  // The clock advances even for silence, so release frames stay in step with what the device has
  // played.
  framesRendered_ += frames;
  // A device with nothing to play renders silence a hundred times a second: no sums for it.
  if (!SoundingLocked()) {
    std::fill_n(stereo, frames * 2, int16_t{0});
    return;
  }
  // Floats let the sum run past the 16-bit range until the volume is applied and the result is
  // clipped.
  accumulator_.assign(frames * 2, 0.0f);
  for (const auto& voice : voices_)
    if (voice->sounding) voice->MixInto(accumulator_.data(), frames, rate_);
  // The low word scales left and the high word right: 0x0000FFFF plays left at full and silences
  // right.
  const float left = (outputVolume_ & 0xFFFF) / 65535.0f;
  const float right = (outputVolume_ >> 16) / 65535.0f;
  for (size_t i = 0; i < frames * 2; i += 2) {
    stereo[i] = ClipToInt16(accumulator_[i] * left);
    stereo[i + 1] = ClipToInt16(accumulator_[i + 1] * right);
  }
}

bool Mixer::Sounding() const {
  std::lock_guard lock(mutex_);
  return SoundingLocked();
}

void Mixer::PassSilence(size_t frames) {
  std::lock_guard lock(mutex_);
  framesRendered_ += frames;
}

void Mixer::SetStartListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  startListener_ = std::move(listener);
}

void Mixer::StartSounding(PlayVoice& voice) {
  voice.sounding = true;
  // The caller already holds the mutex, so the listener must not take it.
  if (startListener_) startListener_();
}

bool Mixer::SoundingLocked() const {
  return std::any_of(voices_.begin(), voices_.end(), [](const auto& voice) { return voice->sounding; });
}

void Mixer::SetOutputVolume(uint32_t leftRight) {
  std::lock_guard lock(mutex_);
  outputVolume_ = leftRight;
}

uint32_t Mixer::OutputVolume() const {
  std::lock_guard lock(mutex_);
  return outputVolume_;
}

void Mixer::BeginBatch() {
  std::lock_guard lock(mutex_);
  ++batchDepth_;
}

void Mixer::EndBatch() {
  std::lock_guard lock(mutex_);
  // Only the outermost EndBatch applies the batch, and an EndBatch with no batch open does
  // nothing.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  for (const auto& voice : voices_) voice->sounding = voice->playing;
  if (startListener_ && SoundingLocked()) startListener_();
  // framesRendered_ is the first frame of the next Render, which is where the released starts
  // sound.
  lastRelease_ = framesRendered_;
  if (releaseHook_) releaseHook_(framesRendered_);
}

void Mixer::SetReleaseHook(std::function<void(uint64_t frame)> hook) {
  std::lock_guard lock(mutex_);
  releaseHook_ = std::move(hook);
}

void Mixer::Add(std::shared_ptr<PlayVoice> voice) {
  std::lock_guard lock(mutex_);
  voices_.push_back(std::move(voice));
}

void Mixer::Remove(const PlayVoice* voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const auto& v) { return v.get() == voice; });
}
