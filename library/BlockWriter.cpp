/*
 * Streams a zlib-deflated block into dest behind a fixed-size header. The constructor reserves
 * zeroed header bytes at dest's position and starts deflate, and each Write feeds its data through
 * Deflate, which writes every filled output buffer straight to dest. Finish then ends the zlib
 * stream and goes back to fill in the header. After any failure, or after Finish, ok_ is false, so
 * later Writes return false and Finish returns 0.
 */
#include "library/BlockWriter.h"

#include <algorithm>
#include <limits>

#include "library/compStrm.h"
#include "platform/core/LittleEndian.h"
#include "platform/core/Stream.h"

namespace {

constexpr uint8_t kKindByte = 55;
constexpr int64_t kMaxLength = std::numeric_limits<int32_t>::max();
// Large enough that a file's block takes few writes, small enough to stay in the cache.
constexpr size_t kOutputPiece = 256 * 1024;
// Caps each handoff to zlib, because avail_in is a uInt and cannot hold a larger int64 size.
constexpr int64_t kInputPiece = 1 << 30;

}  // namespace

TBlockWriter::TBlockWriter(TStream& dest) : dest_(dest), start_(dest.GetPosition()), out_(kOutputPiece) {
  uint8_t header[kBlockHeaderSize] = {};
  dest_.WriteBuffer(header, kBlockHeaderSize);
  ok_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK;
}

TBlockWriter::~TBlockWriter() { deflateEnd(&z_); }

bool TBlockWriter::Deflate(int flush) {
  for (;;) {
    z_.next_out = out_.data();
    z_.avail_out = static_cast<uInt>(out_.size());
    int result = deflate(&z_, flush);
    size_t produced = out_.size() - z_.avail_out;
    if (result == Z_STREAM_ERROR) return false;
    compressed_ += static_cast<int64_t>(produced);
    if (compressed_ > kMaxLength) return false;
    if (produced > 0) dest_.WriteBuffer(out_.data(), static_cast<int32_t>(produced));
    // A full output buffer means deflate may have more to give, so the loop runs again. Without
    // Z_FINISH, it stops once all input is taken and space was left over.
    if (flush == Z_FINISH ? result == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out > 0) return true;
  }
}

bool TBlockWriter::Write(const void* data, int64_t size) {
  if (!ok_) return false;
  plain_ += size;
  if (plain_ > kMaxLength) return ok_ = false;
  const Bytef* next = static_cast<const Bytef*>(data);
  while (size > 0) {
    int64_t piece = std::min(size, kInputPiece);
    z_.next_in = const_cast<Bytef*>(next);
    z_.avail_in = static_cast<uInt>(piece);
    if (!Deflate(Z_NO_FLUSH)) return ok_ = false;
    next += piece;
    size -= piece;
  }
  return true;
}

int32_t TBlockWriter::Finish() {
  if (!ok_ || !Deflate(Z_FINISH)) return 0;
  ok_ = false;
  int64_t end = dest_.GetPosition();
  uint8_t header[kBlockHeaderSize] = {kKindByte};
  PutLe32(header + 16, static_cast<uint32_t>(compressed_));
  PutLe32(header + 20, static_cast<uint32_t>(plain_));
  PutLe32(header + 24, kBlockMagic);
  dest_.SetPosition(start_);
  dest_.WriteBuffer(header, kBlockHeaderSize);
  dest_.SetPosition(end);
  return static_cast<int32_t>(compressed_);
}
