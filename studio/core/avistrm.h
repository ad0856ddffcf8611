#pragma once
#include <stdexcept>
#include <string>

#include "platform/avi/AviFile.h"

// The sound track of a copy of an AVI file cannot be replaced; the text is fixed by its cause.
class EAVIError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An AVI file opened for reading, whose picture is saved with another sound track: the studio puts
// its mix into a copy of the project's video.
class TAVI {
public:
  // Opens the file when it exists; a file that cannot be opened shows an error box and leaves the
  // object without a file (result() is not 0).
  explicit TAVI(const std::string& fileName);
  ~TAVI();

  // Replaces the sound track by the first stream of a sound file; throws EAVIError with a fixed text.
  void addaudio(const std::string& waveFileName);
  // Writes the picture and the sound track into a new AVI file; throws EAviError naming the file.
  void SaveAs(const std::string& fileName);
  // The frame getter and drawing handles: this program never opens them.
  void CloseDraw() {}

  const std::string& FileName() const { return fileName_; }
  // 0 when the file opened.
  int result() const { return result_; }
  int Width() const { return file_.Width(); }
  int Height() const { return file_.Height(); }
  int TimeScale() const { return file_.TimeScale(); }

private:
  std::string fileName_;
  int result_ = 0;
  AviFile file_;
};
