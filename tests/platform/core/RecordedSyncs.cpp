#include "tests/platform/core/RecordedSyncs.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <mutex>

namespace {

std::mutex syncsMutex;
std::vector<std::string> synced;

void Record(int handle) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(handle);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  const std::lock_guard guard(syncsMutex);
  synced.push_back(length > 0 ? std::string(path, static_cast<size_t>(length)) : link);
}

}  // namespace

std::vector<std::string> SyncedPaths() {
  const std::lock_guard guard(syncsMutex);
  return synced;
}

void ForgetSyncs() {
  const std::lock_guard guard(syncsMutex);
  synced.clear();
}

// In place of the C library's, for the whole program: the library's calls land here too.
extern "C" int fsync(int handle) {
  Record(handle);
  return static_cast<int>(::syscall(SYS_fsync, handle));
}

extern "C" int fdatasync(int handle) {
  Record(handle);
  return static_cast<int>(::syscall(SYS_fdatasync, handle));
}
