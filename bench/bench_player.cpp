// The wave player's hot paths on a file named by SV_BENCH_INPUT (bench/compare makes them and
// runs sox and cp beside): the peaks of a whole file into a scale at 20 columns a second, and one
// second of silence inserted at the start and deleted again in place (the file ends as it began).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "audio/WaveScale.h"
#include "audio/player/waveplayer.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"

namespace {

const char* Input() { return std::getenv("SV_BENCH_INPUT"); }

// A player on the input file, playing through a virtual device that never moves.
class OpenFile {
public:
  OpenFile() : system_(std::make_unique<VirtualDevice>()), dx_(system_) {
    player_.SetDXSound(&dx_);
    if (Input()) player_.Open(Input());
  }
  tAudioPlayer& player() { return player_; }

private:
  SoundSystem system_;
  TDXSound dx_;
  tAudioPlayer player_{nullptr};
};

// Says why the benchmark cannot run when SV_BENCH_INPUT names no playable file.
bool Playable(benchmark::State& state, OpenFile& file) {
  if (!Input())
    state.SkipWithError("SV_BENCH_INPUT names no file");
  else if (!file.player().prepared())
    state.SkipWithError("the input cannot be played");
  return !state.error_occurred();
}

void BM_UpdateScale(benchmark::State& state) {
  OpenFile file;
  if (!Playable(state, file)) return;
  TWaveScale scale(nullptr);
  scale.setres(20);
  file.player().setScale(&scale);
  for (auto _ : state) {
    scale.Clear();
    file.player().UpdateScale();
  }
  state.counters["columns"] = scale.getLen();
}
BENCHMARK(BM_UpdateScale)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertAndDeleteASecond(benchmark::State& state) {
  OpenFile file;
  if (!Playable(state, file)) return;
  const int64_t size = file.player().AudioStream()->WaveStream()->GetSize();
  for (auto _ : state) {
    file.player().insert(0.0, 1.0);
    file.player().Delete(0.0, 1.0);
  }
  state.SetBytesProcessed(state.iterations() * size * 2);
}
BENCHMARK(BM_InsertAndDeleteASecond)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The scale is a widget: it needs an application object.
