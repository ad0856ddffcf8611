/*
 * Moves wave data between streams, the system clipboard and other wave formats. copyWave puts a
 * clip on the clipboard as a TWaveFormat record followed by its PCM bytes. getdestsize checks that
 * block, keeps it in a single held slot and returns its size in the target format; PasteWave then
 * takes the slot and writes the audio, so getdestsize must come first and each hold serves one
 * paste. ConvertInto and ConvertWhole both copy formats with the same frames byte for byte and
 * pass others through WaveConvert. ConvertInto leaves out the last source frame, while
 * ConvertWhole feeds that frame twice and writes exactly the byte count asked for.
 */
#include "audio/clip/svclipbrd.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/MemoryStream.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Clipboard.h"

namespace {

// The range of sample rates a clipboard record may claim and still be accepted by getdestsize.
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 384000;
// The chunk size, 1 MiB, for block reads and for collected writes.
constexpr int32_t kFlushBytes = 1 << 20;

// The clipboard data getdestsize took, read in place.
struct PastePayload {
  // Holding the block keeps the clipboard bytes alive between getdestsize and PasteWave, so they
  // are read in place without a copy.
  std::shared_ptr<const TClipboardBlock> block;
  TWaveFormat record;
  int64_t pcmBytes = 0;
};

std::unique_ptr<PastePayload>& HeldPaste() {
  // There is one slot for the whole program: a second getdestsize replaces what the first one
  // held.
  static std::unique_ptr<PastePayload> payload;
  return payload;
}

// Reads a block of memory it does not own.
class BlockReader : public TStream {
public:
  BlockReader(const uint8_t* data, int64_t size) : data_(data), size_(size) {}

  using TStream::Seek;
  int32_t Read(void* buffer, int32_t count) override {
    const auto n = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(count, size_ - position_), 0));
    if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int32_t Seek(int32_t offset, uint16_t origin) override {
    const int64_t base = origin == soFromCurrent ? position_ : origin == soFromEnd ? size_ : 0;
    // Positions below zero become zero. A position past the end is allowed, and reads from it
    // return 0.
    position_ = std::max<int64_t>(base + offset, 0);
    return static_cast<int32_t>(position_);
  }

private:
  const uint8_t* data_;
  int64_t size_;
  int64_t position_ = 0;
};

// Collects small writes and passes them on in large ones.
class WriteCollector : public TStream {
public:
  explicit WriteCollector(TStream& destination) : destination_(destination) { pending_.reserve(kFlushBytes); }

  using TStream::Seek;
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // A negative count adds nothing.
    pending_.insert(pending_.end(), bytes, bytes + std::max(count, 0));
    if (pending_.size() >= static_cast<size_t>(kFlushBytes)) Flush();
    return count;
  }
  int32_t Seek(int32_t offset, uint16_t origin) override {
    // Seeking is refused: the collected bytes can only be placed at the destination's end.
    throw EStreamError("The converted audio can only be written in order");
  }
  void Flush() {
    // Callers call this after their last write, because bytes still pending when the collector is
    // destroyed are never written.
    if (!pending_.empty()) destination_.WriteBuffer(pending_.data(), static_cast<int32_t>(pending_.size()));
    pending_.clear();
  }

private:
  TStream& destination_;
  std::vector<uint8_t> pending_;
};

// What WaveConvert writes for such formats, in large blocks: every frame the source delivers of
// count bytes but the last (a partial frame at the end counts as the last).
void CopyAllButLastFrame(TStream& source, int64_t count, int32_t frameBytes, TStream& destination) {
  // The largest multiple of frameBytes within 1 MiB, so that each full block ends on a frame
  // boundary.
  const int32_t block = kFlushBytes / frameBytes * frameBytes;
  // One frame larger than a block, to make room for the bytes held back from the previous read.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(count, block) + frameBytes));
  int32_t held = 0;  // the frame last read, written only once another follows it
  for (int64_t left = count; left > 0;) {
    const auto wanted = static_cast<int32_t>(std::min<int64_t>(left, block));
    const int32_t got = source.Read(bytes.data() + held, wanted);
    if (got <= 0) break;
    left -= got;
    // Counts frames including a trailing partial one, and writes all but the last. For example,
    // with 4-byte frames, 4 held bytes plus 10 read make 14 bytes: 4 frames, 12 bytes written, 2
    // held.
    const int32_t frames = (held + got + frameBytes - 1) / frameBytes;
    const int32_t ready = (frames - 1) * frameBytes;
    destination.WriteBuffer(bytes.data(), ready);
    held += got - ready;
    std::memmove(bytes.data(), bytes.data() + ready, static_cast<size_t>(held));
    // A short read means the source has ended, and whatever is still held is never written.
    if (got < wanted) break;
  }
}

// Count bytes of a source from its position, then the last frame of them once more: fed to
// WaveConvert, whose output lags one source frame, it brings out every frame.
class LastFrameTwice : public TStream {
public:
  LastFrameTwice(TStream& source, int64_t count, int32_t frameBytes)
      : source_(source), left_(count), frameBytes_(frameBytes) {}

  using TStream::Seek;
  int32_t Read(void* buffer, int32_t count) override {
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    if (left_ > 0 && count > 0) {
      const auto wanted = static_cast<int32_t>(std::min<int64_t>(count, left_));
      done = std::max(source_.Read(out, wanted), 0);
      Remember(out, done);
      // A short read ends the source early, so the repeat begins right away.
      left_ = done < wanted ? 0 : left_ - done;
    }
    // Only a full remembered frame is repeated, so a source of less than one frame gets nothing
    // added. repeated_ lets the repeat run across several reads.
    if (left_ == 0 && static_cast<int32_t>(last_.size()) == frameBytes_) {
      const int32_t n = std::min(count - done, frameBytes_ - repeated_);
      std::memcpy(out + done, last_.data() + repeated_, static_cast<size_t>(n));
      repeated_ += n;
      done += n;
    }
    return done;
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int32_t Seek(int32_t, uint16_t) override { return 0; }

private:
  // Keeps the last frameBytes_ bytes read.
  void Remember(const uint8_t* bytes, int32_t count) {
    // Only the last frameBytes_ bytes of this read can matter, so at most that many are appended
    // before trimming.
    last_.insert(last_.end(), bytes + std::max(count - frameBytes_, 0), bytes + count);
    if (static_cast<int32_t>(last_.size()) > frameBytes_)
      last_.erase(last_.begin(), last_.end() - frameBytes_);
  }

  TStream& source_;
  int64_t left_;
  const int32_t frameBytes_;
  std::vector<uint8_t> last_;
  int32_t repeated_ = 0;
};

// Passes exactly length bytes on to a destination in large writes: what comes beyond is dropped,
// and a shortfall is made up with the last frame written (the lengths of a conversion there and
// back differ by rounding).
class ExactLength : public TStream {
public:
  ExactLength(TStream& destination, int64_t length, int32_t frameBytes)
      : collector_(destination), left_(length), frameBytes_(frameBytes) {}

  using TStream::Seek;
  int32_t Read(void*, int32_t) override { return 0; }
  int32_t Write(const void* buffer, int32_t count) override {
    // Bytes past the length are dropped but still reported as written, so the writer carries on.
    const auto n = static_cast<int32_t>(std::clamp<int64_t>(count, 0, left_));
    if (n >= frameBytes_)
      last_.assign(static_cast<const uint8_t*>(buffer) + n / frameBytes_ * frameBytes_ - frameBytes_,
                   static_cast<const uint8_t*>(buffer) + n / frameBytes_ * frameBytes_);
    collector_.Write(buffer, n);
    left_ -= n;
    return count;
  }
  int32_t Seek(int32_t, uint16_t) override {
    throw EStreamError("The converted audio can only be written in order");
  }
  void Finish() {
    // If no full frame was ever written, resize gives a zero-filled frame to pad with.
    last_.resize(static_cast<size_t>(frameBytes_));
    // Padding goes in steps of a frame; a final step shorter than a frame writes only part of one.
    for (; left_ > 0; left_ -= frameBytes_)
      collector_.Write(last_.data(), static_cast<int32_t>(std::min<int64_t>(left_, frameBytes_)));
    collector_.Flush();
  }

private:
  WriteCollector collector_;
  int64_t left_;
  const int32_t frameBytes_;
  std::vector<uint8_t> last_;
};

}  // namespace

// True for a nonzero rate that both formats share, together with the same 8-bit and mono flags.
// This file copies between such formats byte for byte instead of converting.
bool SameFrames(const TWaveFormat& a, const TWaveFormat& b) {
  return a.samplesPerSec != 0 && a.samplesPerSec == b.samplesPerSec && a.Is8Bit() == b.Is8Bit() &&
         a.IsMono() == b.IsMono();
}

uint32_t RegisterClpFormat() {
  // Registered on the first call only; later calls return the same id.
  static const uint32_t format = RegisterClipboardFormat("SVWAV");
  return format;
}

bool ClipCopyRange(int64_t size, int64_t& start, int64_t& count) {
  // For example, with size 100, a start of 99 or more is refused. Start -10 with count 30 becomes
  // start 0 with count 20, and a count running past the end is cut to size minus start.
  if (start >= size - 1) return false;
  if (start < 0) {
    count += start;
    start = 0;
  }
  count = std::min(count, size - start);
  return count > 0;
}

bool IsSvwavRecord(const TWaveFormat& record) {
  // Accepts only PCM (tag 1) with one or two channels of 8 or 16 bits, a rate in range, and a
  // block align and byte rate that agree: 44100 Hz 16-bit stereo needs 4 and 176400.
  const bool knownShape = record.formatTag == 1 && (record.channels == 1 || record.channels == 2) &&
                          (record.bitsPerSample == 8 || record.bitsPerSample == 16);
  return knownShape && record.samplesPerSec >= kMinRate && record.samplesPerSec <= kMaxRate &&
         record.blockAlign == record.channels * record.bitsPerSample / 8 &&
         record.avgBytesPerSec == uint64_t{record.blockAlign} * record.samplesPerSec;
}

void copyWave(const TWaveFormat* format, TStream& source, int64_t start, int64_t count, double speed) {
  if (!format || !ClipCopyRange(source.GetSize(), start, count)) return;
  // Capped so that the record and the data together still fit in an int32 byte count.
  count = std::min(count, int64_t{std::numeric_limits<int32_t>::max() - TWaveFormat::kBytes});

  TWaveFormat record = *format;
  const auto rate = static_cast<uint32_t>(
      std::clamp<int64_t>(Round(format->samplesPerSec * speed), 0, std::numeric_limits<uint32_t>::max()));
  // The record is rebuilt so that its block align and byte rate match the speed-scaled rate.
  MakePCMWaveFormatEx(record, rate, format->bitsPerSample, format->channels);
  // The block is filled in place: a selection can be a tenth of a gigabyte.
  auto block = std::make_shared<TClipboardBuffer>(static_cast<size_t>(TWaveFormat::kBytes + count));
  record.WriteTo(block->Bytes());
  source.SetPosition(start);
  source.ReadBuffer(block->Bytes() + TWaveFormat::kBytes, static_cast<int32_t>(count));
  Clipboard().SetBlock(RegisterClpFormat(), std::move(block));
}

int64_t getdestsize(const TWaveFormat* target) {
  // Cleared first, so that a failed call leaves nothing for PasteWave.
  HeldPaste().reset();
  if (!target) return 0;
  std::shared_ptr<const TClipboardBlock> block = Clipboard().GetData(RegisterClpFormat());
  // Refuses blocks shorter than a record, or larger than an int32 can count.
  if (!block || block->Size() < static_cast<size_t>(TWaveFormat::kBytes) ||
      block->Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return 0;
  const TWaveFormat record = TWaveFormat::ReadFrom(block->Data(), TWaveFormat::kBytes);
  if (!IsSvwavRecord(record)) return 0;
  const auto pcmBytes = static_cast<int64_t>(block->Size()) - TWaveFormat::kBytes;
  HeldPaste() = std::make_unique<PastePayload>(PastePayload{std::move(block), record, pcmBytes});
  // For example, 88200 PCM bytes at 22050 Hz 16-bit stereo (88200 bytes per second) into 44100 Hz
  // 16-bit stereo give 176400.
  return Round(static_cast<double>(pcmBytes) * target->avgBytesPerSec / record.avgBytesPerSec);
}

void PasteWave(const TWaveFormat* target, TStream& destination) {
  // Moved out of the slot, so each getdestsize serves only one PasteWave.
  const std::unique_ptr<PastePayload> payload = std::move(HeldPaste());
  if (!payload || !target) return;
  const uint8_t* bytes = payload->block->Data() + TWaveFormat::kBytes;
  if (SameFrames(payload->record, *target)) {
    // The frames go out as they are, straight from the clipboard's block, in one write.
    const int64_t frameBytes = payload->record.FrameBytes();
    // Counts the partial frame as well and leaves out the last one: 10 bytes of 4-byte frames make
    // 3 frames, of which 8 bytes are written.
    const int64_t frames = (payload->pcmBytes + frameBytes - 1) / frameBytes;
    if (frames > 1) destination.WriteBuffer(bytes, static_cast<int32_t>((frames - 1) * frameBytes));
    return;
  }
  BlockReader pcm(bytes, payload->pcmBytes);
  ConvertInto(pcm, payload->record, payload->pcmBytes, *target, destination);
}

void ReleasePasteWave() { HeldPaste().reset(); }

void SaveClipbrd(TMemoryStream* stream, uint32_t format) {
  if (!stream) return;
  // Copies the whole stream whatever its position; an empty stream puts an empty block on the
  // clipboard.
  auto block = std::make_shared<TClipboardBuffer>(static_cast<size_t>(stream->GetSize()));
  if (block->Size() > 0) std::memcpy(block->Bytes(), stream->Memory(), block->Size());
  Clipboard().SetBlock(format, std::move(block));
}

int32_t LoadClipbrd(TMemoryStream* stream, uint32_t format) {
  if (!stream) return 0;
  const std::shared_ptr<const TClipboardBlock> block = Clipboard().GetData(format);
  // A missing or too-large block leaves the stream as it was.
  if (!block || block->Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  const auto count = static_cast<int32_t>(block->Size());
  stream->Clear();
  stream->WriteBuffer(block->Data(), count);
  // Rewound so that the next reader starts at the first byte.
  stream->SetPosition(0);
  return count;
}

void ConvertInto(TStream& source, const TWaveFormat& sourceFormat, int64_t count,
                 const TWaveFormat& targetFormat, TStream& destination) {
  if (SameFrames(sourceFormat, targetFormat)) {
    // Fewer bytes than one frame write nothing at all.
    if (count >= sourceFormat.FrameBytes())
      CopyAllButLastFrame(source, count, sourceFormat.FrameBytes(), destination);
    return;
  }
  WriteCollector collector(destination);
  WaveConvert(source, collector, sourceFormat, count, targetFormat);
  // Sends out the tail that WaveConvert left in the collector.
  collector.Flush();
}

void ConvertWhole(TStream& source, const TWaveFormat& sourceFormat, int64_t count,
                  const TWaveFormat& targetFormat, int64_t targetBytes, TStream& destination) {
  const int32_t frameBytes = sourceFormat.FrameBytes();
  // Less than a frame of source, or no target bytes, writes nothing, not even padding.
  if (count < frameBytes || targetBytes <= 0) return;
  ExactLength exact(destination, targetBytes, targetFormat.FrameBytes());
  if (SameFrames(sourceFormat, targetFormat)) {
    std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(count, kFlushBytes)));
    for (int64_t left = count; left > 0;) {
      const auto wanted = static_cast<int32_t>(std::min<int64_t>(left, kFlushBytes));
      const int32_t got = source.Read(block.data(), wanted);
      if (got <= 0) break;
      exact.Write(block.data(), got);
      left -= got;
      // A short read means the source has ended.
      if (got < wanted) break;
    }
  } else {
    LastFrameTwice whole(source, count, frameBytes);
    // The count grows by one frame for the repeated frame, so WaveConvert's lag uses up the copy
    // and every original frame comes out.
    WaveConvert(whole, exact, sourceFormat, count + frameBytes, targetFormat);
  }
  // Pads any shortfall with the last frame and sends out the collected bytes.
  exact.Finish();
}
