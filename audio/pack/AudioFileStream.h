#pragma once
#include "audio/pack/AudioStream.h"

#include <memory>
#include <string>

// An audio stream that plays a WAV file it opens and owns. The file is opened for reading and
// writing with other writers denied, so the player can edit it in place while nobody else
// changes it.
class TAudioFileStream : public TAudioStream {
public:
  explicit TAudioFileStream(TDirectSound& directSound);
  ~TAudioFileStream() override;

  const std::string& FileName() const { return fileName_; }
  // The same name does nothing. Otherwise the open file is detached and freed; a non-empty
  // name is opened (created when missing), its header read, and the wave stream attached.
  // When that fails the name is cleared, no wave stream is attached, and the error raised:
  // EFOpenError while another writer holds the file, "Wave is invalid", "Sound Buffer cannot
  // be made".
  void SetFileName(const std::string& fileName);

private:
  std::string fileName_;
  std::unique_ptr<TWaveFileStream> waveFile_;
};
