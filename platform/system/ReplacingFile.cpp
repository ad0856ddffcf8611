/*
 * Writes new contents into a temporary file made beside the target and renames it over the target
 * in Commit, so the target holds either the old contents or all of the new ones. Write asks for
 * writeback every 4 MiB through SyncRangeOf. Commit syncs the data, closes the file, then renames
 * it. The destructor removes the temporary unless Commit reached its end.
 */
#include "platform/system/ReplacingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/Contents.h"
#include "platform/core/DiskSync.h"
#include "platform/core/Exception.h"
#include "platform/system/FileOps.h"

TReplacingFile::TReplacingFile(const std::string& fileName, bool executable) : fileName_(fileName) {
  fd_ = CreateTemporaryBeside(fileName, temporaryName_, executable ? 0755 : 0644);
  // Throwing here means no object exists and the destructor never runs.
  if (fd_ < 0) throw EFCreateError("Cannot create " + fileName + ": " + SystemReason(errno));
}

TReplacingFile::~TReplacingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporaryName_.c_str());
}

namespace {

// 4 << 20 is 4 MiB.
constexpr off_t kWritebackStep = 4 << 20;

}  // namespace

void TReplacingFile::Write(const void* data, size_t size) {
  WriteAllBytes(fd_, static_cast<const char*>(data), size, fileName_);
  written_ += static_cast<off_t>(size);
  // With writes of 1 MiB each, the fourth write starts writeback, and hinted_ becomes 4 MiB.
  if (written_ - hinted_ >= kWritebackStep) StartWriteback();
}

void TReplacingFile::StartWriteback() {
  if (written_ > hinted_) SyncRangeOf(fd_, hinted_, written_ - hinted_, SYNC_FILE_RANGE_WRITE);
  hinted_ = written_;
}

dev_t TReplacingFile::Device() const {
  struct stat info {};
  // Gives 0 when fstat fails, which includes after Commit, when fd_ is -1.
  return ::fstat(fd_, &info) == 0 ? info.st_dev : 0;
}

bool TReplacingFile::SyncFileSystem() { return SyncFileSystemOf(fd_) == 0; }

void TReplacingFile::Commit(bool dataSynced) {
  // The data reaches the disk before the name does: a power cut after the rename must not
  // leave the target empty.
  if (!dataSynced && SyncData(fd_) != 0)
    throw EWriteError("Cannot write " + fileName_ + ": " + SystemReason(errno));
  int closing = fd_;
  // fd_ is cleared before the close, so the destructor never closes the descriptor a second time,
  // even when close fails and throws.
  fd_ = -1;
  if (::close(closing) != 0) throw EWriteError("Cannot write " + fileName_ + ": " + SystemReason(errno));
  // A failed rename leaves committed_ false, so the destructor unlinks the temporary and the
  // target stays as it was.
  if (::rename(temporaryName_.c_str(), fileName_.c_str()) != 0)
    throw EFCreateError("Cannot create " + fileName_ + ": " + SystemReason(errno));
  committed_ = true;
}
