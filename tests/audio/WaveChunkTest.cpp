/*
 * Builds wave files byte by byte with WavBuilder, places them in memory streams and opens them
 * through TWaveStream. The first test checks that unusual or malformed chunk layouts either open
 * with the expected size, rate and format size or raise the expected error, all within a fixed
 * number of reads and seeks. The second checks the errors raised by reading an unopened stream and
 * by opening a stream twice. The third clears ReadMode, appends audio and compares the whole
 * rewritten file with the expected layout. It then opens the file again to find the new audio at
 * the end of the data.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "audio/Wave.h"
#include "platform/core/MemoryStream.h"
#include "tests/support/WavBuilder.h"

namespace {

// Byte i is (5 * i + seed) & 0xFF, so with seed 100 the appended bytes run 100, 105, 110 and
// differ from the audio written with seed 0.
std::string Pattern(int count, int seed = 0) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>((i * 5 + seed) & 0xFF);
  return bytes;
}

// Copies the stream's whole buffer, not just what lies after its position.
std::string Contents(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// What opening a file leads to: an error of the wave stream (its message), a short read of the
// inner stream, or an opened stream with a format and a size.
constexpr const char* kOpens = "";
constexpr const char* kShortRead = "short read";

// A file that refuses more reads and seeks than a budget, so a walk over chunks that goes on
// and on fails at once instead of spinning.
class BudgetedFile : public TMemoryStream {
public:
  int32_t Read(void* buffer, int32_t count) override {
    Spend();
    return TMemoryStream::Read(buffer, count);
  }
  using TMemoryStream::Seek;
  int32_t Seek(int32_t offset, uint16_t origin) override {
    Spend();
    return TMemoryStream::Seek(offset, origin);
  }
  int calls = 0;

private:
  void Spend() {
    // The 101st read or seek throws a runtime_error, which OpenError does not catch, so a looping
    // walk ends the test with an uncaught exception.
    if (++calls > 100) throw std::runtime_error("the walk over the chunks went on");
  }
};

// Maps the wave stream's own error to its message and a short inner read to kShortRead; any other
// exception leaves the function.
std::string OpenError(TWaveStream& wave) {
  try {
    wave.Open(false);
  } catch (const EWaveStreamError& error) {
    return error.what();
  } catch (const EReadError&) {
    return kShortRead;
  }
  return kOpens;
}

}  // namespace

TEST(WaveChunks, HostileFilesOpenOrFailFast) {
  struct Case {
    const char* what;
    std::string file;
    std::string error;
    // Defaults that most cases share: no data, a rate of 44100 and an 18-byte format record.
    int64_t size = 0;
    uint32_t rate = 44100;
    int32_t formatSize = 18;
    int64_t bytesInFile = 64;  // of the data, where the size claims more
  };
  const Case cases[] = {
      {"odd LIST between fmt and data",
       WavBuilder().Riff().Fmt(22050, 16, 2).Chunk("LIST", "abc").Chunk("data", Pattern(8)).str(), kOpens, 8,
       22050},
      {"RIFX", WavBuilder().Riff(std::nullopt, "RIFX").Fmt(22050, 16, 2).Chunk("data", Pattern(8)).str(),
       kWaveIsInvalid},
      {"not WAVE", WavBuilder().Id("RIFF").U32(4).Id("AVI ").str(), kWaveIsInvalid},
      {"9 bytes stay unopened", "RIFF\x01\x00\x00\x00W", kOpens, 0},
      {"11 bytes", WavBuilder().Riff().str().substr(0, 11), kShortRead},
      {"no fmt keeps the default format", WavBuilder().Riff().Chunk("data", Pattern(12)).str(), kOpens, 12},
      {"no data", WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("LIST", "info").str(), kOpens, 0, 8000},
      {"a zero id ends the walk",
       WavBuilder().Riff().Fmt(8000, 8, 1).U32(0).U32(0).Chunk("data", Pattern(4)).str(), kOpens, 0, 8000},
      {"a chunk size near 4 GiB ends the walk",
       WavBuilder().Riff().Fmt(8000, 8, 1).ChunkHeader("JUNK", 0xFFFFFFF8).Chunk("data", Pattern(4)).str(),
       kOpens, 0, 8000},
      {"a data size claiming more than the file holds is cut to the bytes there",
       WavBuilder().Riff().Fmt(8000, 8, 1).ChunkHeader("data", 0xFFFFFFFF).Raw(Pattern(4)).str(), kOpens, 4,
       8000},
      {"a 16-byte record gets an extra size of 0",
       WavBuilder().Riff().Fmt(8000, 8, 1, 16).Chunk("data", Pattern(4)).str(), kOpens, 4, 8000},
      {"a longer record is kept whole",
       WavBuilder()
           .Riff()
           .Chunk("fmt ", WavBuilder::PcmRecord(8000, 8, 1) + "xyzw")
           .Chunk("data", Pattern(4))
           .str(),
       kOpens, 4, 8000, 22},
      {"fmt of 2 bytes", WavBuilder().Riff().Chunk("fmt ", "\x01\x02").Chunk("data", Pattern(4)).str(),
       kWaveIsInvalid},
      {"fmt larger than the file", WavBuilder().Riff().ChunkHeader("fmt ", 0x7FFFFFF0).Raw(Pattern(30)).str(),
       kWaveIsInvalid},
      {"rate 0", WavBuilder().Riff().Fmt(0, 16, 2).Chunk("data", Pattern(4)).str(), kFormatIsInvalid},
      {"4-bit samples give a block align of 0",
       WavBuilder().Riff().Fmt(8000, 4, 2).Chunk("data", Pattern(4)).str(), kFormatIsInvalid},
  };
  for (const Case& c : cases) {
    BudgetedFile inner;
    inner.WriteBuffer(c.file.data(), static_cast<int32_t>(c.file.size()));
    inner.SetPosition(0);
    // Resets the budget so only the calls made while opening and reading are counted, whatever
    // filling and rewinding spent.
    inner.calls = 0;
    TWaveStream wave(&inner);
    EXPECT_EQ(OpenError(wave), c.error) << c.what;
    if (c.error != kOpens) continue;
    EXPECT_EQ(wave.GetSize(), c.size) << c.what;
    EXPECT_EQ(wave.FormatRecord().samplesPerSec, c.rate) << c.what;
    EXPECT_EQ(wave.GetFormatSize(), c.formatSize) << c.what;
    // Every case that opens expects an extra size of 0, including the one with four bytes past the
    // 16-byte record, whose format size is 22.
    EXPECT_EQ(wave.FormatRecord().extraSize, 0) << c.what;
    // The nine-byte file opens without error but stays unopened, and reading such a stream raises,
    // as the next test shows.
    if (!wave.Opened()) continue;
    char data[64];
    // Expected read length: the data size capped at the 64-byte buffer.
    EXPECT_EQ(wave.Read(data, 64), std::min(c.size, c.bytesInFile)) << c.what;
  }
}

TEST(WaveChunks, UnopenedAndTwiceOpenedStreamsRaise) {
  TMemoryStream tiny;
  tiny.WriteBuffer("RIFF\x01\x00\x00\x00W", 9);
  TWaveStream unopened(&tiny);
  // Open returns without an exception here; only the later Read raises.
  unopened.Open(false);
  char byte;
  try {
    unopened.Read(&byte, 1);
    FAIL() << "an unopened stream reads";
  } catch (const EWaveStreamError& error) {
    EXPECT_STREQ(error.what(), "Stream not opend");
  }

  TMemoryStream inner;
  WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", Pattern(4)).WriteTo(inner);
  TWaveStream wave(&inner);
  wave.Open(false);
  // A second Open raises in read mode and in write mode alike.
  for (bool write : {false, true}) {
    try {
      wave.Open(write);
      FAIL() << "a second open succeeds";
    } catch (const EWaveStreamError& error) {
      EXPECT_STREQ(error.what(), "Stream has already been opened");
    }
  }
}

// Clearing ReadMode turns the stream into one that appends at the end of the data; the file it
// leaves must hold exactly the old audio plus the new, with every size right.
TEST(WaveChunks, AppendingAfterReadModeIsCleared) {
  const std::string added = Pattern(8, 100);
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  // Worked sizes: the uncommitted take holds 12 bytes, so its data size becomes 12 + 8 = 20. The
  // odd three-byte data grows to 11 bytes with no pad byte. Where there is no data chunk, a new
  // one holding only the added bytes follows the padded LIST.
  const Case cases[] = {
      {"odd LIST between fmt and data: only the data size changes",
       WavBuilder().Riff().Fmt(44100, 16, 2).Chunk("LIST", "abc").Chunk("data", Pattern(8)).str(),
       WavBuilder().Riff().Fmt(44100, 16, 2).Chunk("LIST", "abc").Chunk("data", Pattern(8) + added).str()},
      {"a chunk behind the data moves in front of it instead of turning into audio",
       WavBuilder().Riff().Fmt(44100, 16, 2).Chunk("data", Pattern(8)).Chunk("LIST", "INFOtitle").str(),
       WavBuilder()
           .Riff()
           .Fmt(44100, 16, 2)
           .Chunk("LIST", "INFOtitle")
           .Chunk("data", Pattern(8) + added)
           .str()},
      {"an odd data chunk loses its pad byte, which is no audio",
       WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", Pattern(3)).Chunk("LIST", "info").str(),
       WavBuilder()
           .Riff()
           .Fmt(8000, 8, 1)
           .Chunk("LIST", "info")
           .ChunkHeader("data", 11)
           .Raw(Pattern(3) + added)
           .str()},
      {"a format behind the data is kept",
       WavBuilder().Riff().Chunk("data", Pattern(4)).Fmt(8000, 8, 1).str(),
       WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", Pattern(4) + added).str()},
      {"a take whose header was never committed keeps its audio (bytes behind the data that are no chunk)",
       WavBuilder().Riff(0).Fmt(8000, 8, 1).ChunkHeader("data", 0).Raw(Pattern(12)).str(),
       WavBuilder().Riff().Fmt(8000, 8, 1).ChunkHeader("data", 20).Raw(Pattern(12) + added).str()},
      {"no data chunk: a header is appended after the padded end",
       WavBuilder().Riff().Fmt(8000, 8, 1).ChunkHeader("LIST", 3).Raw("abc").str(),
       WavBuilder()
           .Riff()
           .Fmt(8000, 8, 1)
           .ChunkHeader("LIST", 3)
           .Raw("abc")
           .Pad()
           .Chunk("data", added)
           .str()},
  };
  for (const Case& c : cases) {
    TMemoryStream inner;
    WavBuilder().Raw(c.before).WriteTo(inner);
    {
      TWaveStream wave(&inner);
      wave.Open(false);
      // Opening, clearing read mode, seeking to the end and writing is the append sequence that
      // every case runs.
      wave.SetReadMode(false);
      wave.Seek(0, soFromEnd);
      wave.WriteBuffer(added.data(), static_cast<int32_t>(added.size()));
      wave.Close();
    }
    EXPECT_EQ(Contents(inner), c.after) << c.what;

    inner.SetPosition(0);
    TWaveStream reread(&inner);
    reread.Open(false);
    // Rereads into a 64-byte buffer, keeps only the bytes Read returned and checks that the last
    // eight are the appended ones.
    std::string data(64, '\0');
    data.resize(static_cast<size_t>(reread.Read(data.data(), 64)));
    EXPECT_EQ(data.substr(data.size() - added.size()), added) << c.what;
  }
}
