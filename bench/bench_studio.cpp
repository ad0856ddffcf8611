// The studio's 50 Hz position loop and the main timeline's painting, on the real timeline
// and real (bare) strips with automation read on.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "platform/ui/Panel.h"
#include "bench/QuietPorts.h"
#include "studio/forms/MainTimeline.h"
#include "studio/tracks/track.h"
#include "studio/core/StudioController.h"

namespace {

constexpr int kColumns = 119981;  // 99 min 59 s at 20 columns a second
constexpr int kWidth = 1920;

// A strip with content whose play and automation-read switches are on.
class ReadingStrip : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  double getMMSize() override { return kColumns / 20.0; }
};

// Counts the columns a paint draws.
class CountingScale : public TVWScale {
public:
  using TVWScale::TVWScale;
  int DrawItem(int a) override {
    ++drawn;
    return TVWScale::DrawItem(a);
  }
  int drawn = 0;
};

struct StripMaker : ITrackMaker {
  explicit StripMaker(TPanel& panel) : panel_(panel) {}
  ITrack* MakeTrack(TrackType, int number) override {
    auto* strip = Tbtrack::Create<ReadingStrip>(&panel_, nullptr, clBlack, number);
    strip->wsc->SetLen(kColumns - 1);
    strip->SetPlayDown(true);
    strip->btmixplay->setDown(true);
    strip->updatect();
    return strip;
  }
  TPanel& panel_;
};

struct ManualClock : ISteadyClock {
  double now = 0;
  double Now() override { return now; }
};

double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

std::unique_ptr<CountingScale> MakeTimeline() {
  auto scale = std::make_unique<CountingScale>(nullptr);
  scale->SetBounds(0, 0, kWidth, 200);
  scale->setres(20);
  scale->setStep(1);
  scale->SetLen(kColumns - 1);
  return scale;
}

// 1,000 ticks 50 ms apart, so every tick reaches a new column and does the whole work.
void BM_PositionLoopTick(benchmark::State& state) {
  TPanel mixer(nullptr);
  auto scale = MakeTimeline();
  MainTimeline timeline(*scale);
  StripMaker maker(mixer);
  QuietPorts quiet;
  ManualClock clock;
  StudioController studio({maker, timeline, quiet, quiet, clock}, {}, "/nonexistent/bench.ini");
  studio.Start(quiet);
  studio.SetVideo(&quiet);
  studio.selectTrack(studio.Track(0));
  std::vector<double> ticks, cpuTicks;
  for (auto _ : state) {
    ticks.clear();
    cpuTicks.clear();
    studio.SetTransport({});
    scale->SetPos(kColumns / 2);
    studio.SetTransport({true, false, false});
    for (int i = 0; i < 1000; ++i) {
      clock.now += 0.05;
      auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuMicroseconds();
      studio.mmtTimer();
      cpuTicks.push_back(ThreadCpuMicroseconds() - cpuStart);
      ticks.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(ticks.begin(), ticks.end());
  std::sort(cpuTicks.begin(), cpuTicks.end());
  state.counters["median_us"] = ticks[ticks.size() / 2];
  state.counters["worst_us"] = ticks.back();
  // The thread's own time leaves out the time other programs on the machine took from it.
  state.counters["worst_cpu_us"] = cpuTicks.back();
}
BENCHMARK(BM_PositionLoopTick)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TimelineFullPaint(benchmark::State& state) {
  auto scale = MakeTimeline();
  scale->setFirst(kColumns / 2);
  for (auto _ : state) {
    scale->drawn = 0;
    scale->Repaint();
  }
  state.counters["columns_drawn"] = scale->drawn;
}
BENCHMARK(BM_TimelineFullPaint)->Unit(benchmark::kMicrosecond);

void BM_TimelineCursorMove(benchmark::State& state) {
  auto scale = MakeTimeline();
  scale->SetPos(kColumns / 2);
  scale->Repaint();
  scale->drawn = 0;
  int step = 1;
  for (auto _ : state) {
    scale->SetPos(scale->Position() + step);
    step = -step;
  }
  state.counters["columns_drawn"] = scale->drawn;
}
BENCHMARK(BM_TimelineCursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace
