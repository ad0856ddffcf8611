// Wave tracks playing together through the virtual device in real time: how busy the
// user-interface thread is (its CPU time) per second of playback, for one track and for the
// studio's eight. The refills of every track run on that thread.
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "audio/player/waveplayer.h"
#include "platform/core/FileStream.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Form.h"
#include "studio/tracks/wetrack.h"

namespace {

constexpr int kFileSeconds = 20;
constexpr int kPlaySeconds = 5;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// 44100 Hz 16-bit stereo: a quiet saw, so the mix never clips.
void WriteTrackFile(const std::string& fileName) {
  const uint32_t dataBytes = 44100u * 4 * kFileSeconds;
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
  PutU32(bytes, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) bytes.push_back(uint8_t(c));
  PutU32(bytes, 16);
  PutU32(bytes, 1 | 2 << 16);  // PCM, stereo
  PutU32(bytes, 44100);
  PutU32(bytes, 44100 * 4);
  PutU32(bytes, 4 | 16 << 16);  // block align, bits
  for (char c : std::string("data")) bytes.push_back(uint8_t(c));
  PutU32(bytes, dataBytes);
  for (uint32_t frame = 0; frame < dataBytes / 4; ++frame) {
    const auto sample = int16_t(int(frame % 200) * 10 - 1000);
    for (int channel = 0; channel < 2; ++channel) {
      bytes.push_back(uint8_t(sample & 0xFF));
      bytes.push_back(uint8_t(uint16_t(sample) >> 8));
    }
  }
  TFileStream file(fileName, fmCreate);
  file.WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

void BM_TracksPlaying(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sv_bench_tracks";
  std::filesystem::create_directories(folder);
  projectname = (folder / "bench.svj").string();
  SoundSystem system(std::make_unique<VirtualDevice>(48000, VirtualDevice::Clock::RealTime));
  double busy = 0;
  double played = 0;
  double heard = 0;
  for (auto _ : state) {
    TForm host(nullptr);
    std::vector<Twtrack*> tracks;
    for (int n = 1; n <= count; ++n) {
      const std::string file = (folder / ("TRACK_" + std::to_string(n) + ".wav")).string();
      if (!std::filesystem::exists(file)) WriteTrackFile(file);
      auto* track = new Twtrack(&host, system);
      track->createpanel(&host, nullptr, clBlack, n);
      track->setTrack(file);
      track->SetPlayDown(true);
      track->Start(true, 0);
      tracks.push_back(track);
    }
    {
      SoundBatch batch(system.GetMixer());
      for (Twtrack* track : tracks) track->restore();
    }
    QEventLoop loop;
    QTimer::singleShot(kPlaySeconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    const double cpu = ThreadCpuSeconds();
    loop.exec();
    busy += ThreadCpuSeconds() - cpu;
    played += kPlaySeconds;
    // The refills kept up: the play cursor has gone as far as the time played.
    heard = double(tracks.back()->APLayer->position()) / (44100 * 4);
    for (Twtrack* track : tracks) track->Stop();
  }
  state.counters["ui_busy_ms_per_s"] = 1000 * busy / played;
  state.counters["last_track_s"] = heard;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TracksPlaying)->Arg(1)->Arg(8)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// Track strips are widgets: they need an application object.
