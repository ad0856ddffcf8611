/*
 * Tests the video display window: a table checks how a picture is fitted into a window, and a
 * fixture docks a display into a 320 x 320 panel to test opening, seeking, playing, redocking,
 * dragging out and back, error reporting and sound settings. Two three-second MJPEG clips are
 * generated once for the whole suite, one with sound and one without, and every test shares them.
 * Each test's message boxes are caught into a list by swapping the application's hook. The
 * fixture's members must stay in their order, because the form and its panel must exist before the
 * display is built into the panel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound/SoundSystem.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/video/MediaGraph.h"
#include "platform/video/VideoWindow.h"
#include "studio/forms/udispl.h"
#include "tests/studio/video/RunEvents.h"
#include "tests/support/MediaMaker.h"
#include "tests/support/StepTime.h"
#include "tests/support/TempDir.h"

namespace {

// The first case gives 300 x 168.75 rounded to 169 rows, which leaves 131 rows and puts 65 above
// the picture. The second case gives a width of 133 in a 400 wide area, which starts it at 133.
TEST(FitVideo, KeepsTheAspectCentred) {
  struct Case {
    TRect video;
    int width, height;
    bool fits;
    TRect fitted;
  };
  const Case cases[] = {
      {{0, 0, 16, 9}, 300, 300, true, {0, 65, 300, 234}},    // full width, Round(168.75) high
      {{0, 0, 4, 3}, 400, 100, true, {133, 0, 266, 100}},    // full height
      {{0, 0, 720, 576}, 360, 288, true, {0, 0, 360, 288}},  // exact
      {{0, 0, 0, 0}, 300, 300, false, {}},                   // no picture
      {{0, 0, 16, 0}, 300, 300, false, {}},                  // no height: no division by 0
      {{0, 0, 16, 9}, 0, 300, false, {}},                    // no room
  };
  for (const Case& c : cases) {
    TRect fitted;
    // The fitted rectangle is compared only when FitVideo answers that the picture fits.
    EXPECT_EQ(Tvdisplay::FitVideo(c.video, c.width, c.height, fitted), c.fits);
    if (c.fits) {
      // The video's size is printed so that a failure names its case.
      EXPECT_EQ(fitted, c.fitted) << c.video.Right << "x" << c.video.Bottom;
    }
  }
}

class DisplayTest : public testing::Test {
protected:
  // Both clips differ only in their sound track, so issound can be told apart on the same picture.
  static void SetUpTestSuite() {
    dir = new TempDir;
    MakeCountedVideo(dir->file("clip.avi"),
                     {.seconds = 3, .width = 128, .height = 72, .coding = VideoCoding::AviMjpeg});
    MakeCountedVideo(
        dir->file("mute.avi"),
        {.seconds = 3, .width = 128, .height = 72, .sound = false, .coding = VideoCoding::AviMjpeg});
  }
  static void TearDownTestSuite() { delete dir; }
  // The static is inline, so the pointer needs no definition outside the class.
  static inline TempDir* dir = nullptr;

  void SetUp() override {
    // The hook answers 1 and keeps only the box's text, so no test ever blocks on a box.
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t) {
      boxes.push_back(text);
      return 1;
    };
  }

  // This member is built before SetUp runs, so it takes the hook as it was before the test's own
  // hook replaced it.
  const ScopedValue<TMessageBoxHook> saved{Application->MessageBoxHook};
  std::vector<std::string> boxes;
  // The main window's video area.
  TForm window{nullptr};
  // Members are built in declaration order, so the form exists before its panel and the panel
  // before the display that docks into it.
  TPanel& site = Site(window, 320, 320);
  Tvdisplay display{nullptr, SoundSystem::Default(), &site};

  // The panel is made with the form as its owner and is never deleted here; it goes with the form.
  static TPanel& Site(TForm& window, int width, int height) {
    window.SetBounds(0, 0, 400, 400);
    auto* panel = new TPanel(&window);
    panel->SetParent(&window);
    panel->SetBounds(0, 0, width, height);
    window.Show();
    return *panel;
  }
};

TEST_F(DisplayTest, DocksIntoItsSiteAndIsTheProgramsVideo) {
  EXPECT_EQ(display.Parent(), &site);
  EXPECT_EQ(display.DockSite(), &site);
  EXPECT_EQ(vdisplay, &display);
  EXPECT_EQ(display.getlen(), 0);
  EXPECT_FALSE(display.issound());
  // With no video open, setRate returns the rate it was given.
  EXPECT_DOUBLE_EQ(display.setRate(1.5), 1.5);  // no video: the argument comes back
}

TEST_F(DisplayTest, OpensAVideoFittedToTheWindow) {
  display.open(dir->file("clip.avi"));
  EXPECT_TRUE(boxes.empty());
  EXPECT_NEAR(static_cast<double>(display.getlen()), 3000, 50);
  EXPECT_EQ(display.videoRect, (TRect{0, 0, 128, 72}));
  EXPECT_TRUE(display.issound());
  EXPECT_EQ(display.fileName, dir->file("clip.avi"));
  // 128 x 72 across a width of 320 gives 180 rows, which leaves 70 above and 70 below.
  EXPECT_EQ(display.vwin->BoundsRect(), (TRect{0, 70, 320, 250}));  // 16:9 across 320 x 320

  // Opening a second file over the first replaces the sound flag.
  display.open(dir->file("mute.avi"));
  EXPECT_FALSE(display.issound());
}

TEST_F(DisplayTest, SeeksOnlyWhilePausedAndPlaysInRealTime) {
  display.open(dir->file("clip.avi"));
  display.setPos(1000);
  EXPECT_EQ(display.fpos(), 1000);
  // The frame counter drawn into the clip reads 25 at 1000 ms.
  EXPECT_EQ(FrameNumberOf(display.fg->LatestFrame()), 25);
  // StepTime records the wall time around the call, so RanInStep can bound how long the video
  // really ran.
  const StepTime started = StepTime::Of([&] { display.Play(); });
  EXPECT_TRUE(display.running);
  display.setPos(2500);  // ignored while running
  // lastPos still holds the paused seek, which shows the seek to 2500 was dropped.
  EXPECT_EQ(display.lastPos, 1000);
  RunEventsFor(400);
  EXPECT_TRUE(RunEventsUntil([&] { return display.vwin->FramesPainted() > 3; }, 5000))
      << "frames painted while playing: " << display.vwin->FramesPainted();
  const StepTime stopped = StepTime::Of([&] { display.stop(); });
  const int64_t played = display.fpos();
  // The media time played since the seek, played - 1000, must match the wall time between Play and
  // stop within 150 ms.
  EXPECT_TRUE(RanInStep(static_cast<double>(played - 1000), started, stopped, 150));
  EXPECT_FALSE(display.running);
  RunEventsFor(100);
  // Once stopped, the position must not drift by more than 20 ms while events run.
  EXPECT_NEAR(static_cast<double>(display.fpos()), static_cast<double>(played), 20);
}

// Moving the window to another site leaves the video where it was, even while it plays.
TEST_F(DisplayTest, ADockedWindowMovesWithoutReopening) {
  display.open(dir->file("clip.avi"));
  display.setPos(500);
  const StepTime started = StepTime::Of([&] { display.Play(); });
  RunEventsFor(200);
  TForm otherWindow(nullptr);
  TPanel& other = Site(otherWindow, 200, 100);
  display.ManualDock(&other);
  EXPECT_EQ(display.Parent(), &other);
  EXPECT_TRUE(display.running);
  RunEventsFor(200);
  int64_t position = 0;
  const StepTime read = StepTime::Of([&] { position = display.fpos(); });
  EXPECT_TRUE(RanInStep(static_cast<double>(position - 500), started, read, 150));
  // 100 rows of 16:9 need a width of 178 in a 200 wide panel, which leaves 11 on the left.
  EXPECT_EQ(display.vwin->BoundsRect(), (TRect{11, 0, 189, 100}));
  display.stop();
  // The display goes back to the fixture's panel before otherWindow is destroyed at the end of the
  // scope and takes its children with it.
  display.ManualDock(&site);  // before the other window goes with its children
}

// Dragging the picture off the main window floats the window; dragging it back docks it.
TEST_F(DisplayTest, APictureDraggedOutFloatsAndDraggedBackDocks) {
  display.open(dir->file("clip.avi"));
  display.setPos(700);
  const TPoint inside = site.ClientToScreen({100, 100});
  const TPoint outside = site.ClientToScreen({900, 600});
  // A move of 3 pixels counts as a click, so the window stays docked.
  display.DragPicture(inside, {inside.X + 3, inside.Y + 3});  // a click, not a drag
  EXPECT_EQ(display.Parent(), &site);
  display.DragPicture(inside, outside);
  // A null parent means the window is floating; the position is kept.
  EXPECT_EQ(display.Parent(), nullptr);
  EXPECT_EQ(display.fpos(), 700);
  display.DragPicture(outside, {outside.X + 40, outside.Y + 10});
  EXPECT_EQ(display.Parent(), nullptr);
  display.DragPicture(outside, inside);
  EXPECT_EQ(display.Parent(), &site);
  EXPECT_EQ(display.DockSite(), &site);
  EXPECT_EQ(display.fpos(), 700);
}

TEST_F(DisplayTest, AVideoThatCannotPlayIsReportedAndLeftOut) {
  display.open(dir->file("clip.avi"));
  const std::string damaged = dir->file("damaged.avi");
  WriteFileBytes(damaged, "RIFF....AVI no video here");
  display.open(damaged);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("damaged.avi"), std::string::npos);
  EXPECT_EQ(display.getlen(), 0);
  EXPECT_FALSE(display.issound());
  display.open(dir->file("gone.avi"));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("gone.avi"), std::string::npos);
  EXPECT_NE(boxes[1].find("does not exist"), std::string::npos);
  // An empty name raises no box and leaves the count at 2.
  display.open("");  // a sound project: nothing to say
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(DisplayTest, VolumeAndBalanceReachTheGraph) {
  display.open(dir->file("clip.avi"));
  // The volume and pan values reach the graph unchanged.
  display.setVolume(-2000);
  display.setPan(10000);
  EXPECT_EQ(display.fg->Volume(), -2000);
  EXPECT_EQ(display.fg->Pan(), 10000);
}

}  // namespace
