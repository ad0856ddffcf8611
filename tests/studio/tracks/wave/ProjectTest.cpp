/*
 * Checks that a wave track's Store writes its file, mixer, caption and scale into the project
 * section named after its number, and that Load brings them back into a fresh strip. Peaks are
 * always read again from the audio file, not from the project. The other cases cover a missing
 * file that is stored again, keys that cannot be read, a project moved with its audio folder,
 * switch lamps after a load, and forgetting the file for a new project. Tracks, the temporary
 * folder and captured message boxes come from the WaveTrackTest fixture.
 */
#include "WaveTrackFixture.h"

#include <filesystem>

#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "audio/WaveScale.h"
#include "platform/core/IniFile.h"
#include "platform/core/StringList.h"

namespace {

using Project = WaveTrackTest;

// A WAV file of 16-bit mono samples that all have the same size: every full column's peak is
// that size / 128.
std::string Level(int16_t sample, int frames) {
  // 16000 frames at 8000 Hz make a 2 s file.
  const std::vector<uint8_t> bytes = Pcm16(std::vector<int16_t>(size_t(frames), sample));
  return WavOf(8000, 16, 1, std::string(bytes.begin(), bytes.end()));
}

TEST_F(Project, StoreThenLoadIntoAFreshStripRestoresTheTrackWithPeaksFromTheFile) {
  TMemIniFile project(dir.file("film.svj"));
  {
    Twtrack& track = TrackWith(2, "voice.wav", Level(1280, 16000));
    track.SetCaptionText("Voice");
    track.SetVol(25, true);
    track.SetPan(50, true);
    // Rate is not among the stored keys listed below, so the fresh strip keeps rate 1.0 and plays
    // at 8000 Hz.
    track.setrate(2);
    track.wsc->setVol(3, 60);
    track.wsc->setPan(4, -70);
    track.Store(project);
    // MakeTrack allocates the track with new, so it is deleted here; the rest of the test works
    // only from the project.
    delete &track;
  }
  TStringList keys;
  project.ReadSection("TRACK_2", keys);
  // ReadSection lists the keys in the order Store wrote them, joined with CRLF.
  EXPECT_EQ(keys.Text(), "FNAME\r\nVOLUME\r\nPAN\r\nCAPTION\r\nVWCOUNT\r\nVWFLAGS\r\nVWVALUES\r\n");
  EXPECT_EQ(project.ReadString("TRACK_2", "FNAME", ""), dir.file("voice.wav"));
  EXPECT_EQ(project.ReadInteger("TRACK_2", "VOLUME", -1), 25);
  // PAN holds the pan control's position, 70, not the pan value 50 that was set.
  EXPECT_EQ(project.ReadInteger("TRACK_2", "PAN", -1), 70);
  EXPECT_EQ(project.ReadString("TRACK_2", "CAPTION", ""), "Voice");
  const int columns = project.ReadInteger("TRACK_2", "VWCOUNT", -1);

  // The file now holds 2560 instead of 1280, so reloaded peaks of 2560 / 128 = 20 prove they come
  // from the file and not the stored 1280 / 128 = 10.
  WriteWav("voice.wav", Level(2560, 16000));  // changed behind the project's back
  Twtrack& fresh = MakeTrack(2);
  fresh.Load(project, true);

  ASSERT_TRUE(fresh.prepared());
  EXPECT_EQ(fresh.APLayer->Filename, dir.file("voice.wav"));
  EXPECT_EQ(fresh.CaptionText(), "Voice");
  EXPECT_EQ(fresh.Caption(), "Voice");
  EXPECT_EQ(fresh.tvol->Position(), 25);
  EXPECT_EQ(fresh.tpan->Position(), 70);
  EXPECT_EQ(fresh.pan, 50);
  // Volume is -100 per fader step (25 gives -2500). The pan values in these tests are pan times
  // its own size, keeping the sign: 50 gives 2500 and -30 gives -900.
  EXPECT_EQ(fresh.APLayer->volume(), -2500);
  EXPECT_EQ(fresh.APLayer->pan(), 2500);
  EXPECT_DOUBLE_EQ(fresh.rate, 1.0);
  EXPECT_EQ(fresh.APLayer->frequency(), 8000);
  EXPECT_EQ(fresh.wsc->getLen(), columns);
  EXPECT_EQ(fresh.wsc->getVol(3), 60);
  EXPECT_EQ(fresh.wsc->getPan(4), -70);
  for (int i = 0; i < 38; ++i) {
    const ColumnValue column(fresh.wsc->getrec(i));
    EXPECT_EQ(column.LeftPeak(), 20) << "column " << i;
    EXPECT_EQ(column.RightPeak(), 20) << "column " << i;
  }
}

TEST_F(Project, AMissingFileLeavesTheTrackClosedAndItsNameIsStoredAgain) {
  TMemIniFile project(dir.file("film.svj"));
  project.WriteString("TRACK_1", "FNAME", dir.file("gone.wav"));
  project.WriteInteger("TRACK_1", "VOLUME", 40);
  Twtrack& track = TrackWith(1, "old.wav", RampWav(800));
  track.Load(project, true);
  EXPECT_FALSE(track.prepared());
  EXPECT_FALSE(track.active());
  // A track with no file counts as not empty.
  EXPECT_FALSE(track.empty()) << "a track without a file is not empty";
  EXPECT_EQ(track.tvol->Position(), 40);
  EXPECT_TRUE(messages.empty());

  TMemIniFile saved(dir.file("saved.svj"));
  track.Store(saved);
  // The missing name is written back, so saving does not lose the reference.
  EXPECT_EQ(saved.ReadString("TRACK_1", "FNAME", ""), dir.file("gone.wav"));
}

TEST_F(Project, MissingMixerKeysKeepTheControlsWhereTheyAreAndTheSoundFollowsThem) {
  Twtrack& track = TrackWith(2, "voice.wav", RampWav(800));
  track.SetVol(60, true);
  track.SetPan(-30, true);
  TMemIniFile project(dir.file("film.svj"));
  project.WriteString("TRACK_2", "FNAME", dir.file("voice.wav"));
  // "loud" is not an integer and PAN is absent, so both controls stay at 60 and -42 and the player
  // still follows them.
  project.WriteString("TRACK_2", "VOLUME", "loud");
  track.Load(project, true);
  ASSERT_TRUE(track.prepared());
  EXPECT_EQ(track.tvol->Position(), 60);
  EXPECT_EQ(track.tpan->Position(), -42);
  EXPECT_EQ(track.APLayer->volume(), -6000);
  EXPECT_EQ(track.APLayer->pan(), -900);
}

// A project moved to another folder with its audio folder finds its files there again by their
// names; a file found nowhere is named as missing.
TEST_F(Project, AFileGoneFromItsStoredPathIsFoundInTheProjectsAudioFolder) {
  // The audio folder is the project name film plus _AUDIO; the file is found there by its name
  // TRACK_1.wav alone.
  std::filesystem::create_directory(dir.file("film_AUDIO"));
  const std::string moved = WriteWav("film_AUDIO/TRACK_1.wav", RampWav(800));
  TMemIniFile project(dir.file("film.svj"));
  project.WriteString("TRACK_1", "FNAME", "/old/place/film_AUDIO/TRACK_1.wav");
  project.WriteString("TRACK_2", "FNAME", "/old/place/film_AUDIO/TRACK_2.wav");
  Twtrack& found = MakeTrack(1);
  found.Load(project, true);
  EXPECT_TRUE(found.prepared());
  EXPECT_EQ(found.APLayer->Filename, moved);
  EXPECT_EQ(found.MissingFile(), "");

  Twtrack& lost = MakeTrack(2);
  lost.Load(project, true);
  EXPECT_FALSE(lost.prepared());
  EXPECT_EQ(lost.MissingFile(), "/old/place/film_AUDIO/TRACK_2.wav");
  EXPECT_TRUE(messages.empty());
}

// The switches were released before the load: their lamps and pictures say so too.
TEST_F(Project, AfterLoadingTheSwitchesLampsShowTheSwitchesAsLoaded) {
  Twtrack& track = TrackWith(1, "voice.wav", RampWav(800));
  track.SetPlay(true);
  // reset releases the switches before the load.
  track.reset();
  TMemIniFile project(dir.file("film.svj"));
  project.WriteString("TRACK_1", "FNAME", dir.file("voice.wav"));
  track.Load(project, true);
  EXPECT_FALSE(track.lOn->Light());
  EXPECT_FALSE(track.lrec->Light());
  EXPECT_FALSE(track.ind->Light());
  EXPECT_EQ(track.btPlay->ImageIndex(), Tbtrack::PlayImage);
  EXPECT_EQ(track.mode, StripMode::Idle);

  track.SetRec(true);
  track.reset();
  track.Load(project, true);
  EXPECT_FALSE(track.lrec->Light());
  EXPECT_EQ(track.btrec->ImageIndex(), Tbtrack::RecImage);
}

TEST_F(Project, ATrackForgetsItsFileForANewProject) {
  Twtrack& track = TrackWith(1, "voice.wav", RampWav(800));
  track.SetCaptionText("Voice");
  // ForgetFile drops the file and scale but keeps the caption.
  track.ForgetFile();
  EXPECT_FALSE(track.prepared());
  EXPECT_EQ(track.APLayer->Filename, "");
  EXPECT_EQ(track.wsc->getLen(), 0);
  EXPECT_EQ(track.CaptionText(), "Voice");
  EXPECT_FALSE(track.active());
}

}  // namespace
