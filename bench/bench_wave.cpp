// Wave stream hot paths: resampling memory to memory and file to file (SV_BENCH_OUTPUT names the
// file written), and the player's sequential reads. bench/compare runs them on the same files as
// sox and cat (SV_BENCH_INPUT names the file); without it the resampler runs on a minute of
// generated noise in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "audio/Wave.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"

namespace {

const char* Input() { return std::getenv("SV_BENCH_INPUT"); }

// The whole WAV image in memory: the input file, or a minute of 44.1 kHz 16-bit stereo noise.
void LoadSource(TMemoryStream& image) {
  if (const char* name = Input()) {
    image.LoadFromFile(name);
    return;
  }
  TWaveStream writer(&image);
  writer.Open(true);
  std::vector<int16_t> noise(44100 * 2);
  std::mt19937 random(7);
  for (auto& sample : noise) sample = static_cast<int16_t>(random());
  for (int second = 0; second < 60; ++second)
    writer.WriteBuffer(noise.data(), static_cast<int32_t>(noise.size() * sizeof(int16_t)));
  writer.Close();
}

void BM_WaveConvert(benchmark::State& state) {
  TMemoryStream image;
  LoadSource(image);
  image.SetPosition(0);
  TWaveStream source(&image);
  source.Open(false);
  TWaveFormat mono22k;
  MakePCMWaveFormatEx(mono22k, 22050, 16, 1);
  TWaveFormat sourceFormat = source.FormatRecord();
  TMemoryStream destination;
  for (auto _ : state) {
    source.SetPosition(0);
    destination.Clear();
    WaveConvert(source, destination, sourceFormat, source.GetSize(), mono22k);
    benchmark::DoNotOptimize(destination.Memory());
  }
  state.SetBytesProcessed(state.iterations() * source.GetSize());
}
BENCHMARK(BM_WaveConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// As a converter program does it: the input file read, the output file written with its header,
// both within the time.
void BM_WaveConvertFile(benchmark::State& state) {
  const char* output = std::getenv("SV_BENCH_OUTPUT");
  if (!Input() || !output) return state.SkipWithError("SV_BENCH_INPUT and SV_BENCH_OUTPUT name no files");
  int64_t bytes = 0;
  for (auto _ : state) {
    TWaveFileStream source(Input(), fmOpenRead);
    source.Open(false);
    TWaveFileStream destination(output, fmCreate);
    destination.SetPCMFormat(22050, 16, 1);
    destination.Open(true);
    WaveConvert(source, destination, source.FormatRecord(), source.GetSize(), destination.FormatRecord());
    destination.Close();
    bytes += source.GetSize();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WaveConvertFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SequentialRead(benchmark::State& state) {
  if (!Input()) {
    state.SkipWithError("SV_BENCH_INPUT names no file");
    return;
  }
  std::vector<char> buffer(176400);
  int64_t total = 0;
  for (auto _ : state) {
    TWaveFileStream file(Input(), fmOpenRead);
    file.Open(false);
    while (int32_t n = file.Read(buffer.data(), static_cast<int32_t>(buffer.size()))) total += n;
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
