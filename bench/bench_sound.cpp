// The software mixer's speed, and the delay of the real sound server from a play buffer's start
// to its first sample in the monitor capture. bench/compare prints both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/sound/PulseBackend.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualDevice.h"

namespace {

std::unique_ptr<PlayBuffer> NoiseBuffer(SoundSystem& system, uint32_t rate, uint16_t bits,
                                        uint16_t channels) {
  PcmFormat format = MakePcmFormat(rate, bits, channels);
  auto buffer = system.CreatePlayBuffer(format, format.avgBytesPerSec);  // one second
  std::vector<uint8_t> noise(buffer->Size());
  std::mt19937 random(rate);
  for (auto& byte : noise) byte = static_cast<uint8_t>(random());
  buffer->Write(0, noise.data(), static_cast<uint32_t>(noise.size()));
  return buffer;
}

// Ten looping buffers at mixed rates, widths and channel counts, some at a changed speed, mixed
// for 60 s of output; the counter says how many times faster than real time.
void BM_MixerTenBuffers(benchmark::State& state) {
  SoundSystem system(std::make_unique<VirtualDevice>());
  Mixer& mixer = system.GetMixer();
  const uint32_t rates[] = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000};
  std::vector<std::unique_ptr<PlayBuffer>> buffers;
  for (size_t i = 0; i < std::size(rates); ++i) {
    buffers.push_back(NoiseBuffer(system, rates[i], i % 3 ? 16 : 8, i % 2 ? 2 : 1));
    buffers.back()->SetVolume(-600);
    buffers.back()->SetPan(static_cast<int>(i) * 1000 - 5000);
    if (i % 4 == 0) buffers.back()->SetFrequency(rates[i] * 3 / 2);
    buffers.back()->Play(true);
  }
  constexpr size_t kPeriod = 1024;
  std::vector<int16_t> out(kPeriod * 2);
  const uint64_t frames = uint64_t{mixer.Rate()} * 60;
  for (auto _ : state) {
    for (uint64_t done = 0; done < frames; done += kPeriod) mixer.Render(out.data(), kPeriod);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(60.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerTenBuffers)->Unit(benchmark::kMillisecond)->UseRealTime();

bool Loud(const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    if (std::abs(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8))) > 4000) return true;
  return false;
}

// From Play to the first loud sample read back from the null sink's monitor, in milliseconds
// (each iteration's time is that delay). Needs the sound server that PULSE_SERVER names.
void BM_PulsePlayToMonitor(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER")) {
    state.SkipWithError("PULSE_SERVER names no sound server");
    return;
  }
  SoundSystem system(std::make_unique<PulseBackend>());
  const auto inputs = system.Backend().Inputs();
  for (size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i].monitor) system.Backend().SelectInput(static_cast<int>(i));
  const PcmFormat format = MakePcmFormat(48000, 16, 2);
  auto capture = system.CreateCaptureBuffer(format, format.avgBytesPerSec);
  capture->Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the record stream is running
  for (auto _ : state) {
    auto played = NoiseBuffer(system, 48000, 16, 2);
    std::vector<uint8_t> bytes(capture->FilledSize());
    capture->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));  // drop what came before
    auto start = std::chrono::steady_clock::now();
    played->Play(true);
    auto give_up = start + std::chrono::seconds(2);
    bool heard = false;
    while (!heard && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      bytes.resize(capture->FilledSize());
      capture->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
      heard = Loud(bytes);
    }
    std::chrono::duration<double> delay = std::chrono::steady_clock::now() - start;
    played->Stop();
    if (!heard) {
      state.SkipWithError("the played sound never came back through the monitor");
      return;
    }
    state.SetIterationTime(delay.count());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the monitor fall silent
  }
}
BENCHMARK(BM_PulsePlayToMonitor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
