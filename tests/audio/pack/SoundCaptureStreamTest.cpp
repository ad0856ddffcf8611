/*
 * Tests TSoundCaptureStream on the virtual device. It covers blocks passed to the OnFilledBuffer
 * handler, the buffer's size floor, overrun reports through the notification error handler,
 * choosing or refusing a capture format, and stopping or freeing the stream from inside its own
 * handler. Under PlayFixture, capture notifications run only when scheduler().TickAll is called,
 * and posted reports only at RunPostedCalls. The last test uses a real notification thread and
 * runs its queued calls with DrainSyncCalls.
 */
#include "PackFixture.h"

#include "audio/pack/SoundCaptureStream.h"
#include "platform/sound/SoundError.h"
#include "platform/core/FileStream.h"
#include "platform/core/SyncCall.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Fills a format record through MakePCMWaveFormatEx for the given rate, bits and channels.
TWaveFormat Pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
  TWaveFormat format;
  MakePCMWaveFormatEx(format, rate, bits, channels);
  return format;
}

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Little-endian: the byte at `at + i` supplies bits 8*i to 8*i+7.
  for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

// What the recorder does with each block: append it to a new WAV file.
TEST(SoundCaptureStream, BlocksAppendedToAWaveFileGiveAFileInTheCaptureFormat) {
  PlayFixture f;
  // Signal input: frame i captures left i and right -i, so each frame in the file can be checked
  // by its index.
  f.sound().device().SelectInput(VirtualDevice::kSignal);
  f.sound().device().SetSignal([](uint64_t i) {
    return std::array<int16_t, 2>{int16_t(i), int16_t(-int64_t(i))};
  });
  TempDir dir;
  const std::string name = dir.file("rec.wav");
  // The target is created and given 8000 Hz 16-bit stereo before Open(true), matching the capture
  // format below.
  TWaveFileStream target(name, fmCreate);
  target.SetPCMFormat(8000, 16, 2);
  target.Open(true);

  TSoundCaptureStream capture(f.sound().system());
  int blocks = 0;
  capture.SetOnFilledBuffer([&](TSoundCaptureStream& sender) {
    // Each call copies exactly the filled bytes of the block into the file.
    target.CopyFrom(sender, sender.FilledSize());
    ++blocks;
  });
  capture.Start(Pcm(8000, 16, 2));
  const TWaveFormat format = capture.FormatRecord();
  EXPECT_EQ(capture.GetFormatSize(), TWaveFormat::kBytes);
  EXPECT_EQ(format.formatTag, 1);
  EXPECT_EQ(format.blockAlign, 4);
  // 8000 frames per second * 4 bytes per frame = 32000.
  EXPECT_EQ(format.avgBytesPerSec, 32000u);

  // The device has not been stepped yet, so there is no block and the handler is not called.
  f.scheduler().TickAll();
  EXPECT_EQ(blocks, 0) << "nothing captured, no call";
  // Five 400-frame periods give five blocks, 2000 frames in all.
  f.Run(5);
  EXPECT_EQ(blocks, 5);
  target.Close();

  const std::string file = ReadFileBytes(name);
  // 46 header bytes plus 2000 frames of 4 bytes gives 8046.
  ASSERT_EQ(file.size(), 46u + 2000 * 4);
  EXPECT_EQ(U32At(file, 4), file.size() - 8);
  // The data size sits at offset 42, just before the data at 46.
  EXPECT_EQ(U32At(file, 42), 2000u * 4);
  for (int i = 0; i < 2000; ++i) {
    const size_t at = 46 + size_t(i) * 4;
    ASSERT_EQ(int16_t(uint16_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8)), int16_t(i)) << i;
    ASSERT_EQ(int16_t(uint16_t(uint8_t(file[at + 2]) | uint8_t(file[at + 3]) << 8)), int16_t(-i)) << i;
  }
}

// Expected sizes are the length in ms of the format's bytes, rounded down to whole frames, with
// 8000 as the floor. Examples: 44100 * 4 * 4.096 gives 722534 bytes, down to the frame multiple
// 722532; 11000 * 2 gives 22000; 5500 rises to 8000, and so does -5 ms.
TEST(SoundCaptureStream, TheBufferHoldsItsLengthButAtLeast8000Bytes) {
  const struct {
    uint32_t rate;
    uint16_t bits, channels;
    int lengthMs;
    int32_t holds;
  } cases[] = {
      {44100, 16, 2, 4096, 722532},  // 722534 bytes, down to whole frames
      {11000, 8, 2, 1000, 22000},
      {5500, 8, 1, 1000, 8000},
      {8000, 16, 1, -5, 8000},
  };
  for (const auto& c : cases) {
    SoundFixture sound(8000);
    TSoundCaptureStream capture(sound.system());
    capture.SetBufferLength(c.lengthMs);
    capture.Start(Pcm(c.rate, c.bits, c.channels));
    // Six seconds of device frames overfill each of these buffers, so FilledSize shows the full
    // capacity and an overrun is counted.
    sound.device().Step(8000 * 6);
    EXPECT_EQ(capture.FilledSize(), c.holds) << c.rate << " Hz, " << c.lengthMs << " ms";
    EXPECT_GT(capture.OverrunBytes(), 0u);
  }
}

// Each loss is told once, from the event loop after the block at hand is read, one report at
// a time; capture goes on while a report shows and a loss meanwhile is told after it.
TEST(SoundCaptureStream, AnOverrunIsToldAfterTheBlockIsReadAndNeverHoldsCapture) {
  PlayFixture f;
  TSoundCaptureStream capture(f.sound().system());
  std::vector<size_t> blocks;
  capture.SetOnFilledBuffer([&](TSoundCaptureStream& sender) {
    std::vector<uint8_t> block(size_t(sender.FilledSize()));
    sender.ReadBuffer(block.data(), int32_t(block.size()));
    blocks.push_back(block.size());
  });
  std::vector<std::string> reports;
  std::vector<size_t> blocksReadWhenTold;
  SetNotificationErrorHandler([&](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      reports.push_back(e.Message());
    }
    blocksReadWhenTold.push_back(blocks.size());
    // While the first report shows, more frames arrive and are ticked: a second overrun happens,
    // but the nested RunPostedCalls does not tell it yet.
    if (reports.size() == 1) {  // the report shows: the event loop goes on under it
      f.sound().device().Step(6000);
      f.scheduler().TickAll();
      RunPostedCalls();
    }
  });
  // A length of 0 falls to the 8000-byte floor, which is 4000 16-bit mono frames.
  capture.SetBufferLength(0);
  capture.Start(Pcm(8000, 16, 1));  // 8000 bytes: 4000 frames
  // 6000 frames into a 4000-frame buffer loses 2000 frames, the 4000 bytes named in the report.
  f.sound().device().Step(6000);
  f.scheduler().TickAll();
  // The loss is only posted during the tick; the RunPostedCalls below delivers it.
  EXPECT_TRUE(reports.empty()) << "told from inside capture";
  RunPostedCalls();
  f.Run(1);
  RunPostedCalls();
  f.Run(3);
  RunPostedCalls();
  SetNotificationErrorHandler(nullptr);

  const std::string lost =
      "Sound Capture Buffer overrun: 4000 captured bytes were lost before they were read";
  EXPECT_EQ(reports, std::vector<std::string>({lost, lost}));
  EXPECT_EQ(blocksReadWhenTold, std::vector<size_t>({1, 3}));
  // Two full 8000-byte blocks (the second from the overrun inside the report), then one 800-byte
  // block (400 frames) per period. The second report comes after block 3, at the next
  // RunPostedCalls.
  EXPECT_EQ(blocks, std::vector<size_t>({8000, 8000, 800, 800, 800, 800}));
  EXPECT_TRUE(capture.Capturing());
}

TEST(SoundCaptureStream, StartsInTheListedFormatOrRefusesWhatItCannotCapture) {
  SoundFixture sound(8000);
  TSoundCaptureStream capture(sound.system());
  // An index equal to the list's size is one past its end, so Start throws ERangeError.
  capture.SetCaptureFormat(int(capture.CaptureFormats().size()));
  EXPECT_THROW(capture.Start(), ERangeError);
  capture.SetCaptureFormat(3);
  capture.Start();
  EXPECT_TRUE(capture.Capturing());
  const TWaveFormat started = capture.FormatRecord();
  // The started format, rebuilt as a PCM record with tag 1, must equal entry 3 of the list.
  EXPECT_EQ(PcmFormat({1, started.channels, started.samplesPerSec, started.avgBytesPerSec, started.blockAlign,
                       started.bitsPerSample}),
            capture.CaptureFormats()[3]);

  try {
    // 24-bit stereo cannot be captured; the failed Start also leaves the stream not capturing.
    capture.Start(Pcm(8000, 24, 2));
    FAIL() << "no error";
  } catch (const ESoundError& e) {
    EXPECT_EQ(e.Message(), "Sound Capture Buffer cannot be made");
  }
  EXPECT_FALSE(capture.Capturing());
}

// With a real notification thread: the level meter may stop or even free the stream from
// inside the stream's own handler.
TEST(SoundCaptureStream, StoppedOrFreedFromInsideItsOwnHandlerWithoutHanging) {
  // First the handler stops its own stream, then it destroys it.
  for (const bool free : {false, true}) {
    SoundFixture sound(8000);
    auto capture = std::make_unique<TSoundCaptureStream>(sound.system());
    bool called = false;
    // The handler captures the unique_ptr by reference, so the freeing pass resets it and destroys
    // the stream inside its own handler.
    capture->SetOnFilledBuffer([&](TSoundCaptureStream& sender) {
      called = true;
      if (free)
        capture.reset();
      else
        sender.Stop();
    });
    capture->Start(Pcm(8000, 16, 1));
    // 400 frames fill a block. The notification thread queues the handler, and DrainSyncCalls runs
    // it on this thread, waiting at most 2 s.
    sound.device().Step(400);
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (!called && std::chrono::steady_clock::now() < end) {
      DrainSyncCalls();
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(called) << free;
    EXPECT_TRUE(free ? capture == nullptr : !capture->Capturing()) << free;
  }
}

}  // namespace
