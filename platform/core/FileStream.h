#pragma once
#include <atomic>
#include <string>
#include <thread>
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
  // Reads at a file offset without moving the position: threads may read one file side by side.
  int32_t ReadAt(int64_t offset, void* buffer, int32_t count) const;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // One fstat, where the base would move the file position three times: wave streams ask for
  // the size on every read and write.
  int64_t GetSize() override;
  void SetSize(int32_t newSize) override { SetSize(int64_t{newSize}); }
  void SetSize(int64_t newSize) override;
  // fdatasync: the data and the size are on the disk when it returns (a sync still running from
  // SyncSoon is waited for, and its failure raised).
  void Sync() override;
  // fdatasync in a thread of its own, through a duplicate of the descriptor: a disk that other
  // programs keep busy can make a sync take a second. Does nothing while the last one still runs.
  void SyncSoon() override;
  // sync_file_range without waiting; only a hint, so it raises nothing.
  void StartWriteback(int64_t at, int64_t count) override;

  int Handle() const { return handle_; }
  // What error messages call the stream: the file's name, or "handle N".
  const std::string& FileName() const { return fileName_; }

protected:
  // Waits for the sync SyncSoon started, if any.
  void FinishSyncSoon();

  int handle_;
  std::string fileName_;

private:
  std::thread syncer_;
  std::atomic<bool> syncing_{false};
  std::atomic<int> syncError_{0};
};

// A named file. Linux has no share modes, so the suite's own programs emulate them with advisory
// locks: opening for writing (fmCreate, fmOpenWrite, fmOpenReadWrite) takes the file's exclusive
// lock, and a reader that denies writers (fmShareDenyWrite, fmShareExclusive) takes a shared one.
// A conflicting open, in this process or another of the suite, is refused with EFOpenError
// (EFCreateError for fmCreate); fmCreate takes the lock before it truncates, so a refused create
// loses nothing. Programs outside the suite are not stopped.
class TFileStream : public THandleStream {
public:
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;
  // Gives the file another name, replacing what had that name (rename(2)); the stream keeps the
  // file open and its lock, which then holds under the new name. Raises when it cannot.
  void Rename(const std::string& newName);

private:
  void Lock(uint16_t mode, bool creating);
  void ReleaseLock();

  // The lock this stream holds in the in-process table, if any.
  enum class Held { none, reader, writer };
  Held held_ = Held::none;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
};

// A file without a name in a folder, gone when the stream is: room on the disk for data that
// would take too much memory (an undo copy of a long selection). O_TMPFILE where the file
// system has it, else a file made and unlinked at once.
class TTempFileStream : public THandleStream {
public:
  explicit TTempFileStream(const std::string& folder);
};
