/*
 * Gives TStream its default behaviour. The two Seek forms forward to each other, and the 64-bit
 * SetSize range-checks into the 32-bit one. Size, position and the checked transfers are built on
 * Seek, Read and Write.
 */
#include "platform/core/Stream.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Exception.h"

int32_t TStream::Seek(int32_t offset, uint16_t origin) {
  return static_cast<int32_t>(Seek(static_cast<int64_t>(offset), static_cast<TSeekOrigin>(origin)));
}

int64_t TStream::Seek(int64_t offset, TSeekOrigin origin) {
  // An offset outside the int32_t range raises here, before the 32-bit form is ever called.
  if (offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max())
    throw ERangeError("Seek offset " + std::to_string(offset) + " is beyond what this stream can address");
  return Seek(static_cast<int32_t>(offset), static_cast<uint16_t>(origin));
}

int64_t TStream::GetSize() {
  // The size is found by moving to the end and back again, which takes three seeks and needs a
  // seekable stream.
  int64_t position = Seek(int64_t{0}, TSeekOrigin::soCurrent);
  int64_t size = Seek(int64_t{0}, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(int32_t) {}

void TStream::SetSize(int64_t newSize) {
  if (newSize < std::numeric_limits<int32_t>::min() || newSize > std::numeric_limits<int32_t>::max())
    throw ERangeError("Size " + std::to_string(newSize) + " is beyond what this stream can hold");
  SetSize(static_cast<int32_t>(newSize));
}

int64_t TStream::GetPosition() { return Seek(int64_t{0}, TSeekOrigin::soCurrent); }

void TStream::SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count <= 0) return 0;
  constexpr int64_t kChunk = 1 << 20;
  // The buffer holds at most 1 MiB, so a count of 2.5 MiB is copied in chunks of 1, 1 and 0.5 MiB.
  std::vector<char> buffer(static_cast<size_t>(std::min(count, kChunk)));
  int64_t left = count;
  while (left > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
    source.ReadBuffer(buffer.data(), n);
    // Each chunk is read in full before it is written; a short read raises before any of its bytes
    // are written.
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}
