/*
 * Tests TAVI with the application's message boxes captured: each box's text is kept in boxes and
 * answered with IDOK. A missing video stays silent, a file that is not a video raises one box
 * naming its path, and addaudio throws EAVIError with a fixed text for a missing or unreadable
 * sound file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "studio/core/avistrm.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

class Avistrm : public ::testing::Test {
protected:
  void SetUp() override {
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t flags) {
      boxes.push_back(text);
      return IDOK;
    };
  }

  // Returns the EAVIError text from addaudio, or an empty string when nothing is thrown, so an
  // unexpected success shows up as a mismatch with the expected text.
  std::string AddAudioError(TAVI& avi, const std::string& path) {
    try {
      avi.addaudio(path);
    } catch (const EAVIError& error) {
      return error.what();
    }
    return "";
  }

  // Built from the hook's value before SetUp replaces it, since members are made before SetUp
  // runs.
  const ScopedValue<TMessageBoxHook> saved{Application->MessageBoxHook};
  std::vector<std::string> boxes;
  TempDir dir;
};

TEST_F(Avistrm, AMissingVideoIsAnObjectWithoutAFileAndNoMessage) {
  TAVI avi(dir.file("none.avi"));
  EXPECT_EQ(avi.FileName(), "");
  EXPECT_EQ(avi.result(), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Avistrm, AFileThatIsNotAVideoShowsWhyInAnErrorBox) {
  std::string wav = dir.file("voice.wav");
  WriteFileBytes(wav, WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", std::string(80, '\x80')).str());
  TAVI avi(wav);
  EXPECT_NE(avi.result(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(wav), std::string::npos);
}

TEST_F(Avistrm, SoundFilesThatCannotBeAddedRaiseTheirFixedTexts) {
  TAVI avi(dir.file("none.avi"));
  std::string garbage = dir.file("garbage.wav");
  WriteFileBytes(garbage, std::string(600, '\x5A'));
  EXPECT_EQ(AddAudioError(avi, dir.file("missing.wav")),
            "A disk error occurred while opening the audio file.");
  EXPECT_EQ(AddAudioError(avi, garbage),
            "The file could not be read, indicating a corrupt file or an unrecognized format.");
}

}  // namespace
