#include "audio/pack/PlaySoundFile.h"

#include "audio/Wave.h"
#include "audio/pack/PcmFormatOf.h"
#include "platform/core/FileStream.h"
#include "platform/core/Paths.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::mutex soundMutex;
// The sound a play without wait left playing; replaced by the next one.
std::unique_ptr<PlayBuffer> playingSound;

// The whole file in a play buffer, or null when it cannot be played.
std::unique_ptr<PlayBuffer> LoadSound(const std::string& fileName, SoundSystem& system) {
  if (!FileExists(fileName)) return nullptr;
  try {
    TWaveFileStream wave(fileName, fmOpenRead | fmShareDenyNone);
    wave.Open(false);
    const PcmFormat format = PcmFormatOf(wave.FormatRecord());
    // Read in pieces: the header's data size may claim far more than the file holds.
    std::vector<uint8_t> data;
    std::vector<uint8_t> piece(65536);
    for (int32_t got; (got = wave.Read(piece.data(), int32_t(piece.size()))) > 0;)
      data.insert(data.end(), piece.begin(), piece.begin() + got);
    if (format.blockAlign == 0 || data.size() < format.blockAlign) return nullptr;
    data.resize(data.size() - data.size() % format.blockAlign);
    auto buffer = system.CreatePlayBuffer(format, uint32_t(data.size()));
    buffer->Write(0, data.data(), uint32_t(data.size()));
    return buffer;
  } catch (const Exception&) {
    return nullptr;
  }
}

void WaitUntilPlayed(const PlayBuffer& buffer) {
  const auto frames = buffer.Size() / buffer.Format().blockAlign;
  const auto length = std::chrono::milliseconds(uint64_t(frames) * 1000 / buffer.Frequency());
  const auto deadline = std::chrono::steady_clock::now() + length + 1s;
  while (buffer.Playing() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
}

}  // namespace

bool PlaySoundFile(const std::string& fileName, bool wait, SoundSystem& system) {
  StopSoundFile();
  std::unique_ptr<PlayBuffer> sound = LoadSound(fileName, system);
  if (!sound) return false;
  sound->Play(false);
  if (wait) {
    WaitUntilPlayed(*sound);
    return true;
  }
  std::lock_guard lock(soundMutex);
  playingSound = std::move(sound);
  return true;
}

void StopSoundFile() {
  std::unique_ptr<PlayBuffer> sound;
  {
    std::lock_guard lock(soundMutex);
    sound = std::move(playingSound);
  }
}
