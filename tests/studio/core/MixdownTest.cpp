#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StudioFakes.h"
#include "TransportFakes.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "studio/core/Mixdown.h"
#include "tests/support/MediaMaker.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

struct FakeMixdownWindow : IMixdownWindow {
  std::vector<std::string> informs, asks, errors;
  bool answer = false;
  int enables = 0, closes = 0;
  std::string FinishText() const override { return "Mix byl uložen do souboru:"; }
  std::string QuestionText() const override { return "Připojit zvuk k videosouboru?"; }
  void Inform(const std::string& text) override { informs.push_back(text); }
  bool Ask(const std::string& text) override {
    asks.push_back(text);
    return answer;
  }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  void EnableWindow() override { ++enables; }
  void CloseWindow() override { ++closes; }
};

// A project of fakes, two seconds long (41 columns), with track 1 armed and track 2 selected.
// The mixdown's track opens the mix path as a 44.1 kHz stereo file; while it records, its
// position runs with the time the mixdown sleeps.
struct MixdownRig {
  TempDir dir;
  StudioRig rig;
  FakeInputs inputs;
  FakeControls controls;
  Transport transport{{rig.studio, rig.timeline, inputs, controls, controls}};
  FakeMixdownWindow window;
  std::string video;
  Mixdown mixdown{{rig.studio, transport, controls, window, [this] { return video; }}};
  FakeTrack* final = nullptr;
  bool opens = true;
  std::string opened;
  Journal journal;

  MixdownRig() {
    projectname = dir.file("film.svj");
    rig.timeline.length = 41;
    rig.studio.Commands().stopTransport = [this] { transport.stop(); };
    FakeTrack& armed = rig.Row(0);
    armed.isPrepared = armed.open = true;
    armed.audio = TrackAudio{2, 16, 44100, 10, 1764000};
    armed.SetRec(true);
    armed.Send(TrackEventCode::RecordArmed);
    rig.Row(1).open = rig.Row(1).isPrepared = true;
    rig.Row(1).Send(TrackEventCode::Select);
    rig.timeline.cursor = 30;
    rig.maker.onMake = [this](FakeTrack& track) {
      final = &track;
      track.journal = &journal;
      track.onSetTrack = [this](FakeTrack& t, const std::string& file) {
        opened = file;
        if (!opens) return;
        t.isPrepared = t.open = true;
        t.openFile = file;
        t.audio = TrackAudio{2, 16, 44100, 0, 0};
      };
    };
    controls.onSleep = [this](int ms) {
      if (final && rig.studio.Transport().recording && !rig.studio.Transport().paused)
        final->position += ms / 1000.0;
    };
  }
  ~MixdownRig() { projectname.clear(); }

  bool Freed() const { return final && rig.maker.freed.size() == 1 && rig.maker.freed[0] == final; }
};

TEST(MixedVideoName, TheVideosNameWithoutItsExtensionAndSvAvi) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/scene.avi", "/a/b/scene_sv.avi"},
      {"/a/b.c/scene", "/a/b.c/scene_sv.avi"},
      {"x.tar.avi", "x.tar_sv.avi"},
      {"/a/scene.AVI", "/a/scene_sv.avi"},
  };
  for (const auto& [video, copy] : cases) EXPECT_EQ(MixedVideoName(video), copy) << video;
}

TEST(Mixdown, RecordsTheProjectFromColumnZeroToItsEndThenLeavesTheStudioAsItWasWithoutTheArmedTrack) {
  MixdownRig m;
  m.mixdown.createfinal();

  ASSERT_NE(m.final, nullptr);
  EXPECT_EQ(m.final->TrackNumber(), 10);
  EXPECT_EQ(m.final->CaptionText(), "final");
  EXPECT_EQ(m.rig.studio.TrackCount(), 9) << "the mixdown's track has no list row";
  EXPECT_EQ(m.opened, m.dir.file("film.wav"));
  EXPECT_EQ(m.mixdown.MixPath(), m.dir.file("film.wav"));
  // Recorded from column 0 (the file position 0) up to the last column.
  const Journal& j = m.journal;
  EXPECT_NE(std::find(j.begin(), j.end(), "T10 prepareRec 0"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "T10 StopRecord"), j.end());
  EXPECT_EQ(m.rig.timeline.cursor, 40);
  EXPECT_FALSE(m.rig.studio.Transport().playing);
  EXPECT_FALSE(m.controls.play);
  // The studio as before, less the armed track.
  EXPECT_TRUE(m.Freed());
  EXPECT_EQ(m.rig.studio.ArmedTrack(), nullptr);
  EXPECT_FALSE(m.rig.Row(0).RecDown());
  EXPECT_EQ(m.rig.studio.SelectedTrack(), &m.rig.Row(1));
  EXPECT_EQ(m.window.enables, 1);
  EXPECT_EQ(m.window.informs,
            std::vector<std::string>{"Mix byl uložen do souboru:\n" + m.dir.file("film.wav")});
  EXPECT_TRUE(m.window.asks.empty()) << "a sound project offers no video copy";
  EXPECT_TRUE(m.window.errors.empty());
}

TEST(Mixdown, WithASelectionTheMixStopsAtItsEndAndStillStartsAtColumnZero) {
  MixdownRig m;
  m.rig.timeline.selStart = 10;
  m.rig.timeline.selStop = 20;
  m.mixdown.createfinal();
  EXPECT_NE(std::find(m.journal.begin(), m.journal.end(), "T10 prepareRec 0"), m.journal.end());
  EXPECT_EQ(m.rig.timeline.cursor, 20);
  EXPECT_NEAR(m.final->position, 1.0, 0.05);
  EXPECT_EQ(m.window.informs.size(), 1u);
}

TEST(Mixdown, ACancelledNewRecordingFreesTheTrackWithoutMessageOrTake) {
  MixdownRig m;
  m.opens = false;
  m.mixdown.createfinal();
  EXPECT_TRUE(m.Freed());
  EXPECT_TRUE(m.window.informs.empty());
  EXPECT_TRUE(m.window.errors.empty());
  EXPECT_EQ(std::find(m.journal.begin(), m.journal.end(), "T10 StopRecord"), m.journal.end());
  EXPECT_FALSE(m.rig.studio.Transport().playing);
  EXPECT_EQ(m.rig.studio.ArmedTrack(), nullptr);
  EXPECT_FALSE(m.rig.Row(0).RecDown()) << "the voice track was disarmed and stays so";
  EXPECT_EQ(m.rig.studio.SelectedTrack(), &m.rig.Row(1));
}

TEST(Mixdown, AMixPathThatIsTheVideoIsRefusedBeforeAnythingIsMadeOrDisarmed) {
  MixdownRig m;
  m.video = m.dir.file("film.wav");
  m.mixdown.createfinal();
  EXPECT_EQ(m.final, nullptr);
  ASSERT_EQ(m.window.errors.size(), 1u);
  EXPECT_NE(m.window.errors[0].find(m.dir.file("film.wav")), std::string::npos);
  EXPECT_EQ(m.rig.studio.ArmedTrack(), &m.rig.Row(0));
  EXPECT_FALSE(std::filesystem::exists(m.dir.file("film.wav")));
}

TEST(Mixdown, AnErrorDuringTheStartStopsTheTransportAndLeavesNoTrackArmedOrAlive) {
  MixdownRig m;
  m.rig.meter.failStart = true;  // the take's capture cannot be made
  m.mixdown.createfinal();
  ASSERT_EQ(m.window.errors.size(), 1u);
  EXPECT_NE(m.window.errors[0].find("no capture device"), std::string::npos);
  EXPECT_TRUE(m.window.informs.empty());
  EXPECT_TRUE(m.Freed());
  EXPECT_FALSE(m.controls.play);
  EXPECT_FALSE(m.rig.studio.Transport().playing);
  EXPECT_EQ(m.rig.studio.ArmedTrack(), nullptr);
  EXPECT_EQ(m.rig.studio.SelectedTrack(), &m.rig.Row(1));
  EXPECT_FALSE(m.mixdown.Running());
}

TEST(Mixdown, AClosedWindowStopsTheMixAndClosesOnceTheLoopHasEnded) {
  MixdownRig m;
  int sleeps = 0;
  auto run = m.controls.onSleep;
  m.controls.onSleep = [&](int ms) {
    run(ms);
    if (++sleeps == 10) {
      EXPECT_TRUE(m.mixdown.Running());
      m.mixdown.RequestClose();
      EXPECT_EQ(m.window.closes, 0) << "not under the running loop";
    }
  };
  m.mixdown.createfinal();
  EXPECT_EQ(m.window.closes, 1);
  EXPECT_LT(m.rig.timeline.cursor, 40);
  EXPECT_TRUE(m.Freed());
  EXPECT_TRUE(m.window.informs.empty());
  EXPECT_FALSE(m.rig.studio.Transport().playing);
}

// linkAvi over a real video: the mix the fake track "recorded" goes into "<video>_sv.avi".
struct LinkAvi : testing::Test {
  void SetUp() override {
    Application->MessageBoxHook = [](const std::string&, const std::string&, uint32_t) { return IDOK; };
    m.video = m.dir.file("scene.avi");
    VideoSpec spec;
    spec.seconds = 1;
    spec.width = 64;
    spec.height = 48;
    spec.coding = VideoCoding::AviMjpeg;
    MakeCountedVideo(m.video, spec);
    m.rig.maker.onMake = [this, make = m.rig.maker.onMake](FakeTrack& track) {
      make(track);
      auto open = track.onSetTrack;
      track.onSetTrack = [this, open](FakeTrack& t, const std::string& file) {
        WriteFileBytes(file,
                       WavBuilder().Riff().Fmt(8000, 16, 1).Chunk("data", std::string(16000, '\1')).str());
        open(t, file);
      };
    };
  }
  const ScopedValue<TMessageBoxHook> saved{Application->MessageBoxHook};
  MixdownRig m;
};

TEST_F(LinkAvi, YesWritesTheCopyBesideTheVideoAndNamesIt) {
  m.window.answer = true;
  m.mixdown.createfinal();
  EXPECT_EQ(m.window.asks, std::vector<std::string>{"Připojit zvuk k videosouboru?"});
  const std::string copy = m.dir.file("scene_sv.avi");
  EXPECT_TRUE(std::filesystem::exists(copy));
  ASSERT_EQ(m.window.informs.size(), 2u);
  EXPECT_EQ(m.window.informs[1], "Mix byl uložen do souboru:\n" + copy);
  EXPECT_TRUE(m.window.errors.empty());
}

TEST_F(LinkAvi, NoWritesNothingAndAMixThatCannotBeAddedIsAnErrorWithoutTheSuccessBox) {
  m.mixdown.createfinal();
  EXPECT_EQ(m.window.asks.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(m.dir.file("scene_sv.avi")));
  EXPECT_EQ(m.window.informs.size(), 1u);

  m.window.answer = true;
  WriteFileBytes(m.dir.file("film.wav"), std::string(600, '\x5A'));
  m.mixdown.linkAvi();
  EXPECT_EQ(m.window.errors,
            std::vector<std::string>{
                "The file could not be read, indicating a corrupt file or an unrecognized format."});
  EXPECT_FALSE(std::filesystem::exists(m.dir.file("scene_sv.avi")));
  EXPECT_EQ(m.window.informs.size(), 1u);
}

}  // namespace
