/*
 * These tests check a sample-rate and format converter, WaveConvert, which writes its output one
 * source frame behind its input. Helpers write test frames into a memory stream, convert them, and
 * read whole frames back. Capped and budgeted streams turn a conversion that never stops writing
 * or reading into a thrown error. A frame-at-a-time reference converter, defined here, must match
 * the block-wise one byte for byte on large noise inputs. It must also leave the source at the
 * same position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "audio/Wave.h"
#include "platform/core/MemoryStream.h"

namespace {

TWaveFormat Pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
  TWaveFormat format;
  MakePCMWaveFormatEx(format, rate, bits, channels);
  return format;
}

// A destination that refuses to grow without bound, so a conversion that never ends fails
// instead of eating the machine's memory.
class CappedStream : public TMemoryStream {
public:
  int32_t Write(const void* buffer, int32_t count) override {
    // The cap is 1 << 20 bytes, so a runaway write throws instead of growing the buffer.
    if (GetSize() + count > (1 << 20)) throw std::runtime_error("conversion did not stop");
    return TMemoryStream::Write(buffer, count);
  }
};

// A source that refuses more reads than a budget, so a conversion that keeps reading a source
// which has run dry fails at once instead of spinning.
class BudgetedSource : public TMemoryStream {
public:
  explicit BudgetedSource(int reads) : reads_(reads) {}
  int32_t Read(void* buffer, int32_t count) override {
    // Decrementing before the check allows exactly `reads` reads and throws on the next one.
    if (--reads_ < 0) throw std::runtime_error("conversion kept reading");
    return TMemoryStream::Read(buffer, count);
  }

private:
  int reads_;
};

std::vector<TWSample> Frames(TStream& stream, const TWaveFormat& format) {
  std::vector<TWSample> frames;
  stream.SetPosition(0);
  // Only whole frames are read back, so a trailing partial frame in the output is ignored.
  for (int64_t i = stream.GetSize() / format.FrameBytes(); i > 0; --i)
    frames.push_back(ReadSample(stream, format));
  return frames;
}

// Converts the frames, counting every byte they fill in the source.
std::vector<TWSample> Convert(const std::vector<TWSample>& source, const TWaveFormat& from,
                              const TWaveFormat& to) {
  TMemoryStream input;
  for (TWSample frame : source) WriteSample(input, from, frame);
  input.SetPosition(0);
  CappedStream output;
  WaveConvert(input, output, from, input.GetSize(), to);
  return Frames(output, to);
}

std::vector<TWSample> Ramp(int count) {
  std::vector<TWSample> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(MakeWSample(static_cast<int16_t>(i * 100), static_cast<int16_t>(-i)));
  return frames;
}

// Inclusive of `last`: Every(ramp, 1, 2, 97) yields frames 1, 3, …, 97, which is 49 frames.
std::vector<TWSample> Every(const std::vector<TWSample>& frames, size_t first, size_t step, size_t last) {
  std::vector<TWSample> picked;
  for (size_t i = first; i <= last; i += step) picked.push_back(frames[i]);
  return picked;
}

std::vector<TWSample> Doubled(const std::vector<TWSample>& frames) {
  std::vector<TWSample> out;
  // The condition `i + 1 < size` keeps an empty vector from wrapping the unsigned index. The last
  // frame has no successor, so 100 frames give 198.
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    out.push_back(frames[i]);
    out.push_back(interpolate(frames[i + 1], frames[i], 0.5));
  }
  return out;
}

std::vector<TWSample> Mono(std::initializer_list<int16_t> values) {
  std::vector<TWSample> frames;
  for (int16_t value : values) frames.push_back(MakeWSample(value, value));
  return frames;
}

// The conversion as its contract states it, one frame read and written at a time: the reference
// that the block-wise conversion must match byte for byte.
void ConvertFrameByFrame(TStream& source, TStream& destination, const TWaveFormat& from, int64_t count,
                         const TWaveFormat& to) {
  const double ratio = static_cast<double>(to.samplesPerSec) / from.samplesPerSec;
  const int64_t start = source.GetPosition();
  TWSample prev = ReadSample(source, from);
  // `left` is the byte budget still open after the first frame. For example, a count of 40 with
  // 4-byte frames leaves 36.
  int64_t left = count - (source.GetPosition() - start);
  double acc = 0.0;
  do {
    const int64_t before = source.GetPosition();
    const TWSample cur = ReadSample(source, from);
    const int64_t read = source.GetPosition() - before;
    // A read that advances nothing means the source ran dry, so the loop ends without writing.
    if (read <= 0) break;
    left -= read;
    // `acc` collects the output frames owed per source frame; each whole one is written, with acc
    // / ratio as the fraction. For tripling, acc takes the values 3, 2 and 1 and passes 1, 2/3 and
    // 1/3. The expected values read these as 0, 1 and 2 on the step from 0 to 3.
    for (acc += ratio; acc >= 1.0; acc -= 1.0)
      WriteSample(destination, to, interpolate(cur, prev, acc / ratio));
    prev = cur;
  } while (left > 0);
}

}  // namespace

TEST(WaveConvert, OutputLagsOneSourceFrame) {
  const std::vector<TWSample> ramp = Ramp(100);
  struct Case {
    const char* what;
    std::vector<TWSample> source;
    TWaveFormat from, to;
    std::vector<TWSample> expected;
  };
  // Every expected list ends one source frame early: the final source frame only ever serves as
  // the previous frame, so it is never written. Equal rates give 99 of 100 frames.
  const Case cases[] = {
      {"equal rates copy all but the last frame", ramp, Pcm(44100, 16, 2), Pcm(44100, 16, 2),
       Every(ramp, 0, 1, 98)},
      {"doubling writes each frame and a midpoint", ramp, Pcm(22050, 16, 2), Pcm(44100, 16, 2),
       Doubled(ramp)},
      {"halving keeps the odd frames", ramp, Pcm(44100, 16, 2), Pcm(22050, 16, 2), Every(ramp, 1, 2, 97)},
      {"tripling interpolates from the previous frame", Mono({0, 3, 6}), Pcm(14700, 16, 1), Pcm(44100, 16, 1),
       Mono({0, 1, 2, 3, 4, 5})},
      {"8-bit mono widens to 16-bit stereo",
       {MakeWSample(-32768, -32768), 0, MakeWSample(32512, 32512), MakeWSample(-16384, -16384)},
       Pcm(8000, 8, 1),
       Pcm(8000, 16, 2),
       {MakeWSample(-32768, -32768), 0, MakeWSample(32512, 32512)}},
  };
  for (const Case& c : cases) {
    std::vector<TWSample> out = Convert(c.source, c.from, c.to);
    EXPECT_EQ(out.size(), c.expected.size()) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(WaveConvert, GuardsEndAtOnce) {
  struct Case {
    const char* what;
    TWaveFormat from, to;
    int sourceFrames;
    int64_t count;  // source bytes asked for
    size_t expectedFrames;
  };
  // A 16-bit stereo frame is 4 bytes. A count of 40 is ten frames, 3 is less than one frame, and
  // 4000 overruns a ten-frame source, where output stops at nine frames.
  const Case cases[] = {
      {"source rate 0", Pcm(0, 16, 2), Pcm(44100, 16, 2), 10, 40, 0},
      {"destination rate 0", Pcm(44100, 16, 2), Pcm(0, 16, 2), 10, 40, 0},
      {"count beyond the source stops where the source ends", Pcm(44100, 16, 2), Pcm(44100, 16, 2), 10, 4000,
       9},
      {"count beyond an empty source", Pcm(44100, 16, 2), Pcm(44100, 16, 2), 0, 4000, 0},
      {"count of 0", Pcm(44100, 16, 2), Pcm(44100, 16, 2), 10, 0, 0},
      {"count below one frame", Pcm(44100, 16, 2), Pcm(44100, 16, 2), 10, 3, 0},
      {"a single frame has no successor", Pcm(44100, 16, 2), Pcm(44100, 16, 2), 1, 4, 0},
      {"negative count", Pcm(44100, 16, 2), Pcm(44100, 16, 2), 10, -4, 0},
  };
  for (const Case& c : cases) {
    // A read a frame and one that finds the end, with as much again to spare.
    BudgetedSource input(2 * (c.sourceFrames + 1));
    for (TWSample frame : Ramp(c.sourceFrames)) WriteSample(input, c.from, frame);
    input.SetPosition(0);
    CappedStream output;
    EXPECT_NO_THROW(WaveConvert(input, output, c.from, c.count, c.to)) << c.what;
    EXPECT_EQ(Frames(output, c.to).size(), c.expectedFrames) << c.what;
  }
}

TEST(WaveConvert, BlocksGiveWhatFramesGive) {
  struct Case {
    const char* what;
    TWaveFormat from, to;
    int64_t sourceBytes, count;
  };
  // Far more than one block of frames, so that block edges fall inside the runs of output frames.
  const Case cases[] = {
      {"16-bit stereo halved to mono", Pcm(44100, 16, 2), Pcm(22050, 16, 1), 1'000'000, 1'000'000},
      {"48 to 44.1 kHz, narrowed to 8 bits", Pcm(48000, 16, 2), Pcm(44100, 8, 2), 800'000, 800'000},
      {"8-bit mono raised to 44.1 kHz stereo", Pcm(11025, 8, 1), Pcm(44100, 16, 2), 300'001, 300'001},
      {"count short of the source, not a whole frame", Pcm(44100, 16, 2), Pcm(32000, 16, 2), 600'000,
       400'002},
      {"source ending inside a frame before count", Pcm(22050, 16, 2), Pcm(44100, 16, 1), 300'002, 900'000},
  };
  std::vector<uint8_t> noise(1'000'000);
  uint32_t seed = 7;
  // A linear congruential generator with a fixed seed gives the same noise on every run. Each byte
  // takes bits from above bit 16.
  for (auto& byte : noise) byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  for (const Case& c : cases) {
    TMemoryStream input;
    input.WriteBuffer(noise.data(), static_cast<int32_t>(c.sourceBytes));
    input.SetPosition(0);
    TMemoryStream expected;
    ConvertFrameByFrame(input, expected, c.from, c.count, c.to);
    // The reference's end position is recorded so that the block-wise run must stop reading at the
    // same spot.
    const int64_t endOfReading = input.GetPosition();
    input.SetPosition(0);
    TMemoryStream output;
    WaveConvert(input, output, c.from, c.count, c.to);
    // This guard keeps two empty outputs from passing the comparison trivially.
    ASSERT_GT(expected.GetSize(), 0) << c.what;
    ASSERT_EQ(output.GetSize(), expected.GetSize()) << c.what;
    EXPECT_EQ(std::memcmp(output.Memory(), expected.Memory(), static_cast<size_t>(output.GetSize())), 0)
        << c.what;
    // The block-wise conversion may read ahead in blocks, but it must leave the position where the
    // frame-wise reference stopped.
    EXPECT_EQ(input.GetPosition(), endOfReading)
        << c.what << ": the source is left where a frame-wise read ends";
  }
}
