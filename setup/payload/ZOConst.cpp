#include "setup/payload/ZOConst.h"

#include "platform/core/Stream.h"

namespace {

uint32_t GetLe32(const unsigned char* at) {
  return at[0] | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

void PutLe32(std::string& bytes, int at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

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
  if (!valid || offset < 0 || offset >= size - kTrailerSize) return false;
  stream->SetPosition(offset);
  return true;
}

std::string MakeTrailer(int64_t payloadOffset) {
  std::string trailer(kTrailerSize, '\0');
  PutLe32(trailer, kTrailerOffsetAt, static_cast<uint32_t>(payloadOffset));
  PutLe32(trailer, kTrailerMagicAt, kInstallerMagic);
  PutLe32(trailer, kTrailerVersionAt, static_cast<uint32_t>(kInstallerVersion));
  return trailer;
}
