/*
 * Holds a 24-bit bitmap as a QImage in Format_BGR888, three bytes per pixel in blue, green, red
 * order, with a canvas that draws into it. Every change of the image points the canvas at it again
 * and calls Changed. Loading reads the BMP headers first, and the extent they give decides how
 * many bytes are taken from the stream.
 */
#include "platform/ui/Bitmap.h"

#include <climits>
#include <cstring>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "platform/ui/Bmp.h"

TBitmap::TBitmap() { canvas_.SetImage(&image_); }

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  // Negative sizes count as 0, and a zero width or height leaves a null image.
  width = std::max(0, width), height = std::max(0, height);
  if (width == Width() && height == Height()) return;
  QImage grown;
  if (width > 0 && height > 0) {
    grown = QImage(width, height, QImage::Format_BGR888);
    if (grown.isNull())
      throw EInvalidGraphic("no memory for a bitmap of " + std::to_string(width) + " x " +
                            std::to_string(height));
    grown.fill(Qt::white);
    // Old pixels are kept where old and new sizes overlap and the rest is white: a 10 x 4 bitmap
    // resized to 20 x 2 keeps 30 bytes (10 pixels) of each of its first 2 rows.
    int keepW = std::min(width, Width()) * 3, keepH = std::min(height, Height());
    for (int y = 0; y < keepH; ++y)
      std::memcpy(grown.scanLine(y), image_.constScanLine(y), static_cast<size_t>(keepW));
  }
  image_ = grown;
  // The canvas is pointed at the image again after the assignment.
  canvas_.SetImage(&image_);
  Changed();
}

uint8_t* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= Height())
    throw ERangeError("scan line " + std::to_string(row) + " outside a bitmap of height " +
                      std::to_string(Height()));
  return image_.scanLine(row);
}

const uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= Height())
    throw ERangeError("scan line " + std::to_string(row) + " outside a bitmap of height " +
                      std::to_string(Height()));
  return image_.constScanLine(row);
}

void TBitmap::SetImage(const QImage& image) {
  // Every image is converted, so scan lines always have the BGR layout; a zero-sized image becomes
  // the null image.
  image_ = image.isNull() || image.width() == 0 || image.height() == 0
               ? QImage()
               : image.convertToFormat(QImage::Format_BGR888);
  canvas_.SetImage(&image_);
  Changed();
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  transparent_ = other.transparent_;
  transparentMode_ = other.transparentMode_;
  transparentColor_ = other.transparentColor_;
  SetImage(other.image_);
}

TColor TBitmap::TransparentColor() const {
  // In automatic mode the colour is that of the bottom-left pixel, whose three bytes are reversed
  // from BGR into RGB; an empty bitmap answers the stored colour.
  if (transparentMode_ == tmFixed || Empty()) return transparentColor_;
  const uint8_t* p = image_.constScanLine(Height() - 1);
  return RGB(p[2], p[1], p[0]);
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  // Setting a colour also fixes the mode, so TransparentColor stops following the pixels.
  transparentMode_ = tmFixed;
}

namespace {
void ReadExactly(TStream& stream, uint8_t* buffer, size_t count) {
  // Read takes an int32_t count, so larger counts are refused before the cast, and a short read is
  // an error.
  if (count > INT32_MAX || stream.Read(buffer, static_cast<int32_t>(count)) != static_cast<int32_t>(count))
    throw EInvalidGraphic("invalid bitmap: the stream gave fewer bytes than it holds");
}
}  // namespace

void TBitmap::LoadFromStream(TStream& stream) {
  int64_t position = stream.Seek(int64_t(0), TSeekOrigin::soCurrent);
  // The bytes from the current position to the stream's end; when none are left, the bitmap
  // becomes empty.
  int64_t left = stream.GetSize() - position;
  if (left <= 0) {
    SetImage(QImage());
    return;
  }
  // The headers first, to learn the image's extent before reading (or allocating) more.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(left, kBmpHeaderBytes)));
  ReadExactly(stream, bytes.data(), bytes.size());
  size_t extent = BmpExtent(bytes.data(), bytes.size(), static_cast<size_t>(left));
  size_t prefix = bytes.size();
  if (extent > prefix) {
    bytes.resize(extent);
    // Only the bytes past the headers already read are fetched, into the grown buffer right after
    // them.
    ReadExactly(stream, bytes.data() + prefix, extent - prefix);
  } else {
    // The image ended inside the headers read: step back to its end.
    stream.Seek(position + static_cast<int64_t>(extent), TSeekOrigin::soBeginning);
  }
  size_t used;
  SetImage(ReadBmp(bytes.data(), extent, used));
}

void TBitmap::SaveToStream(TStream& stream) const {
  std::string bytes = WriteBmp(image_);
  // A short write is an error.
  if (stream.Write(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
    throw EWriteError("bitmap: the stream took fewer bytes than written");
}
