/*
 * Exercises the PulseAudio backend of the sound system in two ways. One test plays a looping
 * square wave through the mixer into a private server and listens for it on the monitor input,
 * checking the backend's input list, selection and levels on the way. The other points at a socket
 * that does not exist and expects the virtual device to take over with a notice that gives the
 * reason. The first test is skipped unless SV_TEST_PULSE_SERVER names a server. Both set
 * PULSE_SERVER for the whole process, and it stays set after they end.
 */
#include "platform/sound/PulseBackend.h"
#include "platform/sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Runs only against the private sound server that scripts/test starts (a null sink whose
// monitor is the default source): what the mixer plays must come back through the monitor.
TEST(PulseBackend, PlayedSoundComesBackThroughTheMonitor) {
  const char* server = std::getenv("SV_TEST_PULSE_SERVER");
  if (!server) GTEST_SKIP() << "SV_TEST_PULSE_SERVER is not set";
  // Set before the backend is built so that its connection goes to the test server; the 1 replaces
  // any value already set.
  setenv("PULSE_SERVER", server, 1);
  SoundSystem system(std::make_unique<PulseBackend>());
  // A reachable server means the Pulse backend was kept rather than replaced by the fallback.
  EXPECT_FALSE(system.OnVirtualDevice());

  const auto inputs = system.Backend().Inputs();
  ASSERT_FALSE(inputs.empty());
  const auto monitor =
      std::find_if(inputs.begin(), inputs.end(), [](const RecordingInput& i) { return i.monitor; });
  ASSERT_NE(monitor, inputs.end());
  // A second call to Inputs must list the same first input, so an index taken from one call stays
  // valid for the next.
  EXPECT_EQ(system.Backend().Inputs()[0].name, inputs[0].name) << "a stable order";
  const int monitorIndex = int(monitor - inputs.begin());
  EXPECT_EQ(system.Backend().StudioMonitor(), monitorIndex) << "the monitor of the sink the mix plays into";
  system.Backend().SelectInput(monitorIndex);
  EXPECT_EQ(system.Backend().SelectedInput(), monitorIndex);
  const InputLevel before = system.Backend().Level(monitorIndex);
  // Half of kNormal on both channels must read back unchanged; the old level is put back
  // afterwards so the server is left as it was found.
  system.Backend().SetLevel(monitorIndex, {InputLevel::kNormal / 2, InputLevel::kNormal / 2});
  EXPECT_EQ(system.Backend().Level(monitorIndex),
            InputLevel({InputLevel::kNormal / 2, InputLevel::kNormal / 2}));
  system.Backend().SetLevel(monitorIndex, before);

  // A 1 kHz square wave at 44.1 kHz, looping.
  const PcmFormat format = MakePcmFormat(44100, 16, 2);
  // A tenth of a second: 44100 frames of 4 bytes a second, divided by 10, gives 17640 bytes or
  // 4410 frames.
  auto played = system.CreatePlayBuffer(format, format.avgBytesPerSec / 10);
  std::vector<uint8_t> square(played->Size());
  for (size_t frame = 0; frame < square.size() / 4; ++frame) {
    // The sign flips each time frame * 1000 / 44100 steps, every 44.1 frames: frames 0 to 44 are
    // +12000 and 45 to 88 are -12000; 4410 frames make 100 steps, so the loop joins without a
    // break.
    const int16_t value = (frame * 1000 / 44100) % 2 ? -12000 : 12000;
    for (int side = 0; side < 2; ++side) {
      // Little-endian, low byte first; side 0 is left and side 1 right within each 4-byte frame.
      square[frame * 4 + side * 2] = uint8_t(value & 0xFF);
      square[frame * 4 + side * 2 + 1] = uint8_t((uint16_t(value) >> 8) & 0xFF);
    }
  }
  played->Write(0, square.data(), uint32_t(square.size()));
  played->Play(true);

  auto captured = system.CreateCaptureBuffer(format, format.avgBytesPerSec);
  captured->Start();
  int loudest = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls every 50 ms for up to 5 s and stops early once any sample reaches 6000, half the played
  // amplitude.
  while (loudest < 6000 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<uint8_t> bytes(captured->FilledSize());
    captured->Read(bytes.data(), uint32_t(bytes.size()));
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      loudest = std::max(loudest, std::abs(int(int16_t(uint16_t(bytes[i] | (bytes[i + 1] << 8))))));
  }
  captured->Stop();
  played->Stop();
  EXPECT_GE(loudest, 6000);
  // Reading every 50 ms from a one-second buffer should keep it from ever overflowing.
  EXPECT_EQ(captured->OverrunBytes(), 0u);
}

TEST(PulseBackend, WithoutAServerTheVirtualDeviceTakesOverAndSaysWhy) {
  // The missing socket makes the connection fail; SV_AUDIO_BACKEND asks for pulse and is removed
  // again so that later tests choose by default.
  setenv("PULSE_SERVER", "unix:/nonexistent/sonavox-test.sock", 1);
  setenv("SV_AUDIO_BACKEND", "pulse", 1);
  const auto system = SoundSystem::FromEnvironment();
  unsetenv("SV_AUDIO_BACKEND");
  EXPECT_TRUE(system->OnVirtualDevice());
  EXPECT_NE(system->Notice().find("PulseAudio cannot be initialized"), std::string::npos) << system->Notice();
}

}  // namespace
