/*
 * Exercises TWaveStream and TWaveFileStream, which put a 46-byte RIFF WAVE header in front of PCM
 * data held in an inner stream, and TWave, an in-memory wave that saves and loads. Each stream
 * test calls Open first: Open(true) writes and the header is committed by Close or the destructor,
 * while Open(false) reads and clamps reads, writes, seeks and size to the existing data chunk. The
 * helpers make distinct byte patterns and copy a memory stream's bytes for exact comparison.
 * Further tests check size limits near 2^31 bytes, the "mem" name that keeps everything in memory,
 * and a read-back by Python's wave module.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "audio/Wave.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

// Byte i is (i * 7 + seed) & 0xFF, so seed 0 gives 0, 7, 14, and different seeds give different
// runs for overwrite checks.
std::string Pattern(int count, int seed = 0) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>((i * 7 + seed) & 0xFF);
  return bytes;
}

// Copies the whole memory block whatever the current position is.
std::string Contents(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

void Put(TStream& stream, const std::string& bytes) {
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Read may return fewer bytes than asked, so the string is cut to the count actually read and a
// short read shows up as a shorter result.
std::string Take(TStream& stream, int32_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), count)));
  return bytes;
}

// The header of a 44100 Hz 16-bit stereo file with the given data size.
std::string GoldenHeader(uint32_t dataSize) {
  // The RIFF size counts everything after its own 8 bytes: 4 for the form type, 8 + 18 for the
  // format chunk and 8 for the data chunk header, which is 38 plus the data, e.g. 1038 for 1000
  // bytes; the whole file is then 46 + dataSize.
  return WavBuilder()
      .Riff(dataSize + 38)
      .ChunkHeader("fmt ", 18)
      .Raw(std::string("\x01\x00\x02\x00\x44\xAC\x00\x00\x10\xB1\x02\x00\x04\x00\x10\x00\x00\x00", 18))
      .ChunkHeader("data", dataSize)
      .str();
}

// A read-mode stream over a file with 100 data bytes and a chunk behind them.
class ReadModeStream : public ::testing::Test {
protected:
  void SetUp() override {
    // The trailing LIST chunk sits after the data, so any clamping must stop at the data's end and
    // not at the file's end.
    WavBuilder().Riff().Fmt(44100, 16, 2).Chunk("data", Pattern(100)).Chunk("LIST", "tail").WriteTo(inner);
    wave.Open(false);
  }
  TMemoryStream inner;
  TWaveStream wave{&inner};
};

}  // namespace

TEST(WaveStream, WritesTheGoldenHeaderAndShortensOnSetSize) {
  struct Case {
    int32_t setSize;  // -1: none
    uint32_t dataSize;
  };
  // The first case writes all 1000 bytes; the second shortens to 600, and the header must then
  // report 600.
  for (Case c : {Case{-1, 1000}, Case{600, 600}}) {
    TMemoryStream inner;
    {
      TWaveStream wave(&inner);
      wave.Open(true);
      Put(wave, Pattern(1000));
      if (c.setSize >= 0) wave.SetSize(c.setSize);
      wave.Close();
    }
    std::string file = Contents(inner);
    // 46 header bytes plus exactly the data size, so nothing cut off by SetSize remains in the
    // file.
    ASSERT_EQ(file.size(), 46 + c.dataSize);
    EXPECT_EQ(file.substr(0, 46), GoldenHeader(c.dataSize)) << c.dataSize;
    EXPECT_EQ(file.substr(46), Pattern(1000).substr(0, c.dataSize));
  }
}

TEST(WaveStream, FileStreamCommitsOnDestructionAndOthersReadItBack) {
  TempDir dir;
  std::string path = dir.file("take.wav");
  {
    // No Close here: leaving the scope must commit the header at the 600-byte size.
    TWaveFileStream wave(path, fmCreate);
    wave.Open(true);
    Put(wave, Pattern(1000));
    wave.SetSize(600);
  }
  std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 646u);
  EXPECT_EQ(file.substr(0, 46), GoldenHeader(600));

  {
    // Open(false) sees the committed data size, and a 1000-byte read returns only the 600 data
    // bytes.
    TWaveFileStream wave(path, fmOpenReadWrite | fmShareDenyWrite);
    wave.Open(false);
    EXPECT_EQ(wave.GetSize(), 600);
    EXPECT_EQ(Take(wave, 1000), Pattern(600));
  }

  // Python's wave module parses the file independently: 600 bytes at 4 bytes per 16-bit stereo
  // frame are 150 frames.
  std::optional<ProgramResult> python =
      RunProgram({"python3", "-c",
                  "import sys, wave\n"
                  "w = wave.open(sys.argv[1], 'rb')\n"
                  "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n",
                  path});
  // RunProgram yields no result when the program cannot be started.
  if (!python) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(python->exitStatus, 0);
  EXPECT_EQ(python->output, "2 2 44100 150\n");
}

TEST(WaveStream, MemInAnyCaseCreatesNoFileButOtherNamesDo) {
  TempDir dir;
  auto previous = std::filesystem::current_path();
  // With the temporary directory as the working directory, any file created under a relative name
  // would appear there.
  std::filesystem::current_path(dir.path());
  for (const char* name : {"mem", "Mem", "MEM"}) {
    TWaveFileStream wave(name, fmCreate);
    wave.Open(true);
    Put(wave, Pattern(8));
    EXPECT_EQ(wave.GetSize(), 8) << name;
  }
  // None of the three spellings of "mem" may leave a file behind, although each still holds the 8
  // bytes written.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  { TWaveFileStream wave("memo", fmCreate); }
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::exists(dir.file("memo")));
}

TEST_F(ReadModeStream, ClampsReadsWritesSeeksAndSize) {
  std::string before = Contents(inner);
  ASSERT_EQ(wave.GetSize(), 100);

  // Writing 20 bytes at position 90 fits only 10 before the end of the 100 data bytes; the inner
  // stream must not grow and the LIST chunk behind must stay unchanged.
  wave.Seek(90, soFromBeginning);
  EXPECT_EQ(wave.Write(Pattern(20, 1).data(), 20), 10);
  EXPECT_EQ(inner.GetSize(), static_cast<int64_t>(before.size()));
  EXPECT_EQ(Contents(inner).substr(wave.DataStart() + 100), before.substr(wave.DataStart() + 100))
      << "the chunk behind";

  wave.Seek(90, soFromBeginning);
  EXPECT_EQ(Take(wave, 20), Pattern(20, 1).substr(0, 10));

  // A negative target clamps to 0, a target past the end clamps to 100, and a move back of 30 from
  // 100 gives 70; a position beyond the 32-bit range throws instead.
  EXPECT_EQ(wave.Seek(-5, soFromBeginning), 0);
  EXPECT_EQ(wave.Seek(10, soFromEnd), 100);
  EXPECT_EQ(wave.Seek(-30, soFromCurrent), 70);
  EXPECT_THROW(wave.Seek(int64_t{1} << 40, TSeekOrigin::soBeginning), ERangeError);

  // In read mode SetSize is ignored, both for the reported size and for the inner stream.
  wave.SetSize(50);
  EXPECT_EQ(wave.GetSize(), 100) << "read mode keeps its size";
  EXPECT_EQ(Contents(inner).size(), before.size());
}

TEST(WaveStream, WriteModeExtendsAtTheEndAndOverwritesInside) {
  TMemoryStream inner;
  TWaveStream wave(&inner);
  wave.Open(true);
  Put(wave, Pattern(100));
  // Overwriting bytes 50 to 59 inside the data leaves the size at 100, while a write at the end
  // extends it to 110.
  wave.Seek(50, soFromBeginning);
  Put(wave, Pattern(10, 3));
  EXPECT_EQ(wave.GetSize(), 100);
  wave.Seek(0, soFromEnd);
  Put(wave, Pattern(10, 5));
  EXPECT_EQ(wave.GetSize(), 110);
  // 110 equals the size, 200 is larger and -1 is negative, so none of them shortens anything.
  for (int32_t ignored : {110, 200, -1}) {
    wave.SetSize(ignored);
    EXPECT_EQ(wave.GetSize(), 110) << "SetSize only shortens: " << ignored;
  }
  wave.Seek(0, soFromBeginning);
  // Bytes 0 to 49 come from the first pattern, 50 to 59 from seed 3, 60 to 99 from the first
  // pattern again, and 100 to 109 from seed 5.
  EXPECT_EQ(Take(wave, 200), Pattern(50) + Pattern(10, 3) + Pattern(100).substr(60) + Pattern(10, 5));
}

TEST(WaveStream, LastLevelComesOnlyFromWholeFrames) {
  TMemoryStream inner;
  TWaveStream wave(&inner);
  wave.Open(true);
  // The 4 bytes form one whole 16-bit stereo frame, and LastLevel takes them as a little-endian
  // 32-bit value, 0x00058000.
  Put(wave, std::string("\x00\x80\x05\x00", 4));
  EXPECT_EQ(wave.LastLevel, 0x00058000u);
  Put(wave, std::string("\x01\x00", 2));
  EXPECT_EQ(wave.LastLevel, 0x00058000u) << "half a frame leaves the level";
}

TEST(WaveStream, CloseReportsAFailedCommitAndTheDestructorSwallowsIt) {
  class FailingStream : public TMemoryStream {
  public:
    // Returning 0 makes every write by the wave stream fail while fail is set.
    int32_t Write(const void* buffer, int32_t count) override {
      return fail ? 0 : TMemoryStream::Write(buffer, count);
    }
    bool fail = false;
  };
  FailingStream inner;
  {
    TWaveStream wave(&inner);
    wave.Open(true);
    Put(wave, Pattern(8));
    inner.fail = true;
    // The header commit fails inside Close, which raises it; the stream counts as closed
    // afterwards all the same.
    EXPECT_THROW(wave.Close(), EWriteError);
    try {
      // A zero-byte read only checks whether the stream is open.
      wave.Read(nullptr, 0);
      FAIL() << "a closed stream still reads";
    } catch (const EWaveStreamError& error) {
      EXPECT_STREQ(error.what(), "Stream not opend");
    }
  }
  {
    // The destructor commits the header through a failing stream; an exception escaping a
    // destructor would call std::terminate.
    TWaveStream wave(&inner);
    inner.fail = false;
    wave.Open(true);
    inner.fail = true;
  }  // must not terminate
}

// The data ends just below 2^31 bytes in a sparse file; a write across the limit is cut short
// and the header never gets a wrapped size.
TEST(WaveStream, DataStopsAtTheLargestPosition) {
  // 2^31 - 1, which is 2147483647.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  TempDir dir;
  std::string path = dir.file("long.wav");
  {
    TFileStream file(path, fmCreate);
    TWaveStream wave(&file);
    wave.Open(true);
    // Extending the file leaves a sparse region of kMax - 10 data bytes without writing them.
    file.SetSize(wave.DataStart() + kMax - 10);
    EXPECT_EQ(wave.GetSize(), kMax - 10);
    wave.Seek(0, soFromEnd);
    // Only 10 of the 100 bytes fit below the limit, which brings the data to exactly kMax.
    EXPECT_EQ(wave.Write(Pattern(100).data(), 100), 10);
    EXPECT_EQ(wave.GetSize(), kMax);
    // With no room left, not even one byte is written, so WriteBuffer raises.
    EXPECT_THROW(wave.WriteBuffer(Pattern(4).data(), 4), EWriteError);
    wave.Close();
    EXPECT_EQ(file.GetSize(), 46 + kMax);
  }
  TFileStream file(path, fmOpenRead);
  std::string header = Take(file, 46);
  // kMax + 38 still fits in an unsigned 32-bit field; the 26 bytes at offset 12 are the format
  // chunk header and its 18 bytes.
  EXPECT_EQ(header, WavBuilder()
                        .Riff(static_cast<uint32_t>(kMax + 38))
                        .Raw(GoldenHeader(0).substr(12, 26))
                        .ChunkHeader("data", static_cast<uint32_t>(kMax))
                        .str());
}

// A file whose data passes 2^31 - 1 bytes is read, but an edit is refused before it changes a
// byte: it would write inside the data and commit a size that cuts the rest off.
TEST(WaveStream, DataLongerThanTheLargestPositionIsNotEdited) {
  // 2^31, one byte past the largest position.
  constexpr int64_t kLong = int64_t{1} << 31;
  TempDir dir;
  std::string path = dir.file("longer.wav");
  {
    TFileStream file(path, fmCreate);
    WavBuilder().Riff(0).Fmt(44100, 16, 2).ChunkHeader("data", static_cast<uint32_t>(kLong)).WriteTo(file);
    // Extending the file makes all 2^31 declared data bytes present, as a sparse region.
    file.SetSize(int64_t{46} + kLong);
  }
  // The header is captured beforehand so that a refused edit can be shown to change no byte.
  std::string header;
  {
    TFileStream file(path, fmOpenRead);
    header = Take(file, 46);
  }
  {
    TFileStream file(path, fmOpenReadWrite | fmShareDenyWrite);
    TWaveStream wave(&file);
    wave.Open(false);
    EXPECT_GT(wave.Read(Pattern(4).data(), 4), 0) << "it still reads";
    try {
      // Switching to write mode is where the edit is refused, before anything is written.
      wave.SetReadMode(false);
      ADD_FAILURE() << "the edit was allowed";
    } catch (const EWaveStreamError& e) {
      EXPECT_STREQ(e.what(), kWaveTooLongToEdit);
    }
  }
  EXPECT_EQ(std::filesystem::file_size(path), uint64_t{46} + kLong);
  TFileStream reread(path, fmOpenRead);
  EXPECT_EQ(Take(reread, 46), header);
}

TEST(Wave, SavesLoadsAndGrowsInSteps) {
  TWave wave;
  // Capacity grows in steps of 8096: 1 and 8096 take one step, 8097 takes two, that is 16192, and
  // size 0 releases everything.
  for (auto [size, capacity] : {std::pair{1, 8096}, {8096, 8096}, {8097, 16192}, {0, 0}}) {
    wave.SetSize(size);
    EXPECT_EQ(wave.Capacity(), capacity) << size;
  }
  TCustomWaveStream pcm;
  // An 8000 Hz 8-bit mono PCM format built by the stream gives the wave a format record to copy.
  pcm.SetPCMFormat(8000, 8, 1);
  wave.SetFormatSize(pcm.GetFormatSize());
  std::copy_n(pcm.GetFormat(), pcm.GetFormatSize(), wave.Format());
  wave.SetSize(5);
  std::copy_n(Pattern(5).data(), 5, wave.Data());

  TMemoryStream stream;
  // Six leading bytes show that SaveToStream writes at the current position and LoadFromStream
  // reads from where the position is set.
  Put(stream, "prefix");
  wave.SaveToStream(stream);
  // 6 prefix bytes, a 46-byte header and 5 data bytes.
  EXPECT_EQ(stream.GetSize(), 6 + 46 + 5);
  stream.SetPosition(6);
  TWave loaded;
  loaded.LoadFromStream(stream);
  TWave copy;
  copy.Assign(&loaded);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.Data()), static_cast<size_t>(copy.Size())), Pattern(5));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.Format()), 18),
            std::string(reinterpret_cast<char*>(wave.Format()), 18));

  // Assigning null clears both data and format, and such an empty wave saves nothing at all.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Size(), 0);
  EXPECT_EQ(copy.FormatSize(), 0);
  copy.SaveToStream(stream);
  EXPECT_EQ(stream.GetSize(), 6 + 46 + 5) << "an empty wave writes nothing";
}

TEST(Wave, DataChunkLargerThanTheStreamLoadsTheBytesThere) {
  TMemoryStream stream;
  // The data chunk declares far more bytes than the 16 that follow it.
  WavBuilder().Riff().Fmt(44100, 16, 2).ChunkHeader("data", 0x7FFFFFF0).Raw(Pattern(16)).WriteTo(stream);
  TWave wave;
  wave.LoadFromStream(stream);
  // Only the 16 bytes present are loaded, and the capacity stays at one block step.
  EXPECT_EQ(wave.Size(), 16);
  EXPECT_EQ(wave.Capacity(), TWave::kBlockStep);
}
