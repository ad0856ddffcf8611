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
  MakePCMWaveFormatEx(bufferFormat_, kClipRate, kClipBits, kClipChannels);
}

Tmurvane::~Tmurvane() { DropClip(); }

void Tmurvane::SetDXSound(TDXSound* dxSound) {
  if (dxSound_) RemoveFreeNotification(dxSound_);
  dxSound_ = dxSound;
  if (dxSound_) FreeNotification(dxSound_);
}

void Tmurvane::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == dxSound_) dxSound_ = nullptr;
  TComponent::Notification(component, operation);
}

void Tmurvane::DropClip() {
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
  if (!HoldsClip() || !dxSound_) return;
  if (!dxSound_->Initialized()) dxSound_->Initialize();
  view_ = std::make_unique<ClipView>(buffer_);
  audition_ = std::make_unique<TAudioStream>(*dxSound_->DSound());
  audition_->SetWaveStream(view_.get());
}

void Tmurvane::Copy(const TWaveFormat* format, TStream& source, int64_t start, int64_t count, double speed) {
  DropClip();
  if (!format || !ClipCopyRange(source.GetSize(), start, count)) return;

  TWaveFormat scaled = *format;
  scaled.samplesPerSec = static_cast<uint32_t>(std::max<int64_t>(Round(format->samplesPerSec * speed), 0));
  TMemoryStream range;
  source.SetPosition(start);
  range.CopyFrom(source, count);
  range.SetPosition(0);
  buffer_.Clear();
  ConvertInto(range, scaled, count, bufferFormat_, buffer_);
  TakeBuffer();
  if (clipbrd && HoldsClip()) SaveClipbrd(&buffer_, RegisterClpFormat());
}

int64_t Tmurvane::destsize(const TWaveFormat* target) const {
  if (!target || !HoldsClip()) return 0;
  return Round(static_cast<double>(clipLength_) * target->avgBytesPerSec / bufferFormat_.avgBytesPerSec);
}

bool Tmurvane::empty() { return clipbrd ? !Clipboard().HasFormat(RegisterClpFormat()) : !HoldsClip(); }

void Tmurvane::Paste(const TWaveFormat* target, TStream& destination) {
  if (clipbrd) {
    if (LoadClipbrd(&buffer_, RegisterClpFormat()) < 1) return;
    DropClip();
    TakeBuffer();
  }
  if (!target || !HoldsClip()) return;
  buffer_.SetPosition(0);
  ConvertInto(buffer_, bufferFormat_, clipLength_, *target, destination);
}

void Tmurvane::Play() {
  if (!audition_) return;
  audition_->SetLooped(true);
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
