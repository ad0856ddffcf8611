#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "setup/payload/Payload.h"

class TReplacingFile;

// Writes one file record to its target as the record is read, so installing holds no more of
// a file than one piece: resolve turns the record's name into the target ("" refuses it), the
// data goes into a fresh file beside the target, and Commit renames it into place once the
// whole record was read. Left uncommitted, the target stays as it was.
class TFileRecordWriter : public TFileRecordSink {
public:
  using TResolve = std::function<std::string(const std::string& recordName)>;
  explicit TFileRecordWriter(TResolve resolve);
  ~TFileRecordWriter() override;

  bool Begin(const std::string& name) override;
  // A write that fails stops the record; WriteError then says why.
  bool Data(const uint8_t* data, size_t size) override;
  // Once the whole record was read: writes what is still held and tells the disk to start
  // writing the file. Raises EFCreateError or EWriteError naming the target.
  void Finish();
  // After Finish: TReplacingFile's Device and SyncFileSystem.
  dev_t Device() const;
  bool SyncFileSystem();
  // Puts the file on the disk (unless dataSynced) and renames it into place. Raises
  // EFCreateError or EWriteError naming the target.
  void Commit(bool dataSynced = false);

  const std::string& Target() const { return target_; }
  int64_t Size() const { return size_; }
  const std::string& WriteError() const { return writeError_; }

private:
  void Open();

  TResolve resolve_;
  std::string target_;
  // The first bytes, held until they tell whether the file is a program.
  std::string head_;
  std::unique_ptr<TReplacingFile> file_;
  int64_t size_ = 0;
  std::string writeError_;
};
