#pragma once
#include <string>
#include "platform/core/Stream.h"

// Open modes as the platform combines them: an access mode or'ed with a share mode.
constexpr uint16_t fmCreate = 0xFFFF;  // create or truncate, read-write, other writers denied
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over a POSIX file descriptor, which it owns.
class THandleStream : public TStream {
public:
  explicit THandleStream(int handle);
  ~THandleStream() override;
  THandleStream(const THandleStream&) = delete;
  THandleStream& operator=(const THandleStream&) = delete;

  using TStream::Seek;
  using TStream::SetSize;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

  int Handle() const { return handle_; }

protected:
  int handle_;
};

// A named file. Opening for writing (fmCreate, fmOpenWrite, fmOpenReadWrite) takes the file's
// write lock, so a second writer, in this process or another of the suite, is refused with
// EFOpenError; fmCreate takes the lock before it truncates, so a refused create loses nothing.
// Programs outside the suite are not stopped: Linux has no share modes.
class TFileStream : public THandleStream {
public:
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;

  const std::string& FileName() const { return fileName_; }

private:
  std::string fileName_;
  bool locked_ = false;
};
