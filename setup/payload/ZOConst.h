#pragma once
#include <cstdint>
#include <string>

class TStream;

// The installer's trailer: the last 608 bytes of an installer file. Only the payload offset,
// the magic and the version are read; the rest is reserved.
constexpr int kTrailerSize = 608;
constexpr int kTrailerOffsetAt = 32;
constexpr int kTrailerMagicAt = 48;
constexpr int kTrailerVersionAt = 52;
constexpr uint32_t kInstallerMagic = 0x75571117;
constexpr int32_t kInstallerVersion = 5;

// True when the stream ends with an installer trailer whose payload offset points at a place
// before the trailer; the stream is then at the payload offset. A stream shorter than a
// trailer, a wrong magic or version, or an offset outside the file is not an installer.
bool ReadTrailer(TStream* stream);

// The trailer of an installer whose payload starts at payloadOffset.
std::string MakeTrailer(int64_t payloadOffset);
