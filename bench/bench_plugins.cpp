// The plug-ins through the studio's host on a selection of SV_BENCH_SECONDS (one hour unless
// said) from 30 s of a file named by SV_BENCH_INPUT (bench/compare makes it and runs sox beside): fade-out,
// clear and the amplifier (its dialog answered with OK) copied into the edit buffer, run and pasted back
// with the undo copy, with the peak memory that adds; the amplifier's pass over ten minutes; and reading
// the plug-in folder at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "platform/core/ScopeGuard.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "plugins/svamplifier/ampengine.h"
#include "plugins/svamplifier/amppresets.h"
#include "studio/core/PluginHost.h"
#include "studio/tracks/wetrack.h"
#include "bench/PeakMemory.h"

namespace {

constexpr int kResolution = 10;
constexpr int kFirstColumn = 30 * kResolution;
constexpr int64_t kAmplifierBytes = 600LL * 176400;

int SelectionSeconds() {
  const char* seconds = std::getenv("SV_BENCH_SECONDS");
  return seconds ? std::max(std::atoi(seconds), 1) : 3600;
}

const char* Input() { return std::getenv("SV_BENCH_INPUT"); }

int TagOf(const PluginHost& host, const std::string& fileName) {
  const std::vector<std::string>& files = host.Files();
  for (size_t i = 0; i < files.size(); ++i)
    if (std::filesystem::path(files[i]).filename() == fileName) return static_cast<int>(i);
  return -1;
}

void RunThroughHost(benchmark::State& state, const std::string& plugin) {
  if (!Input()) return state.SkipWithError("SV_BENCH_INPUT names no file");
  SoundSystem system(std::make_unique<VirtualDevice>());
  TForm window(nullptr);
  Tmurvane murvane(nullptr), editclip(nullptr);
  PluginHost host(editclip, murvane);
  TImageList images(nullptr);
  std::vector<std::string> notes;
  host.ReadFolder(SV_PLUGIN_DIR, images, notes);
  int tag = TagOf(host, plugin);
  if (tag < 0) return state.SkipWithError("the plug-in is not built");
  projectname = std::filesystem::path(Input()).replace_extension(".svj").string();
  auto* track = new Twtrack(&window, system);
  track->createpanel(&window, &murvane, clBlack, 1);
  track->wsc->setres(kResolution);
  track->setTrack(Input());
  if (!track->prepared()) return state.SkipWithError("the input cannot be opened");
  TWaveScale timeline(&window);
  timeline.setres(kResolution);
  timeline.SetLen(track->wsc->getLen());

  const int lastColumn = kFirstColumn + SelectionSeconds() * kResolution - 1;
  const int64_t selectionBytes = int64_t{SelectionSeconds()} * 176400;
  const long before = PeakKb();
  for (auto _ : state) {
    timeline.SetSelStart(kFirstColumn);
    timeline.SetSelStop(lastColumn);
    if (!host.Run(tag, track, timeline, nullptr)) return state.SkipWithError("the plug-in wrote nothing");
    state.PauseTiming();
    track->Undo();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = static_cast<double>(PeakKb() - before) / 1024;
  state.counters["peak_per_selection"] = static_cast<double>(PeakKb() - before) * 1024 / selectionBytes;
}

void BM_FadeOutOneHourThroughTheHost(benchmark::State& state) { RunThroughHost(state, "svfadeOut.sv2"); }
BENCHMARK(BM_FadeOutOneHourThroughTheHost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ClearOneHourThroughTheHost(benchmark::State& state) { RunThroughHost(state, "svclear.sv2"); }
BENCHMARK(BM_ClearOneHourThroughTheHost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The amplifier reads its presets beside the program that loads it, or in the user's folder where
// the program's cannot be written: with a user folder of the bench's own, the user's settings stay
// as they are, and the shipped preset goes wherever the plug-in looks. That folder, or "" when the
// preset could not be put there.
std::string UseShippedAmplifierPreset() {
  std::string folder = (std::filesystem::temp_directory_path() / "svbench-amplifier-XXXXXX").string();
  if (!mkdtemp(folder.data())) return "";
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  std::error_code error;
  std::filesystem::copy_file(SV_AMPLIFIER_PRESET, ProgramAmpPresetsFile(),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (!error) return folder;
  std::filesystem::remove_all(folder, error);
  return "";
}

// OK on the modal dialog that waits for an answer, pressed as the mouse does: a click in the
// middle of the button, through the window it lies in.
void PressOk() {
  auto* dialog = dynamic_cast<TForm*>(TWinControl::OfWidget(QApplication::activeModalWidget()));
  if (!dialog || dialog->ModalResult() != mrNone) return;
  auto* ok = dynamic_cast<TControl*>(dialog->FindComponent("btOK"));
  if (!ok || !ok->Parent()) return;
  QWidget* window = ok->Parent()->Widget();
  const QPointF middle(ok->Left() + ok->Width() / 2, ok->Top() + ok->Height() / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, middle, window->mapToGlobal(middle), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &click);
  }
}

// The amplifier with the shipped preset: its pass over the selection before its dialog shows, OK as
// soon as it does, and the paste back.
void BM_AmplifierOneHourThroughTheHost(benchmark::State& state) {
  const std::string folder = UseShippedAmplifierPreset();
  if (folder.empty()) return state.SkipWithError("the shipped amplifier preset cannot be put in place");
  const ScopeGuard removeFolder([&folder] {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  });
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, &PressOk);
  presser.start(1);
  RunThroughHost(state, "svamplifier.sv1");
}
BENCHMARK(BM_AmplifierOneHourThroughTheHost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The amplifier's pass with the shipped preset, its progress report letting nothing through.
void BM_AmplifierPassTenMinutes(benchmark::State& state) {
  std::vector<uint8_t> backup(static_cast<size_t>(kAmplifierBytes));
  for (size_t i = 0; i < backup.size(); ++i) backup[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> buffer(backup.size());
  AmpProcessor amp;
  const AmpSettings shipped{-25, -111, -40, true, true};
  int64_t reports = 0;
  for (auto _ : state)
    amp.Process(buffer.data(), kAmplifierBytes, backup, shipped, [&](int64_t, int64_t) { ++reports; });
  benchmark::DoNotOptimize(reports);
}
BENCHMARK(BM_AmplifierPassTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the studio's start-up spends on the plug-in folder: each library loaded for its menu
// entry and unloaded.
void BM_ReadPluginFolder(benchmark::State& state) {
  Tmurvane murvane(nullptr), editclip(nullptr);
  PluginHost host(editclip, murvane);
  TImageList images(nullptr);
  std::vector<std::string> notes;
  for (auto _ : state) benchmark::DoNotOptimize(host.ReadFolder(SV_PLUGIN_DIR, images, notes));
}
BENCHMARK(BM_ReadPluginFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
