#include "tests/platform/core/RecordedSyncs.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

namespace {

std::mutex syncsMutex;
std::vector<std::string> synced;
std::string failingPath;
int failure = 0;

// Answers the error the sync is to fail with, 0 for none.
int Record(int handle) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(handle);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  const std::lock_guard guard(syncsMutex);
  synced.push_back(length > 0 ? std::string(path, static_cast<size_t>(length)) : link);
  return synced.back() == failingPath ? failure : 0;
}

int Sync(int handle, long call) {
  if (const int error = Record(handle)) {
    errno = error;
    return -1;
  }
  return static_cast<int>(::syscall(call, handle));
}

}  // namespace

std::vector<std::string> SyncedPaths() {
  const std::lock_guard guard(syncsMutex);
  return synced;
}

void ForgetSyncs() {
  const std::lock_guard guard(syncsMutex);
  synced.clear();
  failingPath.clear();
  failure = 0;
}

void FailSyncsOf(const std::string& path, int error) {
  const std::lock_guard guard(syncsMutex);
  failingPath = path;
  failure = error;
}

// In place of the C library's, for the whole program: the library's calls land here too.
extern "C" int fsync(int handle) { return Sync(handle, SYS_fsync); }

extern "C" int fdatasync(int handle) { return Sync(handle, SYS_fdatasync); }
