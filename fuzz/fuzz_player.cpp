// The wave player on a file of the input's bytes: opened, its peaks drawn into a scale at 100
// columns a second, played a little, edited in place, closed and opened again.
#include <memory>
#include <string>

#include "audio/WaveScale.h"
#include "audio/player/waveplayer.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ui/WinControl.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "tests/support/WavBuilder.h"

namespace {

struct Player {
  SoundSystem system{std::make_unique<VirtualDevice>()};
  TDXSound dx{system};
  TWaveScale scale{nullptr};
  tAudioPlayer player{nullptr};
  Player() {
    player.SetDXSound(&dx);
    scale.setres(100);
    player.setScale(&scale);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string audio(2000, '\0');
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i * 13);
  WriteSeedsIfAsked({
      {"mono8", WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", audio).str()},
      {"stereo16", WavBuilder().Riff().Fmt(44100, 16, 2).Chunk("data", audio).str()},
      {"claims-2gb-at-100hz",
       WavBuilder().Riff().Fmt(100, 8, 1).ChunkHeader("data", 0x7FFFFFF0).Raw(audio.substr(0, 20)).str()},
      {"nine-bytes", std::string("RIFF\x01\0\0\0W", 9)},
  });
  InitGui();
  // Nothing is shown and nothing read back from the windows: painting would take most of a run.
  TWinControl::PaintWhileHidden(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  static Player p;
  const std::string file = FileWith("player.wav", data, size);
  p.scale.Clear();
  try {
    p.player.Open(file);
  } catch (const std::exception&) {
    FUZZ_CHECK(!p.player.prepared());
    return 0;
  }
  if (!p.player.prepared()) return 0;
  const double seconds = p.player.AudioStream()->WaveStream()->getMsSize();
  // Columns follow the audio that is there: one per step of the data's real length, and one more.
  FUZZ_CHECK(p.scale.getLen() <= static_cast<int>(seconds * 100) + 2);
  p.player.getVolume(seconds / 2);
  p.player.Start();
  p.player.restore();
  p.player.stop();
  try {
    p.player.insert(0.0, 0.01);
    p.player.Delete(seconds / 3, seconds / 2);
  } catch (const std::exception&) {
  }
  try {
    p.player.Close();
    p.player.Open(file);
    p.player.Close();
  } catch (const std::exception&) {
  }
  return 0;
}
