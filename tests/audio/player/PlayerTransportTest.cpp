/*
 * Opens a two-second ramp and drives the player through start, release, stop, pan, volume, rate,
 * position and reopen calls, checking what the virtual device sounds tick by tick. Start leaves a
 * player held at its position; only restore lets its refills run, so the tests that listen call
 * Start and then restore before running the device. f.Run(n) returns n ticks of 400 mono samples:
 * Run(4) is 1600 samples and Run(2) is 800. Since frame n of the ramp sounds n + 1, any sample
 * tells which frame of the file it came from.
 */
#include "PlayerFixture.h"

#include "platform/sound/Mixer.h"
#include "platform/sound/PlayBuffer.h"

namespace {

// Two seconds of the ramp: frame n (from 0) sounds n + 1; 32000 bytes.
class PlayerTransport : public PlayerTest {
protected:
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("ramp.wav", RampWav(16000));
};

TEST_F(PlayerTransport, StartsHeldAtThePositionAndOneRestorePlaysTheDataThenSilence) {
  ASSERT_TRUE(player->prepared());
  // Positions are in bytes: 1.5 s of 16-bit mono at 8000 Hz is 12000 frames, or 24000 bytes.
  player->setMsPos(1.5);
  player->Start();
  EXPECT_TRUE(player->playing());
  EXPECT_EQ(f.Run(4), Zeros(1600)) << "held: nothing sounds and nothing is consumed";
  EXPECT_EQ(player->position(), 24000);

  player->restore();
  std::vector<int> played = f.Run(20);
  // Frames 12000 to 15999 sound 12001 to 16000, and the rest of the 20 ticks must be zero.
  std::vector<int> expected = Count(12001, 4000);
  expected.resize(played.size(), 0);
  EXPECT_EQ(played, expected) << "the last half second, then silence without a replay";
  EXPECT_EQ(player->position(), 32000);
  EXPECT_TRUE(player->playing()) << "playing until stopped";

  player->stop();
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(f.Run(2), Zeros(800));
}

TEST_F(PlayerTransport, PauseIsAFlagAndStopWhileHeldEndsTheRefills) {
  player->Start();
  player->Start();  // already playing: still held, still one restore
  player->restore();
  EXPECT_EQ(f.Run(2), Count(1, 800));

  // Start on a playing player holds it again; the stop that follows must leave every refill
  // notifier of the scheduler idle.
  player->Start();
  player->stop();
  EXPECT_FALSE(player->playing());
  for (ManualNotifier* notifier : f.scheduler().Notifiers()) EXPECT_FALSE(notifier->Running());
  player->restore();
  EXPECT_EQ(f.Run(3), Zeros(1200)) << "a stopped player stays silent";
}

TEST_F(PlayerTransport, PlayersReleasedTogetherStartOnTheSameMixerFrame) {
  // The first player sounds on the left only, the second on the right only.
  std::unique_ptr<tAudioPlayer> second = OpenPlayer("second.wav", RampWav(16000));
  player->setpan(-PlayBuffer::kMaxPan);
  second->setpan(PlayBuffer::kMaxPan);
  player->Start();
  second->Start();
  {
    // Restores made inside a SoundBatch are held back until the batch ends, so both players begin
    // on one mixer frame. Hard pans put each ramp on one side only, so equal pairs in the output
    // prove the alignment.
    SoundBatch batch(f.directSound().GetMixer());
    player->restore();
    for (const auto& [left, right] : f.sound().Play(100))
      ASSERT_EQ(std::make_pair(left, right), std::make_pair(0, 0)) << "released inside the batch";
    second->restore();
  }
  const auto out = f.sound().Play(400);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(out[size_t(i)], std::make_pair(i + 1, i + 1)) << "frame " << i;
}

TEST_F(PlayerTransport, VolumeAndFrequencyReachTheSound) {
  player->setfrequency(16000);
  player->Start();
  player->restore();
  // At 16000 Hz on an 8000 Hz device, each output frame advances the ramp by two; frames 100 to
  // 300 are checked.
  const std::vector<int> fast = f.Run(1);
  for (size_t i = 100; i < 300; ++i)
    ASSERT_EQ(fast[i + 1] - fast[i], 2) << "twice the rate: every other frame, at " << i;

  // The lowest volume silences the ticks that follow.
  player->setvolume(PlayBuffer::kMinVolume);
  EXPECT_EQ(f.Run(2), Zeros(800));
}

TEST_F(PlayerTransport, ParametersPassThroughAndOtherIndexesAreIgnored) {
  player->setvolume(-600);
  player->setpan(2500);
  player->setfrequency(11025);
  // Neither index 0 nor index 5 stores its value: both read back 0.
  player->SetAParams(0, 7);
  player->SetAParams(5, 7);
  EXPECT_EQ(player->volume(), -600);
  EXPECT_EQ(player->pan(), 2500);
  EXPECT_EQ(player->frequency(), 11025);
  EXPECT_EQ(player->getAParams(0), 0);
  EXPECT_EQ(player->getAParams(5), 0);
}

TEST_F(PlayerTransport, PositionsAreClampedAndFrameAlignedAndMmPosSetsBothClocks) {
  // Positions clamp to 0 and to the last frame's start, which is 31998 in the 32000 bytes, and
  // round down to a whole 2-byte frame, so 3 becomes 2.
  const struct { int64_t written, read; } cases[] = {{-5, 0}, {3, 2}, {40000, 31998}};
  for (const auto& c : cases) {
    player->setposition(c.written);
    EXPECT_EQ(player->position(), c.read) << c.written;
  }
  // 0.25 s is 2000 frames, or 4000 bytes, and mmPos reads the same time back.
  player->setMsPos(0.25);
  EXPECT_EQ(player->position(), 4000);
  EXPECT_DOUBLE_EQ(player->mmPos(), 0.25);

  player->Start();
  player->restore();
  // Two ticks play 800 frames, or 1600 bytes, from the position.
  f.Run(2);
  EXPECT_EQ(player->position(), 4000 + 1600) << "follows the play cursor";
  EXPECT_DOUBLE_EQ(player->mmPos(), 0.25 + 1.1) << "the fill point: a buffer ahead";
}

// Volume and pan as a fader and a knob show them; the position is the caller's to restore.
TEST_F(PlayerTransport, CommittingAnAppendReopensWithTheHeaderRightAndTheSettingsKept) {
  player->setvolume(-1200);
  player->setpan(-3000);
  player->setfrequency(12000);
  player->setposition(2000);
  // Three samples are written straight to the end of the open file's wave stream, as a recording
  // would write them, and closeRec then commits them.
  TCustomWaveStream& wave = *player->AudioStream()->WaveStream();
  wave.SetReadMode(false);
  wave.Seek(0, soFromEnd);
  const std::vector<uint8_t> appended = Pcm16({-1, -2, -3});
  wave.WriteBuffer(appended.data(), int32_t(appended.size()));

  player->closeRec();
  ASSERT_TRUE(player->prepared());
  EXPECT_EQ(player->Filename, dir.file("ramp.wav"));
  EXPECT_EQ(player->position(), 0);
  EXPECT_EQ(player->volume(), -1200);
  EXPECT_EQ(player->pan(), -3000);
  EXPECT_EQ(player->frequency(), 12000);

  const std::string file = ReadFileBytes(dir.file("ramp.wav"));
  // The 46-byte header, the 32000 ramp bytes and the 6 appended ones; the RIFF size at offset 4
  // and the data size at offset 42 both count the new bytes.
  ASSERT_EQ(file.size(), 46u + 32006u);
  EXPECT_EQ(ReadU32(file, 4), file.size() - 8);
  EXPECT_EQ(ReadU32(file, 42), 32006u);

  player->setvolume(0);
  player->setpan(0);
  player->setfrequency(0);
  // 31996 is frame 15998, so the output is the ramp's last two values, the three appended samples,
  // and then silence.
  player->setposition(31996);
  player->Start();
  player->restore();
  const std::vector<int> out = f.Run(1);
  EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 6), (std::vector<int>{15999, 16000, -1, -2, -3, 0}));
}

TEST_F(PlayerTransport, AReopenOfAFileOfAnotherRateTakesThatRate) {
  player->setvolume(-900);
  player->setfrequency(12000);
  WriteFileBytes(dir.file("other.wav"), WavOf(11025, 8, 1, std::string(100, '\x80')));
  // The reopen keeps the volume but replaces the 12000 Hz set above with the new file's 11025 Hz.
  player->Open(dir.file("other.wav"));
  ASSERT_TRUE(player->prepared());
  EXPECT_EQ(player->volume(), -900);
  EXPECT_EQ(player->frequency(), 11025);
}

}  // namespace
