#pragma once
#include "platform/sound/PcmFormat.h"
#include "platform/sound/StreamResampler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

// The state of one capture buffer: a ring the device fills and its owner reads. Guarded by
// the hub's mutex.
struct CaptureVoice {
  PcmFormat format;
  std::vector<uint8_t> ring;
  uint64_t written = 0;  // bytes captured since the start, ever growing
  uint64_t read = 0;     // bytes read or lost since the start
  uint64_t overrunBytes = 0;
  bool capturing = false;
  std::optional<StreamResampler> resampler;
  // The steady-clock second whose captured frame comes first, so that the take begins with
  // what sounded as the mix started; nullopt once it began, or when the device tells no times.
  std::optional<double> beginAt;
  // Started, not begun, and no mixer batch released since: the next release moves beginAt to
  // when the released frame sounds.
  bool awaitingRelease = false;
  // Frames delivered, at the hub's rate, while the start waits: for a delivery that tells when
  // it was taken, or for the release of the tracks a take is recorded to. The delivery that
  // places the start places them, as the frames just before its own.
  std::vector<StereoFrame> held;
  // When the first of them was taken, roughly, by the stream's configured latency.
  std::optional<double> heldRoughlyAt;

  // Appends frames in the device's scale, converted to the buffer's format; when unread data
  // would be overwritten, the oldest is dropped and counted.
  void Append(const StereoFrame* frames, size_t count, std::vector<uint8_t>& scratch);
};

// Hands what the device captures to every capturing buffer, each in its own format and rate.
class CaptureHub {
public:
  // rate: the mixer's, at which the device also captures until told otherwise.
  explicit CaptureHub(uint32_t rate);

  // The device's thread: interleaved 16-bit stereo at the hub's rate, the first frame taken
  // at capturedAt on the steady clock (seconds) when the device knows it. A start placed by the
  // mix keeps deliveries until the mixer's release, for half a second at most; and those that
  // tell no time until one does; when none does for a second, it is placed by roughlyAt, the
  // first frame's time by the stream's configured latency, or begins with the first frame kept.
  void Deliver(const int16_t* stereo, size_t frames, std::optional<double> capturedAt = std::nullopt,
               std::optional<double> roughlyAt = std::nullopt);
  // The device's thread: when, on the steady clock, the mixer's frame `frame` (the next it
  // renders) sounds; nullopt when the device cannot tell. A capture started from now on
  // begins with the frame taken at that moment, or, when the mixer releases a batch of starts
  // before it began, at the moment the released frame sounds; so neither the output's nor the
  // input's latency moves a take against the tracks it is recorded to.
  void NoteNextSounding(uint64_t frame, std::optional<double> at);
  // The mixer's release hook: the frame from which a batch's starts sound.
  void NoteRelease(uint64_t frame);
  // A device that reopens its record stream at another rate says so here.
  void SetRate(uint32_t rate);
  uint32_t Rate() const;

  // Told, outside the hub's lock, the rate the newest capturing buffer wants, 0 when none
  // captures; the device opens or closes its record stream by it.
  void SetDemandHook(std::function<void(uint32_t rate)> hook);

  // For the capture buffers.
  std::mutex& Mutex() const { return mutex_; }
  void Add(std::shared_ptr<CaptureVoice> voice);
  void Remove(const CaptureVoice* voice);
  void StartCapture(CaptureVoice& voice);
  void StopCapture(CaptureVoice& voice);

private:
  void TellDemand();
  // Feeds one voice the delivery in input_, through its start while it waits for one.
  void Feed(CaptureVoice& voice, std::optional<double> capturedAt, std::optional<double> roughlyAt);
  // Begins a waiting voice with the frames it kept and those delivered after them, the first
  // taken at firstAt: from the frame its start asks for, silence first when that was taken
  // before them all.
  void Begin(CaptureVoice& voice, std::optional<double> firstAt, std::span<const StereoFrame> delivered);
  // Resamples frames to the voice's rate and appends them to its ring.
  void Convert(CaptureVoice& voice, const StereoFrame* frames, size_t count);

  mutable std::mutex mutex_;
  uint32_t rate_;
  std::vector<std::shared_ptr<CaptureVoice>> voices_;
  std::vector<StereoFrame> input_;
  std::vector<StereoFrame> converted_;
  std::vector<uint8_t> scratch_;
  std::function<void(uint32_t)> demandHook_;
  uint32_t demand_ = 0;
  struct Sounding {
    uint64_t frame;
    double at;
  };
  std::optional<Sounding> sounding_;
  const uint32_t mixerRate_;
};
