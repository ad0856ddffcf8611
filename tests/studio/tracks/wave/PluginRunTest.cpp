#include <filesystem>
#include <tuple>

#include "WaveTrackFixture.h"
#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "platform/ui/ImageList.h"
#include "studio/core/PluginHost.h"
#include "tests/audio/clip/ClipFixture.h"

namespace {

// Two seconds of a file format, every frame left +level and right -level (in 16-bit units; an
// 8-bit sample keeps the top byte).
std::string Constant(const TWaveFormat& format, int level) {
  std::string frame;
  for (int channel = 0; channel < format.channels; ++channel) {
    const int sample = channel == 0 ? level : -level;
    if (format.Is8Bit())
      frame += static_cast<char>(128 + sample / 256);
    else
      frame += std::string{static_cast<char>(sample & 0xFF), static_cast<char>((sample >> 8) & 0xFF)};
  }
  std::string pcm;
  for (uint32_t i = 0; i < 2 * format.samplesPerSec; ++i) pcm += frame;
  return pcm;
}

// The left sample of a frame, in 16-bit units.
int LeftAt(const std::string& data, const TWaveFormat& format, int64_t frame) {
  const size_t at = static_cast<size_t>(frame * format.blockAlign);
  if (format.Is8Bit()) return (static_cast<uint8_t>(data[at]) - 128) * 256;
  return static_cast<int16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8);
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
  Twtrack& Editable(const std::string& image, int number = 1) {
    Twtrack& track = MakeTrack(number);
    track.wsc->setres(20);
    track.SetClip(&murvane);
    if (!image.empty()) track.setTrack(WriteWav("t" + std::to_string(number) + ".wav", image));
    return track;
  }

  Tmurvane editclip{nullptr};
  Tmurvane murvane{nullptr};
  PluginHost plugins{editclip, murvane};
  TImageList images{nullptr};
  TWaveScale timeline{&host};
};

// The round trip through the edit buffer keeps every frame in every track format: the effect
// reaches the selection's last frame, nothing outside it changes, and undo restores the file.
TEST_F(PluginRun, AnEffectReachesEveryFrameOfTheSelectionInEveryFormat) {
  struct Row {
    std::string plugin;
    uint32_t rate;
    uint16_t bits, channels;
  };
  std::vector<Row> rows;
  for (const char* plugin : {"svfadeOut.sv2", "svclear.sv2"})
    for (auto [rate, bits, channels] :
         {std::tuple{44100u, 16, 2}, std::tuple{44100u, 16, 1}, std::tuple{44100u, 8, 2},
          std::tuple{22050u, 16, 1}, std::tuple{48000u, 16, 2}, std::tuple{8000u, 8, 1}})
      rows.push_back({plugin, rate, static_cast<uint16_t>(bits), static_cast<uint16_t>(channels)});
  std::filesystem::copy_file(std::string(SV_PLUGIN_DIR) + "/svclear.sv2", dir.file("plugins/svclear.sv2"));
  std::vector<std::string> notes;
  plugins.ReadFolder(dir.file("plugins"), images, notes);
  ASSERT_EQ(plugins.Files().size(), 2u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.plugin + " " + std::to_string(row.rate) + " Hz " + std::to_string(row.bits) + " bit " +
                 std::to_string(row.channels) + " ch");
    const TWaveFormat format = Format(row.rate, row.bits, row.channels);
    const int level = 10000;  // no byte of it 0
    Twtrack& track = Editable(WaveImage(row.rate, row.bits, row.channels, Constant(format, level)),
                              static_cast<int>(&row - rows.data()) + 1);
    const std::string before = Data(track);
    timeline.SetSelStart(10);  // 0.5 s to 1.0 s
    timeline.SetSelStop(19);
    timeline.SetPos(30);
    const bool fade = row.plugin == "svfadeOut.sv2";
    ASSERT_TRUE(plugins.Run(fade ? 1 : 0, &track, timeline, nullptr));

    const std::string after = Data(track);
    const int64_t first = row.rate / 2, end = row.rate;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.substr(0, first * format.blockAlign) == before.substr(0, first * format.blockAlign));
    EXPECT_TRUE(after.substr(end * format.blockAlign) == before.substr(end * format.blockAlign));
    EXPECT_EQ(LeftAt(after, format, end - 1), 0) << "the selection's last frame";
    if (fade) {
      EXPECT_NEAR(LeftAt(after, format, first), level, format.Is8Bit() ? 512 : 2);  // 8 bits truncate
      EXPECT_NEAR(LeftAt(after, format, (first + end) / 2), level / 4, 256);
    } else {
      EXPECT_EQ(after.find_first_not_of(format.Is8Bit() ? '\x80' : '\0', first * format.blockAlign),
                end * format.blockAlign);
    }
    ASSERT_TRUE(track.HasUndo());
    track.Undo();
    EXPECT_TRUE(Data(track) == before);
  }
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
