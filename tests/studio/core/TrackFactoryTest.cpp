/*
 * Checks how the studio in StudioRig makes its tracks. It starts with eight wave tracks and the
 * video track, each with a numbered row and caption, and lists the recording inputs. It also
 * checks what AddTrack does for a mixdown, a bare and an unknown type. Each test builds its own
 * rig, so no state carries over.
 */
#include <gtest/gtest.h>

#include "StudioFakes.h"

TEST(TrackFactory, StartMakesEightWaveTracksAndTheVideoTrackInRows) {
  StudioRig rig;
  ASSERT_EQ(rig.studio.TrackCount(), 9);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(rig.list.rows[i], "TRACK " + std::to_string(i + 1));
    EXPECT_EQ(rig.Row(i).number, i + 1);
    EXPECT_EQ(rig.Row(i).caption, rig.list.rows[i]);
    EXPECT_EQ(rig.Row(i).kind, TrackKind::Wave);
  }
  EXPECT_EQ(rig.list.rows[8], "VIDEO");
  EXPECT_EQ(rig.studio.VideoTrack(), rig.studio.Track(8));
  EXPECT_EQ(rig.Row(8).number, 9);
  EXPECT_EQ(rig.Row(8).kind, TrackKind::Video);
  EXPECT_EQ(rig.studio.Track(-1), nullptr);
  EXPECT_EQ(rig.studio.Track(9), nullptr);
}

TEST(TrackFactory, RecordingInputsAreCutTo64Characters) {
  StudioRig rig;
  ASSERT_EQ(rig.panel.inputs.size(), 3u);
  EXPECT_EQ(rig.panel.inputs[0], "Line in");
  EXPECT_EQ(rig.panel.inputs[1], std::string(64, 'x'));
  EXPECT_EQ(rig.panel.inputs[2], "Monitor of output");
}

TEST(TrackFactory, InputsThatCannotBeListedLeaveTheListEmptyAndAreToldOnce) {
  StudioRig rig;
  rig.log.clear();
  FakeInputs failing;
  failing.fail = true;
  // Starts the studio again with inputs that fail to list. The count stays 9, so no tracks are
  // made twice, the input list ends empty, and the log gets exactly one status line.
  rig.studio.Start(failing);
  EXPECT_TRUE(rig.panel.inputs.empty());
  EXPECT_EQ(rig.studio.TrackCount(), 9);
  EXPECT_EQ(rig.log,
            (std::vector<std::string>{"status: The recording inputs cannot be listed: no sound server"}));
}

TEST(TrackFactory, MixdownTrackGetsTheNextNumberAndNoRow) {
  StudioRig rig;
  ITrack* final = rig.studio.AddTrack("final", TrackType::Mixdown);
  ASSERT_NE(final, nullptr);
  EXPECT_EQ(final->TrackNumber(), 10);
  EXPECT_EQ(final->CaptionText(), "final");
  EXPECT_EQ(rig.studio.TrackCount(), 9);
  EXPECT_EQ(rig.list.rows.size(), 9u);
  // The mixdown track is reachable through no index, not even 9 or 10, and ForEach never visits
  // it.
  for (int i = -1; i <= 10; ++i) EXPECT_NE(rig.studio.Track(i), final);
  int calls = 0;
  rig.studio.ForEach([&](ITrack& t) { calls += &t == final; });
  EXPECT_EQ(calls, 0);
}

TEST(TrackFactory, UnknownTypeMakesNothingAndAnswersTheLastTrack) {
  StudioRig rig;
  ITrack* bare = rig.studio.AddTrack("bare", TrackType::Bare);
  EXPECT_EQ(bare->TrackNumber(), 10);
  EXPECT_EQ(bare->Kind(), TrackKind::Base);
  EXPECT_EQ(rig.studio.Track(9), bare);
  size_t made = rig.maker.made.size();
  // A type value outside the enum makes nothing and hands back the bare track made just before,
  // now the last one at index 9.
  EXPECT_EQ(rig.studio.AddTrack("odd", static_cast<TrackType>(5)), bare);
  EXPECT_EQ(rig.maker.made.size(), made);
  EXPECT_EQ(rig.studio.TrackCount(), 10);
}

TEST(TrackFactory, EveryTrackReportsToTheStudio) {
  StudioRig rig;
  // The event raised by the track itself, not a call on the studio, is what changes the selection
  // here.
  rig.Row(3).open = true;
  rig.Row(3).Send(TrackEventCode::Select);
  EXPECT_EQ(rig.studio.SelectedTrack(), rig.studio.Track(3));
}
