/*
 * Stages a replacement for a target file. The constructor checks the target with RefuseReadOnly,
 * calls RemoveStaleTemporaries, and creates an empty temporary beside the target. The caller then
 * fills the file at Name(), and Commit flushes it and renames it over the target.
 */
#include "platform/core/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Contents.h"
#include "platform/core/DiskSync.h"
#include "platform/core/Exception.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
  RefuseReadOnly(target_, target_);
  RemoveStaleTemporaries(target_);
  const int handle = CreateTemporaryBeside(target_, name_, 0666);
  if (handle < 0) throw EFCreateError("Cannot write " + target_ + ": " + Reason(errno));
  // The new file keeps the permissions the user gave the old one.
  struct stat existing {};
  // When there is no target yet, the temporary keeps the mode it was created with.
  if (::stat(target_.c_str(), &existing) == 0) ::fchmod(handle, existing.st_mode & 07777);
  ::close(handle);
}

PendingFile::~PendingFile() {
  if (!committed_) ::unlink(name_.c_str());
}

void PendingFile::Commit() {
  const int handle = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) throw EWriteError("Cannot write " + target_ + ": " + Reason(errno));
  const bool synced = ::fsync(handle) == 0;
  // errno is saved before close, which may overwrite it.
  const int syncError = errno;
  ::close(handle);
  if (!synced) throw EWriteError("Cannot write " + target_ + ": " + Reason(syncError));
  // rename replaces the target in one step, so any failure before this line leaves the target as
  // it was.
  if (::rename(name_.c_str(), target_.c_str()) != 0)
    throw EWriteError("Cannot replace " + target_ + ": " + Reason(errno));
  committed_ = true;
  SyncFolderOf(target_);
}
