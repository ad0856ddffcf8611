#include "library/compStrm.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "library/BlockWriter.h"
#include "library/mymemorystream.h"
#include "platform/core/MemoryStream.h"

namespace {

constexpr int64_t kMaxPlain = std::numeric_limits<int32_t>::max();
// Deflate never expands data more than about 1032 to 1, so a buffer sized beyond that for
// the compressed bytes at hand would only ever be filled by a lie in U.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kFirstBuffer = 64 * 1024;
constexpr uInt kInputChunk = 256 * 1024;
constexpr int64_t kPlainPiece = 256 * 1024;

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

// Inflates the compressed bytes that follow in source into the room out gives, up to limit
// plain bytes. Output has GiveRoom(z, limit), called whenever inflate has filled the room it
// had (and once at the start): it takes what was written and sets z's next_out and avail_out
// (false stops the read); and Done(z), which takes the last bytes. Answers the plain length, or
// -1 for bad data, data beyond the limit or an output that stopped.
template <typename Output>
int64_t InflateInto(TStream& source, int64_t compressed, int64_t limit, Output& out) {
  Inflater inflater;
  if (!inflater.Ok()) return -1;
  z_stream& z = inflater.Stream();
  std::vector<uint8_t> input(static_cast<size_t>(std::min<int64_t>(compressed, kInputChunk)) + 1);
  int64_t unread = compressed;
  if (!out.GiveRoom(z, limit)) return -1;
  for (;;) {
    if (z.avail_in == 0 && unread > 0) {
      uInt n = static_cast<uInt>(std::min<int64_t>(unread, kInputChunk));
      source.ReadBuffer(input.data(), static_cast<int32_t>(n));
      unread -= n;
      z.next_in = input.data();
      z.avail_in = n;
    }
    int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) return out.Done(z) ? static_cast<int64_t>(z.total_out) : -1;
    if (result != Z_OK && result != Z_BUF_ERROR) return -1;
    if (z.avail_out == 0) {
      // At the limit inflate gets one more call with no room: it may only have the trailer left.
      if (static_cast<int64_t>(z.total_out) >= limit) {
        if (result == Z_BUF_ERROR) return -1;
        continue;
      }
      if (!out.GiveRoom(z, limit)) return -1;
    } else if (z.avail_in == 0 && unread == 0) {
      return -1;  // the compressed bytes end before the zlib stream does
    }
  }
}

// Inflates straight into a memory stream's memory, growing it by doubling.
class MemoryOutput {
public:
  MemoryOutput(TMemoryStream& out, int64_t planned) : out_(out), planned_(planned) {}
  bool GiveRoom(z_stream& z, int64_t limit) {
    // One byte beyond the plan lets inflate read the stream's trailer in the same call, rather
    // than stop with a full buffer and make it grow.
    int64_t size = first_ ? std::clamp(planned_ + 1, std::min(kFirstBuffer, limit), limit)
                          : std::min(out_.GetSize() * 2, limit);
    first_ = false;
    int64_t produced = static_cast<int64_t>(z.total_out);
    out_.SetSize(static_cast<int32_t>(size));
    z.next_out = static_cast<Bytef*>(out_.Memory()) + produced;
    z.avail_out = static_cast<uInt>(size - produced);
    return true;
  }
  bool Done(z_stream&) { return true; }

private:
  TMemoryStream& out_;
  int64_t planned_;
  bool first_ = true;
};

// Inflates into one small buffer and hands each filled piece on.
class PieceOutput {
public:
  // A block whose limit is smaller than a piece gets a buffer of its limit.
  PieceOutput(const TPlainSink& sink, int64_t limit)
      : sink_(sink), buffer_(static_cast<size_t>(std::min(kPlainPiece, limit))) {}
  bool GiveRoom(z_stream& z, int64_t limit) {
    if (!Done(z)) return false;
    z.next_out = buffer_.data();
    z.avail_out =
        static_cast<uInt>(std::min<int64_t>(kPlainPiece, limit - static_cast<int64_t>(z.total_out)));
    return true;
  }
  bool Done(z_stream& z) {
    if (!z.next_out) return true;
    size_t filled = static_cast<size_t>(z.next_out - buffer_.data());
    return filled == 0 || sink_(buffer_.data(), filled);
  }

private:
  const TPlainSink& sink_;
  std::vector<uint8_t> buffer_;
};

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
  TBlockWriter writer(*dest);
  int32_t compressed = writer.Write(source->Memory(), plainSize) ? writer.Finish() : 0;
  if (compressed == 0) {
    dest->SetSize(writer.Start());
    dest->SetPosition(writer.Start());
  }
  return compressed;
}

namespace {

// The common part of the block readers: the header's checks and where the source is left.
// read inflates the block's compressed bytes (given their count and the plain limit) and
// answers the plain length or -1.
template <typename Read>
int64_t ReadBlock(TStream* source, Read read) {
  SourceLock lock(source);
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
  int64_t produced = read(header, limit);
  source->SetPosition(end);
  return produced < 0 ? 0 : end;
}

}  // namespace

int64_t ReadPacket(TStream* source, TMemoryStream* dest) {
  if (!source || !dest) return 0;
  return ReadBlock(source, [&](const BlockHeader& header, int64_t limit) {
    int64_t planned = std::min(int64_t{header.plain}, kMaxInflateRatio * header.compressed + 64);
    // Callers pass empty destinations, so keeping the old content costs nothing in practice.
    SavedContent old(*dest);
    MemoryOutput out(*dest, planned);
    int64_t produced = InflateInto(*source, header.compressed, limit, out);
    if (produced < 0) {
      old.Restore();
      return produced;
    }
    dest->SetSize(static_cast<int32_t>(produced));
    dest->SetPosition(0);
    return produced;
  });
}

int64_t ReadPacketPieces(TStream* source, const TPlainSink& sink) {
  if (!source) return 0;
  return ReadBlock(source, [&](const BlockHeader& header, int64_t limit) {
    PieceOutput out(sink, limit);
    return InflateInto(*source, header.compressed, limit, out);
  });
}

int64_t SkipPacket(TStream* source, int64_t end) {
  if (!source) return 0;
  int64_t start = source->GetPosition();
  if (start + kBlockHeaderSize > end) return 0;
  uint8_t bytes[kBlockHeaderSize];
  if (source->Read(bytes, kBlockHeaderSize) != kBlockHeaderSize) {
    source->SetPosition(start);
    return 0;
  }
  BlockHeader header = ParseHeader(bytes);
  int64_t after = start + kBlockHeaderSize + header.compressed;
  if (header.magic != kBlockMagic || header.compressed < 0 || header.plain < 0 || after > end) {
    source->SetPosition(start);
    return 0;
  }
  source->SetPosition(after);
  return after;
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
