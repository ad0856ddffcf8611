#include "audio/pack/SoundCaptureStream.h"

#include "audio/pack/PcmFormatOf.h"
#include "platform/core/Numbers.h"
#include "platform/sound/SoundError.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int32_t kMinCaptureBytes = 8000;
constexpr auto kReadWaitStep = std::chrono::milliseconds(50);

}  // namespace

TSoundCaptureStream::TSoundCaptureStream(SoundSystem& system)
    : system_(system), formats_(::CaptureFormats()) {}

TSoundCaptureStream::~TSoundCaptureStream() { Stop(); }

std::vector<std::string> TSoundCaptureStream::Drivers(SoundSystem& system) {
  std::vector<std::string> descriptions;
  for (const RecordingInput& input : system.Backend().Inputs()) descriptions.push_back(input.description);
  return descriptions;
}

void TSoundCaptureStream::SetBufferLength(int milliseconds) { bufferLength_ = std::max(milliseconds, 0); }

void TSoundCaptureStream::SetOnFilledBuffer(FilledBufferHandler handler) {
  onFilledBuffer_ = std::move(handler);
  if (!Capturing()) return;
  notifier_.reset();
  MakeNotifier();
}

void TSoundCaptureStream::MakeNotifier() {
  if (onFilledBuffer_)
    notifier_ = ::MakeNotifier(NotificationPeriod(bufferLength_), [this] { return Notify(); });
}

void TSoundCaptureStream::Start() {
  if (captureFormat_ < 0 || size_t(captureFormat_) >= formats_.size())
    throw ERangeError("capture format " + std::to_string(captureFormat_) + " is not in the list of " +
                      std::to_string(formats_.size()) + " formats");
  const PcmFormat& format = formats_[size_t(captureFormat_)];
  TWaveFormat record;
  MakePCMWaveFormatEx(record, format.samplesPerSec, format.bitsPerSample, format.channels);
  Start(record);
}

void TSoundCaptureStream::Start(const TWaveFormat& format) {
  Stop();
  try {
    SetPCMFormat(format.samplesPerSec, format.bitsPerSample, format.channels);
    const TWaveFormat record = FormatRecord();
    const int32_t bytes =
        std::max(MulDiv(int32_t(std::min<uint32_t>(record.avgBytesPerSec, INT32_MAX)), bufferLength_, 1000),
                 kMinCaptureBytes);
    buffer_ = system_.CreateCaptureBuffer(PcmFormatOf(record), uint32_t(bytes));
    position_ = 0;
    reportedOverrun_ = 0;
    buffer_->Start();
    MakeNotifier();
  } catch (...) {
    Stop();
    throw;
  }
}

void TSoundCaptureStream::Stop() {
  notifier_.reset();
  buffer_.reset();
}

int32_t TSoundCaptureStream::GetFilledSize() {
  return buffer_ ? int32_t(std::min<uint32_t>(buffer_->FilledSize(), INT32_MAX)) : 0;
}

uint64_t TSoundCaptureStream::OverrunBytes() const { return buffer_ ? buffer_->OverrunBytes() : 0; }

int32_t TSoundCaptureStream::ReadWave(void* buffer, int32_t count) {
  if (!buffer_ || count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  uint32_t done = buffer_->Read(bytes, uint32_t(count));
  while (done < uint32_t(count) && buffer_->Capturing()) {
    std::this_thread::sleep_for(kReadWaitStep);
    done += buffer_->Read(bytes + done, uint32_t(count) - done);
  }
  return int32_t(done);
}

bool TSoundCaptureStream::Notify() {
  ReportNewOverrun();
  if (GetFilledSize() == 0) return true;
  // The handler may replace itself, stop this stream or free it: it runs from a copy, and
  // nothing of the stream is touched afterwards.
  const FilledBufferHandler handler = onFilledBuffer_;
  handler(*this);
  return true;
}

// A lost stretch of a recording must not pass unnoticed; it is told once and capture goes on.
// The report waits for the event loop, so the block at hand is read first and a report on the
// screen holds nothing up; a loss while an earlier report is open is told when it has closed.
void TSoundCaptureStream::ReportNewOverrun() {
  const uint64_t lost = OverrunBytes();
  if (lost == reportedOverrun_) return;
  const uint64_t bytes = lost - reportedOverrun_;
  if (PostNotificationError(
          std::make_exception_ptr(ESoundError("Sound Capture Buffer overrun: " + std::to_string(bytes) +
                                              " captured bytes were lost before they were read"))))
    reportedOverrun_ = lost;
}
