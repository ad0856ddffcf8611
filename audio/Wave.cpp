#include "audio/Wave.h"

#include <filesystem>

#include <algorithm>
#include <system_error>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/Numbers.h"

namespace {

constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();
constexpr int32_t kChunkHeaderBytes = 8;
constexpr int32_t kRiffHeaderBytes = 12;
constexpr int64_t kConvertBlockFrames = 1 << 16;
constexpr size_t kConvertFlushBytes = 1 << 18;

uint16_t GetU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

uint32_t GetU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void PutU16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool IsTag(const uint8_t* bytes, const char* tag) { return std::memcmp(bytes, tag, 4) == 0; }

// A chunk header as files write them: an id of four printable characters and a size that fits
// in the bytes left.
bool IsChunk(const uint8_t* header, uint32_t size, int64_t bytesLeft) {
  for (int i = 0; i < 4; ++i)
    if (header[i] < 0x20 || header[i] > 0x7E) return false;
  return size <= bytesLeft;
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), kMaxPosition));
}

inline TWSample DecodeFrame(const uint8_t* bytes, const TWaveFormat& format) {
  if (format.Is8Bit()) {
    if (format.IsMono()) {
      int16_t value = ByteToSample16(bytes[0]);
      return MakeWSample(value, value);
    }
    return BytePairToWSample(GetU16(bytes));
  }
  if (format.IsMono()) {
    int16_t value = static_cast<int16_t>(GetU16(bytes));
    return MakeWSample(value, value);
  }
  return GetU32(bytes);
}

// Bytes the stream does not deliver count as 0; returns the bytes it did.
int32_t ReadFrame(TStream& stream, const TWaveFormat& format, TWSample& frame) {
  uint8_t bytes[4] = {};
  int32_t read = stream.Read(bytes, format.FrameBytes());
  frame = DecodeFrame(bytes, format);
  return read;
}

// The frame's bytes in the format's shape; returns their count.
inline int32_t EncodeFrame(uint8_t* bytes, const TWaveFormat& format, TWSample sample) {
  if (format.Is8Bit()) {
    uint16_t pair = WSampleToBytePair(sample);
    if (format.IsMono())
      bytes[0] = static_cast<uint8_t>(((pair & 0xFF) + (pair >> 8)) >> 1);
    else
      PutU16(bytes, pair);
  } else if (format.IsMono()) {
    PutU16(bytes, static_cast<uint16_t>((WSampleLeft(sample) + WSampleRight(sample)) / 2));
  } else {
    PutU32(bytes, sample);
  }
  return format.FrameBytes();
}

// Count cut to what lies between 0 and room.
int32_t ClampCount(int32_t count, int64_t room) {
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(count, room), 0));
}

// Round (llrint: halves to even, in the current rounding mode) of a value well inside +-2^51,
// without the library call that took a tenth of a conversion's time: added to 1.5 x 2^52 the
// value lands where doubles are whole numbers and is rounded there, the subtraction is exact.
inline double RoundSmall(double value) {
  constexpr double kWholeNumbers = 6755399441055744.0;
  return (value + kWholeNumbers) - kWholeNumbers;
}

inline int16_t Interpolate16(int16_t a, int16_t b, double f) {
  return static_cast<int16_t>(static_cast<int64_t>(RoundSmall(a + (b - a) * f)));
}

inline TWSample InterpolateFrames(TWSample a, TWSample b, double f) {
  f = std::min(f, 1.0);
  return MakeWSample(Interpolate16(WSampleLeft(a), WSampleLeft(b), f),
                     Interpolate16(WSampleRight(a), WSampleRight(b), f));
}

}  // namespace

TWaveFormat TWaveFormat::ReadFrom(const uint8_t* bytes, int32_t size) {
  uint8_t record[kBytes] = {};
  if (bytes && size > 0) std::memcpy(record, bytes, static_cast<size_t>(std::min(size, kBytes)));
  TWaveFormat format;
  format.formatTag = GetU16(record);
  format.channels = GetU16(record + 2);
  format.samplesPerSec = GetU32(record + 4);
  format.avgBytesPerSec = GetU32(record + 8);
  format.blockAlign = GetU16(record + 12);
  format.bitsPerSample = GetU16(record + 14);
  format.extraSize = GetU16(record + 16);
  return format;
}

void TWaveFormat::WriteTo(uint8_t* bytes) const {
  PutU16(bytes, formatTag);
  PutU16(bytes + 2, channels);
  PutU32(bytes + 4, samplesPerSec);
  PutU32(bytes + 8, avgBytesPerSec);
  PutU16(bytes + 12, blockAlign);
  PutU16(bytes + 14, bitsPerSample);
  PutU16(bytes + 16, extraSize);
}

void MakePCMWaveFormatEx(TWaveFormat& format, uint32_t rate, uint16_t bits, uint16_t channels) {
  format.formatTag = 1;
  format.channels = channels;
  format.samplesPerSec = rate;
  format.blockAlign = static_cast<uint16_t>(channels * (bits / 8));
  format.avgBytesPerSec = format.blockAlign * rate;
  format.bitsPerSample = bits;
  format.extraSize = 0;
}

int16_t ByteToSample16(uint8_t value) { return static_cast<int16_t>((value - 128) * 256); }

TWSample BytePairToWSample(uint16_t pair) {
  return MakeWSample(ByteToSample16(static_cast<uint8_t>(pair)),
                     ByteToSample16(static_cast<uint8_t>(pair >> 8)));
}

uint8_t Sample16ToByte(int16_t value) {
  return static_cast<uint8_t>((static_cast<uint16_t>(value) ^ 0x8000) >> 8);
}

uint16_t WSampleToBytePair(TWSample sample) {
  return static_cast<uint16_t>(Sample16ToByte(WSampleLeft(sample)) |
                               (Sample16ToByte(WSampleRight(sample)) << 8));
}

TWSample getpeak(const void* buffer, const TWaveFormat& format, int64_t) {
  TWSample frame = DecodeFrame(static_cast<const uint8_t*>(buffer), format);
  auto magnitude = [](int16_t half) { return static_cast<uint32_t>(std::abs(int32_t{half})); };
  return magnitude(WSampleLeft(frame)) | (magnitude(WSampleRight(frame)) << 16);
}

TWSample ReadSample(TStream& stream, const TWaveFormat& format) {
  TWSample frame;
  ReadFrame(stream, format, frame);
  return frame;
}

void WriteSample(TStream& stream, const TWaveFormat& format, TWSample sample) {
  uint8_t bytes[4];
  stream.Write(bytes, EncodeFrame(bytes, format, sample));
}

TWSample interpolate(TWSample a, TWSample b, double f) { return InterpolateFrames(a, b, f); }

// Frames are read and written a block at a time: a stream call for each frame cost several times
// the arithmetic. The frames, and the arithmetic on them, are those of a frame-by-frame loop that
// reads while bytes of count are left and stops at the first read that finds nothing.
void WaveConvert(TStream& source, TStream& destination, const TWaveFormat& sourceFormat, int64_t count,
                 const TWaveFormat& destinationFormat) {
  if (sourceFormat.samplesPerSec == 0 || destinationFormat.samplesPerSec == 0) return;
  double ratio = static_cast<double>(destinationFormat.samplesPerSec) / sourceFormat.samplesPerSec;
  if (!std::isfinite(ratio) || count < sourceFormat.FrameBytes()) return;

  const int32_t frameBytes = sourceFormat.FrameBytes();
  TWSample prev;
  int64_t left = count - ReadFrame(source, sourceFormat, prev);
  double acc = 0.0;
  std::vector<uint8_t> input(static_cast<size_t>(kConvertBlockFrames) * frameBytes);
  // Room for what one source frame can write beyond the flush mark.
  std::vector<uint8_t> output(kConvertFlushBytes + (static_cast<size_t>(ratio) + 1) * 4);
  size_t used = 0;
  const auto flush = [&] {
    if (used > 0) destination.Write(output.data(), static_cast<int32_t>(used));
    used = 0;
  };
  do {
    // The frames a frame-by-frame loop would still read: at least one.
    const int64_t frames = std::clamp<int64_t>((left + frameBytes - 1) / frameBytes, 1, kConvertBlockFrames);
    const auto wanted = static_cast<int32_t>(frames * frameBytes);
    const int32_t got = source.Read(input.data(), wanted);
    if (got <= 0) break;
    for (int32_t offset = 0; offset < got && left > 0; offset += frameBytes) {
      const int32_t read = std::min(frameBytes, got - offset);
      const uint8_t* frame = input.data() + offset;
      // A frame cut off at the end counts its missing bytes as 0.
      uint8_t cut[4] = {};
      if (read < frameBytes)
        frame = static_cast<const uint8_t*>(std::memcpy(cut, frame, static_cast<size_t>(read)));
      const TWSample cur = DecodeFrame(frame, sourceFormat);
      left -= read;
      acc += ratio;
      while (acc >= 1.0) {
        used += static_cast<size_t>(
            EncodeFrame(output.data() + used, destinationFormat, InterpolateFrames(cur, prev, acc / ratio)));
        acc -= 1.0;
      }
      prev = cur;
      if (used >= kConvertFlushBytes) flush();
    }
    flush();
    // A source that delivers less than asked has run dry; the next read would find nothing.
    if (got < wanted) break;
  } while (left > 0);
}

// TCustomWaveStream

int32_t TCustomWaveStream::Read(void* buffer, int32_t count) {
  int64_t size = GetSize();
  if (size >= 0) {
    if (position_ > size) position_ = static_cast<int32_t>(size);
    count = ClampCount(count, size - position_);
  }
  int32_t read = ReadWave(buffer, count);
  AdvancePosition(read);
  return read;
}

int32_t TCustomWaveStream::Write(const void* buffer, int32_t count) {
  int64_t size = GetSize();
  if (size >= 0 && position_ > size) position_ = static_cast<int32_t>(size);
  int32_t written = WriteWave(buffer, std::max(count, 0));
  AdvancePosition(written);
  return written;
}

int32_t TCustomWaveStream::Seek(int32_t offset, uint16_t origin) {
  int64_t position = position_;
  switch (origin) {
    case soFromBeginning: position = offset; break;
    case soFromCurrent: position += offset; break;
    case soFromEnd: position = GetSize() + offset; break;
    default: break;
  }
  position = std::max<int64_t>(position, 0);
  int64_t size = GetSize();
  if (size >= 0) position = std::min(position, size);
  position_ = ClampToInt32(position);
  return position_;
}

int32_t TCustomWaveStream::SampleBits() {
  TWaveFormat format = FormatRecord();
  return format.channels * format.bitsPerSample;
}

double TCustomWaveStream::getMsPos() {
  return position_ / static_cast<double>(FormatRecord().avgBytesPerSec);
}

void TCustomWaveStream::setMsPos(double seconds) { position_ = ClampToInt32(mmToPos(seconds)); }

int64_t TCustomWaveStream::GetSize() { return stream_ ? stream_->GetSize() : -1; }

void TCustomWaveStream::SetFormatSize(int32_t size) {
  format_.resize(static_cast<size_t>(std::max(size, 0)));
}

void TCustomWaveStream::SetPCMFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  SetFormatSize(TWaveFormat::kBytes);
  TWaveFormat format;
  MakePCMWaveFormatEx(format, rate, bits, channels);
  format.WriteTo(GetFormat());
}

TWaveFormat TCustomWaveStream::FormatRecord() { return TWaveFormat::ReadFrom(GetFormat(), GetFormatSize()); }

int64_t TCustomWaveStream::mmToPos(double seconds) {
  TWaveFormat format = FormatRecord();
  if (format.samplesPerSec == 0) return 0;
  return Round(format.samplesPerSec * seconds) * (format.avgBytesPerSec / format.samplesPerSec);
}

double TCustomWaveStream::PosTomm(int64_t bytes) {
  return static_cast<double>(bytes) / FormatRecord().avgBytesPerSec;
}

double TCustomWaveStream::getMsSize() {
  return static_cast<double>(GetSize()) / FormatRecord().avgBytesPerSec;
}

void TCustomWaveStream::AdvancePosition(int64_t count) { position_ = ClampToInt32(position_ + count); }

// TCustomWaveStream2

void TCustomWaveStream2::SetFormatSize(int32_t size) {
  format2_.resize(static_cast<size_t>(std::max(size, 0)));
}

// TWaveStream

TWaveStream::TWaveStream(TStream* stream) {
  SetPCMFormat(44100, 16, 2);
  AttachStream(stream);
}

TWaveStream::~TWaveStream() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; callers that must know call Close first.
  }
}

void TWaveStream::AttachStream(TStream* stream) {
  stream_ = stream;
  startPos_ = stream ? stream->GetPosition() : 0;
}

void TWaveStream::SetStream(TStream* stream, bool write) {
  stream_ = stream;
  Open(write);
}

void TWaveStream::Open(bool write) {
  if (write)
    OpenWriteMode();
  else
    OpenReadMode();
}

void TWaveStream::OpenReadMode() {
  if (stream_->GetSize() < 10) return;  // too short to be anything: left unopened, no error
  if (opened_ || closed_) throw EWaveStreamError(kStreamAlreadyOpened);
  opened_ = true;
  readMode_ = true;
  uint8_t header[kRiffHeaderBytes];
  stream_->SetPosition(startPos_);
  stream_->ReadBuffer(header, kRiffHeaderBytes);
  ReadFormat();
  if (!IsTag(header, "RIFF") || !IsTag(header + 8, "WAVE")) throw EWaveStreamError(kWaveIsInvalid);
  ReadChunks();
  CheckFormat();
}

// Chunk sizes are unsigned 32-bit and may lie; positions are kept in 64 bits. A data chunk is
// never larger than the bytes that follow its header. Any other chunk before the data that runs
// past the end hides where the data would be: the file is damaged.
void TWaveStream::ReadChunks() {
  int64_t streamSize = stream_->GetSize();
  int64_t position = startPos_ + kRiffHeaderBytes;
  while (position < streamSize) {
    uint8_t header[kChunkHeaderBytes] = {};
    stream_->SetPosition(position);
    int32_t got = stream_->Read(header, kChunkHeaderBytes);
    if (GetU32(header) == 0 || got < kChunkHeaderBytes) {
      // The walk ends short of the end, or in a header the file cuts off: a data chunk appended
      // there would be found by no reader.
      if (!foundData_) damaged_ = true;
      break;
    }
    uint32_t size = GetU32(header + 4);
    int64_t body = position + kChunkHeaderBytes;
    if (IsTag(header, "fmt ")) {
      ReadFmtChunk(size, streamSize - body);
      fmtAfterData_ = foundData_;
    } else if (IsTag(header, "data")) {
      dataSize_ = std::min<int64_t>(size, std::max<int64_t>(streamSize - body, 0));
      truncated_ = dataSize_ < size;
      dataStart_ = body;
      dataHeaderPos_ = position;
      foundData_ = true;
    } else if (!foundData_ && body + size > streamSize) {
      damaged_ = true;
    }
    position = body + size + (size & 1);  // odd chunks carry a pad byte
  }
}

void TWaveStream::ReadFmtChunk(uint32_t size, int64_t bytesLeft) {
  if (size < 16 || size > bytesLeft) throw EWaveStreamError(kWaveIsInvalid);
  // Readers of the record take 18 bytes; a 16-byte record gets an extra size of 0.
  SetFormatSize(static_cast<int32_t>(std::max<uint32_t>(size, TWaveFormat::kBytes)));
  std::fill_n(GetFormat(), GetFormatSize(), 0);
  stream_->ReadBuffer(GetFormat(), static_cast<int32_t>(size));
}

// Positions and sizes are divided by these fields later on.
void TWaveStream::CheckFormat() {
  TWaveFormat format = FormatRecord();
  if (format.samplesPerSec == 0 || format.blockAlign == 0 || format.avgBytesPerSec == 0)
    throw EWaveStreamError(kFormatIsInvalid);
}

void TWaveStream::OpenWriteMode() {
  if (opened_ || closed_) throw EWaveStreamError(kStreamAlreadyOpened);
  if (GetFormatSize() == 0) throw EWaveStreamError(kFormatIsInvalid);
  CheckFormat();
  opened_ = true;
  stream_->SetPosition(startPos_);
  // Until the close the RIFF size is 0: an interrupted recording still opens, empty.
  WriteTag("RIFF", 0);
  stream_->WriteBuffer("WAVE", 4);
  WriteTag("fmt ", static_cast<uint32_t>(GetFormatSize()));
  stream_->WriteBuffer(GetFormat(), GetFormatSize());
  dataHeaderPos_ = stream_->GetPosition();
  WriteTag("data", 0);
  dataStart_ = stream_->GetPosition();
  foundData_ = true;
}

void TWaveStream::WriteTag(const char* tag, uint32_t value) {
  uint8_t bytes[kChunkHeaderBytes];
  std::memcpy(bytes, tag, 4);
  PutU32(bytes + 4, value);
  stream_->WriteBuffer(bytes, kChunkHeaderBytes);
}

void TWaveStream::Close() {
  bool commit = opened_ && !readMode_;
  // Closed before the commit, so a failed commit is not retried by the destructor.
  opened_ = false;
  closed_ = true;
  if (!commit) return;
  CloseWriteMode();
  // A take the user stopped and heard must outlive a power cut, its last seconds too.
  Sync();
}

void TWaveStream::Sync() {
  if (stream_) stream_->Sync();
}

void TWaveStream::SyncSoon() {
  if (stream_) stream_->SyncSoon();
}

void TWaveStream::CloseWriteMode() {
  int64_t streamSize = stream_->GetSize();
  uint32_t riffSize = static_cast<uint32_t>(std::clamp<int64_t>(streamSize - startPos_ - 8, 0, UINT32_MAX));
  int64_t dataSize = std::clamp<int64_t>(streamSize - dataStart_, 0, kMaxPosition);
  stream_->SetPosition(startPos_);
  WriteTag("RIFF", riffSize);
  stream_->WriteBuffer("WAVE", 4);
  stream_->SetPosition(dataHeaderPos_);
  WriteTag("data", static_cast<uint32_t>(dataSize));
  stream_->SetPosition(streamSize);
}

int64_t TWaveStream::GetSize() {
  if (!opened_) return 0;
  int64_t size = readMode_ ? dataSize_ : stream_->GetSize() - dataStart_;
  return std::clamp<int64_t>(size, 0, kMaxPosition);
}

void TWaveStream::SetSize(int32_t newSize) {
  if (!opened_ || readMode_ || newSize < 0 || newSize >= GetSize()) return;
  stream_->SetSize(dataStart_ + newSize);
}

bool TWaveStream::ReadsAt() const { return opened_ && dynamic_cast<const THandleStream*>(stream_); }

int32_t TWaveStream::ReadDataAt(int64_t at, void* buffer, int32_t count) const {
  if (!ReadsAt()) throw EWaveStreamError(kStreamNotOpened);
  return static_cast<const THandleStream*>(stream_)->ReadAt(dataStart_ + at, buffer, count);
}

int32_t TWaveStream::ReadWave(void* buffer, int32_t count) {
  if (!opened_) throw EWaveStreamError(kStreamNotOpened);
  stream_->SetPosition(dataStart_ + position_);
  return stream_->Read(buffer, count);
}

int32_t TWaveStream::WriteWave(const void* buffer, int32_t count) {
  if (!opened_) throw EWaveStreamError(kStreamNotOpened);
  int64_t limit = readMode_ ? std::min(dataSize_, kMaxPosition) : kMaxPosition;
  const bool overwriting = windowEnd_ >= 0;
  // An overwrite saved only the bytes of its window.
  if (overwriting) limit = position_ < windowStart_ ? position_ : std::min(limit, windowEnd_);
  int32_t n = ClampCount(count, limit - position_);
  TWaveFormat format = FormatRecord();
  if (n >= format.FrameBytes()) LastLevel = getpeak(buffer, format, n);
  stream_->SetPosition(dataStart_ + position_);
  const int32_t written = stream_->Write(buffer, n);
  if (overwriting) writtenTo_ = std::max<int64_t>(writtenTo_, position_ + written);
  return written;
}

// Clearing read mode turns the stream into an appending one whose data runs to the end of the
// inner stream, so the data chunk must be the last chunk. Setting it again takes the data as it
// stands now.
void TWaveStream::ChangeReadMode(bool readMode) {
  if (opened_ && readMode_ && !readMode) {
    CheckEditable(0);
    if (foundData_)
      PrepareTail();
    else
      AppendDataHeader();
    MatchHeaderToData();
  } else if (opened_ && !readMode_ && readMode) {
    dataSize_ = GetSize();
  }
  TCustomWaveStream::ChangeReadMode(readMode);
}

void TWaveStream::CheckEditable(int64_t growth) {
  auto refuse = [&](const std::string& why) {
    throw EWaveStreamError(name_.empty() ? why : "Cannot change \"" + name_ + "\": " + why);
  };
  if (readOnly_) refuse(kWaveIsReadOnly);
  if (damaged_) refuse(kWaveIsDamaged);
  if (unfinished_) refuse("an edit could not be finished; it will be when the file is next opened");
  // Positions end at 2^31 - 1 bytes: an edit of a longer file would write inside its data and
  // commit a size that cuts the rest off, so such a file is only ever read.
  if (std::max(dataSize_, GetSize()) + growth > kMaxPosition) throw EWaveStreamError(kWaveTooLongToEdit);
}

// What follows the data: nothing, its pad byte, real chunks (a "fmt " or "LIST" written after the
// data), or bytes that are no chunk at all, most likely audio appended by a recording whose
// header was never committed (the program died). Chunks move in front of the data chunk, so
// none of them turns into audio; the pad byte goes; the uncommitted audio stays and becomes data.
void TWaveStream::PrepareTail() {
  const int64_t end = stream_->GetSize();
  const int64_t dataEnd = dataStart_ + dataSize_;
  const int64_t chunksAt = dataEnd + (dataSize_ & 1);
  if (dataEnd >= end) return;
  if (chunksAt >= end) {
    RunPlan(PlanFor(dataStart_, 0, 0, dataEnd));
    return;
  }
  uint8_t header[kChunkHeaderBytes] = {};
  stream_->SetPosition(chunksAt);
  stream_->Read(header, kChunkHeaderBytes);
  if (!IsChunk(header, GetU32(header + 4), end - chunksAt - kChunkHeaderBytes)) {
    // A take's header is written before its audio: a format found behind these bytes means they
    // are no take, and taking them for audio would bury the format.
    if (fmtAfterData_) {
      damaged_ = true;
      CheckEditable(0);
    }
    return;
  }
  if (!TailIsChunks(chunksAt, end)) {
    damaged_ = true;
    CheckEditable(0);
  }
  MoveChunksBeforeData(chunksAt, end);
}

// Out of read mode the data runs to the end of the file: a header that says otherwise (a data
// size that claimed more than was there, bytes of a take never committed, a RIFF size that lies)
// is set right before anything else is written, so every edit leaves it true.
void TWaveStream::MatchHeaderToData() {
  const int64_t end = stream_->GetSize();
  uint8_t riff[kChunkHeaderBytes] = {}, data[kChunkHeaderBytes] = {};
  stream_->SetPosition(startPos_);
  stream_->Read(riff, kChunkHeaderBytes);
  stream_->SetPosition(dataHeaderPos_);
  stream_->Read(data, kChunkHeaderBytes);
  const bool riffTrue =
      GetU32(riff + 4) == static_cast<uint32_t>(std::min<int64_t>(end - startPos_ - 8, UINT32_MAX));
  if (!riffTrue || GetU32(data + 4) != static_cast<uint32_t>(end - dataStart_))
    RunPlan(PlanFor(dataStart_, 0, 0, end));
}

// Whether whole chunks follow one another from there to the end (the last may lack its pad).
bool TWaveStream::TailIsChunks(int64_t from, int64_t end) {
  while (from < end) {
    uint8_t header[kChunkHeaderBytes] = {};
    stream_->SetPosition(from);
    if (stream_->Read(header, kChunkHeaderBytes) != kChunkHeaderBytes) return false;
    const uint32_t size = GetU32(header + 4);
    if (!IsChunk(header, size, end - from - kChunkHeaderBytes)) return false;
    from += kChunkHeaderBytes + size + (size & 1);
  }
  return from <= end + 1;
}

void TWaveStream::MoveChunksBeforeData(int64_t chunksAt, int64_t end) {
  const int64_t length = end - chunksAt;
  if (length > (64 << 20)) {
    damaged_ = true;
    CheckEditable(0);
  }
  std::string chunks(static_cast<size_t>(length), '\0');
  stream_->SetPosition(chunksAt);
  stream_->ReadBuffer(chunks.data(), static_cast<int32_t>(length));
  if (length % 2 != 0) chunks += '\0';  // the last chunk's missing pad byte
  const int64_t moved = static_cast<int64_t>(chunks.size());
  const int64_t dataEnd = dataStart_ + dataSize_;
  TShiftPlan plan = PlanFor(dataHeaderPos_, dataEnd - dataHeaderPos_, moved, dataEnd + moved);
  TMemoryStream payload;
  payload.WriteBuffer(chunks.data(), static_cast<int32_t>(moved));
  plan.fillAt = dataHeaderPos_;
  plan.payload = &payload;
  plan.dataHeaderAt = dataHeaderPos_ + moved;
  RunPlan(plan);
  dataHeaderPos_ += moved;
  dataStart_ += moved;
}

// An edit cut short after its move began is finished at once where the file lets it; otherwise
// the journal stays for the next open, and this stream edits no more.
void TWaveStream::RunPlan(const TShiftPlan& plan) {
  if (EditBeside(plan)) return;
  try {
    RunShift(*stream_, *journal_, plan);
  } catch (...) {
    if (!journal_->Existing()) throw;
    std::exception_ptr failure = std::current_exception();
    TRecovery recovery;
    try {
      recovery = RecoverShift(*stream_, *journal_);
    } catch (...) {
      unfinished_ = true;
      std::rethrow_exception(failure);
    }
    // Only an edit the recovery finished was made: one it gave up (the move had not yet written to
    // the file) left the file as it was, and a journal set aside leaves the edit where it stopped.
    if (recovery.outcome != TRecovery::Outcome::applied) std::rethrow_exception(failure);
  }
}

TShiftPlan TWaveStream::PlanFor(int64_t from, int64_t length, int64_t shift, int64_t finalSize) const {
  TShiftPlan plan;
  plan.from = from;
  plan.length = length;
  plan.shift = shift;
  plan.finalSize = finalSize;
  plan.riffAt = startPos_;
  plan.dataHeaderAt = dataHeaderPos_;
  return plan;
}

void TWaveStream::InsertData(int64_t at, int64_t count, uint8_t fillByte) {
  SetReadMode(false);
  if (count <= 0) return;
  CheckEditable(count);
  const int64_t size = GetSize();
  at = std::clamp<int64_t>(at, 0, size);
  TShiftPlan plan = PlanFor(dataStart_ + at, size - at, count, dataStart_ + size + count);
  plan.fillAt = dataStart_ + at;
  plan.fillCount = count;
  plan.fillByte = fillByte;
  RunPlan(plan);
}

void TWaveStream::DeleteData(int64_t at, int64_t count) {
  SetReadMode(false);
  const int64_t size = GetSize();
  at = std::max<int64_t>(at, 0);
  if (count <= 0 || at >= size) return;
  count = std::min(count, size - at);
  const int64_t tail = size - at - count;
  RunPlan(PlanFor(dataStart_ + at + count, tail, -count, dataStart_ + at + tail));
}

void TWaveStream::ReplaceData(int64_t at, int64_t count, TStream& with) {
  SetReadMode(false);
  const int64_t size = GetSize();
  at = std::clamp<int64_t>(at, 0, size);
  count = std::clamp<int64_t>(count, 0, size - at);
  const int64_t shift = with.GetSize() - count;
  CheckEditable(std::max<int64_t>(shift, 0));
  TShiftPlan plan = PlanFor(dataStart_ + at + count, size - at - count, shift, dataStart_ + size + shift);
  plan.fillAt = dataStart_ + at;
  plan.payload = &with;
  RunPlan(plan);
}

void TWaveStream::FillData(int64_t at, int64_t count, uint8_t fillByte) {
  SetReadMode(false);
  const int64_t size = GetSize();
  at = std::max<int64_t>(at, 0);
  if (count <= 0 || at >= size) return;
  TShiftPlan plan = PlanFor(dataStart_ + at, 0, 0, dataStart_ + size);
  plan.fillAt = dataStart_ + at;
  plan.fillCount = std::min(count, size - at);
  plan.fillByte = fillByte;
  RunPlan(plan);
}

void TWaveStream::OverwriteData(int64_t at, int64_t count, uint8_t fillByte,
                                const std::function<void(TStream&)>& write) {
  SetReadMode(false);
  if (count <= 0) return;
  at = std::max<int64_t>(at, 0);
  const int64_t size = GetSize();
  CheckEditable(std::max<int64_t>(at + count - size, 0));
  // The bytes it may replace: none where it starts past the data.
  TShiftPlan plan = PlanFor(dataStart_ + std::min(at, size), std::clamp<int64_t>(size - at, 0, count), 0,
                            dataStart_ + std::max(size, at + count));
  plan.fillByte = fillByte;
  try {
    RunOverwrite(*stream_, *journal_, plan, [&] {
      struct Window {
        TWaveStream& wave;
        ~Window() { wave.windowEnd_ = -1; }
      } window{*this};
      windowStart_ = at;
      windowEnd_ = at + count;
      writtenTo_ = 0;
      position_ = static_cast<int32_t>(at);
      write(*this);
      return dataStart_ + writtenTo_;
    });
  } catch (...) {
    // Undone, unless a journal was left: the next open then undoes it (or, once written, finishes it).
    if (journal_->Existing()) unfinished_ = true;
    throw;
  }
}

// Without a data chunk the header positions would point at the RIFF header itself. The header
// goes after the padded end, with the RIFF size, as an edit would write it.
void TWaveStream::AppendDataHeader() {
  const int64_t end = stream_->GetSize();
  const int64_t header = end + end % 2;
  TShiftPlan plan = PlanFor(end, 0, 0, header + kChunkHeaderBytes);
  const std::string bytes =
      std::string(static_cast<size_t>(header - end), '\0') + "data" + std::string(4, '\0');
  TMemoryStream payload;
  payload.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  plan.fillAt = end;
  plan.payload = &payload;
  plan.dataHeaderAt = header;
  RunPlan(plan);
  dataHeaderPos_ = header;
  dataStart_ = header + kChunkHeaderBytes;
  dataSize_ = 0;
  foundData_ = true;
}

// TWaveFileStream

TWaveFileStream::TWaveFileStream(const std::string& fileName, uint16_t mode) : TWaveStream(nullptr) {
  name_ = fileName;
  if (IsMemoryName(fileName)) {
    owned_ = std::make_unique<TMemoryStream>();
  } else {
    auto journal = std::make_unique<TFileEditJournal>(fileName);
    if (mode == fmCreate) {
      owned_ = std::make_unique<TFileStream>(fileName, mode);
      journal->Remove();  // an old file's unfinished edit has nothing left to finish
    } else {
      FinishEdit(fileName, *journal);
      owned_ = std::make_unique<TFileStream>(fileName, mode);
    }
    // An edit killed while it wrote the file anew beside it left that file, the file itself as it
    // was. A writer holds the file's lock now, so no other program is writing it.
    if (mode == fmCreate || (mode & 3) != fmOpenRead) journal->RemoveBeside();
    SetReadOnly((mode & 3) == fmOpenRead);
    SetJournal(std::move(journal));
  }
  AttachStream(owned_.get());
}

// The stream over the old file goes, and its lock with it: the new file's stream holds the lock.
bool TWaveFileStream::EditBeside(const TShiftPlan& plan) {
  std::unique_ptr<TStream> edited = RewriteBeside(*owned_, Journal(), plan);
  if (!edited) return false;
  std::swap(owned_, edited);
  stream_ = owned_.get();
  Release(std::move(edited));
  return true;
}

// The last close of the old file frees its blocks and its cached pages, which for a large file
// takes as long as a sync: a thread of its own does it, joined by the next edit or the close.
void TWaveFileStream::Release(std::unique_ptr<TStream> old) {
  if (releasing_.joinable()) releasing_.join();
  try {
    releasing_ = std::thread([old = std::move(old)]() mutable { old.reset(); });
  } catch (const std::system_error&) {
    // No thread: the old file was closed here, with the function that held it.
  }
}

void TWaveFileStream::FinishEdit(const std::string& fileName, TEditJournal& journal) {
  if (!journal.Existing()) return;
  try {
    TFileStream file(fileName, fmOpenReadWrite | fmShareExclusive);
    setAsideJournal_ = RecoverShift(file, journal).setAsideAs;
  } catch (const std::exception& error) {
    throw EFOpenError("Cannot open \"" + fileName + "\": an edit that was cut short cannot be finished (" +
                      error.what() + ")");
  }
}

// The member stream is freed before the base destructor runs, so the commit happens here.
TWaveFileStream::~TWaveFileStream() {
  if (releasing_.joinable()) releasing_.join();
  try {
    Close();
  } catch (...) {
    // As in the base: callers that must know call Close first.
  }
}

bool TWaveFileStream::IsMemoryName(const std::string& fileName) {
  if (fileName.size() != 3) return false;
  std::string upper;
  for (char c : fileName) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "MEM";
}

// TWave

void TWave::Assign(const TWave* source) {
  if (!source) {
    Clear();
    return;
  }
  if (source == this) return;
  SetSize(source->size_);
  SetFormatSize(source->FormatSize());
  std::copy_n(source->data_.begin(), size_, data_.begin());
  format_ = source->format_;
}

void TWave::Clear() {
  data_ = {};
  size_ = 0;
  format_ = {};
}

void TWave::SetFormatSize(int32_t size) { format_.resize(static_cast<size_t>(std::max(size, 0))); }

void TWave::SetSize(int32_t size) {
  size = std::max(size, 0);
  auto steps = [](int64_t bytes) { return (bytes + kBlockStep - 1) / kBlockStep; };
  if (steps(size) != steps(size_)) data_.resize(static_cast<size_t>(steps(size) * kBlockStep));
  size_ = size;
}

void TWave::LoadFromStream(TStream& stream) {
  Clear();
  TWaveStream wave(&stream);
  wave.Open(false);
  SetFormatSize(wave.GetFormatSize());
  std::copy_n(wave.GetFormat(), FormatSize(), format_.begin());
  SetSize(static_cast<int32_t>(wave.GetSize()));
  wave.ReadBuffer(data_.data(), size_);
}

void TWave::SaveToStream(TStream& stream) const {
  if (FormatSize() <= 0 || size_ <= 0) return;
  TWaveStream wave(&stream);
  wave.SetFormatSize(FormatSize());
  std::copy(format_.begin(), format_.end(), wave.GetFormat());
  wave.Open(true);
  wave.WriteBuffer(data_.data(), size_);
  wave.Close();
}

bool WaveFileHoldsRecording(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return false;
  const auto fileSize = std::filesystem::file_size(fileName, error);
  if (!error && fileSize == 0) return false;
  // An edit that did not finish is the file's content too; the open that will show the file
  // deals with its journal (and says so when it sets it aside), not this look.
  if (std::filesystem::exists(TFileEditJournal::NameFor(fileName), error)) return true;
  try {
    TWaveFileStream wave(fileName, fmOpenRead | fmShareDenyWrite);
    wave.Open(false);
    const bool bareHeader = wave.Opened() && wave.DataHeaderPos() > 0 && wave.GetSize() == 0 &&
                            wave.DataStart() == static_cast<int64_t>(fileSize);
    return !bareHeader;
  } catch (const std::exception&) {
    return true;
  }
}
