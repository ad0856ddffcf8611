/*
 * Parses and writes BMP images so that an image lying among others in one buffer is read from
 * exactly its own bytes. ReadLayout checks the file header, info header, bit masks and palette
 * against the bytes given, and works out where the pixels start and where the image ends.
 * BmpExtent returns only that end. ReadBmp then decodes every row through DecodeRow into a BGR888
 * QImage, turning bottom-up files right side up. WriteBmp emits a 24-bit bottom-up file with a
 * 40-byte info header, and every failure is raised through Fail as EInvalidGraphic.
 */
#include "platform/ui/Bmp.h"

#include <QImage>
#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kFileHeader = 14;
// A header of exactly this size keeps its bit masks after itself; longer ones hold them inside.
constexpr size_t kInfoHeader = 40;
constexpr int64_t kMaxSide = 65535;
// 2^26 = 67,108,864 pixels, so 8192 x 8192 passes and 8193 x 8192 fails. With kMaxSide this also
// keeps width * bits and rowSize * height far from overflowing 64 bits.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// Little-endian; p[3] is widened first, because shifting a promoted int left by 24 could overflow
// into the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
void Put16(std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

[[noreturn]] void Fail(const std::string& what) { throw EInvalidGraphic("invalid bitmap: " + what); }

// What the headers say, checked against the bytes available.
struct BmpLayout {
  int64_t width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = 0;
  // Core headers store palette entries as three bytes, info headers as four.
  size_t paletteAt = 0, paletteEntries = 0, paletteEntrySize = 4;
  uint32_t masks[3] = {0, 0, 0};
  // All offsets count from data; extent is pixelsAt + rowSize * height, the whole image's byte
  // count.
  size_t pixelsAt = 0, rowSize = 0, extent = 0;
};

// The headers and bit masks must lie in data[0, size); the rest is checked against available.
BmpLayout ReadLayout(const uint8_t* data, size_t size, size_t available) {
  BmpLayout l;
  // Eighteen bytes: the 14-byte file header plus the 4-byte header size read at offset 14.
  if (size < kFileHeader + 4) Fail("fewer bytes than a header needs");
  if (data[0] != 'B' || data[1] != 'M') Fail("no BM signature");
  size_t headerSize = U32(data + 14);
  bool core = headerSize == 12;
  if (!core && (headerSize < kInfoHeader || headerSize > 124))
    Fail("unknown header size " + std::to_string(headerSize));
  // Headers are checked against size, the bytes actually given, not against available.
  if (kFileHeader + headerSize > size) Fail("header runs past the bytes given");
  const uint8_t* h = data + kFileHeader;
  if (core) {
    // Core headers hold 16-bit unsigned sizes, so width cannot be negative here and the file is
    // always bottom-up.
    l.width = U16(h + 4), l.height = U16(h + 6), l.bits = static_cast<int>(U16(h + 10));
    l.paletteEntrySize = 3;
  } else {
    // Signed, so that a negative height can mark a top-down file.
    l.width = static_cast<int32_t>(U32(h + 4));
    l.height = static_cast<int32_t>(U32(h + 8));
    l.bits = static_cast<int>(U16(h + 14));
    l.compression = U32(h + 16);
  }
  l.topDown = l.height < 0;
  l.height = std::abs(l.height);
  if (l.width < 0 || l.width > kMaxSide || l.height > kMaxSide || l.width * l.height > kMaxPixels)
    Fail("size " + std::to_string(l.width) + " x " + std::to_string(l.height) + " beyond limits");
  if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
    Fail(std::to_string(l.bits) + " bits a pixel");
  // Bit fields are accepted only for 16 and 32 bits; every other nonzero compression is refused.
  bool bitFields = l.compression == 3 && (l.bits == 16 || l.bits == 32);
  if (l.compression != 0 && !bitFields) Fail("compression " + std::to_string(l.compression));
  l.paletteAt = kFileHeader + headerSize;
  if (bitFields) {
    // A plain info header keeps its masks after itself; the longer ones hold them inside.
    size_t at = headerSize == kInfoHeader ? l.paletteAt : kFileHeader + kInfoHeader;
    if (at + 12 > size) Fail("bit masks run past the bytes given");
    for (int i = 0; i < 3; ++i) l.masks[i] = U32(data + at + 4 * i);
    if (headerSize == kInfoHeader) l.paletteAt += 12;
  } else if (l.bits == 16) {
    // Without bit fields, a 16-bit pixel holds 5 bits of each channel, red highest; masks[0] feeds
    // the red byte in DecodeRow.
    l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
  }
  if (l.bits <= 8) {
    size_t used = core ? 0 : U32(h + 32);
    size_t full = size_t(1) << l.bits;
    // A count of 0, or one above 2^bits, means the full table; for example, 8 bits with 0 gives
    // 256 entries.
    l.paletteEntries = used == 0 || used > full ? full : used;
  }
  size_t paletteEnd = l.paletteAt + l.paletteEntries * l.paletteEntrySize;
  // The palette and pixels are checked against available, since they may lie beyond the header
  // bytes.
  if (paletteEnd > available) Fail("palette runs past the bytes given");
  l.pixelsAt = U32(data + 10);
  if (l.pixelsAt < kFileHeader + headerSize || l.pixelsAt > available) Fail("pixel offset outside the image");
  // Bits a row, rounded up to whole 32-bit words: width 5 at 24 bits is 120 bits, giving 4 words
  // and 16 bytes.
  l.rowSize = static_cast<size_t>((l.width * l.bits + 31) / 32 * 4);
  // Computed in 64 bits, so a large row size times height cannot wrap before the comparison.
  uint64_t extent = l.pixelsAt + uint64_t(l.rowSize) * static_cast<uint64_t>(l.height);
  if (extent > available) Fail("pixels run past the bytes given");
  l.extent = static_cast<size_t>(extent);
  return l;
}

// Scales a masked field of a 16- or 32-bit pixel to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!(mask & 1)) mask >>= 1, ++shift;
  uint32_t v = (pixel >> shift) & mask;
  // The field's maximum maps to 255: a 5-bit field of 16 gives 16 * 255 / 31 = 131.
  return static_cast<uint8_t>(v * 255 / mask);
}

void DecodeRow(const BmpLayout& l, const uint8_t* data, const uint8_t* src, uint8_t* dst) {
  for (int64_t x = 0; x < l.width; ++x, dst += 3) {
    if (l.bits <= 8) {
      int64_t bit = x * l.bits;
      // Pixels are packed most significant bit first. At 4 bits, x = 0 shifts by 4 (high nibble)
      // and x = 1 by 0 (low nibble).
      uint32_t index = (src[bit / 8] >> (8 - l.bits - bit % 8)) & ((1u << l.bits) - 1);
      // An index past the palette's entries draws black.
      if (index >= l.paletteEntries) {
        dst[0] = dst[1] = dst[2] = 0;
        continue;
      }
      // Palette entries begin B, G, R, matching the destination's byte order.
      std::memcpy(dst, data + l.paletteAt + index * l.paletteEntrySize, 3);
    } else if (l.bits == 24) {
      std::memcpy(dst, src + 3 * x, 3);
    } else if (l.bits == 32 && l.compression == 0) {
      // A 32-bit pixel without bit fields is B, G, R plus a fourth byte, which is dropped.
      std::memcpy(dst, src + 4 * x, 3);
    } else {
      uint32_t pixel = l.bits == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
      // Destination bytes are B, G, R, so masks[2] feeds byte 0 and masks[0] byte 2.
      dst[0] = Channel(pixel, l.masks[2]), dst[1] = Channel(pixel, l.masks[1]),
      dst[2] = Channel(pixel, l.masks[0]);
    }
  }
}

}  // namespace

size_t BmpExtent(const uint8_t* data, size_t size, size_t available) {
  return ReadLayout(data, size, available).extent;
}

QImage ReadBmp(const uint8_t* data, size_t size, size_t& used) {
  // The whole buffer is given, so available equals size.
  BmpLayout l = ReadLayout(data, size, size);
  // used is set before the empty check, so a 0 x 0 image still consumes its bytes.
  used = l.extent;
  if (l.width == 0 || l.height == 0) return QImage();
  QImage image(static_cast<int>(l.width), static_cast<int>(l.height), QImage::Format_BGR888);
  // A null result here means QImage could not allocate the pixels.
  if (image.isNull()) Fail("no memory for " + std::to_string(l.width) + " x " + std::to_string(l.height));
  for (int64_t row = 0; row < l.height; ++row) {
    // Bottom-up rows fill from the end: with height 3, file row 0 lands at y = 2.
    int64_t y = l.topDown ? row : l.height - 1 - row;
    DecodeRow(l, data, data + l.pixelsAt + row * l.rowSize, image.scanLine(static_cast<int>(y)));
  }
  return image;
}

std::string WriteBmp(const QImage& image) {
  int width = image.isNull() ? 0 : image.width(), height = image.isNull() ? 0 : image.height();
  QImage bgr = image.isNull() ? image : image.convertToFormat(QImage::Format_BGR888);
  // Rows pad to four bytes: width 5 is 15 bytes, padded to 16.
  uint32_t rowSize = static_cast<uint32_t>((width * 3 + 3) / 4 * 4);
  uint32_t pixelBytes = rowSize * static_cast<uint32_t>(height);
  std::string out;
  out.reserve(kFileHeader + kInfoHeader + pixelBytes);
  out += "BM";
  Put32(out, static_cast<uint32_t>(kFileHeader + kInfoHeader) + pixelBytes);
  Put32(out, 0);
  Put32(out, kFileHeader + kInfoHeader);
  Put32(out, kInfoHeader);
  Put32(out, static_cast<uint32_t>(width));
  // A positive height stores the rows bottom-up, matching the loop below.
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixelBytes);
  // Resolution and colour-count fields, all zero.
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  std::string padding(rowSize - static_cast<uint32_t>(width) * 3, '\0');
  // A null image has height 0, so no rows follow the 54 header bytes.
  for (int y = height - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(bgr.constScanLine(y)), static_cast<size_t>(width) * 3);
    out += padding;
  }
  return out;
}
