/*
 * Writes and reads the 608-byte trailer that ends an installer: the payload offset, the magic and
 * the version as little-endian 32-bit values at fixed places, with every other byte zero when
 * written. ReadTrailer leaves the stream at the payload offset, where the setup blocks are read
 * next.
 */
#include "setup/payload/ZOConst.h"

#include "platform/core/Stream.h"
#include "platform/core/LittleEndian.h"

bool ReadTrailer(TStream* stream) {
  if (!stream) return false;
  int64_t size = stream->GetSize();
  if (size < kTrailerSize) return false;
  unsigned char trailer[kTrailerSize];
  stream->SetPosition(size - kTrailerSize);
  if (stream->Read(trailer, kTrailerSize) != kTrailerSize) return false;
  bool valid = GetLe32(trailer + kTrailerMagicAt) == kInstallerMagic &&
               static_cast<int32_t>(GetLe32(trailer + kTrailerVersionAt)) == kInstallerVersion;
  // An offset into the trailer or beyond it would read the trailer as blocks.
  int64_t offset = static_cast<int32_t>(GetLe32(trailer + kTrailerOffsetAt));
  // The offset is read as a signed int32, so one with the top bit set is negative and refused.
  if (!valid || offset < 0 || offset >= size - kTrailerSize) return false;
  stream->SetPosition(offset);
  return true;
}

std::string MakeTrailer(int64_t payloadOffset) {
  std::string trailer(kTrailerSize, '\0');
  PutLe32(trailer.data() + kTrailerOffsetAt, static_cast<uint32_t>(payloadOffset));
  PutLe32(trailer.data() + kTrailerMagicAt, kInstallerMagic);
  PutLe32(trailer.data() + kTrailerVersionAt, static_cast<uint32_t>(kInstallerVersion));
  return trailer;
}
