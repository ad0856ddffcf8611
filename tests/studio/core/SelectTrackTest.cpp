/*
 * Checks the studio's track selection and what hangs off it, all through a StudioRig. The first
 * tests cover selectTrack: the caption lamps, the list row, the timeline scale, the recorder texts
 * and the cursor moves. The rest cover the track list's click and check handlers, RowLook's icon
 * and ink, and the status timer. Each test and each case builds a fresh rig, so no tracks, log or
 * panel texts carry over between them.
 */
#include <gtest/gtest.h>

#include "StudioFakes.h"

TEST(SelectTrack, LampsRowScaleAndSelectionPlaybackOff) {
  StudioRig rig;
  // All nine rows are lit first, so the check proves that selecting turns the other lamps off, not
  // just that row 3 turns on.
  for (int i = 0; i < 9; ++i) rig.Row(i).lit = true;
  rig.studio.selectTrack(rig.studio.Track(3));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rig.Row(i).lit, i == 3) << i;
  EXPECT_EQ(rig.list.current, 3);
  EXPECT_EQ(rig.timeline.shown, rig.studio.Track(3));
  // Moving to a different track switches selection playback off exactly once, through the rig's
  // playSel command.
  EXPECT_EQ(rig.log, std::vector<std::string>{"playSel off"});
  rig.studio.selectTrack(rig.studio.Track(3));
  EXPECT_EQ(rig.log.size(), 1u) << "selecting the same track again keeps selection playback";
}

TEST(SelectTrack, RecorderTexts) {
  // Each case pairs a wave format with the three texts it should give. The texts have a fixed
  // width: MONO is padded to the width of STEREO and 8000 Hz shows as 08.0kHz. Figures are
  // rounded: 12.5 s gives 13s, and 1234567 bytes, divided by a million, gives 1.2MB. No format
  // gives dashes.
  struct Case {
    std::optional<TrackAudio> audio;
    const char* info;
    const char* length;
    const char* size;
  } cases[] = {
      {TrackAudio{2, 16, 44100, 12.5, 1234567}, "STEREO 16bit  44.1kHz", " 13s", " 1.2MB"},
      {TrackAudio{1, 8, 8000, 0.4, 250000}, "MONO  8bit  08.0kHz", " 0s", " 0.3MB"},
      {TrackAudio{2, 24, 96000, 3599.5, 1035000000}, "STEREO 24bit  96.0kHz", " 3600s", " 1035.0MB"},
      {std::nullopt, "-----        ", " ----", " ----"},
  };
  for (const Case& c : cases) {
    // Labels any failure in the loop with the expected info text, so the failing case can be told
    // apart.
    SCOPED_TRACE(c.info);
    StudioRig rig;
    rig.Row(0).audio = c.audio;
    // The Track text must come from the caption, not from the format.
    rig.Row(0).caption = "Dialog";
    rig.studio.selectTrack(rig.studio.Track(0));
    EXPECT_EQ(rig.Text(RecorderText::Info), c.info);
    EXPECT_EQ(rig.Text(RecorderText::Length), c.length);
    EXPECT_EQ(rig.Text(RecorderText::Size), c.size);
    EXPECT_EQ(rig.Text(RecorderText::Track), "Dialog");
  }
}

// The video's sound has no figures of a wave file: it shows none, not those of the track
// selected before it.
TEST(SelectTrack, TheVideosTrackShowsNoFiguresOfAnother) {
  StudioRig rig;
  rig.Row(0).audio = TrackAudio{1, 16, 44100, 18, 1600000};
  rig.studio.selectTrack(rig.studio.Track(0));
  // Row 8 is the video track, whose caption the studio sets to VIDEO.
  rig.studio.selectTrack(rig.studio.Track(8));
  EXPECT_EQ(rig.Text(RecorderText::Info), "-----        ");
  EXPECT_EQ(rig.Text(RecorderText::Length), " ----");
  EXPECT_EQ(rig.Text(RecorderText::Size), " ----");
  EXPECT_EQ(rig.Text(RecorderText::Track), "VIDEO");
}

TEST(SelectTrack, MovesOnlyATrackThatIsNotPlayingToTheCursor) {
  StudioRig rig;
  // FakeTimeline runs at 20 columns per second, so column 50 is the 2.5 s move that row 0 should
  // get.
  rig.timeline.cursor = 50;
  rig.studio.selectTrack(rig.studio.Track(0));
  EXPECT_EQ(rig.Row(0).moves, std::vector<double>{2.5});
  // A track that reports it is playing now keeps its position.
  rig.Row(1).playingNow = true;
  rig.studio.selectTrack(rig.studio.Track(1));
  EXPECT_TRUE(rig.Row(1).moves.empty());
}

TEST(SelectTrack, TheArmedTrackIsNotMovedWhileRecording) {
  StudioRig rig;
  // Arming needs a prepared track that has a format. Send goes through the handler the studio
  // installed on the row.
  rig.Row(2).isPrepared = true;
  rig.Row(2).audio = TrackAudio{2, 16, 44100, 1, 1};
  rig.Row(2).Send(TrackEventCode::RecordArmed);
  // The transport state that the status timer test also treats as recording.
  rig.studio.SetTransport({false, true, false});
  // Drops any moves that arming made, so only selectTrack's moves are counted.
  rig.Row(2).moves.clear();
  rig.studio.selectTrack(rig.studio.Track(2));
  EXPECT_TRUE(rig.Row(2).moves.empty());
  // Once the transport is idle, the armed track follows the cursor again, with one move.
  rig.studio.SetTransport({});
  rig.studio.selectTrack(rig.studio.Track(2));
  EXPECT_EQ(rig.Row(2).moves.size(), 1u);
}

TEST(TrackList, ClickSelectsOnlyAnOpenTrack) {
  StudioRig rig;
  // Row 4 is current but closed, so the first click must select nothing.
  rig.list.current = 4;
  rig.studio.tapeClick();
  EXPECT_EQ(rig.studio.SelectedTrack(), nullptr);
  rig.Row(4).open = true;
  rig.studio.tapeClick();
  EXPECT_EQ(rig.studio.SelectedTrack(), rig.studio.Track(4));
  // Only one repaint is expected across both clicks.
  EXPECT_EQ(rig.list.repaints, 1);
}

TEST(TrackList, CheckOnAClosedTrackIsTakenBack) {
  StudioRig rig;
  rig.list.current = 5;
  // Ticks the box as the list would after the user clicks it; tapeClickCheck reads it back.
  rig.list.checks[5] = true;
  rig.studio.tapeClickCheck();
  EXPECT_FALSE(rig.list.RowChecked(5));
  EXPECT_FALSE(rig.Row(5).play);
  EXPECT_EQ(rig.studio.SelectedTrack(), nullptr);
}

TEST(TrackList, CheckOnAnOpenTrackSelectsItAndSetsItsPlayButton) {
  StudioRig rig;
  rig.Row(5).open = true;
  rig.list.current = 5;
  rig.list.checks[5] = true;
  rig.studio.tapeClickCheck();
  EXPECT_TRUE(rig.Row(5).play);
  EXPECT_EQ(rig.studio.SelectedTrack(), rig.studio.Track(5));
  // Unticking must turn the play button off again.
  rig.list.checks[5] = false;
  rig.studio.tapeClickCheck();
  EXPECT_FALSE(rig.Row(5).play);
}

TEST(TrackList, RowIconAndInk) {
  using Ink = TrackRowLook::Ink;
  // Rec outranks play for both icon and ink. A closed track gets icon 0, yet its ink still turns
  // yellow when play is down.
  struct Case {
    bool open, play, rec;
    int icon;
    Ink ink;
  } cases[] = {
      {false, false, false, 0, Ink::Gray}, {true, false, false, 1, Ink::Font},
      {true, true, false, 2, Ink::Yellow}, {true, false, true, 3, Ink::Red},
      {true, true, true, 3, Ink::Red},     {false, true, false, 0, Ink::Yellow},
  };
  for (const Case& c : cases) {
    FakeTrack track;
    track.open = c.open;
    track.play = c.play;
    track.rec = c.rec;
    TrackRowLook look = RowLook(track);
    EXPECT_EQ(look.icon, c.icon) << c.open << c.play << c.rec;
    EXPECT_EQ(look.ink, c.ink) << c.open << c.play << c.rec;
  }
}

TEST(StatusTimer, BlinksRecWhileRecordingElseHidesItAndRefreshesTools) {
  StudioRig rig;
  // While recording, each tick flips the REC label, starting from hidden.
  rig.studio.SetTransport({false, true, false});
  rig.studio.Timer2Timer();
  EXPECT_TRUE(rig.panel.recVisible);
  rig.studio.Timer2Timer();
  EXPECT_FALSE(rig.panel.recVisible);
  rig.studio.Timer2Timer();
  // The third tick above showed the label again, so this tick must hide it under a non-recording
  // state.
  rig.studio.SetTransport({true, false, false});
  rig.studio.Timer2Timer();
  EXPECT_FALSE(rig.panel.recVisible);
  // Neither running state refreshes the tools; only the tick on an idle transport logs tools.
  EXPECT_TRUE(rig.log.empty());
  rig.studio.SetTransport({});
  rig.studio.Timer2Timer();
  EXPECT_EQ(rig.log, std::vector<std::string>{"tools"});
}
