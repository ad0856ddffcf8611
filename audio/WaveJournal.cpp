#include "audio/WaveJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"

namespace {

constexpr char kMagic[8] = {'S', 'V', 'W', 'J', 1, 0, 0, 0};
constexpr int64_t kMaxBlock = 4 << 20;
// Shorter shifts move blocks of this size and save their overlap first.
constexpr int64_t kSmallShiftBlock = 1 << 20;
constexpr int64_t kMaxPayload = 64 << 20;

// Byte offsets in the journal.
constexpr int64_t kMarkerAt = 8;  // phase, moved, savedAt, savedLen
constexpr int64_t kPlanAt = 40;   // the fields below, eight bytes each
constexpr int kPlanFields = 12;
constexpr int64_t kPayloadAt = kPlanAt + 8 * kPlanFields;

// 0: the plan is being written, the file untouched. 1: the file is being extended. 2: moving (and
// finishing). 3: overwriting, the bytes it replaces saved behind the plan.
enum Phase : int64_t { kWriting = 0, kExtending = 1, kMoving = 2, kOverwriting = 3 };

struct Marker {
  int64_t phase = kWriting;
  int64_t moved = 0;
  int64_t savedAt = 0;
  int64_t savedLen = 0;
};

struct Journal {
  TShiftPlan plan;
  int64_t oldSize = 0;
  int64_t block = 0;
  Marker marker;
  int64_t SavedAreaAt() const { return kPayloadAt + static_cast<int64_t>(plan.payload.size()); }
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

void ReadAt(TStream& stream, int64_t at, void* bytes, int64_t count) {
  stream.SetPosition(at);
  stream.ReadBuffer(bytes, static_cast<int32_t>(count));
}

void PutMarker(uint8_t* bytes, const Marker& marker) {
  PutI64(bytes, marker.phase);
  PutI64(bytes + 8, marker.moved);
  PutI64(bytes + 16, marker.savedAt);
  PutI64(bytes + 24, marker.savedLen);
}

void WriteMarker(TStream& journal, const Marker& marker) {
  uint8_t bytes[32];
  PutMarker(bytes, marker);
  WriteAt(journal, kMarkerAt, bytes, sizeof bytes);
}

int64_t BlockFor(int64_t shift) {
  const int64_t distance = shift < 0 ? -shift : shift;
  return distance >= (64 << 10) ? std::min(distance, kMaxBlock) : kSmallShiftBlock;
}

void WriteJournal(TStream& stream, const Journal& j) {
  std::vector<uint8_t> bytes(static_cast<size_t>(kPayloadAt));
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  const TShiftPlan& p = j.plan;
  const int64_t fields[kPlanFields] = {
      j.oldSize,  p.from,      p.length, p.shift,        p.fillAt, p.fillCount,
      p.fillByte, p.finalSize, p.riffAt, p.dataHeaderAt, j.block,  static_cast<int64_t>(p.payload.size())};
  for (int i = 0; i < kPlanFields; ++i) PutI64(bytes.data() + kPlanAt + 8 * i, fields[i]);
  PutMarker(bytes.data() + kMarkerAt, j.marker);
  bytes.insert(bytes.end(), p.payload.begin(), p.payload.end());
  // One write, so that a plan written again over itself is never seen half old, half new.
  WriteAt(stream, 0, bytes.data(), static_cast<int64_t>(bytes.size()));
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
  if (j.block != BlockFor(p.shift)) return false;
  if (m.phase < kWriting || m.phase > kOverwriting || m.moved < 0 || m.moved > p.length) return false;
  if (m.savedLen < 0 || m.savedLen > j.block || !within(m.savedAt)) return false;
  if (journalSize < j.SavedAreaAt() + m.savedLen) return false;
  // Saved bytes go back where they were read: inside the file.
  if (m.savedLen > 0 && m.savedAt + m.savedLen > fileSize) return false;
  // An overwrite only ever grows the file, up to the room it claimed; putting it back rewrites the
  // header of the old size.
  if (m.phase == kOverwriting)
    return p.shift == 0 && journalSize >= j.SavedAreaAt() + p.length && fileSize >= j.oldSize &&
           fileSize <= std::max(j.oldSize, p.finalSize) && p.riffAt + 12 <= j.oldSize &&
           p.dataHeaderAt + 8 <= j.oldSize;
  // A file that is neither its old size nor extended towards the new one is not the file planned.
  return m.phase != kMoving || fileSize == std::max(j.oldSize, p.finalSize) || fileSize == p.finalSize;
}

bool ReadJournal(TStream& stream, Journal& j) {
  const int64_t size = stream.GetSize();
  if (size < kPayloadAt) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(kPayloadAt));
  ReadAt(stream, 0, bytes.data(), kPayloadAt);
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  j.marker = {GetI64(&bytes[kMarkerAt]), GetI64(&bytes[kMarkerAt + 8]), GetI64(&bytes[kMarkerAt + 16]),
              GetI64(&bytes[kMarkerAt + 24])};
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
  const int64_t payload = f[11];
  if (payload < 0 || payload > kMaxPayload || kPayloadAt + payload > size) return false;
  p.payload.resize(static_cast<size_t>(payload));
  if (payload > 0) ReadAt(stream, kPayloadAt, p.payload.data(), payload);
  return true;
}

void Fill(TStream& file, int64_t at, int64_t count, uint8_t value) {
  const std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(count, kSmallShiftBlock)), value);
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(block.size()));
    WriteAt(file, at + done, block.data(), n);
    done += n;
  }
}

void CopyBlocks(TStream& from, int64_t fromAt, TStream& to, int64_t toAt, int64_t count) {
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(count, kSmallShiftBlock)));
  for (int64_t done = 0; done < count;) {
    const int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(block.size()));
    ReadAt(from, fromAt + done, block.data(), n);
    WriteAt(to, toAt + done, block.data(), n);
    done += n;
  }
}

// Moves what is left of the region, recording each block's progress in the journal.
void Move(TStream& file, TStream& journal, Journal& j) {
  const TShiftPlan& p = j.plan;
  if (p.shift == 0) return;
  const int64_t distance = p.shift < 0 ? -p.shift : p.shift;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(j.block, std::max<int64_t>(p.length, 1))));
  while (j.marker.moved < p.length) {
    const int64_t n = std::min<int64_t>(j.block, p.length - j.marker.moved);
    // Upwards from the top down, downwards from the bottom up: no block's source is written over
    // by an earlier block.
    const int64_t source = p.shift > 0 ? p.from + p.length - j.marker.moved - n : p.from + j.marker.moved;
    ReadAt(file, source, buffer.data(), n);
    if (n > distance) {
      // The block's own write covers part of its source: keep that part, so it can be moved again.
      j.marker.savedAt = p.shift > 0 ? source + distance : source;
      j.marker.savedLen = n - distance;
      WriteAt(journal, j.SavedAreaAt(), buffer.data() + (j.marker.savedAt - source), j.marker.savedLen);
      WriteMarker(journal, j.marker);
    }
    WriteAt(file, source + p.shift, buffer.data(), n);
    j.marker = {kMoving, j.marker.moved + n, 0, 0};
    WriteMarker(journal, j.marker);
  }
}

void WriteU32At(TStream& file, int64_t at, uint32_t value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteAt(file, at, bytes, 4);
}

// Everything after the move: the fill, the new size, the header.
void Finish(TStream& file, const TShiftPlan& p) {
  if (!p.payload.empty())
    WriteAt(file, p.fillAt, p.payload.data(), static_cast<int64_t>(p.payload.size()));
  else
    Fill(file, p.fillAt, p.fillCount, p.fillByte);
  if (file.GetSize() != p.finalSize) file.SetSize(p.finalSize);
  WriteAt(file, p.riffAt, "RIFF", 4);
  WriteU32At(file, p.riffAt + 4,
             static_cast<uint32_t>(std::min<int64_t>(p.finalSize - p.riffAt - 8, UINT32_MAX)));
  WriteAt(file, p.dataHeaderAt, "data", 4);
  const int64_t data = p.finalSize - p.dataHeaderAt - 8;
  WriteU32At(file, p.dataHeaderAt + 4, static_cast<uint32_t>(std::min<int64_t>(data, UINT32_MAX)));
  // Only the header is waited for: waiting for a gigabyte of moved audio to reach the disk would
  // cost several times the move. A kill loses nothing written; the moved audio follows the
  // system's own writeback.
  file.SyncRange(p.riffAt, 8);
  file.SyncRange(p.dataHeaderAt, 8);
}

// Puts back the bytes an overwrite replaced and cuts off what it added: the file as it was, its
// header (true before the edit) written again as it stood.
void Restore(TStream& file, TStream& journal, const Journal& j) {
  CopyBlocks(journal, j.SavedAreaAt(), file, j.plan.from, j.plan.length);
  TShiftPlan before = j.plan;
  before.fillCount = 0;
  before.payload.clear();
  before.finalSize = j.oldSize;
  Finish(file, before);
}

// Writes the plan, and what save adds behind it, and syncs it; then marks the phase the edit
// enters, synced too. Only then may the file be touched. A failure on the way leaves no journal.
TStream& StartJournal(TEditJournal& journal, Journal& j, Phase phase,
                      const std::function<void(TStream&)>& save = {}) {
  try {
    TStream& stream = journal.Create();
    WriteJournal(stream, j);
    if (save) save(stream);
    journal.Sync();
    j.marker.phase = phase;
    WriteMarker(stream, j.marker);
    journal.Sync();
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

void SyncFolderOf(const std::string& fileName) {
  std::string folder = std::filesystem::path(fileName).parent_path().string();
  if (folder.empty()) folder = ".";
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  ::fsync(handle);
  ::close(handle);
}

}  // namespace

TMemoryEditJournal::TMemoryEditJournal() = default;
TMemoryEditJournal::~TMemoryEditJournal() = default;

TStream& TMemoryEditJournal::Create() {
  stream_ = std::make_unique<TMemoryStream>();
  return *stream_;
}

TStream* TMemoryEditJournal::Existing() { return stream_.get(); }

void TMemoryEditJournal::Remove() { stream_.reset(); }

TFileEditJournal::TFileEditJournal(std::string fileName) : fileName_(std::move(fileName)) {}
TFileEditJournal::~TFileEditJournal() = default;

std::string TFileEditJournal::NameFor(const std::string& editedFile) { return editedFile + ".journal"; }

TStream& TFileEditJournal::Create() {
  stream_.reset();
  stream_ = std::make_unique<TFileStream>(fileName_, fmCreate);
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

void TFileEditJournal::Sync() {
  if (!stream_) return;
  stream_->Sync();
  SyncFolderOf(fileName_);
}

void TFileEditJournal::Remove() {
  stream_.reset();
  std::error_code error;
  std::filesystem::remove(fileName_, error);
  if (error) throw EWriteError("Cannot remove the journal \"" + fileName_ + "\": " + error.message());
}

void RunShift(TStream& file, TEditJournal& journal, const TShiftPlan& plan) {
  Journal j;
  j.plan = plan;
  j.oldSize = file.GetSize();
  j.block = BlockFor(plan.shift);
  const int64_t extended = std::max(plan.from + plan.length + plan.shift, plan.finalSize);
  TStream& stream = StartJournal(journal, j, extended > j.oldSize ? kExtending : kMoving);
  if (j.marker.phase == kExtending) {
    // The room is claimed before anything moves, so a full disk stops the edit here.
    try {
      Fill(file, j.oldSize, extended - j.oldSize, plan.fillByte);
      j.marker.phase = kMoving;
      WriteMarker(stream, j.marker);
    } catch (...) {
      file.SetSize(j.oldSize);
      journal.Remove();
      throw;
    }
  }
  Move(file, stream, j);
  Finish(file, plan);
  journal.Remove();
}

void RunOverwrite(TStream& file, TEditJournal& journal, const TShiftPlan& plan,
                  const std::function<int64_t()>& write) {
  Journal j;
  j.plan = plan;
  j.oldSize = file.GetSize();
  j.block = BlockFor(0);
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
  j.plan.finalSize = end;
  WriteJournal(stream, j);
  j.marker.phase = kMoving;
  WriteMarker(stream, j.marker);
  Finish(file, j.plan);
  journal.Remove();
}

bool RecoverShift(TStream& file, TEditJournal& journal) {
  TStream* stream = journal.Existing();
  if (!stream) return false;
  Journal j;
  const int64_t fileSize = file.GetSize();
  if (!ReadJournal(*stream, j) || !Plausible(j, stream->GetSize(), fileSize)) {
    journal.Remove();
    return true;
  }
  if (j.marker.phase == kWriting) {
    // The file was never touched.
  } else if (j.marker.phase == kExtending) {
    if (fileSize > j.oldSize) file.SetSize(j.oldSize);
    file.Sync();
  } else if (j.marker.phase == kOverwriting) {
    Restore(file, *stream, j);
  } else {
    if (j.marker.savedLen > 0) {
      std::vector<uint8_t> saved(static_cast<size_t>(j.marker.savedLen));
      ReadAt(*stream, j.SavedAreaAt(), saved.data(), j.marker.savedLen);
      WriteAt(file, j.marker.savedAt, saved.data(), j.marker.savedLen);
    }
    j.marker.savedLen = 0;
    Move(file, *stream, j);
    Finish(file, j.plan);
  }
  journal.Remove();
  return true;
}
