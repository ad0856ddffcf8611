/*
 * Stream form of the file list and of the length-prefixed names that also start each file record.
 * A name is an int32 length, one equal length byte and the bytes; reading refuses any
 * disagreement, and loading a list keeps entries only when all of them read.
 */
#include "setup/payload/zoList.h"

#include <algorithm>

#include "platform/core/Stream.h"
#include "platform/core/LittleEndian.h"

namespace {

constexpr size_t kMaxName = 255;
// object value, length, length byte
constexpr int64_t kSmallestEntry = 4 + 4 + 1;

bool ReadInt32(TStream& stream, int32_t& value) {
  unsigned char bytes[4];
  if (stream.Read(bytes, 4) != 4) return false;
  value = static_cast<int32_t>(GetLe32(bytes));
  return true;
}

void WriteInt32(TStream& stream, int32_t value) {
  unsigned char bytes[4];
  PutLe32(bytes, static_cast<uint32_t>(value));
  stream.WriteBuffer(bytes, 4);
}

}  // namespace

bool ReadShortName(TStream& stream, std::string& name) {
  name.clear();
  int32_t length = 0;
  unsigned char lengthByte = 0;
  if (!ReadInt32(stream, length) || length < 0 || length > static_cast<int32_t>(kMaxName)) return false;
  // Both lengths must agree; a length over 255 was already refused, so the byte can hold it.
  if (stream.Read(&lengthByte, 1) != 1 || lengthByte != length) return false;
  std::string text(static_cast<size_t>(length), '\0');
  if (length > 0 && stream.Read(text.data(), length) != length) return false;
  name = std::move(text);
  return true;
}

void WriteShortName(TStream& stream, const std::string& name) {
  // Cut to 255 bytes so the length byte and the int32 stay equal.
  std::string cut = name.substr(0, std::min(name.size(), kMaxName));
  WriteInt32(stream, static_cast<int32_t>(cut.size()));
  unsigned char lengthByte = static_cast<unsigned char>(cut.size());
  stream.WriteBuffer(&lengthByte, 1);
  if (!cut.empty()) stream.WriteBuffer(cut.data(), static_cast<int32_t>(cut.size()));
}

void tzolist::SaveToStream(TStream& stream) const {
  WriteInt32(stream, Count());
  for (const Entry& entry : entries_) {
    WriteInt32(stream, entry.object);
    WriteShortName(stream, entry.name);
  }
}

bool tzolist::LoadFromStream(TStream& stream) {
  Clear();
  int32_t count = 0;
  // A stream too short even for the count gives an empty list and true.
  if (!ReadInt32(stream, count)) return true;
  int64_t left = stream.GetSize() - stream.GetPosition();
  // Each entry takes at least 9 bytes, so with 90 bytes left the count may be at most 10; this
  // also bounds the reserve below.
  if (count < 0 || count > left / kSmallestEntry) return false;
  std::vector<Entry> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Entry entry;
    if (!ReadInt32(stream, entry.object) || !ReadShortName(stream, entry.name)) return false;
    read.push_back(std::move(entry));
  }
  // On any failure above, the list stays empty from Clear.
  entries_ = std::move(read);
  return true;
}
