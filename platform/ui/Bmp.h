#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Exception.h"

class QImage;

class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};

// BMP images of our own, so that one image among several back to back is read from exactly its
// own bytes and never past them.

// Checks the headers in data[0, size) against the bytes available from data on (at least
// size) and answers how many bytes the whole image takes: headers, palette and pixels. Raises
// EInvalidGraphic when the headers are damaged, unsupported, beyond sane limits or need more
// bytes than there are. The first 150 bytes (or all there are) hold every header.
constexpr size_t kBmpHeaderBytes = 14 + 124 + 12;
size_t BmpExtent(const uint8_t* data, size_t size, size_t available);

// Reads one BMP image (1, 4, 8, 16, 24 or 32 bits a pixel, uncompressed or with bit fields)
// into a 24-bit image; a 0 x 0 image reads as a null image. used gets BmpExtent.
QImage ReadBmp(const uint8_t* data, size_t size, size_t& used);

// A 24-bit bottom-up BMP of a BGR888 image; a null image gives the 54-byte header of a 0 x 0 image.
std::string WriteBmp(const QImage& image);
