#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
#include "tests/audio/player/PlayerFixture.h"

namespace {

struct FakeMixdownWindow : IMixdownWindow {
  std::vector<std::string> informs, asks, errors;
  bool answer = false;
  int enables = 0, closes = 0;
  int* list = nullptr;  // the recording-input list's chosen item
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
  void ShowInput(int index) override { *list = index; }
};

// A project of fakes, two seconds long (41 columns), with track 1 armed and track 2 selected.
// The mixdown's track works on real files: the new-recording dialog makes an empty wave file of
// the rig's format, and while the take runs each sleep appends that much sound to the file the
// track has open; the take's stop writes the file's header. Its position runs with the time.
struct MixdownRig {
  TempDir dir;
  StudioRig rig;
  FakeInputs inputs;
  FakeControls controls;
  Transport transport{{rig.studio, rig.timeline, inputs, controls, controls}};
  FakeMixdownWindow window;
  std::string video;
  Mixdown mixdown{{rig.studio, transport, controls, window, inputs, [this] { return video; }}};
  FakeTrack* final = nullptr;
  bool opens = true;
  std::string opened;
  Journal journal;
  uint32_t rate = 44100;
  uint16_t channels = 2, bits = 16;
  char sound = '\x11';               // every byte of what the input hears
  std::string take;                  // what the take appended
  std::function<void()> duringTake;  // after each block appended

  MixdownRig() {
    projectname = dir.file("film.svj");
    window.list = &controls.chosen;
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
        WriteFileBytes(file, Wav(""));
        Open(t, file);
      };
      track.onOpenFile = [this](FakeTrack& t, const std::string& file) { Open(t, file); };
      track.onStopRecord = [this](FakeTrack& t) { WriteFileBytes(t.openFile, Wav(take)); };
    };
    controls.onSleep = [this](int ms) {
      if (!final || !rig.studio.Transport().recording || rig.studio.Transport().paused) return;
      final->position += ms / 1000.0;
      const std::string block(size_t(rate) * ms / 1000 * channels * bits / 8, sound);
      take += block;
      std::ofstream(final->openFile, std::ios::binary | std::ios::app) << block;
      if (duringTake) duringTake();
    };
  }
  ~MixdownRig() { projectname.clear(); }

  std::string Wav(const std::string& data) const { return WavOf(rate, bits, channels, data); }
  void Open(FakeTrack& t, const std::string& file) {
    t.isPrepared = t.open = true;
    t.openFile = file;
    t.audio = TrackAudio{channels, bits, int(rate), 0, 0};
  }
  std::string Mix() const { return dir.file("film.wav"); }
  bool Freed() const { return final && rig.maker.freed.size() == 1 && rig.maker.freed[0] == final; }
  // The names in the project's folder: no temporary file may stay behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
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

TEST(Mixdown, RecordsTheProjectFromColumnZeroToItsEndThenLeavesTheStudioAsItWas) {
  MixdownRig m;
  m.mixdown.createfinal();

  ASSERT_NE(m.final, nullptr);
  EXPECT_EQ(m.final->TrackNumber(), 10);
  EXPECT_EQ(m.final->CaptionText(), "final");
  EXPECT_EQ(m.rig.studio.TrackCount(), 9) << "the mixdown's track has no list row";
  EXPECT_EQ(m.opened, m.Mix()) << "the format is asked for under the mix's own name";
  EXPECT_EQ(m.mixdown.MixPath(), m.Mix());
  EXPECT_EQ(ReadFileBytes(m.Mix()), m.Wav(m.take));
  EXPECT_GT(m.take.size(), 0u);
  EXPECT_EQ(m.Files(), std::vector<std::string>{"film.wav"});
  // Recorded from column 0 (the file position 0) up to the last column.
  const Journal& j = m.journal;
  EXPECT_NE(std::find(j.begin(), j.end(), "T10 prepareRec 0"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "T10 StopRecord"), j.end());
  EXPECT_EQ(m.rig.timeline.cursor, 40);
  EXPECT_FALSE(m.rig.studio.Transport().playing);
  EXPECT_FALSE(m.controls.play);
  // The studio as before: the voice track armed again, the same track selected.
  EXPECT_TRUE(m.Freed());
  EXPECT_EQ(m.rig.studio.ArmedTrack(), &m.rig.Row(0));
  EXPECT_TRUE(m.rig.Row(0).RecDown());
  EXPECT_EQ(m.rig.meter.calls.back(), "start") << "metering on the voice track again";
  EXPECT_EQ(m.rig.studio.SelectedTrack(), &m.rig.Row(1));
  EXPECT_EQ(m.window.enables, 1);
  EXPECT_EQ(m.window.informs, std::vector<std::string>{"Mix byl uložen do souboru:\n" + m.Mix()});
  EXPECT_TRUE(m.window.asks.empty()) << "a sound project offers no video copy";
  EXPECT_TRUE(m.window.errors.empty());
}

// Without a voice track to arm again, the mixdown ends as a stop does: metering while an input
// is chosen. The temporary track's disarm lets go of the capture, so metering starts after it.
TEST(Mixdown, WithNoVoiceTrackArmedTheMixEndsMeteringTheChosenInput) {
  for (const int chosen : {1, -1}) {
    SCOPED_TRACE(chosen);
    MixdownRig m;
    m.rig.studio.Disarm();
    m.controls.chosen = chosen;
    m.mixdown.createfinal();
    ASSERT_EQ(m.window.informs.size(), 1u) << "mixed";
    EXPECT_EQ(m.rig.studio.ArmedTrack(), nullptr);
    const std::vector<std::string>& calls = m.rig.meter.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), chosen >= 0 ? "start" : "stream none");
  }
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
  EXPECT_EQ(m.rig.studio.ArmedTrack(), &m.rig.Row(0)) << "the voice track armed again";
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

TEST(Mixdown, AnErrorDuringTheStartStopsTheTransportAndLeavesTheStudioAsItWas) {
  MixdownRig m;
  m.rig.meter.failStart = true;  // the take's capture cannot be made
  m.mixdown.createfinal();
  ASSERT_EQ(m.window.errors.size(), 1u);
  EXPECT_NE(m.window.errors[0].find("no capture device"), std::string::npos);
  EXPECT_TRUE(m.window.informs.empty());
  EXPECT_TRUE(m.Freed());
  EXPECT_FALSE(m.controls.play);
  EXPECT_FALSE(m.rig.studio.Transport().playing);
  EXPECT_EQ(m.rig.studio.ArmedTrack(), &m.rig.Row(0));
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

// Only a take that appended sound replaces the mix: whatever else ends the mixdown leaves the
// earlier mix as it was (or no file at its name), no temporary file, no success box and no video
// copy; a refused capture is told by the transport alone, a fault during the take once.
TEST(Mixdown, WhatEndsAMixWithoutSoundLeavesTheEarlierMixAsItWas) {
  struct Case {
    const char* name;
    std::function<void(MixdownRig&)> arrange;
    size_t errors, reports, closes;
  };
  const Case cases[] = {
      {"stopped during the countdown",
       [](MixdownRig& m) { m.controls.duringCountdown = [&m] { m.transport.stop(); }; }, 0, 0, 0},
      {"capture refused", [](MixdownRig& m) { m.rig.meter.failCapture = true; }, 0, 1, 0},
      {"disk full during the take",
       [](MixdownRig& m) {
         m.duringTake = [&m] { m.transport.TakeFault("Cannot write the mix: No space left on device"); };
       },
       1, 0, 0},
      {"window closed during the take",
       [](MixdownRig& m) { m.duringTake = [&m] { m.mixdown.RequestClose(); }; }, 0, 0, 1},
  };
  for (const Case& c : cases)
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", over an earlier mix" : ", no earlier mix"));
      MixdownRig m;
      m.video = m.dir.file("scene.avi");
      WriteFileBytes(m.video, std::string("RIFF\0\0\0\0AVI ", 12));
      const std::string old = m.Wav(std::string(8000, '\x55'));
      if (earlier) WriteFileBytes(m.Mix(), old);
      c.arrange(m);
      m.mixdown.createfinal();
      if (earlier)
        EXPECT_EQ(ReadFileBytes(m.Mix()), old);
      else
        EXPECT_FALSE(std::filesystem::exists(m.Mix()));
      EXPECT_EQ(m.Files().size(), earlier ? 2u : 1u) << "the mix (when there was one) and the video only";
      EXPECT_TRUE(m.window.informs.empty());
      EXPECT_TRUE(m.window.asks.empty()) << "no video copy";
      ASSERT_EQ(m.window.errors.size(), c.errors);
      if (c.errors) {
        EXPECT_NE(m.window.errors[0].find("No space left on device"), std::string::npos)
            << m.window.errors[0];
        EXPECT_NE(m.window.errors[0].find(m.Mix() + " was left as it was"), std::string::npos);
      }
      EXPECT_EQ(m.controls.reports.size(), c.reports);
      EXPECT_EQ(m.window.closes, c.closes);
      EXPECT_TRUE(m.Freed());
      EXPECT_FALSE(m.mixdown.Running());
      EXPECT_EQ(m.rig.studio.ArmedTrack(), &m.rig.Row(0)) << "the voice track armed again";
    }
}

// The mixdown killed while it records: the earlier mix is whole and alone at its name, and
// without one there is no file there at all. The next mixdown removes the killed one's file.
TEST(Mixdown, AKilledMixLeavesTheEarlierMixWholeAndTheNextMixClearsUp) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier mix" : "no earlier mix");
    MixdownRig m;
    const std::string old = m.Wav(std::string(400000, '\x55'));
    if (earlier) WriteFileBytes(m.Mix(), old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int blocks = 0;
      m.duringTake = [&blocks] {
        if (++blocks == 5) raise(SIGKILL);
      };
      m.mixdown.createfinal();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed during the take";
    if (earlier)
      EXPECT_EQ(ReadFileBytes(m.Mix()), old);
    else
      EXPECT_FALSE(std::filesystem::exists(m.Mix()));

    m.mixdown.createfinal();
    EXPECT_EQ(ReadFileBytes(m.Mix()), m.Wav(m.take));
    EXPECT_EQ(m.Files(), std::vector<std::string>{"film.wav"});
  }
}

// An input that does not hear the studio makes a mix of silence: the mixdown offers the monitor
// of the studio's output, naming both; Yes records from the monitor, and the input chosen before
// is chosen again afterwards with its faders.
TEST(Mixdown, AnInputThatDoesNotHearTheStudioIsQuestionedAndTheMonitorOffered) {
  struct Case {
    const char* name;
    int chosen, monitor;
    bool answer, asked;
    int recordedFrom;
  };
  const Case cases[] = {
      {"microphone, Yes", 0, 1, true, true, 1},       {"microphone, No", 0, 1, false, true, 0},
      {"no input chosen, Yes", -1, 1, true, true, 1}, {"the monitor chosen", 1, 1, true, false, 1},
      {"no monitor known", 0, -1, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixdownRig m;
    m.inputs.names = {"Microphone", "Monitor of Studio"};
    m.inputs.monitor = c.monitor;
    m.inputs.levels[1] = {65536, 65536};
    m.inputs.selected = m.controls.chosen = c.chosen;
    m.controls.faders[0] = 30;
    m.controls.faders[1] = 40;
    m.window.answer = c.answer;
    int heard = -2;
    m.duringTake = [&] { heard = m.inputs.selected; };
    m.mixdown.createfinal();
    EXPECT_EQ(heard, c.recordedFrom);
    ASSERT_EQ(m.window.asks.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      const std::string chosenName = c.chosen < 0 ? "the sound server's default input" : "\"Microphone\"";
      EXPECT_NE(m.window.asks[0].find(chosenName), std::string::npos) << m.window.asks[0];
      EXPECT_NE(m.window.asks[0].find("\"Monitor of Studio\""), std::string::npos) << m.window.asks[0];
    }
    EXPECT_EQ(m.inputs.selected, c.chosen) << "the input chosen before the mix";
    EXPECT_EQ(m.controls.chosen, c.chosen);
    EXPECT_EQ(m.controls.faders[0], 30);
    EXPECT_EQ(m.controls.faders[1], 40);
    EXPECT_EQ(m.window.informs.size(), 1u);
  }
}

// A mix of digital silence only is not a mix: it is said so, and the earlier mix stays.
TEST(Mixdown, AMixOfDigitalSilenceIsReportedAndNotSaved) {
  struct Case {
    uint16_t bits;
    char sound;
    bool silent;
  };
  for (const Case& c : {Case{16, '\0', true}, Case{8, '\x80', true}, Case{8, '\0', false}}) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits");
    MixdownRig m;
    m.bits = c.bits;
    m.sound = c.sound;
    m.inputs.names = {"Line in"};
    m.controls.chosen = 0;
    const std::string old = m.Wav(std::string(800, '\x55'));
    WriteFileBytes(m.Mix(), old);
    m.mixdown.createfinal();
    if (c.silent) {
      EXPECT_EQ(ReadFileBytes(m.Mix()), old);
      ASSERT_EQ(m.window.errors.size(), 1u);
      EXPECT_NE(m.window.errors[0].find("silent"), std::string::npos) << m.window.errors[0];
      EXPECT_NE(m.window.errors[0].find("\"Line in\""), std::string::npos) << m.window.errors[0];
      EXPECT_TRUE(m.window.informs.empty());
    } else {
      EXPECT_EQ(ReadFileBytes(m.Mix()), m.Wav(m.take));
      EXPECT_TRUE(m.window.errors.empty());
    }
    EXPECT_EQ(m.Files(), std::vector<std::string>{"film.wav"});
  }
}

// The video copy is offered for an AVI video only; for another the success box says that the copy
// needs one.
TEST(Mixdown, AVideoThatIsNotAnAviGetsNoOfferButANoteInTheSuccessBox) {
  MixdownRig m;
  m.video = m.dir.file("scene.mp4");
  WriteFileBytes(m.video, std::string("\0\0\0\x20"
                                      "ftypisom",
                                      12));
  m.mixdown.createfinal();
  EXPECT_TRUE(m.window.asks.empty());
  EXPECT_TRUE(m.window.errors.empty());
  ASSERT_EQ(m.window.informs.size(), 1u);
  EXPECT_EQ(m.window.informs[0].rfind("Mix byl uložen do souboru:\n" + m.Mix() + "\n\n", 0), 0u);
  EXPECT_NE(m.window.informs[0].find("only when the video is an AVI file; " + m.video + " is not"),
            std::string::npos)
      << m.window.informs[0];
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
    m.rate = 8000;
    m.channels = 1;
    m.sound = '\1';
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
  WriteFileBytes(m.Mix(), std::string(600, '\x5A'));
  m.mixdown.linkAvi();
  EXPECT_EQ(m.window.errors,
            std::vector<std::string>{
                "The file could not be read, indicating a corrupt file or an unrecognized format."});
  EXPECT_FALSE(std::filesystem::exists(m.dir.file("scene_sv.avi")));
  EXPECT_EQ(m.window.informs.size(), 1u);
}

}  // namespace
