// Page Down held over a video project: the keys reach the studio's key hook as auto-repeated
// key presses, each moves the cursor 100 columns and seeks the video to the frame there.
// Inputs come from bench/compare:
//   SV_BENCH_INPUT  the video (made with long GOPs, so that every seek decodes from far back)
//   SV_BENCH_DIR    a folder for the video's project file
// The argument is the repeat rate in keys a second; 0 sends each key as soon as the frame of
// the one before is painted, which gives the most seeks a second the window keeps up with.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/VWScale.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/video/VideoWindow.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTickMs = 20;  // the studio's position timer
// A frame painted later than this after its seek returned counts as never painted.
constexpr std::chrono::milliseconds kPaintWait{500};

std::string Env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs the event loop until the clock reaches until, or done says so.
template <typename Done>
void RunEventsUntil(Clock::time_point until, Done done) {
  while (Clock::now() < until && !done()) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// The studio's window active, as the key hook asks, with the video window docked in it.
bool ActivateWindow(TSonavox& window) {
  window.Show();
  window.Widget()->activateWindow();
  RunEventsUntil(Clock::now() + std::chrono::seconds(5),
                 [&] { return QApplication::activeWindow() == window.Widget(); });
  return QApplication::activeWindow() == window.Widget();
}

// One auto-repeated Page Down as the platform delivers it: a press and a release, both marked
// as repeats, through the application's event dispatch and so through the key hook.
void PressPageDown(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(target, &release);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The times of one run of keys or seeks, and how many found their frame painted.
struct Run {
  std::vector<double> handling;  // from the key (or the seek call) to its return
  std::vector<double> painted;   // from the key to the new frame painted
  double seconds = 0;
  int keys = 0;
  int seeks = 0;  // steps after which the video stood at the cursor's frame

  void Report(benchmark::State& state) const {
    state.counters["keys"] = keys;
    state.counters["seeks"] = seeks;
    state.counters["seeks_per_s"] = seeks / seconds;
    state.counters["frames_painted"] = static_cast<double>(painted.size());
    state.counters["handling_median_ms"] = Median(handling);
    state.counters["handling_worst_ms"] = *std::max_element(handling.begin(), handling.end());
    state.counters["keys_over_tick"] = static_cast<double>(
        std::count_if(handling.begin(), handling.end(), [](double ms) { return ms > kTickMs; }));
    state.counters["painted_median_ms"] = Median(painted);
    state.counters["painted_worst_ms"] =
        painted.empty() ? 0 : *std::max_element(painted.begin(), painted.end());
  }
};

// Steps the cursor from the start to the end of the video 100 columns at a time, as held
// Page Down does, at keysPerSecond (0: each step as soon as the one before has its frame
// painted). step moves the cursor and returns the millisecond the video should then show.
template <typename Step>
Run StepThrough(Tvdisplay& display, int keys, int keysPerSecond, Step step) {
  Run run;
  run.keys = keys;
  const auto start = Clock::now();
  auto due = start;
  for (int i = 0; i < keys; ++i) {
    RunEventsUntil(due, [] { return false; });
    const int64_t framesBefore = display.vwin->FramesPainted();
    const auto pressed = Clock::now();
    const int64_t targetMs = step();
    run.handling.push_back(Ms(Clock::now() - pressed));
    // A step that left the video where it was is no seek, and waits for no frame.
    if (std::abs(display.fpos() - targetMs) <= 40) {
      ++run.seeks;
      RunEventsUntil(Clock::now() + kPaintWait, [&] { return display.vwin->FramesPainted() > framesBefore; });
      if (display.vwin->FramesPainted() > framesBefore) run.painted.push_back(Ms(Clock::now() - pressed));
    }
    if (keysPerSecond > 0)
      due = start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(static_cast<double>(i + 1) / keysPerSecond));
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

// The studio's window with a video project of SV_BENCH_INPUT, active, its video docked.
struct VideoStudio {
  VideoStudio() {
    projectname = Env("SV_BENCH_DIR", "/tmp") + "/pagedown.svj";
    window.Project().OpenProject(Env("SV_BENCH_INPUT"), true);
  }
  ~VideoStudio() { projectname.clear(); }
  // Why the run cannot start, or empty.
  std::string Problem() {
    if (display.getlen() <= 0) return "the video did not open";
    if (!ActivateWindow(window)) return "the studio's window did not become active";
    return {};
  }
  // The last key stops short of the video's end, where no frame stands.
  int Keys() const { return (window.wsc->getLen() - 2) / 100; }
  int64_t CursorMs() const { return int64_t{window.wsc->Position()} * 1000 / window.wsc->resolution(); }
  void Rewind() {
    window.wsc->SetPosition(0, true);
    display.setPos(0);
    RunEventsUntil(Clock::now() + std::chrono::milliseconds(200), [] { return false; });
  }

  TSonavox window{nullptr, SoundSystem::Default()};
  Tvdisplay display{nullptr, SoundSystem::Default(), window.dpanel};
};

// One pass from the start of the video to its end at the benchmark's rate, with the steps
// that makeStep(studio) gives; their times reported.
template <typename MakeStep>
void StepBenchmark(benchmark::State& state, MakeStep makeStep) {
  VideoStudio studio;
  if (const std::string problem = studio.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  Run run;
  for (auto _ : state) {
    studio.Rewind();
    run = StepThrough(studio.display, studio.Keys(), static_cast<int>(state.range(0)), makeStep(studio));
  }
  run.Report(state);
}

// Through the window: each key goes through the key hook to the cursor and the video.
void BM_PageDownAutoRepeat(benchmark::State& state) {
  StepBenchmark(state, [](VideoStudio& studio) {
    return [&studio] {
      PressPageDown(QApplication::focusWidget() ? QApplication::focusWidget() : studio.window.Widget());
      return studio.CursorMs();
    };
  });
}
BENCHMARK(BM_PageDownAutoRepeat)->Arg(30)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// The video's part of the same keys: the docked video window seeks to each key's frame, with
// no key and no cursor around it.
void BM_PageDownVideoSeeks(benchmark::State& state) {
  StepBenchmark(state, [](VideoStudio& studio) {
    return [&studio, targetMs = int64_t{0}]() mutable {
      targetMs += 100 * 1000 / studio.window.wsc->resolution();
      studio.display.setPos(static_cast<int>(targetMs));
      return targetMs;
    };
  });
}
BENCHMARK(BM_PageDownVideoSeeks)->Arg(30)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
