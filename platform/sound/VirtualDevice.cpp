/*
 * Implements a back end inside the process. Step renders the mixer, keeps the result on the manual
 * clock, and while capture is demanded builds frames from the selected input, scaled by that
 * input's level, and hands them to the hub. On the real-time clock, Attach starts a thread that
 * steps by elapsed time about every 10 ms. While nothing sounds and no capture is demanded, that
 * thread sleeps until Wake and then passes the slept time as silence. mutex_ guards the mixer,
 * hub, inputs and counters, and wakeMutex_ guards only woken_.
 */
#include "platform/sound/VirtualDevice.h"

#include <algorithm>

#include "platform/core/Exception.h"
#include "platform/sound/PcmSamples.h"
#include "platform/sound/SoundError.h"
#include "platform/sound/StreamResampler.h"

#include <chrono>
#include <utility>
#include <string>

VirtualDevice::VirtualDevice(uint32_t rate, Clock clock) : rate_(rate), clock_(clock) {}

VirtualDevice::~VirtualDevice() { Detach(); }

void VirtualDevice::Attach(std::shared_ptr<Mixer> mixer, std::shared_ptr<CaptureHub> hub) {
  {
    std::lock_guard lock(mutex_);
    mixer_ = std::move(mixer);
    hub_ = std::move(hub);
  }
  // On the manual clock there is no thread and no start listener; only calls to Step move the
  // device.
  if (clock_ != Clock::RealTime) return;
  // The listener captures this, so Detach must clear it before the device goes away.
  mixer_->SetStartListener([this] { Wake(); });
  clockThread_ = std::thread(&VirtualDevice::RunClock, this);
}

void VirtualDevice::Detach() {
  // The flag is set before Wake so the sleeping wait's predicate sees it; the join comes before
  // the mixer is released.
  stopClock_ = true;
  Wake();
  if (clockThread_.joinable()) clockThread_.join();
  std::lock_guard lock(mutex_);
  if (mixer_) mixer_->SetStartListener(nullptr);
  mixer_.reset();
  hub_.reset();
}

void VirtualDevice::SetCaptureDemand(uint32_t rate) {
  // Only a positive demand wakes the clock; a zero is noticed at its next Busy check.
  captureDemand_ = rate;
  if (rate > 0) Wake();
}

void VirtualDevice::RunClock() {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  auto due = [&] {
    // Example: 25 ms elapsed at 48000 gives 25000 × 48000 / 1000000 = 1200 frames.
    return uint64_t(duration_cast<microseconds>(steady_clock::now() - start).count()) * rate_ / 1000000;
  };
  uint64_t stepped = 0;
  while (!stopClock_) {
    // Armed before Busy, so a start that comes between Busy and WaitForWork has already set woken_
    // and the wait returns at once.
    ArmWake();
    if (!Busy()) {
      // An idle program should not wake at all: the clock sleeps until a buffer starts or a
      // capture begins, and the time slept passes as silence.
      WaitForWork();
      const uint64_t now = due();
      // The whole sleep passes at once as silence, uncapped, unlike Step.
      PassIdle(size_t(now - stepped));
      stepped = now;
      continue;
    }
    std::this_thread::sleep_for(milliseconds(10));
    const uint64_t now = due();
    // After a stall (a suspended machine) the time lost is dropped, not mixed in one huge step.
    Step(size_t(std::min<uint64_t>(now - stepped, rate_ / 10)));
    stepped = now;
  }
}

// Cleared before the clock looks whether it has work, so that a start in between still wakes it.
void VirtualDevice::ArmWake() {
  std::lock_guard lock(wakeMutex_);
  woken_ = false;
}

void VirtualDevice::WaitForWork() {
  std::unique_lock lock(wakeMutex_);
  wakeUp_.wait(lock, [this] { return woken_ || stopClock_; });
}

void VirtualDevice::Wake() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wakeUp_.notify_one();
}

// Frames that went by with nothing to play or capture: the inputs run on, as they would have.
void VirtualDevice::PassIdle(size_t frames) {
  std::lock_guard lock(mutex_);
  if (!mixer_ || frames == 0) return;
  mixer_->PassSilence(frames);
  AdvanceInputs(frames);
  frame_ += frames;
}

bool VirtualDevice::Busy() const {
  std::lock_guard lock(mutex_);
  return captureDemand_ > 0 || (mixer_ && mixer_->Sounding());
}

void VirtualDevice::Step(size_t frames) {
  std::lock_guard lock(mutex_);
  if (!mixer_ || frames == 0) return;
  // Interleaved stereo, two samples per frame, reused across steps.
  mix_.resize(frames * 2);
  mixer_->Render(mix_.data(), frames);
  if (clock_ == Clock::Manual) output_.insert(output_.end(), mix_.begin(), mix_.end());
  // Any positive demand captures, at the device's own rate.
  if (captureDemand_ > 0) CaptureFrom(mix_, frames);
  AdvanceInputs(frames);
  frame_ += frames;
}

void VirtualDevice::CaptureFrom(const std::vector<int16_t>& mix, size_t frames) {
  // Zeroed first, so silence, an unset signal, or PCM past its end yields {0,0} before scaling.
  captured_.assign(frames * 2, 0);
  for (size_t i = 0; i < frames; ++i) {
    std::array<int16_t, 2> frame{0, 0};
    if (selected_ == kSignal && signal_)
      frame = signal_(signalFrame_ + i);
    else if (selected_ == kPcm && pcmFrame_ + i < pcm_.size() / 2)
      frame = {pcm_[2 * (pcmFrame_ + i)], pcm_[2 * (pcmFrame_ + i) + 1]};
    else if (selected_ == kLoopback)
      frame = {mix[2 * i], mix[2 * i + 1]};
    const InputLevel& level = levels_[size_t(selected_)];
    // kNormal is unity; a level of half kNormal turns 1000 into 500.
    captured_[2 * i] = ClipToInt16(float(frame[0]) * float(level.left) / InputLevel::kNormal);
    captured_[2 * i + 1] = ClipToInt16(float(frame[1]) * float(level.right) / InputLevel::kNormal);
  }
  hub_->Deliver(captured_.data(), frames);
}

// The selected input runs on in real time, captured or not.
void VirtualDevice::AdvanceInputs(size_t frames) {
  // Only the selected input moves; another input keeps its position until it is selected again.
  if (selected_ == kSignal) signalFrame_ += frames;
  if (selected_ == kPcm) pcmFrame_ += frames;
}

uint64_t VirtualDevice::Frame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

std::vector<int16_t> VirtualDevice::TakeOutput() {
  std::lock_guard lock(mutex_);
  // Leaves output_ empty, so each sample is taken once.
  return std::exchange(output_, {});
}

void VirtualDevice::SetSignal(Signal signal) {
  std::lock_guard lock(mutex_);
  signal_ = std::move(signal);
  signalFrame_ = 0;
}

void VirtualDevice::SetPcm(const PcmFormat& format, const std::vector<uint8_t>& bytes) {
  if (!IsSoundBufferFormat(format))
    throw ESoundError("the virtual device's data input takes 8- or 16-bit PCM of 1 or 2 channels");
  // Integer division drops a trailing partial block.
  std::vector<StereoFrame> frames(bytes.size() / format.blockAlign);
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i] = DecodeFrame(bytes.data() + i * format.blockAlign, format.bitsPerSample, format.channels);
  std::vector<StereoFrame> converted;
  // A fresh resampler per call, so no phase carries over from an earlier SetPcm; conversion runs
  // outside the lock.
  StreamResampler(format.samplesPerSec, rate_).Process(frames.data(), frames.size(), converted);
  std::vector<int16_t> pcm(converted.size() * 2);
  for (size_t i = 0; i < converted.size(); ++i) {
    pcm[2 * i] = ClipToInt16(converted[i].left);
    pcm[2 * i + 1] = ClipToInt16(converted[i].right);
  }
  std::lock_guard lock(mutex_);
  pcm_ = std::move(pcm);
  pcmFrame_ = 0;
}

std::vector<RecordingInput> VirtualDevice::Inputs() {
  // Listed in the order of the Input enum, so the index here is the index Select and Level take.
  return {
      {"virtual.silence", "Virtual silence", false},
      {"virtual.signal", "Virtual signal", false},
      {"virtual.data", "Virtual data", false},
      {"virtual.loopback", "Virtual output loopback", true},
  };
}

void VirtualDevice::CheckInput(int index) {
  if (index < 0 || index >= kInputCount)
    throw ERangeError("the virtual device has no input " + std::to_string(index));
}

int VirtualDevice::SelectedInput() const {
  std::lock_guard lock(mutex_);
  return selected_;
}

void VirtualDevice::SelectInput(int index) {
  // The default input is silence, as on a machine without a microphone.
  const int input = index < 0 ? int(kSilence) : index;
  CheckInput(input);
  std::lock_guard lock(mutex_);
  selected_ = input;
}

InputLevel VirtualDevice::Level(int index) {
  CheckInput(index);
  std::lock_guard lock(mutex_);
  return levels_[size_t(index)];
}

void VirtualDevice::SetLevel(int index, InputLevel level) {
  CheckInput(index);
  std::lock_guard lock(mutex_);
  levels_[size_t(index)] = level;
}
