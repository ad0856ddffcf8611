// The video copy that carries the mix: the picture's packets copied, the mix added as PCM.
// SV_BENCH_VIDEO names the AVI, SV_BENCH_MIX the WAV and SV_BENCH_DIR where the copy goes;
// bench/compare makes them and runs ffmpeg on the same inputs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "studio/core/Mixdown.h"
#include "studio/core/avistrm.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

double PeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// peak_MB is the whole process's peak, the copy's buffers included.
void BM_AviCopyWithMix(benchmark::State& state) {
  const std::string video = Env("SV_BENCH_VIDEO"), mix = Env("SV_BENCH_MIX"), dir = Env("SV_BENCH_DIR");
  if (video.empty() || mix.empty() || dir.empty()) {
    state.SkipWithError(
        "SV_BENCH_VIDEO, SV_BENCH_MIX and SV_BENCH_DIR name the inputs and the output folder");
    return;
  }
  const std::string copy = dir + "/" + std::filesystem::path(MixedVideoName(video)).filename().string();
  for (auto _ : state) {
    try {
      TAVI avi(video);
      avi.addaudio(mix);
      avi.SaveAs(copy);
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return;
    }
  }
  state.counters["MB"] = double(std::filesystem::file_size(copy)) / 1e6;
  state.counters["peak_MB"] = PeakMB();
  std::filesystem::remove(copy);
}
BENCHMARK(BM_AviCopyWithMix)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
