#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/Component.h"
#include "platform/ui/Types.h"

class Mixer;
class TTimer;

enum TDeviceType { dvCD = 0, dvLineIn = 1, dvMidi = 2, dvWave = 3 };

// What a device says of itself: its support flags (volume control among them) and, for
// auxiliary devices, its technology.
struct TVolumeDeviceCaps {
  uint32_t support = 0;
  uint16_t technology = 0;
};

// The output devices of one machine whose volume can be read and set, family by family
// (auxiliary devices for CD and line-in, MIDI outputs, wave outputs). A volume is a pair of
// 16-bit channel volumes, left in the low word. Device -1 is no device: it reads 0 and ignores
// writes.
class TVolumeDevices {
public:
  virtual ~TVolumeDevices() = default;
  virtual int Count(TDeviceType type) = 0;
  virtual TVolumeDeviceCaps Caps(TDeviceType type, int device) = 0;
  virtual uint32_t GetVolume(TDeviceType type, int device) = 0;
  virtual void SetVolume(TDeviceType type, int device, uint32_t volume) = 0;
};

// The suite's own devices: one wave output, the software mixer's output volume (the mix is
// scaled, never the system's sink, so other programs keep their own levels); no auxiliary or
// MIDI devices.
class TMixerVolumeDevices : public TVolumeDevices {
public:
  explicit TMixerVolumeDevices(Mixer& mixer) : mixer_(mixer) {}
  int Count(TDeviceType type) override;
  TVolumeDeviceCaps Caps(TDeviceType type, int device) override;
  uint32_t GetVolume(TDeviceType type, int device) override;
  void SetVolume(TDeviceType type, int device, uint32_t volume) override;

private:
  Mixer& mixer_;
};

// Binds one output device with volume control and shows its volume as one byte. A window
// timer polls the device and writes the volume it reads back with both channels equal.
class TmVolControl : public TComponent {
public:
  // Without devices, the suite's own (the default sound system's mixer).
  explicit TmVolControl(TComponent* owner, std::shared_ptr<TVolumeDevices> devices = nullptr);
  ~TmVolControl() override;

  TDeviceType DeviceType() const { return deviceType_; }
  void SetDeviceType(TDeviceType value);
  uint8_t GetVolume();
  void SetVolume(uint8_t value);
  uint16_t Interval() const { return interval_; }
  void SetInterval(uint16_t value);
  // The device chosen by the last search, -1 for none.
  int Device() const { return device_; }
  TTimer* Timer() const { return timer_; }

  TNotifyEvent onChange;
  TNotifyEvent onInit;

  // The timer's handler.
  void Update(TObject* sender);

protected:
  void Loaded() override;

private:
  void VolumeInit();
  bool Matches(const TVolumeDeviceCaps& caps) const;

  std::shared_ptr<TVolumeDevices> devices_;
  TTimer* timer_;
  TDeviceType deviceType_ = dvCD;
  uint16_t interval_ = 0;  // the timer itself starts at 100 ms
  int device_ = -1;
};
