#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

class TStream;
class TMemoryStream;

// Compressed blocks: a 28-byte header (kind byte 55, 15 reserved bytes, int32 compressed
// length C, int32 plain length U, uint32 magic 0x12BEDA33, little-endian) and C bytes of one
// zlib stream. Blocks follow one another in a stream; each header gives its own length.
constexpr uint32_t kBlockMagic = 0x12BEDA33;
constexpr int kBlockHeaderSize = 28;

// Compresses the whole of source and writes one block at dest's position, deflating straight
// into dest (see TBlockWriter for a block written piece by piece). Answers C, or 0 (writing
// nothing) when source is absent or zlib fails. Source ends at its end.
int32_t AddToCStream(TMemoryStream* source, TStream* dest);

// Reads the block at source's position into dest, which then holds exactly the plain bytes,
// at position 0. Answers source's position after the block, or 0 when no block could be read:
// - fewer than 29 bytes left: source unchanged;
// - wrong magic: source 28 bytes further on;
// - a negative length, or a block running past the end: source back at the block's start;
// - bad compressed data, or plain data beyond 32 U + 64 bytes: source after the block, dest
//   unchanged.
// A TMymemoryStream source is locked for the whole read.
int64_t ReadPacket(TStream* source, TMemoryStream* dest);

// Takes one piece of a block's plain data; false stops the read.
using TPlainSink = std::function<bool(const uint8_t* data, size_t size)>;

// Reads the block at source's position as ReadPacket does, with the same answers and positions,
// but hands the plain data to sink in pieces of at most 256 KB as it is inflated, so a block of
// any size is never held whole. On a failure after some pieces were handed over, sink has had
// those; a sink that answers false makes the read fail with the source after the block.
int64_t ReadPacketPieces(TStream* source, const TPlainSink& sink);

// Steps over the block at source's position without reading its compressed bytes: answers the
// position after it when its header is whole, has the magic and non-negative lengths, and the
// block ends at or before end; otherwise 0. The source is then at the answered position, or
// unchanged on 0.
int64_t SkipPacket(TStream* source, int64_t end);

// Replace a memory stream's content by one block of it, or by the plain data of the block at
// its position. On failure the stream keeps its content.
bool PackStream(TMemoryStream* stream);
bool UnpackStream(TMemoryStream* stream);
