#pragma once
#include <cstdint>

class TStream;
class TMemoryStream;

// Compressed blocks: a 28-byte header (kind byte 55, 15 reserved bytes, int32 compressed
// length C, int32 plain length U, uint32 magic 0x12BEDA33, little-endian) and C bytes of one
// zlib stream. Blocks follow one another in a stream; each header gives its own length.
constexpr uint32_t kBlockMagic = 0x12BEDA33;
constexpr int kBlockHeaderSize = 28;

// Compresses the whole of source and writes one block at dest's position. Answers C, or 0
// (writing nothing) when source is absent or zlib fails. Source ends at its end.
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

// Replace a memory stream's content by one block of it, or by the plain data of the block at
// its position. On failure the stream keeps its content.
bool PackStream(TMemoryStream* stream);
bool UnpackStream(TMemoryStream* stream);
