/*
 * Runs a whole mixdown of a video project against the sound server named in SV_TEST_PULSE_SERVER,
 * then checks the files with ffprobe and ffmpeg. Two tone files go on the first two tracks, the
 * server's monitor input becomes the recording source, and the project menu's item records the
 * mix. Boxes are answered yes or OK, and Twtrack::NewRecording is replaced so that the take starts
 * as an empty WAV. After the studio is gone, the test checks the three messages, the mix's length
 * and that it is not silent, and that the video copy holds the MJPEG picture plus a PCM stream
 * equal byte for byte to the mix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "platform/core/FileStream.h"
#include "platform/sound/PulseBackend.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MenuItem.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/player/PlayerFixture.h"
#include "tests/support/MediaMaker.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// 16-bit stereo at this rate takes 4 bytes a frame, so one second is 176400 bytes.
constexpr uint32_t kRate = 44100;

// A tone of that many hertz, 16-bit stereo.
std::string ToneWav(double seconds, double hertz) {
  std::string data;
  for (size_t frame = 0; frame < size_t(seconds * kRate); ++frame) {
    // The amplitude is 6000; the signed value is cast to unsigned so the shifts below write its
    // two's complement low byte first.
    const auto sample =
        uint16_t(int16_t(std::lround(6000 * std::sin(2 * M_PI * hertz * double(frame) / kRate))));
    // Each frame repeats the same sample for the left and the right channel.
    for (int side = 0; side < 2; ++side) {
      data += char(sample & 0xFF);
      data += char(sample >> 8);
    }
  }
  return WavOf(kRate, 16, 2, data);
}

// What ffprobe says of a file's streams, one "codec,type,duration" line each.
std::vector<std::string> Probe(const std::string& file) {
  // With csv=p=0, each stream is one line such as "mjpeg,video,3.000000", with no section name in
  // front.
  const auto result = RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                  "stream=codec_type,codec_name,duration", "-of", "csv=p=0", file});
  // If the run fails or exits with an error, the list is empty and the later count check fails.
  if (!result || result->exitStatus != 0) return {};
  std::vector<std::string> lines;
  std::istringstream in(result->output);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// This takes the text after the last comma; std::stod throws if it is not a number.
double DurationOf(const std::string& line) { return std::stod(line.substr(line.rfind(',') + 1)); }

// Against the private sound server of scripts/test: a video project with two tracks is mixed
// from the project menu by recording the server's monitor of its output; the mix lands beside
// the project, and the video copy that carries it holds the picture and the mix.
TEST(MixdownVideo, AVideoProjectOfTwoTracksIsMixedAndItsCopyCarriesTheMix) {
  const char* server = std::getenv("SV_TEST_PULSE_SERVER");
  if (!server) GTEST_SKIP() << "SV_TEST_PULSE_SERVER is not set";
  // libpulse reads PULSE_SERVER, so the backend built next connects to the test's server.
  setenv("PULSE_SERVER", server, 1);
  SoundSystem sound(std::make_unique<PulseBackend>());
  TempDir dir;
  const std::string scene = dir.file("scene.avi");
  MakeCountedVideo(scene, {.seconds = 3, .width = 64, .height = 48, .coding = VideoCoding::AviMjpeg});
  std::vector<std::string> messages;
  Application->MessageBoxHook = [&messages](const std::string& text, const std::string&, uint32_t flags) {
    messages.push_back(text);
    // Answering yes to the yes/no question accepts attaching the sound to the video; other boxes
    // get OK.
    return (flags & MB_YESNO) ? IDYES : IDOK;
  };
  // The take is created as an empty WAV at the proposed path, and its name is given as "final".
  Twtrack::NewRecording = [](const std::string& proposed) {
    WriteFileBytes(proposed, WavOf(kRate, 16, 2, ""));
    return TNewRecording{proposed, "final"};
  };
  {
    TSonavox window(nullptr, sound);
    Tvdisplay display(nullptr, sound, window.dpanel);
    window.Show();
    window.OpenProject(scene, true);
    ASSERT_GT(display.getlen(), 2500);
    for (int row = 0; row < 2; ++row) {
      const std::string file = dir.file("tone" + std::to_string(row) + ".wav");
      // The tones are 500 Hz and 1000 Hz and last 4 s, longer than the 3 s video, so the mix is
      // expected to stop with the picture.
      WriteFileBytes(file, ToneWav(4, 500.0 * (row + 1)));
      auto& track = dynamic_cast<Twtrack&>(*window.Studio().Track(row));
      track.setTrack(file);
      ASSERT_TRUE(track.prepared());
      track.btPlay->setDown(true);
      track.btPlay->Click();
    }
    const auto inputs = sound.Backend().Inputs();
    const auto monitor =
        std::find_if(inputs.begin(), inputs.end(), [](const RecordingInput& i) { return i.monitor; });
    ASSERT_NE(monitor, inputs.end());
    // This assumes the list box lists inputs in the same order as Inputs(), so the monitor's index
    // selects it.
    window.lbsrc->SetItemIndex(int(monitor - inputs.begin()));
    window.srcselClick(nullptr);

    window.Proces1->Click();
    bool canClose = false;
    window.FormCloseQuery(&window, canClose);
  }
  // These globals are cleared only after the studio's block has closed, so later tests start
  // without them.
  Twtrack::NewRecording = nullptr;
  Application->MessageBoxHook = nullptr;
  projectname.clear();

  const std::string mix = dir.file("scene.wav"), copy = dir.file("scene_sv.avi");
  // The messages say the mix was saved to the file, ask whether to attach the sound to the video
  // file, and report the copy's file.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "Mix byl uložen do souboru:\n" + mix);
  EXPECT_EQ(messages[1], "Připojit zvuk k videosouboru?");
  EXPECT_EQ(messages[2], "Mix byl uložen do souboru:\n" + copy);
  const std::string wav = ReadFileBytes(mix);
  // The data chunk's payload starts 8 bytes after its tag (4 for the tag, 4 for the size);
  // dividing by 176400 bytes a second gives its length.
  const double mixSeconds = double(wav.size() - (wav.find("data") + 8)) / (kRate * 4);
  EXPECT_NEAR(mixSeconds, 3.0, 0.1);
  EXPECT_NE(wav.find_first_not_of('\0', wav.find("data") + 8), std::string::npos) << "the mix is not silent";

  const auto streams = Probe(copy);
  for (const std::string& line : streams) std::printf("ffprobe: %s\n", line.c_str());
  ASSERT_EQ(streams.size(), 2u) << "the picture and the mix";
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(streams[0].rfind("mjpeg,video,", 0), 0u) << streams[0];
  EXPECT_NEAR(DurationOf(streams[0]), 3.0, 0.1);
  EXPECT_EQ(streams[1].rfind("pcm_s16le,audio,", 0), 0u) << streams[1];
  // The copy's audio stream is decoded to raw s16le on standard output and compared with the WAV's
  // payload.
  const auto decoded = RunProgram({"ffmpeg", "-v", "error", "-i", copy, "-map", "0:a", "-f", "s16le", "-"});
  ASSERT_TRUE(decoded && decoded->exitStatus == 0);
  EXPECT_TRUE(decoded->output == wav.substr(wav.find("data") + 8))
      << "the copy's sound is the mix, byte for byte";
}

}  // namespace
