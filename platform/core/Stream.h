#pragma once
#include <cstdint>

// Origins of the 64-bit Seek; the 32-bit Seek takes the same values as plain numbers
// (0 from the beginning, 1 from the current position, 2 from the end).
enum class TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };
constexpr uint16_t soFromBeginning = 0;
constexpr uint16_t soFromCurrent = 1;
constexpr uint16_t soFromEnd = 2;

// A seekable byte stream. Seeking past the end is allowed; a read there returns 0.
//
// Seek and SetSize come in a 32-bit and a 64-bit form. The base Seek forwards each form to the
// other (the 64-bit form range-checks to 32 bits and raises ERangeError), so a descendant
// overrides one of them. The base 64-bit SetSize range-checks and forwards to the 32-bit one,
// which does nothing; a stream whose size is 64-bit overrides both. Descendants write
// `using TStream::Seek; using TStream::SetSize;` so the forms they do not override stay visible.
class TStream {
public:
  virtual ~TStream() = default;

  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;

  virtual int32_t Seek(int32_t offset, uint16_t origin);
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin);

  // The size; the base seeks to the end and back.
  virtual int64_t GetSize();
  // The base does nothing: a stream whose size cannot be set from outside keeps it.
  virtual void SetSize(int32_t newSize);
  virtual void SetSize(int64_t newSize);
  // Makes what was written durable; the base holds nothing that could be lost.
  virtual void Sync() {}
  // Makes what was written so far durable without making the caller wait for the disk, where
  // the stream can; the base syncs at once. A failure is raised by the next Sync.
  virtual void SyncSoon() { Sync(); }
  // Starts writing the written bytes of that range to the disk and returns at once: a later Sync
  // then waits less. Makes nothing durable by itself.
  virtual void StartWriteback(int64_t at, int64_t count) {}

  int64_t GetPosition();
  void SetPosition(int64_t position);

  // Raise EReadError / EWriteError when fewer than count bytes were transferred.
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);

  // Copies count bytes from source's current position; a count of 0 copies nothing.
  // Raises on a short transfer, returns the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};
