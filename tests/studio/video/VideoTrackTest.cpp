/*
 * Tests the strip for a video's original sound without a real player: a FakeVideo holds a length,
 * a sound flag, a volume and a balance, and is installed as the global videoDisplay that the strip
 * reads. Make creates strips on one panel with rising numbers; WithVideo fills in the fake, makes
 * a strip and calls updateTrack then updatect so that the strip takes up the video. TearDown
 * clears the global so that later tests see no display. The tests cover the empty state, the
 * scale's length, hiding for a silent video, the fader and knob mapping, and storing and loading
 * the ORIGIN_TRACK section.
 */
#include <gtest/gtest.h>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/MZControl.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/IniFile.h"
#include "platform/core/StringList.h"
#include "platform/ui/Panel.h"
#include "studio/tracks/wvtrack.h"
#include "tests/studio/core/StudioFakes.h"
#include "tests/support/TempDir.h"

namespace {

class VideoTrackTest : public testing::Test {
protected:
  void TearDown() override { videoDisplay = nullptr; }
  // Each strip of a test numbered anew, as names are unique within the panel.
  TvTrack* Make() { return Tbtrack::Create<TvTrack>(&panel, nullptr, clBlack, ++made); }
  // The strip against a loaded video of that length, with or without sound.
  TvTrack* WithVideo(int64_t ms, bool sound = true) {
    video.length = ms;
    video.sound = sound;
    videoDisplay = &video;
    TvTrack* track = Make();
    track->updateTrack();
    track->updatect();
    return track;
  }
  TPanel panel{nullptr};
  FakeVideo video;
  // Numbering starts above 8, so the first strip is 9.
  int made = 8;
};

TEST_F(VideoTrackTest, WithoutADisplayTheStripHasNoLengthAndChangesNoSound) {
  TvTrack* track = Make();
  // With no display the size is -1, not 0.
  EXPECT_EQ(track->getMMSize(), -1);
  EXPECT_TRUE(track->empty());
  EXPECT_FALSE(track->prepared());
  EXPECT_FALSE(track->active());
  EXPECT_FALSE(track->btrec->Visible());
  track->SetVol(37, true);
  EXPECT_EQ(track->tvol->Position(), 37);
  EXPECT_EQ(track->Trackname(), "ORIGIN_TRACK");
}

// The scale gets Round(seconds x 20): 83.225 s is a tie that rounds to the even 1664.
TEST_F(VideoTrackTest, TheScaleFollowsTheVideosLength) {
  // 83.25 s x 20 is exactly 1665, and the scale adds one column to each count.
  const std::pair<int64_t, int> cases[] = {{83250, 1665}, {83225, 1664}, {1000, 20}};
  for (auto [ms, columns] : cases) {
    TvTrack* track = WithVideo(ms);
    EXPECT_EQ(track->wsc->getLen(), columns + 1) << ms;
    EXPECT_TRUE(track->active());
    EXPECT_TRUE(track->prepared());
    EXPECT_EQ(track->getMMPos(), 0);
  }
  // A video of length 0 leaves the strip inactive.
  EXPECT_FALSE(WithVideo(0)->active());
}

TEST_F(VideoTrackTest, AVideoWithoutSoundHidesTheStrip) {
  EXPECT_TRUE(WithVideo(5000, true)->Visible());
  EXPECT_FALSE(WithVideo(5000, false)->Visible());
}

TEST_F(VideoTrackTest, FaderAndKnobSetTheVideosVolumeAndBalance) {
  TvTrack* track = WithVideo(5000);
  // A pan of 120 is held at 100, which puts the knob at 140 and the balance at 10000; -50 gives
  // -2500.
  track->SetPan(120, true);
  EXPECT_EQ(track->tpan->Position(), 140);
  EXPECT_EQ(video.balance, 10000);
  track->SetPan(-50, true);
  EXPECT_EQ(video.balance, -2500);
  // The volume is -100 times the fader, so 37 gives -3700 and 250 stops at -10000.
  track->SetVol(37, false);
  EXPECT_EQ(video.volume, -3700);
  track->SetVol(250, false);  // never below silence
  EXPECT_EQ(video.volume, -10000);
}

TEST_F(VideoTrackTest, TheSectionIsWrittenInOrderAndLoadsAsOriginal) {
  TempDir dir;
  TvTrack* track = WithVideo(2000);
  track->fileName = "film.avi";
  track->SetVol(20, true);
  track->wsc->SetMark(3, "255");
  TMemIniFile project(dir.file("film.svj"));
  // Another track's section is written first, so the order checked below is that of ORIGIN_TRACK
  // alone.
  project.WriteString("TRACK_1", "FNAME", "a.wav");
  track->Store(project);
  TStringList keys;
  project.ReadSection("ORIGIN_TRACK", keys);
  ASSERT_GE(keys.Count(), 5);
  const char* order[] = {"FNAME", "VOLUME", "PAN", "CAPTION", "VWCOUNT"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(keys[i], order[i]);

  // A changed CAPTION in the file still loads as "ORIGINAL"; the knob value -70 loads as pan -50.
  project.WriteString("ORIGIN_TRACK", "CAPTION", "Dialog");
  project.WriteInteger("ORIGIN_TRACK", "PAN", -70);
  TvTrack* fresh = WithVideo(2000);
  fresh->Load(project, false);
  EXPECT_EQ(fresh->CaptionText(), "ORIGINAL");
  EXPECT_EQ(fresh->fileName, "film.avi");
  EXPECT_EQ(fresh->tvol->Position(), 20);
  EXPECT_EQ(video.volume, -2000);
  EXPECT_EQ(video.balance, -2500);  // knob -70 is pan -50
  // The mark stored as "255" must load back above 99.
  EXPECT_GT(fresh->wsc->getMark(3), 99);
}

}  // namespace
