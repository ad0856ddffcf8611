/*
 * Streams one payload record into a TReplacingFile at its resolved target. Data holds the first
 * four bytes in head_ until they decide whether the file is a program; Open then creates the file,
 * writes head_, and later pieces go straight through. Finish and Commit open the file themselves
 * when fewer than four bytes arrived, so empty or tiny files still get made.
 */
#include "setup/installer/FileRecordWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Exception.h"
#include "platform/system/ReplacingFile.h"

namespace {

constexpr size_t kHeadBytes = 4;

// Installed programs must be runnable: the payload carries no modes, so the content decides.
bool LooksExecutable(const std::string& head) {
  return head.compare(0, 4,
                      "\x7F"
                      "ELF") == 0 ||
         head.compare(0, 2, "#!") == 0;
}

}  // namespace

TFileRecordWriter::TFileRecordWriter(TResolve resolve) : resolve_(std::move(resolve)) {}

TFileRecordWriter::~TFileRecordWriter() = default;

bool TFileRecordWriter::Begin(const std::string& name) {
  target_ = resolve_(name);
  return !target_.empty();
}

void TFileRecordWriter::Open() {
  file_ = std::make_unique<TReplacingFile>(target_, LooksExecutable(head_));
  file_->Write(head_.data(), head_.size());
}

bool TFileRecordWriter::Data(const uint8_t* data, size_t size) {
  try {
    // size_ counts every byte, the held ones included.
    size_ += static_cast<int64_t>(size);
    if (!file_) {
      // With 1 byte held and a 10-byte piece, 3 are taken, the head is full, Open runs and the
      // other 7 are written.
      size_t taken = std::min(size, kHeadBytes - head_.size());
      head_.append(reinterpret_cast<const char*>(data), taken);
      data += taken;
      size -= taken;
      if (head_.size() < kHeadBytes) return true;
      Open();
    }
    if (size > 0) file_->Write(data, size);
    return true;
  } catch (const EStreamError& e) {
    writeError_ = e.what();
    return false;
  }
}

void TFileRecordWriter::Finish() {
  if (!file_) Open();
  file_->StartWriteback();
}

dev_t TFileRecordWriter::Device() const { return file_ ? file_->Device() : 0; }

bool TFileRecordWriter::SyncFileSystem() { return file_ && file_->SyncFileSystem(); }

void TFileRecordWriter::Commit(bool dataSynced) {
  if (!file_) Open();
  file_->Commit(dataSynced);
}
