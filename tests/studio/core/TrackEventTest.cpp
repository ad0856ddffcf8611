/*
 * Drives StudioController::onTrack by calling Send on the fakes, which calls the handler the
 * studio installed on each track. Each test checks the effects on the rig's log, the list, the
 * recorder panel and the meter. Cases cover a missing sender, selection, the play switch, the
 * mixdown track that has no row, arming and disarming, file events and automation. A fresh rig per
 * test or case keeps the repaint counts and logs from carrying over.
 */
#include <gtest/gtest.h>

#include "StudioFakes.h"

namespace {

// On arming, 12.4 s and 1234567 bytes are expected to show as 12s and 1.2MB.
TrackAudio Stereo44() { return {2, 16, 44100, 12.4, 1234567}; }

}  // namespace

TEST(TrackEvents, NoSenderIsIgnored) {
  StudioRig rig;
  // A null sender must cause no command and no repaint.
  rig.studio.onTrack(nullptr, TrackEventCode::Select);
  EXPECT_TRUE(rig.log.empty());
  EXPECT_EQ(rig.list.repaints, 0);
}

TEST(TrackEvents, SelectRunsTheRecLampFirstThenRefreshesTheRow) {
  StudioRig rig;
  rig.Row(2).Send(TrackEventCode::Select);
  // The rig's prepareRec command is expected to run before anything else in the log.
  EXPECT_EQ(rig.log.front(), "prepareRec");
  EXPECT_EQ(rig.studio.SelectedTrack(), rig.studio.Track(2));
  EXPECT_EQ(rig.list.current, 2);
  EXPECT_EQ(rig.list.repaints, 1);
}

TEST(TrackEvents, PlaySwitchSetsTheCheckOfRowNumberMinusOne) {
  StudioRig rig;
  // The check copies the track's play state, so it is set before each send.
  rig.Row(8).play = true;
  rig.Row(8).Send(TrackEventCode::PlaySwitchedOn);
  // Track numbers run one above rows (row 4 shows as stream 5 below), so track 9's check lands on
  // row 8.
  EXPECT_TRUE(rig.list.RowChecked(8));
  EXPECT_EQ(rig.list.current, 8);
  rig.Row(8).play = false;
  rig.Row(8).Send(TrackEventCode::PlaySwitchedOn);
  EXPECT_FALSE(rig.list.RowChecked(8));
}

// The mixdown track has no row: its events must not reach a row or make it selected.
TEST(TrackEvents, MixdownTrackTouchesNoRowAndIsNeverSelected) {
  StudioRig rig;
  rig.Row(1).Send(TrackEventCode::Select);
  // Added after start, so it has no row in the list.
  auto* final = static_cast<FakeTrack*>(rig.studio.AddTrack("final", TrackType::Mixdown));
  final->open = final->play = true;
  final->Send(TrackEventCode::PlaySwitchedOn);
  final->Send(TrackEventCode::Select);
  // Neither event may tick a row; RowChecked never adds to checks, so the map stays empty.
  EXPECT_TRUE(rig.list.checks.empty());
  EXPECT_EQ(rig.list.current, 1);
  EXPECT_EQ(rig.studio.SelectedTrack(), rig.studio.Track(1));
}

TEST(TrackEvents, DisarmClearsTheRecorderPanel) {
  StudioRig rig;
  rig.Row(0).isPrepared = true;
  rig.Row(0).audio = Stereo44();
  rig.Row(0).Send(TrackEventCode::RecordArmed);
  rig.Row(0).Send(TrackEventCode::RecordDisarmed);
  EXPECT_EQ(rig.studio.ArmedTrack(), nullptr);
  EXPECT_EQ(rig.Text(RecorderText::Track), "NONE");
  // A disarmed panel shows forty dots as info and blank figures.
  EXPECT_EQ(rig.Text(RecorderText::Info), std::string(40, '.'));
  EXPECT_EQ(rig.Text(RecorderText::Length), "");
  EXPECT_EQ(rig.Text(RecorderText::Size), "");
  // Arming and disarming each repaint the rows once.
  EXPECT_EQ(rig.list.repaints, 2);
}

TEST(TrackEvents, ArmingAPreparedWaveTrackWithAFormat) {
  StudioRig rig;
  FakeTrack& track = rig.Row(4);
  track.isPrepared = true;
  track.audio = Stereo44();
  track.caption = "Voice";
  track.Send(TrackEventCode::RecordArmed);
  EXPECT_EQ(rig.studio.ArmedTrack(), &track);
  // The meter gets the format, then track 5's stream, then start, in that order.
  EXPECT_EQ(rig.meter.calls, (std::vector<std::string>{"format 44100", "stream 5", "start"}));
  EXPECT_EQ(rig.Text(RecorderText::Track), "Voice");
  // Unlike selectTrack's texts, these carry no padding: one space before the rate, and no leading
  // space on length or size.
  EXPECT_EQ(rig.Text(RecorderText::Info), "STEREO 16bit 44.1kHz");
  EXPECT_EQ(rig.Text(RecorderText::Length), "12s");
  EXPECT_EQ(rig.Text(RecorderText::Size), "1.2MB");
  // Each row gets exactly one SetRec: true for row 4 and false for every other row.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rig.Row(i).recs, std::vector<bool>{i == 4}) << i;
  EXPECT_EQ(rig.list.current, 4);
  EXPECT_EQ(rig.list.repaints, 1);
}

TEST(TrackEvents, ArmingBranchesThatStopEarly) {
  struct Case {
    const char* name;
    int row;  // 8 is the video track
    bool prepared;
    bool format;
    bool armedAfter;  // the track armed before stays armed
    int repaints;
  } cases[] = {
      {"not a wave track", 8, true, true, true, 0},
      {"not prepared", 0, false, true, true, 1},
      {"prepared without a format", 0, true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StudioRig rig;
    // Row 6 is armed first, so each case shows whether that earlier arm survives.
    rig.Row(6).isPrepared = true;
    rig.Row(6).audio = Stereo44();
    rig.Row(6).Send(TrackEventCode::RecordArmed);
    int repaints = rig.list.repaints;
    // Drops row 6's meter calls, so the case's check sees only what the second arm does.
    rig.meter.calls.clear();
    FakeTrack& track = rig.Row(c.row);
    track.caption = "sender";
    track.isPrepared = c.prepared;
    if (c.format) track.audio = Stereo44();
    track.Send(TrackEventCode::RecordArmed);
    EXPECT_EQ(rig.Text(RecorderText::Track), "sender");
    EXPECT_EQ(rig.studio.ArmedTrack(), c.armedAfter ? rig.studio.Track(6) : nullptr);
    EXPECT_TRUE(rig.meter.calls.empty());
    EXPECT_EQ(rig.list.repaints - repaints, c.repaints);
  }
}

TEST(TrackEvents, FileEventsDriveTheMeterAndSaveTheProject) {
  struct Case {
    const char* name;
    TrackEventCode code;
    std::vector<std::string> meter;
    std::vector<std::string> log;
  } cases[] = {
      {"file set", TrackEventCode::FileSet, {"start"}, {"prepareRec", "save"}},
      {"file choosing", TrackEventCode::FileChoosing, {"stop"}, {"prepareRec"}},
      {"file opened", TrackEventCode::FileOpened, {}, {"prepareRec", "save"}},
      {"a code no strip sends", static_cast<TrackEventCode>(77), {}, {"prepareRec"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StudioRig rig;
    rig.Row(3).Send(c.code);
    EXPECT_EQ(rig.meter.calls, c.meter);
    EXPECT_EQ(rig.log, c.log);
    EXPECT_EQ(rig.list.current, 3);
    EXPECT_EQ(rig.list.repaints, 1);
  }
}

TEST(TrackEvents, MeterWithoutCaptureDeviceIsReportedAndTheFileStillSet) {
  StudioRig rig;
  rig.meter.failStart = true;
  rig.Row(3).Send(TrackEventCode::FileSet);
  // A meter that cannot start is reported between prepareRec and save, and the project is still
  // saved.
  EXPECT_EQ(rig.log, (std::vector<std::string>{"prepareRec", "error: no capture device", "save"}));
  EXPECT_EQ(rig.list.repaints, 1);
}

TEST(TrackEvents, AutomationWrittenShowsTheTrackScaleAgain) {
  StudioRig rig;
  // Cleared first, so only the event can make the scale show row 5.
  rig.timeline.shown = nullptr;
  rig.Row(5).Send(TrackEventCode::AutomationWritten);
  EXPECT_EQ(rig.timeline.shown, rig.studio.Track(5));
}
