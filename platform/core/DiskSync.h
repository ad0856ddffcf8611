#pragma once
// The disk syncs, in one place: fuzz builds (SV_SKIP_DISK_SYNC) skip them, because a sync costs
// milliseconds that a harness would spend thousands of times over, and a harness never needs its
// files to outlive a power cut.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#ifdef SV_SKIP_DISK_SYNC
inline constexpr bool kSkipDiskSync = true;
#else
inline constexpr bool kSkipDiskSync = false;
#endif

// fdatasync: the data and the size are on the disk.
inline int SyncData(int handle) { return kSkipDiskSync ? 0 : ::fdatasync(handle); }

// fsync: the data and every attribute, as for a folder whose entries changed.
inline int SyncAll(int handle) { return kSkipDiskSync ? 0 : ::fsync(handle); }

// fsync of a folder: the names made, renamed or removed in it are on the disk. -1 with errno
// when the folder cannot be opened or synced.
inline int SyncFolder(const std::string& folder) {
  if (kSkipDiskSync) return 0;
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return -1;
  const int result = ::fsync(handle);
  ::close(handle);
  return result;
}

// syncfs: every file of the file system that holds handle is on the disk, data and names.
inline int SyncFileSystemOf(int handle) { return kSkipDiskSync ? 0 : ::syncfs(handle); }

// sync_file_range with the flags given.
inline int SyncRangeOf(int handle, off_t at, off_t count, unsigned flags) {
  return kSkipDiskSync ? 0 : ::sync_file_range(handle, at, count, flags);
}

// Syncs the folder that holds the file: a rename or a new name is on the disk only once its
// folder is. A folder that cannot be opened is left as it is.
void SyncFolderOf(const std::string& fileName);
