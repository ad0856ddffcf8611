#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>
#include <zlib.h>

#include "audio/Wave.h"
#include "audio/WaveJournal.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/FileStream.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

struct Killed {};

// Writes until a budget of bytes shared with other streams runs out, then stops partway through
// the write at hand, as a killed program would; the bytes written so far stay. The system copies
// a write into a file page by page and a kill stops it only between pages, so what is left of
// the write ends at a page boundary of the file.
class KillableStream : public TMemoryStream {
public:
  explicit KillableStream(int64_t& budget) : budget_(budget) {}
  int32_t Write(const void* buffer, int32_t count) override {
    if (budget_ >= count) {
      budget_ -= count;
      return TMemoryStream::Write(buffer, count);
    }
    constexpr int64_t kPage = 4096;
    const int64_t reached = (GetPosition() + budget_) / kPage * kPage;
    TMemoryStream::Write(buffer, static_cast<int32_t>(std::max<int64_t>(reached - GetPosition(), 0)));
    budget_ = 0;
    throw Killed{};
  }
  using TMemoryStream::SetSize;
  void SetSize(int32_t newSize) override {
    if (budget_ == 0) throw Killed{};
    --budget_;
    TMemoryStream::SetSize(newSize);
  }
  // What a power cut would leave: the bytes as they stood at the latest sync.
  void Sync() override { durable_ = Content(); }
  const std::string& Durable() const { return durable_; }
  std::string Content() {
    return std::string(static_cast<const char*>(Memory()), static_cast<size_t>(GetSize()));
  }

private:
  int64_t& budget_;
  std::string durable_;
};

// A journal whose writes draw on the same budget; what it held survives the kill. Its edits move in
// blocks of the size given.
class KillableJournal : public TEditJournal {
public:
  explicit KillableJournal(int64_t& budget, int64_t block = kEditBlock) : budget_(budget), block_(block) {}
  int64_t MoveBlock() const override { return block_; }
  TStream& Create() override {
    stream_ = std::make_unique<KillableStream>(budget_);
    return *stream_;
  }
  TStream* Existing() override { return stream_.get(); }
  void Sync() override {
    if (stream_) durable_ = stream_->Content();
  }
  void Remove() override {
    if (budget_ == 0) throw Killed{};
    --budget_;
    stream_.reset();
    durable_.reset();
  }
  std::string SetAside() override {
    stream_.reset();
    return "aside";
  }
  // What a power cut would leave: the journal as it stood at its latest sync, if it was synced.
  const std::optional<std::string>& Durable() const { return durable_; }
  std::string Bytes() const {
    return stream_ ? std::string(static_cast<const char*>(stream_->Memory()),
                                 static_cast<size_t>(stream_->GetSize()))
                   : std::string();
  }

private:
  int64_t& budget_;
  int64_t block_;
  std::unique_ptr<KillableStream> stream_;
  std::optional<std::string> durable_;
};

// A stream on a disk with room for so many bytes more, which it shares with the other streams on
// that disk: growing takes room, shrinking gives it back, and a write that finds too little
// writes what fits and fails.
class DiskStream : public TMemoryStream {
public:
  explicit DiskStream(int64_t& room) : room_(room) {}
  ~DiskStream() override { room_ += GetSize(); }
  int32_t Write(const void* buffer, int32_t count) override {
    const int64_t growth = std::max<int64_t>(GetPosition() + count - GetSize(), 0);
    if (growth > room_) {
      TMemoryStream::Write(buffer, static_cast<int32_t>(count - (growth - room_)));
      room_ = 0;
      throw EWriteError("No space left on device");
    }
    room_ -= growth;
    return TMemoryStream::Write(buffer, count);
  }
  using TMemoryStream::SetSize;
  void SetSize(int32_t newSize) override {
    const int64_t growth = newSize - GetSize();
    if (growth > room_) throw EWriteError("No space left on device");
    room_ -= growth;
    TMemoryStream::SetSize(newSize);
  }

private:
  int64_t& room_;
};

// A journal on such a disk, which it tells the edit the room of.
class DiskJournal : public TEditJournal {
public:
  DiskJournal(int64_t& room, int64_t block) : room_(room), block_(block) {}
  int64_t MoveBlock() const override { return block_; }
  TStream& Create() override {
    stream_.reset();
    stream_ = std::make_unique<DiskStream>(room_);
    return *stream_;
  }
  TStream* Existing() override { return stream_.get(); }
  void Sync() override {}
  void Remove() override { stream_.reset(); }
  std::string SetAside() override {
    stream_.reset();
    return "aside";
  }
  int64_t Room() override { return room_; }

private:
  int64_t& room_;
  int64_t block_;
  std::unique_ptr<DiskStream> stream_;
};

std::string Bytes(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

std::string Pattern(int64_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  for (int64_t i = 0; i < count; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string Wav(const std::string& data, const std::string& after = "") {
  return WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", data).Raw(after).str();
}

// Writes its bytes in pieces, as a paste does, and three bytes short of the room it was given.
void PasteBytes(TWaveStream& wave, int64_t at, int64_t count) {
  wave.OverwriteData(at, count, 0x80, [count](TStream& stream) {
    const std::string bytes = Pattern(count + 13).substr(13, static_cast<size_t>(count - 3));
    for (size_t done = 0; done < bytes.size(); done += 4096)
      stream.WriteBuffer(bytes.data() + done,
                         static_cast<int32_t>(std::min<size_t>(4096, bytes.size() - done)));
  });
}

enum class Edit { insert, remove, appendAfterChunk, paste, clear };
struct EditCase {
  const char* name;
  Edit edit;
  int64_t dataBytes, at, count;
  int64_t block = kEditBlock;
};

void RunEdit(TWaveStream& wave, const EditCase& c) {
  if (c.edit == Edit::insert) wave.InsertData(c.at, c.count, 0x80);
  if (c.edit == Edit::remove) wave.DeleteData(c.at, c.count);
  if (c.edit == Edit::appendAfterChunk) wave.SetReadMode(false);
  if (c.edit == Edit::paste) PasteBytes(wave, c.at, c.count);
  if (c.edit == Edit::clear) wave.FillData(c.at, c.count, 0x80);
}

using EditRun = std::function<void(TWaveStream&)>;

// The file an edit should leave, made by running it with no kill, and the bytes it writes.
std::string After(const std::string& before, const EditRun& edit, int64_t& written,
                  int64_t block = kEditBlock) {
  int64_t budget = INT64_MAX;
  KillableStream file(budget);
  file.WriteBuffer(before.data(), static_cast<int32_t>(before.size()));
  file.SetPosition(0);
  budget = INT64_MAX;
  TWaveStream wave(&file);
  wave.SetJournal(std::make_unique<KillableJournal>(budget, block));
  wave.Open(false);
  edit(wave);
  written = INT64_MAX - budget;
  return Bytes(file);
}

// The file as the next open makes it from what an edit left: the file's bytes and the journal's.
std::string Reopened(const std::string& bytes, const std::string& journalBytes) {
  TMemoryStream reopened;
  reopened.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  TMemoryEditJournal found;
  if (!journalBytes.empty())
    found.Create().WriteBuffer(journalBytes.data(), static_cast<int32_t>(journalBytes.size()));
  EXPECT_NE(RecoverShift(reopened, found).outcome, TRecovery::Outcome::setAside);
  return Bytes(reopened);
}

// Every kill copies files of megabytes a dozen times. Freed blocks are kept for the next copy
// rather than handed back to the system: the page faults of fresh mappings cost twenty times the
// copying itself, and far more on a busy machine.
void KeepFreedMemoryForReuse() {
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
  }();
  (void)kept;
}

// Kills the edit at many points (between any two bytes it writes, and in the middle of a write;
// the last few dozen bytes, the header's, one by one) and expects the file and journal the kill
// left to be made, by the next open, the file as it was before the edit or as it is after it. A
// power cut at the same points must do the same with what had been synced by then: the file and
// the journal as they stood at their latest syncs, a journal never synced absent.
void ExpectEveryKillLeavesBeforeOrAfter(const std::string& before, const EditRun& edit,
                                        int64_t block = kEditBlock) {
  KeepFreedMemoryForReuse();
  int64_t written = 0;
  const std::string after = After(before, edit, written, block);
  ASSERT_NE(after, before);
  std::set<int64_t> killPoints;
  for (int64_t killAt = 0; killAt < written; killAt += 1 + killAt / 4 + (killAt < 200 ? 0 : 997))
    killPoints.insert(killAt);
  for (int64_t killAt = std::max<int64_t>(written - 64, 0); killAt < written; ++killAt)
    killPoints.insert(killAt);
  int kills = 0, restoredBefore = 0, restoredAfter = 0;
  for (const int64_t killAt : killPoints) {
    int64_t budget = INT64_MAX;
    KillableStream file(budget);
    file.WriteBuffer(before.data(), static_cast<int32_t>(before.size()));
    file.Sync();
    budget = killAt;  // the file existed before the edit
    file.SetPosition(0);
    auto journal = std::make_unique<KillableJournal>(budget, block);
    KillableJournal& left = *journal;
    bool killed = false;
    {
      TWaveStream wave(&file);
      wave.SetJournal(std::move(journal));
      wave.Open(false);
      try {
        edit(wave);
      } catch (const Killed&) {
        killed = true;
      }
      if (killed) {
        // What the kill left, and what a power cut at that moment would have left (only what was
        // synced), each opened afresh.
        ++kills;
        for (const bool powerCut : {false, true}) {
          const std::string bytes = powerCut ? file.Durable() : file.Content();
          const std::optional<std::string> journalBytes =
              powerCut ? left.Durable() : std::optional<std::string>(left.Bytes());
          const std::string restored = Reopened(bytes, journalBytes.value_or(""));
          if (restored == before)
            ++restoredBefore;
          else if (restored == after)
            ++restoredAfter;
          else
            ADD_FAILURE() << (powerCut ? "a power cut" : "a kill") << " after " << killAt
                          << " bytes leaves a file that is neither";
        }
      }
      // The stream's own close must not touch the killed file's state: nothing more is tested.
      wave.SetReadMode(true);
    }
    EXPECT_TRUE(killed) << "the edit wrote less than " << killAt << " bytes";
  }
  EXPECT_GT(kills, 20);
  EXPECT_GT(restoredBefore, 0);
  EXPECT_GT(restoredAfter, 0);
}

TEST(WaveEdit, AKillAtAnyPointLeavesAFileTheNextOpenRestoresToBeforeOrAfter) {
  const EditCase cases[] = {
      {"insert, shift longer than a block's overlap", Edit::insert, 300000, 1000, 70000},
      {"insert, short shift moving blocks with their overlap saved", Edit::insert, 2200000, 10, 3},
      {"delete, long shift", Edit::remove, 300000, 5000, 80000},
      {"delete, short shift", Edit::remove, 2200000, 0, 5},
      {"chunks behind the data moved in front of it", Edit::appendAfterChunk, 2200000, 0, 0},
      {"paste over the data", Edit::paste, 300000, 1000, 70000},
      {"paste across the data's end", Edit::paste, 300000, 290000, 30000},
      {"paste past the end, the gap filled", Edit::paste, 300000, 310000, 50000},
      {"clear", Edit::clear, 300000, 5000, 80000},
      // Moves over several blocks: each block with its overlap saved, steps of a shift from an
      // eighth of a block, and blocks of a shift longer than one, where nothing is saved.
      {"insert, short shift, several blocks", Edit::insert, 600000, 10, 3, 65536},
      {"delete, short shift, several blocks", Edit::remove, 600000, 0, 5, 65536},
      {"insert, shift of an eighth of a block, in steps of the shift", Edit::insert, 600000, 10, 9000, 65536},
      {"delete, shift of half a block, in steps of the shift", Edit::remove, 600000, 100, 32768, 65536},
      {"delete, shift longer than a block, several blocks", Edit::remove, 600000, 0, 150000, 65536},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string trailing =
        c.edit == Edit::appendAfterChunk ? WavBuilder().Chunk("LIST", "INFOabc").str() : "";
    ExpectEveryKillLeavesBeforeOrAfter(
        Wav(Pattern(c.dataBytes), trailing), [&c](TWaveStream& wave) { RunEdit(wave, c); }, c.block);
  }
}

// An undo puts the bytes an edit took back in place of what the edit left, in one step: a kill at
// any point of it leaves, after the next open, the edited file or the file as it was before the
// edit. Each row gives the audio as it was and as the edit left it; the undo replaces the span
// the edit changed with the saved bytes.
TEST(WaveEdit, AKillAtAnyPointOfAnUndoLeavesTheFileBeforeOrAfterIt) {
  const std::string audio = Pattern(300000);
  const std::string pasted = Pattern(70013).substr(13);
  struct UndoCase {
    const char* name;
    std::string edited;
    int64_t at, count;  // the span of the edited audio the undo replaces
    std::string saved;
  };
  const UndoCase cases[] = {
      {"undo of a delete", audio.substr(0, 5000) + audio.substr(85000), 5000, 0, audio.substr(5000, 80000)},
      {"undo of a clear", audio.substr(0, 5000) + std::string(80000, '\x80') + audio.substr(85000), 5000,
       80000, audio.substr(5000, 80000)},
      {"undo of a paste inside", audio.substr(0, 1000) + pasted + audio.substr(71000), 1000, 70000,
       audio.substr(1000, 70000)},
      {"undo of a paste past the end", audio + std::string(10000, '\x80') + pasted, 300000, 80000, ""},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EditRun undo = [&c](TWaveStream& wave) {
      TMemoryStream saved;
      if (!c.saved.empty()) saved.WriteBuffer(c.saved.data(), static_cast<int32_t>(c.saved.size()));
      wave.ReplaceData(c.at, c.count, saved);
    };
    int64_t written = 0;
    EXPECT_EQ(After(Wav(c.edited), undo, written), Wav(audio));
    ExpectEveryKillLeavesBeforeOrAfter(Wav(c.edited), undo);
  }
}

// An insert or a growing paste on a disk without room for it fails before anything moves or is
// overwritten, and leaves the file byte for byte; a delete needs no room.
TEST(WaveEdit, AnEditThatFindsNoRoomLeavesTheFileAsItWas) {
  const std::string before = Wav(Pattern(5000));
  for (int64_t free : {0, 1, 999}) {
    SCOPED_TRACE(free);
    int64_t room = static_cast<int64_t>(before.size()) + free;
    DiskStream file(room);
    file.WriteBuffer(before.data(), static_cast<int32_t>(before.size()));
    file.SetPosition(0);
    TWaveStream wave(&file);
    wave.Open(false);
    EXPECT_THROW(wave.InsertData(100, 1000, 0x80), EWriteError);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_THROW(PasteBytes(wave, 4500, 1500), EWriteError);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(wave.Journal().Existing(), nullptr);
    wave.DeleteData(0, 1000);
    EXPECT_EQ(wave.GetSize(), 4000);
  }
}

// On a nearly full disk, shared by the file and its journal, the blocks shrink until their saved
// parts fit the room there is: the edit is made. Where even the smallest do not fit, the edit
// fails before it touches the file. Either way no journal is left behind.
TEST(WaveEdit, AnEditOnANearlyFullDiskIsMadeOrLeavesTheFileAsItWas) {
  const std::string audio = Pattern(600000);
  const EditRun remove = [](TWaveStream& wave) { wave.DeleteData(0, 5); };
  const EditRun insert = [](TWaveStream& wave) { wave.InsertData(10, 3, 0x80); };
  const EditRun undoRemove = [&audio](TWaveStream& wave) {
    TMemoryStream saved;
    saved.WriteBuffer(audio.data(), 5000);
    wave.ReplaceData(0, 0, saved);
  };
  struct Case {
    const char* name;
    std::string before;
    EditRun edit;
    int64_t free;
    bool made;
  };
  const Case cases[] = {
      {"delete of a short shift", Wav(audio), remove, 20000, true},
      {"insert of a short shift", Wav(audio), insert, 20000, true},
      {"undo of a delete, in steps of its shift", Wav(audio.substr(5000)), undoRemove, 20000, true},
      {"delete, no room for the smallest blocks", Wav(audio), remove, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream unbounded;
    unbounded.WriteBuffer(c.before.data(), static_cast<int32_t>(c.before.size()));
    unbounded.SetPosition(0);
    {
      TWaveStream wave(&unbounded);
      wave.Open(false);
      c.edit(wave);
    }
    int64_t room = static_cast<int64_t>(c.before.size()) + c.free;
    DiskStream file(room);
    file.WriteBuffer(c.before.data(), static_cast<int32_t>(c.before.size()));
    file.SetPosition(0);
    TWaveStream wave(&file);
    wave.SetJournal(std::make_unique<DiskJournal>(room, 65536));
    wave.Open(false);
    if (c.made) {
      c.edit(wave);
      EXPECT_EQ(Bytes(file), Bytes(unbounded));
    } else {
      EXPECT_THROW(c.edit(wave), EWriteError);
      EXPECT_EQ(Bytes(file), c.before);
    }
    EXPECT_EQ(wave.Journal().Existing(), nullptr);
  }
}

// A paste writes only where it was told it would: writing before its start or past its room
// fails, and the bytes it had written by then are undone.
TEST(WaveEdit, AnOverwriteThatWritesOutsideItsRoomFailsAndIsUndone) {
  const std::string before = Wav(Pattern(5000));
  const std::string pasted(100, 'P');
  for (int64_t back : {0, 1}) {
    SCOPED_TRACE(back);
    TMemoryStream file;
    file.WriteBuffer(before.data(), static_cast<int32_t>(before.size()));
    file.SetPosition(0);
    TWaveStream wave(&file);
    wave.Open(false);
    EXPECT_THROW(wave.OverwriteData(1000, 150, 0x80,
                                    [&](TStream& stream) {
                                      stream.WriteBuffer(pasted.data(), 100);
                                      stream.Seek(static_cast<int32_t>(-101 * back), soFromCurrent);
                                      stream.WriteBuffer(pasted.data(), 100);
                                    }),
                 EWriteError);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(wave.Journal().Existing(), nullptr);
  }
}

// A journal an edit left when it was killed in the middle of its move: the file and the journal.
struct LeftByKill {
  std::string file, journal;
};
const EditRun kInsertAt10 = [](TWaveStream& wave) { wave.InsertData(10, 70000, 0x80); };
// Runs the edit (by default an insert of 70,000 bytes at 10) on a killable copy of `before` on the
// budget, with that journal, and kills it once killAt bytes are written.
LeftByKill KillInsert(const std::string& before, int64_t& budget, std::unique_ptr<TEditJournal> journal,
                      int64_t killAt, const EditRun& edit = kInsertAt10) {
  KillableStream file(budget);
  file.WriteBuffer(before.data(), static_cast<int32_t>(before.size()));
  file.SetPosition(0);
  TWaveStream wave(&file);
  wave.SetJournal(std::move(journal));
  wave.Open(false);
  budget = killAt;
  EXPECT_THROW(edit(wave), Killed);
  wave.SetReadMode(true);
  TStream* left = wave.Journal().Existing();
  std::string journalBytes(left ? static_cast<size_t>(left->GetSize()) : 0, '\0');
  if (left) {
    left->SetPosition(0);
    left->ReadBuffer(journalBytes.data(), static_cast<int32_t>(journalBytes.size()));
  }
  return {Bytes(file), journalBytes};
}

// Where the insert has claimed its journal's room, extended the file, saved the overlap of its one
// block and is writing the block.
constexpr int64_t kInMove = 600000;

LeftByKill KilledInsert(const std::string& before, int64_t killAt) {
  int64_t budget = INT64_MAX;
  return KillInsert(before, budget, std::make_unique<KillableJournal>(budget), killAt);
}

// A journal whose plan is found damaged once the budget is spent, as a wrong check would find it.
class StrangerAfterKill : public KillableJournal {
public:
  explicit StrangerAfterKill(int64_t& budget) : KillableJournal(budget), budget_(budget) {}
  TStream* Existing() override {
    TStream* stream = KillableJournal::Existing();
    if (stream && budget_ == 0 && !damaged_) {
      damaged_ = true;
      stream->SetPosition(80);
      static_cast<TMemoryStream*>(stream)->TMemoryStream::Write("?", 1);
    }
    return stream;
  }

private:
  int64_t& budget_;
  bool damaged_ = false;
};

// An edit that fails and whose own journal is then set aside has not been made: it fails with
// its error rather than pass for done.
TEST(WaveEdit, AnEditWhoseJournalIsSetAsideAfterItFailedFails) {
  int64_t budget = INT64_MAX;
  KillInsert(Wav(Pattern(300000)), budget, std::make_unique<StrangerAfterKill>(budget), kInMove);
}

// An overwrite's journal that puts the header 2 GB into a file of 144 bytes: putting the file
// back would write there.
std::string OverwriteJournalWithTheHeaderFarOff(const std::string& file) {
  int64_t budget = INT64_MAX;
  KillableStream stream(budget);
  stream.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
  KillableJournal journal(budget);
  TShiftPlan plan;
  plan.from = 50;
  plan.length = 10;
  plan.riffAt = (int64_t{1} << 31) - 2;
  plan.finalSize = plan.riffAt + 12;
  budget = 184 + plan.length + 60;  // the journal is in place, then the kill
  EXPECT_THROW(RunOverwrite(stream, journal, plan, [] { return int64_t{0}; }), Killed);
  return journal.Bytes();
}

const EditRun kDeleteAt0 = [](TWaveStream& wave) { wave.DeleteData(0, 80000); };

// The journal of a delete killed once some of its blocks have moved.
LeftByKill KilledDelete(const std::string& before) {
  int64_t budget = INT64_MAX;
  return KillInsert(before, budget, std::make_unique<KillableJournal>(budget, 65536), 150000, kDeleteAt0);
}

// The journal with its recorded header taken out, its checksum made good again.
std::string WithoutItsHeader(std::string journal) {
  constexpr size_t kPlanAt = 72, kHeaderLengthAt = kPlanAt + 13 * 8, kHeaderAt = kPlanAt + 14 * 8;
  const size_t header = static_cast<uint8_t>(journal[kHeaderLengthAt]);
  journal.erase(kHeaderAt, header);
  journal[kHeaderLengthAt] = 0;
  // The plan's fields are all the checksum covers: an insert has no payload.
  const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(journal.data() + kPlanAt),
                          static_cast<uInt>(kHeaderAt - kPlanAt));
  for (size_t i = 0; i < 8; ++i) journal[kPlanAt - 8 + i] = static_cast<char>(i < 4 ? sum >> (8 * i) : 0);
  return journal;
}

// A journal is applied only to the file it was written for, in the state it was written in: one
// that was damaged, finds the file's size or header changed, or finds the file as it was before
// the bytes it says moved had moved, is set aside and the file left byte for byte.
TEST(WaveEdit, AJournalThatIsNotThisFilesInThisStateIsSetAsideLeavingTheFile) {
  const std::string before = Wav(Pattern(300000));
  const LeftByKill left = KilledInsert(before, kInMove);
  ASSERT_GT(left.journal.size(), 200u);
  auto flip = [](std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
  };
  std::string otherRate = left.file;
  otherRate[24] = static_cast<char>(otherRate[24] ^ 0x40);  // the format's sample rate
  struct Case {
    const char* name;
    std::string file, journal;
  };
  const Case cases[] = {
      {"a byte of the plan changed", left.file, flip(left.journal, 72 + 8)},
      {"a byte of the recorded header changed", left.file, flip(left.journal, 72 + 14 * 8 + 2)},
      {"the recorded header taken out", left.file, WithoutItsHeader(left.journal)},
      {"the file grew since", left.file + std::string(4, '\0'), left.journal},
      {"the file's header changed since", otherRate, left.journal},
      {"the file as it was before, put back beside a killed delete's journal", before,
       KilledDelete(before).journal},
      {"an older version's journal", left.file, std::string("SVWJ\2\0\0\0") + left.journal.substr(8)},
      {"bytes that are no journal", left.file, std::string(300, '\x7F')},
      {"an overwrite's header 2 GB into the file", left.file, OverwriteJournalWithTheHeaderFarOff(left.file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream file;
    file.WriteBuffer(c.file.data(), static_cast<int32_t>(c.file.size()));
    auto journal = std::make_unique<TMemoryEditJournal>();
    journal->Create().WriteBuffer(c.journal.data(), static_cast<int32_t>(c.journal.size()));
    EXPECT_EQ(RecoverShift(file, *journal).outcome, TRecovery::Outcome::setAside);
    EXPECT_EQ(Bytes(file), c.file);
    EXPECT_EQ(journal->Existing(), nullptr);
    ASSERT_NE(journal->SetAsideStream(), nullptr);
    EXPECT_EQ(journal->SetAsideStream()->GetSize(), static_cast<int64_t>(c.journal.size()));
  }
  // The same journal, untouched, finishes the edit.
  TMemoryStream file;
  file.WriteBuffer(left.file.data(), static_cast<int32_t>(left.file.size()));
  TMemoryEditJournal journal;
  journal.Create().WriteBuffer(left.journal.data(), static_cast<int32_t>(left.journal.size()));
  EXPECT_EQ(RecoverShift(file, journal).outcome, TRecovery::Outcome::applied);
  EXPECT_NE(Bytes(file), left.file);
}

// A journal that moves its edits in small blocks, on the disk beside its file.
class SmallBlockFileJournal : public TFileEditJournal {
public:
  using TFileEditJournal::TFileEditJournal;
  int64_t MoveBlock() const override { return 65536; }
};

// A journal knows its file by content: a file and its journal copied together elsewhere (another
// name, another inode) are finished there. The file as it was before the edit, put back in place
// beside the journal, is left alone: the open sets the journal aside under another name, says so
// once, and the next open is quiet.
TEST(WaveEdit, AJournalFollowsItsFileByContent) {
  TempDir dir;
  const std::string file = dir.file("a.wav"), copy = dir.file("b.wav");
  const std::string before = Wav(Pattern(300000));
  int64_t written = 0;
  const std::string after = After(before, kDeleteAt0, written);
  WriteFileBytes(file, before);
  {
    // The edit runs on the bytes in memory, killed in its move, with its journal on disk.
    int64_t budget = INT64_MAX;
    const LeftByKill left =
        KillInsert(before, budget, std::make_unique<SmallBlockFileJournal>(file), 150000, kDeleteAt0);
    WriteFileBytes(copy, left.file);
    WriteFileBytes(TFileEditJournal::NameFor(copy), ReadFileBytes(TFileEditJournal::NameFor(file)));
  }
  {
    TWaveFileStream moved(copy, fmOpenReadWrite | fmShareDenyWrite);
    EXPECT_EQ(moved.SetAsideJournal(), "");
  }
  EXPECT_EQ(ReadFileBytes(copy), after);
  EXPECT_FALSE(std::filesystem::exists(TFileEditJournal::NameFor(copy)));
  {
    TWaveFileStream restored(file, fmOpenReadWrite | fmShareDenyWrite);
    EXPECT_EQ(restored.SetAsideJournal(), TFileEditJournal::NameFor(file) + ".set-aside");
  }
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_FALSE(std::filesystem::exists(TFileEditJournal::NameFor(file)));
  EXPECT_TRUE(std::filesystem::exists(TFileEditJournal::NameFor(file) + ".set-aside"));
  TWaveFileStream again(file, fmOpenReadWrite | fmShareDenyWrite);
  EXPECT_EQ(again.SetAsideJournal(), "");
}

uint64_t InodeOf(const std::string& file) {
  struct stat status {};
  ::stat(file.c_str(), &status);
  return status.st_ino;
}

// An edit that moves most of a file writes the file anew beside it and puts it in its place: the
// bytes are those the same edit leaves in place, the permissions stay, no other writer gets in
// while the new file replaces the old one, and nothing is left beside it. What a killed rewrite
// left beside a file is removed by the next open for writing, the file as it was.
TEST(WaveEdit, AnEditWrittenBesideTheFileLeavesWhatItLeavesInPlace) {
  const std::string audio = Pattern(300000);
  const std::string edited = audio.substr(0, 5000) + audio.substr(85000);
  const EditRun undo = [&audio](TWaveStream& wave) {
    TMemoryStream saved;
    saved.WriteBuffer(audio.data() + 5000, 80000);
    wave.ReplaceData(5000, 0, saved);
  };
  struct Case {
    const char* name;
    std::string before;
    EditRun edit;
  };
  const Case cases[] = {
      {"insert", Wav(audio), kInsertAt10},
      {"delete", Wav(audio), kDeleteAt0},
      {"undo of a delete", Wav(edited), undo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t written = 0;
    const std::string after = After(c.before, c.edit, written);
    TempDir dir;
    const std::string file = dir.file("a.wav");
    WriteFileBytes(file, c.before);
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    const uint64_t inode = InodeOf(file);
    {
      TWaveFileStream wave(file, fmOpenReadWrite | fmShareDenyWrite);
      wave.Open(false);
      c.edit(wave);
      EXPECT_NE(InodeOf(file), inode);
      EXPECT_THROW(TFileStream(file, fmOpenReadWrite), EFOpenError);
    }
    EXPECT_EQ(ReadFileBytes(file), after);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
    EXPECT_FALSE(std::filesystem::exists(TFileEditJournal::BesideNameFor(file)));
    EXPECT_FALSE(std::filesystem::exists(TFileEditJournal::NameFor(file)));

    WriteFileBytes(TFileEditJournal::BesideNameFor(file), c.before.substr(0, 1000));
    TWaveFileStream reopened(file, fmOpenReadWrite | fmShareDenyWrite);
    EXPECT_FALSE(std::filesystem::exists(TFileEditJournal::BesideNameFor(file)));
    EXPECT_EQ(ReadFileBytes(file), after);
  }
}

// Where nothing can be written beside the file (here a folder has the name), the edit is made in
// place.
TEST(WaveEdit, AnEditThatCannotWriteBesideTheFileIsMadeInPlace) {
  TempDir dir;
  const std::string file = dir.file("a.wav");
  const std::string before = Wav(Pattern(300000));
  int64_t written = 0;
  const std::string after = After(before, kDeleteAt0, written);
  WriteFileBytes(file, before);
  const uint64_t inode = InodeOf(file);
  std::filesystem::create_directories(TFileEditJournal::BesideNameFor(file) + "/x");
  TWaveFileStream wave(file, fmOpenReadWrite | fmShareDenyWrite);
  wave.Open(false);
  kDeleteAt0(wave);
  EXPECT_EQ(InodeOf(file), inode);
  EXPECT_EQ(ReadFileBytes(file), after);
}

}  // namespace
