/*
 * Tests TAudioFileStream's handling of a named WAV file on the PlayFixture device. A named file is
 * opened for writing and gets a wave stream, and other writers are refused until the holder clears
 * its name. A file that cannot be opened leaves the stream with no name and no wave stream, and
 * its bytes unchanged. A missing file is created empty.
 */
#include "PackFixture.h"

#include "audio/pack/AudioFileStream.h"
#include "platform/core/FileStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(AudioFileStream, OpensForWritingAndRefusesOtherWritersUntilItLetsGo) {
  PlayFixture f;
  TempDir dir;
  const std::string name = dir.file("take.wav");
  WriteFileBytes(name, RampWav(800));

  TAudioFileStream first(f.directSound());
  first.SetFileName(name);
  ASSERT_NE(first.WaveStream(), nullptr);
  // RampWav(800) holds 800 16-bit mono frames, so its data is 800 * 2 = 1600 bytes.
  EXPECT_EQ(first.WaveStream()->GetSize(), 1600);

  TAudioFileStream second(f.directSound());
  // The failed open throws EFOpenError and leaves the second stream with neither a name nor a wave
  // stream.
  EXPECT_THROW(second.SetFileName(name), EFOpenError);
  EXPECT_EQ(second.FileName(), "");
  EXPECT_EQ(second.WaveStream(), nullptr);
  // A plain write open is refused as well while the first stream holds the file; only readers that
  // share with writers get in.
  EXPECT_THROW(TFileStream(name, fmOpenWrite), EFOpenError);
  EXPECT_NO_THROW(TFileStream(name, fmOpenRead | fmShareDenyNone))
      << "readers that let writers in are let in";

  // The holder itself writes: two frames appended, committed when it lets go of the file.
  TCustomWaveStream& wave = *first.WaveStream();
  // The stream goes to write mode and seeks to the end first, so the four bytes (two 16-bit
  // frames) land after the 1600 data bytes.
  wave.SetReadMode(false);
  wave.Seek(0, soFromEnd);
  wave.WriteBuffer("\1\0\2\0", 4);
  // Clearing the name releases the file and commits the appended frames; 1600 + 4 = 1604 in the
  // reopened stream shows that commit.
  first.SetFileName("");
  EXPECT_EQ(first.WaveStream(), nullptr);

  second.SetFileName(name);
  ASSERT_NE(second.WaveStream(), nullptr);
  EXPECT_EQ(second.WaveStream()->GetSize(), 1604);
}

TEST(AudioFileStream, AFileThatCannotBeOpenedLeavesNoNameAndNoWaveStream) {
  PlayFixture f;
  TempDir dir;
  const struct {
    const char* file;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"rifx.wav", WavBuilder().Riff(std::nullopt, "RIFX").Fmt(8000, 16, 1).Chunk("data", "ab").str(),
       "Wave is invalid"},
      {"wide.wav", WavBuilder().Riff().Fmt(8000, 24, 1).Chunk("data", "abc").str(),
       "Sound Buffer cannot be made"},
      {"six.wav", WavBuilder().Riff().Fmt(8000, 16, 6).Chunk("data", "abcdefghijkl").str(),
       "Sound Buffer cannot be made"},
  };
  // For each bad image: the expected message, then an empty name and no wave stream, and the file
  // byte for byte as written.
  for (const auto& c : cases) {
    const std::string name = dir.file(c.file);
    WriteFileBytes(name, c.bytes);
    TAudioFileStream stream(f.directSound());
    try {
      stream.SetFileName(name);
      // Reached only if SetFileName returned without throwing.
      ADD_FAILURE() << c.file << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.error) << c.file;
    }
    EXPECT_EQ(stream.FileName(), "") << c.file;
    EXPECT_EQ(stream.WaveStream(), nullptr) << c.file;
    EXPECT_EQ(ReadFileBytes(name), c.bytes) << c.file << " must be left as it was";
  }
}

TEST(AudioFileStream, AMissingFileIsCreatedEmptyAndDoesNotPlay) {
  PlayFixture f;
  TempDir dir;
  const std::string name = dir.file("new.wav");
  TAudioFileStream stream(f.directSound());
  stream.SetFileName(name);
  struct stat info {};
  // stat returning 0 shows the missing file now exists on disk.
  EXPECT_EQ(::stat(name.c_str(), &info), 0);
  EXPECT_EQ(stream.FileName(), name);
  // With no data to play, start leaves Playing false.
  stream.start();
  EXPECT_FALSE(stream.Playing());
}

}  // namespace
