/*
 * Drives Transport against a studio of fakes and checks, through the journal of calls, the order
 * in which a take or a plain play pauses, cues, counts down and releases the tracks, the picture
 * and the meter. It checks how stops commit takes and restore rates and metering, and how failures
 * end a start with one message. It also checks how speed, faders, input choice, peak drawing and
 * rewinding map to numbers. Tests compare the journal as filtered by Seen, or look for one entry
 * with IndexOf, where an index equal to the size means absent.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StudioFakes.h"
#include "TransportFakes.h"
#include "studio/core/Transport.h"

namespace {

// A studio of fakes with track 1 (a 10 s file, 44.1 kHz) armed, track 2 playing, the other
// tracks closed, and the cursor at 12.5 s.
struct TransportRig {
  StudioRig rig;
  FakeInputs inputs;
  FakeControls controls;
  // The controls object is passed twice, once as the window's controls and once as the stopwatch.
  Transport transport{{rig.studio, rig.timeline, inputs, controls, controls}};
  Journal journal;

  TransportRig() {
    // Every row, the video and the meter write to the one journal, so their calls interleave in
    // the order they happened.
    for (int i = 0; i < rig.studio.TrackCount(); ++i) rig.Row(i).journal = &journal;
    rig.video.journal = &journal;
    rig.meter.journal = &journal;
    controls.journal = &journal;
    FakeTrack& armed = rig.Row(0);
    armed.isPrepared = armed.hasFile = true;
    // The armed track's file audio; its 44100 is the rate that the capture and the out-of-reach
    // checks scale by the speed.
    armed.audio = TrackAudio{2, 16, 44100, 10, 1764000};
    armed.rec = true;
    // Arming is reported through the track's own event, the same route the TrackFactory test uses
    // for selection.
    armed.Send(TrackEventCode::RecordArmed);
    FakeTrack& other = rig.Row(1);
    other.isPrepared = other.play = true;
    // Column 250 is 12.5 s, which the expected journals show as 12500 ms seeks and 12.5 s
    // positions, that is 20 columns a second.
    rig.timeline.cursor = 250;
    // Drops what the rig's construction and arming logged, so tests see only their own entries.
    rig.log.clear();
  }

  // The journal without the closed tracks, which the transport only stops and rates.
  Journal Seen() const {
    Journal seen;
    for (const std::string& entry : journal)
      if (entry.rfind("T", 0) != 0 || entry[1] == '1' || entry[1] == '2') seen.push_back(entry);
    return seen;
  }
  void SetSpeed(int hundredths) {
    // Releasing the origin button and clicking it enables stepping; the speed then moves one
    // hundredth per click until it matches, as a user reaches it.
    controls.origin = false;
    transport.btOriginClick();
    while (transport.Speed() < hundredths) transport.btPlusClick();
    while (transport.Speed() > hundredths) transport.btMinusClick();
  }
  void Record() {
    // The play button is down when clicked, which the transport takes as a start; clicking it
    // while up stops.
    controls.play = true;
    transport.btPlayClick();
  }
};

// Packs left into the low 16 bits and right into the high 16, each as its raw two's-complement
// pattern; e.g. -1000 becomes 0xFC18 in the low half.
uint32_t MakeLevels(int16_t left, int16_t right) {
  return uint32_t(uint16_t(left)) | uint32_t(uint16_t(right)) << 16;
}

// Searches from index from on and returns journal.size() when the entry is absent, which the tests
// compare against.
size_t IndexOf(const Journal& journal, const std::string& entry, size_t from = 0) {
  auto at = std::find(journal.begin() + static_cast<long>(from), journal.end(), entry);
  return static_cast<size_t>(at - journal.begin());
}

TEST(Transport, RecordStartsEverythingHeldAtTheCursorThenCapturesRunsTheVideoAndReleasesTheTracks) {
  TransportRig t;
  // Half speed with a 3 s countdown: the video and T2 get rate 0.5, while the armed T1 stays at 1.
  t.SetSpeed(50);
  t.transport.btwait0Click(3);
  t.journal.clear();
  t.Record();

  const Journal expected = {
      // the armed track asked first
      "T1 StartRecord",
      // pause
      "T1 pause", "T2 pause", "meter Drain", "meter Run off", "meter stopcapture", "video pause",
      "video startSeek 12500", "T1 setMMPos 12.5",
      // lock, stopwatch off, meter freed, pre-roll
      "enablectl off", "stopwatch off", "meter stop", "video Play", "video pause", "video startSeek 12500",
      // recording: the speed to the video, the armed file padded, the project saved, the target
      "video rate 0.5", "T1 prepareRec 12.5", "meter Recording on 1", "meter start held",
      // the armed track at 1.0, the others at the speed
      "T1 rate 1", "T2 rate 0.5",
      // cued at the cursor
      "stopwatch -1", "T1 Start paused 12.5", "T2 Start paused 12.5", "stopwatch on", "waitbox 3", "focus",
      "messages", "sleep 100",
      // restore: everything at the cursor (the take's file padded up to it), then released
      "video startSeek 12500", "T1 setMMPos 12.5", "T2 setMMPos 12.5", "T1 prepareRec 12.5",
      "meter startcapture", "meter Run off", "video Play", "meter Run on", "together", "T1 restore",
      "T2 restore", "apart"};
  // The whole sequence must match, including the two pads of T1's file to 12.5 s, one before the
  // countdown and one in the release.
  EXPECT_EQ(t.Seen(), expected);
  // The studio's log shows the project saved once for the take.
  EXPECT_EQ(t.rig.log, (std::vector<std::string>{"playSel off", "save"}));
  EXPECT_TRUE(t.rig.studio.Transport().recording);
  EXPECT_TRUE(t.rig.studio.Transport().playing);
  EXPECT_FALSE(t.rig.studio.Transport().paused);
  EXPECT_FALSE(t.controls.pauseDown);
  EXPECT_TRUE(t.controls.recLabel);
  // Nothing has been drawn yet, so the last recorded column is the cursor's 250.
  EXPECT_EQ(t.transport.LastRecordedColumn(), 250);
}

TEST(Transport, PlayRunsEverythingAtRateOneWithoutCountdownAndWithoutSavingWhenNoTrackIsArmed) {
  TransportRig t;
  t.rig.Row(0).rec = false;
  t.rig.studio.Disarm();
  t.SetSpeed(50);
  t.transport.btwait0Click(3);
  t.journal.clear();
  t.Record();

  const Journal seen = t.Seen();
  // With no armed track there is no countdown and no padding even though a 3 s countdown is set,
  // and every rate is 1 despite speed 0.5.
  EXPECT_EQ(IndexOf(seen, "waitbox 3"), seen.size());
  EXPECT_EQ(IndexOf(seen, "T1 prepareRec 12.5"), seen.size());
  EXPECT_LT(IndexOf(seen, "video rate 1"), seen.size());
  EXPECT_LT(IndexOf(seen, "T1 rate 1"), seen.size());
  EXPECT_LT(IndexOf(seen, "T2 rate 1"), seen.size());
  EXPECT_EQ(seen.back(), "apart");
  EXPECT_TRUE(t.rig.log.empty());
  EXPECT_TRUE(t.rig.studio.Transport().playing);
  EXPECT_FALSE(t.rig.studio.Transport().recording);
}

// The window never waits for the picture's seeks: a start returns with everything held at the
// cursor, and the release follows from the event loop once the picture stands there. A stop
// before that drops it.
TEST(Transport, AStartLeavesTheWaitForThePictureToTheEventLoop) {
  TransportRig t;
  t.rig.Row(0).rec = false;
  t.rig.studio.Disarm();
  // With cueing on, the fake video's seek lands only when Land is called.
  t.rig.video.cueing = true;
  t.journal.clear();
  t.Record();
  EXPECT_EQ(IndexOf(t.Seen(), "video setPos 12500"), t.Seen().size()) << "no seek that the window waits for";
  EXPECT_EQ(t.Seen().back(), "video startSeek 12500");
  // The picture is not running yet: the start returned while the seek is pending.
  EXPECT_FALSE(t.rig.video.running);
  // Landing the seek triggers the release, whose tail must match exactly.
  t.rig.video.Land();
  const Journal released = {
      "T1 setMMPos 12.5", "T2 setMMPos 12.5", "meter startcapture", "meter Run off", "video Play",
      "meter Run on",     "together",         "T1 restore",         "T2 restore",    "apart"};
  const Journal seen = t.Seen();
  EXPECT_EQ(Journal(seen.end() - static_cast<long>(released.size()), seen.end()), released);

  t.transport.stop();
  t.rig.video.cueing = true;
  t.Record();
  // Stopping while the second seek is still pending must cancel that release.
  t.transport.stop();
  t.journal.clear();
  t.rig.video.Land();
  EXPECT_TRUE(t.journal.empty()) << "a stopped start releases nothing";
}

TEST(Transport, AStartWithStartPausedDownWaitsPausedAndTheReleaseStartsCaptureAndTracksWithoutCountdown) {
  TransportRig t;
  // With start-paused down, the start ends paused at stopwatch on, before any countdown, with the
  // pause button shown down.
  t.controls.startPaused = true;
  t.transport.btwait0Click(3);
  t.Record();
  EXPECT_EQ(t.Seen().back(), "stopwatch on");
  EXPECT_TRUE(t.rig.studio.Transport().paused);
  EXPECT_TRUE(t.controls.pauseDown);

  t.journal.clear();
  // Pressing pause releases the held start: seek, positions, padding, capture and the joint
  // restore, with no countdown in between.
  t.transport.btpauseClick();
  const Journal expected = {"video startSeek 12500",
                            "T1 setMMPos 12.5",
                            "T2 setMMPos 12.5",
                            "T1 prepareRec 12.5",
                            "meter startcapture",
                            "meter Run off",
                            "video Play",
                            "meter Run on",
                            "together",
                            "T1 restore",
                            "T2 restore",
                            "apart"};
  EXPECT_EQ(t.Seen(), expected);
  EXPECT_FALSE(t.rig.studio.Transport().paused);
}

// A key moves the cursor during a pause (Page Up: 100 columns back): the resume takes the
// picture, every track and the take's write position there together.
TEST(Transport, AResumeAfterTheCursorMovedTakesThePictureTheTracksAndTheTakeToTheCursor) {
  TransportRig t;
  t.Record();
  t.transport.btpauseClick();
  t.rig.timeline.cursor = 150;
  t.journal.clear();
  t.transport.btpauseClick();

  const Journal seen = t.Seen();
  const size_t release = IndexOf(seen, "together");
  ASSERT_LT(release, seen.size());
  // Every move to 7.5 s must come before together, so nothing is released at the old position.
  for (const char* entry :
       {"video startSeek 7500", "T1 setMMPos 7.5", "T2 setMMPos 7.5", "T1 prepareRec 7.5"})
    EXPECT_LT(IndexOf(seen, entry), release) << entry;
  EXPECT_FALSE(t.rig.studio.Transport().paused);
}

// A take at speed 0.5 ran the other tracks at half their rate: the stop gives every track its
// own rate back.
TEST(Transport, StopCommitsTheTakeAfterTheTailAndAPauseThenRestartsMeteringAndEveryTracksRate) {
  TransportRig t;
  t.SetSpeed(50);
  // Track 2 is selected during the take; the stop moves the selection and the timeline back to the
  // armed track.
  t.rig.studio.selectTrack(&t.rig.Row(1));
  t.Record();
  t.journal.clear();
  t.controls.play = false;
  t.transport.btPlayClick();

  // The armed track is selected again where the take ended.
  const Journal expected = {
      "stopwatch off",  "video stop",    "meter Drain",      "meter stop",   "meter Recording off none",
      "sleep 100",      "T1 StopRecord", "T1 setMMPos 12.5", "T1 Stop",      "T1 rate 1",
      "T2 Stop",        "T2 rate 1",     "stopwatch 12.5",   "stopwatch on", "enablectl on",
      "meter start run"};
  // StopRecord comes only after the meter is drained, stopped and out of recording and after a 100
  // ms sleep. T1 is then set back to 12.5 s, each track gets rate 1 after its Stop, and the
  // stopwatch is reset to 12.5 s before the controls and metering return.
  EXPECT_EQ(t.Seen(), expected);
  EXPECT_EQ(t.rig.studio.SelectedTrack(), &t.rig.Row(0));
  EXPECT_EQ(t.rig.timeline.shown, &t.rig.Row(0));
  const TransportState state = t.rig.studio.Transport();
  EXPECT_FALSE(state.playing || state.recording);
  EXPECT_FALSE(t.controls.recLabel);
}

// The start frees the meter's capture; the stop of a plain play meters again while an input is
// chosen, and a studio that metered nothing before stays so.
TEST(Transport, AfterAPlainPlayTheStopMetersAgainWhileAnInputIsChosen) {
  for (int chosen : {1, -1}) {
    SCOPED_TRACE(chosen);
    TransportRig t;
    t.rig.Row(0).rec = false;
    t.rig.studio.Disarm();
    t.controls.chosen = chosen;
    t.Record();
    t.journal.clear();
    t.transport.stop();
    const Journal seen = t.Seen();
    // Chosen 1 expects metering to restart; chosen -1 expects none.
    EXPECT_EQ(IndexOf(seen, "meter start run") < seen.size(), chosen >= 0);
  }
}

// Enter flips the play button up and stops; Space presses pause. Either, during the countdown,
// ends that start: nothing runs or appends behind a transport that shows "stopped".
TEST(Transport, AKeyDuringTheCountdownEndsTheStart) {
  for (bool enter : {true, false}) {
    SCOPED_TRACE(enter ? "Enter" : "Space");
    TransportRig t;
    t.transport.btwait0Click(3);
    // Runs inside the countdown's waitbox: Enter lifts play and clicks it, and Space clicks pause.
    t.controls.duringCountdown = [&t, enter] {
      t.journal.push_back("key");
      if (enter) {
        t.controls.play = false;
        t.transport.btPlayClick();
      } else {
        t.transport.btpauseClick();
      }
    };
    t.Record();

    const Journal seen = t.Seen();
    const size_t key = IndexOf(seen, "key");
    ASSERT_LT(key, seen.size());
    // None of the release steps may come after the key, while T1's StopRecord must.
    for (const char* entry : {"meter Run on", "video Play", "T1 restore", "T2 restore", "meter startcapture"})
      EXPECT_EQ(IndexOf(seen, entry, key), seen.size()) << entry;
    EXPECT_LT(IndexOf(seen, "T1 StopRecord", key), seen.size());
    const TransportState state = t.rig.studio.Transport();
    EXPECT_FALSE(state.playing || state.recording);
    EXPECT_FALSE(t.rig.video.running);
    EXPECT_FALSE(t.controls.play);
  }
}

TEST(Transport, ATakeTheMeterCannotWriteStopsAndCommitsWhatWasRecordedAndSaysWhy) {
  TransportRig t;
  t.transport.TakeFault("no space");
  EXPECT_TRUE(t.controls.reports.empty()) << "nothing records";

  t.Record();
  t.journal.clear();
  // A write fault mid-take stops recording and play and reports once, naming the armed track's
  // caption.
  t.transport.TakeFault("Cannot write \"take.wav\": No space left on device");
  EXPECT_LT(IndexOf(t.journal, "T1 StopRecord"), t.journal.size());
  EXPECT_FALSE(t.rig.studio.Transport().recording);
  EXPECT_FALSE(t.controls.play);
  ASSERT_EQ(t.controls.reports.size(), 1u);
  EXPECT_EQ(
      t.controls.reports[0],
      "The recording into TRACK 1 stopped: Cannot write \"take.wav\": No space left on device. What was "
      "recorded until then is kept.");
}

// A take that cannot start stops as a whole, with one message naming the file, and leaves the
// window stopped and metering: refused by the track before anything is held, or failing while
// its file is padded; a take whose header cannot be committed still stops everything.
TEST(Transport, ATakeThatFailsToStartOrToCommitLeavesEverythingStoppedAndSaysWhichFile) {
  {
    SCOPED_TRACE("refused by the track");
    TransportRig t;
    // The track refuses the take, and the transport stops before pausing or holding anything and
    // adds no report of its own.
    t.rig.Row(0).refuseTake = true;
    t.journal.clear();
    t.Record();
    const Journal seen = t.Seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "T1 StartRecord");
    for (const char* entry :
         {"T1 pause", "enablectl off", "meter stop", "T1 prepareRec 12.5", "T2 Start paused 12.5"})
      EXPECT_EQ(IndexOf(seen, entry), seen.size()) << entry;
    EXPECT_EQ(seen.back(), "meter start run") << "stopped, and metering";
    EXPECT_TRUE(t.controls.reports.empty()) << "the track says why itself";
    EXPECT_FALSE(t.rig.studio.Transport().playing);
    EXPECT_FALSE(t.controls.play);
  }
  {
    SCOPED_TRACE("the padding fails");
    TransportRig t;
    t.rig.Row(0).openFile = "/films/take.wav";
    // The padding fails after the pad call: the file is committed, recording never turns on, T2 is
    // never cued, and the report names the open file.
    t.rig.Row(0).padFailure = "No space left on device";
    t.journal.clear();
    t.Record();
    const Journal seen = t.Seen();
    const size_t pad = IndexOf(seen, "T1 prepareRec 12.5");
    ASSERT_LT(pad, seen.size());
    EXPECT_LT(IndexOf(seen, "T1 StopRecord", pad), seen.size()) << "what the file holds is committed";
    EXPECT_EQ(IndexOf(seen, "meter Recording on 1"), seen.size());
    EXPECT_EQ(IndexOf(seen, "T2 Start paused 12.5"), seen.size());
    EXPECT_EQ(seen.back(), "meter start run") << "stopped, and metering";
    EXPECT_EQ(t.controls.reports,
              (std::vector<std::string>{
                  "The recording into /films/take.wav cannot start: No space left on device"}));
    EXPECT_FALSE(t.rig.studio.Transport().playing || t.rig.studio.Transport().recording);
    EXPECT_FALSE(t.controls.play);
  }
  {
    SCOPED_TRACE("the header cannot be committed");
    TransportRig t;
    t.rig.Row(0).openFile = "/films/take.wav";
    // The commit fails at the stop, and T2 is still stopped after T1's StopRecord.
    t.rig.Row(0).commitFailure = "No space left on device";
    t.Record();
    t.controls.play = false;
    t.transport.btPlayClick();
    const Journal seen = t.Seen();
    EXPECT_LT(IndexOf(seen, "T2 Stop", IndexOf(seen, "T1 StopRecord")), seen.size());
    EXPECT_EQ(seen.back(), "meter start run") << "stopped, and metering";
    EXPECT_EQ(t.controls.reports,
              (std::vector<std::string>{"The take in /films/take.wav could not be finished: "
                                        "No space left on device"}));
    EXPECT_FALSE(t.rig.studio.Transport().playing || t.rig.studio.Transport().recording);
  }
}

TEST(Transport, StartrecWhileRunningChangesNothing) {
  TransportRig t;
  t.Record();
  t.journal.clear();
  t.transport.startrec();
  EXPECT_TRUE(t.journal.empty());
}

TEST(Transport, ATakeWhoseCaptureRateIsOutOfReachDoesNotStartAndSaysWhichRate) {
  TransportRig t;
  t.rig.Row(0).audio->samplesPerSec = 3000;  // x 0.25 = 750 Hz
  t.SetSpeed(25);
  t.Record();
  ASSERT_EQ(t.controls.reports.size(), 1u);
  EXPECT_NE(t.controls.reports[0].find("750 Hz"), std::string::npos) << t.controls.reports[0];
  // An unreachable rate ends the start before the meter records and before the file is padded.
  EXPECT_EQ(IndexOf(t.journal, "meter Recording on 1"), t.journal.size());
  EXPECT_EQ(IndexOf(t.journal, "T1 prepareRec 12.5"), t.journal.size());
  EXPECT_FALSE(t.rig.studio.Transport().playing);
  EXPECT_FALSE(t.controls.play);
}

TEST(Transport, ACaptureThatCannotStartStopsTheTakeWithItsReason) {
  TransportRig t;
  t.rig.meter.failCapture = true;
  t.Record();
  ASSERT_EQ(t.controls.reports.size(), 1u);
  // The report names the file's 44100 Hz at speed 1 and the meter's refusal reason.
  EXPECT_EQ(t.controls.reports[0],
            "The recording cannot start: capture at 44100 Hz is refused (capture refused).");
  EXPECT_FALSE(t.rig.studio.Transport().playing);
  EXPECT_EQ(IndexOf(t.journal, "meter Run on"), t.journal.size());
}

TEST(Transport, SpeedStepsInHundredthsWithinTheClampsAndTakesTheVideosRate) {
  TransportRig t;
  t.transport.btPlusClick();
  EXPECT_EQ(t.transport.Speed(), 100) << "no step while the origin button is down";

  t.controls.origin = false;
  t.transport.btOriginClick();
  EXPECT_TRUE(t.controls.stepsEnabled);
  // 300 steps reach 4.00; 400 steps down would go below zero, so the lower clamp holds at 0.25.
  for (int i = 0; i < 300; ++i) t.transport.btPlusClick();
  EXPECT_EQ(t.controls.speedText, "4.00");
  for (int i = 0; i < 400; ++i) t.transport.btMinusClick();
  EXPECT_EQ(t.controls.speedText, "0.25");
  EXPECT_DOUBLE_EQ(t.rig.meter.speed, 0.25) << "each change restarts the capture at the speed";

  // From here the fake video only takes rates on a 0.04 grid, and the speed shows what the video
  // took.
  t.rig.video.rateStep = 0.04;
  t.transport.btPlusClick();  // 0.26: the video takes 0.28
  EXPECT_EQ(t.transport.Speed(), 28);
  EXPECT_EQ(t.controls.speedText, "0.28");
  t.transport.btPlusClick();  // 0.29: the video stays at 0.28
  EXPECT_EQ(t.transport.Speed(), 28);

  t.controls.origin = true;
  // Pressing origin again returns to 1.00 and disables stepping.
  t.transport.btOriginClick();
  EXPECT_EQ(t.controls.speedText, "1.00");
  EXPECT_FALSE(t.controls.stepsEnabled);
}

TEST(Transport, CaptureAndPlayerRatesAreTheFileRateTimesTheSpeedRoundedHalvesToEven) {
  const struct {
    int64_t rate;
    int hundredths;
    int64_t expected;
  } cases[] = {{44100, 101, 44541},  {22050, 109, 24034}, {44100, 50, 22050},
               {96000, 400, 384000}, {11025, 25, 2756},   {22050, 111, 24476}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " x " + std::to_string(c.hundredths));
    TransportRig t;
    t.rig.meter.baseRate = static_cast<int>(c.rate);
    t.SetSpeed(c.hundredths);  // reached by steps of one hundredth, as the user does
    // The meter's capture and RateAtSpeed on the transport's factor must give the same count.
    EXPECT_EQ(t.rig.meter.CaptureRate(), c.expected);
    EXPECT_EQ(RateAtSpeed(c.rate, t.transport.SpeedFactor()), c.expected);
  }
}

TEST(Transport, TheInputFadersMapToMixerLevelsAndFollowEachOtherWhenLocked) {
  TransportRig t;
  t.controls.faders[1] = 30;
  t.transport.tvolRClick();
  t.transport.tvolLmousemove(0);
  EXPECT_TRUE(t.inputs.sets.empty()) << "no input chosen: no mixer call";

  t.controls.chosen = 2;
  // The expected levels fit 65536 - 655 x position: 50 gives 65536 - 32750 = 32786, and 100 gives
  // 36.
  const std::pair<int, std::string> levels[] = {{0, "65536"}, {50, "32786"}, {100, "36"}};
  for (const auto& [position, level] : levels) {
    t.controls.faders[0] = t.controls.faders[1] = position;
    t.transport.tvolRClick();
    // Both sides get the same level, as both faders sit at one position.
    EXPECT_EQ(t.inputs.sets.back(), "2 " + level + " " + level);
  }

  t.controls.lock = true;
  t.controls.faders[1] = 80;
  // When locked, moving the right fader to 80 pulls the left to 80 too, and both get 65536 - 655 x
  // 80 = 13136.
  t.transport.tvolLmousemove(1);
  EXPECT_EQ(t.controls.faders[0], 80);
  EXPECT_EQ(t.inputs.sets.back(), "2 13136 13136");
  t.controls.faders[0] = 10;
  // Toggling the lock copies the left fader's position to the right.
  t.transport.btLockInputClick();
  EXPECT_EQ(t.controls.faders[1], 10);
}

TEST(Transport, ChoosingAnInputReadsItsLevelsIntoTheFadersAndSelectsIt) {
  TransportRig t;
  t.transport.srcselClick();
  EXPECT_TRUE(t.inputs.sets.empty());

  t.controls.chosen = 1;
  // 65536 maps to fader 0 and 32768 to 50, the inverse of the mapping above rounded to whole
  // positions.
  t.inputs.levels[1] = {32768, 65536};
  t.journal.clear();
  t.transport.srcselClick();
  EXPECT_EQ(t.controls.faders[0], 50);
  EXPECT_EQ(t.controls.faders[1], 0);
  EXPECT_EQ(t.inputs.sets, (std::vector<std::string>{"1 32768 65536"}));
  // Choosing an input stops and restarts the meter.
  EXPECT_EQ(t.journal, (Journal{"meter stop", "meter start run"}));
}

TEST(Transport, PeakProgressWritesTheLevelsIntoTheNewColumnsOfTheArmedSelectedTrack) {
  TransportRig t;
  FakeTrack& armed = t.rig.Row(0);
  t.Record();
  armed.columns[251] = 0x0000C864;  // volume 100, pan -56: kept
  armed.columns[252] = 0xFFFF0102;

  // 252 / 20.0 s is column 252 at 20 columns a second.
  t.transport.peakProgress(0, MakeLevels(-1000, 32767), 252 / 20.0);
  EXPECT_TRUE(t.rig.timeline.drawn.empty()) << "the armed track is not the selected one";

  t.rig.studio.selectTrack(&armed);
  t.transport.peakProgress(0, MakeLevels(-1000, 32767), 252 / 20.0);
  // -1000 div 250 = -4 -> 0xFC; 32767 div 250 = 131 -> 0x83
  EXPECT_EQ(armed.columns[251], 0x83FCC864u);
  // Only the upper 16 bits change, with the right level in the top byte and the left below it.
  // Columns 251 and 252, after the last recorded 250, are written, and 250 is not.
  EXPECT_EQ(armed.columns[252], 0x83FC0102u);
  EXPECT_EQ(armed.columns.count(250), 0u);
  EXPECT_EQ(t.rig.timeline.drawn.back(), std::make_pair(250, 252));
  EXPECT_EQ(t.transport.LastRecordedColumn(), 252);

  t.transport.peakProgress(0, MakeLevels(5000, 5000), 252 / 20.0);
  EXPECT_EQ(armed.columns[252], 0x83FC0102u) << "the same column again writes nothing";
}

TEST(Transport, ToStartGoesToTheSelectionStartOrColumnZeroAndAutoRewindUsesItAfterAStop) {
  TransportRig t;
  t.transport.btToStartClick();
  // With no selection, to-start goes to column 0.
  EXPECT_EQ(t.rig.timeline.positions.back(), std::make_pair(0, true));

  t.rig.timeline.selStart = 40;
  t.rig.timeline.selStop = 600;
  // Auto-rewind sends the stop to the selection start, column 40.
  t.controls.autoRewind = true;
  t.Record();
  t.transport.stop();
  EXPECT_EQ(t.rig.timeline.positions.back(), std::make_pair(40, true));
}

}  // namespace
