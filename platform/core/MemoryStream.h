#pragma once
#include <cstdint>
#include <string>
#include "platform/core/Stream.h"

// A stream over a block of memory that grows geometrically. Memory() stays put as long as
// nobody changes the size or the capacity beyond what is reserved.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  using TStream::Seek;
  using TStream::SetSize;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, uint16_t origin) override;
  int64_t GetSize() override { return size_; }
  void SetSize(int32_t newSize) override;

  void Clear();
  // Replaces the content with up to count bytes read from source at its position, rewound, and
  // answers how many came. The block is not zeroed before the read fills it: for an hour of audio
  // that would cost as much as the read itself.
  int32_t ReadFrom(TStream& source, int32_t count);
  // Room for capacity bytes, the content kept.
  void Reserve(int32_t capacity);
  void* Memory() const { return memory_; }
  int32_t Capacity() const { return capacity_; }

  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

private:
  void SetCapacity(int32_t capacity);

  char* memory_ = nullptr;
  int32_t size_ = 0;
  int32_t capacity_ = 0;
  int32_t position_ = 0;
};
