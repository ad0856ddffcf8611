#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/core/SyncCall.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/video/MediaGraph.h"
#include "tests/support/MediaMaker.h"
#include "tests/support/StepTime.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int64_t kMs = 1000000;
constexpr int64_t kFrame = 40 * kMs;  // 25 fps

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
double Ms(int64_t ns) { return static_cast<double>(ns) / kMs; }

// The videos are made once for all tests: a 10 s Ogg/Theora with one key frame at the start
// and a tone, the same without sound, and a 3 s MJPEG AVI.
class MediaGraphTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    dir = new TempDir;
    MakeCountedVideo(dir->file("counted.ogv"), {});
    MakeCountedVideo(dir->file("silent.ogv"), {.seconds = 3, .sound = false});
    MakeCountedVideo(dir->file("intra.avi"),
                     {.seconds = 3, .width = 128, .height = 72, .coding = VideoCoding::AviMjpeg});
  }
  static void TearDownTestSuite() { delete dir; }
  static inline TempDir* dir = nullptr;

  SoundSystem sound{std::make_unique<VirtualDevice>(48000, VirtualDevice::Clock::RealTime)};
  MediaGraph graph{sound, MediaGraph::Kind::Video};

  void Render(const std::string& name) {
    std::string error;
    ASSERT_TRUE(graph.Render(dir->file(name), error)) << error;
  }
};

TEST_F(MediaGraphTest, OpensCuedAtTheFirstFrameWithLengthSizeAndSound) {
  Render("counted.ogv");
  EXPECT_NEAR(static_cast<double>(graph.Duration()), 10e9, 50e6);
  EXPECT_TRUE(graph.HasVideo());
  EXPECT_TRUE(graph.HasAudio());
  EXPECT_EQ(graph.DisplayWidth(), 160);
  EXPECT_EQ(graph.DisplayHeight(), 120);
  EXPECT_EQ(FrameNumberOf(graph.LatestFrame()), 0);
  EXPECT_EQ(graph.Position(), 0);
}

TEST_F(MediaGraphTest, AVideoWithoutSoundHasNoAudio) {
  Render("silent.ogv");
  EXPECT_FALSE(graph.HasAudio());
  EXPECT_NEAR(static_cast<double>(graph.Duration()), 3e9, 50e6);
}

// Far from any key frame, an accurate seek still shows the frame asked for; a key-frame seek
// shows the key frame before it.
TEST_F(MediaGraphTest, AnAccurateSeekLandsOnTheFrameAskedFor) {
  Render("counted.ogv");
  for (int frame : {163, 7, 249, 120}) {
    graph.Seek(frame * kFrame, false);
    EXPECT_EQ(FrameNumberOf(graph.LatestFrame()), frame);
    EXPECT_EQ(graph.Position(), frame * kFrame);
  }
  graph.Seek(163 * kFrame, true);
  EXPECT_LT(FrameNumberOf(graph.LatestFrame()), 163);
}

// Runs the calls the graph posts to the user-interface thread until done holds, at most ms.
template <typename Done>
void DrainUntil(Done done, int ms = 10000) {
  for (int i = 0; i < ms / 2 && !done(); ++i) {
    RunPostedCalls();
    Wait(2);
  }
}

// The clock starts with the sound, which a loaded machine may hold up for a while after Run:
// polls until the position leaves `from`, and answers the span within which it started, from
// the last read that found it there to the first that did not.
StepTime Started(const MediaGraph& graph, int64_t from) {
  auto still = std::chrono::steady_clock::now();
  for (int i = 0; i < 5000; ++i) {
    int64_t position = 0;
    const StepTime read = StepTime::Of([&] { position = graph.Position(); });
    if (position != from) return {still, read.end};
    still = read.start;
    RunPostedCalls();
    Wait(1);
  }
  return {still, std::chrono::steady_clock::now()};
}

// Seeks started in a row (one key frame at the start, so each decodes from far back): the
// position answers the newest target at once and the picture ends on its frame. A waiting
// seek after such a burst wins: no target kept behind the burst turns up after it.
TEST_F(MediaGraphTest, StartedSeeksEndOnTheNewestTargetAndAWaitingSeekWins) {
  Render("counted.ogv");
  for (int frame : {40, 200, 80, 240, 160}) {
    graph.StartSeek(frame * kFrame);
    EXPECT_EQ(graph.Position(), frame * kFrame);
  }
  DrainUntil([this] { return !graph.Seeking(); });
  EXPECT_EQ(FrameNumberOf(graph.LatestFrame()), 160);
  EXPECT_EQ(graph.Position(), 160 * kFrame);
  EXPECT_EQ(graph.LatestFrameTime(), 160 * kFrame);

  for (int frame : {60, 230, 90}) graph.StartSeek(frame * kFrame);
  graph.Seek(30 * kFrame, false);
  EXPECT_FALSE(graph.Seeking());
  EXPECT_EQ(FrameNumberOf(graph.LatestFrame()), 30);
  DrainUntil([] { return false; }, 500);
  EXPECT_EQ(FrameNumberOf(graph.LatestFrame()), 30);
  EXPECT_EQ(graph.Position(), 30 * kFrame);
}

// Run right after a burst plays from the newest target, not from a target left behind.
TEST_F(MediaGraphTest, ARunAfterStartedSeeksPlaysFromTheNewestTarget) {
  Render("counted.ogv");
  for (int frame : {200, 50}) graph.StartSeek(frame * kFrame);
  graph.Run();
  const StepTime started = Started(graph, 50 * kFrame);
  DrainUntil([] { return false; }, 500);
  const StepTime pause = StepTime::Of([&] { graph.Pause(); });
  EXPECT_TRUE(RanInStep(Ms(graph.Position()) - 2000, started, pause, 200));
}

TEST_F(MediaGraphTest, AnIntraFrameAviSeeksToEveryFrame) {
  Render("intra.avi");
  EXPECT_EQ(graph.DisplayWidth(), 128);
  for (bool keyFrame : {false, true}) {
    graph.Seek(41 * kFrame, keyFrame);
    EXPECT_EQ(FrameNumberOf(graph.LatestFrame()), 41);
  }
}

TEST_F(MediaGraphTest, PositionAdvancesInRealTimeAndStaysOverAPause) {
  Render("counted.ogv");
  graph.Seek(2000 * kMs, false);
  graph.Run();
  const StepTime started = Started(graph, 2000 * kMs);
  Wait(1000);
  const StepTime pause = StepTime::Of([&] { graph.Pause(); });
  const int64_t paused = graph.Position();
  EXPECT_TRUE(RanInStep(Ms(paused) - 2000, started, pause, 200));
  Wait(300);
  EXPECT_EQ(graph.Position(), paused);
  graph.Run();
  const StepTime restarted = Started(graph, paused);
  Wait(500);
  int64_t position = 0;
  const StepTime read = StepTime::Of([&] { position = graph.Position(); });
  EXPECT_TRUE(RanInStep(Ms(position - paused), restarted, read, 150));
  // The picture's frame against the places just before and just after it was taken.
  const int frame = FrameNumberOf(graph.LatestFrame());
  EXPECT_GE(frame, position / kFrame - 3);
  EXPECT_LE(frame, graph.Position() / kFrame + 3);
}

TEST_F(MediaGraphTest, TheRateStaysAcrossALaterSeek) {
  Render("counted.ogv");
  EXPECT_DOUBLE_EQ(graph.SetRate(0.5), 0.5);
  graph.Seek(4000 * kMs, false);
  graph.Run();
  const StepTime started = Started(graph, 4000 * kMs);
  Wait(1000);
  const StepTime pause = StepTime::Of([&] { graph.Pause(); });
  EXPECT_TRUE(RanInStep(Ms(graph.Position()) - 4000, started, pause, 150, 0.5));
  EXPECT_DOUBLE_EQ(graph.SetRate(0), 0.5);  // refused: reverse play is not ours
}

TEST_F(MediaGraphTest, FilesThatCannotPlayAreRefusedWithTheReason) {
  std::string error;
  EXPECT_FALSE(graph.Render(dir->file("missing.avi"), error));
  EXPECT_NE(error.find("missing.avi"), std::string::npos);
  EXPECT_NE(error.find("does not exist"), std::string::npos);

  const std::string damaged = dir->file("damaged.avi");
  WriteFileBytes(damaged, "RIFF\x10\0\0\0AVI LIST this is no video at all");
  error.clear();
  EXPECT_FALSE(graph.Render(damaged, error));
  EXPECT_NE(error.find("damaged.avi"), std::string::npos) << error;
  EXPECT_FALSE(graph.Rendered());
  EXPECT_EQ(graph.Duration(), 0);
  EXPECT_DOUBLE_EQ(graph.SetRate(1.5), 1.5);  // nothing loaded: the argument comes back
}

// The video's sound goes into the mixer, whose buffer carries volume and balance.
class MediaGraphSoundTest : public ::testing::Test {
protected:
  VirtualDevice* device = new VirtualDevice(48000, VirtualDevice::Clock::Manual);
  SoundSystem sound{std::unique_ptr<AudioBackend>(device)};
  TempDir dir;

  // The peak level of each channel over half a second of the tone: peaks, not means, so that a
  // gap where the test stepped the device faster than the decoder fed it does not count.
  std::pair<double, double> Levels(int volume, int pan) {
    MediaGraph graph(sound, MediaGraph::Kind::AudioOnly);
    const std::string file = dir.file("tone.ogv");
    if (!FileExists(file)) MakeCountedVideo(file, {.seconds = 2});
    std::string error;
    EXPECT_TRUE(graph.Render(file, error)) << error;
    graph.SetVolume(volume);
    graph.SetPan(pan);
    graph.Run();
    device->TakeOutput();
    std::vector<int16_t> heard;
    for (int i = 0; i < 2000 && heard.size() < 48000; ++i) {
      Wait(1);
      device->Step(480);
      const std::vector<int16_t> out = device->TakeOutput();
      for (size_t f = 0; f + 1 < out.size(); f += 2)
        if (out[f] != 0 || out[f + 1] != 0 || !heard.empty()) heard.insert(heard.end(), {out[f], out[f + 1]});
    }
    double left = 0, right = 0;
    for (size_t i = 0; i + 1 < heard.size(); i += 2) {
      left = std::max<double>(left, std::abs(heard[i]));
      right = std::max<double>(right, std::abs(heard[i + 1]));
    }
    return {left, right};
  }
};

TEST_F(MediaGraphSoundTest, VolumeAndBalanceActOnWhatIsHeard) {
  auto [left, right] = Levels(0, 0);
  ASSERT_GT(left, 1000);
  EXPECT_NEAR(right, left, left * 0.05);
  auto [quietLeft, quietRight] = Levels(-2000, 0);
  EXPECT_NEAR(quietLeft, left * 0.1, left * 0.02);
  auto [panLeft, panRight] = Levels(0, 10000);
  EXPECT_LT(panLeft, 1);
  EXPECT_NEAR(panRight, right, right * 0.05);
}

// The mixer runs on while the decoder is late: the video's clock goes on with it, so the
// picture stays on the mixer's time and the late sound is dropped.
TEST_F(MediaGraphSoundTest, ThePositionKeepsToTheMixerThroughALateStream) {
  const std::string file = dir.file("long.ogv");
  MakeCountedVideo(file, {.seconds = 4});
  MediaGraph graph(sound, MediaGraph::Kind::AudioOnly);
  std::string error;
  ASSERT_TRUE(graph.Render(file, error)) << error;
  graph.Run();
  auto play = [this](int ms) {
    for (int i = 0; i < ms / 10; ++i) {
      Wait(3);
      device->Step(480);
    }
  };
  play(500);
  const double position = graph.Position() / 1e9, mixer = device->Frame() / 48000.0;
  device->Step(24000);  // half a second at once: far more than the sink keeps queued
  play(500);
  EXPECT_NEAR(graph.Position() / 1e9 - position, device->Frame() / 48000.0 - mixer, 0.05);
}

}  // namespace
