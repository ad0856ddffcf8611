#include "audio/pack/AudioFileStream.h"

#include "platform/core/FileStream.h"
#include "platform/core/Paths.h"

TAudioFileStream::TAudioFileStream(TDirectSound& directSound) : TAudioStream(directSound) {}

TAudioFileStream::~TAudioFileStream() {
  // The buffer and its refills go before the file they read.
  SetWaveStream(nullptr);
}

void TAudioFileStream::SetFileName(const std::string& fileName) {
  if (fileName == fileName_) return;
  fileName_ = fileName;
  if (waveFile_) {
    SetWaveStream(nullptr);
    waveFile_.reset();
  }
  if (fileName.empty()) return;
  try {
    const bool exists = FileExists(fileName);
    // A file the user may not change is still played; its wave stream refuses edits.
    const uint16_t mode = !exists                    ? fmCreate
                          : IsReadOnlyFile(fileName) ? fmOpenRead | fmShareDenyWrite
                                                     : fmOpenReadWrite | fmShareDenyWrite;
    waveFile_ = std::make_unique<TWaveFileStream>(fileName, mode);
    waveFile_->Open(false);
    // A file made here waits for a recording; an existing one too short for a header (empty, or
    // a few stray bytes) is no wave at all, and would only fail at the first read.
    if (!waveFile_->Opened() && mode != fmCreate)
      throw EWaveStreamError("\"" + fileName + "\" is no wave file: it is too short to hold a header");
    SetWaveStream(waveFile_.get());
  } catch (...) {
    fileName_.clear();
    throw;
  }
}
