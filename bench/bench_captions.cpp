// Applying a caption dictionary of 10,000 lines to the studio's main window: the window's own
// lines, edited, repeated and mixed with lines for components it does not have, as a
// dictionary grown over several versions of the program would be.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "library/STOREPROP.h"
#include "platform/core/StringList.h"
#include "studio/forms/usonavox.h"

namespace {

constexpr int kLines = 10000;

TStringList Dictionary(TComponent& window) {
  TStringList own;
  getcomp(&window, own);
  TStringList lines;
  for (int i = 0; lines.Count() < kLines; ++i) {
    if (i % 2 == 0)
      lines.Add(own[i / 2 % own.Count()] + " " + std::to_string(i));
    else
      lines.Add("Gone" + std::to_string(i) + ".Caption=Text " + std::to_string(i));
  }
  return lines;
}

void BM_ApplyDictionaryToMainWindow(benchmark::State& state) {
  setenv("SV_AUDIO_BACKEND", "virtual", 0);
  TSonavox window(nullptr);
  TStringList lines = Dictionary(window);
  for (auto _ : state) setcomp(&window, lines);
  state.counters["lines"] = lines.Count();
  state.counters["components"] = window.ComponentCount();
}
BENCHMARK(BM_ApplyDictionaryToMainWindow)->Unit(benchmark::kMillisecond);

}  // namespace
