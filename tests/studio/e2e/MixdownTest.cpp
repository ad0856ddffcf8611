#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "platform/core/FileStream.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/player/PlayerFixture.h"
#include "tests/support/TempDir.h"
#include "platform/core/ScopeGuard.h"

namespace {

constexpr uint32_t kRate = 8000;
constexpr int16_t kPeak = 8000;

// 1 kHz, eight frames a period, the same on both sides.
int16_t ToneAt(size_t frame) {
  return int16_t(std::lround(kPeak * std::sin(2 * M_PI * double(frame % 8) / 8)));
}

std::string Tone(double seconds) {
  std::string data;
  for (size_t frame = 0; frame < size_t(seconds * kRate); ++frame)
    for (int side = 0; side < 2; ++side) {
      const auto sample = uint16_t(ToneAt(frame));
      data += char(sample & 0xFF);
      data += char(sample >> 8);
    }
  return data;
}

int16_t SampleAt(const std::string& data, size_t frame) {
  return int16_t(uint8_t(data[frame * 4]) | uint8_t(data[frame * 4 + 1]) << 8);
}

// The largest difference between the mix's left samples over its middle second and the tone,
// at the tone's best phase.
int ToneError(const std::string& data) {
  const size_t frames = data.size() / 4, first = frames / 4, last = first + kRate / 2;
  int best = 1 << 30;
  for (size_t phase = 0; phase < 8; ++phase) {
    int worst = 0;
    for (size_t frame = first; frame < last && frame < frames; ++frame)
      worst = std::max(worst, std::abs(SampleAt(data, frame) - ToneAt(frame + phase)));
    best = std::min(best, worst);
  }
  return best;
}

// The studio on the virtual device in real time, recording its own output (the loopback
// input): track 1 plays a 1 kHz tone and is selected, track 2 is a voice track armed before the
// mixdown. The project is two seconds long.
class MixdownLoopback : public testing::Test {
protected:
  MixdownLoopback() : system(std::make_unique<VirtualDevice>(kRate, VirtualDevice::Clock::RealTime)) {
    Twtrack::NewRecording = [](const std::string& proposed) {
      WriteFileBytes(proposed, WavOf(kRate, 16, 2, ""));
      return TNewRecording{proposed, "final"};
    };
    WriteFileBytes(tone, WavOf(kRate, 16, 2, Tone(3)));
    WriteFileBytes(voice, WavOf(kRate, 16, 2, std::string(kRate * 4, '\0')));
    projectname = dir.file("mix.svj");
    window = std::make_unique<TSonavox>(nullptr, system);
    window->setmmLen(2000);
    window->wsc->SetLen(40);
    Track(0).setTrack(tone);
    Track(1).setTrack(voice);
    Track(0).btPlay->setDown(true);
    Track(0).btPlay->Click();
    Track(1).btrec->setDown(true);
    Track(1).btrec->Click();
    window->lbsrc->SetItemIndex(VirtualDevice::kLoopback);
    window->srcselClick(nullptr);
    window->Studio().selectTrack(&Track(0));
  }
  ~MixdownLoopback() override {
    window.reset();
    Twtrack::NewRecording = nullptr;
    projectname.clear();
  }
  Twtrack& Track(int row) { return *dynamic_cast<Twtrack*>(window->Studio().Track(row)); }

  SoundSystem system;
  TempDir dir;
  std::string tone = dir.file("tone.wav"), voice = dir.file("voice.wav");
  std::vector<std::string> messages;
  int answer = IDNO;
  ScopedValue<TMessageBoxHook> box{Application->MessageBoxHook,
                                   [this](const std::string& text, const std::string&, uint32_t) {
                                     messages.push_back(text);
                                     return answer;
                                   }};
  std::unique_ptr<TSonavox> window;
};

TEST_F(MixdownLoopback, ProcesRecordsWhatTheTracksPlayIntoTheProjectsWavForTheProjectsLength) {
  ASSERT_TRUE(Track(0).prepared() && Track(1).prepared());
  ASSERT_EQ(window->Studio().ArmedTrack(), &Track(1));
  window->Proces1->Click();

  const std::string mix = dir.file("mix.wav");
  ASSERT_EQ(messages, std::vector<std::string>{"Mix byl uložen do souboru:\n" + mix});
  const std::string file = ReadFileBytes(mix);
  const std::string data = file.substr(file.find("data") + 8);
  const long frames = long(data.size() / 4);
  std::printf("mixdown in loopback: %ld frames for 2 s, largest error against the tone %d\n", frames,
              ToneError(data));
  EXPECT_NEAR(frames, 2 * long(kRate), long(kRate / 20)) << "two seconds within one 50 ms block";
  EXPECT_LE(ToneError(data), 1) << "the tone as the mixer played it";
  EXPECT_EQ(window->Studio().ArmedTrack(), &Track(1)) << "the voice track armed again";
  EXPECT_TRUE(Track(1).RecDown());
  EXPECT_EQ(window->Studio().SelectedTrack(), &Track(0));
  EXPECT_EQ(window->Studio().TrackCount(), 9);
  EXPECT_FALSE(window->Studio().Transport().playing);
}

// A mix of the project when it was longer is recorded over; nothing of it stays behind the new end.
TEST_F(MixdownLoopback, AnOlderLongerMixLeavesNothingBehindTheNewOne) {
  const std::string mix = dir.file("mix.wav");
  WriteFileBytes(mix, WavOf(kRate, 16, 2, std::string(kRate * 4 * 6, '\x55')));
  window->Proces1->Click();

  ASSERT_EQ(messages, std::vector<std::string>{"Mix byl uložen do souboru:\n" + mix});
  const std::string file = ReadFileBytes(mix);
  const std::string data = file.substr(file.find("data") + 8);
  EXPECT_NEAR(long(data.size() / 4), 2 * long(kRate), long(kRate / 20)) << "the new mix's two seconds only";
  EXPECT_LE(ToneError(data), 1);
}

// With an input that does not hear the studio chosen, Proces offers the monitor of the studio's
// output (the loopback), naming both. Yes mixes what the tracks play; No mixes the silence, which
// is said and not saved. Either way the input chosen before is chosen again.
TEST_F(MixdownLoopback, AnInputThatDoesNotHearTheStudioIsQuestionedBeforeTheMix) {
  const std::string mix = dir.file("mix.wav");
  for (const int reply : {IDNO, IDYES}) {
    SCOPED_TRACE(reply == IDYES ? "Yes" : "No");
    messages.clear();
    answer = reply;
    window->lbsrc->SetItemIndex(VirtualDevice::kSilence);
    window->srcselClick(nullptr);
    window->Proces1->Click();

    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("\"Virtual silence\""), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\"Virtual output loopback\""), std::string::npos) << messages[0];
    if (reply == IDNO) {
      EXPECT_EQ(messages[1].rfind("The mix is silent", 0), 0u) << messages[1];
      EXPECT_FALSE(std::filesystem::exists(mix));
    } else {
      EXPECT_EQ(messages[1], "Mix byl uložen do souboru:\n" + mix);
      const std::string file = ReadFileBytes(mix);
      EXPECT_LE(ToneError(file.substr(file.find("data") + 8)), 1);
    }
    EXPECT_EQ(window->lbsrc->ItemIndex(), VirtualDevice::kSilence);
    EXPECT_EQ(system.Backend().SelectedInput(), VirtualDevice::kSilence);
  }
}

}  // namespace
