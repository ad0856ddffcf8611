#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/VWScale.h"
#include "audio/player/waveplayer.h"
#include "audio/recorder/wavrecorder.h"
#include "library/Infilter.h"
#include "library/MZDesign.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationEvents.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "studio/forms/usonavox.h"
#include "studio/forms/wbox.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/player/PlayerFixture.h"
#include "tests/support/TempDir.h"
#include "platform/core/ScopeGuard.h"

namespace {

constexpr uint32_t kRate = 8000;  // the device's and the files' rate

// The frame index as the sample: left counts up from 1, right down from -1.
std::array<int16_t, 2> Ramp(uint64_t frame) {
  const auto value = static_cast<int16_t>(frame % 30000 + 1);
  return {value, static_cast<int16_t>(-value)};
}

// The studio's window on the manually clocked virtual device, with the scripted ramp chosen
// as the recording input and track 1 holding a file of ten seconds, armed.
class RecordTake : public testing::Test {
protected:
  RecordTake() {
    projectname = dir.file("film.svj");
    window = std::make_unique<TSonavox>(nullptr, f.sound().system());
    window->setmmLen(20000);
    window->wsc->SetLen(400);
  }
  ~RecordTake() override {
    window.reset();
    projectname.clear();
  }

  Twtrack& Track() { return *dynamic_cast<Twtrack*>(window->Studio().Track(0)); }
  void OpenAndArm(uint16_t bits, uint16_t channels, char fill, mode_t mode = 0644) {
    WriteFileBytes(file, WavOf(kRate, bits, channels, std::string(10 * kRate * bits / 8 * channels, fill)));
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    Track().setTrack(file);
    ASSERT_TRUE(Track().prepared());
    Press(Track().btrec);
    ASSERT_EQ(window->Studio().ArmedTrack(), &Track());
    window->lbsrc->SetItemIndex(VirtualDevice::kSignal);
    window->srcselClick(nullptr);
    f.sound().device().SetSignal(Ramp);
  }
  void SetSpeed(int hundredths) {
    Press(window->btOrigin);
    while (window->transport().Speed() > hundredths) window->btMinus->Click();
  }
  // Records from the cursor for that many 50 ms periods and then the tail frames, which no
  // capture handler has taken yet, then stops.
  void Record(int column, int periods, size_t tail = 0) {
    window->wsc->SetPos(column);
    ASSERT_EQ(window->wsc->Position(), column);
    Press(window->btplay);
    ASSERT_TRUE(window->Studio().Transport().recording);
    f.Run(periods);
    f.sound().Play(tail);
    Press(window->btstop);
    ASSERT_FALSE(window->Studio().Transport().recording);
  }
  static void Press(TMZControl* button) {
    if (button->Style() == BsCheckButton) button->setDown(!button->getdown());
    button->Click();
  }
  // The file's data, with its RIFF and data sizes checked against what lies on disk.
  std::string Data() {
    const std::string bytes = ReadFileBytes(file);
    const size_t header = bytes.find("data");
    EXPECT_EQ(ReadU32(bytes, 4), bytes.size() - 8) << "RIFF size";
    EXPECT_EQ(ReadU32(bytes, header + 4), bytes.size() - header - 8) << "data size";
    return bytes.substr(header + 8);
  }

  PlayFixture f;
  TempDir dir;
  std::string file = dir.file("take.wav");
  std::unique_ptr<TSonavox> window;
  std::vector<std::string> messages;
  ScopedValue<TMessageBoxHook> messageBox{Application->MessageBoxHook,
                                          [this](const std::string& text, const std::string&, uint32_t) {
                                            messages.push_back(text);
                                            return IDOK;
                                          }};
};

int16_t SampleAt(const std::string& data, size_t offset) {
  return static_cast<int16_t>(uint8_t(data[offset]) | uint8_t(data[offset + 1]) << 8);
}

TEST_F(RecordTake, APunchInPadsToASecondPastTheCursorAndPutsTheRampAtTheCursorsByte) {
  OpenAndArm(16, 2, '\x11');
  Record(250, 10, 200);  // 12.5 s, half a second and 25 ms

  const std::string data = Data();
  constexpr size_t kFrame = 4, kSecond = kRate * kFrame;
  ASSERT_EQ(data.size(), 13 * kSecond + kSecond / 2) << "padded to 13.5 s, the take inside";
  EXPECT_EQ(data.substr(0, 10 * kSecond), std::string(10 * kSecond, '\x11'));
  const size_t cursor = 12 * kSecond + kSecond / 2;
  EXPECT_EQ(data.substr(10 * kSecond, cursor - 10 * kSecond), std::string(cursor - 10 * kSecond, '\0'));
  constexpr size_t kTake = 4200;
  for (size_t frame : {size_t(0), size_t(1), size_t(3999), kTake - 1}) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(SampleAt(data, cursor + frame * kFrame), Ramp(frame)[0]);
    EXPECT_EQ(SampleAt(data, cursor + frame * kFrame + 2), Ramp(frame)[1]);
  }
  EXPECT_EQ(data.substr(cursor + kTake * kFrame), std::string(data.size() - cursor - kTake * kFrame, '\0'))
      << "the take is exactly what was captured, its tail too";
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_DOUBLE_EQ(Track().WaveAudio()->seconds, 13.5) << "the track took the committed file again";
}

// Enter reaches the transport through the key hook, outside any control's event: a take into
// a file that may be read but not written must not end the program, nor leave it half started.
TEST_F(RecordTake, EnterOnAFileThatCannotBeWrittenStartsNoTakeNamesTheFileAndLeavesTheWindowStopped) {
  OpenAndArm(16, 2, '\x11', 0444);
  const std::string before = ReadFileBytes(file);
  window->wsc->SetPos(250);  // past the end: the take would pad the file first
  EXPECT_TRUE(window->ApplicationEvents1->KeyDown(VK_RETURN));

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
  const TransportState state = window->Studio().Transport();
  EXPECT_FALSE(state.playing || state.recording);
  EXPECT_FALSE(window->btplay->getdown());
  EXPECT_TRUE(window->pwedit->Enabled());
  EXPECT_TRUE(window->pntop->Enabled());
  EXPECT_TRUE(window->peak->HasCaptureStream()) << "metering goes on";
  EXPECT_EQ(ReadFileBytes(file), before);
}

// "Sel" loops the armed track's selection (2.0 to 2.5 s) through the file's one stream when a
// take at 5.0 s starts: the loop stops, and the take lands at the cursor, not where it read.
TEST_F(RecordTake, ATakeIntoTheTrackThatPlaysItsSelectionStopsThatPlayAndLandsAtTheCursor) {
  OpenAndArm(16, 2, '\x11');
  window->Studio().selectTrack(&Track());
  window->wsc->SetSelStart(40);
  window->wsc->SetSelStop(50);
  window->wscChange(window.get(), 40, SelectionFinished);
  window->btplaysel->setDown(true);
  window->btplayselClick(window->btplaysel);
  f.Run(4);
  Record(100, 10);

  EXPECT_FALSE(window->btplaysel->getdown());
  const std::string data = Data();
  constexpr size_t kSecond = kRate * 4;
  EXPECT_EQ(data.substr(2 * kSecond, kSecond), std::string(kSecond, '\x11')) << "the selection is untouched";
  constexpr size_t kBefore = 4 * PlayFixture::kPeriodFrames;  // the device ran on while the selection played
  for (size_t frame : {size_t(0), size_t(1999)}) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(SampleAt(data, 5 * kSecond + frame * 4), Ramp(kBefore + frame)[0]);
  }
}

// Silence over 5.0 to 5.5 s keeps an undo copy of the audio there. A take over the same place
// drops it, so that Undo cannot write the old audio over the take; a take stopped before its first
// block, during "Start ||" or the countdown, changed nothing and keeps it.
TEST_F(RecordTake, ATakeDropsTheUndoCopyOfAnEarlierEditOnceItAppends) {
  Twtbox box(nullptr);
  wtbox = &box;
  const ScopeGuard noBox([] { wtbox = nullptr; });
  const struct {
    const char* name;
    std::function<void()> take;
    bool appends;
  } cases[] = {
      {"a take", [this] { Record(100, 10); }, true},
      {"stopped during Start ||",
       [this] {
         Press(window->btstartpause);
         Press(window->btplay);
         ASSERT_TRUE(window->Studio().Transport().paused);
         Press(window->btstop);
         Press(window->btstartpause);
       },
       false},
      {"stopped during the countdown",
       [this, &box] {
         window->mndelay->Items()->Items(2)->Click();
         box.PlayTick = [this](const std::string&) { Press(window->btstop); };
         Press(window->btplay);
         box.PlayTick = nullptr;
         window->mndelay->Items()->Items(0)->Click();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before(10 * kRate * 4, '\x11');
    Track().APLayer->Close();
    WriteFileBytes(file, WavOf(kRate, 16, 2, before));
    Track().setTrack(file);
    if (!Track().RecDown()) Press(Track().btrec);
    ASSERT_EQ(window->Studio().ArmedTrack(), &Track());
    window->lbsrc->SetItemIndex(VirtualDevice::kSignal);
    window->srcselClick(nullptr);
    f.sound().device().SetSignal(Ramp);
    window->Studio().selectTrack(&Track());
    window->wsc->SetSelStart(100);
    window->wsc->SetSelStop(110);
    window->btToolsClick(nullptr);
    ASSERT_TRUE(Track().HasUndo());
    c.take();
    ASSERT_FALSE(window->Studio().Transport().playing);

    EXPECT_EQ(Track().HasUndo(), !c.appends);
    window->btUndoClick(nullptr);
    const std::string data = Data();
    constexpr size_t kSecond = kRate * 4;
    if (c.appends) {
      EXPECT_EQ(SampleAt(data, 5 * kSecond), Ramp(0)[0]);
      EXPECT_EQ(SampleAt(data, 5 * kSecond + 1999 * 4), Ramp(1999)[0]);
    } else {
      EXPECT_EQ(data, before) << "the silence undone";
    }
  }
}

// Key 3 selects track 3 in the middle of a take into track 1: the take runs on unbroken at its
// place, and once it ends track 1 is selected again.
TEST_F(RecordTake, AKeySelectsAnotherTrackDuringATakeAndTheArmedTrackIsSelectedAfterIt) {
  OpenAndArm(16, 2, '\x11');
  window->wsc->SetPos(100);
  Press(window->btplay);
  f.Run(5);
  EXPECT_TRUE(window->ApplicationEvents1->KeyDown('3'));
  EXPECT_EQ(window->Studio().SelectedTrack(), window->Studio().Track(2));
  f.Run(5);
  Press(window->btstop);

  EXPECT_EQ(window->Studio().SelectedTrack(), &Track());
  const std::string data = Data();
  constexpr size_t kSecond = kRate * 4;
  for (size_t frame : {size_t(0), size_t(1999), size_t(2000), size_t(3999)}) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(SampleAt(data, 5 * kSecond + frame * 4), Ramp(frame)[0]);
  }
}

// Space pauses a take at 5.5 s, Page Down twice moves the cursor to 15 s, past the file's end,
// and Space resumes: the take goes on at 15 s, beside the picture, over silence padded up to it.
TEST_F(RecordTake, ATakeResumedAfterTheCursorMovedGoesOnAtTheCursor) {
  OpenAndArm(16, 2, '\x11');
  window->wsc->SetPos(100);
  Press(window->btplay);
  f.Run(10);
  for (uint16_t key : {VK_SPACE, VK_NEXT, VK_NEXT, VK_SPACE}) window->ApplicationEvents1->KeyDown(key);
  ASSERT_EQ(window->wsc->Position(), 300);
  ASSERT_FALSE(window->Studio().Transport().paused);
  f.Run(10);
  Press(window->btstop);

  const std::string data = Data();
  constexpr size_t kSecond = kRate * 4;
  ASSERT_GE(data.size(), 15 * kSecond + kSecond / 2);
  EXPECT_EQ(SampleAt(data, 5 * kSecond), Ramp(0)[0]);
  EXPECT_EQ(data.substr(10 * kSecond, 5 * kSecond), std::string(5 * kSecond, '\0'))
      << "padded up to the cursor";
  EXPECT_NE(SampleAt(data, 15 * kSecond), 0) << "the take goes on at the cursor";
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(RecordTake, ATakeThatRunsPastTheEndGrowsTheFileAndAnEightBitFileIsPaddedWith128) {
  OpenAndArm(8, 1, '\x40');
  // Mono takes the mean of the two sides: the same ramp on both.
  f.sound().device().SetSignal([](uint64_t frame) {
    const int16_t value = Ramp(frame)[0];
    return std::array<int16_t, 2>{value, value};
  });
  Record(250, 40);  // 12.5 s, two seconds

  const std::string data = Data();
  ASSERT_EQ(data.size(), 14 * 8000 + 4000u) << "12.5 s then 2 s of take";
  EXPECT_EQ(data.substr(10 * 8000, 2 * 8000 + 4000), std::string(2 * 8000 + 4000, '\x80'));
  // The ramp's frame 8000 is 8001, whose high byte 31 makes 128 + 31 in 8 bits.
  EXPECT_EQ(uint8_t(data[12 * 8000 + 4000 + 8000]), 128 + 31);
}

TEST_F(RecordTake, ATakeThatWouldPassTheLargestFileStopsWithAMessageAndKeepsAValidFile) {
  OpenAndArm(16, 2, '\x11');
  constexpr size_t kCursor = 400000;  // 12.5 s
  window->peak->MaxTargetBytes = kCursor + 5 * 1600;
  window->wsc->SetPos(250);
  Press(window->btplay);
  f.Run(10);
  EXPECT_FALSE(window->Studio().Transport().recording) << "the take stopped by itself";
  EXPECT_FALSE(window->btplay->getdown());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("408000 bytes"), std::string::npos) << messages[0];

  const std::string data = Data();
  ASSERT_EQ(data.size(), 432000u);
  EXPECT_EQ(SampleAt(data, kCursor + 1999 * 4), Ramp(1999)[0]);
  EXPECT_EQ(SampleAt(data, kCursor + 2000 * 4), 0);
}

TEST_F(RecordTake, AtHalfSpeedCaptureRunsAtHalfTheRateUnderTheFilesOwnHeader) {
  OpenAndArm(16, 2, '\x11');
  SetSpeed(50);
  EXPECT_EQ(window->svSpeed->Caption(), "0.50");
  Record(100, 20);  // 5 s, one second of the device's time

  const std::string bytes = ReadFileBytes(file);
  EXPECT_EQ(ReadU32(bytes, 24), kRate) << "the header keeps the file's rate";
  EXPECT_EQ(window->peak->CaptureFormat().samplesPerSec, kRate / 2);
  const std::string data = Data();
  ASSERT_EQ(data.size(), 10 * kRate * 4);
  const size_t cursor = 5 * kRate * 4;
  // Half a second of frames at the file's rate: one second of the device's time.
  EXPECT_NE(SampleAt(data, cursor + 3990 * 4), 0x1111);
  EXPECT_EQ(SampleAt(data, cursor + 4010 * 4), 0x1111);
}

// With a countdown of 3 s the take starts after four ticks, at speed 0.8 (capture at 6400 Hz
// under the file's 8000), and is there when the project is opened again.
TEST_F(RecordTake, ACountedDownTakeAtSpeed08IsInTheTracksFileWhenTheProjectIsOpenedAgain) {
  Twtbox box(nullptr);
  wtbox = &box;
  std::vector<std::string> ticks;
  box.PlayTick = [&ticks, &box](const std::string&) { ticks.push_back(box.Label1->Caption()); };
  OpenAndArm(16, 2, '\x11');
  SetSpeed(80);
  TMenuItem* threeSeconds = window->mndelay->Items()->Items(2);
  threeSeconds->Click();
  EXPECT_EQ(window->btwait0->Caption(), "3");

  Record(100, 20);  // 5 s, one second of the device's time
  wtbox = nullptr;
  EXPECT_EQ(ticks, (std::vector<std::string>{"3", "2", "1", "1"}));
  EXPECT_EQ(window->peak->CaptureFormat().samplesPerSec, 6400u);
  window->SaveProject();
  window.reset();

  const std::string project = projectname;
  projectname.clear();  // a studio just started has no project open
  window = std::make_unique<TSonavox>(nullptr, f.sound().system());
  window->OpenProject(project, false);
  ASSERT_TRUE(Track().prepared());
  EXPECT_EQ(Track().APLayer->Filename, file);
  const std::string data = Data();
  ASSERT_EQ(data.size(), 10 * kRate * 4);
  const size_t cursor = 5 * kRate * 4;
  EXPECT_EQ(SampleAt(data, cursor - 4), 0x1111);
  EXPECT_NE(SampleAt(data, cursor), 0x1111) << "the take begins at the cursor";
  EXPECT_NE(SampleAt(data, cursor + 6390 * 4), 0x1111);
  EXPECT_EQ(SampleAt(data, cursor + 6410 * 4), 0x1111) << "a second at 6400 frames a second";
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
