/*
 * Tests PlaySoundFile and StopSoundFile against SoundFixture's virtual device. A file plays once,
 * a new call cuts off the sound already playing, and inputs that cannot be played answer false in
 * both the waiting and non-waiting forms. A waiting call returns only after the last frame has
 * been rendered. Output is checked on the left channel of the rendered frame pairs, using RampWav
 * so each frame shows its index.
 */
#include "PackFixture.h"

#include "audio/pack/PlaySoundFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Keeps the left sample of each rendered (left, right) pair; the ramp's values are checked there.
std::vector<int> Left(const std::vector<std::pair<int, int>>& frames) {
  std::vector<int> left;
  for (const auto& [l, r] : frames) left.push_back(l);
  return left;
}

TEST(PlaySoundFile, PlaysTheFileOnceAndANewSoundEndsTheOldOne) {
  SoundFixture sound(8000);
  TempDir dir;
  const std::string tick = dir.file("tick.wav");
  WriteFileBytes(tick, RampWav(600));

  ASSERT_TRUE(PlaySoundFile(tick, false, sound.system()));
  std::vector<int> expected = Count(1, 600);
  // 600 ramp frames followed by 400 zeros: after the file ends the rest is silence, nothing
  // repeats.
  expected.resize(1000, 0);
  EXPECT_EQ(Left(sound.Play(1000)), expected);

  // Each new call starts again at frame 1, so the sound begun earlier does not continue.
  ASSERT_TRUE(PlaySoundFile(tick, false, sound.system()));
  EXPECT_EQ(Left(sound.Play(100)), Count(1, 100));
  ASSERT_TRUE(PlaySoundFile(tick, false, sound.system()));
  EXPECT_EQ(Left(sound.Play(100)), Count(1, 100));
  // After StopSoundFile the next 100 frames are all zero.
  StopSoundFile();
  EXPECT_EQ(Left(sound.Play(100)), std::vector<int>(100, 0));
}

TEST(PlaySoundFile, WhatCannotBePlayedAnswersFalseAndPlaysNothing) {
  SoundFixture sound(8000);
  TempDir dir;
  WriteFileBytes(dir.file("rifx.wav"),
                 WavBuilder().Riff(std::nullopt, "RIFX").Fmt(8000, 16, 1).Chunk("data", "ab").str());
  WriteFileBytes(dir.file("wide.wav"), WavBuilder().Riff().Fmt(8000, 24, 1).Chunk("data", "abc").str());
  WriteFileBytes(dir.file("empty.wav"), RampWav(0));
  ASSERT_EQ(::mkdir(dir.file("folder.wav").c_str(), 0700), 0);
  // Covers an absent file, a RIFX image, 24-bit data, empty data and a directory; each is tried
  // without and with waiting.
  for (const char* name : {"missing.wav", "rifx.wav", "wide.wav", "empty.wav", "folder.wav"}) {
    EXPECT_FALSE(PlaySoundFile(dir.file(name), false, sound.system())) << name;
    EXPECT_FALSE(PlaySoundFile(dir.file(name), true, sound.system())) << name;
  }
  EXPECT_EQ(Left(sound.Play(100)), std::vector<int>(100, 0));
}

TEST(PlaySoundFile, AWaitingPlayReturnsOnceTheSoundHasBeenPlayed) {
  SoundFixture sound(8000);
  TempDir dir;
  const std::string tick = dir.file("tick.wav");
  WriteFileBytes(tick, RampWav(600));

  std::atomic<bool> done = false;
  bool played = false;
  uint64_t frameAtReturn = 0;
  // The waiting call blocks, so it runs on its own thread while this thread renders the device 20
  // frames at a time, for at most 2000 steps.
  std::thread player([&] {
    played = PlaySoundFile(tick, true, sound.system());
    frameAtReturn = sound.device().Frame();
    done = true;
  });
  std::vector<int> out;
  for (int i = 0; i < 2000 && !done; ++i) {
    const std::vector<int> piece = Left(sound.Play(20));
    out.insert(out.end(), piece.begin(), piece.end());
    std::this_thread::sleep_for(1ms);
  }
  player.join();

  ASSERT_TRUE(played);
  // The sound's start is located by its first sample, 1; the 600 values from there must be the
  // whole ramp.
  const auto first = std::find(out.begin(), out.end(), 1);
  ASSERT_NE(first, out.end());
  const auto start = size_t(first - out.begin());
  ASSERT_GE(out.size(), start + 600);
  EXPECT_EQ(std::vector<int>(first, first + 600), Count(1, 600));
  // The device frame at return is at least start + 600, so the call did not return before the last
  // frame was rendered.
  EXPECT_GE(frameAtReturn, start + 600);
}

}  // namespace
