#pragma once
#include "platform/sound/AudioBackend.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A sound device inside the process. On the manual clock nothing moves until a test calls
// Step, and everything played is kept for TakeOutput; on the real-time clock a thread steps it
// as time goes by and the output is dropped; while nothing plays or captures, that thread sleeps
// until something starts.
class VirtualDevice : public AudioBackend {
public:
  enum class Clock { Manual, RealTime };
  // Its inputs, in this order.
  enum Input { kSilence, kSignal, kPcm, kLoopback, kInputCount };
  using Signal = std::function<std::array<int16_t, 2>(uint64_t frame)>;

  explicit VirtualDevice(uint32_t rate = 48000, Clock clock = Clock::Manual);
  ~VirtualDevice() override;

  // Renders frames of the mix and captures as many from the selected input.
  void Step(size_t frames);
  // Frames stepped so far.
  uint64_t Frame() const;
  // Interleaved stereo played since the last call (manual clock only).
  std::vector<int16_t> TakeOutput();

  // The scripted input: the left and right sample of every frame, counted from its setting.
  void SetSignal(Signal signal);
  // PCM for the data input in any buffer format, played once from the start, then silence.
  void SetPcm(const PcmFormat& format, const std::vector<uint8_t>& bytes);

  std::string Name() const override { return "virtual"; }
  // What the mixer renders is what the device hears.
  double OutputDelay(uint64_t) const override { return 0; }
  double OutputLatency() const override { return 0; }
  uint32_t OutputRate() const override { return rate_; }
  void Attach(std::shared_ptr<Mixer> mixer, std::shared_ptr<CaptureHub> hub) override;
  void Detach() override;
  // While no buffer captures, the inputs run on without being measured and handed over.
  void SetCaptureDemand(uint32_t rate) override;
  std::vector<RecordingInput> Inputs() override;
  int SelectedInput() const override;
  void SelectInput(int index) override;
  InputLevel Level(int index) override;
  void SetLevel(int index, InputLevel level) override;
  int StudioMonitor() override { return kLoopback; }

private:
  void CaptureFrom(const std::vector<int16_t>& mix, size_t frames);
  void AdvanceInputs(size_t frames);
  bool Busy() const;
  void RunClock();
  void ArmWake();
  void WaitForWork();
  void Wake();
  void PassIdle(size_t frames);
  static void CheckInput(int index);

  const uint32_t rate_;
  const Clock clock_;
  mutable std::mutex mutex_;
  std::shared_ptr<Mixer> mixer_;
  std::shared_ptr<CaptureHub> hub_;
  uint64_t frame_ = 0;
  std::vector<int16_t> output_;
  std::vector<int16_t> mix_;
  std::vector<int16_t> captured_;
  int selected_ = kSilence;
  std::array<InputLevel, kInputCount> levels_;
  Signal signal_;
  uint64_t signalFrame_ = 0;
  std::vector<int16_t> pcm_;  // interleaved stereo at the device's rate
  size_t pcmFrame_ = 0;
  std::atomic<bool> stopClock_ = false;
  std::atomic<uint32_t> captureDemand_ = 0;
  std::thread clockThread_;
  // The sleeping clock's alarm; never held while the mixer's lock is taken.
  std::mutex wakeMutex_;
  std::condition_variable wakeUp_;
  bool woken_ = false;
};
