/*
 * Holds one audio clip in a 44100 Hz 16-bit stereo memory buffer. Copy fills it from a range of a
 * wave stream, and Paste writes it out in any target format. Copy drops the old clip, fills
 * buffer_ either byte for byte or through a conversion, and then TakeBuffer makes the buffer's
 * size the clip length and builds the audition: a looped TAudioStream that reads the buffer
 * through ClipView. With whole set, Copy records the source format, its speed-scaled form and the
 * byte count, so that WholeShape can size a paste back into that format to exactly those bytes.
 */
#include "audio/clip/murvane.h"

#include <algorithm>
#include <cstring>

#include "audio/clip/svclipbrd.h"
#include "audio/pack/AudioStream.h"
#include "audio/pack/DXSound.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Clipboard.h"

namespace {
constexpr uint32_t kClipRate = 44100;
constexpr uint16_t kClipBits = 16;
constexpr uint16_t kClipChannels = 2;
}  // namespace

// The clip buffer seen as a wave stream, so that the audition plays it: its data are the
// buffer's bytes from the first.
class Tmurvane::ClipView : public TCustomWaveStream {
public:
  explicit ClipView(TMemoryStream& buffer) : buffer_(buffer) {
    SetPCMFormat(kClipRate, kClipBits, kClipChannels);
  }

  int64_t GetSize() override { return buffer_.GetSize(); }
  int32_t ReadWave(void* buffer, int32_t count) override {
    // Takes the bytes left from position_ to the buffer's end, capped at count and never below
    // zero: with 4000 bytes, position_ 3990 and count 64, ten bytes are copied.
    const auto n =
        static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(GetSize() - position_, count), 0));
    if (n > 0)
      std::memcpy(buffer, static_cast<const char*>(buffer_.Memory()) + position_, static_cast<size_t>(n));
    return n;
  }

private:
  TMemoryStream& buffer_;
};

Tmurvane::Tmurvane(TComponent* owner) : TComponent(owner) {
  // The buffer's fixed format, used as that side's format by every conversion into or out of
  // buffer_.
  MakePCMWaveFormatEx(bufferFormat_, kClipRate, kClipBits, kClipChannels);
}

Tmurvane::~Tmurvane() { DropClip(); }

void Tmurvane::SetDXSound(TDXSound* dxSound) {
  // The free notification makes Notification clear dxSound_ when the device is destroyed, so that
  // no pointer to it is kept.
  if (dxSound_) RemoveFreeNotification(dxSound_);
  dxSound_ = dxSound;
  if (dxSound_) FreeNotification(dxSound_);
}

void Tmurvane::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == dxSound_) dxSound_ = nullptr;
  TComponent::Notification(component, operation);
}

void Tmurvane::DropClip() {
  // The audition is released before the view because it was handed the view's pointer. The
  // buffer's bytes stay; only the zero clipLength_ says there is no clip.
  audition_.reset();
  view_.reset();
  clipLength_ = 0;
}

void Tmurvane::Empty() {
  DropClip();
  buffer_.Clear();
}

void Tmurvane::TakeBuffer() {
  clipLength_ = buffer_.GetSize();
  // An empty buffer or no device leaves clipLength_ set but builds no audition, and Play then does
  // nothing.
  if (!HoldsClip() || !dxSound_) return;
  if (!dxSound_->Initialized()) dxSound_->Initialize();
  view_ = std::make_unique<ClipView>(buffer_);
  audition_ = std::make_unique<TAudioStream>(*dxSound_->DSound());
  audition_->SetWaveStream(view_.get());
}

void Tmurvane::Copy(const TWaveFormat* format, TStream& source, int64_t start, int64_t count, double speed) {
  // Dropping first means that a null format or an empty range leaves no clip, rather than the
  // previous one.
  DropClip();
  if (!format || !ClipCopyRange(source.GetSize(), start, count)) return;

  TWaveFormat scaled = *format;
  // For example, 22050 Hz read at speed 2.0 gives 44100, so a 16-bit stereo source then has the
  // buffer's frames and is read in unchanged. A negative product becomes 0.
  scaled.samplesPerSec = static_cast<uint32_t>(std::max<int64_t>(Round(format->samplesPerSec * speed), 0));
  source.SetPosition(start);
  buffer_.Clear();
  if (whole)
    CopyWhole(*format, scaled, source, count);
  else
    ConvertInto(source, scaled, count, bufferFormat_, buffer_);
  TakeBuffer();
  if (clipbrd && HoldsClip()) SaveClipbrd(&buffer_, RegisterClpFormat());
}

// The range straight into the buffer where its frames are the buffer's: one copy of the audio
// in memory, not two.
void Tmurvane::CopyWhole(const TWaveFormat& format, const TWaveFormat& scaled, TStream& source,
                         int64_t count) {
  copiedFrom_ = format;
  copiedAs_ = scaled;
  // Keeps whole frames only: 1003 bytes of 4-byte frames keep 1000.
  copiedBytes_ = count / format.FrameBytes() * format.FrameBytes();
  if (!SameFrames(scaled, bufferFormat_)) {
    // For example, 1000 bytes at 22050 Hz 16-bit mono are 500 frames; times 44100/22050 that gives
    // 1000 buffer frames, or 4000 bytes.
    const int64_t frames = Round(static_cast<double>(copiedBytes_ / scaled.FrameBytes()) *
                                 bufferFormat_.samplesPerSec / scaled.samplesPerSec);
    // Room for the whole clip at once: growing as it fills would copy it again and again.
    buffer_.Reserve(static_cast<int32_t>(frames * bufferFormat_.FrameBytes()));
    ConvertWhole(source, scaled, copiedBytes_, bufferFormat_, frames * bufferFormat_.FrameBytes(), buffer_);
    return;
  }
  const int32_t got = buffer_.ReadFrom(source, static_cast<int32_t>(copiedBytes_));
  // A source shorter than asked can leave a partial frame, and this cuts it off.
  buffer_.SetSize(got / bufferFormat_.FrameBytes() * bufferFormat_.FrameBytes());
}

int64_t Tmurvane::WholeShape(const TWaveFormat& target, TWaveFormat& shape) const {
  shape = target;
  // Back into the format it came from: over exactly the bytes it was copied from.
  if (target.samplesPerSec == copiedFrom_.samplesPerSec && target.blockAlign == copiedFrom_.blockAlign &&
      target.bitsPerSample == copiedFrom_.bitsPerSample) {
    // A paste back into the copy's own source format converts at the speed-scaled rate, which
    // gives back exactly the bytes that were read.
    shape.samplesPerSec = copiedAs_.samplesPerSec;
    return copiedBytes_;
  }
  // For example, a clipLength_ of 4000 is 1000 frames; into 48000 Hz 16-bit stereo that is
  // round(1088.4) = 1088 frames, or 4352 bytes.
  return Round(static_cast<double>(clipLength_ / bufferFormat_.FrameBytes()) * target.samplesPerSec /
               bufferFormat_.samplesPerSec) *
         target.FrameBytes();
}

int64_t Tmurvane::destsize(const TWaveFormat* target) const {
  if (!target || !HoldsClip()) return 0;
  TWaveFormat shape;
  if (whole) return WholeShape(*target, shape);
  // Scaled by the ratio of the byte rates: 4000 bytes into 22050 Hz 16-bit mono (44100 against
  // 176400 bytes per second) gives 1000.
  return Round(static_cast<double>(clipLength_) * target->avgBytesPerSec / bufferFormat_.avgBytesPerSec);
}

bool Tmurvane::empty() { return clipbrd ? !Clipboard().HasFormat(RegisterClpFormat()) : !HoldsClip(); }

void Tmurvane::Paste(const TWaveFormat* target, TStream& destination) {
  if (clipbrd) {
    // If no data comes from the clipboard, the current clip is kept. Otherwise the buffer has been
    // replaced, and the clip and audition are rebuilt from it.
    if (LoadClipbrd(&buffer_, RegisterClpFormat()) < 1) return;
    DropClip();
    TakeBuffer();
  }
  if (!target || !HoldsClip()) return;
  if (whole) {
    TWaveFormat shape;
    const int64_t bytes = WholeShape(*target, shape);
    // With the same frames and the same length, the buffer goes out exactly as it is.
    if (SameFrames(bufferFormat_, shape) && bytes == clipLength_) {
      destination.WriteBuffer(buffer_.Memory(), static_cast<int32_t>(clipLength_));
      return;
    }
    buffer_.SetPosition(0);
    // Anything else is converted to exactly bytes bytes.
    ConvertWhole(buffer_, bufferFormat_, clipLength_, shape, bytes, destination);
    return;
  }
  buffer_.SetPosition(0);
  // This path leaves out the clip's last frame, as every non-whole conversion does.
  ConvertInto(buffer_, bufferFormat_, clipLength_, *target, destination);
}

void Tmurvane::Play() {
  if (!audition_) return;
  audition_->SetLooped(true);
  // Play toggles: a playing audition is stopped rather than restarted.
  if (audition_->Playing()) {
    audition_->Stop();
    return;
  }
  audition_->start();
  audition_->setpause(false);
}

void Tmurvane::stop() {
  if (audition_) audition_->Stop();
}
