#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "platform/core/FileStream.h"
#include "platform/sound/PulseBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/player/PlayerFixture.h"
#include "tests/support/TempDir.h"
#include "platform/core/ScopeGuard.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr size_t kFrame = 4;

std::string Silence(double seconds) { return std::string(size_t(seconds * kRate) * kFrame, '\0'); }

// A click of 5 ms, loud on both sides, at that second of otherwise silent 16-bit stereo.
std::string ClickTrack(double seconds, double clickAt) {
  std::string data = Silence(seconds);
  const size_t first = size_t(clickAt * kRate);
  for (size_t frame = first; frame < first + kRate / 200; ++frame)
    for (size_t side = 0; side < 2; ++side) {
      data[frame * kFrame + side * 2] = char(0x20);
      data[frame * kFrame + side * 2 + 1] = char(0x4E);  // 20000
    }
  return data;
}

// The first frame of the click: a run of 150 frames whose left samples are loud, which no
// tone another test may play into the same server at the same time has. npos for none.
size_t ClickFrame(const std::string& data) {
  size_t run = 0;
  for (size_t frame = 0; frame * kFrame + 1 < data.size(); ++frame) {
    const auto sample = int16_t(uint8_t(data[frame * kFrame]) | uint8_t(data[frame * kFrame + 1]) << 8);
    run = sample > 6000 ? run + 1 : 0;
    if (run == 150) return frame - 149;
  }
  return std::string::npos;
}

void RunFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Against the private sound server of scripts/test (a null sink whose monitor is an input):
// track 1 plays a click a second after the cursor, track 2 records the monitor, and the click
// is found in the take a second after the cursor, late by the server's latency only.
TEST(LoopbackTake, AClickPlayedByOneTrackLandsInTheTakeOfAnotherWhereItWasPlayed) {
  const char* server = std::getenv("SV_TEST_PULSE_SERVER");
  if (!server) GTEST_SKIP() << "SV_TEST_PULSE_SERVER is not set";
  setenv("PULSE_SERVER", server, 1);
  SoundSystem system(std::make_unique<PulseBackend>());
  TempDir dir;
  std::vector<std::string> messages;
  ScopedValue<TMessageBoxHook> box(Application->MessageBoxHook,
                                   [&messages](const std::string& text, const std::string&, uint32_t) {
                                     messages.push_back(text);
                                     return IDOK;
                                   });
  projectname = dir.file("loop.svj");
  {
    TSonavox window(nullptr, system);
    window.setmmLen(10000);
    window.wsc->SetLen(200);
    const std::string clicks = dir.file("clicks.wav"), take = dir.file("take.wav");
    WriteFileBytes(clicks, WavOf(kRate, 16, 2, ClickTrack(4, 1.5)));
    WriteFileBytes(take, WavOf(kRate, 16, 2, Silence(4)));
    auto& player = *dynamic_cast<Twtrack*>(window.Studio().Track(0));
    auto& recorder = *dynamic_cast<Twtrack*>(window.Studio().Track(1));
    player.setTrack(clicks);
    recorder.setTrack(take);
    ASSERT_TRUE(player.prepared() && recorder.prepared());
    player.btPlay->setDown(true);
    player.btPlay->Click();
    recorder.btrec->setDown(true);
    recorder.btrec->Click();
    ASSERT_EQ(window.Studio().ArmedTrack(), &recorder);

    const auto inputs = system.Backend().Inputs();
    const auto monitor =
        std::find_if(inputs.begin(), inputs.end(), [](const RecordingInput& i) { return i.monitor; });
    ASSERT_NE(monitor, inputs.end());
    window.lbsrc->SetItemIndex(int(monitor - inputs.begin()));
    window.srcselClick(nullptr);

    window.wsc->SetPos(10);  // 0.5 s: the click lies a second after the cursor
    window.btplay->setDown(true);
    window.btplay->Click();
    ASSERT_TRUE(window.Studio().Transport().recording);
    RunFor(std::chrono::milliseconds(2500));
    window.btstop->Click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    RunFor(std::chrono::milliseconds(100));
  }
  projectname.clear();

  const std::string file = ReadFileBytes(dir.file("take.wav"));
  const std::string data = file.substr(file.find("data") + 8);
  const size_t loud = ClickFrame(data);
  ASSERT_NE(loud, std::string::npos) << "the click never came back";
  const long offset = long(loud) - long(kRate * 3 / 2);
  std::printf("loopback take: the click landed %ld frames (%.1f ms) after where it was played\n", offset,
              offset * 1000.0 / kRate);
  EXPECT_GE(offset, -long(kRate / 100)) << "a take never runs ahead of what was played";
  EXPECT_LE(offset, long(kRate / 4)) << "a quarter second of latency at most";
}

}  // namespace
