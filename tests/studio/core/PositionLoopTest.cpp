/*
 * Drives the studio's timer tick mmtTimer on a StudioRig of fakes and checks which clock the
 * column is taken from, which rows are synced to each new column, when the transport is stopped
 * and when the loop rests. Columns run at 20 per second, so the fake video's position 1000 ms is
 * column 20 and a track at 3 s is column 60. Each test sets the rig's timeline, video and rows,
 * sets the transport, advances the fake clock and ticks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StudioFakes.h"

namespace {

// Counts every column synced to the nine list rows, so zero means no row was touched.
int Syncs(StudioRig& rig) {
  int n = 0;
  for (int i = 0; i < 9; ++i) n += static_cast<int>(rig.Row(i).synced.size());
  return n;
}

}  // namespace

TEST(PositionLoop, WithoutTheVideoWindowNothingHappens) {
  StudioRig rig;
  rig.studio.SetVideo(nullptr);
  rig.studio.SetTransport({true, false, false});
  rig.clock.now += 5;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.studio.Ticks(), 1);
  EXPECT_EQ(rig.meter.draws, 0);
  EXPECT_EQ(rig.studio.LastAppliedColumn(), -1);
}

TEST(PositionLoop, StoppedItDrawsTheLevelsAndChangesNothingElse) {
  StudioRig rig;
  rig.timeline.cursor = 40;
  rig.Row(0).play = rig.Row(0).playingNow = true;  // a playing track's clock, transport stopped
  // A playing track at 3 s puts the clock at column 60, which the last applied column records even
  // though nothing is synced or moved while stopped.
  rig.Row(0).position = 3;
  for (int i = 0; i < 3; ++i) rig.studio.mmtTimer();
  EXPECT_EQ(rig.meter.draws, 3);
  EXPECT_EQ(rig.meter.lastLevels, std::make_pair(7, 9));
  EXPECT_EQ(Syncs(rig), 0);
  EXPECT_TRUE(rig.timeline.positions.empty());
  EXPECT_EQ(rig.timeline.cursor, 40);
  EXPECT_EQ(rig.studio.LastAppliedColumn(), 60) << "the gate moves even while stopped";
}

TEST(PositionLoop, EachNewColumnIsAppliedOnce) {
  StudioRig rig;
  auto* final = static_cast<FakeTrack*>(rig.studio.AddTrack("final", TrackType::Mixdown));
  rig.timeline.cursor = 100;
  rig.studio.SetTransport({true, false, false});
  rig.studio.mmtTimer();  // column 100
  rig.clock.now += 0.02;
  rig.studio.mmtTimer();  // 100.4 rounds to column 100 again
  rig.clock.now += 0.03;
  rig.studio.mmtTimer();  // column 101
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rig.Row(i).synced, (std::vector<int>{100, 101})) << i;
  EXPECT_TRUE(final->synced.empty()) << "a track without a row is not synced";
  EXPECT_EQ(rig.timeline.positions, (std::vector<std::pair<int, bool>>{{100, true}, {101, true}}));
  // Each draw gets the column before and the new one; for the first tick at 100 the column before
  // is 99.
  EXPECT_EQ(rig.timeline.drawn, (std::vector<std::pair<int, int>>{{99, 100}, {100, 101}}));
  EXPECT_EQ(rig.meter.draws, 3);
  EXPECT_TRUE(rig.log.empty());
}

// Written automation must have no holes where a tick came late; a seek is no delay.
TEST(PositionLoop, ColumnsALateTickSkippedAreAppliedInOrderButASeekIsNot) {
  StudioRig rig;
  rig.timeline.cursor = 100;
  rig.studio.SetTransport({true, false, false});
  rig.studio.mmtTimer();  // column 100
  // At 20 columns per second, 0.2 s is four columns, so 101 to 103 are synced in order before 104,
  // while the 60-column jump to 164 is synced alone, as a seek.
  rig.clock.now += 0.2;
  rig.studio.mmtTimer();  // column 104, three skipped
  rig.clock.now += 3;
  rig.studio.mmtTimer();  // column 164: a jump
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(rig.Row(i).synced, (std::vector<int>{100, 101, 102, 103, 104, 164})) << i;
  EXPECT_EQ(rig.timeline.positions,
            (std::vector<std::pair<int, bool>>{{100, true}, {104, true}, {164, true}}));
}

TEST(PositionLoop, StopsAtTheSelectionEndOrTheLastColumn) {
  struct Case {
    int selStop;
    int length;
    int column;
    bool stops;
  } cases[] = {
      {-1, 200, 198, false},  {-1, 200, 199, true},  {-1, 200, 250, true},
      {120, 200, 119, false}, {120, 200, 120, true},
  };
  // With no selection (-1) the stop comes at the last column, length - 1 = 199, or past it; with a
  // selection it comes at selStop itself, 120. A video position of column × 50 ms gives exactly
  // that column.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    StudioRig rig;
    rig.timeline.selStop = c.selStop;
    rig.timeline.length = c.length;
    rig.video.length = 60000;
    rig.video.position = c.column * 50;
    rig.studio.SetTransport({false, true, false});
    rig.studio.mmtTimer();
    EXPECT_EQ(rig.log == std::vector<std::string>{"stop"}, c.stops);
  }
}

// Position 1000 ms is column 20. Reached while paused, it is metered but not synced; the tick
// after resume at the same column syncs nothing, and only the move to 1050 ms, column 21, is
// synced.
TEST(PositionLoop, AColumnReachedWhilePausedIsNotAppliedAfterResume) {
  StudioRig rig;
  rig.video.length = 60000;
  rig.video.position = 1000;
  rig.studio.SetTransport({true, false, true});
  rig.studio.mmtTimer();
  EXPECT_EQ(Syncs(rig), 0);
  EXPECT_EQ(rig.meter.draws, 1);
  rig.studio.SetTransport({true, false, false});
  rig.studio.mmtTimer();
  EXPECT_EQ(Syncs(rig), 0);
  rig.video.position = 1050;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.Row(0).synced, std::vector<int>{21});
}

// Stopped with nothing metered, a tick only draws the same levels again: the timer rests, and
// a start (the transport starts paused) or a running capture wakes it.
TEST(PositionLoop, RestsWhileStoppedAndUnmeteredAndWakesOnAStartOrMetering) {
  StudioRig rig;
  const auto step = [&rig](const std::function<void()>& change) {
    change();
    rig.studio.mmtTimer();
    return rig.studio.LoopRunning();
  };
  const auto transport = [&rig](TransportState state) {
    return [&rig, state] { rig.studio.SetTransport(state); };
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool running;
  } steps[] = {
      {"stopped", [] {}, false},
      {"started paused", transport({true, false, true}), true},
      {"released", transport({true, false, false}), true},
      {"stopped again", transport({false, false, true}), false},
      {"metering", [&] { rig.studio.Meter().start(true); }, true},
      {"capture stopped", [&] { rig.studio.Meter().stopcapture(); }, false},
      {"capture started again", [&] { rig.studio.Meter().startcapture(); }, true},
      {"meter stopped", [&] { rig.studio.Meter().stop(); }, false},
      {"held, not capturing", [&] { rig.studio.Meter().start(false); }, false},
      {"an armed track meters its input",
       [&] {
         rig.Row(2).isPrepared = true;
         rig.Row(2).audio = TrackAudio{2, 16, 44100, 1, 1};
         rig.Row(2).Send(TrackEventCode::RecordArmed);
       },
       true},
  };
  // The loop counts as running before the first step, so the first change is a stop; after that an
  // entry is pushed only when the state flips, giving false, true, false, true, false, true,
  // false, true for these ten steps.
  std::vector<bool> expected;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(step(s.change), s.running);
    if (expected.empty() ? !s.running : expected.back() != s.running) expected.push_back(s.running);
  }
  EXPECT_EQ(rig.loop, expected) << "the window's timer follows, each change told once";
}

// The cursor moved while the loop rested: the start applies from there, not the columns between.
TEST(PositionLoop, AStartAfterARestAppliesOnlyFromItsOwnColumn) {
  StudioRig rig;
  rig.video.length = 60000;
  rig.video.position = 1000;
  // The cursor moves to column 30 while the loop rests; after the start, 1550 ms is column 31 and
  // is the only column synced, not 21 to 30.
  rig.studio.mmtTimer();  // column 20, rests
  rig.video.position = 1500;
  rig.studio.SetTransport({true, false, true});
  rig.studio.SetTransport({true, false, false});
  rig.video.position = 1550;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.Row(0).synced, std::vector<int>{31});
}

TEST(PositionLoop, ClockSources) {
  struct Case {
    const char* name;
    int64_t videoLength;
    bool armed;
    bool selectedPlays;
    bool otherPlays;
    int column;
    bool ranOut = false;  // the playing tracks' files end before their times
  } cases[] = {
      {"video", 10000, true, true, true, 40},
      {"video under 2 ms: armed track", 1, true, true, true, 60},
      {"selected track while it plays", 0, false, true, true, 80},
      {"first playing wave track", 0, false, false, true, 100},
      {"steady clock from the cursor", 0, false, false, false, 10},
      {"steady clock once every file has run out", 0, false, true, true, 10, true},
  };
  // The expected columns set the clocks' order: a 10000 ms video at 2000 ms gives 40, but a 1 ms
  // video is passed over. Next comes the armed row 2 at 3 s (60), then the playing selected row 1
  // at 4 s (80). Next is the first playing wave track, row 4 at 5 s (100), ahead of row 6; row 8
  // plays but is not a wave track. Last comes the steady clock from cursor 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StudioRig rig;
    rig.timeline.cursor = 10;
    rig.video.length = c.videoLength;
    rig.video.position = 2000;
    rig.Row(2).isPrepared = true;
    rig.Row(2).audio = TrackAudio{2, 16, 44100, 1, 1};
    rig.Row(2).position = 3;
    if (c.armed) rig.Row(2).Send(TrackEventCode::RecordArmed);
    rig.Row(1).position = 4;
    rig.Row(1).playingNow = c.selectedPlays;
    rig.studio.selectTrack(rig.studio.Track(1));
    rig.Row(8).position = 9;  // the video's sound plays too but is no wave track
    rig.Row(8).playingNow = true;
    rig.Row(4).position = 5;
    rig.Row(4).playingNow = c.otherPlays;
    rig.Row(6).position = 6;
    rig.Row(6).playingNow = c.otherPlays;
    if (c.ranOut)
      for (int row : {1, 4, 6}) rig.Row(row).audio = TrackAudio{1, 16, 8000, 3.5, 56000};
    rig.studio.SetTransport({true, false, false});
    rig.studio.mmtTimer();
    EXPECT_EQ(rig.timeline.positions.back().first, c.column);
  }
}

TEST(PositionLoop, SteadyClockRunsFromTheCursorAndFreezesWhilePaused) {
  StudioRig rig;
  // The steady clock adds 20 columns per second to its starting cursor: one second after 200 is
  // 220, 30 s paused add nothing, and 0.5 s more gives 230.
  rig.timeline.cursor = 200;  // 10 s
  rig.studio.SetTransport({true, false, false});
  rig.clock.now += 1.0;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.timeline.cursor, 220);
  rig.studio.SetTransport({true, false, true});
  rig.clock.now += 30;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.studio.LastAppliedColumn(), 220);
  rig.studio.SetTransport({true, false, false});
  rig.clock.now += 0.5;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.timeline.cursor, 230);
  // The empty state stops the transport, so the next start counts from the cursor just set: 0 +
  // 0.1 s is column 2.
  rig.studio.SetTransport({});
  rig.timeline.cursor = 0;
  rig.studio.SetTransport({true, false, false});
  rig.clock.now += 0.1;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.timeline.cursor, 2) << "a new start begins at the cursor";
  // Time spent in a start held paused is not counted: 5 s paused, then 0.1 s running from cursor
  // 100, gives 102.
  rig.studio.SetTransport({false, false, true});
  rig.timeline.cursor = 100;
  rig.studio.SetTransport({true, false, true});
  rig.clock.now += 5;
  rig.studio.SetTransport({true, false, false});
  rig.clock.now += 0.1;
  rig.studio.mmtTimer();
  EXPECT_EQ(rig.timeline.cursor, 102) << "a start held paused begins at the cursor when released";
}
