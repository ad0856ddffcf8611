/*
 * Builds a RIFF file as an appended string of bytes. Each call adds to bytes_ and returns the
 * builder, so calls chain in file order. Riff may leave its size to be filled in: it marks where
 * that field lies, and str() writes the true size into a copy, so more can still be added
 * afterwards.
 */
#include "tests/support/WavBuilder.h"

#include "platform/core/Stream.h"

namespace {
std::string LittleEndian(uint64_t value, int bytes) {
  std::string out;
  // Low byte first: 0x12345678 in four bytes becomes 78 56 34 12.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}
}  // namespace

WavBuilder& WavBuilder::Riff(std::optional<uint32_t> size, std::string_view id) {
  Id(id);
  // Holds the offset of the size field, four bytes past wherever the id began.
  if (!size) autoRiffSizeAt_ = bytes_.size();
  U32(size.value_or(0));
  return Id("WAVE");
}

WavBuilder& WavBuilder::Id(std::string_view id) { return Raw(id); }

WavBuilder& WavBuilder::U16(uint16_t value) { return Raw(LittleEndian(value, 2)); }

WavBuilder& WavBuilder::U32(uint32_t value) { return Raw(LittleEndian(value, 4)); }

WavBuilder& WavBuilder::Raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

WavBuilder& WavBuilder::Pad() { return Raw(std::string(1, '\0')); }

WavBuilder& WavBuilder::Chunk(std::string_view id, std::string_view body) {
  ChunkHeader(id, static_cast<uint32_t>(body.size())).Raw(body);
  // The pad byte follows the body but is not counted in the chunk size.
  return body.size() % 2 ? Pad() : *this;
}

WavBuilder& WavBuilder::ChunkHeader(std::string_view id, uint32_t size) { return Id(id).U32(size); }

WavBuilder& WavBuilder::Fmt(uint32_t rate, uint16_t bits, uint16_t channels, int recordBytes) {
  // An 18-byte record cut to 16 drops the extra-size field.
  return Chunk("fmt ", PcmRecord(rate, bits, channels).substr(0, static_cast<size_t>(recordBytes)));
}

std::string WavBuilder::str() const {
  std::string out = bytes_;
  if (autoRiffSizeAt_)
    out.replace(*autoRiffSizeAt_, 4, LittleEndian(out.size() - 8 - (*autoRiffSizeAt_ - 4), 4));
  return out;
}

void WavBuilder::WriteTo(TStream& stream) const {
  std::string out = str();
  int64_t start = stream.GetPosition();
  stream.WriteBuffer(out.data(), static_cast<int32_t>(out.size()));
  // The stream goes back to the start of what was written, so a reader can take it from there.
  stream.SetPosition(start);
}

std::string WavBuilder::PcmRecord(uint32_t rate, uint16_t bits, uint16_t channels) {
  // For 44100 Hz, 16 bits and 2 channels, align is 4 and the average is 176400 bytes per second.
  uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
  return LittleEndian(1, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
         LittleEndian(uint64_t{align} * rate, 4) + LittleEndian(align, 2) + LittleEndian(bits, 2) +
         LittleEndian(0, 2);
}
