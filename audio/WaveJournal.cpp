#include "audio/WaveJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <zlib.h>

#include "platform/core/DiskSync.h"
#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"

namespace {

constexpr char kMagic[8] = {'S', 'V', 'W', 'J', 3, 0, 0, 0};
// The header recorded to recognise the file: its start, up to the first byte an edit writes.
constexpr int64_t kMaxHeader = 4096;

// Byte offsets in the journal. The marker and the checksum lie in its first sector, so that the
// marker, rewritten in place, is never found torn after a power cut.
constexpr int64_t kMarkerAt = 8;  // phase, moved, savedAt, savedLen, end, movedSum, savedSum
constexpr int kMarkerFields = 7;
constexpr int64_t kChecksumAt = kMarkerAt + 8 * kMarkerFields;
constexpr int64_t kPlanAt = kChecksumAt + 8;  // the fields below, eight bytes each
constexpr int kPlanFields = 14;
constexpr int64_t kHeaderAt = kPlanAt + 8 * kPlanFields;

// 0: the plan is being written, the file untouched. 1: the file is being extended. 2: moving (and
// finishing). 3: overwriting, the bytes it replaces saved behind the plan.
enum Phase : int64_t { kWriting = 0, kExtending = 1, kMoving = 2, kOverwriting = 3 };

struct Marker {
  int64_t phase = kWriting;
  int64_t moved = 0;
  int64_t savedAt = 0;
  int64_t savedLen = 0;
  // Where an overwrite found the file's end, once it has written: -1 before.
  int64_t end = -1;
  // Checksums of the blocks moved so far, as they lie where they were moved to, and of the saved
  // part: the file and the journal must show them before the edit goes on.
  uint32_t movedSum = 0;
  uint32_t savedSum = 0;
};

struct Journal {
  TShiftPlan plan;
  int64_t payloadSize = 0;
  int64_t oldSize = 0;
  int64_t block = 0;
  // The checksum of what the first block's move writes over, as it was: a file that still holds
  // that was not yet written to.
  uint32_t untouchedSum = 0;
  std::string header;
  Marker marker;
  int64_t PayloadAt() const { return kHeaderAt + static_cast<int64_t>(header.size()); }
  int64_t SavedAreaAt() const { return PayloadAt() + payloadSize; }
  int64_t FinalSize() const { return marker.end >= 0 ? marker.end : plan.finalSize; }
};

void PutI64(uint8_t* bytes, int64_t value) {
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

int64_t GetI64(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return static_cast<int64_t>(value);
}

void WriteAt(TStream& stream, int64_t at, const void* bytes, int64_t count) {
  stream.SetPosition(at);
  stream.WriteBuffer(bytes, static_cast<int32_t>(count));
}

// Writes in pieces and sends each to the disk as soon as it is written, so that the disk is busy
// while the rest is still being copied into the page cache.
void WriteFlowing(TStream& stream, int64_t at, const uint8_t* bytes, int64_t count) {
  constexpr int64_t kPiece = 1 << 20;
  for (int64_t done = 0; done < count;) {
    // Pieces end on the file's piece boundaries, so that no page is sent twice.
    const int64_t end = std::min(count, (at + done) / kPiece * kPiece + kPiece - at);
    WriteAt(stream, at + done, bytes + done, end - done);
    stream.StartWriteback(at + done, end - done);
    done = end;
  }
}

void ReadAt(TStream& stream, int64_t at, void* bytes, int64_t count) {
  stream.SetPosition(at);
  stream.ReadBuffer(bytes, static_cast<int32_t>(count));
}

void PutMarker(uint8_t* bytes, const Marker& marker) {
  PutI64(bytes, marker.phase);
  PutI64(bytes + 8, marker.moved);
  PutI64(bytes + 16, marker.savedAt);
  PutI64(bytes + 24, marker.savedLen);
  PutI64(bytes + 32, marker.end);
  PutI64(bytes + 40, marker.movedSum);
  PutI64(bytes + 48, marker.savedSum);
}

void WriteMarker(TStream& journal, const Marker& marker) {
  uint8_t bytes[8 * kMarkerFields];
  PutMarker(bytes, marker);
  WriteAt(journal, kMarkerAt, bytes, sizeof bytes);
}

// The first byte of the file the edit may write: what lies before it (the RIFF size aside) is
// the same before and after the edit and all through it.
int64_t HeaderEnd(const TShiftPlan& p, int64_t oldSize) {
  int64_t end = std::min({p.riffAt + kMaxHeader, p.dataHeaderAt, oldSize});
  if (p.fillCount > 0) end = std::min(end, p.fillAt);
  if (p.length > 0) end = std::min(end, p.from + std::min<int64_t>(p.shift, 0));
  return std::max(end, p.riffAt);
}

void CopyBlocks(TStream& from, int64_t fromAt, TStream& to, int64_t toAt, int64_t count) {
  std::vector<uint8_t> block(static_cast<size_t>(std::clamp<int64_t>(count, 1, 1 << 20)));
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(block.size()));
    ReadAt(from, fromAt + done, block.data(), n);
    WriteAt(to, toAt + done, block.data(), n);
    done += n;
  }
}

// The plan's fields, its header and its payload: what the checksum covers.
std::vector<uint8_t> PlanBytes(const Journal& j) {
  const TShiftPlan& p = j.plan;
  const int64_t fields[kPlanFields] = {j.oldSize,      p.from,
                                       p.length,       p.shift,
                                       p.fillAt,       p.fillCount,
                                       p.fillByte,     p.finalSize,
                                       p.riffAt,       p.dataHeaderAt,
                                       j.block,        j.payloadSize,
                                       j.untouchedSum, static_cast<int64_t>(j.header.size())};
  std::vector<uint8_t> bytes(static_cast<size_t>(8 * kPlanFields));
  for (int i = 0; i < kPlanFields; ++i) PutI64(bytes.data() + 8 * i, fields[i]);
  bytes.insert(bytes.end(), j.header.begin(), j.header.end());
  return bytes;
}

// Adds count bytes of the stream from at to a checksum.
uLong Checksum(uLong sum, TStream& stream, int64_t at, int64_t count) {
  std::vector<uint8_t> block(static_cast<size_t>(std::clamp<int64_t>(count, 1, 1 << 20)));
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(block.size()));
    ReadAt(stream, at + done, block.data(), n);
    sum = crc32(sum, block.data(), static_cast<uInt>(n));
    done += n;
  }
  return sum;
}

uLong PlanChecksum(const Journal& j, TStream* payload, int64_t payloadAt) {
  const std::vector<uint8_t> plan = PlanBytes(j);
  const uLong sum = crc32(crc32(0, nullptr, 0), plan.data(), static_cast<uInt>(plan.size()));
  return payload ? Checksum(sum, *payload, payloadAt, j.payloadSize) : sum;
}

// Writes the whole journal but its saved area: the head (marker, checksum, plan) first, in one
// write, so that a plan cut short is always seen as one still being written.
void WriteJournal(TStream& stream, Journal& j) {
  const std::vector<uint8_t> plan = PlanBytes(j);
  std::vector<uint8_t> head(static_cast<size_t>(kPlanAt));
  std::memcpy(head.data(), kMagic, sizeof kMagic);
  PutMarker(head.data() + kMarkerAt, j.marker);
  PutI64(head.data() + kChecksumAt, static_cast<int64_t>(PlanChecksum(j, j.plan.payload, 0)));
  head.insert(head.end(), plan.begin(), plan.end());
  WriteAt(stream, 0, head.data(), static_cast<int64_t>(head.size()));
  if (j.plan.payload) CopyBlocks(*j.plan.payload, 0, stream, j.PayloadAt(), j.payloadSize);
}

// A journal whose plan was still being written when the edit stopped: the file was not touched.
// An empty one was cut short before its first write.
bool WritingOnly(TStream& stream) {
  const int64_t size = stream.GetSize();
  if (size == 0) return true;
  if (size < kMarkerAt + 8) return false;
  uint8_t bytes[kMarkerAt + 8];
  ReadAt(stream, 0, bytes, sizeof bytes);
  return std::memcmp(bytes, kMagic, sizeof kMagic) == 0 && GetI64(bytes + kMarkerAt) == kWriting;
}

// The most a block's saved part holds: what the block's write covers of its own source.
int64_t SavedMax(const Journal& j) {
  const TShiftPlan& p = j.plan;
  if (p.shift == 0) return 0;
  return std::max<int64_t>(std::min(j.block, p.length) - (p.shift < 0 ? -p.shift : p.shift), 0);
}

// Where the saved part of the block that starts moved bytes into the region is kept: blocks
// alternate between two slots, so that the next block's part can be written while the journal
// still says the last one may need its own.
int64_t SlotAt(const Journal& j, int64_t moved) {
  return j.SavedAreaAt() + (moved / j.block) % 2 * SavedMax(j);
}

// The room the saved parts take: two slots, or one where a single block moves the whole region.
int64_t SavedRoom(const Journal& j) { return (j.plan.length > j.block ? 2 : 1) * SavedMax(j); }

struct Block {
  int64_t source = 0;
  int64_t count = 0;
};

// The block a move writes once moved bytes have moved: upwards from the top down, downwards from
// the bottom up, so that no block's source is written over by an earlier block.
Block BlockAt(const Journal& j, int64_t moved) {
  const TShiftPlan& p = j.plan;
  const int64_t n = std::min<int64_t>(j.block, p.length - moved);
  return {p.shift > 0 ? p.from + p.length - moved - n : p.from + moved, n};
}

// Adds bytes that lie at `at` in the file to a checksum, the RIFF and data chunk headers (which
// finishing rewrites) taken as zeros.
uint32_t AddFileBytes(uint32_t sum, const TShiftPlan& p, int64_t at, const uint8_t* bytes, int64_t count) {
  std::vector<uint8_t> masked;
  for (const int64_t header : {p.riffAt, p.dataHeaderAt}) {
    const int64_t begin = std::max(header, at), end = std::min(header + 8, at + count);
    if (begin >= end) continue;
    if (masked.empty()) masked.assign(bytes, bytes + count);
    std::fill(masked.begin() + (begin - at), masked.begin() + (end - at), uint8_t{0});
  }
  return static_cast<uint32_t>(crc32(sum, masked.empty() ? bytes : masked.data(), static_cast<uInt>(count)));
}

uint32_t AddFileRange(uint32_t sum, TStream& file, const TShiftPlan& p, int64_t at, int64_t count) {
  std::vector<uint8_t> piece(static_cast<size_t>(std::clamp<int64_t>(count, 1, 1 << 20)));
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(piece.size()));
    ReadAt(file, at + done, piece.data(), n);
    sum = AddFileBytes(sum, p, at + done, piece.data(), n);
    done += n;
  }
  return sum;
}

// The checksum of the blocks moved so far, read where they were moved to, in the order they moved.
uint32_t MovedSum(TStream& file, const Journal& j) {
  uint32_t sum = 0;
  for (int64_t moved = 0; moved < j.marker.moved;) {
    const Block block = BlockAt(j, moved);
    sum = AddFileRange(sum, file, j.plan, block.source + j.plan.shift, block.count);
    moved += block.count;
  }
  return sum;
}

// The checksum of the old bytes the first block's write covers; 0 for a plan that moves nothing.
uint32_t UntouchedSum(TStream& file, const Journal& j) {
  if (j.plan.shift == 0 || j.plan.length == 0) return 0;
  const Block first = BlockAt(j, 0);
  const int64_t at = first.source + j.plan.shift;
  const int64_t end = std::min(at + first.count, j.oldSize);
  return end > at ? AddFileRange(0, file, j.plan, at, end - at) : 0;
}

// Whether the journal describes an edit this code could have planned for a file of that size.
bool Plausible(const Journal& j, int64_t journalSize, int64_t fileSize) {
  const TShiftPlan& p = j.plan;
  const int64_t limit = int64_t{1} << 40;
  auto within = [&](int64_t v) { return v >= 0 && v <= limit; };
  const Marker& m = j.marker;
  if (!within(j.oldSize) || !within(p.from) || !within(p.length) || !within(p.finalSize)) return false;
  if (p.shift < -limit || p.shift > limit || p.from + p.shift < 0) return false;
  if (!within(p.fillAt) || !within(p.fillCount) || p.fillAt + p.fillCount > p.finalSize) return false;
  if (!within(p.riffAt) || p.riffAt + 12 > p.finalSize) return false;
  if (!within(p.dataHeaderAt) || p.dataHeaderAt + 8 > p.finalSize) return false;
  if (p.from + p.length > j.oldSize || p.from + p.length + p.shift > std::max(j.oldSize, p.finalSize))
    return false;
  if (j.payloadSize > 0 && j.payloadSize != p.fillCount) return false;
  if (j.block < 1 || j.block > kEditBlock) return false;
  // The header recorded runs up to the first byte the edit writes, and holds a RIFF header at least.
  const int64_t header = static_cast<int64_t>(j.header.size());
  if (header < 12 || header != HeaderEnd(p, j.oldSize) - p.riffAt) return false;
  if (m.phase < kWriting || m.phase > kOverwriting || m.moved < 0 || m.moved > p.length) return false;
  if (m.moved % j.block != 0 && m.moved != p.length) return false;
  if (m.savedLen < 0 || m.savedLen > SavedMax(j) || !within(m.savedAt)) return false;
  if (m.savedLen > 0 && journalSize < SlotAt(j, m.moved) + m.savedLen) return false;
  // Saved bytes go back where they were read: inside the file.
  if (m.savedLen > 0 && m.savedAt + m.savedLen > fileSize) return false;
  if (m.end != -1 && (m.end < j.oldSize || m.end > std::max(j.oldSize, p.finalSize) || p.shift != 0))
    return false;
  // An overwrite only ever grows the file, up to the room it claimed; putting it back rewrites the
  // header of the old size.
  if (m.phase == kOverwriting)
    return p.shift == 0 && journalSize >= j.SavedAreaAt() + p.length && fileSize >= j.oldSize &&
           fileSize <= std::max(j.oldSize, p.finalSize) && p.riffAt + 12 <= j.oldSize &&
           p.dataHeaderAt + 8 <= j.oldSize;
  if (m.phase == kExtending) return fileSize >= j.oldSize;
  // A file that is neither its old size nor extended towards the new one is not the file planned.
  return m.phase != kMoving || fileSize == std::max(j.oldSize, j.FinalSize()) || fileSize == j.FinalSize();
}

// Reads the journal's marker and plan; false when it is not one of ours or not whole.
bool ReadJournal(TStream& stream, Journal& j) {
  const int64_t size = stream.GetSize();
  if (size < kHeaderAt) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(kHeaderAt));
  ReadAt(stream, 0, bytes.data(), kHeaderAt);
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  j.marker = {GetI64(&bytes[kMarkerAt]),
              GetI64(&bytes[kMarkerAt + 8]),
              GetI64(&bytes[kMarkerAt + 16]),
              GetI64(&bytes[kMarkerAt + 24]),
              GetI64(&bytes[kMarkerAt + 32]),
              static_cast<uint32_t>(GetI64(&bytes[kMarkerAt + 40])),
              static_cast<uint32_t>(GetI64(&bytes[kMarkerAt + 48]))};
  const uint64_t checksum = static_cast<uint64_t>(GetI64(&bytes[kChecksumAt]));
  int64_t f[kPlanFields];
  for (int i = 0; i < kPlanFields; ++i) f[i] = GetI64(&bytes[kPlanAt + 8 * i]);
  TShiftPlan& p = j.plan;
  j.oldSize = f[0];
  p.from = f[1];
  p.length = f[2];
  p.shift = f[3];
  p.fillAt = f[4];
  p.fillCount = f[5];
  p.fillByte = static_cast<uint8_t>(f[6]);
  p.finalSize = f[7];
  p.riffAt = f[8];
  p.dataHeaderAt = f[9];
  j.block = f[10];
  j.payloadSize = f[11];
  j.untouchedSum = static_cast<uint32_t>(f[12]);
  const int64_t header = f[13];
  if (header < 0 || header > kMaxHeader || j.payloadSize < 0 || kHeaderAt + header > size ||
      j.payloadSize > size - kHeaderAt - header)
    return false;
  j.header.resize(static_cast<size_t>(header));
  if (header > 0) ReadAt(stream, kHeaderAt, j.header.data(), header);
  return PlanChecksum(j, &stream, j.PayloadAt()) == checksum;
}

// The file's header as the plan expects it, the RIFF size aside (which finishing rewrites).
std::string HeaderOf(TStream& file, int64_t riffAt, int64_t count) {
  std::string header(static_cast<size_t>(count), '\0');
  if (count > 0) ReadAt(file, riffAt, header.data(), count);
  for (size_t i = 4; i < 8 && i < header.size(); ++i) header[i] = 0;
  return header;
}

// Whether the journal was written for this file as it is found: its size and header, the bytes
// moved so far where they went, and the saved part the journal holds. The file may have been
// moved or copied with its journal (another inode); an older copy of it put back over the file
// does not show the moved bytes.
bool BelongsTo(const Journal& j, TStream& file, TStream& journal) {
  const int64_t fileSize = file.GetSize();
  if (!Plausible(j, journal.GetSize(), fileSize)) return false;
  const int64_t header = static_cast<int64_t>(j.header.size());
  if (j.plan.riffAt + header > fileSize || HeaderOf(file, j.plan.riffAt, header) != j.header) return false;
  if (j.marker.phase != kMoving) return true;
  const Marker& m = j.marker;
  if (m.savedLen > 0 && Checksum(0, journal, SlotAt(j, m.moved), m.savedLen) != m.savedSum) return false;
  return m.moved == 0 || MovedSum(file, j) == m.movedSum;
}

void Fill(TStream& file, int64_t at, int64_t count, uint8_t value) {
  const std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(count, 1 << 20)), value);
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(block.size()));
    WriteAt(file, at + done, block.data(), n);
    done += n;
  }
}

// Writes the marker and makes it durable, with whatever the journal holds besides.
void Mark(TStream& journal, TEditJournal& owner, const Marker& marker) {
  WriteMarker(journal, marker);
  owner.Sync();
}

// Moves what is left of the region block by block. Before a block is written, the part of its
// source its own write covers is saved and the marker, naming the blocks moved so far and that
// saved part, synced; the block is synced before the next marker says it moved. While one block
// goes to the disk, the next one's saved part follows it there.
void Move(TStream& file, TStream& journal, TEditJournal& owner, Journal& j) {
  const TShiftPlan& p = j.plan;
  if (p.shift == 0) return;
  const int64_t distance = p.shift < 0 ? -p.shift : p.shift;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(j.block, std::max<int64_t>(p.length, 1))));
  int64_t n = 0, source = 0;
  // Reads the block that starts there into the buffer and writes its saved part.
  auto prepare = [&](int64_t moved, uint32_t movedSum) {
    const Block block = BlockAt(j, moved);
    n = block.count;
    source = block.source;
    ReadAt(file, source, buffer.data(), n);
    const int64_t savedLen = std::max<int64_t>(n - distance, 0);
    const int64_t savedAt = savedLen == 0 ? 0 : p.shift > 0 ? source + distance : source;
    const uint8_t* saved = buffer.data() + (savedAt - source);
    if (savedLen > 0) WriteFlowing(journal, SlotAt(j, moved), saved, savedLen);
    const auto savedSum = static_cast<uint32_t>(crc32(0, saved, static_cast<uInt>(savedLen)));
    return Marker{kMoving, moved, savedAt, savedLen, -1, movedSum, savedSum};
  };
  if (j.marker.moved < p.length) {
    j.marker = prepare(j.marker.moved, j.marker.movedSum);
    Mark(journal, owner, j.marker);
  }
  while (j.marker.moved < p.length) {
    WriteFlowing(file, source + p.shift, buffer.data(), n);
    const uint32_t movedSum = AddFileBytes(j.marker.movedSum, p, source + p.shift, buffer.data(), n);
    const int64_t moved = j.marker.moved + n;
    const Marker next =
        moved < p.length ? prepare(moved, movedSum) : Marker{kMoving, moved, 0, 0, -1, movedSum, 0};
    file.Sync();
    j.marker = next;
    // Finishing writes over the sources of the last blocks: the end is marked too.
    Mark(journal, owner, j.marker);
  }
}

void WriteU32At(TStream& file, int64_t at, uint32_t value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteAt(file, at, bytes, 4);
}

// The RIFF size and the data size (the data runs to the end) of a file of that size.
void WriteSizes(TStream& file, const TShiftPlan& p, int64_t finalSize) {
  WriteAt(file, p.riffAt, "RIFF", 4);
  WriteU32At(file, p.riffAt + 4,
             static_cast<uint32_t>(std::min<int64_t>(finalSize - p.riffAt - 8, UINT32_MAX)));
  WriteAt(file, p.dataHeaderAt, "data", 4);
  const int64_t data = finalSize - p.dataHeaderAt - 8;
  WriteU32At(file, p.dataHeaderAt + 4, static_cast<uint32_t>(std::min<int64_t>(data, UINT32_MAX)));
}

// Everything after the move: the fill (the payload read back from the journal), the new size,
// the header; all synced.
void Finish(TStream& file, TStream* journal, const Journal& j) {
  const TShiftPlan& p = j.plan;
  const int64_t finalSize = j.FinalSize();
  if (j.payloadSize > 0)
    CopyBlocks(*journal, j.PayloadAt(), file, p.fillAt, j.payloadSize);
  else
    Fill(file, p.fillAt, p.fillCount, p.fillByte);
  if (file.GetSize() != finalSize) file.SetSize(finalSize);
  WriteSizes(file, p, finalSize);
  file.Sync();
}

// Puts back the bytes an overwrite replaced and cuts off what it added: the file as it was, its
// header (true before the edit) written again as it stood.
void Restore(TStream& file, TStream& journal, const Journal& j) {
  CopyBlocks(journal, j.SavedAreaAt(), file, j.plan.from, j.plan.length);
  Journal before = j;
  before.plan.fillCount = 0;
  before.payloadSize = 0;
  before.plan.finalSize = j.oldSize;
  before.marker.end = -1;
  Finish(file, nullptr, before);
}

// Writes the plan, and what save adds behind it, claims the room the saved parts will take and
// syncs it all; then marks the phase the edit enters, synced too. Only then may the file be
// touched. A failure on the way (a full disk) leaves no journal.
TStream& StartJournal(TEditJournal& journal, Journal& j, Phase phase,
                      const std::function<void(TStream&)>& save = {}) {
  try {
    TStream& stream = journal.Create();
    WriteJournal(stream, j);
    if (save) save(stream);
    if (SavedRoom(j) > 0) journal.Claim(j.SavedAreaAt() + SavedRoom(j));
    journal.Sync();
    j.marker.phase = phase;
    Mark(stream, journal, j.marker);
    return stream;
  } catch (...) {
    try {
      journal.Remove();
    } catch (...) {
      // The plan never reached its phase: a journal left behind is ignored on the next open.
    }
    throw;
  }
}

// The block a move by distance goes in. A shift of an eighth of a block or more, but less than a
// block, moves in steps of its own size: a step's write then covers none of its source, so nothing
// is saved, and the syncs of the shorter steps cost less than writing most of each block twice.
int64_t BlockFor(int64_t block, int64_t distance) {
  return distance >= block / 8 && distance < block ? distance : block;
}

// Where the disk has less room than the saved parts of the usual blocks take (room, of which they
// take half at most), the blocks shrink, down to a 256th of the usual size, or to steps of the
// shift, which save nothing. Where even that does not fit the block stays: claiming the room fails.
void FitBlockToRoom(Journal& j, int64_t usual, int64_t room) {
  const int64_t distance = j.plan.shift < 0 ? -j.plan.shift : j.plan.shift;
  const int64_t smallest = std::max<int64_t>(usual / 256, 1);
  while (SavedRoom(j) > room / 2) {
    const int64_t smaller = j.block / 2;
    if (smaller <= distance) {
      if (distance >= smallest) j.block = distance;
      return;
    }
    if (smaller < smallest) return;
    j.block = smaller;
  }
}

// The journal of a plan for the file as it stands.
Journal JournalFor(TStream& file, TEditJournal& journal, const TShiftPlan& plan) {
  Journal j;
  j.plan = plan;
  j.oldSize = file.GetSize();
  const int64_t usual = std::min(journal.MoveBlock(), kEditBlock);
  j.block = BlockFor(usual, plan.shift < 0 ? -plan.shift : plan.shift);
  j.payloadSize = plan.payload ? plan.payload->GetSize() : 0;
  if (plan.payload) j.plan.fillCount = j.payloadSize;
  j.header = HeaderOf(file, plan.riffAt, std::max<int64_t>(HeaderEnd(j.plan, j.oldSize) - plan.riffAt, 0));
  // What the disk keeps free once the file has grown and the journal holds its plan and payload.
  const int64_t growth =
      std::max<int64_t>(std::max(plan.from + plan.length + plan.shift, plan.finalSize) - j.oldSize, 0);
  const int64_t room = journal.Room();
  if (room < INT64_MAX) FitBlockToRoom(j, usual, room - growth - j.SavedAreaAt());
  j.untouchedSum = UntouchedSum(file, j);
  return j;
}

// Copies count bytes at the same offsets within the file system where both are files, as cp does,
// sending each piece to the disk as it is written.
void CopyRange(TStream& from, int64_t fromAt, TStream& to, int64_t toAt, int64_t count) {
  constexpr int64_t kPiece = int64_t{8} << 20;
  auto* in = dynamic_cast<THandleStream*>(&from);
  auto* out = dynamic_cast<THandleStream*>(&to);
  int64_t done = 0;
  while (in && out && done < count) {
    auto inAt = static_cast<off_t>(fromAt + done), outAt = static_cast<off_t>(toAt + done);
    const ssize_t n = ::copy_file_range(in->Handle(), &inAt, out->Handle(), &outAt,
                                        static_cast<size_t>(std::min(count - done, kPiece)), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // not supported here, or the disk is full: the plain copy says which
    to.StartWriteback(toAt + done, n);
    done += n;
  }
  std::vector<uint8_t> piece(static_cast<size_t>(std::clamp<int64_t>(count - done, 1, kPiece)));
  while (done < count) {
    const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(piece.size()));
    ReadAt(from, fromAt + done, piece.data(), n);
    WriteFlowing(to, toAt + done, piece.data(), n);
    done += n;
  }
}

// Moving in place writes each moved byte once, twice where blocks save their overlap, and syncs
// once a block; writing the file anew writes it whole and syncs once. A sync costs about as much
// as writing a megabyte.
bool RewritingCostsLess(const TShiftPlan& p, int64_t block) {
  const int64_t distance = p.shift < 0 ? -p.shift : p.shift;
  block = BlockFor(block, distance);
  const int64_t syncs = (p.length + block - 1) / block;
  const int64_t inPlace = p.length * (distance < block ? 2 : 1) + syncs * (int64_t{1} << 20);
  return inPlace > p.finalSize;
}

// Writes the file as the plan leaves it: piece by piece, each from where its bytes come (the fill,
// the moved region, the old file, past its end the fill byte), then the sizes.
void WriteEdited(TStream& file, TStream& out, const TShiftPlan& p) {
  const int64_t oldSize = file.GetSize();
  const int64_t fillCount = p.payload ? p.payload->GetSize() : p.fillCount;
  const int64_t fillEnd = p.fillAt + fillCount, movedAt = p.from + p.shift, movedEnd = movedAt + p.length;
  for (int64_t at = 0; at < p.finalSize;) {
    int64_t end = p.finalSize;
    for (const int64_t edge : {p.fillAt, fillEnd, movedAt, movedEnd, oldSize})
      if (edge > at) end = std::min(end, edge);
    if (at >= p.fillAt && at < fillEnd) {
      if (p.payload)
        CopyBlocks(*p.payload, at - p.fillAt, out, at, end - at);
      else
        Fill(out, at, end - at, p.fillByte);
    } else if (at >= movedAt && at < movedEnd) {
      CopyRange(file, at - p.shift, out, at, end - at);
    } else if (at < oldSize) {
      CopyRange(file, at, out, at, end - at);
    } else {
      Fill(out, at, end - at, p.fillByte);
    }
    at = end;
  }
  WriteSizes(out, p, p.finalSize);
}

}  // namespace

void TEditJournal::Claim(int64_t size) {
  TStream* stream = Existing();
  const int64_t at = stream ? stream->GetSize() : size;
  if (at < size) Fill(*stream, at, size - at, 0);
}

TMemoryEditJournal::TMemoryEditJournal() = default;
TMemoryEditJournal::~TMemoryEditJournal() = default;

TStream& TMemoryEditJournal::Create() {
  stream_ = std::make_unique<TMemoryStream>();
  return *stream_;
}

TStream* TMemoryEditJournal::Existing() { return stream_.get(); }

void TMemoryEditJournal::Remove() { stream_.reset(); }

std::string TMemoryEditJournal::SetAside() {
  setAside_ = std::move(stream_);
  return "the journal in memory";
}

TFileEditJournal::TFileEditJournal(std::string editedFile)
    : editedFile_(std::move(editedFile)), fileName_(NameFor(editedFile_)) {}
TFileEditJournal::~TFileEditJournal() = default;

std::string TFileEditJournal::NameFor(const std::string& editedFile) { return editedFile + ".journal"; }

std::string TFileEditJournal::BesideNameFor(const std::string& editedFile) { return editedFile + ".rewrite"; }

TStream& TFileEditJournal::Create() {
  stream_.reset();
  stream_ = std::make_unique<TFileStream>(fileName_, fmCreate);
  created_ = true;
  return *stream_;
}

TStream* TFileEditJournal::Existing() {
  if (!stream_) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName_, error)) return nullptr;
    stream_ = std::make_unique<TFileStream>(fileName_, fmOpenReadWrite | fmShareExclusive);
  }
  return stream_.get();
}

// The folder is synced once, for the journal's existence; after that only its content changes.
void TFileEditJournal::Sync() {
  if (!stream_) return;
  stream_->Sync();
  if (created_) SyncFolderOf(fileName_);
  created_ = false;
}

void TFileEditJournal::Remove() {
  stream_.reset();
  std::error_code error;
  std::filesystem::remove(fileName_, error);
  if (error) throw EWriteError("Cannot remove the journal \"" + fileName_ + "\": " + error.message());
}

std::string TFileEditJournal::SetAside() {
  stream_.reset();
  std::string name = fileName_ + ".set-aside";
  for (int n = 2; std::filesystem::exists(name); ++n) name = fileName_ + ".set-aside-" + std::to_string(n);
  std::error_code error;
  std::filesystem::rename(fileName_, name, error);
  if (error)
    throw EWriteError("Cannot set the journal \"" + fileName_ + "\" aside as \"" + name +
                      "\": " + error.message());
  SyncFolderOf(fileName_);
  return name;
}

int64_t TFileEditJournal::Room() {
  std::string folder = std::filesystem::path(fileName_).parent_path().string();
  if (folder.empty()) folder = ".";
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) != 0) return INT64_MAX;
  return static_cast<int64_t>(std::min<uint64_t>(uint64_t{disk.f_bavail} * disk.f_frsize, INT64_MAX));
}

std::unique_ptr<TStream> TFileEditJournal::CreateBeside() {
  // A file with other names would lose them, and a link would be replaced by the file.
  struct stat status {};
  if (::lstat(editedFile_.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)
    return nullptr;
  try {
    auto beside = std::make_unique<TFileStream>(BesideNameFor(editedFile_), fmCreate);
    ::fchmod(beside->Handle(), status.st_mode & 07777);
    return beside;
  } catch (const EFCreateError&) {
    return nullptr;  // a folder the user may not write in: the edit is made in place
  }
}

void TFileEditJournal::PutInPlace(TStream& beside) {
  beside.Sync();
  dynamic_cast<TFileStream&>(beside).Rename(editedFile_);
  SyncFolderOf(editedFile_);
}

void TFileEditJournal::RemoveBeside() {
  std::error_code error;
  std::filesystem::remove(BesideNameFor(editedFile_), error);
}

void TFileEditJournal::Claim(int64_t size) {
  auto* file = dynamic_cast<THandleStream*>(stream_.get());
  if (!file) return TEditJournal::Claim(size);
  const int error = ::posix_fallocate(file->Handle(), 0, static_cast<off_t>(size));
  if (error != 0)
    throw EWriteError("Cannot claim room for the journal \"" + fileName_ + "\": " + std::strerror(error));
}

std::unique_ptr<TStream> RewriteBeside(TStream& file, TEditJournal& journal, const TShiftPlan& plan) {
  if (plan.shift == 0 || !RewritingCostsLess(plan, std::min(journal.MoveBlock(), kEditBlock))) return nullptr;
  // A copy leaves the disk room to spare: what it needs, and a block besides.
  if (journal.Room() < plan.finalSize + kEditBlock) return nullptr;
  std::unique_ptr<TStream> beside = journal.CreateBeside();
  if (!beside) return nullptr;
  try {
    WriteEdited(file, *beside, plan);
    journal.PutInPlace(*beside);
  } catch (...) {
    beside.reset();
    journal.RemoveBeside();
    throw;
  }
  return beside;
}

void RunShift(TStream& file, TEditJournal& journal, const TShiftPlan& plan) {
  Journal j = JournalFor(file, journal, plan);
  const int64_t extended = std::max(plan.from + plan.length + plan.shift, plan.finalSize);
  TStream& stream = StartJournal(journal, j, extended > j.oldSize ? kExtending : kMoving);
  if (j.marker.phase == kExtending) {
    // The room is claimed before anything moves, so a full disk stops the edit here.
    try {
      Fill(file, j.oldSize, extended - j.oldSize, plan.fillByte);
      file.Sync();
      j.marker.phase = kMoving;
      Mark(stream, journal, j.marker);
    } catch (...) {
      file.SetSize(j.oldSize);
      journal.Remove();
      throw;
    }
  }
  Move(file, stream, journal, j);
  Finish(file, &stream, j);
  journal.Remove();
}

void RunOverwrite(TStream& file, TEditJournal& journal, const TShiftPlan& plan,
                  const std::function<int64_t()>& write) {
  TShiftPlan overwrite = plan;
  overwrite.payload = nullptr;
  overwrite.fillCount = 0;
  Journal j = JournalFor(file, journal, overwrite);
  TStream& stream = StartJournal(journal, j, kOverwriting, [&](TStream& saved) {
    CopyBlocks(file, plan.from, saved, j.SavedAreaAt(), plan.length);
  });
  int64_t end = j.oldSize;
  try {
    // The room is claimed before anything is overwritten, so a full disk stops the edit early.
    if (plan.finalSize > j.oldSize) Fill(file, j.oldSize, plan.finalSize - j.oldSize, plan.fillByte);
    end = std::clamp(write(), j.oldSize, std::max(j.oldSize, plan.finalSize));
    // Room the write left unused goes while a kill still undoes the edit.
    if (file.GetSize() != end) file.SetSize(end);
    file.Sync();
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    try {
      Restore(file, stream, j);
      journal.Remove();
    } catch (...) {
      // The journal stays: the next open puts the file back.
    }
    std::rethrow_exception(failure);
  }
  // The edit is done but for its header, which a kill from here on leaves to the next open.
  j.marker = {kMoving, 0, 0, 0, end};
  Mark(stream, journal, j.marker);
  Finish(file, &stream, j);
  journal.Remove();
}

TRecovery RecoverShift(TStream& file, TEditJournal& journal) {
  TStream* stream = journal.Existing();
  if (!stream) return {};
  Journal j;
  const bool read = ReadJournal(*stream, j);
  if (!read || !BelongsTo(j, file, *stream)) {
    if (WritingOnly(*stream)) {
      journal.Remove();
      return {TRecovery::Outcome::undone, ""};
    }
    return {TRecovery::Outcome::setAside, journal.SetAside()};
  }
  const TShiftPlan& p = j.plan;
  // A move that has not yet written to the file is given up: what it added is cut off again.
  const bool untouched = j.marker.phase == kMoving && p.shift != 0 && j.marker.moved == 0 && p.length > 0 &&
                         UntouchedSum(file, j) == j.untouchedSum;
  if (j.marker.phase == kWriting) {
    // The file was never touched.
  } else if (j.marker.phase == kExtending || untouched) {
    if (file.GetSize() > j.oldSize) file.SetSize(j.oldSize);
    file.Sync();
  } else if (j.marker.phase == kOverwriting) {
    Restore(file, *stream, j);
  } else {
    if (j.marker.savedLen > 0) {
      std::vector<uint8_t> saved(static_cast<size_t>(j.marker.savedLen));
      ReadAt(*stream, SlotAt(j, j.marker.moved), saved.data(), j.marker.savedLen);
      WriteAt(file, j.marker.savedAt, saved.data(), j.marker.savedLen);
      file.Sync();
    }
    Move(file, *stream, journal, j);
    Finish(file, stream, j);
    journal.Remove();
    return {TRecovery::Outcome::applied, ""};
  }
  journal.Remove();
  return {TRecovery::Outcome::undone, ""};
}
