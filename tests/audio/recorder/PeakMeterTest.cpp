/*
 * Checks the peak meter, which measures captured blocks and, while recording is switched on,
 * appends them to a target wave stream. A CaptureFixture feeds scripted frames to the virtual
 * device at 8000 Hz and ticks the capture handlers by hand, so each Capture call delivers one
 * block to the meter. No block is measured until start(true); Recording or Run turns appending on,
 * and every appended block raises OnProgress. A size limit or a failed write ends the recording
 * with an OnFault reason, and a freed target is dropped, while metering goes on in each case.
 * Header sizes are checked in real files, and durability in a stream that models a power cut.
 */
#include "CaptureFixture.h"

#include "audio/recorder/wavrecorder.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/SyncCall.h"
#include "platform/ui/Application.h"
#include "tests/support/PowerCutStream.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A new WAV image in memory, 8000 Hz 16-bit stereo, that the meter can append to.
struct MemoryTarget {
  // With the format set first, Open(true) begins an empty image: GetSize is 0 until the meter
  // appends.
  MemoryTarget() {
    wave.SetPCMFormat(8000, 16, 2);
    wave.Open(true);
  }
  TMemoryStream memory;
  TWaveStream wave{&memory};
};

// The arguments of one OnProgress call: the total data bytes after the block, the block's peaks,
// and that byte total in seconds.
struct Progress {
  int64_t bytes;
  TWSample vol;
  double spos;
};

// Frame i of a block: left rises by 10 a frame, right falls, so only the left has a maximum.
std::vector<Frame> Ramp(size_t count) {
  std::vector<Frame> frames(count);
  // The last left value of a block of n frames is 10 x (n - 1): 3990 for 400 frames and 990 for
  // 100.
  for (size_t i = 0; i < count; ++i) frames[i] = {int16_t(i * 10), int16_t(-int(i) * 10)};
  return frames;
}

// A level is the largest positive sample divided by 256 and truncated: 32767 gives 127, 256 and
// 511 give 1, 255 gives 0 and 512 gives 2. The 8-bit case gives 64 for 16384 and 127 for 32512.
TEST(PeakMeter, LevelsComeFromThePositiveHalfWavesOfTheLast100FramesOfABlock) {
  const struct {
    const char* what;
    uint16_t bits, channels;
    std::vector<std::vector<Frame>> blocks;
    int left, right;
  } cases[] = {
      {"only negative samples in the last 100 frames",
       16,
       2,
       {[] {
         // Full-scale frames come first, then 100 negative ones. Only the last 100 are measured,
         // and negative halves count as nothing, so both levels are 0.
         auto frames = Frames(100, {32767, 32767});
         auto tail = Frames(100, {-32768, -100});
         frames.insert(frames.end(), tail.begin(), tail.end());
         return frames;
       }()},
       0,
       0},
      {"full scale and one step", 16, 2, {Frames(100, {0, 0}, {{40, {32767, 256}}})}, 127, 1},
      {"just under one step", 16, 2, {Frames(100, {0, 0}, {{40, {255, 511}}})}, 0, 1},
      {"a short block is measured from its start, never from the older block's bytes",
       16,
       2,
       {Frames(200, {32767, 32767}), Frames(20, {0, 0}, {{0, {512, 0}}})},
       2,
       0},
      // 600 bytes: frames 100 to 199 are measured, the last 100 frames not.
      {"8-bit stereo leaves out its last 200 bytes",
       8,
       2,
       {Frames(300, {-32768, -32768}, {{150, {16384, 0}}, {120, {0, 32512}}, {250, {32512, 32512}}})},
       64,
       127},
      {"16-bit mono leaves out its last 200 bytes",
       16,
       1,
       {Frames(300, {0, 0}, {{120, {1024, 1024}}, {250, {32767, 32767}}})},
       4,
       4},
  };
  // Each case gets its own fixture and meter, so no block from one case reaches another case's
  // levels.
  for (const auto& c : cases) {
    CaptureFixture f;
    TPeakMeter meter(nullptr, f.system());
    const TWaveFormat format = Pcm(CaptureFixture::kRate, c.bits, c.channels);
    // The format is set before start(true), because a setFormat after start drops the capture
    // until the next start.
    meter.setFormat(&format);
    meter.start(true);
    for (const auto& block : c.blocks) f.Capture(block);
    EXPECT_EQ(meter.LeftLevel(), c.left) << c.what;
    EXPECT_EQ(meter.RightLevel(), c.right) << c.what;
  }
}

// The studio's road: an armed track's file, opened as it is, grows by every captured block.
TEST(PeakMeter, RecordingAppendsEveryBlockToTheTargetFileWhoseHeaderIsCommitted) {
  // The file already holds 10 frames, or 40 bytes, of data, and the meter must append after them.
  TempDir dir;
  const std::string name = dir.file("take.wav");
  const std::string head = Bytes(Frames(10, {7, -7}));
  WriteFileBytes(name, WavBuilder().Riff().Fmt(8000, 16, 2).Chunk("data", head).str());
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  std::vector<Progress> progress;
  meter.OnProgress = [&](TObject* sender, int64_t bytes, TWSample vol, double spos) {
    EXPECT_EQ(sender, &meter);
    progress.push_back({bytes, vol, spos});
  };
  {
    // The file is opened in read mode and seeked to its end. Recording(true) then switches the
    // stream to write mode and captures in its format, 8000 Hz 16-bit stereo, which is 32000 bytes
    // a second.
    TWaveFileStream target(name, fmOpenReadWrite);
    target.Open(false);
    target.Seek(0, soFromEnd);
    ASSERT_TRUE(meter.Recording(true, &target));
    EXPECT_FALSE(target.ReadMode());
    EXPECT_EQ(meter.CaptureFormat().avgBytesPerSec, 32000u) << "the target's format";
    meter.start(true);
    f.Capture(Ramp(400));
    f.Capture(Ramp(100));
    meter.Recording(false, nullptr);
    target.Close();
  }

  // One progress call per block, each carrying the data size so far, 40 + 1600 and then 2040, and
  // that size divided by 32000 as seconds.
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[0].bytes, 40 + 1600);
  EXPECT_EQ(progress[1].bytes, 40 + 1600 + 400);
  EXPECT_EQ(progress[0].vol, MakeWSample(3990, 0)) << "the maxima of the last 100 frames";
  EXPECT_EQ(progress[1].vol, MakeWSample(990, 0));
  EXPECT_DOUBLE_EQ(progress[0].spos, 1640 / 32000.0);
  EXPECT_DOUBLE_EQ(progress[1].spos, 2040 / 32000.0);

  // The file is the 46 header bytes plus 2040 data bytes, and its RIFF and data sizes have been
  // rewritten to match.
  const std::string file = ReadFileBytes(name);
  ASSERT_EQ(file.size(), 46u + 2040);
  EXPECT_EQ(U32At(file, 4), file.size() - 8);
  EXPECT_EQ(U32At(file, 42), 2040u);
  EXPECT_EQ(file.substr(46), head + Bytes(Ramp(400)) + Bytes(Ramp(100)));
}

TEST(PeakMeter, TheSwitchDecidesWhatIsAppendedAndMeteringGoesOnEitherWay) {
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  MemoryTarget target;
  int progress = 0;
  meter.OnProgress = [&](TObject*, int64_t, TWSample, double) { ++progress; };
  // Recording returns false, and keeps no target, both for a switch set to off and for a missing
  // target.
  EXPECT_FALSE(meter.Recording(false, &target.wave));
  EXPECT_FALSE(meter.Recording(true, nullptr)) << "no target, no recording";
  EXPECT_EQ(meter.Target(), nullptr);

  // setStream gives the meter a target without turning appending on. The block is metered (2560 /
  // 256 = 10), but nothing is written and no progress is raised.
  meter.setStream(&target.wave);
  meter.start(true);
  f.Capture(Frames(400, {2560, 0}));
  EXPECT_EQ(target.wave.GetSize(), 0);
  EXPECT_EQ(progress, 0);
  EXPECT_EQ(meter.LeftLevel(), 10);

  // Run(true) turns appending on for the target given by setStream.
  meter.Run(true);
  f.Capture(Frames(400, {2560, 0}));
  EXPECT_EQ(target.wave.GetSize(), 1600);
  EXPECT_EQ(progress, 1);

  // Without a capture stream Run changes nothing: the switch is still on after a new start.
  meter.stop();
  meter.Run(false);
  meter.start(true);
  f.Capture(Frames(400));
  // Silent frames are appended too: 1600 more bytes and one more progress call.
  EXPECT_EQ(target.wave.GetSize(), 3200);
  EXPECT_EQ(progress, 2);
}

TEST(PeakMeter, AfterSetStreamOrSetFormatNothingIsCapturedUntilStart) {
  const TWaveFormat format = Pcm(CaptureFixture::kRate, 16, 2);
  const std::function<void(TPeakMeter&)> calls[] = {
      [&](TPeakMeter& meter) { meter.setFormat(&format); },
      [](TPeakMeter& meter) { meter.setStream(nullptr); },
  };
  // Each call, made after start, drops the capture stream, so a block changes no level until
  // start(true) is called again.
  for (const auto& call : calls) {
    CaptureFixture f;
    TPeakMeter meter(nullptr, f.system());
    meter.setFormat(&format);
    meter.start(true);
    call(meter);
    EXPECT_FALSE(meter.HasCaptureStream());
    f.Capture(Frames(400, {32767, 32767}));
    EXPECT_EQ(meter.LeftLevel(), 0);
    meter.start(true);
    f.Capture(Frames(400, {32767, 32767}));
    EXPECT_EQ(meter.LeftLevel(), 127);
  }
}

TEST(PeakMeter, TheCaptureRateIsTheBaseRateTimesTheSpeedRoundedHalvesToEven) {
  // Without a base format, the meter falls back to 11000 Hz 8-bit stereo.
  SoundFixture sound;
  TPeakMeter fresh(nullptr, sound.system());
  EXPECT_EQ(fresh.CaptureFormat().samplesPerSec, 11000u) << "a fresh meter can start before it has a format";
  EXPECT_EQ(fresh.speed(), 1.0);

  const TWaveFormat cd = Pcm(44100, 16, 2), odd = Pcm(11025, 16, 1);
  // The rate is the base rate times the speed, with an exact half rounded to the even neighbour:
  // 11025 x 0.5 = 5512.5 gives 5512, and 44100 x 1.5 = 66150. Bits and channels follow the base,
  // block align is channels x bits / 8, and the byte rate is rate x align, as in 5512 x 2 = 11024.
  const struct {
    const TWaveFormat* base;
    double speed;
    uint32_t rate;
    uint16_t bits, channels, align;
    uint32_t avg;
  } cases[] = {
      {nullptr, 1.0, 11000, 8, 2, 2, 22000},
      {nullptr, 0.5, 5500, 8, 2, 2, 11000},
      {&cd, 1.5, 66150, 16, 2, 4, 264600},
      {&odd, 0.5, 5512, 16, 1, 2, 11024},
  };
  for (const auto& c : cases) {
    // Both orders of setSpeed and setFormat must give the same capture format, while BaseFormat
    // keeps the unscaled rate.
    for (const bool speedFirst : {true, false}) {
      TPeakMeter meter(nullptr, sound.system());
      if (speedFirst) meter.setSpeed(c.speed);
      meter.setFormat(c.base);
      if (!speedFirst) meter.setSpeed(c.speed);
      const TWaveFormat& capture = meter.CaptureFormat();
      EXPECT_EQ(capture.formatTag, 1);
      EXPECT_EQ(capture.samplesPerSec, c.rate) << c.speed;
      EXPECT_EQ(capture.bitsPerSample, c.bits);
      EXPECT_EQ(capture.channels, c.channels);
      EXPECT_EQ(capture.blockAlign, c.align);
      EXPECT_EQ(capture.avgBytesPerSec, c.avg);
      EXPECT_EQ(meter.BaseFormat().samplesPerSec, c.base ? c.base->samplesPerSec : 11000u);
    }
  }
}

TEST(PeakMeter, ATargetThatIsFreedIsDroppedAndNeverTouched) {
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  auto target = std::make_unique<MemoryTarget>();
  int progress = 0;
  meter.OnProgress = [&](TObject*, int64_t, TWSample, double) { ++progress; };
  meter.Recording(true, &target->wave);
  meter.start(true);
  f.Capture(Frames(400));
  EXPECT_EQ(progress, 1);

  // Once the target is freed the meter forgets it: later blocks raise no progress and touch no
  // stream, yet levels are still measured (25600 / 256 = 100).
  target.reset();
  EXPECT_EQ(meter.Target(), nullptr);
  f.Capture(Frames(400, {25600, 0}));
  EXPECT_EQ(progress, 1);
  EXPECT_EQ(meter.LeftLevel(), 100) << "metering goes on";
}

// The main window may stop the meter or change its target from inside the progress event.
TEST(PeakMeter, ChangingTheTargetFromInsideTheProgressEventSaysLockedAndGoesOn) {
  std::vector<std::string> messages;
  // Message boxes go to this hook, which records each text and answers IDOK, so no dialog blocks
  // the test.
  Application->MessageBoxHook = [&](const std::string& text, const std::string&, uint32_t) {
    messages.push_back(text);
    return IDOK;
  };
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  MemoryTarget target;
  int progress = 0;
  // setStream is called from inside the event, and the meter answers that call with a "Locked"
  // message box.
  meter.OnProgress = [&](TObject*, int64_t, TWSample, double) {
    ++progress;
    meter.setStream(nullptr);
  };
  meter.Recording(true, &target.wave);
  meter.start(true);
  f.Capture(Frames(400));
  f.Capture(Frames(400));
  // Called again from outside any event, setStream shows no message.
  meter.setStream(&target.wave);
  Application->MessageBoxHook = nullptr;

  // The second block is neither appended nor reported and the capture stream is gone, so the
  // target holds only the first block's 1600 bytes.
  EXPECT_EQ(progress, 1);
  EXPECT_EQ(messages, std::vector<std::string>{"Locked"}) << "only from inside the event";
  EXPECT_FALSE(meter.HasCaptureStream());
  EXPECT_EQ(target.wave.GetSize(), 1600);
}

// Without a ManualScheduler, the capture handlers run on the sound system's own notification
// thread, and stop is called from the progress event.
TEST(PeakMeter, StoppedFromInsideTheProgressEventOnARealNotificationThreadWithoutHanging) {
  SoundFixture sound(CaptureFixture::kRate);
  sound.device().SelectInput(VirtualDevice::kSignal);
  sound.device().SetSignal([](uint64_t) { return Frame{1000, 1000}; });
  TPeakMeter meter(nullptr, sound.system());
  MemoryTarget target;
  int progress = 0;
  meter.OnProgress = [&](TObject*, int64_t, TWSample, double) {
    ++progress;
    meter.stop();
  };
  meter.Recording(true, &target.wave);
  meter.start(true);
  sound.device().Step(400);
  // Queued synchronous calls are drained on the test thread so that work handed to it can run; the
  // 2 s deadline makes a deadlock fail the test instead of hanging it.
  const auto end = std::chrono::steady_clock::now() + 2s;
  while (progress == 0 && std::chrono::steady_clock::now() < end) {
    DrainSyncCalls();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(progress, 1);
  EXPECT_FALSE(meter.HasCaptureStream());
  EXPECT_EQ(target.wave.GetSize(), 1600);
}

}  // namespace

namespace {

// A memory stream that fails every write once told to, as a full disk does.
struct FullDisk : TMemoryStream {
  bool full = false;
  int32_t Write(const void* buffer, int32_t count) override {
    if (full) throw EWriteError("Cannot write \"take.wav\": No space left on device");
    return TMemoryStream::Write(buffer, count);
  }
};

// Collects every OnFault reason and counts OnProgress calls, so a test can tell which blocks were
// written around a fault.
struct FaultRecord {
  std::vector<std::string> reasons;
  int progress = 0;
  void Watch(TPeakMeter& meter) {
    meter.OnFault = [this](TObject*, const std::string& reason) { reasons.push_back(reason); };
    meter.OnProgress = [this](TObject*, int64_t, TWSample, double) { ++progress; };
  }
};

TEST(PeakMeter, ABlockThatWouldPassTheLargestSizeIsNotWrittenAndEndsTheRecordingWithAReason) {
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  FaultRecord record;
  record.Watch(meter);
  MemoryTarget target;
  // The limit is on the data bytes: a block is written only while the total stays at or under
  // 2000.
  meter.MaxTargetBytes = 2000;
  ASSERT_TRUE(meter.Recording(true, &target.wave));
  meter.start(true);
  f.Capture(Ramp(400));  // 1600 bytes
  f.Capture(Ramp(100));  // 400 more would make 2000: still allowed
  f.Capture(Ramp(1));    // 4 more would pass it
  // The recording has already ended, so this block adds nothing and raises no second fault.
  f.Capture(Ramp(100));

  EXPECT_EQ(target.wave.GetSize(), 2000);
  EXPECT_EQ(record.progress, 2);
  ASSERT_EQ(record.reasons.size(), 1u);
  EXPECT_NE(record.reasons[0].find("2000 bytes"), std::string::npos) << record.reasons[0];
  EXPECT_TRUE(meter.HasCaptureStream()) << "metering goes on";
}

TEST(PeakMeter, AFailedWriteEndsTheRecordingWithTheStreamsReason) {
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  FaultRecord record;
  record.Watch(meter);
  FullDisk disk;
  TWaveStream wave(&disk);
  wave.SetPCMFormat(8000, 16, 2);
  wave.Open(true);
  ASSERT_TRUE(meter.Recording(true, &wave));
  meter.start(true);
  f.Capture(Ramp(400));
  // From here on every write throws. The first failing block ends the recording, so the third
  // block is never tried and just one reason, the stream's own text, is reported.
  disk.full = true;
  f.Capture(Ramp(400));
  f.Capture(Ramp(400));

  EXPECT_EQ(record.progress, 1);
  EXPECT_EQ(record.reasons, (std::vector<std::string>{"Cannot write \"take.wav\": No space left on device"}));
}

// A file opened for reading only refuses to leave read mode: the switch stays off, so the
// blocks that follow are measured and never written at it.
TEST(PeakMeter, ATargetThatRefusesAppendsRaisesAndLeavesTheSwitchOff) {
  TempDir dir;
  const std::string name = dir.file("take.wav");
  const std::string image = WavBuilder().Riff().Fmt(8000, 16, 2).Chunk("data", "").str();
  WriteFileBytes(name, image);
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  FaultRecord record;
  record.Watch(meter);
  // The stream is opened with fmOpenRead, so switching it to write mode throws, and that exception
  // comes out of Recording.
  TWaveFileStream target(name, fmOpenRead);
  target.Open(false);
  EXPECT_THROW(meter.Recording(true, &target), std::exception);
  meter.start(true);
  f.Capture(Ramp(400));

  EXPECT_EQ(record.progress, 0);
  EXPECT_TRUE(record.reasons.empty()) << record.reasons.front();
  EXPECT_GT(meter.LeftLevel(), 0) << "metering goes on";
  EXPECT_EQ(ReadFileBytes(name), image);
}

TEST(PeakMeter, ATakeInProgressHasItsSizesInTheHeaderAtMostASecondLate) {
  TempDir dir;
  const std::string name = dir.file("take.wav");
  WriteFileBytes(name, WavBuilder().Riff().Fmt(8000, 16, 2).Chunk("data", "").str());
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  TWaveFileStream target(name, fmOpenReadWrite);
  target.Open(false);
  ASSERT_TRUE(meter.Recording(true, &target));
  meter.start(true);
  // Rereads the file from disk each time. The RIFF size must exceed the data size by 38, which is
  // the 46-byte header less its first 8 bytes.
  const auto headerSays = [&] {
    const std::string file = ReadFileBytes(name);
    EXPECT_EQ(U32At(file, 4), U32At(file, 42) + 38) << "RIFF and data sizes agree";
    return U32At(file, 42);
  };

  f.Capture(Ramp(400));
  EXPECT_EQ(headerSays(), 1600u) << "the first block writes the header";
  // More than a second after the first header write, the next block rewrites the header to 3200.
  std::this_thread::sleep_for(1050ms);
  f.Capture(Ramp(400));
  EXPECT_EQ(headerSays(), 3200u);
  target.Close();
}

// A power cut during a long take loses at most the last few seconds, and none once the take is
// closed: what is on the disk is a whole file whose header tells its data.
TEST(PeakMeter, ATakeIsOnTheDiskEveryFewSecondsOfAudioAndWholeOnceClosed) {
  CaptureFixture f;
  TPeakMeter meter(nullptr, f.system());
  PowerCutStream disk;
  TWaveStream wave(&disk);
  wave.SetPCMFormat(8000, 16, 2);
  wave.Open(true);
  ASSERT_TRUE(meter.Recording(true, &wave));
  meter.start(true);
  // Durable() is what would survive a power cut; when it is not empty, its header must describe
  // exactly the data it holds.
  const auto dataOnDisk = [&disk] {
    const std::string file = disk.Durable();
    if (file.empty()) return std::string();
    EXPECT_EQ(U32At(file, 4), file.size() - 8) << "RIFF size";
    EXPECT_EQ(U32At(file, 42), file.size() - 46) << "data size";
    return file.substr(46);
  };

  // 4000 frames is half a second at 8000 Hz, 16000 bytes, so the number of halves makes up
  // kSyncSeconds of audio.
  constexpr int kHalfSecond = 4000;  // frames
  const int halves = 2 * TPeakMeter::kSyncSeconds;
  // Nothing is durable until kSyncSeconds of audio have been captured; the block that completes
  // them makes all of it durable at once.
  for (int half = 1; half < halves; ++half) {
    f.Capture(Frames(kHalfSecond, {5, -5}));
    EXPECT_EQ(dataOnDisk(), "") << half << " half seconds";
  }
  f.Capture(Frames(kHalfSecond, {5, -5}));
  EXPECT_EQ(dataOnDisk(), Bytes(Frames(halves * kHalfSecond, {5, -5})));
  // The next half second is appended but stays off the durable image until the next sync.
  f.Capture(Frames(kHalfSecond, {6, -6}));
  EXPECT_EQ(dataOnDisk().size(), size_t(halves * kHalfSecond * 4)) << "until the next few seconds";

  // Ending the recording and closing the stream make every appended byte durable, with a header to
  // match.
  meter.Recording(false, nullptr);
  wave.Close();
  EXPECT_EQ(dataOnDisk(), Bytes(Frames(halves * kHalfSecond, {5, -5})) + Bytes(Frames(kHalfSecond, {6, -6})));
}

}  // namespace
