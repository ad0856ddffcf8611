#include "platform/sound/CaptureHub.h"

#include <algorithm>
#include <cmath>

namespace {

// How long a take's start waits for the release of the tracks it is recorded to: the window
// releases them just after it started the capture, but a loaded machine may hold it up.
constexpr double kReleaseWaitSeconds = 0.5;

}  // namespace

void CaptureVoice::Append(const StereoFrame* frames, size_t count, std::vector<uint8_t>& scratch) {
  const size_t align = format.blockAlign;
  scratch.resize(count * align);
  for (size_t i = 0; i < count; ++i)
    EncodeFrame(scratch.data() + i * align, format.bitsPerSample, format.channels, frames[i]);
  const uint64_t size = ring.size();
  for (size_t done = 0; done < scratch.size();) {
    const size_t offset = size_t(written % size);
    const size_t piece = std::min<size_t>(scratch.size() - done, size - offset);
    std::copy_n(scratch.data() + done, piece, ring.data() + offset);
    done += piece;
    written += piece;
  }
  if (written - read > size) {
    overrunBytes += written - read - size;
    read = written - size;
  }
}

CaptureHub::CaptureHub(uint32_t rate) : rate_(rate), mixerRate_(rate) {}

void CaptureHub::Deliver(const int16_t* stereo, size_t frames, std::optional<double> capturedAt,
                         std::optional<double> roughlyAt) {
  std::lock_guard lock(mutex_);
  input_.resize(frames);
  for (size_t i = 0; i < frames; ++i) input_[i] = {float(stereo[2 * i]), float(stereo[2 * i + 1])};
  for (const auto& voice : voices_)
    if (voice->capturing) Feed(*voice, capturedAt, roughlyAt);
}

void CaptureHub::Feed(CaptureVoice& voice, std::optional<double> capturedAt,
                      std::optional<double> roughlyAt) {
  if (!voice.beginAt) return Convert(voice, input_.data(), input_.size());
  const bool releaseAwaited =
      voice.awaitingRelease && double(voice.held.size()) < kReleaseWaitSeconds * rate_;
  if (capturedAt && !releaseAwaited)
    return Begin(voice, *capturedAt - double(voice.held.size()) / rate_, input_);
  // A stream just opened, or a loaded or remote server, may deliver before it can tell when it
  // took what it delivers: what was performed meanwhile is kept for the first delivery that tells.
  if (voice.held.empty()) voice.heldRoughlyAt = roughlyAt;
  voice.held.insert(voice.held.end(), input_.begin(), input_.end());
  if (voice.held.size() >= rate_) Begin(voice, voice.heldRoughlyAt, {});
}

void CaptureHub::Begin(CaptureVoice& voice, std::optional<double> firstAt,
                       std::span<const StereoFrame> delivered) {
  std::vector<StereoFrame> frames = std::move(voice.held);
  voice.held.clear();
  frames.insert(frames.end(), delivered.begin(), delivered.end());
  // Latencies are milliseconds: times a second or more apart are not of one running stream.
  long long ahead = firstAt ? std::llround((*voice.beginAt - *firstAt) * rate_) : 0;
  if (std::abs(ahead) >= static_cast<long long>(rate_)) ahead = 0;
  if (ahead >= static_cast<long long>(frames.size())) return;  // all of it sounded before the start
  voice.beginAt.reset();
  voice.awaitingRelease = false;
  if (ahead < 0) {
    const std::vector<StereoFrame> silence(size_t(-ahead));
    Convert(voice, silence.data(), silence.size());
  }
  const size_t first = ahead > 0 ? size_t(ahead) : 0;
  Convert(voice, frames.data() + first, frames.size() - first);
}

void CaptureHub::Convert(CaptureVoice& voice, const StereoFrame* frames, size_t count) {
  converted_.clear();
  voice.resampler->Process(frames, count, converted_);
  voice.Append(converted_.data(), converted_.size(), scratch_);
}

void CaptureHub::NoteNextSounding(uint64_t frame, std::optional<double> at) {
  std::lock_guard lock(mutex_);
  sounding_.reset();
  if (at) sounding_ = Sounding{frame, *at};
}

void CaptureHub::NoteRelease(uint64_t frame) {
  std::lock_guard lock(mutex_);
  if (!sounding_) return;
  const double at = sounding_->at + (double(frame) - double(sounding_->frame)) / mixerRate_;
  for (const auto& voice : voices_)
    if (voice->capturing && voice->awaitingRelease && voice->beginAt) {
      voice->beginAt = at;
      voice->awaitingRelease = false;
    }
}

void CaptureHub::SetRate(uint32_t rate) {
  std::lock_guard lock(mutex_);
  rate_ = rate;
  for (const auto& voice : voices_) voice->resampler.emplace(rate_, voice->format.samplesPerSec);
}

uint32_t CaptureHub::Rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

void CaptureHub::SetDemandHook(std::function<void(uint32_t rate)> hook) {
  std::lock_guard lock(mutex_);
  demandHook_ = std::move(hook);
}

void CaptureHub::Add(std::shared_ptr<CaptureVoice> voice) {
  std::lock_guard lock(mutex_);
  voices_.push_back(std::move(voice));
}

void CaptureHub::Remove(const CaptureVoice* voice) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const auto& v) { return v.get() == voice; });
  }
  TellDemand();
}

void CaptureHub::StartCapture(CaptureVoice& voice) {
  {
    std::lock_guard lock(mutex_);
    voice.capturing = true;
    voice.beginAt.reset();
    if (sounding_) voice.beginAt = sounding_->at;
    voice.awaitingRelease = true;
    voice.held.clear();
    voice.resampler.emplace(rate_, voice.format.samplesPerSec);
    demand_ = voice.format.samplesPerSec;
  }
  TellDemand();
}

void CaptureHub::StopCapture(CaptureVoice& voice) {
  {
    std::lock_guard lock(mutex_);
    voice.capturing = false;
  }
  TellDemand();
}

void CaptureHub::TellDemand() {
  std::function<void(uint32_t)> hook;
  uint32_t demand = 0;
  {
    std::lock_guard lock(mutex_);
    const bool anyCapturing =
        std::any_of(voices_.begin(), voices_.end(), [](const auto& v) { return v->capturing; });
    if (!anyCapturing) demand_ = 0;
    demand = demand_;
    hook = demandHook_;
  }
  // Outside the lock: the device may take its own lock, under which it also delivers.
  if (hook) hook(demand);
}
