#pragma once
#include "platform/sound/AudioBackend.h"
#include "platform/sound/CaptureBuffer.h"
#include "platform/sound/CaptureHub.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/PlayBuffer.h"

#include <memory>
#include <string>

// One back end with the mixer and the capture hub it serves; play and capture buffers are
// made on it.
class SoundSystem {
public:
  explicit SoundSystem(std::unique_ptr<AudioBackend> backend, std::string notice = {});
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // The system the programs play through, made on first use. SV_AUDIO_BACKEND=pulse or
  // virtual chooses the back end; without it the sound server is tried first. Without a
  // sound server the virtual device runs in real time and Notice says why.
  static SoundSystem& Default();
  static std::unique_ptr<SoundSystem> FromEnvironment();
  // The program's name, which the sound server shows for its streams; set before Default().
  static void SetProgramName(std::string name);

  std::unique_ptr<PlayBuffer> CreatePlayBuffer(const PcmFormat& format, uint32_t bytes);
  std::unique_ptr<CaptureBuffer> CreateCaptureBuffer(const PcmFormat& format, uint32_t bytes);

  Mixer& GetMixer() { return *mixer_; }
  AudioBackend& Backend() { return *backend_; }
  bool OnVirtualDevice() const { return backend_->Name() == "virtual"; }
  // Why the system runs on the virtual device when the sound server was wanted; empty otherwise.
  const std::string& Notice() const { return notice_; }

private:
  std::unique_ptr<AudioBackend> backend_;
  std::shared_ptr<Mixer> mixer_;
  std::shared_ptr<CaptureHub> hub_;
  std::string notice_;
};
