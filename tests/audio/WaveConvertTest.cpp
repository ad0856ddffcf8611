#include <gtest/gtest.h>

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
    if (--reads_ < 0) throw std::runtime_error("conversion kept reading");
    return TMemoryStream::Read(buffer, count);
  }

private:
  int reads_;
};

std::vector<TWSample> Frames(TStream& stream, const TWaveFormat& format) {
  std::vector<TWSample> frames;
  stream.SetPosition(0);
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

std::vector<TWSample> Every(const std::vector<TWSample>& frames, size_t first, size_t step, size_t last) {
  std::vector<TWSample> picked;
  for (size_t i = first; i <= last; i += step) picked.push_back(frames[i]);
  return picked;
}

std::vector<TWSample> Doubled(const std::vector<TWSample>& frames) {
  std::vector<TWSample> out;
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

}  // namespace

TEST(WaveConvert, OutputLagsOneSourceFrame) {
  const std::vector<TWSample> ramp = Ramp(100);
  struct Case {
    const char* what;
    std::vector<TWSample> source;
    TWaveFormat from, to;
    std::vector<TWSample> expected;
  };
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
