#pragma once
#include "platform/sound/PcmFormat.h"
#include "platform/sound/StreamResampler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

  // Appends frames in the device's scale, converted to the buffer's format; when unread data
  // would be overwritten, the oldest is dropped and counted.
  void Append(const StereoFrame* frames, size_t count, std::vector<uint8_t>& scratch);
};

// Hands what the device captures to every capturing buffer, each in its own format and rate.
class CaptureHub {
public:
  explicit CaptureHub(uint32_t rate);

  // The device's thread: interleaved 16-bit stereo at the hub's rate.
  void Deliver(const int16_t* stereo, size_t frames);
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

  mutable std::mutex mutex_;
  uint32_t rate_;
  std::vector<std::shared_ptr<CaptureVoice>> voices_;
  std::vector<StereoFrame> input_;
  std::vector<StereoFrame> converted_;
  std::vector<uint8_t> scratch_;
  std::function<void(uint32_t)> demandHook_;
  uint32_t demand_ = 0;
};
