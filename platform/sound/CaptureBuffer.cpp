/*
 * Wraps one CaptureVoice registered with a CaptureHub: the hub's device thread fills the voice's
 * ring, and the owner reads it here. Each accessor takes the hub's mutex, because the hub updates
 * the counters under it. Cursors are 64-bit byte counts reduced modulo the ring size.
 */
#include "platform/sound/CaptureBuffer.h"

#include "platform/sound/SoundError.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxCaptureBytes = 0x0FFFFFFF;

}  // namespace

CaptureBuffer::CaptureBuffer(std::shared_ptr<CaptureHub> hub, const PcmFormat& format, uint32_t bytes)
    : hub_(std::move(hub)), voice_(std::make_shared<CaptureVoice>()) {
  if (!IsSoundBufferFormat(format) || bytes < format.blockAlign || bytes > kMaxCaptureBytes)
    throw CannotBeMade("Sound Capture Buffer");
  voice_->format = format;
  // Rounds down to whole frames, so with blockAlign 4 a request for 1001 bytes gives 1000 and no
  // frame straddles the wrap.
  voice_->ring.assign(bytes / format.blockAlign * format.blockAlign, 0);
  hub_->Add(voice_);
}

CaptureBuffer::~CaptureBuffer() { hub_->Remove(voice_.get()); }

void CaptureBuffer::Start() { hub_->StartCapture(*voice_); }

void CaptureBuffer::Stop() { hub_->StopCapture(*voice_); }

bool CaptureBuffer::Capturing() const {
  std::lock_guard lock(hub_->Mutex());
  return voice_->capturing;
}

uint32_t CaptureBuffer::CaptureCursor() const {
  std::lock_guard lock(hub_->Mutex());
  return uint32_t(voice_->written % voice_->ring.size());
}

uint32_t CaptureBuffer::ReadCursor() const {
  std::lock_guard lock(hub_->Mutex());
  return uint32_t(voice_->read % voice_->ring.size());
}

uint32_t CaptureBuffer::FilledSize() const {
  std::lock_guard lock(hub_->Mutex());
  // Append moves read up on overrun, so the difference never exceeds the ring size and fits in 32
  // bits.
  return uint32_t(voice_->written - voice_->read);
}

uint32_t CaptureBuffer::Read(void* bytes, uint32_t count) {
  std::lock_guard lock(hub_->Mutex());
  CaptureVoice& v = *voice_;
  const uint64_t size = v.ring.size();
  const uint32_t taken = uint32_t(std::min<uint64_t>(count, v.written - v.read));
  auto* target = static_cast<uint8_t*>(bytes);
  // Copies in at most two pieces: with size 1000, read at 900 and 300 taken, it copies 100 bytes,
  // then 200 from the start.
  for (uint32_t done = 0; done < taken;) {
    const size_t offset = size_t(v.read % size);
    const uint32_t piece = uint32_t(std::min<uint64_t>(taken - done, size - offset));
    std::copy_n(v.ring.data() + offset, piece, target + done);
    done += piece;
    v.read += piece;
  }
  return taken;
}

uint64_t CaptureBuffer::OverrunBytes() const {
  std::lock_guard lock(hub_->Mutex());
  return voice_->overrunBytes;
}
