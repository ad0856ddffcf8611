#pragma once
#include "audio/Wave.h"
#include "platform/sound/CaptureBuffer.h"
#include "platform/sound/Notifier.h"
#include "platform/sound/SoundSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Captures from the system's recording input into a looping capture buffer and reads like a
// wave stream: Read takes the captured bytes in order, the format block is the capture format.
// While capturing with a handler set, the handler runs on the user-interface thread every
// quarter buffer (at most 50 ms) when there is something to read. Used on the UI thread only.
class TSoundCaptureStream : public TCustomWaveStream2 {
public:
  using FilledBufferHandler = std::function<void(TSoundCaptureStream& sender)>;

  // Captures from whatever input the system records from (the default device).
  explicit TSoundCaptureStream(SoundSystem& system = SoundSystem::Default());
  ~TSoundCaptureStream() override;

  // The descriptions of the inputs the system can record from, in its order.
  static std::vector<std::string> Drivers(SoundSystem& system = SoundSystem::Default());
  // The formats a capture can be started in: rate outermost, then bits, then channels.
  const std::vector<PcmFormat>& CaptureFormats() const { return formats_; }
  // An index into CaptureFormats for Start().
  int CaptureFormat() const { return captureFormat_; }
  void SetCaptureFormat(int index) { captureFormat_ = index; }

  // Milliseconds of sound the capture buffer holds, at least 8000 bytes; negative is 0.
  int BufferLength() const { return bufferLength_; }
  void SetBufferLength(int milliseconds);

  // Setting it while capturing makes the notifier again (or ends it for none).
  void SetOnFilledBuffer(FilledBufferHandler handler);

  // Start in CaptureFormats()[CaptureFormat()]; ERangeError for an index outside the list.
  void Start();
  // Stops, makes the stream's format the PCM record of format's rate, bits and channels, and
  // captures in it from an empty buffer. Raises "Sound Capture Buffer cannot be made", stopped
  // again, when no buffer can be made in that format.
  void Start(const TWaveFormat& format);
  // Ends the notifier, then drops the buffer and whatever it had not been read. Safe from
  // inside the handler.
  void Stop();
  bool Capturing() const { return buffer_ != nullptr; }

  // Captured bytes not read yet; 0 when not capturing.
  int32_t GetFilledSize() override;
  int32_t FilledSize() { return GetFilledSize(); }
  // Bytes lost since Start because the buffer was full before they were read. Each new loss
  // is also reported, once, through the notification error handler, from the event loop.
  uint64_t OverrunBytes() const;

protected:
  // Takes captured bytes; more than are there waits, in steps of 50 ms, while capturing.
  int32_t ReadWave(void* buffer, int32_t count) override;

private:
  bool Notify();
  void ReportNewOverrun();
  void MakeNotifier();

  SoundSystem& system_;
  std::vector<PcmFormat> formats_;
  int captureFormat_ = 0;
  int bufferLength_ = 1000;
  FilledBufferHandler onFilledBuffer_;
  std::unique_ptr<CaptureBuffer> buffer_;
  std::unique_ptr<Notifier> notifier_;
  uint64_t reportedOverrun_ = 0;
};
