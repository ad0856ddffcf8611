// The transport against the real window, tracks and level meter: where a take lands against
// the cursor, how far apart the tracks and the video start, and a long fast take's stalls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/VWScale.h"
#include "audio/player/waveplayer.h"
#include "audio/recorder/wavrecorder.h"
#include "library/MZDesign.h"
#include "platform/sound/ManualNotifier.h"
#include "platform/sound/Notifier.h"
#include "platform/sound/PulseBackend.h"
#include "platform/sound/VirtualDevice.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"

namespace {

using Clock = std::chrono::steady_clock;

void PutU32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += char((value >> (8 * i)) & 0xFF);
}

// A PCM WAV file of that many bytes of data, all of them fill.
void WriteWav(const std::string& path, uint32_t rate, uint16_t bits, uint16_t channels, size_t dataBytes,
              char fill = '\0') {
  const uint16_t align = uint16_t(channels * bits / 8);
  std::string header = "RIFF";
  PutU32(header, uint32_t(36 + dataBytes));
  header += "WAVEfmt ";
  PutU32(header, 16);
  header += char(1), header += char(0), header += char(channels), header += char(0);
  PutU32(header, rate);
  PutU32(header, rate * align);
  header += char(align), header += char(0), header += char(bits), header += char(0);
  header += "data";
  PutU32(header, uint32_t(dataBytes));
  std::ofstream out(path, std::ios::binary);
  out << header;
  const std::string chunk(1 << 20, fill);
  for (size_t left = dataBytes; left > 0;) {
    const size_t n = std::min(left, chunk.size());
    out.write(chunk.data(), std::streamsize(n));
    left -= n;
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int16_t Sample(const std::string& data, size_t offset) {
  return int16_t(uint8_t(data[offset]) | uint8_t(data[offset + 1]) << 8);
}

void Press(TMZControl* button) {
  if (button->Style() == BsCheckButton) button->setDown(!button->getdown());
  button->Click();
}

// A project folder of its own and the studio's window on a sound system, message boxes
// collected.
struct Studio {
  explicit Studio(SoundSystem& system) {
    char pattern[] = "/tmp/svbench-transport-XXXXXX";
    dir = mkdtemp(pattern);
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t) {
      messages.push_back(text);
      return IDOK;
    };
    projectname = dir + "/bench.svj";
    window = std::make_unique<TSonavox>(nullptr, system);
  }
  ~Studio() {
    window.reset();
    projectname.clear();
    Application->MessageBoxHook = nullptr;
    std::filesystem::remove_all(dir);
  }
  Twtrack& Track(int row) { return *dynamic_cast<Twtrack*>(window->Studio().Track(row)); }
  void Open(int row, const std::string& file) {
    Track(row).setTrack(file);
    if (!Track(row).prepared())
      throw std::runtime_error("the track file cannot be opened: " + file +
                               (messages.empty() ? "" : ": " + messages.back()));
  }
  // The monitor of the studio's own output, or the input at index.
  void ChooseInput(SoundSystem& system, bool monitor, int index = -1) {
    if (monitor) index = system.Backend().StudioMonitor();
    window->lbsrc->SetItemIndex(index);
    window->srcselClick(nullptr);
  }

  std::string dir;
  std::vector<std::string> messages;
  std::unique_ptr<TSonavox> window;
};

// On the virtual device: the frames between the cursor and where a recorded ramp begins.
void BM_TakeAlignmentVirtual(benchmark::State& state) {
  constexpr uint32_t kRate = 48000;
  auto* device = new VirtualDevice(kRate, VirtualDevice::Clock::Manual);
  SoundSystem system{std::unique_ptr<AudioBackend>(device)};
  ManualScheduler scheduler;
  long offset = 0;
  for (auto _ : state) {
    Studio studio(system);
    studio.window->setmmLen(20000);
    studio.window->wsc->SetLen(400);
    const std::string take = studio.dir + "/take.wav";
    WriteWav(take, kRate, 16, 2, 10 * kRate * 4, '\x11');
    studio.Open(0, take);
    Press(studio.Track(0).btrec);
    studio.ChooseInput(system, false, VirtualDevice::kSignal);
    device->SetSignal([](uint64_t frame) {
      const auto value = int16_t(frame % 30000 + 1);
      return std::array<int16_t, 2>{value, value};
    });
    studio.window->wsc->SetPos(100);  // 5 s
    Press(studio.window->btplay);
    for (int period = 0; period < 20; ++period) {
      device->Step(kRate / 20);
      scheduler.TickAll();
    }
    Press(studio.window->btstop);
    const std::string file = ReadAll(take);
    const std::string data = file.substr(file.find("data") + 8);
    const size_t cursor = 5 * kRate;
    size_t frame = 0;
    while (frame * 4 < data.size() && Sample(data, frame * 4) != 1) ++frame;
    offset = long(frame) - long(cursor);
  }
  state.counters["offset_frames"] = double(offset);
}
BENCHMARK(BM_TakeAlignmentVirtual)->Unit(benchmark::kMillisecond)->Iterations(1);

// Through the sound server that PULSE_SERVER names (scripts/sound-server's null sink, of either
// profile): one track plays a click, the armed track records the monitor of the studio's output;
// the frames between where the click was played and where it lands in the take, the server's
// playback and capture latency included (goal: under 2 ms either way). The first take starts as
// soon as the studio is connected.
void BM_TakeAlignmentPulse(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER")) {
    state.SkipWithError("PULSE_SERVER names no sound server");
    return;
  }
  constexpr uint32_t kRate = 44100;
  SoundSystem system(std::make_unique<PulseBackend>());
  std::vector<double> offsets;
  for (auto _ : state) {
    std::optional<long> offset;
    {
      Studio studio(system);
      studio.window->setmmLen(10000);
      studio.window->wsc->SetLen(200);
      const std::string clicks = studio.dir + "/clicks.wav", take = studio.dir + "/take.wav";
      WriteWav(clicks, kRate, 16, 2, 4 * kRate * 4);
      {
        std::fstream file(clicks, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(44 + std::streamoff(kRate * 3 / 2 * 4));
        for (uint32_t i = 0; i < kRate / 200 * 2; ++i) file.write("\x20\x4E", 2);
      }
      WriteWav(take, kRate, 16, 2, 4 * kRate * 4);
      studio.Open(0, clicks);
      studio.Open(1, take);
      Press(studio.Track(0).btPlay);
      Press(studio.Track(1).btrec);
      studio.ChooseInput(system, true);
      studio.window->wsc->SetPos(10);
      Press(studio.window->btplay);
      for (const auto end = Clock::now() + std::chrono::milliseconds(2500); Clock::now() < end;) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      Press(studio.window->btstop);
      const std::string file = ReadAll(take);
      const std::string data = file.substr(file.find("data") + 8);
      for (size_t frame = 0; frame * 4 + 1 < data.size(); ++frame)
        if (std::abs(Sample(data, frame * 4)) > 8000) {
          offset = long(frame) - long(kRate * 3 / 2);
          break;
        }
    }
    if (!offset) {
      state.SkipWithError("the click never came back through the monitor");
      return;
    }
    offsets.push_back(double(*offset));
  }
  std::sort(offsets.begin(), offsets.end());
  const double farthest = std::max(std::abs(offsets.front()), std::abs(offsets.back()));
  state.counters["offset_frames_median"] = offsets[offsets.size() / 2];
  state.counters["offset_frames_max"] = farthest;
  state.counters["offset_ms_median"] = offsets[offsets.size() / 2] * 1000.0 / kRate;
  state.counters["offset_ms_max"] = farthest * 1000.0 / kRate;
}
BENCHMARK(BM_TakeAlignmentPulse)->Unit(benchmark::kMillisecond)->Iterations(5);

// A video that notes when it is told to run.
struct TimedVideo : IVideo {
  Clock::time_point played;
  void open(const std::string&) override {}
  void Play() override { played = Clock::now(); }
  void pause() override {}
  void stop() override {}
  int64_t getlen() override { return 0; }
  int64_t fpos() override { return 0; }
  void setPos(int) override {}
  double setRate(double rate) override { return rate; }
  void setVolume(int) override {}
  void setPan(int) override {}
  bool issound() override { return false; }
};

// Twenty starts of eight playing tracks and a video from the held state: the spread of the
// tracks' play positions after their release (in frames), and the time from the video's run to
// the last track's release.
void BM_StartSkew(benchmark::State& state) {
  constexpr uint32_t kRate = 48000;
  auto* device = new VirtualDevice(kRate, VirtualDevice::Clock::Manual);
  SoundSystem system{std::unique_ptr<AudioBackend>(device)};
  ManualScheduler scheduler;
  Studio studio(system);
  studio.window->setmmLen(60000);
  TimedVideo video;
  studio.window->Studio().SetVideo(&video);
  for (int row = 0; row < 8; ++row) {
    const std::string file = studio.dir + "/t" + std::to_string(row) + ".wav";
    WriteWav(file, kRate, 16, 2, 30 * kRate * 4, char(row + 1));
    studio.Open(row, file);
    Press(studio.Track(row).btPlay);
  }
  Press(studio.window->btstartpause);
  double worstFrames = 0, worstToVideoUs = 0;
  for (auto _ : state) {
    studio.window->wsc->SetPos(20);
    Press(studio.window->btplay);  // held at the cursor
    studio.window->btpauseClick(nullptr);
    const auto released = Clock::now();
    device->Step(kRate / 20);
    scheduler.TickAll();
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (int row = 0; row < 8; ++row) {
      const int64_t position = studio.Track(row).APLayer->position();
      low = std::min(low, position), high = std::max(high, position);
    }
    worstFrames = std::max(worstFrames, double(high - low) / 4);
    worstToVideoUs =
        std::max(worstToVideoUs, std::chrono::duration<double, std::micro>(released - video.played).count());
    Press(studio.window->btstop);
  }
  state.counters["track_skew_frames_max"] = worstFrames;
  state.counters["video_to_last_track_us_max"] = worstToVideoUs;
}
BENCHMARK(BM_StartSkew)->Unit(benchmark::kMillisecond)->Iterations(20);

// A take at 96 kHz, 16 bits (the widest the sound layer plays and captures), stereo and speed 4
// (capture at 384 kHz) while seven tracks play,
// on the virtual device in real time with the notification threads and the window's timers:
// the longest stall of the user-interface loop (the take's syncs every few seconds among its
// causes), the capture's losses and the stop's time (the take's last sync). The take lasts
// SV_BENCH_TAKE_SECONDS (60 by default).
void BM_LongFastTake(benchmark::State& state) {
  const char* secondsText = std::getenv("SV_BENCH_TAKE_SECONDS");
  const int seconds = secondsText ? std::atoi(secondsText) : 60;
  constexpr uint32_t kRate = 48000;
  auto* device = new VirtualDevice(kRate, VirtualDevice::Clock::RealTime);
  SoundSystem system{std::unique_ptr<AudioBackend>(device)};
  std::atomic<int> losses = 0;
  SetNotificationErrorHandler([&losses](std::exception_ptr) { ++losses; });
  double stallMs = 0, takeMB = 0, takeSeconds = 0, stopMs = 0;
  for (auto _ : state) {
    Studio studio(system);
    // At speed 4 the take's own time, which the position loop follows, runs four times as fast.
    studio.window->setmmLen((4 * seconds + 30) * 1000);
    studio.window->wsc->SetLen((4 * seconds + 30) * 20);
    for (int row = 1; row < 8; ++row) {
      const std::string file = studio.dir + "/t" + std::to_string(row) + ".wav";
      WriteWav(file, kRate, 16, 2, size_t(4 * seconds + 10) * kRate * 4, char(row));  // playing at speed 4
      studio.Open(row, file);
      Press(studio.Track(row).btPlay);
    }
    const std::string take = studio.dir + "/take.wav";
    WriteWav(take, 96000, 16, 2, 96000 * 4);  // a second: an empty file would ask for a new one
    studio.Open(0, take);
    Press(studio.Track(0).btrec);
    studio.ChooseInput(system, false, VirtualDevice::kSignal);
    device->SetSignal([](uint64_t frame) {
      const auto value = int16_t(frame % 20000);
      return std::array<int16_t, 2>{value, int16_t(-value)};
    });
    Press(studio.window->btOrigin);
    for (int i = 0; i < 300; ++i) studio.window->btPlus->Click();
    Press(studio.window->btplay);
    auto last = Clock::now();
    const auto start = last;
    for (const auto end = last + std::chrono::seconds(seconds);
         Clock::now() < end && studio.window->Studio().Transport().recording;) {
      Application->ProcessMessages();
      const auto now = Clock::now();
      stallMs = std::max(stallMs, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    takeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto stopping = Clock::now();
    Press(studio.window->btstop);
    stopMs = std::chrono::duration<double, std::milli>(Clock::now() - stopping).count();
    takeMB = double(std::filesystem::file_size(take)) / 1e6;
    if (!studio.messages.empty()) state.SkipWithError(studio.messages.front().c_str());
  }
  SetNotificationErrorHandler(nullptr);
  state.counters["ui_stall_ms_max"] = stallMs;
  state.counters["capture_losses"] = losses.load();
  state.counters["take_MB"] = takeMB;
  state.counters["take_s"] = takeSeconds;
  state.counters["stop_ms"] = stopMs;
}
BENCHMARK(BM_LongFastTake)->Unit(benchmark::kSecond)->Iterations(1);

// The mixdown records the studio's own output: eight tracks, each with a click at its own time
// in the project's last second, mixed from "Proces"; the counters are the frames between where
// each click lies in its track and where it lands in the mix.
struct MixdownOffsets {
  long min = 0, max = 0;
  std::string error;
};

MixdownOffsets MixEightClicks(SoundSystem& system, uint32_t rate, int seconds, bool monitor) {
  Studio studio(system);
  Twtrack::NewRecording = [rate](const std::string& proposed) {
    WriteWav(proposed, rate, 16, 2, 0);
    return TNewRecording{proposed, "final"};
  };
  studio.window->setmmLen(seconds * 1000);
  studio.window->wsc->SetLen(seconds * 20);
  std::vector<long> expected;
  for (int row = 0; row < 8; ++row) {
    const std::string file = studio.dir + "/track" + std::to_string(row) + ".wav";
    WriteWav(file, rate, 16, 2, size_t(seconds + 1) * rate * 4);
    const long at = long(rate) * (seconds - 1) + long(rate) * row / 10;
    {
      std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
      out.seekp(44 + std::streamoff(at) * 4);
      for (uint32_t i = 0; i < rate / 200 * 2; ++i) out.write("\x20\x4E", 2);
    }
    expected.push_back(at);
    studio.Open(row, file);
    Press(studio.Track(row).btPlay);
  }
  studio.ChooseInput(system, monitor, VirtualDevice::kLoopback);
  studio.window->createfinal();
  Twtrack::NewRecording = nullptr;
  const std::string mix = ReadAll(studio.dir + "/bench.wav");
  if (mix.empty())
    return {0, 0, "no mix was written" + (studio.messages.empty() ? "" : ": " + studio.messages[0])};
  const std::string data = mix.substr(mix.find("data") + 8);
  // The first loud frame from..to, or -1.
  auto loudFrom = [&](long from, long to) {
    for (long frame = std::max(0L, from); frame < to && size_t(frame) * 4 + 1 < data.size(); ++frame)
      if (std::abs(Sample(data, size_t(frame) * 4)) > 8000) return frame;
    return -1L;
  };
  // A sound server's output reaches its monitor some time late, and the clicks lie 100 ms apart:
  // the first click is looked for up to a second late, the others that much later than their own
  // place, give or take 50 ms.
  const long first = loudFrom(expected[0] - long(rate) / 20, expected[0] + long(rate));
  if (first < 0) return {0, 0, "the first click did not come back within a second of its place"};
  const long late = first - expected[0];
  MixdownOffsets offsets{1L << 30, -(1L << 30), ""};
  for (const long at : expected) {
    const long found = loudFrom(at + late - long(rate) / 20, at + late + long(rate) / 20);
    if (found < 0) return {0, 0, "a click did not come back within 50 ms of where the first one did"};
    offsets.min = std::min(offsets.min, found - at);
    offsets.max = std::max(offsets.max, found - at);
  }
  return offsets;
}

// On the virtual device in real time, recording its loopback; SV_BENCH_MIX_SECONDS long (600 by
// default).
void BM_MixdownOffsetsVirtual(benchmark::State& state) {
  const char* secondsText = std::getenv("SV_BENCH_MIX_SECONDS");
  const int seconds = secondsText ? std::max(2, std::atoi(secondsText)) : 600;
  constexpr uint32_t kRate = 8000;
  SoundSystem system(std::make_unique<VirtualDevice>(kRate, VirtualDevice::Clock::RealTime));
  MixdownOffsets offsets;
  for (auto _ : state) offsets = MixEightClicks(system, kRate, seconds, false);
  if (!offsets.error.empty()) return state.SkipWithError(offsets.error.c_str());
  state.counters["offset_frames_min"] = double(offsets.min);
  state.counters["offset_frames_max"] = double(offsets.max);
  state.counters["project_s"] = seconds;
}
BENCHMARK(BM_MixdownOffsetsVirtual)->Unit(benchmark::kSecond)->Iterations(1);

// Through the null sink's monitor of the sound server PULSE_SERVER names: a project of
// SV_BENCH_MIX_SECONDS (30 by default).
void BM_MixdownOffsetsPulse(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER")) return state.SkipWithError("PULSE_SERVER names no sound server");
  const char* secondsText = std::getenv("SV_BENCH_MIX_SECONDS");
  const int seconds = secondsText ? std::max(2, std::atoi(secondsText)) : 30;
  constexpr uint32_t kRate = 44100;
  SoundSystem system(std::make_unique<PulseBackend>());
  MixdownOffsets offsets;
  for (auto _ : state) offsets = MixEightClicks(system, kRate, seconds, true);
  if (!offsets.error.empty()) return state.SkipWithError(offsets.error.c_str());
  state.counters["offset_frames_min"] = double(offsets.min);
  state.counters["offset_frames_max"] = double(offsets.max);
  state.counters["project_s"] = seconds;
}
BENCHMARK(BM_MixdownOffsetsPulse)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
