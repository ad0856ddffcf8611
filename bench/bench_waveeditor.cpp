// The wave editor on a file named by SV_BENCH_INPUT (bench/compare makes a one-hour 44.1 kHz
// stereo file and runs sox beside): the clip box opening it, peaks at 100 columns a second
// included, with the program's peak memory; and five minutes copied in the wave editor (a
// process of its own) and pasted here through the X clipboard (SV_BENCH_DISPLAY).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/PasteFromPeer.h"
#include "bench/PeakMemory.h"
#include "audio/WaveScale.h"
#include "audio/player/waveplayer.h"
#include "library/MZDesign.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "studio/tracks/wclipbox.h"
#include "waveeditor/WaveEditor.h"

namespace {

const char* Input() { return std::getenv("SV_BENCH_INPUT"); }

void AnswerOpenWith(const std::string& file) {
  FileDialogHook = [file](const TFileDialogRequest&) { return TFileDialogAnswer{true, file, 1}; };
}

void BM_OpenAnHourInTheClipBox(benchmark::State& state) {
  if (!Input()) return state.SkipWithError("SV_BENCH_INPUT names no file");
  SoundSystem system(std::make_unique<VirtualDevice>());
  Twcbox box(nullptr, system);
  AnswerOpenWith(Input());
  for (auto _ : state) box.btopen->Click();
  if (!box.prepared()) return state.SkipWithError("the file did not open");
  state.counters["columns"] = box.wsc->getLen();
  state.counters["peak_MB"] = static_cast<double>(PeakKb()) / 1024;
  box.APLayer->Close();
}
BENCHMARK(BM_OpenAnHourInTheClipBox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// This program again as the wave editor: the box opens the file, copies its first five minutes
// and keeps the clipboard until its standard input closes.
int EditorCopies(int& argc, char** argv, const char* file) {
  QApplication qt(argc, argv);
  TApplication application;
  Twcbox* box = CreateWaveEditorWindow(application);
  AnswerOpenWith(file);
  box->btopen->Click();
  box->wsc->SetSelStart(0);
  box->wsc->SetSelStop(SelectionSeconds(300) * 100 - 1);
  box->wscChange(box->wsc, 0, 3);
  box->AlphaButton4->Click();
  return KeepClipboardUntilInputCloses();
}

void BM_PasteFiveMinutesCopiedInTheWaveEditor(benchmark::State& state) {
  if (!Input()) return state.SkipWithError("SV_BENCH_INPUT names no file");
  PasteCopiedByAnotherProgram(state, {"--editor-copies", Input()}, SelectionSeconds(300) * int64_t{176400});
}
BENCHMARK(BM_PasteFiveMinutesCopiedInTheWaveEditor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("SV_AUDIO_BACKEND", "virtual", 0);
  return PeerBenchMain(argc, argv, "--editor-copies", EditorCopies);
}
