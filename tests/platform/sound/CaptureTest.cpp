/*
 * Drives capture buffers from SoundFixture's virtual device. It covers the order of the format
 * list, ring cursors and overrun, conversion to the buffer's format, loopback of the mix and input
 * levels, resampling of caller PCM, refused formats, and how a CaptureHub lines up a started
 * capture with the frame the mixer next sounds. Each test feeds frames with device().Step or
 * hub->Deliver and reads the result back out of the buffer.
 */
#include "SoundFixture.h"

#include "platform/sound/SoundError.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Reads everything that is filled, which must all come back in one Read, and decodes the bytes as
// little-endian 16-bit samples.
std::vector<int16_t> ReadAll16(CaptureBuffer& buffer) {
  std::vector<uint8_t> bytes(buffer.FilledSize());
  EXPECT_EQ(buffer.Read(bytes.data(), uint32_t(bytes.size())), bytes.size());
  std::vector<int16_t> samples;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    samples.push_back(int16_t(uint16_t(bytes[i] | (bytes[i + 1] << 8))));
  return samples;
}

TEST(Capture, FormatsComeRateFirstThenBitsThenChannels) {
  const auto formats = CaptureFormats();
  // 28 formats means four per rate over seven rates: two bit depths times two channel counts, with
  // mono first. That is why index 4 starts 11025 and index 12 starts 33075.
  ASSERT_EQ(formats.size(), 28u);
  EXPECT_EQ(formats[0], MakePcmFormat(8000, 8, 1));
  EXPECT_EQ(formats[1], MakePcmFormat(8000, 8, 2));
  EXPECT_EQ(formats[2], MakePcmFormat(8000, 16, 1));
  EXPECT_EQ(formats[4], MakePcmFormat(11025, 8, 1));
  EXPECT_EQ(formats[12], MakePcmFormat(33075, 8, 1));
  EXPECT_EQ(formats[27], MakePcmFormat(96000, 16, 2));
}

// A 100-frame 16-bit stereo ring fed frame i = (i, -i).
TEST(Capture, CursorsWrapAndAnOverrunDropsTheOldestAndIsCounted) {
  SoundFixture sound;
  sound.device().SelectInput(VirtualDevice::kSignal);
  sound.device().SetSignal([](uint64_t i) {
    return std::array<int16_t, 2>{int16_t(i), int16_t(-int64_t(i))};
  });
  // The ring is 400 bytes, which is 100 frames of 4 bytes each.
  auto buffer = sound.system().CreateCaptureBuffer(MakePcmFormat(8000, 16, 2), 400);
  sound.device().Step(10);
  // These 10 frames come before Start and are not captured, so capture begins at signal frame 10.
  EXPECT_EQ(buffer->FilledSize(), 0u) << "nothing before Start";
  buffer->Start();
  sound.device().Step(60);
  // 60 frames times 4 bytes gives 240 bytes.
  EXPECT_EQ(buffer->CaptureCursor(), 240u);
  EXPECT_EQ(buffer->FilledSize(), 240u);
  std::vector<uint8_t> head(200);
  // This takes 50 frames, signal frames 10 to 59.
  EXPECT_EQ(buffer->Read(head.data(), 200), 200u);
  EXPECT_EQ(buffer->ReadCursor(), 200u);

  sound.device().Step(60);
  // 480 bytes have been written in total, and 480 mod 400 leaves the capture cursor at 80. Filled
  // is 240 - 200 + 240 = 280, which is 70 frames starting at signal frame 60.
  EXPECT_EQ(buffer->CaptureCursor(), 80u);
  EXPECT_EQ(buffer->FilledSize(), 280u);
  auto samples = ReadAll16(*buffer);
  ASSERT_EQ(samples.size(), 140u);
  for (int i = 0; i < 70; ++i) {
    EXPECT_EQ(samples[2 * i], 60 + i);
    EXPECT_EQ(samples[2 * i + 1], -(60 + i));
  }
  EXPECT_EQ(buffer->OverrunBytes(), 0u);

  // 150 frames are 600 bytes into an empty 400-byte ring, so 200 bytes are lost. Frames 130 to 279
  // came in, the oldest 50 were dropped, and reading starts at 180. Sample 198 is the left of the
  // 100th frame kept, 279.
  sound.device().Step(150);
  EXPECT_EQ(buffer->FilledSize(), 400u);
  EXPECT_EQ(buffer->OverrunBytes(), 200u);
  samples = ReadAll16(*buffer);
  EXPECT_EQ(samples.front(), 180);
  EXPECT_EQ(samples[198], 279);

  buffer->Stop();
  sound.device().Step(10);
  EXPECT_FALSE(buffer->Capturing());
  EXPECT_EQ(buffer->FilledSize(), 0u);
}

TEST(Capture, ConvertsToTheBuffersRateBitsAndChannels) {
  SoundFixture sound;
  sound.device().SelectInput(VirtualDevice::kSignal);
  sound.device().SetSignal([](uint64_t i) {
    // Left is 256 * (i % 100) and right is 256 more than left, so the mean is 256 * (i % 100) +
    // 256.
    const auto v = int16_t(256 * (i % 100));
    return std::array<int16_t, 2>{v, int16_t(v + 512)};
  });
  auto buffer = sound.system().CreateCaptureBuffer(MakePcmFormat(4000, 8, 1), 100);
  buffer->Start();
  sound.device().Step(40);
  std::vector<uint8_t> bytes(buffer->FilledSize());
  buffer->Read(bytes.data(), uint32_t(bytes.size()));
  ASSERT_GE(bytes.size(), 19u);
  for (size_t k = 0; k < bytes.size(); ++k)
    EXPECT_EQ(bytes[k], 128 + 2 * k + 1) << k;  // mean of both sides, every second frame
}

TEST(Capture, LoopbackRecordsTheMixAndLevelsScaleTheInput) {
  SoundFixture sound;
  sound.device().SelectInput(VirtualDevice::kLoopback);
  // The 16 bytes hold four 16-bit stereo frames, looped.
  auto played = sound.system().CreatePlayBuffer(MakePcmFormat(8000, 16, 2), 16);
  const auto data = Pcm16({100, -100, 200, -200, 300, -300, 400, -400});
  played->Write(0, data.data(), 16);
  played->Play(true);
  auto buffer = sound.system().CreateCaptureBuffer(MakePcmFormat(8000, 16, 2), 4000);
  buffer->Start();
  sound.device().Step(4);
  EXPECT_EQ(ReadAll16(*buffer), std::vector<int16_t>({100, -100, 200, -200, 300, -300, 400, -400}));

  sound.device().SetLevel(VirtualDevice::kLoopback, {InputLevel::kNormal / 2, 0});
  EXPECT_EQ(sound.device().Level(VirtualDevice::kLoopback), InputLevel({32768, 0}));
  EXPECT_EQ(sound.device().Level(VirtualDevice::kSignal), InputLevel());
  sound.device().Step(2);
  // Playback continues at the loop's frame 0. The left side is halved (100 becomes 50, 200 becomes
  // 100) and the right side is muted.
  EXPECT_EQ(ReadAll16(*buffer), std::vector<int16_t>({50, 0, 100, 0}));
}

TEST(Capture, DataInputPlaysCallersPcmOnceAtTheDevicesRate) {
  SoundFixture sound;
  sound.device().SelectInput(VirtualDevice::kPcm);
  sound.device().SetPcm(MakePcmFormat(4000, 16, 1), Pcm16({0, 1000, 2000}));
  auto buffer = sound.system().CreateCaptureBuffer(MakePcmFormat(8000, 16, 1), 4000);
  buffer->Start();
  sound.device().Step(7);
  // The 4000 Hz data at double the rate places a midpoint between each pair. Once it has played
  // through, the input gives silence.
  EXPECT_EQ(ReadAll16(*buffer), std::vector<int16_t>({0, 500, 1000, 1500, 2000, 0, 0}));
}

TEST(Capture, RefusesFormatsItCannotCapture) {
  SoundFixture sound;
  for (const PcmFormat& format :
       {MakePcmFormat(44100, 24, 2), MakePcmFormat(44100, 16, 3), MakePcmFormat(50, 8, 1)}) {
    try {
      sound.system().CreateCaptureBuffer(format, 8000);
      ADD_FAILURE() << format.bitsPerSample << " bits, " << format.channels << " channels accepted";
    } catch (const ESoundError& e) {
      EXPECT_STREQ(e.what(), "Sound Capture Buffer cannot be made");
    }
  }
}

// A hub at 8000 Hz whose mixer frame 0 sounds at second 10: a capture started now begins
// with the frame taken as the frame the mixer releases next sounds, however early or late the
// device delivers it and however late the release comes after the start; with no release in
// half a second, with the frame taken at second 10. Deliveries that tell no time are kept until
// one does, which places them; for a second at most, then the stream's rough time places them.
// Deliveries are 100 frames; the device's frame n is (n, n).
TEST(Capture, AStartedCaptureBeginsWithTheFrameTakenWhenTheMixNextSounds) {
  struct Case {
    const char* name;
    std::vector<std::optional<double>> deliveries;   // the first frame's time
    std::vector<int16_t> firstLefts;                 // the first lefts the buffer reads
    std::optional<uint64_t> release = 0;             // the mixer frame released after the start
    size_t releaseAfter = 0;                         // deliveries before the release
    std::optional<double> roughlyAt = std::nullopt;  // every delivery's time by the stream's latency
  };
  // 81 deliveries of 100 frames is 8100 frames, just over one second at 8000 Hz.
  const std::vector<std::optional<double>> aSecondUntold(81);
  // Delivery times step 100/8000 = 0.0125 s apart, like deliveries that follow each other
  // directly.
  const auto timed = [](double from, int count) {
    std::vector<std::optional<double>> times;
    for (int i = 0; i < count; ++i) times.push_back(from + i * 100 / 8000.0);
    return times;
  };
  // Worked placements. A delivery at 9.99 is 0.01 s, or 80 frames, early, so left 80 comes first.
  // Release 160 sounds at 10.02, which is 240 frames after 9.99. An untold first delivery before
  // one told 9.99 is placed at 9.9775, 180 frames early. A rough time of 9.995 is 40 frames early.
  // 10.0005 is 4 frames late, so four silent frames come first.
  const Case cases[] = {
      {"released 40 frames on", {10.0}, {40, 41, 42}, 40},
      {"taken before: the frames before second 10 are dropped", {9.99}, {80, 81, 82}},
      {"a whole delivery before it", {9.98, 9.9925}, {160, 161, 162}},
      {"taken after: silence keeps the place", {10.0005}, {0, 0, 0, 0, 0, 1}},
      {"released after two deliveries came: they wait for it", timed(9.99, 3), {240, 241, 242}, 160, 2},
      {"no release in half a second: where the capture started", timed(9.99, 41), {80, 81, 82}, std::nullopt},
      {"no time told at first: the first delivery that tells places it",
       {std::nullopt, 9.99},
       {180, 181, 182}},
      {"what came before the first time told is kept", {std::nullopt, 10.01}, {20, 21, 22}},
      {"no time told for a second: nothing is dropped", aSecondUntold, {0, 1, 2}},
      {"no time told for a second: placed by the stream's latency", aSecondUntold, {40, 41, 42}, 0, 0, 9.995},
      {"times a second away: as delivered", {12.0}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hub = std::make_shared<CaptureHub>(8000);
    CaptureBuffer buffer(hub, MakePcmFormat(8000, 16, 2), 40000);
    // Mixer frame r then sounds at 10 + r / 8000; release 40, for example, sounds at 10.005.
    hub->NoteNextSounding(0, 10.0);
    buffer.Start();
    int16_t n = 0;
    for (size_t d = 0; d <= c.deliveries.size(); ++d) {
      // A release is noted before delivery releaseAfter. The loop makes one extra pass so that a
      // release after the last delivery is still noted.
      if (c.release && d == c.releaseAfter) hub->NoteRelease(*c.release);
      if (d == c.deliveries.size()) break;
      std::vector<int16_t> frames;
      // n keeps counting across deliveries, so every left value names its device frame.
      for (int i = 0; i < 100; ++i, ++n) frames.insert(frames.end(), {n, n});
      hub->Deliver(frames.data(), 100, c.deliveries[d], c.roughlyAt);
    }
    const auto samples = ReadAll16(buffer);
    ASSERT_GE(samples.size(), 2 * c.firstLefts.size());
    for (size_t i = 0; i < c.firstLefts.size(); ++i) EXPECT_EQ(samples[2 * i], c.firstLefts[i]) << i;
  }
}

TEST(RecordingInputs, VirtualDeviceListsItsInputsAndChoosesAmongThem) {
  SoundFixture sound;
  const auto inputs = sound.device().Inputs();
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_TRUE(inputs[VirtualDevice::kLoopback].monitor);
  EXPECT_FALSE(inputs[VirtualDevice::kSignal].monitor);
  EXPECT_EQ(sound.device().StudioMonitor(), VirtualDevice::kLoopback);
  sound.device().SelectInput(VirtualDevice::kLoopback);
  EXPECT_EQ(sound.device().SelectedInput(), VirtualDevice::kLoopback);
  // A negative index chooses silence rather than throwing, while index 4, one past the four
  // inputs, throws.
  sound.device().SelectInput(-1);
  EXPECT_EQ(sound.device().SelectedInput(), VirtualDevice::kSilence);
  EXPECT_THROW(sound.device().SelectInput(4), ERangeError);
  EXPECT_THROW(sound.device().Level(-1), ERangeError);
}

TEST(RecordingInputs, DescriptionsAreCutTo64Characters) {
  EXPECT_EQ(CutDescription(std::string(70, 'a')), std::string(64, 'a'));
  EXPECT_EQ(CutDescription(std::string(64, 'a')), std::string(64, 'a'));
  std::string czech;
  // "ž" takes two UTF-8 bytes, so the cut counts characters: 64 of them (128 bytes) are kept and
  // none is split.
  for (int i = 0; i < 70; ++i) czech += "ž";
  std::string expected;
  for (int i = 0; i < 64; ++i) expected += "ž";
  EXPECT_EQ(CutDescription(czech), expected);
}

}  // namespace
