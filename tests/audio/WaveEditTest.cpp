#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "audio/Wave.h"
#include "audio/WaveJournal.h"
#include "platform/core/MemoryStream.h"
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

private:
  int64_t& budget_;
};

// A journal whose writes draw on the same budget; what it held survives the kill.
class KillableJournal : public TEditJournal {
public:
  explicit KillableJournal(int64_t& budget) : budget_(budget) {}
  TStream& Create() override {
    stream_ = std::make_unique<KillableStream>(budget_);
    return *stream_;
  }
  TStream* Existing() override { return stream_.get(); }
  void Sync() override {}
  void Remove() override {
    if (budget_ == 0) throw Killed{};
    --budget_;
    stream_.reset();
  }
  std::string Bytes() const {
    return stream_ ? std::string(static_cast<const char*>(stream_->Memory()),
                                 static_cast<size_t>(stream_->GetSize()))
                   : std::string();
  }

private:
  int64_t& budget_;
  std::unique_ptr<KillableStream> stream_;
};

// Refuses writes that would make it longer than its disk.
class SmallDiskStream : public TMemoryStream {
public:
  explicit SmallDiskStream(int64_t disk) : disk_(disk) {}
  int32_t Write(const void* buffer, int32_t count) override {
    const int64_t room = disk_ - GetPosition();
    if (room < count) {
      TMemoryStream::Write(buffer, static_cast<int32_t>(std::max<int64_t>(room, 0)));
      throw EWriteError("No space left on device");
    }
    return TMemoryStream::Write(buffer, count);
  }

private:
  int64_t disk_;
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
};

void RunEdit(TWaveStream& wave, const EditCase& c) {
  if (c.edit == Edit::insert) wave.InsertData(c.at, c.count, 0x80);
  if (c.edit == Edit::remove) wave.DeleteData(c.at, c.count);
  if (c.edit == Edit::appendAfterChunk) wave.SetReadMode(false);
  if (c.edit == Edit::paste) PasteBytes(wave, c.at, c.count);
  if (c.edit == Edit::clear) wave.FillData(c.at, c.count, 0x80);
}

// The file an edit should leave, made by running it with no kill, and the bytes it writes.
std::string After(const std::string& before, const EditCase& c, int64_t& written) {
  int64_t budget = INT64_MAX;
  KillableStream file(budget);
  file.WriteBuffer(before.data(), static_cast<int32_t>(before.size()));
  file.SetPosition(0);
  budget = INT64_MAX;
  TWaveStream wave(&file);
  wave.SetJournal(std::make_unique<KillableJournal>(budget));
  wave.Open(false);
  RunEdit(wave, c);
  written = INT64_MAX - budget;
  return Bytes(file);
}

// A kill at many points of each edit (between any two bytes it writes, and in the middle of a
// write; the last few dozen bytes, the header's, one by one) leaves a file and a journal from which the next
// open makes the file as it was before the edit or as it is after it, byte for byte.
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
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string trailing =
        c.edit == Edit::appendAfterChunk ? WavBuilder().Chunk("LIST", "INFOabc").str() : "";
    const std::string before = Wav(Pattern(c.dataBytes), trailing);
    int64_t written = 0;
    const std::string after = After(before, c, written);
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
      budget = killAt;  // the file existed before the edit
      file.SetPosition(0);
      auto journal = std::make_unique<KillableJournal>(budget);
      KillableJournal& left = *journal;
      bool killed = false;
      {
        TWaveStream wave(&file);
        wave.SetJournal(std::move(journal));
        wave.Open(false);
        try {
          RunEdit(wave, c);
        } catch (const Killed&) {
          killed = true;
        }
        if (killed) {
          // What the kill left, opened afresh.
          TMemoryStream reopened;
          const std::string bytes = Bytes(file);
          reopened.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
          TMemoryEditJournal found;
          const std::string journalBytes = left.Bytes();
          if (!journalBytes.empty())
            found.Create().WriteBuffer(journalBytes.data(), static_cast<int32_t>(journalBytes.size()));
          RecoverShift(reopened, found);
          const std::string restored = Bytes(reopened);
          ++kills;
          if (restored == before)
            ++restoredBefore;
          else if (restored == after)
            ++restoredAfter;
          else
            ADD_FAILURE() << "a kill after " << killAt << " bytes leaves a file that is neither";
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
}

// An insert or a growing paste on a disk without room for it fails before anything moves or is
// overwritten, and leaves the file byte for byte; a delete needs no room.
TEST(WaveEdit, AnEditThatFindsNoRoomLeavesTheFileAsItWas) {
  const std::string before = Wav(Pattern(5000));
  for (int64_t room : {0, 1, 999}) {
    SCOPED_TRACE(room);
    SmallDiskStream file(static_cast<int64_t>(before.size()) + room);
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

// A journal that is no edit's is dropped, and the file left alone.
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
  budget = 136 + plan.length + 32;  // the journal is in place, then the kill
  EXPECT_THROW(RunOverwrite(stream, journal, plan, [] { return int64_t{0}; }), Killed);
  return journal.Bytes();
}

TEST(WaveEdit, AJournalThatIsNoEditsIsDroppedLeavingTheFile) {
  const std::string before = Wav(Pattern(100));
  for (const std::string& junk :
       {std::string("SVWJ"), std::string(200, '\xFF'), std::string("SVWJ\1\0\0\0") + std::string(200, '\x7F'),
        OverwriteJournalWithTheHeaderFarOff(before)}) {
    TMemoryStream file;
    file.WriteBuffer(before.data(), static_cast<int32_t>(before.size()));
    TMemoryEditJournal journal;
    journal.Create().WriteBuffer(junk.data(), static_cast<int32_t>(junk.size()));
    EXPECT_TRUE(RecoverShift(file, journal));
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(journal.Existing(), nullptr);
  }
}

}  // namespace
