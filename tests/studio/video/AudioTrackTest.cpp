/*
 * Checks an audio track played through the media graph. Opening a file sets its caption and
 * length, positions go in 100 ns steps, and rate, volume and pan are clamped and scaled. Missing
 * or unreadable files leave it empty, a stored section loads into strips of other numbers with or
 * without the file, and Stop only pauses. The fixture writes a 2 s 11025 Hz sine tone and records
 * the track's events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/IniFile.h"
#include "platform/core/StringList.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Panel.h"
#include "platform/video/MediaGraph.h"
#include "studio/tracks/wAtrack.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

using Events = std::vector<TrackEventCode>;
using enum TrackEventCode;

// A 2 s tone at 11025 Hz, 16-bit mono, through the real media graph.
class AudioTrackTest : public testing::Test {
protected:
  AudioTrackTest() {
    std::string samples;
    for (int i = 0; i < 2 * 11025; ++i) {
      // Amplitude 8000, written as little-endian 16-bit samples.
      const auto value = static_cast<int16_t>(8000 * std::sin(i * 0.25));
      samples += static_cast<char>(value & 0xFF);
      samples += static_cast<char>((value >> 8) & 0xFF);
    }
    WriteFileBytes(wave, WavBuilder().Riff().Fmt(11025, 16, 1).Chunk("data", samples).str());
    // Track number 3 stores into section TRACK_3.
    track = Tbtrack::Create<TaTrack>(&panel, nullptr, clBlack, 3, SoundSystem::Default());
    track->SetTrackEvent([this](ITrack*, TrackEventCode code) { events.push_back(code); });
  }
  // projectname is global, so each test leaves it empty.
  void TearDown() override { projectname.clear(); }

  TempDir dir;
  std::string wave = dir.file("tone.wav");
  TPanel panel{nullptr};
  TaTrack* track = nullptr;
  Events events;
};

TEST_F(AudioTrackTest, AFileIsRenderedCuedAndTheOwnerAskedToSave) {
  track->setTrack(wave);
  EXPECT_EQ(events, Events{FileOpened});
  EXPECT_EQ(track->CaptionText(), "tone.wav");
  // 22050 frames / 11025 Hz = 2.0 s.
  EXPECT_NEAR(track->getMMSize(), 2.0, 1e-3);
  EXPECT_TRUE(track->active());
  EXPECT_FALSE(track->btrec->Visible());
}

TEST_F(AudioTrackTest, PositionsGoInHundredNanosecondUnits) {
  track->setTrack(wave);
  track->setMMPos(1.23456789);
  // 1.23456789 s rounds to 12345679 units of 100 ns; a negative time clamps to 0.
  EXPECT_DOUBLE_EQ(track->getMMPos(), 1.2345679);
  track->setMMPos(-2);
  EXPECT_EQ(track->mmPos, 0);
  EXPECT_EQ(track->getMMPos(), 0);
}

TEST_F(AudioTrackTest, RateVolumeAndPanAreClampedAndScaled) {
  track->setTrack(wave);
  // The rate is clamped to 0.2 to 2.0: 3 gives 2.0 and 0.1 gives 0.2.
  track->setrate(3);
  EXPECT_DOUBLE_EQ(track->fg->Rate(), 2.0);
  track->setrate(0.1);
  EXPECT_DOUBLE_EQ(track->fg->Rate(), 0.2);
  track->SetVol(100, true);
  EXPECT_EQ(track->fg->Volume(), -4000);  // fader 100 is -40 dB here
  EXPECT_EQ(track->tvol->Position(), 100);
  track->SetPan(-100, true);
  EXPECT_EQ(track->fg->Pan(), -2000);
  // Pan -100 becomes -2000 in the graph, -20 per step (-95 gives -1900), while the control shows
  // -140.
  EXPECT_EQ(track->tpan->Position(), -140);
  track->AlphaButton2->Click();
  EXPECT_EQ(track->pan, -95);
  EXPECT_EQ(track->fg->Pan(), -1900);
}

TEST_F(AudioTrackTest, MissingAndUnreadableFilesLeaveTheTrackEmpty) {
  track->setTrack(dir.file("missing.wav"));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(track->fileName, "");

  const std::string text = dir.file("notes.wav");
  WriteFileBytes(text, "these are no sounds\n");
  track->setTrack(text);
  // An unreadable file gives size -1 and no events.
  EXPECT_EQ(track->getMMSize(), -1);
  EXPECT_TRUE(track->empty());
  EXPECT_FALSE(track->active());
  track->setMMPos(1);  // nothing to seek: no harm
  EXPECT_EQ(track->getMMPos(), 0);
}

// Store writes the scale's keys, so Load reads them back whatever the caller asks, and also when
// the file has gone: the next save must not lose them.
TEST_F(AudioTrackTest, ASavedTrackKeepsItsMarksAndMixer) {
  track->setTrack(wave);
  track->SetCaptionText("Hudba");
  track->SetVol(30, true);
  track->wsc->SetLen(40);
  track->wsc->SetMark(7, "255");
  track->wsc->setVol(9, 42);
  TMemIniFile project(dir.file("p.svj"));
  track->Store(project);
  // The same section read by other strips: with the file there, and after it has gone.
  TStringList keys;
  // Lines come back as key=value and are copied into TRACK_4 and TRACK_5 as if saved by those
  // strips.
  project.ReadSectionValues("TRACK_3", keys);
  for (const int number : {4, 5}) {
    const bool missing = number == 5;
    SCOPED_TRACE(missing ? "the file missing" : "the file there");
    const std::string section = "TRACK_" + std::to_string(number);
    for (int i = 0; i < keys.Count(); ++i) {
      const std::string& line = keys[i];
      project.WriteString(section, line.substr(0, line.find('=')), line.substr(line.find('=') + 1));
    }
    if (missing) std::filesystem::remove(wave);
    auto* fresh = Tbtrack::Create<TaTrack>(&panel, nullptr, clBlack, number, SoundSystem::Default());
    fresh->Load(project, false);
    EXPECT_EQ(fresh->active(), !missing);
    EXPECT_EQ(fresh->fileName, wave);
    EXPECT_EQ(fresh->CaptionText(), "Hudba");
    EXPECT_EQ(fresh->tvol->Position(), 30);
    if (!missing) {
      // Fader 30 at -40 per step gives -1200.
      EXPECT_EQ(fresh->fg->Volume(), -1200);
    }
    EXPECT_GT(fresh->wsc->getMark(7), 99);
    EXPECT_EQ(fresh->wsc->getVol(9), 42);
    TMemIniFile again(dir.file("again.svj"));
    fresh->Store(again);
    // A second store must match the first key for key.
    for (const char* key : {"FNAME", "VOLUME", "CAPTION", "VWCOUNT", "VWVALUES"})
      EXPECT_EQ(again.ReadString(section, key, ""), project.ReadString(section, key, "")) << key;
  }
}

TEST_F(AudioTrackTest, StartPlaysFromTheTimeAndStopOnlyPauses) {
  track->setTrack(wave);
  track->SetPlay(true);
  // Sets volume write while keeping pan write as it is.
  track->SetWrite(true, track->PanWrite());
  track->Start(false, 0.5);
  EXPECT_TRUE(track->isPlaying);
  EXPECT_TRUE(track->VolWrite());  // the write flags stay
  track->Stop();
  EXPECT_FALSE(track->isPlaying);
  EXPECT_GE(track->getMMPos(), 0.5);
  EXPECT_TRUE(track->VolWrite());
}

}  // namespace
