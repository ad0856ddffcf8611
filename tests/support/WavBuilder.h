#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TStream;

// Writes RIFF files byte by byte, so a test can say exactly what lies in them: sizes that lie,
// missing pad bytes, odd chunks, anything.
class WavBuilder {
public:
  // "RIFF" (or another id), the size, "WAVE". Without a size, str() fills in the true one.
  WavBuilder& Riff(std::optional<uint32_t> size = std::nullopt, std::string_view id = "RIFF");
  // An id is written as given: four bytes for a well-formed one.
  WavBuilder& Id(std::string_view id);
  WavBuilder& U16(uint16_t value);
  WavBuilder& U32(uint32_t value);
  WavBuilder& Raw(std::string_view bytes);
  WavBuilder& Pad();
  // Id, the body's size, the body and a pad byte after an odd body.
  WavBuilder& Chunk(std::string_view id, std::string_view body);
  // Only the header, with whatever size the test wants.
  WavBuilder& ChunkHeader(std::string_view id, uint32_t size);
  // A "fmt " chunk holding a PCM record of recordBytes (18, or 16 without the extra size).
  WavBuilder& Fmt(uint32_t rate, uint16_t bits, uint16_t channels, int recordBytes = 18);

  std::string str() const;
  // Writes str() at the stream's position and goes back to where it began.
  void WriteTo(TStream& stream) const;

  // The PCM record's bytes: tag 1, channels, rate, average, align, bits, extra size 0.
  static std::string PcmRecord(uint32_t rate, uint16_t bits, uint16_t channels);

private:
  std::string bytes_;
  std::optional<size_t> autoRiffSizeAt_;
};
