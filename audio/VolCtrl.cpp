/*
 * Picks an output device with volume control and keeps its level in step with one byte.
 * TMixerVolumeDevices offers a single wave output, device 0, backed by the mixer's output volume.
 * TmVolControl searches the devices of its chosen type for the first whose caps match and fires
 * onInit. Its timer then calls Update each interval, which fires onChange and writes the averaged
 * volume back to both channels.
 */
#include "audio/VolCtrl.h"

#include "platform/sound/Mixer.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Timer.h"

namespace {
constexpr uint32_t kVolumeControl = 1;      // auxiliary and MIDI devices
constexpr uint32_t kWaveVolumeControl = 4;  // wave outputs
constexpr uint16_t kCdAudio = 1;
constexpr uint16_t kAuxiliaryInput = 2;
}  // namespace

int TMixerVolumeDevices::Count(TDeviceType type) { return type == dvWave ? 1 : 0; }

TVolumeDeviceCaps TMixerVolumeDevices::Caps(TDeviceType type, int device) {
  // Any other device reports empty caps, so Matches rejects it.
  if (type != dvWave || device != 0) return {};
  return {kWaveVolumeControl, 0};
}

uint32_t TMixerVolumeDevices::GetVolume(TDeviceType type, int device) {
  return type == dvWave && device == 0 ? mixer_.OutputVolume() : 0;
}

void TMixerVolumeDevices::SetVolume(TDeviceType type, int device, uint32_t volume) {
  if (type == dvWave && device == 0) mixer_.SetOutputVolume(volume);
}

TmVolControl::TmVolControl(TComponent* owner, std::shared_ptr<TVolumeDevices> devices)
    : TComponent(owner),
      devices_(devices ? std::move(devices)
                       : std::make_shared<TMixerVolumeDevices>(SoundSystem::Default().GetMixer())),
      timer_(new TTimer(this)) {
  timer_->SetInterval(100);
  timer_->SetOnTimer([this](TObject* sender) { Update(sender); });
  VolumeInit();
  timer_->SetEnabled(true);
}

TmVolControl::~TmVolControl() = default;  // the timer is owned, and freed with the component

void TmVolControl::SetDeviceType(TDeviceType value) {
  if (value == deviceType_) return;
  deviceType_ = value;
  VolumeInit();
}

void TmVolControl::SetInterval(uint16_t value) {
  // The field starts at 0 while the timer starts at 100 ms, so writing 0 first changes nothing.
  if (value == interval_) return;
  interval_ = value;
  timer_->SetInterval(value);
}

void TmVolControl::Loaded() {
  TComponent::Loaded();
  // Listeners hear onInit once more after the component finishes loading.
  Fire(onInit, this);
}

bool TmVolControl::Matches(const TVolumeDeviceCaps& caps) const {
  switch (deviceType_) {
    case dvCD: return (caps.support & kVolumeControl) && (caps.technology & kCdAudio);
    case dvLineIn: return (caps.support & kVolumeControl) && (caps.technology & kAuxiliaryInput);
    case dvMidi: return (caps.support & kVolumeControl) != 0;
    case dvWave: return (caps.support & kWaveVolumeControl) != 0;
  }
  return false;
}

void TmVolControl::VolumeInit() {
  // The device is reset first, so with no match it stays -1, which reads 0 and ignores writes.
  device_ = -1;
  int count = devices_->Count(deviceType_);
  for (int i = 0; i < count; ++i) {
    if (Matches(devices_->Caps(deviceType_, i))) {
      timer_->SetEnabled(true);
      device_ = i;
      break;
    }
  }
  Fire(onInit, this);
}

void TmVolControl::Update(TObject*) {
  Fire(onChange, this);
  SetVolume(GetVolume());
}

uint8_t TmVolControl::GetVolume() {
  uint32_t pair = devices_->GetVolume(deviceType_, device_);
  // The two channel words are summed and shifted by 9, which averages them and keeps the top byte:
  // left 0xFF00 plus right 0xFF00 gives 0x1FE00, and 0x1FE00 >> 9 = 255.
  return static_cast<uint8_t>(((pair & 0xFFFF) + (pair >> 16)) >> 9);
}

void TmVolControl::SetVolume(uint8_t value) {
  // The multiplication puts value << 8 in both words, so 255 becomes 0xFF00FF00 and reads back as
  // 255.
  devices_->SetVolume(deviceType_, device_, value * 0x01000100u);
}
