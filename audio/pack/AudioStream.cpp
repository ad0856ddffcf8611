#include "audio/pack/AudioStream.h"

#include "audio/pack/PackErrors.h"
#include "audio/pack/PcmFormatOf.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMinBufferLength = 10;

}  // namespace

TAudioStream::TAudioStream(TDirectSound& directSound) : system_(directSound.System()) {}

TAudioStream::~TAudioStream() { Stop(); }

void TAudioStream::SetWaveStream(TCustomWaveStream* stream) {
  Stop();
  buffer_.reset();
  waveStream_ = nullptr;
  position_ = 0;
  if (!stream) return;
  waveStream_ = stream;
  try {
    MakeBuffer();
  } catch (...) {
    waveStream_ = nullptr;
    throw;
  }
}

void TAudioStream::SetBufferLength(int milliseconds) {
  bufferLength_ = std::max(milliseconds, kMinBufferLength);
  if (waveStream_) SetWaveStream(waveStream_);
}

void TAudioStream::MakeBuffer() {
  const TWaveFormat format = waveStream_->FormatRecord();
  const int64_t bytes = int64_t(format.avgBytesPerSec) * bufferLength_ / 1000;
  // Sizes a buffer cannot take are refused by it like any other unplayable format.
  buffer_ = system_.CreatePlayBuffer(PcmFormatOf(format), uint32_t(std::min<int64_t>(bytes, UINT32_MAX)));
}

void TAudioStream::SetLooped(bool looped) {
  if (looped == looped_) return;
  looped_ = looped;
  SetPosition(position_);
}

int64_t TAudioStream::DataSize() const {
  return waveStream_ ? std::max<int64_t>(waveStream_->GetSize(), 0) : 0;
}

uint8_t TAudioStream::Silence() const { return buffer_->Format().bitsPerSample == 8 ? 128 : 0; }

uint32_t TAudioStream::BlockAlign() const { return buffer_ ? buffer_->Format().blockAlign : 1; }

void TAudioStream::SetPosition(int64_t position) {
  const int64_t last = std::max<int64_t>(DataSize() - 1, 0);
  position = std::clamp<int64_t>(position, 0, last);
  position_ = position - position % BlockAlign();
  if (!playing_) return;
  buffer_->Stop();
  writePosition_ = position_;
  FillRing(0, buffer_->Size());
  buffer_->SetCurrentPosition(0);
  lastCursor_ = 0;
  lastPlayed_ = buffer_->PlayProgress().played;
  // A paused stream is filled but stays silent until it is released.
  if (!paused_) buffer_->Play(true);
  EnsureNotifier();
}

// Writes count bytes into the ring at offset: data from writePosition_ on, wrapping round the
// data when looped, silence past its end otherwise or where the data cannot be read.
void TAudioStream::FillRing(uint32_t offset, uint32_t count) {
  chunk_.resize(count);
  const int64_t size = DataSize();
  uint32_t done = 0;
  while (done < count) {
    if (looped_ && size > 0) writePosition_ %= size;
    if (writePosition_ >= size) break;
    waveStream_->SetPosition(writePosition_);
    const auto wanted = int32_t(std::min<int64_t>(count - done, size - writePosition_));
    const int32_t got = waveStream_->Read(chunk_.data() + done, wanted);
    if (got <= 0) break;
    done += uint32_t(got);
    writePosition_ += got;
  }
  std::memset(chunk_.data() + done, Silence(), count - done);
  writePosition_ += count - done;
  buffer_->Write(offset, chunk_.data(), count);
}

// A notifier that ended at the end of the data, or after a failed refill, is made again when
// the position is written while playing: without refills the buffer would repeat itself.
void TAudioStream::EnsureNotifier() {
  if (!autoUpdate_ || (notifier_ && notifier_->Running())) return;
  notifier_ = MakeNotifier(NotificationPeriod(bufferLength_), [this] { return Update(); });
  notifier_->SetPaused(paused_);
}

void TAudioStream::Play() { Begin(false); }

void TAudioStream::start() { Begin(true); }

void TAudioStream::Begin(bool paused) {
  if (playing_) return;
  if (!waveStream_) throw EAudioStreamError(kWaveStreamNotSet);
  if (DataSize() == 0) return;
  try {
    playing_ = true;
    paused_ = paused;
    SetPosition(position_);
  } catch (...) {
    Stop();
    throw;
  }
}

void TAudioStream::setpause(bool paused) {
  paused_ = paused;
  if (notifier_) notifier_->SetPaused(paused);
  if (!buffer_) return;
  if (paused)
    buffer_->Stop();
  else if (playing_)  // a stopped stream's buffer holds only what it played last
    buffer_->Play(true);
}

void TAudioStream::Stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  buffer_->Stop();
  if (notifier_) {
    notifier_->Stop();
    notifier_.reset();
  }
}

bool TAudioStream::Update() {
  try {
    return Refill();
  } catch (...) {
    // The failure ends the refills: without them the ring would play its last second over and
    // over until stop. It plays silence instead, as after the end of the data.
    if (buffer_) {
      chunk_.assign(buffer_->Size(), Silence());
      buffer_->Write(0, chunk_.data(), buffer_->Size());
    }
    throw;
  }
}

bool TAudioStream::Refill() {
  if (!playing_) return false;
  const int64_t size = DataSize();
  if (looped_ && size == 0) {
    // Nothing left to loop: the buffer goes on with silence, as after unlooped data.
    FillRing(0, buffer_->Size());
    return false;
  }
  if (!looped_ && position_ >= size) return false;
  const uint32_t ringSize = buffer_->Size();
  const auto [cursor, playedTotal] = buffer_->PlayProgress();
  const int64_t played = int64_t(playedTotal - lastPlayed_);
  if (played == 0) return true;
  lastPlayed_ = playedTotal;
  if (played < int64_t(ringSize)) {
    FillRing(lastCursor_, uint32_t(played));
  } else {
    // This refill came later than one trip round the ring (the user-interface thread was held
    // up): the ring has repeated itself meanwhile. Play goes on where the time says it is, with
    // the whole ring filled from there.
    writePosition_ = position_ + played;
    FillRing(cursor, ringSize);
  }
  lastCursor_ = cursor;
  if (!looped_) {
    position_ = std::min(position_ + played, size);
    return position_ < size;
  }
  // A range that reaches past the data ends with the data: the wrapped position would never
  // reach its end, and play would go on from the file's start instead of the range's.
  const int64_t advanced = position_ + played;
  position_ = advanced % size;
  if (LoopEnd > LoopStart && LoopStart < size && advanced >= std::min(LoopEnd, size)) SetPosition(LoopStart);
  return true;
}

int TAudioStream::Volume() const { return buffer_ ? buffer_->Volume() : 0; }

void TAudioStream::SetVolume(int millibels) {
  if (buffer_) buffer_->SetVolume(millibels);
}

int TAudioStream::Pan() const { return buffer_ ? buffer_->Pan() : 0; }

void TAudioStream::SetPan(int pan) {
  if (buffer_) buffer_->SetPan(pan);
}

int TAudioStream::Frequency() const { return buffer_ ? int(buffer_->Frequency()) : 0; }

void TAudioStream::SetFrequency(int hz) {
  if (buffer_ && hz >= 0) buffer_->SetFrequency(uint32_t(hz));
}
