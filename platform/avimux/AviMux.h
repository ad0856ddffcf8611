#pragma once
#include <memory>
#include <string>

#include "platform/avi/AviBackend.h"
#include "platform/avi/AviFile.h"

// AVI files read and written through libavformat: the picture's packets are copied unchanged and
// the sound is the first stream of a sound file, copied as PCM. Nothing is decoded or encoded.
class AviMux : public AviBackend {
public:
  AviMux();
  ~AviMux() override;

  std::string Open(const std::string& path) override;
  bool IsOpen() const override;
  int Width() const override;
  int Height() const override;
  int TimeScale() const override;
  bool HasAudio() const override;
  AviAudioError ReplaceAudio(const std::string& soundPath) override;
  void SaveAs(const std::string& path) const override;
  void Close() override;

private:
  struct Input;
  std::unique_ptr<Input> video_;
  std::unique_ptr<Input> audio_;  // the replacing sound file, when there is one
};
