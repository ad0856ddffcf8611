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

// sync_file_range with the flags given.
inline int SyncRangeOf(int handle, off_t at, off_t count, unsigned flags) {
  return kSkipDiskSync ? 0 : ::sync_file_range(handle, at, count, flags);
}

// Syncs the folder that holds the file: a rename or a new name is on the disk only once its
// folder is. A folder that cannot be opened is left as it is.
void SyncFolderOf(const std::string& fileName);
