#pragma once
// The disk syncs, in one place: fuzz builds (SV_SKIP_DISK_SYNC) skip them, because a sync costs
// milliseconds that a harness would spend thousands of times over, and a harness never needs its
// files to outlive a power cut.
#include <fcntl.h>
#include <unistd.h>

// fdatasync: the data and the size are on the disk.
inline int SyncData(int handle) {
#ifdef SV_SKIP_DISK_SYNC
  (void)handle;
  return 0;
#else
  return ::fdatasync(handle);
#endif
}

// fsync: the data and every attribute, as for a folder whose entries changed.
inline int SyncAll(int handle) {
#ifdef SV_SKIP_DISK_SYNC
  (void)handle;
  return 0;
#else
  return ::fsync(handle);
#endif
}

// sync_file_range with the flags given.
inline int SyncRangeOf(int handle, off_t at, off_t count, unsigned flags) {
#ifdef SV_SKIP_DISK_SYNC
  (void)handle, (void)at, (void)count, (void)flags;
  return 0;
#else
  return ::sync_file_range(handle, at, count, flags);
#endif
}
