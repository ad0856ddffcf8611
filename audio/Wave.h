#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "audio/WaveJournal.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

// PCM samples, the PCM format record and the RIFF WAVE streams.
//
// Only PCM is handled: 8-bit unsigned (silence 128) or 16-bit signed little-endian samples, mono
// or stereo interleaved left first. A format whose bits div 8 is 1 is 8-bit, any other 16-bit; a
// format with 1 channel is mono, any other stereo.

// One stereo frame: bits 0-15 the left int16, bits 16-31 the right. A mono frame is held in both
// halves. As a level the halves hold absolute values, and -32768 stays 0x8000, so level readers
// read the halves unsigned.
using TWSample = uint32_t;

inline TWSample MakeWSample(int16_t left, int16_t right) {
  return static_cast<uint16_t>(left) | (static_cast<uint32_t>(static_cast<uint16_t>(right)) << 16);
}
inline int16_t WSampleLeft(TWSample sample) { return static_cast<int16_t>(sample & 0xFFFF); }
inline int16_t WSampleRight(TWSample sample) { return static_cast<int16_t>(sample >> 16); }

// The PCM format record. On disk and in memory blocks it is 18 little-endian bytes (see
// ReadFrom/WriteTo); this struct is only its decoded form and is larger than that.
struct TWaveFormat {
  static constexpr int32_t kBytes = 18;

  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;

  // Decodes size bytes; fields the bytes do not reach are 0.
  static TWaveFormat ReadFrom(const uint8_t* bytes, int32_t size);
  // Encodes the 18 bytes.
  void WriteTo(uint8_t* bytes) const;

  bool Is8Bit() const { return bitsPerSample / 8 == 1; }
  bool IsMono() const { return channels == 1; }
  // The bytes of one frame as the sample functions read and write it (1, 2 or 4).
  int32_t FrameBytes() const { return (Is8Bit() ? 1 : 2) * (IsMono() ? 1 : 2); }
};

// Fills the record: tag 1, block align = channels x (bits div 8) in 16 bits, average bytes per
// second = block align x rate, extra size 0.
void MakePCMWaveFormatEx(TWaveFormat& format, uint32_t rate, uint16_t bits, uint16_t channels);

// The sample converters. Each overload pair has distinct names beneath it, because an integer
// literal would fit both overloads; call those where the argument is not already typed.
int16_t ByteToSample16(uint8_t value);        // (v - 128) x 256
TWSample BytePairToWSample(uint16_t pair);    // first byte (low) left, second right
uint8_t Sample16ToByte(int16_t value);        // ((s + 32768) mod 65536) shr 8
uint16_t WSampleToBytePair(TWSample sample);  // left byte low, right byte high

inline int16_t Sample8To16(uint8_t value) { return ByteToSample16(value); }
inline TWSample Sample8To16(uint16_t pair) { return BytePairToWSample(pair); }
inline uint8_t Sample16To8(int16_t value) { return Sample16ToByte(value); }
inline uint16_t Sample16To8(TWSample sample) { return WSampleToBytePair(sample); }

// The absolute values of the buffer's first frame (-32768 stays 0x8000). The buffer must hold a
// whole frame; count is not used.
TWSample getpeak(const void* buffer, const TWaveFormat& format, int64_t count);

// Reads one frame; bytes the stream could not deliver count as 0.
TWSample ReadSample(TStream& stream, const TWaveFormat& format);
// Writes one frame. Mono 16-bit stores (L + R) div 2; mono 8-bit narrows both halves first and
// stores (bL + bR) shr 1.
void WriteSample(TStream& stream, const TWaveFormat& format, TWSample sample);

// Each half Round(a + (b - a) x f), halves to even; f is clamped to 1.0 at the top only.
TWSample interpolate(TWSample a, TWSample b, double f);

// Resamples count bytes of source frames into destination frames by linear interpolation,
// changing width and channels on the way. The output lags the input by one source frame: equal
// rates copy every frame but the last. Writes nothing for a rate of 0 or fewer bytes than one
// source frame, and stops where the source stops delivering.
void WaveConvert(TStream& source, TStream& destination, const TWaveFormat& sourceFormat, int64_t count,
                 const TWaveFormat& destinationFormat);

// The one error class of the wave streams; its messages are fixed.
class EWaveStreamError : public Exception {
public:
  using Exception::Exception;
};
inline const char* const kWaveIsInvalid = "Wave is invalid";
inline const char* const kStreamNotOpened = "Stream not opend";
inline const char* const kStreamAlreadyOpened = "Stream has already been opened";
inline const char* const kFormatIsInvalid = "Format is invalid";
inline const char* const kWaveTooLongToEdit = "Wave is too long to edit";
inline const char* const kWaveIsDamaged = "the file is damaged: its chunks cannot be read to the end";
inline const char* const kWaveIsReadOnly = "the file is read-only";

// A stream of PCM bytes whose position 0 is the first data byte. It owns its format block but
// not its inner stream. Positions are 32-bit; all arithmetic on them is done in 64 bits.
class TCustomWaveStream : public TStream {
public:
  TCustomWaveStream() = default;
  ~TCustomWaveStream() override = default;
  TCustomWaveStream(const TCustomWaveStream&) = delete;
  TCustomWaveStream& operator=(const TCustomWaveStream&) = delete;

  using TStream::Seek;
  using TStream::SetSize;
  // Read and Write keep the position inside GetSize and go through ReadWave/WriteWave.
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  // Origin 0, 1 or 2 (any other leaves the position); the result is clamped to 0..GetSize.
  int32_t Seek(int32_t offset, uint16_t origin) override;
  // The size is not set from outside.
  void SetSize(int32_t newSize) override {}

  // The operations descendants override, in this order.
  virtual void getVolume(double seconds) {}
  virtual int32_t SampleBits();
  virtual double getMsPos();
  virtual void setMsPos(double seconds);
  virtual int32_t GetFilledSize() { return -1; }
  // Called by the RIFF reader after the 12-byte header is read and before it is checked.
  virtual void ReadFormat() {}
  virtual uint8_t* GetFormat() { return format_.data(); }
  virtual int32_t GetFormatSize() { return static_cast<int32_t>(format_.size()); }
  // The inner stream's size, -1 without one. (TStream already has this slot.)
  int64_t GetSize() override;
  virtual int32_t ReadWave(void* buffer, int32_t count) { return 0; }
  // Contents are kept up to the smaller size; new bytes are 0.
  virtual void SetFormatSize(int32_t size);
  virtual int32_t WriteWave(const void* buffer, int32_t count) { return 0; }
  virtual void CloseWriteMode() {}
  virtual void SetStream(TStream* stream, bool write) { stream_ = stream; }
  virtual void* getBuff() { return nullptr; }

  void SetPCMFormat(uint32_t rate, uint16_t bits, uint16_t channels);
  // The format block decoded; fields beyond a short block are 0.
  TWaveFormat FormatRecord();
  // Round(rate x seconds) x (average div rate): always whole frames; 0 for a rate of 0.
  int64_t mmToPos(double seconds);
  double PosTomm(int64_t bytes);
  double getMsSize();

  // Read mode keeps reads and writes inside the data. A caller clears it to append.
  bool ReadMode() const { return readMode_; }
  void SetReadMode(bool readMode) { ChangeReadMode(readMode); }

  // The absolute values of the first frame of the latest write of at least one frame.
  TWSample LastLevel = 0;

  // Expires when the stream is freed: whoever holds the stream without owning it (the level
  // meter's target) checks it before touching the stream.
  std::weak_ptr<void> Lifetime() const { return lifetime_; }

protected:
  virtual void ChangeReadMode(bool readMode) { readMode_ = readMode; }
  void AdvancePosition(int64_t count);

  int32_t position_ = 0;
  TStream* stream_ = nullptr;
  bool readMode_ = false;

private:
  std::vector<uint8_t> format_;
  std::shared_ptr<void> lifetime_ = std::make_shared<char>();
};

// A wave stream with a second format record of its own; the base of the capture stream.
class TCustomWaveStream2 : public TCustomWaveStream {
public:
  uint8_t* GetFormat() override { return format2_.data(); }
  int32_t GetFormatSize() override { return static_cast<int32_t>(format2_.size()); }
  void SetFormatSize(int32_t size) override;

private:
  std::vector<uint8_t> format2_;
};

// The PCM data of a RIFF WAVE image that begins at the inner stream's position at creation.
// Open(false) reads an existing image; Open(true) lays down a new header. Close commits the
// header of a stream written or appended to; the destructor closes too but swallows errors, so
// callers that must know whether a recording was committed call Close.
class TWaveStream : public TCustomWaveStream {
public:
  // 44100 Hz, 16 bits, stereo until a format is set or read; nothing is read or written yet.
  explicit TWaveStream(TStream* stream);
  ~TWaveStream() override;

  using TCustomWaveStream::SetSize;
  // Shortens the data outside read mode; otherwise does nothing.
  void SetSize(int32_t newSize) override;

  int64_t GetSize() override;
  int32_t ReadWave(void* buffer, int32_t count) override;
  int32_t WriteWave(const void* buffer, int32_t count) override;
  void CloseWriteMode() override;
  void SetStream(TStream* stream, bool write) override;

  void Open(bool write);
  void OpenReadMode();
  void OpenWriteMode();
  // Commits the header when the stream was written or appended to, and puts the data and the
  // header on the disk; may raise. Afterwards the stream is closed for good.
  void Close();
  // The inner stream's data and size on the disk, now or soon.
  void Sync() override;
  void SyncSoon() override;

  // In-place edits. Each leaves read mode, runs under the edit journal (a kill at any moment
  // leaves a file the next open restores to before or after the edit) and returns with the
  // RIFF and data sizes written and synced. A failure leaves the file as it was, or leaves the
  // journal that finishes the edit on the next open.
  // Inserts count bytes of fillByte at data offset at (past the data: appended).
  void InsertData(int64_t at, int64_t count, uint8_t fillByte);
  // Takes count bytes out at data offset at; a span past the data cuts it at at.
  void DeleteData(int64_t at, int64_t count);
  // Puts the bytes of with (from its position 0 to its size) in place of count bytes at data
  // offset at (clamped to the data), in one journalled step: an undo.
  void ReplaceData(int64_t at, int64_t count, TStream& with);
  // Writes fillByte over count bytes at data offset at, up to the data's end.
  void FillData(int64_t at, int64_t count, uint8_t fillByte);
  // Writes over the data from data offset at with what write writes through this stream, which
  // it gets positioned there: at most count bytes (writes past them, or before at, write nothing).
  // A gap between the data's end and at is filled with fillByte; the data grows to where the
  // written bytes end. The bytes it may replace are kept in the journal first, so a kill or a
  // failure (a full disk, a write that throws) leaves the file as it was.
  void OverwriteData(int64_t at, int64_t count, uint8_t fillByte, const std::function<void(TStream&)>& write);

  // Whether ReadDataAt can read: the inner stream is a file.
  bool ReadsAt() const;
  // Reads count bytes of the data from data offset at, without moving any position, so that
  // threads may read the data side by side; the caller keeps the span inside GetSize.
  int32_t ReadDataAt(int64_t at, void* buffer, int32_t count) const;

  bool Opened() const { return opened_; }
  int64_t DataStart() const { return dataStart_; }
  int64_t DataHeaderPos() const { return dataHeaderPos_; }
  // The data chunk claimed more bytes than follow it; the data is what the file holds.
  bool Truncated() const { return truncated_; }
  // A chunk before the data runs past the end of the file: it can be played, not edited.
  bool Damaged() const { return damaged_; }
  // The name a journal found beside the file was set aside under, because it was not this file's
  // in this state (the file was left as it was); empty when none was.
  const std::string& SetAsideJournal() const { return setAsideJournal_; }
  // Editing and appending are refused (the file was opened for reading only).
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Where edits keep their journal: in memory unless set.
  void SetJournal(std::unique_ptr<TEditJournal> journal) { journal_ = std::move(journal); }
  TEditJournal& Journal() { return *journal_; }

protected:
  // Attaches the inner stream; the RIFF image begins at its current position.
  void AttachStream(TStream* stream);
  void ChangeReadMode(bool readMode) override;
  // Makes the edit by writing the edited file anew beside the old one, where that costs less;
  // false where the edit is left to be made in place (the base: always).
  virtual bool EditBeside(const TShiftPlan& plan) { return false; }
  // What error messages call the file.
  std::string name_;
  std::string setAsideJournal_;

private:
  void ReadChunks();
  void ReadFmtChunk(uint32_t size, int64_t bytesLeft);
  void CheckFormat();
  void CheckEditable(int64_t growth);
  void PrepareTail();
  void MatchHeaderToData();
  bool TailIsChunks(int64_t from, int64_t end);
  void MoveChunksBeforeData(int64_t chunksAt, int64_t end);
  void AppendDataHeader();
  void WriteTag(const char* tag, uint32_t value);
  void RunPlan(const TShiftPlan& plan);
  TShiftPlan PlanFor(int64_t from, int64_t length, int64_t shift, int64_t finalSize) const;

  std::unique_ptr<TEditJournal> journal_ = std::make_unique<TMemoryEditJournal>();
  int64_t startPos_ = 0;
  int64_t dataStart_ = 0;
  int64_t dataHeaderPos_ = 0;
  int64_t dataSize_ = 0;
  // While an overwrite writes: its window of data offsets, and where its bytes end so far.
  int64_t windowStart_ = 0;
  int64_t windowEnd_ = -1;
  int64_t writtenTo_ = 0;
  bool foundData_ = false;
  bool truncated_ = false;
  bool fmtAfterData_ = false;  // the format chunk lies behind the data chunk
  bool damaged_ = false;
  bool readOnly_ = false;
  bool unfinished_ = false;
  bool opened_ = false;
  bool closed_ = false;
};

// A wave stream over a file it opens and owns, or over a memory stream of its own when the
// whole file name is "MEM" in any letter case. A file's edits keep their journal beside it; an
// edit that a kill interrupted is finished (or undone) before the file is opened, which raises
// when it cannot be. A file opened for reading only refuses edits and appending.
class TWaveFileStream : public TWaveStream {
public:
  TWaveFileStream(const std::string& fileName, uint16_t mode);
  ~TWaveFileStream() override;

  static bool IsMemoryName(const std::string& fileName);

protected:
  // The edited file replaces the file, and its stream this one's.
  bool EditBeside(const TShiftPlan& plan) override;

private:
  void FinishEdit(const std::string& fileName, TEditJournal& journal);
  void Release(std::unique_ptr<TStream> old);

  std::unique_ptr<TStream> owned_;
  // Closes the file an edit replaced.
  std::thread releasing_;
};

// A wave held in memory: a data block that grows in 8096-byte steps and a format block.
// Whether a file holds anything beyond an empty wave header: audio, a take whose header was
// never committed, bytes that are no wave at all, a file another writer holds (its content
// is that writer's), or one with an edit journal beside it. Only a missing file, an empty one or a bare
// header may be made afresh without asking.
bool WaveFileHoldsRecording(const std::string& fileName);

class TWave {
public:
  static constexpr int32_t kBlockStep = 8096;

  // Copies data and format; a null source clears.
  void Assign(const TWave* source);
  void Clear();
  void SetFormatSize(int32_t size);
  void SetSize(int32_t size);

  // Reads a RIFF WAVE image from the stream's position.
  void LoadFromStream(TStream& stream);
  // Writes a RIFF WAVE image; nothing when the format or the data is empty.
  void SaveToStream(TStream& stream) const;

  uint8_t* Data() { return data_.data(); }
  const uint8_t* Data() const { return data_.data(); }
  int32_t Size() const { return size_; }
  int32_t Capacity() const { return static_cast<int32_t>(data_.size()); }
  uint8_t* Format() { return format_.data(); }
  const uint8_t* Format() const { return format_.data(); }
  int32_t FormatSize() const { return static_cast<int32_t>(format_.size()); }

private:
  std::vector<uint8_t> data_;
  int32_t size_ = 0;
  std::vector<uint8_t> format_;
};
