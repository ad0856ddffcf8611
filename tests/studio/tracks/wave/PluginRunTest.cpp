#include <filesystem>

#include "WaveTrackFixture.h"
#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "platform/ui/ImageList.h"
#include "studio/core/PluginHost.h"
#include "tests/audio/clip/ClipFixture.h"

namespace {

// Two seconds of 44100 Hz 16-bit stereo, every frame left 1000, right -1000.
std::string Constant() {
  std::string pcm;
  for (int i = 0; i < 88200; ++i) pcm += std::string("\xE8\x03\x18\xFC", 4);
  return pcm;
}

int16_t SampleAt(const std::string& data, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(data[offset]) | static_cast<uint8_t>(data[offset + 1])
                                                                       << 8);
}

// The fade-out plug-in on a real wave track through the host: the selection copied into the
// edit buffer, faded, pasted back with an undo copy.
class PluginRun : public WaveTrackTest {
protected:
  PluginRun() {
    std::filesystem::create_directory(dir.file("plugins"));
    std::filesystem::copy_file(std::string(SV_PLUGIN_DIR) + "/svfadeOut.sv2",
                               dir.file("plugins/svfadeOut.sv2"));
    std::vector<std::string> notes;
    plugins.ReadFolder(dir.file("plugins"), images, notes);
    timeline.setres(20);
    timeline.SetLen(60);
  }
  Twtrack& Editable(const std::string& image) {
    Twtrack& track = MakeTrack(1);
    track.wsc->setres(20);
    track.SetClip(&murvane);
    if (!image.empty()) track.setTrack(WriteWav("t.wav", image));
    return track;
  }

  Tmurvane editclip{nullptr};
  Tmurvane murvane{nullptr};
  PluginHost plugins{editclip, murvane};
  TImageList images{nullptr};
  TWaveScale timeline{&host};
};

TEST_F(PluginRun, FadeOutChangesTheSelectionAndUndoRestoresIt) {
  Twtrack& track = Editable(WaveImage(44100, 16, 2, Constant()));
  std::string before = Data(track);
  timeline.SetSelStart(10);  // 0.5 s to 1.0 s: bytes 88200 to 176400
  timeline.SetSelStop(19);
  timeline.SetPos(30);

  ASSERT_TRUE(plugins.Run(0, &track, timeline, nullptr));
  std::string after = Data(track);
  EXPECT_EQ(after.substr(0, 88200), before.substr(0, 88200));
  EXPECT_EQ(SampleAt(after, 88200), 1000);
  EXPECT_EQ(SampleAt(after, 88202), -1000);
  // Each conversion keeps all but the last frame: 22049 of the selection's 22050 frames reach
  // the edit buffer, and 22048 of those come back. The middle one gets a quarter.
  EXPECT_EQ(SampleAt(after, 88200 + 4 * 11024), 250);
  EXPECT_EQ(SampleAt(after, 88200 + 4 * 22047), 0);
  EXPECT_TRUE(after.substr(88200 + 4 * 22048) == before.substr(88200 + 4 * 22048));
  EXPECT_EQ(track.clip, &murvane);
  ASSERT_TRUE(track.HasUndo());

  track.Undo();
  EXPECT_TRUE(Data(track) == before);
}

// A track without a file copies nothing: fade-out refuses the empty buffer, and the cursor
// still goes to the selection start.
TEST_F(PluginRun, ATrackWithoutAFileGetsNothingWritten) {
  Twtrack& track = Editable("");
  timeline.SetSelStart(10);
  timeline.SetSelStop(19);
  timeline.SetPos(30);
  EXPECT_FALSE(plugins.Run(0, &track, timeline, nullptr));
  EXPECT_FALSE(track.HasUndo());
  EXPECT_EQ(timeline.Position(), 10);
  EXPECT_EQ(track.clip, &murvane);
}

}  // namespace
