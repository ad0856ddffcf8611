#pragma once
#include "audio/WaveScale.h"
#include "audio/player/waveplayer.h"
#include "platform/core/Paths.h"
#include "tests/audio/pack/PackFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The virtual device at 8000 Hz with refills ticked by hand, a sound component on it, and a
// folder for the files the players open.
class PlayerTest : public ::testing::Test {
protected:
  // Writes the image to a file of that name and opens a player on it.
  std::unique_ptr<tAudioPlayer> OpenPlayer(const std::string& file, const std::string& image) {
    WriteFileBytes(dir.file(file), image);
    auto player = std::make_unique<tAudioPlayer>(nullptr);
    player->SetDXSound(&dx);
    player->Open(dir.file(file));
    return player;
  }

  PlayFixture f;
  TempDir dir;
  TDXSound dx{f.sound().system()};
};

// A WAV image whose data are these bytes.
inline std::string WavOf(uint32_t rate, uint16_t bits, uint16_t channels, const std::string& data) {
  return WavBuilder().Riff().Fmt(rate, bits, channels).Chunk("data", data).str();
}

// The little-endian 32-bit value at that offset of a file's bytes.
inline uint32_t ReadU32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes.at(offset + i))) << (8 * i);
  return value;
}

inline std::vector<int> Zeros(int count) { return std::vector<int>(size_t(count), 0); }
