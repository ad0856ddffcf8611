#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "platform/core/FileStream.h"
#include "platform/core/ScopeGuard.h"
#include "platform/sound/PulseBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MenuItem.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/player/PlayerFixture.h"
#include "tests/support/MediaMaker.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kRate = 44100;  // the tracks' and the takes'
constexpr uint32_t kVideoRate = 48000;
constexpr size_t kFrame = 4;
// Where a track's clicks lie, in seconds of its file, and the video's in seconds of the video;
// takes start at 0.5 s.
const std::vector<double> kTrackClicks{1.5, 2.0, 2.5};
const std::vector<double> kVideoClicks{1.25, 1.75, 2.25};

std::string Silence(double seconds, uint32_t rate = kRate) {
  return std::string(size_t(seconds * rate) * kFrame, '\0');
}

// Clicks of 5 ms, loud on both sides, at those seconds of otherwise silent 16-bit stereo.
std::string ClickTrack(double seconds, const std::vector<double>& clicksAt, uint32_t rate = kRate) {
  std::string data = Silence(seconds, rate);
  for (const double at : clicksAt) {
    const size_t first = size_t(at * rate);
    for (size_t frame = first; frame < first + rate / 200; ++frame)
      for (size_t side = 0; side < 2; ++side) {
        data[frame * kFrame + side * 2] = char(0x20);
        data[frame * kFrame + side * 2 + 1] = char(0x4E);  // 20000
      }
  }
  return data;
}

// The first frame of a click from frame `from` on: a run of 150 frames whose left samples are
// loud, which no tone another test may play into the same server at the same time has. npos
// for none.
size_t ClickFrame(const std::string& data, size_t from) {
  size_t run = 0;
  for (size_t frame = from; frame * kFrame + 1 < data.size(); ++frame) {
    const auto sample = int16_t(uint8_t(data[frame * kFrame]) | uint8_t(data[frame * kFrame + 1]) << 8);
    run = sample > 6000 ? run + 1 : 0;
    if (run == 150) return frame - 149;
  }
  return std::string::npos;
}

// Every click of `clicks` must lie in the WAV file within 2 ms of its place.
void ExpectClicksInPlace(const std::string& wav, const std::vector<double>& clicks, const std::string& what) {
  const std::string file = ReadFileBytes(wav);
  const std::string data = file.substr(file.find("data") + 8);
  for (const double at : clicks) {
    const long played = std::lround(at * kRate);
    const size_t loud = ClickFrame(data, size_t(played - long(kRate / 10)));
    if (loud == std::string::npos) {
      ADD_FAILURE() << what << ": the click at " << at << " s never came back";
      continue;
    }
    const long offset = long(loud) - played;
    std::printf("%s: the click at %.2f s landed %ld frames (%.2f ms) from its place\n", what.c_str(), at,
                offset, offset * 1000.0 / kRate);
    EXPECT_LE(std::abs(offset), long(kRate / 500)) << what << ": the click at " << at << " s";
  }
}

void RunFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A sound server of its own, started by scripts/sound-server with a profile, stopped with the
// object.
class PrivateServer {
public:
  explicit PrivateServer(const std::string& profile) {
    const auto started = RunProgram({SV_SOUND_SERVER_SCRIPT, dir_.file("pulse"), profile});
    std::istringstream words(started ? started->output : "");
    words >> address_ >> pid_;
  }
  ~PrivateServer() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;
  const std::string& Address() const { return address_; }

private:
  TempDir dir_;
  std::string address_;
  pid_t pid_ = 0;
};

// The studio's window on a sound system: track 1 plays a click track, the monitor of the
// studio's output is the recording input, message boxes are collected (a mix's question about
// the video copy is answered No).
class LoopbackStudio {
public:
  LoopbackStudio(SoundSystem& system, const TempDir& dir) : system_(system), dir_(dir) {
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t flags) {
      messages.push_back(text);
      return (flags & MB_YESNO) ? IDNO : IDOK;
    };
    projectname = dir.file("loop.svj");
    window = std::make_unique<TSonavox>(nullptr, system);
  }
  ~LoopbackStudio() {
    Close();
    projectname.clear();
    Application->MessageBoxHook = nullptr;
  }
  // The video display lies on the window, which takes it along.
  void Close() {
    display.reset();
    window.reset();
  }

  Twtrack& Track(int row) { return *dynamic_cast<Twtrack*>(window->Studio().Track(row)); }
  void PlayClicks() {
    const std::string clicks = dir_.file("clicks.wav");
    WriteFileBytes(clicks, WavOf(kRate, 16, 2, ClickTrack(4, kTrackClicks)));
    Track(0).setTrack(clicks);
    ASSERT_TRUE(Track(0).prepared());
    Track(0).btPlay->setDown(true);
    Track(0).btPlay->Click();
    const int monitor = system_.Backend().StudioMonitor();
    ASSERT_GE(monitor, 0);
    window->lbsrc->SetItemIndex(monitor);
    window->srcselClick(nullptr);
  }
  // A take of 2.5 s from 0.5 s into a file of its own on track `row`; its name.
  std::string Take(int row) {
    const std::string take = dir_.file("take" + std::to_string(row) + ".wav");
    WriteFileBytes(take, WavOf(kRate, 16, 2, Silence(4)));
    Track(row).setTrack(take);
    EXPECT_TRUE(Track(row).prepared());
    Track(row).btrec->setDown(true);
    Track(row).btrec->Click();
    EXPECT_EQ(window->Studio().ArmedTrack(), &Track(row));
    window->wsc->setMMPos(0.5);
    window->btplay->setDown(true);
    window->btplay->Click();
    EXPECT_TRUE(window->Studio().Transport().recording);
    RunFor(std::chrono::milliseconds(2500));
    window->btstop->Click();
    RunFor(std::chrono::milliseconds(100));
    return take;
  }

  std::vector<std::string> messages;
  std::unique_ptr<TSonavox> window;
  std::unique_ptr<Tvdisplay> display;

private:
  SoundSystem& system_;
  const TempDir& dir_;
};

// Through a private PulseAudio, track 1 plays a train of clicks from a second after the cursor
// while another track records the monitor of the studio's output: every click lands in the
// take within 2 ms of where it lies in track 1, the server's playback and capture latency taken
// off. In a video project the video's own sound carries clicks too, which land within 2 ms of
// their place in each of three takes and in the mix. Servers: the one of scripts/test (a null
// sink with norewinds=1), and one freshly started with a default null sink, which idles with
// large blocks when the studio connects; each take starts as soon as the studio is up.
TEST(LoopbackTake, ClicksOfATrackAndOfTheVideoLandInTakesAndTheMixWhereTheyWerePlayed) {
  const char* testServer = std::getenv("SV_TEST_PULSE_SERVER");
  if (!testServer) GTEST_SKIP() << "SV_TEST_PULSE_SERVER is not set";
  struct Row {
    const char* name;
    const char* profile;  // of a server of its own; nullptr: the test server
    bool video;
  };
  const Row rows[] = {
      {"the test server: a take", nullptr, false},
      {"the test server: a video project", nullptr, true},
      {"a default null sink: a take", "default", false},
      {"a default null sink: a video project", "default", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<PrivateServer> own;
    if (row.profile) {
      own.emplace(row.profile);
      ASSERT_FALSE(own->Address().empty()) << "scripts/sound-server did not start";
    }
    setenv("PULSE_SERVER", own ? own->Address().c_str() : testServer, 1);
    SoundSystem system(std::make_unique<PulseBackend>());
    TempDir dir;
    LoopbackStudio studio(system, dir);
    if (!row.video) {
      studio.window->setmmLen(10000);
      studio.window->wsc->SetLen(200);
      studio.PlayClicks();
      const std::string take = studio.Take(1);
      EXPECT_TRUE(studio.messages.empty()) << studio.messages.front();
      studio.Close();
      ExpectClicksInPlace(take, kTrackClicks, std::string(row.name) + ", take");
      continue;
    }
    const std::string sound = dir.file("scene-sound.wav"), scene = dir.file("scene.avi");
    WriteFileBytes(sound, WavOf(kVideoRate, 16, 2, ClickTrack(3.5, kVideoClicks, kVideoRate)));
    MakeCountedVideo(
        scene,
        {.seconds = 3.5, .width = 64, .height = 48, .coding = VideoCoding::AviMjpeg, .soundWav = sound});
    Twtrack::NewRecording = [](const std::string& proposed) {
      WriteFileBytes(proposed, WavOf(kRate, 16, 2, ""));
      return TNewRecording{proposed, "final"};
    };
    const ScopeGuard noNewRecording([] { Twtrack::NewRecording = nullptr; });
    studio.display = std::make_unique<Tvdisplay>(nullptr, system, studio.window->dpanel);
    studio.window->Show();
    studio.window->OpenProject(scene, true);
    ASSERT_GT(studio.display->getlen(), 3000);
    studio.PlayClicks();
    std::vector<std::string> takes;
    for (int take = 1; take <= 3; ++take) takes.push_back(studio.Take(take));
    EXPECT_TRUE(studio.messages.empty()) << studio.messages.front();
    studio.window->Proces1->Click();
    studio.Close();
    for (size_t take = 0; take < takes.size(); ++take) {
      const std::string what = std::string(row.name) + ", take " + std::to_string(take + 1);
      ExpectClicksInPlace(takes[take], kTrackClicks, what + ", the track's clicks");
      ExpectClicksInPlace(takes[take], kVideoClicks, what + ", the video's clicks");
    }
    ExpectClicksInPlace(dir.file("scene.wav"), kTrackClicks,
                        std::string(row.name) + ", mix, the track's clicks");
    ExpectClicksInPlace(dir.file("scene.wav"), kVideoClicks,
                        std::string(row.name) + ", mix, the video's clicks");
  }
}

}  // namespace
