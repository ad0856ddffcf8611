/*
 * Gives a buffer's owner control of one PlayVoice that the mixer shares and renders from. The
 * constructor checks the format, fills the data with silence and registers the voice; the
 * destructor unregisters it. Flags, position, samples and levels are read and changed under the
 * mixer's mutex. While the mixer has a batch open, play and stop change only the requested flag
 * and leave sounding to the mixer.
 */
#include "platform/sound/PlayBuffer.h"

#include "platform/sound/SoundError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Big enough for the longest buffer the studio makes (4 s at 384 kHz stereo) with room to spare.
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

}  // namespace

PlayBuffer::PlayBuffer(std::shared_ptr<Mixer> mixer, const PcmFormat& format, uint32_t bytes)
    : mixer_(std::move(mixer)), voice_(std::make_shared<PlayVoice>()) {
  if (!IsSoundBufferFormat(format) || bytes < format.blockAlign || bytes > kMaxBufferBytes)
    throw CannotBeMade("Sound Buffer");
  voice_->format = format;
  // The size is rounded down to whole frames: 1001 bytes of 16-bit stereo give 250 frames and a
  // 1000-byte buffer.
  voice_->frames = bytes / format.blockAlign;
  // Unsigned 8-bit samples are silent at 128, signed 16-bit ones at 0.
  const uint8_t silence = format.bitsPerSample == 8 ? 128 : 0;
  voice_->data.assign(voice_->frames * format.blockAlign, silence);
  mixer_->Add(voice_);
}

PlayBuffer::~PlayBuffer() { mixer_->Remove(voice_.get()); }

void PlayBuffer::Write(uint32_t offset, const void* bytes, uint32_t count) {
  const uint32_t size = Size();
  // An offset inside the buffer and a count no larger than it guarantee that the wrapped part fits
  // before the offset.
  if (offset >= size || count > size)
    throw ERangeError("write of " + std::to_string(count) + " bytes at " + std::to_string(offset) +
                      " does not fit a sound buffer of " + std::to_string(size) + " bytes");
  const auto* source = static_cast<const uint8_t*>(bytes);
  // Example: size 1000, offset 900, count 300 copies 100 bytes to the end and the other 200 to the
  // start; the second copy is empty when nothing wraps.
  const uint32_t first = std::min(count, size - offset);
  std::lock_guard lock(mixer_->Mutex());
  std::memcpy(voice_->data.data() + offset, source, first);
  std::memcpy(voice_->data.data(), source + first, count - first);
}

void PlayBuffer::Play(bool looping) {
  std::lock_guard lock(mixer_->Mutex());
  voice_->looping = looping;
  voice_->playing = true;
  if (!mixer_->BatchOpen()) mixer_->StartSounding(*voice_);
}

bool PlayBuffer::PlayFromLastRelease(bool looping, uint64_t seatFrames) {
  std::lock_guard lock(mixer_->Mutex());
  voice_->looping = looping;
  voice_->playing = true;
  const uint64_t now = mixer_->FramesRenderedUnderLock(), release = mixer_->LastReleaseUnderLock();
  // Refused while a batch is open, when the release lies ahead of the mixer's count, or when it is
  // more than seatFrames old; the voice then waits for the next release with sounding false.
  if (mixer_->BatchOpen() || release > now || now - release > seatFrames) {
    voice_->sounding = false;
    return false;
  }
  // What the buffer would have played since the release, at its own rate.
  const double late = double(now - release) * voice_->Rate() / mixer_->Rate();
  voice_->position = std::fmod(voice_->position + late, double(voice_->frames));
  voice_->played += late;
  mixer_->StartSounding(*voice_);
  return true;
}

void PlayBuffer::Stop() {
  std::lock_guard lock(mixer_->Mutex());
  voice_->playing = false;
  // In a batch the voice keeps sounding until the mixer applies the stop at the batch's end.
  if (!mixer_->BatchOpen()) voice_->sounding = false;
}

bool PlayBuffer::Playing() const {
  std::lock_guard lock(mixer_->Mutex());
  return voice_->playing;
}

bool PlayBuffer::Sounding() const {
  std::lock_guard lock(mixer_->Mutex());
  return voice_->sounding;
}

bool PlayBuffer::Looping() const {
  std::lock_guard lock(mixer_->Mutex());
  return voice_->looping;
}

uint32_t PlayBuffer::PlayCursor() const { return PlayProgress().cursor; }

PlayBuffer::Progress PlayBuffer::PlayProgress() const {
  std::lock_guard lock(mixer_->Mutex());
  const uint32_t blockAlign = voice_->format.blockAlign;
  return {uint32_t(size_t(voice_->position) * blockAlign), uint64_t(voice_->played) * blockAlign};
}

void PlayBuffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= Size())
    throw ERangeError("position " + std::to_string(offset) + " lies outside a sound buffer of " +
                      std::to_string(Size()) + " bytes");
  std::lock_guard lock(mixer_->Mutex());
  // Integer division drops a partial frame: offset 7 with a block align of 4 puts play at frame 1.
  voice_->position = double(offset / voice_->format.blockAlign);
}

void PlayBuffer::SetVolume(int millibels) {
  std::lock_guard lock(mixer_->Mutex());
  voice_->volume = std::clamp(millibels, kMinVolume, 0);
  voice_->UpdateGains();
}

int PlayBuffer::Volume() const {
  std::lock_guard lock(mixer_->Mutex());
  return voice_->volume;
}

void PlayBuffer::SetPan(int pan) {
  std::lock_guard lock(mixer_->Mutex());
  voice_->pan = std::clamp(pan, -kMaxPan, kMaxPan);
  voice_->UpdateGains();
}

int PlayBuffer::Pan() const {
  std::lock_guard lock(mixer_->Mutex());
  return voice_->pan;
}

bool PlayBuffer::SetFrequency(uint32_t hz) {
  // Zero skips the range check so that the format's own rate can come back.
  if (hz != 0 && (hz < kMinBufferRate || hz > kMaxBufferRate)) return false;
  std::lock_guard lock(mixer_->Mutex());
  voice_->frequency = hz;
  return true;
}

uint32_t PlayBuffer::Frequency() const {
  std::lock_guard lock(mixer_->Mutex());
  return voice_->Rate();
}
