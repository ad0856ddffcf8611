#include "platform/core/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/core/DiskSync.h"
#include "platform/core/Exception.h"

namespace {

std::string Reason() { return std::strerror(errno); }

// Advisory locks taken by streams of this process, keyed by device and inode. flock already
// refuses a second lock through another open of the same file, but where a file system emulates
// flock with record locks (NFS) opens in one process would not conflict; the table makes the
// rule hold there too.
struct LockCounts {
  int readers = 0;
  int writers = 0;
};
std::mutex lockTableMutex;
std::map<std::pair<uint64_t, uint64_t>, LockCounts> lockTable;

}  // namespace

THandleStream::THandleStream(int handle) : handle_(handle), fileName_("handle " + std::to_string(handle)) {}

THandleStream::~THandleStream() {
  FinishSyncSoon();
  if (handle_ >= 0) ::close(handle_);
}

int32_t THandleStream::Read(void* buffer, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(handle_, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Cannot read \"" + fileName_ + "\": " + Reason());
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t THandleStream::ReadAt(int64_t offset, void* buffer, int32_t count) const {
  int32_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(handle_, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done),
                        static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Cannot read \"" + fileName_ + "\": " + Reason());
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t THandleStream::Write(const void* buffer, int32_t count) {
  int32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(handle_, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EWriteError("Cannot write \"" + fileName_ + "\": " + Reason());
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
               : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                  : SEEK_END;
  off_t position = ::lseek(handle_, static_cast<off_t>(offset), whence);
  if (position < 0) throw EStreamError("Cannot seek in \"" + fileName_ + "\": " + Reason());
  return position;
}

int64_t THandleStream::GetSize() {
  struct stat info {};
  // Not a regular file (a pipe, a device): the base's seek to the end answers as before.
  if (::fstat(handle_, &info) != 0 || !S_ISREG(info.st_mode)) return TStream::GetSize();
  return info.st_size;
}

void THandleStream::SetSize(int64_t newSize) {
  if (::ftruncate(handle_, static_cast<off_t>(newSize)) != 0)
    throw EStreamError("Cannot set the size of \"" + fileName_ + "\": " + Reason());
  // As on the platform, the stream stands at the new end afterwards.
  Seek(newSize, TSeekOrigin::soBeginning);
}

void THandleStream::Sync() {
  FinishSyncSoon();
  if (const int error = syncError_.exchange(0))
    throw EWriteError("Cannot sync \"" + fileName_ + "\": " + std::strerror(error));
  if (SyncData(handle_) != 0 && errno != EINVAL)  // EINVAL: a pipe or device cannot be synced
    throw EWriteError("Cannot sync \"" + fileName_ + "\": " + Reason());
}

void THandleStream::SyncSoon() {
  if (syncing_) return;
  FinishSyncSoon();
  const int duplicate = ::fcntl(handle_, F_DUPFD_CLOEXEC, 0);
  if (duplicate < 0) return;
  syncing_ = true;
  syncer_ = std::thread([this, duplicate] {
    if (SyncData(duplicate) != 0 && errno != EINVAL) syncError_ = errno;
    ::close(duplicate);
    syncing_ = false;
  });
}

void THandleStream::FinishSyncSoon() {
  if (syncer_.joinable()) syncer_.join();
}

void THandleStream::StartWriteback(int64_t at, int64_t count) {
  SyncRangeOf(handle_, at, count, SYNC_FILE_RANGE_WRITE);
}

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : THandleStream(-1) {
  fileName_ = fileName;
  bool creating = mode == fmCreate;
  int access = creating                        ? O_RDWR
               : (mode & 3) == fmOpenWrite     ? O_WRONLY
               : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                               : O_RDONLY;
  // No O_TRUNC: a create that another writer refuses must not have emptied the file first.
  // O_NONBLOCK: a FIFO in the file's place must not hang the open; it is refused below.
  int flags = access | O_CLOEXEC | O_NONBLOCK | (creating ? O_CREAT : 0);
  handle_ = ::open(fileName.c_str(), flags, 0666);
  if (handle_ < 0) {
    if (creating) throw EFCreateError("Cannot create file \"" + fileName + "\": " + Reason());
    throw EFOpenError("Cannot open file \"" + fileName + "\": " + Reason());
  }
  struct stat info {};
  if (::fstat(handle_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(handle_);
    handle_ = -1;
    std::string message = "\"" + fileName + "\" is " +
                          (S_ISDIR(info.st_mode) ? "a folder" : "no regular file") + ", not a file";
    if (creating) throw EFCreateError("Cannot create file " + message);
    throw EFOpenError("Cannot open file " + message);
  }
  ::fcntl(handle_, F_SETFL, ::fcntl(handle_, F_GETFL) & ~O_NONBLOCK);
  device_ = info.st_dev;
  inode_ = info.st_ino;
  try {
    Lock(mode, creating);
    if (creating && ::ftruncate(handle_, 0) != 0)
      throw EFCreateError("Cannot create file \"" + fileName + "\": " + Reason());
  } catch (...) {
    ReleaseLock();  // the descriptor itself is closed by THandleStream's destructor
    throw;
  }
}

void TFileStream::Lock(uint16_t mode, bool creating) {
  bool writer = creating || (mode & 3) != fmOpenRead;
  uint16_t share = mode & 0xF0;
  bool deniesWriters = share == fmShareDenyWrite || share == fmShareExclusive;
  if (!writer && !deniesWriters) return;

  auto refuse = [&](const std::string& why) {
    std::string message =
        (creating ? "Cannot create file \"" : "Cannot open file \"") + fileName_ + "\": " + why;
    if (creating) throw EFCreateError(message);
    throw EFOpenError(message);
  };
  const std::string inUse = "it is open for writing elsewhere";

  std::lock_guard guard(lockTableMutex);
  LockCounts& counts = lockTable[{device_, inode_}];
  if (counts.writers > 0 || (writer && counts.readers > 0)) {
    if (counts.readers == 0 && counts.writers == 0) lockTable.erase({device_, inode_});
    refuse(writer && counts.writers == 0 ? "another program denies writing to it" : inUse);
  }
  if (::flock(handle_, (writer ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    int error = errno;
    if (counts.readers == 0 && counts.writers == 0) lockTable.erase({device_, inode_});
    // A file system without locks cannot take part in the rule; the open goes ahead there.
    if (error == ENOLCK || error == EOPNOTSUPP) return;
    refuse(error == EWOULDBLOCK ? inUse : std::strerror(error));
  }
  (writer ? counts.writers : counts.readers)++;
  held_ = writer ? Held::writer : Held::reader;
}

TFileStream::~TFileStream() { ReleaseLock(); }

void TFileStream::Rename(const std::string& newName) {
  if (::rename(fileName_.c_str(), newName.c_str()) != 0)
    throw EWriteError("Cannot rename \"" + fileName_ + "\" to \"" + newName + "\": " + Reason());
  fileName_ = newName;
}

void TFileStream::ReleaseLock() {
  if (held_ == Held::none) return;
  std::lock_guard guard(lockTableMutex);
  auto it = lockTable.find({device_, inode_});
  if (it != lockTable.end()) {
    (held_ == Held::writer ? it->second.writers : it->second.readers)--;
    if (it->second.readers == 0 && it->second.writers == 0) lockTable.erase(it);
  }
  held_ = Held::none;
  // The flock goes with the descriptor, which THandleStream closes.
}

TTempFileStream::TTempFileStream(const std::string& folder) : THandleStream(-1) {
  const std::string where = folder.empty() ? "." : folder;
  fileName_ = "a temporary file in \"" + where + "\"";
  handle_ = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (handle_ < 0) {
    std::string name = where + "/.svtmpXXXXXX";
    handle_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (handle_ >= 0) ::unlink(name.c_str());
  }
  if (handle_ < 0) throw EFCreateError("Cannot create " + fileName_ + ": " + Reason());
}
