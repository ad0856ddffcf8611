#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/Wave.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/Clipboard.h"
#include "tests/audio/pack/PackFixture.h"

// Bytes that tell every offset apart within 251 bytes: a shifted range never looks like the
// one wanted.
inline std::string Pattern(int count, int seed = 0) {
  std::string bytes(static_cast<size_t>(count), '\0');
  for (int i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((i + seed) % 251);
  return bytes;
}

inline std::string WaveImage(uint32_t rate, uint16_t bits, uint16_t channels, const std::string& pcm) {
  return WavBuilder().Riff().Fmt(rate, bits, channels).Chunk("data", pcm).str();
}

inline TWaveFormat Format(uint32_t rate, uint16_t bits, uint16_t channels) {
  TWaveFormat format;
  MakePCMWaveFormatEx(format, rate, bits, channels);
  return format;
}

inline std::string Contents(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// An in-process clipboard in the system's place for each test.
class ClipboardTest : public ::testing::Test {
protected:
  ClipboardTest() { previous_ = SetClipboard(&board); }
  ~ClipboardTest() override { SetClipboard(previous_); }

  // The whole block of a format, as the clipboard holds it.
  std::string Block(uint32_t format) {
    auto block = board.GetData(format);
    return block ? std::string(reinterpret_cast<const char*>(block->Data()), block->Size()) : std::string();
  }
  void Put(uint32_t format, const std::string& bytes) { board.SetData(format, {bytes.begin(), bytes.end()}); }

  TMemoryClipboard board;

private:
  TClipboard* previous_ = nullptr;
};
