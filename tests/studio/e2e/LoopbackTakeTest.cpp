#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
// Where track 1's clicks lie, in seconds of its file; the take starts at 0.5 s.
const std::vector<double> kClicks{1.5, 2.0, 2.5};

std::string Silence(double seconds) { return std::string(size_t(seconds * kRate) * kFrame, '\0'); }

// Clicks of 5 ms, loud on both sides, at those seconds of otherwise silent 16-bit stereo.
std::string ClickTrack(double seconds, const std::vector<double>& clicksAt) {
  std::string data = Silence(seconds);
  for (const double at : clicksAt) {
    const size_t first = size_t(at * kRate);
    for (size_t frame = first; frame < first + kRate / 200; ++frame)
      for (size_t side = 0; side < 2; ++side) {
        data[frame * kFrame + side * 2] = char(0x20);
        data[frame * kFrame + side * 2 + 1] = char(0x4E);  // 20000
      }
  }
  return data;
}

// The first frame of a click that starts from frame `from` and before `to`: a run of 150 frames
// whose left samples are loud, which no tone another test may play into the same server at the
// same time has. npos for none.
size_t ClickFrame(const std::string& data, size_t from, size_t to) {
  size_t run = 0;
  for (size_t frame = from; frame < to + 149 && frame * kFrame + 1 < data.size(); ++frame) {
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

// Track 1 plays the click train from a second after the cursor and track 2 records the
// monitor; answers the take's audio.
void RecordAgainstClicks(SoundSystem& system, std::string& take) {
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
    const std::string clicks = dir.file("clicks.wav"), takeFile = dir.file("take.wav");
    WriteFileBytes(clicks, WavOf(kRate, 16, 2, ClickTrack(4, kClicks)));
    WriteFileBytes(takeFile, WavOf(kRate, 16, 2, Silence(4)));
    auto& player = *dynamic_cast<Twtrack*>(window.Studio().Track(0));
    auto& recorder = *dynamic_cast<Twtrack*>(window.Studio().Track(1));
    player.setTrack(clicks);
    recorder.setTrack(takeFile);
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

    window.wsc->SetPos(10);  // 0.5 s: the first click lies a second after the cursor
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
  take = file.substr(file.find("data") + 8);
}

// Against the private sound server of scripts/test (a null sink whose monitor is an input):
// every click lands in the take within 2 ms of where it lies in track 1: the server's playback
// and capture latency are taken off. A loaded machine may keep the sound threads from running
// for long enough that a click is never played: the playback stream then loses that stretch and
// keeps the rest in place. A take that lost a click (none within 100 ms of its place) is made
// again, twice at most; a click that came back more than 2 ms off fails at once.
TEST(LoopbackTake, AClickTrainPlayedByOneTrackLandsInTheTakeOfAnotherWhereItWasPlayed) {
  const char* server = std::getenv("SV_TEST_PULSE_SERVER");
  if (!server) GTEST_SKIP() << "SV_TEST_PULSE_SERVER is not set";
  setenv("PULSE_SERVER", server, 1);
  SoundSystem system(std::make_unique<PulseBackend>());
  for (int takes = 1; takes <= 3; ++takes) {
    std::string data;
    ASSERT_NO_FATAL_FAILURE(RecordAgainstClicks(system, data));
    bool lost = false;
    for (const double at : kClicks) {
      const long played = std::lround(at * kRate);
      const size_t loud =
          ClickFrame(data, size_t(played - long(kRate / 10)), size_t(played + long(kRate / 10)));
      if (loud == std::string::npos) {
        std::printf("loopback take %d: the click at %.1f s is not within 100 ms of its place\n", takes, at);
        lost = true;
        continue;
      }
      const long offset = long(loud) - played;
      std::printf("loopback take: the click at %.1f s landed %ld frames (%.2f ms) from where it was played\n",
                  at, offset, offset * 1000.0 / kRate);
      ASSERT_LE(std::abs(offset), long(kRate / 500)) << "the click at " << at << " s";
    }
    if (!lost) return;
  }
  ADD_FAILURE() << "each of three takes lost a click";
}

}  // namespace
