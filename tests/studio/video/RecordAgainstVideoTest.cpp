#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "platform/core/FileStream.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/video/MediaGraph.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/studio/video/RunEvents.h"
#include "tests/support/MediaMaker.h"
#include "tests/support/StepTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

void Press(TMZControl* button) {
  if (button->Style() == BsCheckButton) button->setDown(!button->getdown());
  button->Click();
}

// A take at speed 0.8 against a generated video, on the program's own sound system: the video
// is pre-rolled to the cursor and runs at 0.8, and the take's own time (the file's position,
// which advances at 0.8 of real time because capture runs at 0.8 of the file's rate) keeps
// step with the picture; stopped, the video pauses and the take is committed at the cursor.
TEST(RecordAgainstVideo, ATakeAtSpeed08RunsInStepWithThePictureFromTheCursor) {
  TempDir dir;
  const std::string scene = dir.file("scene.avi");
  MakeCountedVideo(scene, {.seconds = 8, .width = 64, .height = 48, .coding = VideoCoding::AviMjpeg});
  std::vector<std::string> messages;
  Application->MessageBoxHook = [&messages](const std::string& text, const std::string&, uint32_t) {
    messages.push_back(text);
    return IDOK;
  };
  SoundSystem& sound = SoundSystem::Default();
  {
    TSonavox window(nullptr);
    Tvdisplay display(nullptr, sound, window.dpanel);
    window.Show();
    window.OpenProject(scene, true);
    ASSERT_GT(display.getlen(), 7000);
    const std::string take = dir.file("voice.wav");
    WriteFileBytes(
        take, WavBuilder().Riff().Fmt(8000, 16, 1).Chunk("data", std::string(8 * 8000 * 2, '\x01')).str());
    auto& track = dynamic_cast<Twtrack&>(*window.Studio().Track(0));
    track.setTrack(take);
    ASSERT_TRUE(track.prepared());
    Press(track.btrec);
    ASSERT_EQ(window.Studio().ArmedTrack(), &track);
    window.lbsrc->SetItemIndex(0);
    window.srcselClick(nullptr);
    Press(window.btOrigin);
    for (int i = 0; i < 20; ++i) window.btMinus->Click();
    ASSERT_EQ(window.transport().Speed(), 80);

    window.wsc->SetPos(20);  // 1 s
    const StepTime started = StepTime::Of([&] { Press(window.btplay); });
    ASSERT_TRUE(window.Studio().Transport().recording) << (messages.empty() ? "" : messages.front());
    // The take's column against the picture's just before and just after it was read: the test's
    // thread may stop between any two reads. A busy machine can hold the picture's clock back for
    // one look, which it then makes up: what counts is an offset that lasts two looks in a row.
    int worst = 0, previous = 0;
    auto videoColumn = [&] { return window.wsc->mmToPos(display.fpos() / 1000.0); };
    for (int i = 0; i < 10; ++i) {
      RunEventsFor(150);
      const int before = videoColumn();
      const int takeColumn = window.wsc->mmToPos(track.getMMPos());
      const int after = videoColumn();
      const int offset = std::max(before - takeColumn, takeColumn - after);
      if (i > 0) worst = std::max(worst, std::min(offset, previous));
      previous = offset;
    }
    int64_t videoMs = 0;
    const StepTime read = StepTime::Of([&] { videoMs = display.fpos(); });
    Press(window.btstop);
    EXPECT_LE(worst, 2) << "the take's time and the picture stay within two columns";
    EXPECT_TRUE(RanInStep(double(videoMs - 1000), started, read, 250, 0.8))
        << "the video ran from the cursor at 0.8";
    EXPECT_FALSE(display.running);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
  Application->MessageBoxHook = nullptr;
  projectname.clear();
}

}  // namespace
