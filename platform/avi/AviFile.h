#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/avi/AviBackend.h"

// Why a sound file could not be opened as the new sound track of an AVI file.
enum class AviAudioError {
  None,
  NoHandler,
  BadFormat,
  Memory,
  FileRead,
  FileOpen,
  Unknown,
  NoStream,
  NotEditable
};

// An error of the AVI layer, with the file it concerns in its text.
class EAviError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Whether the file begins as an AVI file does ("RIFF", a size, "AVI "): only such a video is
// copied with another sound track. False for a file that cannot be read.
bool IsAviFile(const std::string& path);

// An AVI file opened for reading, whose picture can be written into a new AVI file together with
// another sound track. The picture's packets are copied unchanged; the sound is the first stream of
// a sound file, copied as PCM at its own rate, channels and bits. Nothing is decoded or encoded, and
// the copy streams packet by packet, so memory stays flat whatever the video's size.
class AviFile {
public:
  AviFile();
  ~AviFile();
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;

  // Opens an AVI file with at least one video stream. Answers an empty text on success, else what
  // went wrong; the object is then closed.
  std::string Open(const std::string& path);
  bool IsOpen() const;

  int Width() const;
  int Height() const;
  // The video stream's time scale: the denominator of its frame duration.
  int TimeScale() const;
  bool HasAudio() const;

  // Takes the first stream of a sound file as the sound track of the copy, in place of the AVI's
  // own. On failure the earlier sound track stays and the error says why.
  AviAudioError ReplaceAudio(const std::string& soundPath);

  // Writes the picture and the sound track into a new AVI file, through a temporary file in the
  // target's folder that is renamed when everything is written: a failure leaves an earlier file
  // of that name as it was. Throws EAviError naming the file and what failed.
  void SaveAs(const std::string& path) const;

  void Close();

private:
  // Loads the library behind this class at the first call; throws EAviError when it cannot.
  AviBackend& Backend();

  std::unique_ptr<AviBackend> backend_;
};
