#pragma once
#include "platform/sound/CaptureHub.h"
#include "platform/sound/PcmFormat.h"

#include <cstdint>
#include <memory>

// A looping capture ring in an explicit format. Positions and sizes are in bytes.
class CaptureBuffer {
public:
  // Raises "Sound Capture Buffer cannot be made" for a format or size it cannot capture.
  CaptureBuffer(std::shared_ptr<CaptureHub> hub, const PcmFormat& format, uint32_t bytes);
  ~CaptureBuffer();
  CaptureBuffer(const CaptureBuffer&) = delete;
  CaptureBuffer& operator=(const CaptureBuffer&) = delete;

  const PcmFormat& Format() const { return voice_->format; }
  uint32_t Size() const { return uint32_t(voice_->ring.size()); }

  // Captures round the ring until Stop; what was not read stays readable.
  void Start();
  void Stop();
  bool Capturing() const;

  // Where the device writes next.
  uint32_t CaptureCursor() const;
  // Where Read takes the next byte.
  uint32_t ReadCursor() const;
  // Captured bytes not read yet; never more than the ring holds.
  uint32_t FilledSize() const;
  // Takes up to count bytes, never more than FilledSize; answers how many it took.
  uint32_t Read(void* bytes, uint32_t count);
  // Bytes dropped because the ring was full before they were read.
  uint64_t OverrunBytes() const;

private:
  std::shared_ptr<CaptureHub> hub_;
  std::shared_ptr<CaptureVoice> voice_;
};
