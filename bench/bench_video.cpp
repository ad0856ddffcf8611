// The video through the media layer: accurate seeks to frames named in a file, the video's
// position against the mixer's clock over a long play, and the load of a playing video with
// eight wave tracks. Inputs come from bench/compare:
//   SV_BENCH_INPUT      the video
//   SV_BENCH_POSITIONS  seek targets in milliseconds, one a line (BM_AccurateSeek)
//   SV_BENCH_SECONDS    how long to play (BM_Drift, BM_PlaybackLoad; default 600 and 10)
//   SV_BENCH_DIR        a folder for the wave tracks' files (BM_PlaybackLoad, BM_PlayStartGap)
// BM_PictureAgainstSound wants a video whose sound ticks at each whole second, and the sound
// server PULSE_SERVER names (scripts/sound-server's null sink).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/VWScale.h"
#include "audio/Wave.h"
#include "platform/core/FileStream.h"
#include "library/MZDesign.h"
#include "platform/core/Paths.h"
#include "platform/sound/PulseBackend.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"
#include "platform/video/MediaGraph.h"
#include "platform/video/VideoWindow.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunEvents(double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Each seek is timed from the call until its frame is ready to paint.
void BM_AccurateSeek(benchmark::State& state) {
  std::vector<int64_t> targets;
  std::ifstream positions(Env("SV_BENCH_POSITIONS"));
  for (int64_t ms; positions >> ms;) targets.push_back(ms);
  MediaGraph graph(SoundSystem::Default(), MediaGraph::Kind::Video);
  std::string error;
  if (targets.empty() || !graph.Render(Env("SV_BENCH_INPUT"), error)) {
    state.SkipWithError(targets.empty() ? "no positions" : error.c_str());
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    times.clear();
    for (int64_t ms : targets) {
      const auto start = Clock::now();
      graph.Seek(ms * 1000000, false);
      times.push_back(Ms(Clock::now() - start));
    }
  }
  std::sort(times.begin(), times.end());
  double total = 0;
  for (double time : times) total += time;
  state.counters["mean_ms"] = total / static_cast<double>(times.size());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["worst_ms"] = times.back();
  state.counters["seeks"] = static_cast<double>(times.size());
}
BENCHMARK(BM_AccurateSeek)->Iterations(1)->Unit(benchmark::kMillisecond);

// A play of that many seconds that showed fewer than nine in ten of the frames the video's rate
// (SV_BENCH_FRAME_RATE, 25 by default) gives measured a video that did not play: it fails.
void FailUnlessPlayed(benchmark::State& state, int64_t frames, double seconds) {
  const double expected = std::atof(Env("SV_BENCH_FRAME_RATE", "25").c_str()) * seconds;
  if (frames >= 0.9 * expected) return;
  const std::string error = "the video did not play: " + std::to_string(frames) + " frames of " +
                            std::to_string(static_cast<int64_t>(expected));
  state.SkipWithError(error.c_str());
}

// Renders the benchmark's video into the graph, or skips the benchmark with the reason.
bool RenderInput(MediaGraph& graph, benchmark::State& state) {
  std::string error;
  if (graph.Render(Env("SV_BENCH_INPUT"), error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// The video's position against the frames the mixer rendered since the start, sampled every
// second of a real-time play on the virtual device, with the frames the video handed over, of
// which there must be as many as its rate gives.
void BM_Drift(benchmark::State& state) {
  SoundSystem& sound = SoundSystem::Default();
  MediaGraph graph(sound, MediaGraph::Kind::Video);
  std::atomic<int64_t> frames{0};
  graph.SetFrameListener([&frames] { ++frames; });
  if (!RenderInput(graph, state)) return;
  const double seconds = std::atof(Env("SV_BENCH_SECONDS", "600").c_str());
  Mixer& mixer = sound.GetMixer();
  double worst = 0, offset = 0;
  int64_t played = 0;
  for (auto _ : state) {
    graph.Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int64_t frames0 = frames;
    const double video0 = graph.Position() / 1e9,
                 mixer0 = static_cast<double>(mixer.FramesRendered()) / mixer.Rate();
    for (int i = 1; i <= static_cast<int>(seconds); ++i) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const double video = graph.Position() / 1e9 - video0;
      const double mixed = static_cast<double>(mixer.FramesRendered()) / mixer.Rate() - mixer0;
      offset = video - mixed;
      worst = std::max(worst, std::abs(offset));
    }
    played = frames - frames0;
    graph.Pause();
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["end_ms"] = offset * 1000;
  state.counters["frames"] = static_cast<double>(played);
  FailUnlessPlayed(state, played, std::floor(seconds));
}
BENCHMARK(BM_Drift)->Iterations(1)->Unit(benchmark::kSecond);

// Keeps every core busy while it lives: four spinning threads a core, as a loaded machine.
class CoreLoad {
public:
  CoreLoad() {
    for (unsigned i = 0; i < 4 * std::max(1u, std::thread::hardware_concurrency()); ++i)
      threads_.emplace_back([this] {
        while (spin_.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~CoreLoad() {
    spin_ = false;
    for (auto& thread : threads_) thread.join();
  }
  CoreLoad(const CoreLoad&) = delete;
  CoreLoad& operator=(const CoreLoad&) = delete;

private:
  std::atomic<bool> spin_{true};
  std::vector<std::thread> threads_;
};

struct RecoveryFigures {
  double before = 0;    // the picture against the mixer's clock before the disturbance
  double after = 0;     // and a second after it
  double position = 0;  // the video's own position (its sound's clock) a second after it
};

// Plays the rendered video two seconds in real time, runs disturb, and takes the figures in
// milliseconds.
RecoveryFigures PlayThrough(MediaGraph& graph, Mixer& mixer, const std::function<void()>& disturb) {
  const auto mixed = [&mixer] { return static_cast<double>(mixer.FramesRendered()) / mixer.Rate(); };
  graph.Run();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double video0 = graph.Position() / 1e9 - mixed();
  const auto picture = [&] { return (graph.LatestFrameTime() / 1e9 - mixed() - video0) * 1000; };
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  RecoveryFigures figures;
  figures.before = picture();
  disturb();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  figures.after = picture();
  figures.position = (graph.Position() / 1e9 - mixed() - video0) * 1000;
  graph.Pause();
  return figures;
}

void Report(benchmark::State& state, const RecoveryFigures& figures) {
  state.counters["picture_before_ms"] = figures.before;
  state.counters["picture_after_ms"] = figures.after;
  state.counters["position_after_ms"] = figures.position;
}

// The video's decoding stalls once for SV_BENCH_STALL_MS (600 by default), by holding the
// thread that hands the pictures over: the picture must rejoin the mixer's clock (goal: under
// one frame a second after the stall).
void BM_StallRecovery(benchmark::State& state) {
  SoundSystem& sound = SoundSystem::Default();
  MediaGraph graph(sound, MediaGraph::Kind::Video);
  const auto stallMs = std::chrono::milliseconds(std::atoi(Env("SV_BENCH_STALL_MS", "600").c_str()));
  std::atomic<bool> stall{false};
  graph.SetFrameListener([&] {
    if (stall.exchange(false)) std::this_thread::sleep_for(stallMs);
  });
  if (!RenderInput(graph, state)) return;
  RecoveryFigures figures;
  for (auto _ : state)
    figures = PlayThrough(graph, sound.GetMixer(), [&] {
      stall = true;
      while (stall) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(stallMs);
    });
  Report(state, figures);
}
BENCHMARK(BM_StallRecovery)->Iterations(1)->Unit(benchmark::kSecond);

// Every core is loaded for two seconds by four spinning threads a core, as a busy machine
// starves the decoders: the same figures as after a stall.
void BM_LoadRecovery(benchmark::State& state) {
  SoundSystem& sound = SoundSystem::Default();
  MediaGraph graph(sound, MediaGraph::Kind::Video);
  if (!RenderInput(graph, state)) return;
  RecoveryFigures figures;
  for (auto _ : state)
    figures = PlayThrough(graph, sound.GetMixer(), [] {
      const CoreLoad load;
      std::this_thread::sleep_for(std::chrono::seconds(2));
    });
  Report(state, figures);
}
BENCHMARK(BM_LoadRecovery)->Iterations(1)->Unit(benchmark::kSecond);

// A wave file of 30 s of a steady level, 44.1 kHz 16-bit stereo.
void WriteLoadWave(const std::string& wave) {
  const std::vector<char> second(44100 * 4, 5);
  TWaveFileStream file(wave, fmCreate);
  file.SetPCMFormat(44100, 16, 2);
  file.Open(true);
  for (int i = 0; i < 30; ++i) file.WriteBuffer(second.data(), static_cast<int32_t>(second.size()));
  file.Close();
}

// Opens a playing wave track of 30 s in each of the first rows of the studio, a file for each in
// SV_BENCH_DIR (each track holds its own file open for writing), the project beside them.
void OpenWaveTracks(TSonavox& window, int rows) {
  const std::string dir = Env("SV_BENCH_DIR", "/tmp");
  projectname = dir + "/load.svj";
  for (int row = 0; row < rows; ++row) {
    const std::string wave = dir + "/load" + std::to_string(row) + ".wav";
    WriteLoadWave(wave);
    auto& track = dynamic_cast<Twtrack&>(*window.Studio().Track(row));
    track.setTrack(wave);
    track.SetPlay(true);
  }
}

// A project of the video and eight wave tracks of 30 s, each track with a file of its own.
std::string MakeLoadProject(const std::string& dir, const std::string& video, int64_t lengthMs) {
  const std::string project = dir + "/load.svj";
  std::ofstream file(project, std::ios::binary);
  file << "[SETTINGS]\r\nMMLENGTH=" << lengthMs << "\r\nMMTYPE=221\r\n[VIDEOTRACK]\r\nFILE=" << video
       << "\r\n";
  for (int row = 1; row <= 8; ++row) {
    const std::string wave = dir + "/load" + std::to_string(row) + ".wav";
    WriteLoadWave(wave);
    file << "[TRACK_" << row << "]\r\nFNAME=" << wave << "\r\n";
  }
  return project;
}

// The studio plays the video docked with eight wave tracks, started and stopped by its play
// button as the user does: the process's CPU time and the user-interface thread's, each per
// second of play, and the frames painted, of which there must be as many as the video's rate
// gives.
void BM_PlaybackLoad(benchmark::State& state) {
  const std::string dir = Env("SV_BENCH_DIR", "/tmp");
  const double seconds = std::atof(Env("SV_BENCH_SECONDS", "10").c_str());
  TSonavox window(nullptr);
  Tvdisplay display(nullptr, SoundSystem::Default(), window.dpanel);
  window.Show();
  {
    MediaGraph probe(SoundSystem::Default(), MediaGraph::Kind::Video);
    if (!RenderInput(probe, state)) return;
    window.OpenProject(MakeLoadProject(dir, Env("SV_BENCH_INPUT"), probe.Duration() / 1000000), false);
  }
  if (display.getlen() <= 0) {
    state.SkipWithError("the video did not open");
    return;
  }
  for (int row = 0; row < 8; ++row) dynamic_cast<Twtrack&>(*window.Studio().Track(row)).SetPlay(true);
  RunEvents(0.5);
  double process = 0, ui = 0;
  int64_t painted = 0;
  for (auto _ : state) {
    const int64_t painted0 = display.vwin->FramesPainted();
    window.btplay->setDown(true);
    window.btPlayClick(window.btplay);
    const double process0 = ProcessCpuSeconds(), ui0 = ThreadCpuSeconds();
    RunEvents(seconds);
    process = (ProcessCpuSeconds() - process0) / seconds;
    ui = (ThreadCpuSeconds() - ui0) / seconds;
    painted = display.vwin->FramesPainted() - painted0;
    window.btplay->setDown(false);
    window.btPlayClick(window.btplay);
  }
  projectname.clear();
  state.counters["cpu_ms_per_s"] = process * 1000;
  state.counters["ui_ms_per_s"] = ui * 1000;
  state.counters["frames_painted"] = static_cast<double>(painted);
  FailUnlessPlayed(state, painted, seconds);
}
BENCHMARK(BM_PlaybackLoad)->Iterations(1)->Unit(benchmark::kSecond);

double LongestGap(const std::vector<Clock::time_point>& ticks) {
  double gap = 0;
  for (size_t i = 1; i < ticks.size(); ++i) gap = std::max(gap, Ms(ticks[i] - ticks[i - 1]));
  return gap;
}

// Play pressed in the studio with a video docked and two wave tracks, at five places of the
// video that lie between key frames: the longest gap of a 20 ms window timer from before the
// press until two seconds into the play (goal: under 100 ms), how far the video ran in those two
// seconds, and the longest gap of the idle window in the second before. With the argument 1
// every core is kept busy meanwhile: the idle gap then tells what the starved loop shows alone.
void BM_PlayStartGap(benchmark::State& state) {
  TSonavox window(nullptr);
  Tvdisplay display(nullptr, SoundSystem::Default(), window.dpanel);
  window.Show();
  display.open(Env("SV_BENCH_INPUT"));
  const int64_t length = display.getlen();
  if (length <= 0) {
    state.SkipWithError("the video did not open");
    return;
  }
  window.setmmLen(static_cast<int>(length));
  window.wsc->SetLen(static_cast<int>(length * window.wsc->resolution() / 1000));
  OpenWaveTracks(window, 2);
  std::vector<Clock::time_point> ticks;
  TTimer timer(nullptr);
  timer.SetInterval(20);
  timer.SetOnTimer([&ticks](TObject*) { ticks.push_back(Clock::now()); });
  std::vector<double> gaps, idleGaps;
  double playedMin = 1e9;
  for (auto _ : state) {
    for (int place = 0; place < 5; ++place) {
      const double seconds = static_cast<double>(length) / 1000 * (place + 0.5) / 5 + 3.3;
      window.wsc->SetPosition(static_cast<int>(seconds * window.wsc->resolution()), true);
      RunEvents(1);
      const int64_t from = display.fpos();
      {
        std::optional<CoreLoad> load;
        if (state.range(0)) load.emplace();
        ticks.clear();
        RunEvents(1);
        idleGaps.push_back(LongestGap(ticks));
        ticks.clear();
        RunEvents(0.1);
        window.btplay->setDown(true);
        window.btplay->Click();
        RunEvents(2);
      }
      gaps.push_back(LongestGap(ticks));
      playedMin = std::min(playedMin, static_cast<double>(display.fpos() - from));
      window.btplay->setDown(false);
      window.btplay->Click();
      RunEvents(0.5);
    }
  }
  std::sort(gaps.begin(), gaps.end());
  state.counters["gap_ms_median"] = gaps[gaps.size() / 2];
  state.counters["gap_ms_max"] = gaps.back();
  state.counters["video_ran_ms_min"] = playedMin;
  state.counters["idle_gap_ms_max"] = *std::max_element(idleGaps.begin(), idleGaps.end());
  projectname.clear();
}
BENCHMARK(BM_PlayStartGap)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Through the sound server: when each whole second's picture is shown against when that
// second's tick is heard, in milliseconds (goal: under one frame, ideally under 2 ms). The
// monitor of the output is captured from a batch release on, so its frame k was taken as the
// mixer's frame R + k sounded (the take's alignment, which the loopback test holds to the
// clicks); the pictures are polled on the steady clock every millisecond.
void BM_PictureAgainstSound(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER")) {
    state.SkipWithError("PULSE_SERVER names no sound server");
    return;
  }
  constexpr uint32_t kRate = PulseBackend::kRate;
  SoundSystem sound(std::make_unique<PulseBackend>());
  AudioBackend& backend = sound.Backend();
  backend.SelectInput(backend.StudioMonitor());
  MediaGraph graph(sound, MediaGraph::Kind::Video);
  if (!RenderInput(graph, state)) return;
  const auto steady = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
  std::vector<double> offsets;
  for (auto _ : state) {
    auto capture = sound.CreateCaptureBuffer(MakePcmFormat(kRate, 16, 2), 6 * kRate * 4);
    Mixer& mixer = sound.GetMixer();
    uint64_t released = 0;
    for (bool settled = false; !settled;) {
      capture->Stop();
      SoundBatch batch(mixer);
      capture->Start();
      released = mixer.FramesRendered();
      // A period rendered before the release would move it: start again.
      settled = released == mixer.FramesRendered();
    }
    const double begun = steady() + backend.OutputDelay(released);
    graph.Seek(0, false);
    graph.Run();
    std::vector<std::pair<int64_t, double>> shown;  // picture time (ns), steady seconds
    for (const double end = steady() + 4.5; steady() < end;) {
      const int64_t time = graph.LatestFrameTime();
      if (shown.empty() || shown.back().first != time) shown.emplace_back(time, steady());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    graph.Pause();
    capture->Stop();
    std::vector<int16_t> samples(capture->FilledSize() / 2);
    capture->Read(samples.data(), uint32_t(samples.size() * 2));
    // Each tick's onset after a quiet half second, heard at begun + k / rate.
    size_t quietSince = 0;
    for (size_t k = 0; k * 2 < samples.size(); ++k) {
      if (std::abs(samples[k * 2]) < 1000) continue;
      const bool onset = k - quietSince > kRate / 2;
      quietSince = k;
      if (!onset) continue;
      const double heard = begun + double(k) / kRate;
      // The tick's second is the whole second shown nearest then.
      for (const auto& [time, at] : shown)
        if (time >= 0 && time % 1000000000 == 0 && std::abs(at - heard) < 0.5 && time > 0)
          offsets.push_back((at - heard) * 1000);
    }
  }
  if (offsets.empty()) {
    state.SkipWithError("no tick was both shown and heard");
    return;
  }
  std::sort(offsets.begin(), offsets.end());
  state.counters["ticks"] = double(offsets.size());
  state.counters["offset_ms_median"] = offsets[offsets.size() / 2];
  state.counters["offset_ms_min"] = offsets.front();
  state.counters["offset_ms_max"] = offsets.back();
}
BENCHMARK(BM_PictureAgainstSound)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
