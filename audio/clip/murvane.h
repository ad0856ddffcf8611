#pragma once
#include <cstdint>
#include <memory>

#include "audio/Wave.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/Component.h"

class TAudioStream;
class TDXSound;

// A clip of audio held in memory, always 44100 Hz 16-bit stereo: filled from a range of a wave
// stream, pasted back into a wave stream of any format (as often as wanted), and auditioned
// looped. Mirrored (clipbrd on), it also puts its bare buffer on the system clipboard under
// "SVWAV" and takes the clip from there when pasting; its empty then tells whether the
// clipboard holds "SVWAV" data at all.
//
// Every conversion drops the last frame of what it converts (WaveConvert's lag), unless whole
// is set: then a copy and a paste keep every frame, reading and writing the bytes as they are
// where the formats have the same frames.
class Tmurvane : public TComponent {
public:
  explicit Tmurvane(TComponent* owner);
  ~Tmurvane() override;

  bool whole = false;

  // The sound device the audition plays through; without one the clip is kept all the same
  // and the audition does nothing.
  TDXSound* DXSound() const { return dxSound_; }
  void SetDXSound(TDXSound* dxSound);
  bool clipbrd = false;

  // Makes count bytes of the source from start, at its format's rate times speed, the clip;
  // a range that ClipCopyRange leaves empty leaves no clip.
  void Copy(const TWaveFormat* format, TStream& source, int64_t start, int64_t count, double speed);
  // The bytes the clip takes in the target format; 0 for a null target or without a clip.
  int64_t destsize(const TWaveFormat* target) const;
  bool empty();
  // No clip, and nothing left in the buffer from an earlier one.
  void Empty();
  // Writes the clip, converted into the target format, at the destination's position.
  void Paste(const TWaveFormat* target, TStream& destination);
  // Starts the looped audition, or stops it when it plays.
  void Play();
  void stop();

  // The clip's bytes from the first, nothing else: the plug-ins' edit buffer. Its size is not
  // changed by anyone but this component.
  TMemoryStream& Buffer() { return buffer_; }
  int64_t ClipLength() const { return clipLength_; }
  // The audition's stream while there is a clip and a sound device; null otherwise.
  TAudioStream* Audition() const { return audition_.get(); }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  class ClipView;

  bool HoldsClip() const { return clipLength_ > 0; }
  void DropClip();
  // The clip is what the buffer holds now; the audition plays it.
  void TakeBuffer();
  void CopyWhole(const TWaveFormat& format, const TWaveFormat& scaled, TStream& source, int64_t count);
  // With whole set: the bytes a paste into target writes, and the format to write them in (the
  // target's frames at the rate the copy read its source, when it goes back where it came from).
  int64_t WholeShape(const TWaveFormat& target, TWaveFormat& shape) const;

  TDXSound* dxSound_ = nullptr;
  TMemoryStream buffer_;
  TWaveFormat bufferFormat_;
  std::unique_ptr<ClipView> view_;
  std::unique_ptr<TAudioStream> audition_;
  int64_t clipLength_ = 0;
  // The last copy's source format, that format at the copy's speed, and its bytes.
  TWaveFormat copiedFrom_;
  TWaveFormat copiedAs_;
  int64_t copiedBytes_ = 0;
};
