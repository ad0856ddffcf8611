/*
 * Builds the process's sound system: one back end, plus a mixer and a capture hub made at the back
 * end's output rate. Hooks tie them together, so mixer releases reach the hub and the hub's
 * capture demand reaches the back end. FromEnvironment chooses the back end from SV_AUDIO_BACKEND.
 * When the sound server back end raises ESoundError, it falls back to a real-time virtual device
 * and keeps the reason as the notice. Default holds one such system for the life of the process,
 * and play and capture buffers are made on its mixer and hub.
 */
#include "platform/sound/SoundSystem.h"

#include "platform/sound/PulseBackend.h"
#include "platform/sound/SoundError.h"
#include "platform/sound/VirtualDevice.h"

#include <cstdlib>

namespace {
// A function-local static, so the name exists before any Default() call; it is read only when
// FromEnvironment builds the server back end, so a later SetProgramName leaves an existing system
// unchanged.
std::string& ProgramName() {
  static std::string name = "Sonavox";
  return name;
}
}  // namespace

void SoundSystem::SetProgramName(std::string name) { ProgramName() = std::move(name); }

SoundSystem::SoundSystem(std::unique_ptr<AudioBackend> backend, std::string notice)
    : backend_(std::move(backend)),
      mixer_(std::make_shared<Mixer>(backend_->OutputRate())),
      hub_(std::make_shared<CaptureHub>(backend_->OutputRate())),
      notice_(std::move(notice)) {
  // A take begins with what sounded as the tracks it is recorded against were released.
  mixer_->SetReleaseHook([hub = hub_.get()](uint64_t frame) { hub->NoteRelease(frame); });
  // The demand hook is set only after Attach, so no capture demand can reach a back end that has
  // no mixer and hub yet.
  backend_->Attach(mixer_, hub_);
  hub_->SetDemandHook([backend = backend_.get()](uint32_t rate) { backend->SetCaptureDemand(rate); });
}

// Both hooks are cleared before Detach, so neither the hub nor the mixer calls into the back end
// or hub while it is torn down.
SoundSystem::~SoundSystem() {
  hub_->SetDemandHook(nullptr);
  mixer_->SetReleaseHook(nullptr);
  backend_->Detach();
}

std::unique_ptr<SoundSystem> SoundSystem::FromEnvironment() {
  const char* setting = std::getenv("SV_AUDIO_BACKEND");
  const std::string wanted = setting ? setting : "";
  const auto onVirtualDevice = [](std::string notice) {
    return std::make_unique<SoundSystem>(
        std::make_unique<VirtualDevice>(48000, VirtualDevice::Clock::RealTime), std::move(notice));
  };
  if (wanted == "virtual") return onVirtualDevice({});
  std::string notice;
  // Example: SV_AUDIO_BACKEND=alsa gives "SV_AUDIO_BACKEND=alsa is neither pulse nor virtual. "
  // and still tries the server; on failure the error is appended.
  if (!wanted.empty() && wanted != "pulse")
    notice = "SV_AUDIO_BACKEND=" + wanted + " is neither pulse nor virtual. ";
  // Only ESoundError falls back; any other exception leaves FromEnvironment.
  try {
    return std::make_unique<SoundSystem>(std::make_unique<PulseBackend>(ProgramName()), notice);
  } catch (const ESoundError& e) {
    return onVirtualDevice(notice + e.Message() + "; playing on the virtual device");
  }
}

SoundSystem& SoundSystem::Default() {
  // Built once on first call; if FromEnvironment throws, the next call tries again.
  static const std::unique_ptr<SoundSystem> system = FromEnvironment();
  return *system;
}

std::unique_ptr<PlayBuffer> SoundSystem::CreatePlayBuffer(const PcmFormat& format, uint32_t bytes) {
  return std::make_unique<PlayBuffer>(mixer_, format, bytes);
}

std::unique_ptr<CaptureBuffer> SoundSystem::CreateCaptureBuffer(const PcmFormat& format, uint32_t bytes) {
  return std::make_unique<CaptureBuffer>(hub_, format, bytes);
}
