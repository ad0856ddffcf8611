/*
 * Tests how the wave track drives its player. The cases cover the rate clamp and the frequency it
 * yields, a negative cursor, looping a selection, and releasing held tracks together inside a
 * SoundBatch. They also cover the record-armed cases of Start, pause and restore, and how fader
 * and pan map to the player's volume and pan.
 */
#include "WaveTrackFixture.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/sound/Mixer.h"

namespace {

using Playback = WaveTrackTest;

TEST_F(Playback, RateIsClampedAndRoundsTheFrequencyHalvesToEven) {
  // Speed is clamped to 0.1..4 and multiplies the file rate: 22050 * 5 clamps to 4 * 22050 =
  // 88200, and 11025 * 0.5 = 5512.5 rounds to the even 5512.
  const struct {
    uint32_t fileRate;
    double speed;
    int frequency;
    double rate;
  } cases[] = {
      {22050, 5, 88200, 4}, {22050, 0.05, 2205, 0.1}, {11025, 0.5, 5512, 0.5}, {8000, 1.25, 10000, 1.25}};
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileRate);
    SCOPED_TRACE(c.speed);
    ++number;
    Twtrack& track = TrackWith(number, "r" + std::to_string(number) + ".wav",
                               WavOf(c.fileRate, 8, 1, std::string(100, '\x80')));
    track.setrate(c.speed);
    EXPECT_EQ(track.APLayer->frequency(), c.frequency);
    EXPECT_DOUBLE_EQ(track.rate, c.rate);
  }
  Twtrack& closed = MakeTrack(9);
  closed.setrate(2);
  EXPECT_DOUBLE_EQ(closed.rate, 1.0) << "no file: nothing changes";
}

// The cursor value is kept as given, but the player and getMMPos use 0.
TEST_F(Playback, ANegativeCursorIsKeptButPlaysFromTheStart) {
  Twtrack& track = TrackWith(1, "ramp.wav", RampWav(16000));
  track.setMMPos(1.0);
  track.setMMPos(-3);
  EXPECT_DOUBLE_EQ(track.mmPos, -3);
  EXPECT_EQ(track.APLayer->position(), 0);
  EXPECT_DOUBLE_EQ(track.getMMPos(), 0);
}

// Two seconds of the ramp; the selection from 1.5 s runs to 2.3 s, past the end of the data.
TEST_F(Playback, ASelectionPastTheEndLoopsWithinTheData) {
  Twtrack& track = TrackWith(1, "ramp.wav", RampWav(16000));
  // At twenty columns a second, columns 30..45 run from 1.5 s to 2.25 s. The loop starts at 24000
  // and is cut at the data's end, 32000.
  track.setsel(30, 45);
  EXPECT_EQ(Stream(track).LoopStart, 24000);
  EXPECT_EQ(Stream(track).LoopEnd, 32000);
  track.setMMPos(1.5);
  track.playsel(true);
  EXPECT_TRUE(track.isPlaying);

  const std::vector<int> played = f.Run(40);  // twice round the half second selected
  // The ramp's samples above 12000 lie in the selection, so the last 2000 played must all exceed
  // it.
  const std::vector<int> lastRound(played.end() - 2000, played.end());
  for (int sample : lastRound) ASSERT_GT(sample, 12000) << "only the selection sounds";
  EXPECT_GE(track.APLayer->position(), 24000);
}

TEST_F(Playback, EightTracksStartedHeldAreReleasedOnTheSameMixerFrame) {
  std::vector<Twtrack*> tracks;
  for (int n = 1; n <= 8; ++n) {
    Twtrack& track = TrackWith(n, "t" + std::to_string(n) + ".wav", RampWav(16000));
    track.SetPlayDown(true);
    tracks.push_back(&track);
  }
  // Started held with a 0.05 delay, each track stays silent for the 400 frames played.
  for (Twtrack* track : tracks) track->Start(true, 0.05);
  for (const auto& [left, right] : f.sound().Play(400)) ASSERT_EQ(left, 0) << "held";
  {
    // Inside the batch each restore is followed by ten device frames, yet all eight must start on
    // the same frame once the batch ends. Each output frame is then eight equal ramp samples, 8 *
    // (401 + i).
    SoundBatch batch(f.sound().system().GetMixer());
    for (Twtrack* track : tracks) {
      track->restore();
      f.sound().Play(10);  // the device goes on between the releases
    }
  }
  const auto out = f.sound().Play(400);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(out[size_t(i)].first, 8 * (401 + i)) << "frame " << i;
}

TEST_F(Playback, AnArmedTrackIsLeftAloneAndStopKeepsTheWriteFlags) {
  Twtrack& track = TrackWith(1, "ramp.wav", RampWav(16000));
  track.SetPlayDown(true);
  // While armed for recording, Start does not play the track.
  track.SetRec(true);
  EXPECT_EQ(track.mode, StripMode::RecordArmed);
  track.Start(false, 0);
  EXPECT_FALSE(track.isPlaying);
  EXPECT_FALSE(track.playing());

  track.SetRec(false);
  EXPECT_EQ(track.mode, StripMode::RecordOff);
  track.Start(false, 0);
  ASSERT_TRUE(track.playing());
  track.SetRec(true);  // armed while playing: pause and restore no longer touch it
  track.pause();
  EXPECT_FALSE(Stream(track).Paused());
  track.SetRec(false);
  track.pause();
  EXPECT_TRUE(Stream(track).Paused());
  track.restore();
  EXPECT_FALSE(Stream(track).Paused());

  // The wave track's Stop keeps both write flags set.
  track.SetWrite(true, true);
  track.Stop();
  EXPECT_FALSE(track.isPlaying);
  EXPECT_FALSE(track.playing());
  EXPECT_TRUE(track.VolWrite());
  EXPECT_TRUE(track.PanWrite());

  // So the main window's cursor moves while stopped go on writing until the next Start.
  track.SetPlay(true);
  track.SetVol(20, true);
  // Each unwritten column of the fresh scale reads volume 100. The latched flags write 100 - 20 =
  // 80 into the three columns visited while stopped.
  track.wsc->SetLen(9);
  for (int c : {7, 2, 5}) track.sync(c);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(track.wsc->getVol(c), c == 7 || c == 2 || c == 5 ? 80 : 100) << c;
  track.Start(false, 0);
  track.sync(0);
  EXPECT_EQ(track.wsc->getVol(0), 100) << "Start ends the latch";
}

TEST_F(Playback, VolumeNeverAmplifiesAndPanIsTheValueTimesItsSize) {
  Twtrack& track = TrackWith(1, "ramp.wav", RampWav(800));
  const struct {
    int fader, volume, faderShown;
  } volumes[] = {{0, 0, 0}, {37, -3700, 37}, {100, -10000, 100}, {-20, 0, 0}, {155, -10000, 100}};
  for (const auto& v : volumes) {
    track.SetVol(v.fader, true);
    EXPECT_EQ(track.APLayer->volume(), v.volume) << v.fader;
    EXPECT_EQ(track.tvol->Position(), v.faderShown) << v.fader;
  }
  // Pan is the clamped value times its absolute value: 50 gives 2500, -37 gives -1369, and 150
  // clamps to 100 for 10000.
  const struct { int value, pan; } pans[] = {{50, 2500}, {-37, -1369}, {150, 10000}};
  for (const auto& p : pans) {
    track.SetPan(p.value, false);
    EXPECT_EQ(track.APLayer->pan(), p.pan) << p.value;
  }
}

}  // namespace
