/*
 * Implements a growable in-memory stream over one malloc'd block: memory_ holds capacity_ bytes,
 * of which the first size_ are content, and position_ is where the next Read or Write starts.
 * Write and SetSize grow the block through SetCapacity, which reallocates and may move it, and
 * they zero any gap they open; ReadFrom skips that zeroing. Loading and saving go through
 * TStream's ReadBuffer and WriteBuffer, so a short transfer raises.
 */
#include "platform/core/MemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/HugePages.h"

namespace {
constexpr int32_t kMaxSize = std::numeric_limits<int32_t>::max();
constexpr int64_t kPage = 4096;
}  // namespace

TMemoryStream::~TMemoryStream() { std::free(memory_); }

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  // Nothing is read at or past the end; with size 10, position 8 and count 5, n is 2.
  if (count <= 0 || position_ >= size_) return 0;
  int32_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0 || position_ < 0) return 0;
  // The size is a 32-bit count: a write that would pass it is cut short, and WriteBuffer raises.
  int32_t n = static_cast<int32_t>(std::min<int64_t>(count, int64_t{kMaxSize} - position_));
  if (n <= 0) return 0;
  int32_t end = position_ + n;
  if (end > size_) {
    int32_t oldSize = size_;
    if (end > capacity_) {
      // Geometric growth keeps a long run of small writes linear.
      int64_t wanted = std::max<int64_t>(end, int64_t{capacity_} + capacity_ / 2);
      wanted = std::min<int64_t>((wanted + kPage - 1) / kPage * kPage, kMaxSize);
      SetCapacity(static_cast<int32_t>(wanted));
    }
    // A write past the end leaves zeros in the gap, never old heap contents.
    if (position_ > oldSize) std::memset(memory_ + oldSize, 0, static_cast<size_t>(position_ - oldSize));
    size_ = end;
  }
  std::memcpy(memory_ + position_, buffer, static_cast<size_t>(n));
  position_ = end;
  return n;
}

int32_t TMemoryStream::Seek(int32_t offset, uint16_t origin) {
  int64_t target = position_;
  switch (origin) {
    case soFromBeginning: target = offset; break;
    case soFromCurrent: target = int64_t{position_} + offset; break;
    case soFromEnd: target = int64_t{size_} + offset; break;
    default: break;
  }
  // A target outside 0 .. kMaxSize is clamped rather than rejected, so a seek before the start
  // lands at 0; a position past size_ is allowed.
  position_ = static_cast<int32_t>(std::clamp<int64_t>(target, 0, kMaxSize));
  return position_;
}

void TMemoryStream::SetSize(int32_t newSize) {
  newSize = std::max(newSize, 0);
  int32_t oldSize = size_;
  if (newSize > capacity_) SetCapacity(newSize);
  // Only the bytes beyond the old size are zeroed; shrinking keeps the block and pulls the
  // position back inside the content.
  if (newSize > oldSize) std::memset(memory_ + oldSize, 0, static_cast<size_t>(newSize - oldSize));
  size_ = newSize;
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::Clear() {
  std::free(memory_);
  memory_ = nullptr;
  size_ = capacity_ = position_ = 0;
}

int32_t TMemoryStream::ReadFrom(TStream& source, int32_t count) {
  count = std::max(count, 0);
  // The old content is dropped before the read; a negative answer from source leaves size_ at 0,
  // and position_ stays at 0 either way.
  size_ = position_ = 0;
  if (count > capacity_) SetCapacity(count);
  size_ = std::max(source.Read(memory_, count), 0);
  return size_;
}

void TMemoryStream::Reserve(int32_t capacity) {
  if (capacity > capacity_) SetCapacity(capacity);
}

void TMemoryStream::SetCapacity(int32_t capacity) {
  if (capacity == capacity_) return;
  // At least one byte is asked for, so a capacity of 0 still gets a block; when realloc fails,
  // memory_ keeps its old block and capacity_ is unchanged.
  void* block = std::realloc(memory_, static_cast<size_t>(std::max(capacity, 1)));
  if (!block) throw std::bad_alloc();
  memory_ = static_cast<char*>(block);
  capacity_ = capacity;
  AskForHugePages(memory_, static_cast<size_t>(capacity_));
}

void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  int64_t count = stream.GetSize();
  if (count > kMaxSize)
    throw EReadError("Stream of " + std::to_string(count) + " bytes does not fit in memory");
  SetSize(static_cast<int32_t>(count));
  stream.ReadBuffer(memory_, static_cast<int32_t>(count));
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& stream) { stream.WriteBuffer(memory_, size_); }

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}
