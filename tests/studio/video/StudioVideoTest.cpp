#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "audio/VWScale.h"
#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/Paths.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"
#include "platform/video/MediaGraph.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "studio/tracks/wvtrack.h"
#include "tests/studio/video/RunEvents.h"
#include "tests/support/MediaMaker.h"
#include "tests/support/StepTime.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

// The studio as the program starts it, its video window docked in, dubbing a generated video.
class StudioVideoTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    dir = new TempDir;
    MakeCountedVideo(dir->file("scene.avi"),
                     {.seconds = 6, .width = 128, .height = 72, .coding = VideoCoding::AviMjpeg});
  }
  static void TearDownTestSuite() { delete dir; }
  static inline TempDir* dir = nullptr;

  StudioVideoTest() {
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t) {
      messages.push_back(text);
      return IDOK;
    };
  }
  ~StudioVideoTest() override {
    display.reset();
    window.reset();
    Application->MessageBoxHook = nullptr;
    projectname.clear();
  }

  void Start() {
    window = std::make_unique<TSonavox>(nullptr);
    display = std::make_unique<Tvdisplay>(nullptr, SoundSystem::Default(), window->dpanel);
    window->Show();
  }
  void Dub(const std::string& video) { window->OpenProject(video, true); }
  ITrack& VideoTrack() { return *window->Studio().VideoTrack(); }
  TvTrack& VideoStrip() { return dynamic_cast<TvTrack&>(VideoTrack()); }

  std::string scene = dir->file("scene.avi");
  std::unique_ptr<TSonavox> window;
  std::unique_ptr<Tvdisplay> display;
  std::vector<std::string> messages;
};

TEST_F(StudioVideoTest, DubbingAVideoShowsItDockedWithItsSoundAsTheNinthStrip) {
  Start();
  EXPECT_EQ(display->Parent(), window->dpanel);
  EXPECT_EQ(VideoTrack().CaptionText(), "VIDEO");
  Dub(scene);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(projectname, dir->file("scene.svj"));
  EXPECT_EQ(window->Project().ProjectType(), kVideoProject);
  EXPECT_EQ(window->wsc->getLen(), 121);  // 6 s at 20 columns, and one more
  EXPECT_TRUE(window->videopanel->Visible());
  EXPECT_TRUE(VideoTrack().active());
  EXPECT_EQ(VideoTrack().CaptionText(), "ORIGINAL");
  EXPECT_EQ(VideoStrip().wsc->getLen(), 121);

  VideoStrip().SetVol(20, true);
  VideoStrip().SetPan(100, true);
  EXPECT_EQ(display->fg->Volume(), -2000);
  EXPECT_EQ(display->fg->Pan(), 10000);
  display->setPos(2000);
  window->SaveProject();

  // Reopened in a fresh studio: the same video, the same sound settings.
  display.reset();
  window.reset();
  projectname.clear();
  Start();
  window->OpenProject(dir->file("scene.svj"), false);
  EXPECT_EQ(display->fileName, scene);
  EXPECT_EQ(window->Project().VideoPath(), scene);
  EXPECT_EQ(VideoStrip().tvol->Position(), 20);
  EXPECT_EQ(display->fg->Volume(), -2000);
  EXPECT_EQ(display->fg->Pan(), 10000);
}

// The position loop takes the video's clock: the cursor names the video's frame.
TEST_F(StudioVideoTest, TheCursorFollowsTheVideosClock) {
  Start();
  Dub(scene);
  display->setPos(1000);
  window->Studio().SetTransport({true, false, false});
  display->Play();
  // The video's place just before and just after the cursor took it, and the cursor's column.
  struct Seen {
    int64_t before;
    int column;
    int64_t after;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 10; ++i) {
    RunEventsFor(100);
    const int64_t before = display->fpos();
    window->mmtTimer(nullptr);
    seen.push_back({before, window->wsc->Position(), display->fpos()});
  }
  display->stop();
  window->Studio().SetTransport({false, false, true});
  for (const Seen& s : seen) {
    EXPECT_GE(s.column, s.before * 20 / 1000.0 - 1.0) << s.before;
    EXPECT_LE(s.column, s.after * 20 / 1000.0 + 1.0) << s.after;
  }
  EXPECT_GT(seen.back().after, 1800);
}

// The video's sound and a wave track play on the mixer's one clock. Over a minute the video
// keeps its place against the mixer to within a column, and the track is within a column of
// the video (the median: the track's position moves only with its refills on the
// user-interface thread, which a loaded machine delays now and then). The minute is the
// video's: a loaded machine stretches the waits, and the film must not end under the test.
// The video's place against the mixer is the median of five looks in a row: a single look may
// catch the test's thread stopped between its two reads, or the video's sound thread kept
// waiting, which holds the video's clock back until that thread runs again.
TEST_F(StudioVideoTest, AWaveTrackStartedWithTheVideoStaysWithinAColumn) {
  const std::string film = dir->file("long.ogv");
  MakeCountedVideo(film, {.seconds = 62, .width = 64, .height = 48, .fps = 5});
  Start();
  Dub(film);
  const std::string wave = dir->file("voice.wav");
  WriteFileBytes(
      wave, WavBuilder().Riff().Fmt(8000, 16, 1).Chunk("data", std::string(62 * 8000 * 2, '\x01')).str());
  auto& track = dynamic_cast<Twtrack&>(*window->Studio().Track(0));
  track.setTrack(wave);
  ASSERT_TRUE(track.prepared());
  track.SetPlay(true);
  display->setPos(500);
  track.Start(true, 0.5);
  Mixer& mixer = SoundSystem::Default().GetMixer();
  auto mixerSeconds = [&mixer] { return static_cast<double>(mixer.FramesRendered()) / mixer.Rate(); };
  {
    SoundBatch together(mixer);
    display->Play();
    track.restore();
  }
  double video = 0;
  std::vector<double> offsets;  // the video's place less the mixer's, at each look
  std::vector<int> apart;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(80);
  while (video < 60.5 && std::chrono::steady_clock::now() < deadline) {
    RunEventsFor(250);
    video = display->fpos() / 1000.0;
    offsets.push_back(video - mixerSeconds());
    apart.push_back(std::abs(window->wsc->mmToPos(track.getMMPos()) - window->wsc->mmToPos(video)));
  }
  EXPECT_GT(display->fpos(), 60000);
  display->stop();
  track.Stop();
  ASSERT_GT(offsets.size(), 5u);
  auto lasting = [&offsets](size_t from) {
    std::array<double, 5> looks;
    std::copy_n(offsets.begin() + static_cast<std::ptrdiff_t>(from), looks.size(), looks.begin());
    std::nth_element(looks.begin(), looks.begin() + 2, looks.end());
    return looks[2];
  };
  double videoDrift = 0;
  for (size_t from = 1; from + 5 <= offsets.size(); ++from)
    videoDrift = std::max(videoDrift, std::abs(lasting(from) - lasting(0)));
  EXPECT_LT(videoDrift, 0.05);
  std::sort(apart.begin(), apart.end());
  EXPECT_LE(apart[apart.size() / 2], 1);
}

// Cursor moves over a video with one key frame (each seek decodes from far back): the video
// answers each new place at once and its picture ends on the last one's frame. The transport
// started right after such a burst runs the video from the cursor, and no target left behind by
// the burst moves it afterwards.
TEST_F(StudioVideoTest, CursorSeeksNeverWaitAndAStartAfterThemRunsFromTheCursor) {
  const std::string film = dir->file("onekey.ogv");
  MakeCountedVideo(film, {.seconds = 10});
  Start();
  Dub(film);
  for (int column : {20, 160, 60, 180, 40}) {
    window->wsc->SetPosition(column, true);
    EXPECT_EQ(display->fpos(), column * 50);
  }
  EXPECT_TRUE(display->fg->Seeking()) << "the cursor waited for the picture";
  for (int i = 0; i < 500 && display->fg->Seeking(); ++i) RunEventsFor(10);
  EXPECT_EQ(FrameNumberOf(display->fg->LatestFrame()), 50);

  for (int column : {100, 190, 30}) window->wsc->SetPosition(column, true);
  const StepTime start = StepTime::Of([&] { window->transport().StartSync(false); });
  int64_t started = 0, ran = 0;
  const StepTime first = StepTime::Of([&] { started = display->fpos(); });
  RunEventsFor(500);
  const StepTime second = StepTime::Of([&] { ran = display->fpos(); });
  window->transport().stop();
  EXPECT_TRUE(RanInStep(static_cast<double>(started - 1500), start, first, 60));
  EXPECT_TRUE(RanInStep(static_cast<double>(ran - 1500), start, second, 150));
}

TEST_F(StudioVideoTest, AVideoThatCannotOpenIsNamedAndTheProjectKeepsItsPath) {
  Start();
  const std::string broken = dir->file("broken.avi");
  WriteFileBytes(broken, "RIFF....AVI not a video");
  Dub(broken);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("broken.avi"), std::string::npos);
  EXPECT_EQ(window->Project().ProjectType(), kSoundProject);
  EXPECT_EQ(window->Project().VideoPath(), broken);
  EXPECT_FALSE(VideoTrack().active());
}

}  // namespace
