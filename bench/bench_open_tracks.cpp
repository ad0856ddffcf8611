// Opening a project of 99 min 59 s whose eight wave tracks each hold a one-hour 44.1 kHz 16-bit
// stereo WAV file: the real main window reads the project, opens every file and draws the
// peaks of every track. The files (about 5 GB) are made in SV_BENCH_DIR, or a temporary folder,
// and removed again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/Wave.h"
#include "platform/core/FileStream.h"
#include "platform/core/IniFile.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "studio/tracks/track.h"
#include "studio/forms/usonavox.h"

namespace {

constexpr int kTracks = 8;

// Each track's length, SV_BENCH_TRACK_SECONDS (an hour by default).
int TrackSeconds() {
  const char* text = std::getenv("SV_BENCH_TRACK_SECONDS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 3600;
}

std::filesystem::path Folder() {
  const char* dir = std::getenv("SV_BENCH_DIR");
  return std::filesystem::path(dir && *dir ? dir : std::filesystem::temp_directory_path().string()) /
         "sv-bench-open-tracks";
}

// One hour of noise; every file holds the same megabyte over and over.
void WriteHour(const std::string& fileName) {
  TWaveFileStream wave(fileName, fmCreate);
  wave.SetPCMFormat(44100, 16, 2);
  wave.Open(true);
  std::vector<char> noise(1 << 20);
  std::mt19937 random(11);
  for (char& byte : noise) byte = static_cast<char>(random());
  int64_t left = int64_t{44100} * 4 * TrackSeconds();
  while (left > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(left, noise.size()));
    wave.WriteBuffer(noise.data(), n);
    left -= n;
  }
  wave.Close();
}

// The project file as the studio writes it: its length, and a section for every track naming
// its file.
std::string WriteProject() {
  std::filesystem::path folder = Folder();
  std::filesystem::create_directories(folder / "long_AUDIO");
  std::string project = (folder / "long.svj").string();
  TIniFile ini(project);
  ini.WriteInteger("SETTINGS", "MMLENGTH", 5999000);
  ini.WriteInteger("SETTINGS", "MMTYPE", 173);
  for (int n = 1; n <= kTracks; ++n) {
    std::string file = (folder / "long_AUDIO" / ("TRACK_" + std::to_string(n) + ".wav")).string();
    if (!std::filesystem::exists(file)) WriteHour(file);
    std::string section = "TRACK_" + std::to_string(n);
    ini.WriteString(section, "FNAME", file);
    ini.WriteInteger(section, "VOLUME", 10);
    ini.WriteInteger(section, "PAN", 0);
    ini.WriteString(section, "CAPTION", "Track " + std::to_string(n));
  }
  return project;
}

void BM_OpenProjectWithEightHourLongTracks(benchmark::State& state) {
  std::string project = WriteProject();
  SoundSystem sound(std::make_unique<VirtualDevice>());
  TSonavox window(nullptr, sound);
  for (auto _ : state) {
    projectname.clear();  // nothing to save before the open
    window.Project().OpenProject(project, false);
  }
  int opened = 0;
  window.Studio().ForEach([&](ITrack& track) { opened += track.prepared() ? 1 : 0; });
  if (opened != kTracks) state.SkipWithError("not every track opened its file");
  projectname.clear();
  state.counters["tracks_open"] = opened;
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}
BENCHMARK(BM_OpenProjectWithEightHourLongTracks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
