#pragma once
#include <string>

enum class AviAudioError;

// What the library that reads and writes AVI files gives the AviFile in front of it. The library
// is loaded with the first file opened, so a program that never copies a video never maps it and
// the many libraries it stands on.
class AviBackend {
public:
  virtual ~AviBackend() = default;
  virtual std::string Open(const std::string& path) = 0;
  virtual bool IsOpen() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int TimeScale() const = 0;
  virtual bool HasAudio() const = 0;
  virtual AviAudioError ReplaceAudio(const std::string& soundPath) = 0;
  virtual void SaveAs(const std::string& path) const = 0;
  virtual void Close() = 0;
};

// The library's file name (it lies beside the library that loads it) and the function it makes
// its backend with.
inline constexpr const char* kAviBackendLibrary = "libsv_platform_avimux.so";
inline constexpr const char* kAviBackendFactory = "SvNewAviBackend";
