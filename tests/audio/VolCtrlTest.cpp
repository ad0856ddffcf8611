/*
 * Drives TmVolControl through FakeDevices, which answers from maps that each test fills and logs
 * every SetVolume. One test instead uses the mixer of a SoundSystem on a VirtualDevice. The cases
 * cover the device search per type, the polling that writes one level to both channels, the
 * default timer and the binding of the wave output to the mixer's output volume.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "audio/VolCtrl.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Timer.h"

namespace {

// Devices whose capabilities and volumes a test sets; reads and writes are recorded.
class FakeDevices : public TVolumeDevices {
public:
  std::map<TDeviceType, std::vector<TVolumeDeviceCaps>> caps;
  std::map<std::pair<TDeviceType, int>, uint32_t> volumes;
  std::vector<std::pair<int, uint32_t>> writes;

  int Count(TDeviceType type) override { return static_cast<int>(caps[type].size()); }
  TVolumeDeviceCaps Caps(TDeviceType type, int device) override { return caps[type].at(device); }
  uint32_t GetVolume(TDeviceType type, int device) override {
    // Device -1 stands for no device: it reads as silence, and its writes are logged but stored
    // nowhere.
    return device < 0 ? 0 : volumes[{type, device}];
  }
  void SetVolume(TDeviceType type, int device, uint32_t volume) override {
    writes.emplace_back(device, volume);
    if (device >= 0) volumes[{type, device}] = volume;
  }
};

}  // namespace

TEST(VolCtrl, FindsTheFirstDeviceWithVolumeControlOfItsFamily) {
  auto devices = std::make_shared<FakeDevices>();
  devices->caps[dvCD] = {{1, 2}, {0, 1}, {1, 1}};  // line-in, no volume control, CD audio
  devices->caps[dvMidi] = {{0, 0}, {1, 0}};
  devices->caps[dvWave] = {{1, 0}, {4, 0}};  // wave outputs flag volume control in bit 2
  devices->caps[dvLineIn] = devices->caps[dvCD];
  TmVolControl control(nullptr, devices);
  struct Case {
    TDeviceType type;
    int device;
  } cases[] = {{dvLineIn, 0}, {dvMidi, 1}, {dvWave, 1}, {dvCD, 2}};  // dvCD last: it is the first type
  for (const Case& c : cases) {
    int inits = 0;
    control.onInit = [&](TObject*) { ++inits; };
    control.SetDeviceType(c.type);
    EXPECT_EQ(control.Device(), c.device) << c.type;
    EXPECT_EQ(inits, 1) << "every change of type searches again and says so";
  }
}

TEST(VolCtrl, PollingMakesBothChannelsTheirMeanRoundedDownTo256) {
  auto devices = std::make_shared<FakeDevices>();
  devices->caps[dvWave] = {{4, 0}};
  // Worked numbers: the mean of 0xFFFF and 0 is 32767, and dropping its low byte leaves 127. One
  // poll then writes 127 shifted back up, 0x7F00, into each half.
  devices->volumes[{dvWave, 0}] = 0x0000FFFF;  // left full, right silent
  TmVolControl control(nullptr, devices);
  control.SetDeviceType(dvWave);
  EXPECT_EQ(control.GetVolume(), 127);
  auto wave = [&] { return devices->volumes[{dvWave, 0}]; };
  control.Timer()->Timer();
  EXPECT_EQ(wave(), 0x7F007F00u);

  // SetVolume uses the same scale: 255 becomes 0xFF00 per channel and 0 clears both.
  control.SetVolume(255);
  EXPECT_EQ(wave(), 0xFF00FF00u);
  control.SetVolume(0);
  EXPECT_EQ(wave(), 0u);
}

TEST(VolCtrl, WithoutADeviceItStillPollsEvery100Ms) {
  auto devices = std::make_shared<FakeDevices>();
  TmVolControl control(nullptr, devices);
  EXPECT_EQ(control.Device(), -1);
  EXPECT_TRUE(control.Timer()->Running());
  EXPECT_EQ(control.Timer()->Interval(), 100);
  int changes = 0;
  control.onChange = [&](TObject*) { ++changes; };
  // Each tick raises onChange even with no device, and the last write still goes to device -1 with
  // volume 0.
  control.Timer()->Timer();
  control.Timer()->Timer();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(devices->writes.back(), std::make_pair(-1, 0u));

  control.SetInterval(0);  // the field starts at 0: nothing changes
  EXPECT_EQ(control.Timer()->Interval(), 100);
  control.SetInterval(200);
  EXPECT_EQ(control.Timer()->Interval(), 200);
  control.SetInterval(0);
  EXPECT_FALSE(control.Timer()->Running());
}

TEST(VolCtrl, TheWaveOutputIsTheMixersOutputVolume) {
  // A real mixer over a virtual device: wave device 0 maps to the mixer's output volume, so 128
  // shows there as 0x8000 per channel and reads back as 128.
  SoundSystem system(std::make_unique<VirtualDevice>());
  auto devices = std::make_shared<TMixerVolumeDevices>(system.GetMixer());
  TmVolControl control(nullptr, devices);
  control.SetDeviceType(dvWave);
  ASSERT_EQ(control.Device(), 0);
  control.SetVolume(128);
  EXPECT_EQ(system.GetMixer().OutputVolume(), 0x80008000u);
  EXPECT_EQ(control.GetVolume(), 128);
}
