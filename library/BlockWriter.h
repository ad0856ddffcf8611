#pragma once
#include <zlib.h>

#include <cstdint>
#include <vector>

class TStream;

// One compressed block written piece by piece straight into a seekable stream: the header's
// place is kept at dest's position, each piece is deflated into dest as it comes (through a
// small buffer, never one the size of the block), and Finish ends the zlib stream and fills in
// the header. The compressed bytes are those of zlib's whole-buffer compression at the default
// level, however the plain data is cut into pieces.
class TBlockWriter {
public:
  explicit TBlockWriter(TStream& dest);
  ~TBlockWriter();
  TBlockWriter(const TBlockWriter&) = delete;
  TBlockWriter& operator=(const TBlockWriter&) = delete;

  // False when zlib fails or the plain data would pass 2^31 - 1 bytes; the block is then void.
  bool Write(const void* data, int64_t size);
  // Ends the block and leaves dest after it: answers C, or 0 when the block is void or its
  // compressed data would pass 2^31 - 1 bytes (dest then holds a partial block from the start).
  int32_t Finish();
  // Where the block starts in dest.
  int64_t Start() const { return start_; }

private:
  bool Deflate(int flush);

  TStream& dest_;
  int64_t start_;
  z_stream z_{};
  bool ok_ = false;
  int64_t plain_ = 0;
  int64_t compressed_ = 0;
  std::vector<Bytef> out_;
};
