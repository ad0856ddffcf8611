// The studio's main window left alone, with no project and with the longest project of eight
// tracks open: the share of a core the whole program takes while nothing happens, and the time
// the window takes to close (saving the project). Started with --idle-studio and a project file,
// the program is the studio with that project open and nothing else, for bench/compare to
// measure from outside.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/PasteFromPeer.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"

namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunEventLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A canonical 16-bit stereo 44.1 kHz WAV file of silence.
void WriteWav(const std::string& path, int seconds) {
  const uint32_t data = 44100u * 4 * uint32_t(seconds);
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::ofstream out(path, std::ios::binary);
  out << "RIFF" << u32(36 + data) << "WAVEfmt " << u32(16) << u16(1) << u16(2) << u32(44100) << u32(44100 * 4)
      << u16(4) << u16(16) << "data" << u32(data) << std::string(data, '\0');
}

// The longest project (99 min 59 s) with a minute of audio on each of its eight tracks.
std::string MakeProject(const std::filesystem::path& folder) {
  const std::string project = (folder / "idle.svj").string();
  std::filesystem::create_directories(folder / "idle_AUDIO");
  std::ofstream file(project, std::ios::binary);
  file << "[SETTINGS]\r\nMMLENGTH=5999000\r\n";
  for (int n = 1; n <= 8; ++n) {
    const std::string wav = (folder / "idle_AUDIO" / ("TRACK_" + std::to_string(n) + ".wav")).string();
    WriteWav(wav, 60);
    file << "[TRACK_" << n << "]\r\nFNAME=" << wav << "\r\n";
  }
  return project;
}

// Three seconds of the event loop with the window shown: every thread of the program counts.
// Then the window closes, saving the project when one is open.
void MeasureIdleAndClose(benchmark::State& state, bool withProject) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sv-bench-idle";
  auto window = std::make_unique<TSonavox>(nullptr);
  window->Show();
  if (withProject) window->OpenProject(MakeProject(folder), false);
  RunEventLoop(500);  // start-up's own paints are not idle work
  double share = 0;
  for (auto _ : state) {
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    RunEventLoop(3000);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    share = (ProcessCpuSeconds() - cpu) / wall;
  }
  const auto closing = std::chrono::steady_clock::now();
  bool canClose = false;
  window->FormCloseQuery(window.get(), canClose);
  window.reset();
  const double closeMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
  projectname.clear();
  std::filesystem::remove_all(folder);
  state.counters["idle_cpu_percent"] = 100 * share;
  state.counters["close_ms"] = closeMs;
}

void BM_StudioIdle(benchmark::State& state) { MeasureIdleAndClose(state, false); }
BENCHMARK(BM_StudioIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StudioIdleWithProject(benchmark::State& state) { MeasureIdleAndClose(state, true); }
BENCHMARK(BM_StudioIdleWithProject)->Iterations(1)->Unit(benchmark::kMillisecond);

// The studio as its program makes it (the main window and the docked video window) with the
// project open; "ready" once it is, then nothing but the event loop for up to ten minutes. The
// project's file is left as it was: the window is not closed through its save.
int IdleStudio(int& argc, char** argv, const char* project) {
  QApplication qt(argc, argv);
  TApplication application;
  auto* window = new TSonavox(nullptr, SoundSystem::Default());
  auto* display = new Tvdisplay(nullptr, SoundSystem::Default(), window->dpanel);
  window->Show();
  window->OpenProject(project, false);
  RunEventLoop(500);
  const int status = WaitUntilInputCloses("ready", 600);
  // Ended without the windows' teardown, which would save the project.
  std::fflush(nullptr);
  std::_Exit(display && window ? status : 1);
}

}  // namespace

int main(int argc, char** argv) { return PeerBenchMain(argc, argv, "--idle-studio", IdleStudio); }
