#include "library/compStrm.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "library/mymemorystream.h"
#include "platform/core/MemoryStream.h"

namespace {

constexpr uint8_t kKindByte = 55;
constexpr int64_t kMaxPlain = std::numeric_limits<int32_t>::max();
// Deflate never expands data more than about 1032 to 1, so a buffer sized beyond that for
// the compressed bytes at hand would only ever be filled by a lie in U.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kFirstBuffer = 64 * 1024;
constexpr uInt kInputChunk = 256 * 1024;

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe32(const uint8_t* at) {
  return at[0] | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

struct BlockHeader {
  int32_t compressed = 0;
  int32_t plain = 0;
  uint32_t magic = 0;
};

BlockHeader ParseHeader(const uint8_t (&bytes)[kBlockHeaderSize]) {
  return {static_cast<int32_t>(GetLe32(bytes + 16)), static_cast<int32_t>(GetLe32(bytes + 20)),
          GetLe32(bytes + 24)};
}

// Holds a TMymemoryStream source's lock until the reader returns, whichever way it leaves.
class SourceLock {
public:
  explicit SourceLock(TStream* source) : stream_(dynamic_cast<TMymemoryStream*>(source)) {
    if (stream_) stream_->Lock();
  }
  ~SourceLock() {
    if (stream_) stream_->UnLock();
  }
  SourceLock(const SourceLock&) = delete;
  SourceLock& operator=(const SourceLock&) = delete;

private:
  TMymemoryStream* stream_;
};

class Inflater {
public:
  Inflater() { ok_ = inflateInit(&stream_) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool Ok() const { return ok_; }
  z_stream& Stream() { return stream_; }

private:
  z_stream stream_{};
  bool ok_ = false;
};

// Inflates the compressed bytes that follow in source straight into out's memory, growing it
// by doubling up to limit bytes. Answers the plain length (out may be longer), or -1 for bad
// data or data beyond the limit.
int64_t InflateInto(TStream& source, int64_t compressed, int64_t limit, int64_t planned, TMemoryStream& out) {
  Inflater inflater;
  if (!inflater.Ok()) return -1;
  z_stream& z = inflater.Stream();
  std::vector<uint8_t> input(static_cast<size_t>(std::min<int64_t>(compressed, kInputChunk)) + 1);
  int64_t unread = compressed;
  auto giveRoom = [&](int64_t size) {
    int64_t produced = static_cast<int64_t>(z.total_out);
    out.SetSize(static_cast<int32_t>(size));
    z.next_out = static_cast<Bytef*>(out.Memory()) + produced;
    z.avail_out = static_cast<uInt>(size - produced);
  };
  // One byte beyond the plan lets inflate read the stream's trailer in the same call, rather
  // than stop with a full buffer and make it grow.
  giveRoom(std::clamp(planned + 1, std::min(kFirstBuffer, limit), limit));
  for (;;) {
    if (z.avail_in == 0 && unread > 0) {
      uInt n = static_cast<uInt>(std::min<int64_t>(unread, kInputChunk));
      source.ReadBuffer(input.data(), static_cast<int32_t>(n));
      unread -= n;
      z.next_in = input.data();
      z.avail_in = n;
    }
    int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) return static_cast<int64_t>(z.total_out);
    if (result != Z_OK && result != Z_BUF_ERROR) return -1;
    if (z.avail_out == 0) {
      // At the limit inflate gets one more call with no room: it may only have the trailer left.
      if (out.GetSize() >= limit) {
        if (result == Z_BUF_ERROR) return -1;
        continue;
      }
      giveRoom(std::min(out.GetSize() * 2, limit));
    } else if (z.avail_in == 0 && unread == 0) {
      return -1;  // the compressed bytes end before the zlib stream does
    }
  }
}

// What a destination held before the reader wrote into it, put back when the read fails.
class SavedContent {
public:
  explicit SavedContent(TMemoryStream& stream) : stream_(stream), position_(stream.GetPosition()) {
    auto* p = static_cast<const uint8_t*>(stream.Memory());
    if (p) bytes_.assign(p, p + stream.GetSize());
  }
  void Restore() {
    stream_.SetSize(static_cast<int32_t>(bytes_.size()));
    if (!bytes_.empty()) std::memcpy(stream_.Memory(), bytes_.data(), bytes_.size());
    stream_.SetPosition(position_);
  }

private:
  TMemoryStream& stream_;
  int64_t position_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

int32_t AddToCStream(TMemoryStream* source, TStream* dest) {
  if (!source || !dest) return 0;
  int64_t plainSize = source->GetSize();
  source->Seek(int64_t{0}, TSeekOrigin::soEnd);
  uLongf compressedSize = compressBound(static_cast<uLong>(plainSize));
  std::unique_ptr<Bytef[]> compressed(new Bytef[compressedSize]);
  int result = compress2(compressed.get(), &compressedSize, static_cast<const Bytef*>(source->Memory()),
                         static_cast<uLong>(plainSize), Z_DEFAULT_COMPRESSION);
  if (result != Z_OK || compressedSize > static_cast<uLongf>(std::numeric_limits<int32_t>::max())) return 0;
  uint8_t header[kBlockHeaderSize] = {kKindByte};
  PutLe32(header + 16, static_cast<uint32_t>(compressedSize));
  PutLe32(header + 20, static_cast<uint32_t>(plainSize));
  PutLe32(header + 24, kBlockMagic);
  dest->WriteBuffer(header, kBlockHeaderSize);
  dest->WriteBuffer(compressed.get(), static_cast<int32_t>(compressedSize));
  return static_cast<int32_t>(compressedSize);
}

int64_t ReadPacket(TStream* source, TMemoryStream* dest) {
  if (!source) return 0;
  SourceLock lock(source);
  if (!dest) return 0;
  int64_t start = source->GetPosition();
  int64_t size = source->GetSize();
  if (start + kBlockHeaderSize >= size) return 0;
  uint8_t bytes[kBlockHeaderSize];
  source->ReadBuffer(bytes, kBlockHeaderSize);
  BlockHeader header = ParseHeader(bytes);
  if (header.magic != kBlockMagic) return 0;
  int64_t end = start + kBlockHeaderSize + header.compressed;
  if (header.compressed < 0 || header.plain < 0 || end > size) {
    source->SetPosition(start);
    return 0;
  }
  int64_t limit = std::min(32 * int64_t{header.plain} + 64, kMaxPlain);
  int64_t planned = std::min(int64_t{header.plain}, kMaxInflateRatio * header.compressed + 64);
  // Callers pass empty destinations, so keeping the old content costs nothing in practice.
  SavedContent old(*dest);
  int64_t produced = InflateInto(*source, header.compressed, limit, planned, *dest);
  source->SetPosition(end);
  if (produced < 0) {
    old.Restore();
    return 0;
  }
  dest->SetSize(static_cast<int32_t>(produced));
  dest->SetPosition(0);
  return end;
}

namespace {

// Replaces stream's content by what transform made of it into a new stream, when it succeeded.
template <typename Transform>
bool ReplaceContent(TMemoryStream* stream, Transform transform) {
  if (!stream) return false;
  TMemoryStream result;
  if (transform(stream, &result) == 0) return false;
  stream->Clear();
  result.SetPosition(0);
  stream->CopyFrom(result, result.GetSize());
  return true;
}

}  // namespace

bool PackStream(TMemoryStream* stream) { return ReplaceContent(stream, AddToCStream); }

bool UnpackStream(TMemoryStream* stream) { return ReplaceContent(stream, ReadPacket); }
