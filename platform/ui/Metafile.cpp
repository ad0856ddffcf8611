/*
 * Reads and writes a minimal enhanced metafile made of a header record, stretched-bitmap records
 * and an end record. LoadFromBytes walks the records by their sizes and rebuilds each bitmap
 * record as an in-memory BMP file for ReadBmp. It keeps the header bounds and each picture's
 * destination rectangle. StretchDrawOn maps those rectangles from the bounds onto a target
 * rectangle. MakeMetafile writes the same layout around one BMP file, with field offsets matching
 * what LoadFromBytes reads.
 */
#include "platform/ui/Metafile.h"

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Bmp.h"
#include "platform/ui/Canvas.h"
#include "platform/core/LittleEndian.h"

namespace {

constexpr uint32_t kHeaderRecord = 1, kEndRecord = 14, kStretchDibRecord = 81;
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
// Header fields run to byte 88, the signature sitting at 40 after type, size, bounds and frame.
// The bitmap record's fixed part ends at 80, and the end record is five 32-bit words.
constexpr size_t kHeaderSize = 88, kStretchDibSize = 80, kEndSize = 20, kBmpFileHeader = 14;

uint32_t Get32(const std::string& bytes, size_t at) { return GetLe32(bytes.data() + at); }
int32_t GetInt(const std::string& bytes, size_t at) { return static_cast<int32_t>(Get32(bytes, at)); }

void Put32(std::string& bytes, uint32_t value) { AppendLe32(bytes, value); }

// Four consecutive little-endian ints read as left, top, right, bottom.
TRect RectAt(const std::string& bytes, size_t at) {
  return {GetInt(bytes, at), GetInt(bytes, at + 4), GetInt(bytes, at + 8), GetInt(bytes, at + 12)};
}

// A coordinate computed wider than int, brought back into int's range: a damaged picture may
// give any 32-bit values, and the sums and scalings of such values must not overflow.
int ClampToInt(double value) { return static_cast<int>(std::clamp(value, double{INT_MIN}, double{INT_MAX})); }

}  // namespace

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Clear() {
  pictures_.clear();
  bounds_ = {};
}

bool TMetafile::LoadFromBytes(const std::string& bytes) {
  Clear();
  if (bytes.size() < kHeaderSize || Get32(bytes, 0) != kHeaderRecord || Get32(bytes, 40) != kSignature)
    return false;
  // The first record is also walked by the loop below, using the header's own size to skip it.
  bounds_ = RectAt(bytes, 8);
  std::vector<Picture> pictures;
  size_t at = 0;
  // Each record needs at least its type and size words; trailing bytes shorter than that are
  // ignored.
  while (at + 8 <= bytes.size()) {
    uint32_t type = Get32(bytes, at);
    uint32_t size = Get32(bytes, at + 4);
    // at + 8 <= bytes.size() holds here, so the subtraction cannot wrap. A size under 8 would
    // stall or go backwards, so it is rejected along with unaligned or overlong sizes.
    if (size < 8 || size % 4 != 0 || size > bytes.size() - at) return false;
    if (type == kEndRecord) break;
    // Shorter records of this type, and every other type, are skipped by size.
    if (type == kStretchDibRecord && size >= kStretchDibSize) {
      uint32_t bmiOffset = Get32(bytes, at + 48), bmiSize = Get32(bytes, at + 52);
      uint32_t bitsOffset = Get32(bytes, at + 56), bitsSize = Get32(bytes, at + 60);
      // Sums are taken in 64 bits so huge offsets cannot wrap past the check; bmiSize must hold at
      // least a 40-byte info header.
      if (uint64_t{bmiOffset} + bmiSize > size || uint64_t{bitsOffset} + bitsSize > size || bmiSize < 40)
        return false;
      // A BMP file of the record's header and bits, for the one BMP reader of the layer.
      std::string bmp = "BM";
      // E.g. a 40-byte header and 400 bytes of bits give a 454-byte file with pixels at offset 54.
      Put32(bmp, static_cast<uint32_t>(kBmpFileHeader + bmiSize + bitsSize));
      Put32(bmp, 0);
      Put32(bmp, static_cast<uint32_t>(kBmpFileHeader + bmiSize));
      bmp += bytes.substr(at + bmiOffset, bmiSize) + bytes.substr(at + bitsOffset, bitsSize);
      Picture picture;
      // Destination x and y sit at offsets 24 and 28, width and height at 72 and 76, as
      // MakeMetafile writes them.
      int32_t x = GetInt(bytes, at + 24), y = GetInt(bytes, at + 28);
      picture.dest = {x, y, ClampToInt(static_cast<double>(x) + GetInt(bytes, at + 72)),
                      ClampToInt(static_cast<double>(y) + GetInt(bytes, at + 76))};
      picture.bitmap = std::make_unique<TBitmap>();
      try {
        size_t used = 0;
        picture.bitmap->SetImage(ReadBmp(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), used));
      } catch (const EInvalidGraphic&) {
        // Any failure returns before pictures_ is assigned, so it stays empty.
        return false;
      }
      pictures.push_back(std::move(picture));
    }
    at += size;
  }
  pictures_ = std::move(pictures);
  // A well-formed metafile without any bitmap record still returns false.
  return !pictures_.empty();
}

void TMetafile::StretchDrawOn(TCanvas& canvas, const TRect& rect) const {
  // From the picture's bounds onto rect, one axis at a time.
  auto map = [](int value, int from, int to, int onFrom, int onTo) {
    // A span of at least 1 avoids dividing by zero when the bounds are flat.
    double span = std::max(1.0, static_cast<double>(to) - from);
    double onSpan = static_cast<double>(onTo) - onFrom;
    // E.g. bounds 0 to 100 onto 10 to 210: x = 100 gives 10 + trunc(100 * 200 / 100) = 210.
    return ClampToInt(onFrom + std::trunc((static_cast<double>(value) - from) * onSpan / span));
  };
  auto mapX = [&](int x) { return map(x, bounds_.Left, bounds_.Right, rect.Left, rect.Right); };
  auto mapY = [&](int y) { return map(y, bounds_.Top, bounds_.Bottom, rect.Top, rect.Bottom); };
  for (const Picture& picture : pictures_)
    canvas.StretchDraw({mapX(picture.dest.Left), mapY(picture.dest.Top), mapX(picture.dest.Right),
                        mapY(picture.dest.Bottom)},
                       *picture.bitmap);
}

std::string MakeMetafile(const std::string& bmpFile) {
  // Input without the 14-byte file header and a 40-byte info header gives an empty string.
  if (bmpFile.size() < kBmpFileHeader + 40) return "";
  // Offset 10 of a BMP file header holds where the pixels start; the info header and any palette
  // lie between byte 14 and there.
  uint32_t pixelsAt = Get32(bmpFile, 10);
  if (pixelsAt < kBmpFileHeader + 40 || pixelsAt > bmpFile.size()) return "";
  std::string info = bmpFile.substr(kBmpFileHeader, pixelsAt - kBmpFileHeader);
  std::string bits = bmpFile.substr(pixelsAt);
  while (info.size() % 4) info += '\0';
  while (bits.size() % 4) bits += '\0';
  // Wide enough that a hostile header's extremes neither overflow nor flip sign.
  int64_t width = GetInt(info, 4), height = GetInt(info, 8);
  // A negative BMP height marks top-down rows; only the counts written here use its absolute
  // value, and the info bytes keep the sign.
  if (height < 0) height = -height;
  std::string record;
  Put32(record, kStretchDibRecord);
  // Record layout: type, size, four bound words, six position words, then offsets and sizes,
  // usage, raster operation and destination size, 80 bytes before the info and bits.
  Put32(record, static_cast<uint32_t>(kStretchDibSize + info.size() + bits.size()));
  for (int64_t v : {int64_t{0}, int64_t{0}, width - 1, height - 1})
    Put32(record, static_cast<uint32_t>(v));  // bounds
  for (int64_t v : {int64_t{0}, int64_t{0}, int64_t{0}, int64_t{0}, width, height})
    Put32(record, static_cast<uint32_t>(v));  // dest x,y; src x,y,w,h
  Put32(record, kStretchDibSize);
  Put32(record, static_cast<uint32_t>(info.size()));
  Put32(record, static_cast<uint32_t>(kStretchDibSize + info.size()));
  Put32(record, static_cast<uint32_t>(bits.size()));
  Put32(record, 0);           // DIB_RGB_COLORS
  Put32(record, 0x00CC0020);  // SRCCOPY
  Put32(record, static_cast<uint32_t>(width));
  Put32(record, static_cast<uint32_t>(height));
  record += info + bits;
  std::string end;
  // The end record's size is written both first and last.
  for (uint32_t v : {kEndRecord, static_cast<uint32_t>(kEndSize), 0u, 16u, static_cast<uint32_t>(kEndSize)})
    Put32(end, v);
  std::string header;
  Put32(header, kHeaderRecord);
  Put32(header, kHeaderSize);
  // The header bounds span 0 to width and 0 to height, so StretchDrawOn maps the picture's
  // destination exactly onto the target rectangle.
  for (int64_t v : {int64_t{0}, int64_t{0}, width, height})
    Put32(header, static_cast<uint32_t>(v));  // bounds in pixels
  for (int64_t v : {int64_t{0}, int64_t{0}, width * 26, height * 26})
    Put32(header, static_cast<uint32_t>(v));  // frame, 0.01 mm
  Put32(header, kSignature);
  Put32(header, 0x10000);
  // The total covers all three records, matching the count written next.
  Put32(header, static_cast<uint32_t>(kHeaderSize + record.size() + end.size()));
  Put32(header, 3);                              // records
  Put32(header, 1);                              // handles (one reserved) and reserved 16 bits
  for (int i = 0; i < 3; ++i) Put32(header, 0);  // description, palette
  for (int32_t v : {1024, 768, 320, 240}) Put32(header, static_cast<uint32_t>(v));  // device px, mm
  return header + record + end;
}
