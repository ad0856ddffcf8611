/*
 * Checks the wave module's sample helpers: 8/16-bit widening and narrowing, packing left and right
 * halves into one TWSample, peak extraction, linear interpolation, converting seconds to byte
 * positions, and reading and writing one frame through a memory stream. Small helpers build a PCM
 * format, hex-encode bytes and round-trip data through TMemoryStream. Each table row pairs a label
 * with an actual and an expected value, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "audio/Wave.h"
#include "platform/core/MemoryStream.h"

namespace {

// Lets each case state rate, bits and channels inline.
TWaveFormat Pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
  TWaveFormat format;
  MakePCMWaveFormatEx(format, rate, bits, channels);
  return format;
}

// Iterating as unsigned char keeps bytes above 0x7F from printing as negative values; pair holds
// two digits plus the terminator.
std::string Hex(const std::string& bytes) {
  std::string out;
  char pair[3];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", byte);
    out += pair;
  }
  return out;
}

// Copies exactly GetSize() bytes rather than stopping at a terminator, because written samples
// often contain zero bytes.
std::string Written(const TWaveFormat& format, TWSample sample) {
  TMemoryStream stream;
  WriteSample(stream, format, sample);
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// The rewind is needed because WriteBuffer leaves the position at the end, where ReadSample would
// find nothing.
TWSample ReadFrom(const std::string& bytes, const TWaveFormat& format) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  return ReadSample(stream, format);
}

// For example, 0.5 s at 44100 Hz is 22050 frames, and at 16-bit stereo (4 bytes a frame) that is
// 88200 bytes.
int64_t PositionFor(double seconds, uint32_t rate, uint16_t bits, uint16_t channels) {
  TCustomWaveStream stream;
  stream.SetPCMFormat(rate, bits, channels);
  return stream.mmToPos(seconds);
}

}  // namespace

TEST(WaveSamples, ConvertersPeaksInterpolationAndPositions) {
  struct Case {
    const char* what;
    int64_t actual;
    int64_t expected;
  };
  // Left is the low 16 bits, as MakeWSample(-1, 0) == 0x0000FFFF shows. getpeak takes an explicit
  // length so embedded zero bytes count. For rate 10 at 4 bytes a frame, 0.25 s is 2.5 frames,
  // rounded to even as 2, giving 8 bytes.
  const Case cases[] = {
      {"byte 0 widens to the bottom", ByteToSample16(0), -32768},
      {"byte 128 is silence", Sample8To16(uint8_t{128}), 0},
      {"byte 255", ByteToSample16(255), 32512},
      {"byte pair: first byte is left", Sample8To16(uint16_t{0xFF00}), MakeWSample(-32768, 32512)},
      {"-32768 narrows to 0", Sample16ToByte(-32768), 0},
      {"-1 narrows to 127", Sample16To8(int16_t{-1}), 127},
      {"0 narrows to 128", Sample16ToByte(0), 128},
      {"32767 narrows to 255", Sample16ToByte(32767), 255},
      {"frame narrows left byte low", Sample16To8(MakeWSample(-1, 32767)), 0xFF7F},
      {"a negative left half does not spill into the right", MakeWSample(-1, 0), 0x0000FFFF},
      {"peak of -32768 stays 0x8000", getpeak("\x00\x80\x05\x00", Pcm(44100, 16, 2), 4), 0x00058000},
      {"peak of an 8-bit mono 0 in both halves", getpeak("\x00", Pcm(8000, 8, 1), 1), 0x80008000},
      {"peak of 16-bit mono -3", getpeak("\xFD\xFF", Pcm(8000, 16, 1), 2), 0x00030003},
      {"interpolate 2.5 rounds to even", interpolate(0, 5, 0.5), 2},
      {"interpolate 3.5 rounds to even", interpolate(0, 7, 0.5), 4},
      {"interpolate 1.5 rounds to even", interpolate(0, 3, 0.5), 2},
      {"interpolate clamps f above 1", interpolate(MakeWSample(10, -10), MakeWSample(20, 30), 2.5),
       MakeWSample(20, 30)},
      {"interpolate has no lower clamp", interpolate(10, 14, -1.0), 6},
      {"interpolate works on both halves", interpolate(MakeWSample(0, -4), MakeWSample(4, 0), 0.25),
       MakeWSample(1, -3)},
      {"mmToPos half a second of CD audio", PositionFor(0.5, 44100, 16, 2), 88200},
      {"mmToPos below half a frame", PositionFor(0.00001, 44100, 16, 2), 0},
      {"mmToPos 8-bit mono", PositionFor(0.0001, 11025, 8, 1), 1},
      {"mmToPos 2.5 frames round to 2", PositionFor(0.25, 10, 16, 2), 8},
      {"mmToPos 3.5 frames round to 4", PositionFor(0.35, 10, 16, 2), 16},
      {"mmToPos with no rate", PositionFor(1.0, 0, 16, 2), 0},
      {"a short read leaves zero bytes", ReadFrom("\x7F", Pcm(8000, 16, 2)), 0x0000007F},
      {"8-bit stereo short read", ReadFrom("\x80", Pcm(8000, 8, 2)), MakeWSample(0, -32768)},
      {"16-bit mono read fills both halves", ReadFrom("\xFE\xFF", Pcm(8000, 16, 1)), MakeWSample(-2, -2)},
  };
  // The streamed label names the failing row, and EXPECT_EQ lets the remaining rows still run.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(WaveSamples, WriteSampleNarrowsAndAveragesAsStored) {
  struct Case {
    const char* what;
    TWaveFormat format;
    TWSample sample;
    const char* bytes;
  };
  // Mono stores the average of both halves, e.g. (1 + -2) / 2 truncates to 0. For 8-bit output, -1
  // and 0 first narrow to 127 and 128, whose average 127 is 0x7F.
  const Case cases[] = {
      {"16-bit mono average truncates toward zero", Pcm(8000, 16, 1), MakeWSample(1, -2), "0000"},
      {"16-bit mono -3 and 0 give -1", Pcm(8000, 16, 1), MakeWSample(-3, 0), "FFFF"},
      {"16-bit stereo little-endian, left first", Pcm(8000, 16, 2), MakeWSample(0x1234, -2), "3412FEFF"},
      {"8-bit mono of 255 and 0", Pcm(8000, 8, 1), MakeWSample(32767, -32768), "7F"},
      {"8-bit mono narrows before it averages", Pcm(8000, 8, 1), MakeWSample(-1, 0), "7F"},
      {"8-bit stereo", Pcm(8000, 8, 2), MakeWSample(-32768, 32767), "00FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Written(c.format, c.sample)), c.bytes) << c.what;
}

TEST(WaveSamples, FormatRecordIsEighteenLittleEndianBytes) {
  uint8_t bytes[TWaveFormat::kBytes];
  Pcm(44100, 16, 2).WriteTo(bytes);
  // The expected bytes are the PCM record in order: tag 1, channels 2, rate 44100, byte rate
  // 176400, block align 4, 16 bits, extra size 0.
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(bytes), sizeof bytes)),
            "01000200"
            "44AC0000"
            "10B10200"
            "0400"
            "1000"
            "0000");

  // Fields a short record does not reach read as 0.
  TWaveFormat shortRecord = TWaveFormat::ReadFrom(bytes, 4);
  // Four bytes cover only the tag and the channel count.
  EXPECT_EQ(shortRecord.channels, 2);
  EXPECT_EQ(shortRecord.samplesPerSec, 0u);
  EXPECT_EQ(shortRecord.blockAlign, 0);
}
