// Editing a wave track through the clipboard, on a file named by SV_BENCH_INPUT (bench/compare
// makes a one-hour file and runs sox beside): a ten-minute selection copied, pasted over the
// file at another place and undone, with the peak memory that adds; and the same selection
// copied by another program and pasted here, under an X server (SV_BENCH_DISPLAY).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/PasteFromPeer.h"
#include "audio/Wave.h"
#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "audio/clip/svclipbrd.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Form.h"
#include "studio/tracks/wetrack.h"
#include "bench/PeakMemory.h"

namespace {

constexpr int kResolution = 10;

const char* Input() { return std::getenv("SV_BENCH_INPUT"); }

// Ten minutes by default, from as far into the file, pasted at three times that.
int SelectionSeconds() { return ::SelectionSeconds(600); }
int64_t SelectionBytes() { return int64_t{SelectionSeconds()} * 176400; }

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CopyPasteUndoTenMinutesInAnHour(benchmark::State& state) {
  if (!Input()) return state.SkipWithError("SV_BENCH_INPUT names no file");
  SoundSystem system(std::make_unique<VirtualDevice>());
  TForm host(nullptr);
  Tmurvane clip(nullptr);
  projectname = std::filesystem::path(Input()).replace_extension(".svj").string();
  auto* track = new Twtrack(&host, system);
  track->createpanel(&host, &clip, clBlack, 1);
  track->wsc->setres(kResolution);
  track->setTrack(Input());
  if (!track->prepared()) return state.SkipWithError("the input cannot be opened");
  track->wsc->SetLen(6 * SelectionSeconds() * kResolution);

  const long before = StartPeakWindow();
  double copy = 0, paste = 0, undo = 0;
  for (auto _ : state) {
    track->wsc->SetSelStart(SelectionSeconds() * kResolution);
    track->wsc->SetSelStop(2 * SelectionSeconds() * kResolution - 1);
    track->wsc->SetPos(3 * SelectionSeconds() * kResolution);
    auto start = std::chrono::steady_clock::now();
    track->clipCopy(nullptr);
    copy += Seconds(start);
    start = std::chrono::steady_clock::now();
    track->clipPaste(nullptr);
    paste += Seconds(start);
    if (!track->hasUndo) return state.SkipWithError("nothing was pasted");
    start = std::chrono::steady_clock::now();
    track->Undo();
    undo += Seconds(start);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["copy_s"] = copy / runs;
  state.counters["paste_s"] = paste / runs;
  state.counters["undo_s"] = undo / runs;
  state.counters["peak_MB"] = static_cast<double>(PeakKb() - before) / 1024;
  state.counters["peak_per_selection"] = static_cast<double>(PeakKb() - before) * 1024 / SelectionBytes();
  projectname.clear();
}
BENCHMARK(BM_CopyPasteUndoTenMinutesInAnHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// This program again, as the other side: copies the ten minutes and keeps the clipboard until
// its standard input closes.
int CopyAndStay(int& argc, char** argv, const char* file) {
  QApplication qt(argc, argv);
  {
    TWaveFileStream wave(file, fmOpenRead | fmShareDenyNone);
    wave.Open(false);
    const TWaveFormat format = wave.FormatRecord();
    copyWave(&format, wave, SelectionSeconds() * int64_t{format.avgBytesPerSec}, SelectionBytes(), 1.0);
  }
  return KeepClipboardUntilInputCloses();
}

void BM_PasteTenMinutesCopiedByAnotherProgram(benchmark::State& state) {
  if (!Input()) return state.SkipWithError("SV_BENCH_INPUT names no file");
  PasteCopiedByAnotherProgram(state, {"--copy-and-stay", Input()}, SelectionBytes());
}
BENCHMARK(BM_PasteTenMinutesCopiedByAnotherProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return PeerBenchMain(argc, argv, "--copy-and-stay", CopyAndStay); }
