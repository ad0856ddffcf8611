/*
 * Tests AviFile against files made by the installed ffmpeg. Open reports problems as a message
 * string that is empty on success, ReplaceAudio swaps the sound track for a WAV file and returns
 * an AviAudioError, and SaveAs writes the result or throws EAviError. Results are checked through
 * ffprobe and ffmpeg output, so the fixture skips when ffmpeg is missing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/avi/AviFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

// A failed run or a nonzero exit becomes "<program failed>", so a comparison fails with a readable
// value instead of passing on empty output.
std::string Output(const std::vector<std::string>& arguments) {
  auto result = RunProgram(arguments);
  if (!result || result->exitStatus != 0) return "<" + arguments[0] + " failed>";
  return result->output;
}

// Linux lists each mapped file in /proc/self/maps; a match means libavformat is loaded in this
// process.
bool LibavformatMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libavformat") != std::string::npos) return true;
  return false;
}

// Made by the ffmpeg of the machine: a second of a counting picture and of a tone.
class AviCopy : public ::testing::Test {
protected:
  void SetUp() override {
    if (!RunProgram({"ffmpeg", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
    // Builds a one-second 64x48 MJPEG picture at 25 frames with a 22050 Hz PCM tone, so a replaced
    // track shows by its different rate.
    Make({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1", "-f", "lavfi", "-i",
          "sine=frequency=440:duration=1:sample_rate=22050", "-c:v", "mjpeg", "-c:a", "pcm_s16le", video});
  }
  void Make(std::vector<std::string> arguments) {
    // -y lets ffmpeg overwrite existing files, and -v error limits its output to errors.
    arguments.insert(arguments.begin(), {"ffmpeg", "-v", "error", "-y"});
    ASSERT_NE(Output(arguments), "<ffmpeg failed>");
  }
  // The sound file that replaces the video's own: a ramp, so every byte tells where it came from.
  std::string Mix(int frames, int rate = 44100) {
    std::string pcm;
    // There are two samples per frame for stereo, each stored low byte first; sample 1 gives the
    // bytes 07 00.
    for (int i = 0; i < frames * 2; ++i) {
      auto sample = static_cast<int16_t>(i * 7);
      pcm.push_back(static_cast<char>(sample & 0xFF));
      pcm.push_back(static_cast<char>(sample >> 8));
    }
    // Writes a RIFF file with a 16-bit stereo format chunk at the given rate.
    WriteFileBytes(mix, WavBuilder().Riff().Fmt(rate, 16, 2).Chunk("data", pcm).str());
    return pcm;
  }
  // Copies one stream's packets without decoding and hashes them, so equal hashes mean identical
  // packets.
  static std::string PacketHash(const std::string& file, const std::string& stream) {
    return Output(
        {"ffmpeg", "-v", "error", "-i", file, "-map", "0:" + stream, "-c", "copy", "-f", "md5", "-"});
  }

  TempDir dir;
  std::string video = dir.file("scene.avi"), mix = dir.file("scene.wav"), copy = dir.file("scene_sv.avi");
};

TEST_F(AviCopy, KeepsThePicturePacketsAndCarriesTheMixAsItsOnlySound) {
  std::string pcm = Mix(44100);
  AviFile file;
  ASSERT_EQ(file.Open(video), "");
  EXPECT_EQ(file.Width(), 64);
  EXPECT_EQ(file.Height(), 48);
  ASSERT_EQ(file.ReplaceAudio(mix), AviAudioError::None);
  file.SaveAs(copy);

  // Expects one video and one audio stream, with the audio at the mix's 44100 Hz rather than the
  // source's 22050.
  EXPECT_EQ(Output({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name,sample_rate",
                    "-of", "csv=p=0", copy}),
            "mjpeg,video\npcm_s16le,audio,44100\n");
  EXPECT_EQ(PacketHash(copy, "v"), PacketHash(video, "v"));
  // Decoded back to raw samples, the sound must equal the ramp byte for byte.
  EXPECT_EQ(Output({"ffmpeg", "-v", "error", "-i", copy, "-map", "0:a", "-f", "s16le", "-"}), pcm);
  // Nothing of the work is left beside the copy.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST_F(AviCopy, SavedTwiceGivesTheSameFile) {
  Mix(4410);
  AviFile file;
  ASSERT_EQ(file.Open(video), "");
  ASSERT_EQ(file.ReplaceAudio(mix), AviAudioError::None);
  file.SaveAs(copy);
  std::string first = ReadFileBytes(copy);
  // A second save over the first must give the same bytes.
  file.SaveAs(copy);
  EXPECT_EQ(ReadFileBytes(copy), first);
}

TEST_F(AviCopy, FilesWithoutAPictureOrNotAviAreRefused) {
  std::string soundOnly = dir.file("sound.avi");
  Make({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "pcm_s16le", soundOnly});
  Mix(100);
  AviFile file;
  // Each failure names its cause: no picture, not an AVI, or the path of a missing file.
  EXPECT_NE(file.Open(soundOnly).find("no video stream"), std::string::npos);
  EXPECT_NE(file.Open(mix).find("not an AVI file"), std::string::npos);
  EXPECT_NE(file.Open(dir.file("missing.avi")).find("missing.avi"), std::string::npos);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(AviCopy, SoundFilesThatCannotBeTheTrackAreNamedByCause) {
  AviFile file;
  ASSERT_EQ(file.Open(video), "");
  std::string garbage = dir.file("garbage.wav");
  // 600 equal bytes with no RIFF header: the file can be opened but its format cannot be read.
  WriteFileBytes(garbage, std::string(600, '\x5A'));
  std::string mp2 = dir.file("tone.mp2");
  // An MPEG audio file is readable, but its format cannot become the track.
  Make({"-f", "lavfi", "-i", "sine=duration=1", mp2});
  struct Case {
    std::string path;
    AviAudioError error;
  } cases[] = {{dir.file("missing.wav"), AviAudioError::FileOpen},
               {garbage, AviAudioError::BadFormat},
               {mp2, AviAudioError::NotEditable}};
  for (const Case& c : cases) EXPECT_EQ(file.ReplaceAudio(c.path), c.error) << c.path;
  // The video's own sound is kept after a refused replacement.
  EXPECT_TRUE(file.HasAudio());
}

TEST_F(AviCopy, AFailedSaveLeavesTheEarlierCopyAndNoTemporaryFile) {
  if (geteuid() == 0) {
    // Root writes into read-only folders: make the target a folder instead, which no rename replaces.
    std::filesystem::create_directory(copy);
  }
  Mix(4410);
  AviFile file;
  ASSERT_EQ(file.Open(video), "");
  ASSERT_EQ(file.ReplaceAudio(mix), AviAudioError::None);
  // A folder holds an earlier copy, and mode 0555 forbids creating files in it, so neither a
  // temporary file nor a replacement can be written there.
  std::string readOnly = dir.file("locked");
  std::filesystem::create_directory(readOnly);
  WriteFileBytes(readOnly + "/scene_sv.avi", "earlier copy");
  chmod(readOnly.c_str(), 0555);
  std::string target = geteuid() == 0 ? copy : readOnly + "/scene_sv.avi";
  try {
    file.SaveAs(target);
    FAIL() << "the save did not fail";
  } catch (const EAviError& error) {
    EXPECT_NE(std::string(error.what()).find(target), std::string::npos) << error.what();
  }
  // Write permission is restored so the earlier copy can be read and the folder removed.
  chmod(readOnly.c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(readOnly + "/scene_sv.avi"), "earlier copy");
  // Only the earlier copy is left, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(readOnly), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4);
}

}  // namespace

// A program that links the AVI copy maps libavformat (and the codecs under it) only when it
// opens a file: the studio's start depends on it.
TEST_F(AviCopy, LibavformatIsMappedOnlyWhenAFileIsOpened) {
  AviFile file;
  EXPECT_FALSE(LibavformatMapped());
  EXPECT_FALSE(file.IsOpen());
  // A file that is not open cannot be saved.
  EXPECT_THROW(file.SaveAs(copy), EAviError);
  ASSERT_EQ(file.Open(video), "");
  // Opening a file is what loads the library.
  EXPECT_TRUE(LibavformatMapped());
}
