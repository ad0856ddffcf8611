/*
 * Drives the mixer through SoundFixture, which plays frames and returns them as (left, right)
 * pairs. The tests cover volume and pan, summing and clipping, output volume, 8-bit input,
 * resampling and cursor speed, frequency limits, one-shot versus looped play, writes that wrap,
 * refused formats, batches that start and stop buffers on one frame, joining the last release, and
 * the real-time clock of VirtualDevice.
 */
#include "SoundFixture.h"

#include "platform/sound/SoundError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

// A looping 16-bit stereo buffer holding one value on each side.
std::unique_ptr<PlayBuffer> Constant(SoundSystem& system, int16_t left, int16_t right, uint32_t frames = 64) {
  // Each 16-bit stereo frame is 4 bytes, so frames * 4 bytes holds the whole constant.
  auto buffer = system.CreatePlayBuffer(MakePcmFormat(8000, 16, 2), frames * 4);
  std::vector<int16_t> samples;
  for (uint32_t i = 0; i < frames; ++i) samples.insert(samples.end(), {left, right});
  const auto bytes = Pcm16(samples);
  buffer->Write(0, bytes.data(), uint32_t(bytes.size()));
  return buffer;
}

TEST(Mixer, VolumeAndPanAttenuateAndNeverAmplify) {
  struct Case {
    int volume, pan;
    int left, right;
  } cases[] = {
      {0, 0, 10000, 10000},
      {-600, 0, 5012, 5012},
      {0, 600, 5012, 10000},
      {0, -600, 10000, 5012},
      {-600, 600, 2512, 5012},
      {-10000, 0, 0, 0},
      {500, 0, 10000, 10000},  // clamped to 0: never louder
                               // than the data
      {0, 20000, 0, 10000},    // clamped to full right
  };
  for (const Case& c : cases) {
    SoundFixture sound;
    auto buffer = Constant(sound.system(), 10000, 10000);
    buffer->SetVolume(c.volume);
    buffer->SetPan(c.pan);
    buffer->Play(true);
    const auto out = sound.Play(4);
    EXPECT_EQ(out[3], std::make_pair(c.left, c.right)) << "volume " << c.volume << " pan " << c.pan;
  }
}

TEST(Mixer, SumsAndClips) {
  SoundFixture sound;
  auto a = Constant(sound.system(), 30000, -30000);
  auto b = Constant(sound.system(), 30000, -30000);
  auto c = Constant(sound.system(), -100, 100);
  for (auto* buffer : {a.get(), b.get(), c.get()}) buffer->Play(true);
  // 30000 + 30000 - 100 = 59900 clips to 32767, and the negated sum clips to -32768.
  EXPECT_EQ(sound.Play(1)[0], std::make_pair(32767, -32768));
  c->Stop();
  a->SetVolume(-10000);
  // With c stopped and a silenced by -10000, only b is heard.
  EXPECT_EQ(sound.Play(1)[0], std::make_pair(30000, -30000));
}

TEST(Mixer, OutputVolumeScalesEachSideOfTheMix) {
  SoundFixture sound;
  auto a = Constant(sound.system(), 20000, -20000);
  a->Play(true);
  // From the results, the high 16 bits scale the right side and the low 16 bits scale the left.
  // 0x7FFF of 0xFFFF halves -20000 to about -10000, and all ones leaves the mix unchanged.
  sound.system().GetMixer().SetOutputVolume(0x7FFF0000);  // right about half, left silent
  EXPECT_EQ(sound.Play(1)[0], std::make_pair(0, -10000));
  sound.system().GetMixer().SetOutputVolume(0xFFFFFFFF);
  EXPECT_EQ(sound.Play(1)[0], std::make_pair(20000, -20000));
}

TEST(Mixer, EightBitMonoFeedsBothSides) {
  SoundFixture sound;
  auto buffer = sound.system().CreatePlayBuffer(MakePcmFormat(8000, 8, 1), 8);
  const uint8_t data[8] = {192, 64, 128, 255, 0, 128, 128, 128};
  buffer->Write(0, data, 8);
  buffer->Play(false);
  const auto out = sound.Play(6);
  // Unsigned 8-bit samples are centred on 128 and shifted left by 8: (192 - 128) * 256 = 16384,
  // (255 - 128) * 256 = 32512 and (0 - 128) * 256 = -32768.
  const int expected[6] = {16384, -16384, 0, 32512, -32768, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], std::make_pair(expected[i], expected[i])) << i;
}

// A 16-bit mono ramp 0, 1000, 2000, ... played at several frequencies on an 8 kHz device.
TEST(Mixer, ResamplesByFrequencyAndMovesTheCursorAtThatRate) {
  struct Case {
    uint32_t bufferRate, frequency;
    std::vector<int> expected;
    uint32_t cursorAfter8;
  } cases[] = {
      {8000, 0, {0, 1000, 2000, 3000}, 16},   {4000, 0, {0, 500, 1000, 1500}, 8},
      {8000, 4000, {0, 500, 1000, 1500}, 8},  {8000, 16000, {0, 2000, 4000, 6000}, 32},
      {8000, 6000, {0, 750, 1500, 2250}, 12},
  };
  for (const Case& c : cases) {
    SoundFixture sound;
    auto buffer = sound.system().CreatePlayBuffer(MakePcmFormat(c.bufferRate, 16, 1), 64);
    std::vector<int16_t> ramp;
    for (int i = 0; i < 32; ++i) ramp.push_back(int16_t(i * 1000));
    buffer->Write(0, Pcm16(ramp).data(), 64);
    ASSERT_TRUE(buffer->SetFrequency(c.frequency));
    EXPECT_EQ(buffer->Frequency(), c.frequency ? c.frequency : c.bufferRate);
    buffer->Play(true);
    const auto out = sound.Play(4);
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(out[i].first, c.expected[i]) << c.bufferRate << " at " << c.frequency << " frame " << i;
    sound.Play(4);
    EXPECT_EQ(buffer->PlayCursor(), c.cursorAfter8) << c.bufferRate << " at " << c.frequency;
  }
}

TEST(Mixer, RefusesFrequenciesOutOfRangeAndKeepsTheOldOne) {
  SoundFixture sound;
  auto buffer = sound.system().CreatePlayBuffer(MakePcmFormat(44100, 16, 2), 4000);
  ASSERT_TRUE(buffer->SetFrequency(22050));
  // The accepted range is 100 to 400000 inclusive. A refused value leaves 22050 in place.
  for (uint32_t hz : {1u, 99u, 400001u}) {
    EXPECT_FALSE(buffer->SetFrequency(hz)) << hz;
    EXPECT_EQ(buffer->Frequency(), 22050u);
  }
  EXPECT_TRUE(buffer->SetFrequency(100));
  EXPECT_TRUE(buffer->SetFrequency(400000));
}

TEST(Mixer, PlaysOnceIntoSilenceOrLoopsRoundTheRing) {
  SoundFixture sound;
  auto once = Constant(sound.system(), 1000, 1000, 4);
  once->Play(false);
  const auto out = sound.Play(6);
  EXPECT_EQ(out[3].first, 1000);
  // A one-shot buffer gives silence once its four frames are done and reports that it has stopped.
  EXPECT_EQ(out[4].first, 0);
  EXPECT_FALSE(once->Playing());

  auto looped = Constant(sound.system(), 1000, 1000, 4);
  // Positions round down to a 4-byte frame, so 9 becomes 8.
  looped->SetCurrentPosition(9);  // rounds down to frame 2
  EXPECT_EQ(looped->PlayCursor(), 8u);
  looped->Play(true);
  sound.Play(3);
  EXPECT_TRUE(looped->Playing());
  // Looping 3 frames from frame 2 plays frames 2, 3 and 0 and ends on frame 1, byte 4.
  EXPECT_EQ(looped->PlayCursor(), 4u);
  // 16 equals the buffer size, one past the last valid byte.
  EXPECT_THROW(looped->SetCurrentPosition(16), ERangeError);
}

TEST(Mixer, WritesWrapRoundTheEndOfTheBuffer) {
  SoundFixture sound;
  auto buffer = sound.system().CreatePlayBuffer(MakePcmFormat(8000, 16, 1), 8);
  const auto bytes = Pcm16({1, 2, 3});
  // The 8 bytes hold four mono frames. Values 1 and 2 fill frames 2 and 3, and 3 wraps to frame 0,
  // so frame 1 stays 0.
  buffer->Write(4, bytes.data(), 6);
  buffer->Play(false);
  const auto out = sound.Play(4);
  EXPECT_EQ(out[0].first, 3);
  EXPECT_EQ(out[2].first, 1);
  EXPECT_EQ(out[3].first, 2);
  // Offset 8 equals the size, and 10 bytes exceed it; both throw.
  EXPECT_THROW(buffer->Write(8, bytes.data(), 2), ERangeError);
  EXPECT_THROW(buffer->Write(0, bytes.data(), 10), ERangeError);
}

TEST(Mixer, RefusesFormatsItCannotPlay) {
  SoundFixture sound;
  const PcmFormat good = MakePcmFormat(44100, 16, 2);
  std::vector<std::pair<const char*, PcmFormat>> bad;
  const auto with = [&](const char* what, auto change) {
    PcmFormat f = good;
    change(f);
    bad.emplace_back(what, f);
  };
  with("not PCM", [](PcmFormat& f) { f.formatTag = 3; });
  with("no channels", [](PcmFormat& f) { f = MakePcmFormat(44100, 16, 0); });
  with("three channels", [](PcmFormat& f) { f = MakePcmFormat(44100, 16, 3); });
  with("24 bits", [](PcmFormat& f) { f = MakePcmFormat(44100, 24, 2); });
  with("block align", [](PcmFormat& f) { f.blockAlign = 2; });
  with("byte rate", [](PcmFormat& f) { f.avgBytesPerSec = 1000; });
  with("rate 0", [](PcmFormat& f) { f = MakePcmFormat(0, 16, 2); });
  with("rate 99", [](PcmFormat& f) { f = MakePcmFormat(99, 16, 2); });
  with("rate 400001", [](PcmFormat& f) { f = MakePcmFormat(400001, 16, 2); });
  for (const auto& [what, format] : bad) {
    try {
      sound.system().CreatePlayBuffer(format, 4000);
      ADD_FAILURE() << what << " was accepted";
    } catch (const ESoundError& e) {
      EXPECT_STREQ(e.what(), "Sound Buffer cannot be made") << what;
    }
  }
  // Two bytes are smaller than one 4-byte stereo frame.
  EXPECT_THROW(sound.system().CreatePlayBuffer(good, 2), ESoundError);
  EXPECT_NO_THROW(sound.system().CreatePlayBuffer(MakePcmFormat(100, 8, 1), 100));
  // A single 16-bit stereo frame is enough at the top rate.
  EXPECT_NO_THROW(sound.system().CreatePlayBuffer(MakePcmFormat(400000, 16, 2), 4));
}

// Eight buffers released in one loop, with the device running between the releases, start on
// the same frame: the output goes from silence to all eight at once.
TEST(Mixer, BuffersReleasedInOneBatchStartOnTheSameFrame) {
  SoundFixture sound;
  std::vector<std::unique_ptr<PlayBuffer>> buffers;
  for (int i = 0; i < 8; ++i) buffers.push_back(Constant(sound.system(), 1000, 1000));
  std::vector<std::pair<int, int>> out;
  const auto run = [&](size_t frames) {
    const auto played = sound.Play(frames);
    out.insert(out.end(), played.begin(), played.end());
  };
  {
    SoundBatch batch(sound.system().GetMixer());
    for (auto& buffer : buffers) {
      buffer->Play(true);
      // Play reports playing at once even though nothing sounds until the batch closes.
      EXPECT_TRUE(buffer->Playing());
      run(3);
    }
  }
  run(2);
  ASSERT_EQ(out.size(), 26u);
  // Each of the 8 buffers ran 3 frames inside the batch, giving 24 silent frames; frame 24 sums
  // eight copies of 1000.
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(out[i].first, 0) << i;
  EXPECT_EQ(out[24].first, 8000);

  out.clear();
  {
    SoundBatch batch(sound.system().GetMixer());
    for (auto& buffer : buffers) {
      buffer->Stop();
      run(1);
    }
  }
  run(1);
  // Stopped buffers keep sounding until the batch closes, so all 8 frames inside carry 8000.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(out[i].first, 8000) << i;
  EXPECT_EQ(out[8].first, 0);
}

// A buffer started a little after a release of the mixer sounds as though that release had
// started it; started long after, or while a batch is open, it waits for the next release.
TEST(Mixer, ABufferJoinsTheLastReleaseOnlyWhenItCameJustBefore) {
  struct Case {
    const char* name;
    size_t framesSinceRelease;
    bool batchOpen;
    bool soundsAtOnce;
    // The ramp runs 1, 2, 3 and so on. Joining 3 frames after the release means frames 1 to 3
    // count as played, so 4 sounds first.
    int firstValue;  // of the ramp, once it sounds
  };
  const Case cases[] = {
      {"3 frames after the release", 3, false, true, 4},
      {"at the release", 0, false, true, 1},
      {"20 frames after, beyond the seat of 10", 20, false, false, 1},
      {"3 frames after, with the next batch open", 3, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFixture sound;
    Mixer& mixer = sound.system().GetMixer();
    auto ramp = sound.system().CreatePlayBuffer(MakePcmFormat(8000, 16, 2), 64 * 4);
    std::vector<int16_t> samples;
    for (int16_t i = 1; i <= 64; ++i) samples.insert(samples.end(), {i, i});
    const auto bytes = Pcm16(samples);
    ramp->Write(0, bytes.data(), uint32_t(bytes.size()));
    { SoundBatch released(mixer); }
    sound.Play(c.framesSinceRelease);
    std::optional<SoundBatch> next;
    if (c.batchOpen) next.emplace(mixer);
    // 10 is the most frames since the release that still lets the buffer join it. At 20 frames, or
    // with a batch open, Play waits and returns false.
    EXPECT_EQ(ramp->PlayFromLastRelease(true, 10), c.soundsAtOnce);
    EXPECT_EQ(sound.Play(1)[0].first, c.soundsAtOnce ? c.firstValue : 0);
    if (c.soundsAtOnce) continue;
    // With a batch open, closing it is the release. Otherwise a new empty batch is opened and
    // closed to make one.
    next.reset();
    if (!c.batchOpen) {
      SoundBatch released(mixer);
    }
    EXPECT_EQ(sound.Play(1)[0].first, c.firstValue);
  }
}

// Polls until the condition holds, for five seconds at the most.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(VirtualDevice, TheRealTimeClockSleepsWhileIdleAndWakesForAStartABatchOrACapture) {
  // The SoundSystem owns the device through the unique_ptr; the raw pointer is kept only to read
  // frames and set demand.
  auto* device = new VirtualDevice(8000, VirtualDevice::Clock::RealTime);
  SoundSystem system{std::unique_ptr<AudioBackend>(device)};
  // The first 50 ms let the clock settle into its sleep before the frame count is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t asleep = device->Frame();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(device->Frame(), asleep) << "the idle clock stepped";

  // 8000 frames make one second of one-shot sound, enough to still be playing while the loop
  // polls.
  auto buffer = Constant(system, 1000, 1000, 8000);
  buffer->Play(false);
  ASSERT_TRUE(Eventually([&] { return buffer->PlayCursor() > 0; })) << "a started buffer was not played";
  // The time slept went by as well: the device's frames follow the clock.
  EXPECT_GE(device->Frame(), asleep + 8000 / 5);
  buffer->Stop();

  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint32_t stoppedAt = buffer->PlayCursor();
  {
    SoundBatch batch(system.GetMixer());
    buffer->Play(false);
  }
  EXPECT_TRUE(Eventually([&] { return buffer->PlayCursor() > stoppedAt; })) << "a batch start was not played";
  buffer->Stop();

  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t beforeCapture = device->Frame();
  // Capture demand alone wakes the clock, with no buffer playing.
  device->SetCaptureDemand(8000);
  EXPECT_TRUE(Eventually([&] { return device->Frame() > beforeCapture; }))
      << "a capture did not wake the clock";
  // Dropping the demand back to 0 leaves the clock idle before the system is torn down.
  device->SetCaptureDemand(0);
}

}  // namespace
