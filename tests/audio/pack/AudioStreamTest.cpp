#include "PackFixture.h"

#include "audio/pack/AudioStream.h"
#include "audio/pack/PackErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::vector<int> Zeros(int count) { return std::vector<int>(size_t(count), 0); }

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Two seconds of the ramp (32000 bytes), played through a 1000 ms buffer.
class AudioStreamTest : public ::testing::Test {
protected:
  AudioStreamTest() { stream.SetWaveStream(&data.wave()); }

  PlayFixture f;
  MemoryWave data{RampWav(16000)};
  TAudioStream stream{f.directSound()};
};

TEST_F(AudioStreamTest, StartHoldsEverythingUntilOneResumeThenPlaysTheDataAndThenSilence) {
  stream.start();
  stream.setpause(true);  // the player pauses once more after start: still one resume
  EXPECT_TRUE(stream.Playing());
  EXPECT_EQ(f.Run(4), Zeros(1600));
  EXPECT_EQ(stream.Position(), 0);

  stream.setpause(false);
  std::vector<int> played = f.Run(10);
  EXPECT_EQ(stream.Position(), 8000);
  EXPECT_EQ(data.wave().GetPosition(), 8000 + 16000) << "the wave stream is read one buffer ahead";
  played = Join(played, f.Run(50));
  EXPECT_EQ(played, Join(Count(1, 16000), Zeros(8000))) << "no stale replay after the end";
  EXPECT_EQ(stream.Position(), 32000);
  EXPECT_TRUE(stream.Playing());
  EXPECT_FALSE(f.scheduler().Notifiers().front()->Running());
}

// The user-interface thread was held up for longer than the buffer: when the refill finally
// comes, play goes on where the time says it is, not a whole buffer behind.
TEST_F(AudioStreamTest, ARefillLaterThanOneTripRoundTheRingCatchesUp) {
  stream.Play();
  f.Run(2);
  for (int i = 0; i < 25; ++i) f.sound().Play(PlayFixture::kPeriodFrames);  // 1.25 s, no refill
  f.scheduler().TickAll();
  EXPECT_EQ(stream.Position(), 27 * 400 * 2);
  EXPECT_EQ(f.Run(1), Count(27 * 400 + 1, 400));
}

TEST_F(AudioStreamTest, PositionIsClampedToTheDataAndRoundedDownToAFrame) {
  const struct {
    int64_t written, read;
  } cases[] = {{-5, 0}, {3, 2}, {16001, 16000}, {31999, 31998}, {40000, 31998}};
  for (const auto& c : cases) {
    stream.SetPosition(c.written);
    EXPECT_EQ(stream.Position(), c.read) << c.written;
  }
}

TEST_F(AudioStreamTest, PlaysFromThePositionAndAWriteWhilePlayingRestartsThere) {
  stream.SetPosition(16000);
  stream.Play();
  EXPECT_EQ(f.Run(2), Count(8001, 800));
  stream.SetPosition(2000);
  EXPECT_EQ(f.Run(2), Count(1001, 800));
}

TEST_F(AudioStreamTest, APositionWrittenAfterTheEndPlaysOnWithRefills) {
  stream.Play();
  f.Run(60);
  ASSERT_TRUE(stream.Playing());
  stream.SetPosition(0);
  EXPECT_EQ(f.Run(30), Count(1, 12000)) << "refills again, or the buffer would repeat its first second";
}

TEST_F(AudioStreamTest, PauseHoldsRefillsAndSoundAndResumeGoesOnWhereItStopped) {
  stream.Play();
  EXPECT_EQ(f.Run(5), Count(1, 2000));
  stream.setpause(true);
  EXPECT_EQ(f.Run(30), Zeros(12000)) << "longer than the buffer: nothing may loop";
  EXPECT_EQ(stream.Position(), 4000);
  stream.setpause(false);
  EXPECT_EQ(f.Run(5), Count(2001, 2000));
}

TEST_F(AudioStreamTest, PositionWrittenWhilePausedIsFilledButStaysSilent) {
  stream.start();
  stream.SetPosition(8000);
  EXPECT_EQ(f.Run(3), Zeros(1200));
  stream.setpause(false);
  EXPECT_EQ(f.Run(1), Count(4001, 400));
}

TEST_F(AudioStreamTest, ResumeOfAStoppedStreamPlaysNothing) {
  stream.Play();
  f.Run(3);
  stream.Stop();
  stream.setpause(false);
  EXPECT_EQ(f.Run(3), Zeros(1200));
}

TEST_F(AudioStreamTest, StreamsReleasedInOneBatchStartOnTheSameFrame) {
  // The first sounds on the left only, the second on the right only.
  TAudioStream second(f.directSound());
  MemoryWave secondData(RampWav(16000));
  second.SetWaveStream(&secondData.wave());
  stream.SetPan(-PlayBuffer::kMaxPan);
  second.SetPan(PlayBuffer::kMaxPan);
  stream.start();
  second.start();
  {
    SoundBatch batch(f.directSound().GetMixer());
    stream.setpause(false);
    for (const auto& [left, right] : f.sound().Play(100))
      ASSERT_EQ(std::make_pair(left, right), std::make_pair(0, 0)) << "released inside the batch";
    second.setpause(false);
  }
  const auto out = f.sound().Play(400);
  for (int i = 0; i < 400; ++i) ASSERT_EQ(out[size_t(i)], std::make_pair(i + 1, i + 1)) << "frame " << i;
}

TEST_F(AudioStreamTest, LoopedPlayJumpsFromTheRangesEndBackToItsStart) {
  stream.SetLooped(true);
  stream.LoopStart = 8000;  // frame 4000
  stream.LoopEnd = 15000;   // frame 7500: reached by the refill that brings the position to 7600
  stream.SetPosition(stream.LoopStart);
  stream.Play();
  const std::vector<int> out = f.Run(45);
  std::vector<int> expected;
  while (expected.size() < out.size()) expected = Join(expected, Count(4001, 3600));
  expected.resize(out.size());
  EXPECT_EQ(out, expected);
}

TEST_F(AudioStreamTest, ALoopRangeReachingPastTheDataRepeatsFromItsStartNotFromTheFilesStart) {
  stream.SetLooped(true);
  stream.LoopStart = 24000;  // frame 12000
  stream.LoopEnd = 40000;    // past the data's 32000 bytes
  stream.SetPosition(stream.LoopStart);
  stream.Play();
  const std::vector<int> out = f.Run(25);
  std::vector<int> expected;
  while (expected.size() < out.size()) expected = Join(expected, Count(12001, 4000));
  expected.resize(out.size());
  EXPECT_EQ(out, expected);
}

TEST_F(AudioStreamTest, LoopedPlayWithoutARangeWrapsTheWholeDataAndEndsInSilenceWhenItIsEmptied) {
  stream.SetLooped(true);
  stream.SetPosition(30000);
  stream.Play();
  EXPECT_EQ(f.Run(4), Join(Count(15001, 1000), Count(1, 600)));

  data.wave().SetReadMode(false);
  data.wave().SetSize(0);
  f.Run(1);
  EXPECT_EQ(f.Run(30), Zeros(12000));
  EXPECT_TRUE(stream.Playing());
}

// Reads fail once `failing` is set, as a file on a vanished disk does.
class FailingWave : public TWaveStream {
public:
  explicit FailingWave(TMemoryStream* memory) : TWaveStream(memory) { Open(false); }
  int32_t ReadWave(void* buffer, int32_t count) override {
    if (failing) throw EReadError("the disk is gone");
    return TWaveStream::ReadWave(buffer, count);
  }
  bool failing = false;
};

TEST_F(AudioStreamTest, AfterAFailedRefillPlayGoesOnInSilenceAndTheFailureIsToldOnce) {
  std::vector<std::string> reports;
  SetNotificationErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      reports.push_back(e.Message());
    }
  });
  TMemoryStream memory;
  const std::string image = RampWav(16000);
  memory.WriteBuffer(image.data(), int32_t(image.size()));
  memory.SetPosition(0);
  FailingWave failing(&memory);
  stream.SetWaveStream(&failing);
  stream.Play();
  EXPECT_EQ(f.Run(5), Count(1, 2000));
  failing.failing = true;
  f.Run(1);
  EXPECT_EQ(f.Run(30), Zeros(12000)) << "longer than the buffer: nothing of the last second may come again";
  SetNotificationErrorHandler(nullptr);
  EXPECT_EQ(reports, std::vector<std::string>{"the disk is gone"});
  EXPECT_TRUE(stream.Playing());
}

TEST_F(AudioStreamTest, StartWithoutWaveStreamRaisesAndOnEmptyDataDoesNothing) {
  TAudioStream unset(f.directSound());
  try {
    unset.start();
    FAIL() << "no error";
  } catch (const EAudioStreamError& e) {
    EXPECT_EQ(e.Message(), "WaveStream not set");
  }
  EXPECT_FALSE(unset.Playing());

  MemoryWave empty(RampWav(0));
  stream.SetWaveStream(&empty.wave());
  stream.start();
  EXPECT_FALSE(stream.Playing());
}

TEST_F(AudioStreamTest, AFormatNoBufferTakesLeavesNoWaveStream) {
  MemoryWave wide(WavBuilder().Riff().Fmt(8000, 24, 1).Chunk("data", std::string(30, '\1')).str());
  try {
    stream.SetWaveStream(&wide.wave());
    FAIL() << "no error";
  } catch (const ESoundError& e) {
    EXPECT_EQ(e.Message(), "Sound Buffer cannot be made");
  }
  EXPECT_EQ(stream.WaveStream(), nullptr);
  EXPECT_NO_THROW(stream.SetPosition(100));
  EXPECT_EQ(stream.Position(), 0);
}

TEST_F(AudioStreamTest, VolumePanAndFrequencyLiveInTheBufferAndStartAgainWithTheNext) {
  stream.SetFrequency(16000);
  stream.SetFrequency(900000);  // refused: the old rate stays
  EXPECT_EQ(stream.Frequency(), 16000);
  stream.Play();
  std::vector<int> everyOther;
  for (int i = 0; i < 400; ++i) everyOther.push_back(2 * i + 1);
  EXPECT_EQ(f.Run(1), everyOther) << "at twice the rate every other frame is heard";
  stream.SetVolume(-600);
  stream.SetPan(2500);
  EXPECT_EQ(stream.Volume(), -600);
  EXPECT_EQ(stream.Pan(), 2500);

  stream.SetBufferLength(500);
  EXPECT_EQ(stream.Volume(), 0);
  EXPECT_EQ(stream.Pan(), 0);
  EXPECT_EQ(stream.Frequency(), 8000);
}

// Real notification threads: a stop must neither wait on a held thread nor on a refill that is
// queued for this (the user-interface) thread.
TEST(AudioStreamThreads, StopWhilePausedOrWithARefillQueuedReturns) {
  SoundFixture sound(8000);
  TDirectSound directSound(sound.system());
  MemoryWave data(RampWav(16000));
  TAudioStream stream(directSound);
  stream.SetWaveStream(&data.wave());

  stream.start();
  std::this_thread::sleep_for(120ms);
  stream.Stop();
  EXPECT_FALSE(stream.Playing());

  stream.Play();
  std::this_thread::sleep_for(120ms);  // the thread's refill now waits for this thread
  stream.Stop();
  EXPECT_FALSE(stream.Playing());
}

// The device renders on a thread of its own while the refills run here, as in the program. A
// period rendered in the middle of a refill must neither skip audio nor shift what follows:
// every frame heard is the one after the frame before.
TEST(AudioStreamThreads, RefillsRacingTheDevicePlayEveryFrameInOrder) {
  PlayFixture f;
  MemoryWave data(RampWav(16000));
  TAudioStream stream(f.directSound());
  stream.SetWaveStream(&data.wave());
  stream.SetLooped(true);
  stream.Play();

  constexpr uint64_t kFrames = 5 * 8000;  // five trips round the ring
  constexpr uint64_t kStepFrames = 8;
  std::atomic<uint64_t> refilledAt = 0;  // the device's frame when the last refill began
  std::atomic<bool> done = false;
  std::thread device([&] {
    // Never more than half the ring ahead of the refills, so the ring cannot repeat itself.
    while (!done)
      if (f.sound().device().Frame() - refilledAt < 4000) f.sound().device().Step(kStepFrames);
  });
  while (f.sound().device().Frame() < kFrames) {
    refilledAt = f.sound().device().Frame();
    f.scheduler().TickAll();
  }
  done = true;
  device.join();

  const std::vector<int16_t> out = f.sound().device().TakeOutput();
  ASSERT_GE(out.size(), 2 * kFrames);
  for (size_t i = 2; i < out.size(); i += 2)
    ASSERT_EQ(out[i], out[i - 2] % 16000 + 1) << "frame " << i / 2 << " of " << out.size() / 2;
}

}  // namespace
