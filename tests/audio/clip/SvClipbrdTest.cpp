/*
 * Exercises the svclipbrd functions that carry wave data through the clipboard under the
 * registered "SVWAV" format. copyWave stores an 18-byte PCM format record, with its rate scaled by
 * the speed, followed by the raw source bytes of the range. getdestsize checks and holds the
 * clipboard block and estimates the converted size for a target format; PasteWave converts the
 * held block into a stream once after each getdestsize, and ReleasePasteWave drops what is held.
 * ConvertInto is checked against WaveConvert byte for byte, and SaveClipbrd and LoadClipbrd move a
 * stream's bytes to and from a format.
 */
#include "audio/clip/svclipbrd.h"

#include "tests/audio/clip/ClipFixture.h"

namespace {

class SvClipbrdTest : public ClipboardTest {
protected:
  const uint32_t svwav = RegisterClpFormat();

  // A clipboard block in the record form.
  std::string RecordBlock(uint32_t rate, uint16_t bits, uint16_t channels, const std::string& pcm) {
    // A block in record form is the PCM format record directly followed by the sample bytes.
    return WavBuilder::PcmRecord(rate, bits, channels) + pcm;
  }
  // What PasteWave writes into a target of that format after getdestsize.
  std::string Paste(const TWaveFormat& target, int64_t* estimate = nullptr) {
    // getdestsize must run first, since PasteWave writes only what it holds.
    const int64_t size = getdestsize(&target);
    if (estimate) *estimate = size;
    TMemoryStream out;
    PasteWave(&target, out);
    return Contents(out);
  }
};

TEST_F(SvClipbrdTest, CopyWavePutsTheRecordAtTheScaledRateAndTheRangeByteForByte) {
  const struct {
    uint32_t rate;
    uint16_t bits, channels;
    double speed;
    int64_t start, count;
    uint32_t recordRate;
    std::string pcm;  // the source bytes expected after the record
  } cases[] = {
      {44100, 16, 2, 1.0, 0, 4, 44100, Pattern(4)},
      {22050, 8, 1, 0.5, 10, 20, 11025, Pattern(20, 10)},
      {11025, 8, 1, 0.5, 0, 3, 5512, Pattern(3)},  // 5512.5: the even neighbour
      {44100, 16, 2, 1.5, 0, 8, 66150, Pattern(8)},
      {8000, 16, 1, 1.0, 90, 50, 8000, Pattern(10, 90)},  // cut at the end
      {8000, 16, 1, 1.0, -4, 10, 8000, Pattern(6)},       // a negative start counts from 0
  };
  for (const auto& c : cases) {
    MemoryWave source(WaveImage(c.rate, c.bits, c.channels, Pattern(100)));
    const TWaveFormat format = source.wave().FormatRecord();
    copyWave(&format, source.wave(), c.start, c.count, c.speed);
    const TWaveFormat expected = Format(c.recordRate, c.bits, c.channels);
    uint8_t record[TWaveFormat::kBytes];
    expected.WriteTo(record);
    EXPECT_EQ(Block(svwav), std::string(reinterpret_cast<char*>(record), sizeof record) + c.pcm)
        << c.rate << " Hz at " << c.speed << " from " << c.start;
  }
}

TEST_F(SvClipbrdTest, ACopyOfNothingLeavesTheClipboardAsItWasAndACopyReplacesEverything) {
  MemoryWave source(WaveImage(44100, 16, 2, Pattern(40)));
  const TWaveFormat format = source.wave().FormatRecord();
  Put(CF_TEXT, "text");
  // None of these ranges may touch the clipboard, so the text placed there before stays.
  const struct { int64_t start, count; } nothing[] = {{39, 4}, {40, 4}, {8, 0}, {-8, 8}, {-8, 4}};
  for (const auto& c : nothing) {
    copyWave(&format, source.wave(), c.start, c.count, 1.0);
    EXPECT_EQ(Block(CF_TEXT), "text") << c.start << " " << c.count;
    EXPECT_FALSE(board.HasFormat(svwav));
  }
  // Bytes 38 to 41 cut at the end of 40 leave 2 bytes after the 18-byte record, and the copy
  // removes the text format.
  copyWave(&format, source.wave(), 38, 4, 1.0);
  EXPECT_EQ(Block(svwav).size(), 18u + 2);
  EXPECT_FALSE(board.HasFormat(CF_TEXT));
}

TEST_F(SvClipbrdTest, GetdestsizeEstimatesAtLeastWhatPasteWaveWrites) {
  const struct {
    int pcm;
    TWaveFormat target;
    int64_t estimate;
    size_t written;
  } cases[] = {
      {1000, Format(22050, 8, 1), 125, 124},  // the conversion lags one source frame
      {1012, Format(22050, 8, 1), 126, 126},  // 126.5: the even neighbour
      {1000, Format(44100, 16, 2), 1000, 996},
      {1000, Format(88200, 16, 1), 1000, 996},
  };
  for (const auto& c : cases) {
    Put(svwav, RecordBlock(44100, 16, 2, Pattern(c.pcm)));
    int64_t estimate = 0;
    EXPECT_EQ(Paste(c.target, &estimate).size(), c.written) << c.pcm << " into " << c.target.samplesPerSec;
    EXPECT_EQ(estimate, c.estimate);
  }
}

TEST_F(SvClipbrdTest, APasteIntoTheSameFormatWritesEveryFrameButTheLastAsItWas) {
  const std::string pcm = Pattern(400);
  Put(svwav, RecordBlock(22050, 16, 2, pcm));
  // 400 bytes paste as 396, every 4-byte frame but the last; the 8-bit mono copy of bytes 100 to
  // 149 pastes as 49 bytes.
  EXPECT_EQ(Paste(Format(22050, 16, 2)), pcm.substr(0, 396));
  MemoryWave source(WaveImage(8000, 8, 1, pcm));
  const TWaveFormat format = source.wave().FormatRecord();
  copyWave(&format, source.wave(), 100, 50, 1.0);
  EXPECT_EQ(Paste(format), pcm.substr(100, 49));
}

TEST_F(SvClipbrdTest, WithoutValidDataNothingIsHeldAndNothingWritten) {
  const std::string sound = Pattern(1000);
  std::string badAlign = RecordBlock(44100, 16, 2, sound);
  // Byte 12 of the record is set to 2, the block align named by the case.
  badAlign[12] = 2;
  std::string badAverage = RecordBlock(44100, 16, 2, sound);
  badAverage[8] = badAverage[9] = badAverage[10] = badAverage[11] = 0;
  std::string badTag = RecordBlock(44100, 16, 2, sound);
  badTag[0] = 3;
  const struct {
    const char* what;
    std::string block;
  } blocks[] = {
      {"10 bytes", Pattern(10)},
      {"a bare record", RecordBlock(44100, 16, 2, "")},
      {"rate 0", RecordBlock(0, 16, 2, sound)},
      {"rate 1 and a megabyte", RecordBlock(1, 8, 1, std::string(1 << 20, '\x80'))},
      {"rate 999", RecordBlock(999, 8, 1, sound)},
      {"rate 384001", RecordBlock(384001, 8, 1, sound)},
      {"average 0", badAverage},
      {"block align 2 for 16-bit stereo", badAlign},
      {"tag 3", badTag},
      {"24 bits", RecordBlock(44100, 24, 2, sound)},
      {"3 channels", RecordBlock(44100, 16, 3, sound)},
  };
  const TWaveFormat target = Format(44100, 16, 2);
  for (const auto& b : blocks) {
    // A valid block is held first, so each bad block must also drop what was held before it.
    Put(svwav, RecordBlock(44100, 16, 2, sound));
    EXPECT_GT(getdestsize(&target), 0);  // held, and then dropped by the next look
    Put(svwav, b.block);
    int64_t estimate = -1;
    EXPECT_EQ(Paste(target, &estimate), "") << b.what;
    EXPECT_EQ(estimate, 0) << b.what;
  }
  // The clipboard then holds only text.
  board.SetData(CF_TEXT, {'x'});
  EXPECT_EQ(Paste(target), "") << "an empty clipboard";
  EXPECT_EQ(getdestsize(nullptr), 0);
}

TEST_F(SvClipbrdTest, PasteWaveWritesOnlyAfterGetdestsizeAndOnlyOnce) {
  const TWaveFormat target = Format(44100, 16, 2);
  Put(svwav, RecordBlock(44100, 16, 2, Pattern(40)));
  TMemoryStream out;
  // Without getdestsize there is nothing held, so nothing is written.
  PasteWave(&target, out);
  EXPECT_EQ(out.GetSize(), 0);
  getdestsize(&target);
  PasteWave(&target, out);
  PasteWave(&target, out);
  // 40 bytes less the last frame are 36, and the second PasteWave adds nothing.
  EXPECT_EQ(out.GetSize(), 36);
  getdestsize(&target);
  // Releasing after getdestsize leaves the next PasteWave with nothing.
  ReleasePasteWave();
  PasteWave(&target, out);
  EXPECT_EQ(out.GetSize(), 36);
}

// Between equal rates and frame shapes the conversion is a copy; it must write what the frame
// by frame conversion writes, to the byte, also for counts that end inside a frame and for a
// source that ends before the count.
TEST(ConvertInto, WritesWhatWaveConvertWrites) {
  const TWaveFormat formats[] = {Format(22050, 8, 1), Format(22050, 8, 2), Format(22050, 16, 1),
                                 Format(22050, 16, 2), Format(44100, 16, 2)};
  // 3 MiB plus 10 bytes make the largest counts cross several megabyte boundaries.
  const std::string pcm = Pattern(3 * (1 << 20) + 10);
  for (const TWaveFormat& from : formats)
    for (const TWaveFormat& to : formats)
      for (int64_t count : std::initializer_list<int64_t>{0, 1, 3, 4, 5, 4000, 4002, (1 << 20) + 1,
                                                          int64_t(pcm.size()), int64_t(pcm.size()) + 8}) {
        const bool sameFrames = from.samplesPerSec == to.samplesPerSec &&
                                from.bitsPerSample == to.bitsPerSample && from.channels == to.channels;
        // Counts above 5000 only run for pairs of equal frame shape, where the copy path is taken.
        if (count > 5000 && !sameFrames) continue;  // the frame by frame conversion in both
        TMemoryStream source, expected, converted;
        // The source ends with the count, as the pastes' sources do.
        source.WriteBuffer(pcm.data(), int32_t(std::min<int64_t>(count, pcm.size())));
        source.SetPosition(0);
        WaveConvert(source, expected, from, count, to);
        source.SetPosition(0);
        ConvertInto(source, from, count, to, converted);
        EXPECT_TRUE(Contents(converted) == Contents(expected))
            << from.bitsPerSample << "/" << from.channels << " -> " << to.bitsPerSample << "/" << to.channels
            << " " << count << ": " << converted.GetSize() << " bytes, not " << expected.GetSize();
      }
}

TEST_F(SvClipbrdTest, SaveAndLoadKeepTheExactBytesAndLoadLeavesTheStreamWithoutTheFormat) {
  const uint32_t other = RegisterClipboardFormat("OTHER");
  // Registering the same name returns the same id, and a different name a different one.
  EXPECT_EQ(RegisterClipboardFormat("SVWAV"), svwav);
  EXPECT_NE(other, svwav);
  TMemoryStream stream;
  stream.WriteBuffer(Pattern(7).data(), 7);
  // The whole stream, 7 bytes, goes to the clipboard although the position stands at its end; a
  // null stream leaves the other format untouched.
  SaveClipbrd(&stream, other);
  SaveClipbrd(nullptr, svwav);
  EXPECT_EQ(Block(other), Pattern(7));

  TMemoryStream loaded;
  loaded.WriteBuffer("old", 3);
  // A format that is not on the clipboard returns 0 and leaves the stream as it was.
  EXPECT_EQ(LoadClipbrd(&loaded, svwav), 0);
  EXPECT_EQ(Contents(loaded), "old");
  // The loaded block replaces the stream's contents, its byte count is returned, and the position
  // is put back at 0.
  EXPECT_EQ(LoadClipbrd(&loaded, other), 7);
  EXPECT_EQ(Contents(loaded), Pattern(7));
  EXPECT_EQ(loaded.GetPosition(), 0);
  EXPECT_EQ(LoadClipbrd(nullptr, other), 0);
}

}  // namespace
