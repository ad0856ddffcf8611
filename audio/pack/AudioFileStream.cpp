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
    const uint16_t mode = FileExists(fileName) ? fmOpenReadWrite | fmShareDenyWrite : fmCreate;
    waveFile_ = std::make_unique<TWaveFileStream>(fileName, mode);
    waveFile_->Open(false);
    SetWaveStream(waveFile_.get());
  } catch (...) {
    fileName_.clear();
    throw;
  }
}
