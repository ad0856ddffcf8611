#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

// A file written piece by piece into a fresh file beside fileName and renamed over it by
// Commit, with ReplaceFile's rules: a symbolic link at fileName is replaced, not followed, and
// a running program there is never truncated. Destroyed uncommitted, it removes the fresh file
// and leaves fileName as it was. Failures raise EFCreateError or EWriteError naming the file.
class TReplacingFile {
public:
  // executable gives mode 0755, else 0644 (both less the umask).
  TReplacingFile(const std::string& fileName, bool executable);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  // The disk is told to start writing each few megabytes as they come, so that Commit's sync
  // finds most of the file written.
  void Write(const void* data, size_t size);
  // Tells the disk to start writing the rest; a hint, which Commit's sync makes good.
  void StartWriteback();
  // The file system that holds the file.
  dev_t Device() const;
  // Puts every file of that file system on the disk, this one's data with them: one sync for
  // many files at once, where a sync of each would wait for the disk once a file. False when
  // the system refused.
  bool SyncFileSystem();
  // Puts the data on the disk (unless dataSynced says SyncFileSystem did since the last write)
  // and renames the file over fileName; the folder's entry reaches the disk with the folder's
  // next sync, which is the caller's to ask for.
  void Commit(bool dataSynced = false);

private:
  std::string fileName_;
  std::string temporaryName_;
  int fd_ = -1;
  bool committed_ = false;
  off_t written_ = 0;
  off_t hinted_ = 0;
};
