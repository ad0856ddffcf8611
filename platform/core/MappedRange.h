#pragma once
#include <cstddef>
#include <cstdint>

// A byte range of an open file mapped for reading, in place of a copy: a pass over a large file
// reads the bytes where the page cache holds them. The range is cut at the file's end; Data() is
// null when nothing could be mapped, and the caller reads the file instead.
class TMappedRange {
public:
  TMappedRange(int handle, int64_t offset, int64_t length);
  ~TMappedRange();
  TMappedRange(const TMappedRange&) = delete;
  TMappedRange& operator=(const TMappedRange&) = delete;

  const uint8_t* Data() const { return data_; }
  int64_t Length() const { return length_; }

private:
  void* base_ = nullptr;
  size_t mapped_ = 0;
  const uint8_t* data_ = nullptr;
  int64_t length_ = 0;
};
