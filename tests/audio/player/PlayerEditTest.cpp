/*
 * Tests in-place editing of WAV files by tAudioPlayer, using dir, dx, OpenPlayer, WavOf and
 * ReadU32 from PlayerTest. It covers insert and delete in bytes or seconds, clear, overwrite with
 * its undo copy, replaceBytes, header commits, a refused write, damaged chunk layouts, read-only
 * files and the busy cursor. Each test reads the file back and compares it with a 46-byte header
 * followed by the expected data. FramePattern makes every frame distinct, so shifted, lost or
 * inserted bytes show up in the comparison.
 */
#include "PlayerFixture.h"

#include "audio/WaveScale.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/Cursors.h"

#include "tests/support/WavBuilder.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>

namespace {

// 12 bytes of RIFF header, 8 + 18 for the format chunk, 8 for the data header; the data size is
// read at offset 42.
constexpr size_t kDataStart = 46;  // RIFF header, an 18-byte format record, the data header

struct Format {
  const char* name;
  uint16_t bits, channels;
};
// Frames of 1 and 4 bytes, so byte offsets below are frame counts times 1 or 4.
const Format kFormats[] = {{"8-bit mono", 8, 1}, {"16-bit stereo", 16, 2}};

// Every frame tells its index: 8-bit n % 100 + 1; 16-bit left n + 1, right -(n + 1).
std::string FramePattern(const Format& format, int frames) {
  std::string data;
  for (int n = 0; n < frames; ++n) {
    // 8-bit values cycle through 1 to 100, never 0x80, so inserted 8-bit silence can be told from
    // data.
    if (format.bits == 8) {
      data += char(n % 100 + 1);
    } else {
      // Neither channel is ever 0, so inserted 16-bit silence can be told from data.
      const std::vector<uint8_t> bytes = Pcm16({int16_t(n + 1), int16_t(-(n + 1))});
      data.append(bytes.begin(), bytes.end());
    }
  }
  return data;
}

TEST_F(PlayerTest, InsertAndDeleteWorkInPlaceAndCommitTheHeaderOnClose) {
  enum Op { kInsert, kDelete };
  const int frames = 100;
  const struct {
    const char* name;
    Op op;
    int at, count;      // frames
    int keep, removed;  // frames kept from the start, then removed (delete) or silence (insert)
  } cases[] = {
      {"insert at the end", kInsert, 100, 10, 100, 10},
      {"insert past the end appends", kInsert, 150, 10, 100, 10},
      {"insert with a count below the tail", kInsert, 40, 10, 40, 10},
      {"insert with a count above the tail", kInsert, 90, 30, 90, 30},
      {"insert nothing", kInsert, 40, 0, 100, 0},
      {"insert a negative count", kInsert, 40, -5, 100, 0},
      {"delete in the middle", kDelete, 40, 10, 40, 10},
      {"delete to the end", kDelete, 90, 10, 90, 10},
      {"delete reaching past the end", kDelete, 95, 20, 95, 5},
      {"delete past the end", kDelete, 100, 5, 100, 0},
      {"delete a negative count", kDelete, 40, -5, 100, 0},
  };
  for (const Format& format : kFormats) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(format.name) + ": " + c.name);
      const std::string data = FramePattern(format, frames);
      std::unique_ptr<tAudioPlayer> player =
          OpenPlayer("edit.wav", WavOf(8000, format.bits, format.channels, data));
      const int frameBytes = format.bits / 8 * format.channels;
      // Frames become byte offsets and counts, passed as int64_t to pick the byte overloads.
      if (c.op == kInsert)
        player->insert(int64_t(c.at) * frameBytes, int64_t(c.count) * frameBytes);
      else
        player->Delete(int64_t(c.at) * frameBytes, int64_t(c.count) * frameBytes);
      player->Close();

      // Examples: inserting 10 frames at 150 keeps all 100 and appends 10 silent frames; deleting
      // 20 at 95 keeps 95 and removes only the 5 that exist.
      const size_t keep = size_t(c.keep * frameBytes);
      const size_t span = size_t(c.removed * frameBytes);
      std::string expected = data.substr(0, keep);
      if (c.op == kInsert)
        expected += std::string(span, format.bits == 8 ? '\x80' : '\0') + data.substr(keep);
      else
        expected += data.substr(keep + span);
      const std::string file = ReadFileBytes(dir.file("edit.wav"));
      ASSERT_EQ(file.size(), kDataStart + expected.size());
      // RIFF size must equal file size - 8, and the data header must give the data's real length.
      EXPECT_EQ(ReadU32(file, 4), file.size() - 8);
      EXPECT_EQ(ReadU32(file, kDataStart - 4), expected.size());
      EXPECT_EQ(file.substr(kDataStart), expected);
    }
  }
}

TEST_F(PlayerTest, InsertAndDeleteInSecondsRedrawThePeaks) {
  // 8-bit mono at 1000 Hz, level 1 for its first tenth of a second, then 2.
  std::string data = std::string(100, char(129)) + std::string(900, char(130));
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("edit.wav", WavOf(1000, 8, 1, data));
  auto scale = std::make_unique<TWaveScale>(nullptr);
  // With a scale attached, edits must update its columns; `before` holds them for the round trip
  // below.
  player->setScale(scale.get());
  std::vector<uint32_t> before;
  for (int i = 0; i < scale->getLen(); ++i) before.push_back(scale->getrec(i));

  // The double overload takes seconds: 0.5 s at 1000 Hz is 500 bytes of silence at the start, 1000
  // + 500 = 1500.
  player->insert(0.0, 0.5);
  EXPECT_EQ(player->AudioStream()->WaveStream()->GetSize(), 1500);
  // The inserted silence gives peak 0 in the first columns, then level 1, then level 2.
  const int leftPeaks[] = {0, 0, 0, 0, 1, 2, 2};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(ColumnValue(scale->getrec(i)).LeftPeak(), leftPeaks[i]) << "column " << i;

  // Deleting the same half second must restore every column exactly.
  player->Delete(0.0, 0.5);
  EXPECT_EQ(player->AudioStream()->WaveStream()->GetSize(), 1000);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(scale->getrec(int(i)), before[i]) << "column " << i;
}

// A write the disk refuses must not pass for a done edit, nor leave a trace.
TEST_F(PlayerTest, AnInsertTheDiskRefusesRaisesNamingTheFileAndLeavesItByteForByte) {
  const std::string data = FramePattern(kFormats[1], 1000);
  const std::string image = WavOf(8000, 16, 2, data);
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("full.wav", image);
  // The file-size limit is set 1000 bytes above the current file, so the 40000-byte insert cannot
  // grow it. SIGXFSZ is ignored so the write fails with an error instead of ending the process.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = kDataStart + data.size() + 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  try {
    player->insert(int64_t(0), int64_t(40000));
    ADD_FAILURE() << "no error";
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find(dir.file("full.wav")), std::string::npos) << e.Message();
  }
  // The old limit and handler come back before any file checks.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  // Unchanged both before and after Close, and no journal file remains.
  EXPECT_EQ(ReadFileBytes(dir.file("full.wav")), image) << "before the close";
  player->Close();
  EXPECT_EQ(ReadFileBytes(dir.file("full.wav")), image) << "after the close";
  EXPECT_FALSE(FileExists(dir.file("full.wav.journal")));
}

// The header on disk matches the data as soon as an edit returns, and no journal is left.
TEST_F(PlayerTest, AnEditWritesItsHeaderBeforeTheFileIsClosed) {
  const std::string data = FramePattern(kFormats[1], 1000);
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("open.wav", WavOf(8000, 16, 2, data));
  const std::string pasted(300, 'P');
  // Data sizes: 4000 + 800 = 4800; 4800 - 2000 = 2800; clear zeroes bytes without resizing;
  // writing 300 bytes at 2700 ends the data at 3000.
  const struct {
    const char* name;
    std::function<void()> edit;
    size_t dataAfter;
  } steps[] = {
      {"insert", [&] { player->insert(int64_t(400), int64_t(800)); }, 4800},
      {"delete", [&] { player->Delete(int64_t(0), int64_t(2000)); }, 2800},
      {"clear", [&] { player->clearBytes(100, 400); }, 2800},
      {"overwrite past the end",
       [&] {
         player->overwriteBytes(2700, 400, [&](TStream& wave) { wave.WriteBuffer(pasted.data(), 300); });
       },
       3000},
  };
  for (const auto& step : steps) {
    // After every step the header on disk already matches, without a Close.
    step.edit();
    const std::string file = ReadFileBytes(dir.file("open.wav"));
    ASSERT_EQ(file.size(), kDataStart + step.dataAfter) << step.name;
    EXPECT_EQ(ReadU32(file, 4), file.size() - 8) << step.name;
    EXPECT_EQ(ReadU32(file, kDataStart - 4), step.dataAfter) << step.name;
    EXPECT_FALSE(FileExists(dir.file("open.wav.journal")));
  }
  // The cleared range reads as zeros, and the overwrite's 300 bytes form the data's tail.
  const std::string file = ReadFileBytes(dir.file("open.wav"));
  EXPECT_EQ(file.substr(kDataStart + 100, 400), std::string(400, '\0'));
  EXPECT_EQ(file.substr(kDataStart + 2700), pasted);
}

// The undo copy an overwrite keeps as it writes: exactly the old bytes of its span that lie in
// the data, also where the write stops short of the span or the span runs past the data.
TEST_F(PlayerTest, AnOverwriteKeepsTheBytesOfItsSpanThatItWritesOver) {
  const std::string data = FramePattern(kFormats[1], 1000);  // 4000 bytes
  const struct {
    const char* name;
    int64_t at, count, written;
  } rows[] = {
      {"inside", 400, 800, 800},
      {"a write short of the span", 400, 800, 300},
      {"across the end", 3800, 600, 600},
      {"past the end", 4100, 400, 400},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<tAudioPlayer> player =
        OpenPlayer(std::string(row.name) + ".wav", WavOf(8000, 16, 2, data));
    const std::string pasted(static_cast<size_t>(row.written), 'P');
    TMemoryStream kept;
    player->overwriteBytesKeeping(
        row.at, row.count,
        [&](TStream& wave) { wave.WriteBuffer(pasted.data(), static_cast<int32_t>(row.written)); }, kept);
    // Kept bytes run from `at` to min(at + count, 4000). "across the end" keeps 200 bytes, "past
    // the end" keeps none, and "a write short of the span" still keeps all 800.
    const auto keptEnd = static_cast<size_t>(std::min<int64_t>(row.at + row.count, 4000));
    const std::string expected =
        keptEnd > size_t(row.at) ? data.substr(size_t(row.at), keptEnd - size_t(row.at)) : "";
    EXPECT_TRUE(std::string(static_cast<const char*>(kept.Memory()), size_t(kept.GetSize())) == expected);
    const std::string file = ReadFileBytes(dir.file(std::string(row.name) + ".wav"));
    EXPECT_EQ(file.substr(kDataStart + size_t(row.at), pasted.size()), pasted);
    // Bytes before `at` are untouched; the min bounds the prefix at the 4000 data bytes for the
    // row past the end.
    EXPECT_EQ(file.substr(kDataStart, std::min<size_t>(size_t(row.at), 4000)),
              data.substr(0, size_t(row.at)));
  }
}

// Files whose chunks lie or sit in odd places: every edit follows the audio that is really
// there, keeps every chunk but the data, and leaves RIFF size = file size - 8 and the data size
// the data's bytes; a file whose chunk list cannot be walked is played but not edited.
TEST_F(PlayerTest, EditsOfDamagedLayoutsFollowTheRealAudioAndKeepEveryOtherChunk) {
  const std::string audio = FramePattern(kFormats[0], 40);  // 8-bit mono, 40 bytes
  const std::string fmt = WavBuilder::PcmRecord(8000, 8, 1);
  enum Op { kInsert, kDelete };
  const struct {
    const char* name;
    std::string image;
    Op op;
    int at, count;
    std::string chunksBefore;  // the chunks expected before the data after the edit
    std::string data;          // the data expected after the edit ("" with refused)
    bool refused = false;
  } cases[] = {
      {"a data chunk claiming 2 GB",
       WavBuilder().Riff().Chunk("fmt ", fmt).ChunkHeader("data", 0x7FFFFFF0).Raw(audio).str(), kInsert, 40,
       4, WavBuilder().Chunk("fmt ", fmt).str(), audio + "\x80\x80\x80\x80"},
      {"a delete where the header claims more than is there",
       WavBuilder().Riff().Chunk("fmt ", fmt).ChunkHeader("data", 1000).Raw(audio).str(), kDelete, 10, 10,
       WavBuilder().Chunk("fmt ", fmt).str(), audio.substr(0, 10) + audio.substr(20)},
      {"a delete past the data where the header claims more: nothing moves, the header comes true",
       WavBuilder().Riff().Chunk("fmt ", fmt).ChunkHeader("data", 1000).Raw(audio).str(), kDelete, 100, 4,
       WavBuilder().Chunk("fmt ", fmt).str(), audio},
      {"a format behind the data", WavBuilder().Riff().Chunk("data", audio).Chunk("fmt ", fmt).str(), kDelete,
       0, 5, WavBuilder().Chunk("fmt ", fmt).str(), audio.substr(5)},
      {"a LIST behind an odd data chunk",
       WavBuilder().Riff().Chunk("fmt ", fmt).Chunk("data", audio.substr(0, 39)).Chunk("LIST", "INFOx").str(),
       kInsert, 0, 1, WavBuilder().Chunk("fmt ", fmt).Chunk("LIST", "INFOx").str(),
       "\x80" + audio.substr(0, 39)},
      {"a RIFF size that lies", WavBuilder().Riff(7).Chunk("fmt ", fmt).Chunk("data", audio).str(), kInsert,
       0, 2, WavBuilder().Chunk("fmt ", fmt).str(), "\x80\x80" + audio},
      {"a take whose header was never committed",
       WavBuilder().Riff(0).Chunk("fmt ", fmt).ChunkHeader("data", 0).Raw(audio).str(), kDelete, 0, 20,
       WavBuilder().Chunk("fmt ", fmt).str(), audio.substr(20)},
      {"a chunk list that ends in zeros before the data",
       WavBuilder().Riff().Chunk("fmt ", fmt).U32(0).U32(0).Chunk("data", audio).str(), kDelete, 0, 4, "", "",
       true},
      {"a data header the file cuts off", WavBuilder().Riff().Chunk("fmt ", fmt).Raw("data\x05").str(),
       kInsert, 0, 4, "", "", true},
      {"a format behind bytes that are no chunk",
       WavBuilder()
           .Riff()
           .Chunk("data", audio)
           .Raw(std::string("\x0e\0\0\0\0\0\0\0", 8))
           .Chunk("fmt ", fmt)
           .str(),
       kDelete, 0, 4, "", "", true},
      {"a truncated LIST before the data",
       WavBuilder()
           .Riff()
           .Chunk("fmt ", fmt)
           .ChunkHeader("LIST", 5000)
           .Raw("INFO")
           .Chunk("data", audio)
           .str(),
       kInsert, 0, 4, "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<tAudioPlayer> player = OpenPlayer("damaged.wav", c.image);
    // Every image opens and plays, including those whose edits are refused.
    ASSERT_TRUE(player->prepared()) << "every one of these plays";
    // A refused edit throws EWaveStreamError naming "damaged" and the file's path, and leaves the
    // file byte for byte as it was.
    try {
      if (c.op == kInsert)
        player->insert(int64_t(c.at), int64_t(c.count));
      else
        player->Delete(int64_t(c.at), int64_t(c.count));
      EXPECT_FALSE(c.refused) << "no error";
    } catch (const EWaveStreamError& e) {
      EXPECT_TRUE(c.refused) << e.Message();
      EXPECT_NE(e.Message().find("damaged"), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(dir.file("damaged.wav")), std::string::npos) << e.Message();
    }
    const std::string file = ReadFileBytes(dir.file("damaged.wav"));
    if (c.refused) {
      EXPECT_EQ(file, c.image);
      continue;
    }
    // Accepted edits rewrite the file as the other chunks, then a data header with the true size,
    // then the data. For example, the 2 GB claim becomes 40 + 4 = 44 bytes, and a format or LIST
    // chunk from behind the data ends up before it.
    EXPECT_EQ(file, WavBuilder()
                        .Riff()
                        .Raw(c.chunksBefore)
                        .ChunkHeader("data", uint32_t(c.data.size()))
                        .Raw(c.data)
                        .str());
    // The wave stream's size agrees with the data now on disk.
    EXPECT_EQ(player->AudioStream()->WaveStream()->GetSize(), int64_t(c.data.size()));
    player->Close();
    // The edit already committed the header, so Close leaves the file as it is.
    EXPECT_EQ(ReadFileBytes(dir.file("damaged.wav")), file) << "the close changes nothing more";
  }
}

// A file the user may not change still plays; editing it is refused with a message.
TEST_F(PlayerTest, AReadOnlyFilePlaysButIsNotEdited) {
  const std::string image = WavOf(8000, 8, 1, FramePattern(kFormats[0], 400));
  WriteFileBytes(dir.file("locked.wav"), image);
  // The file is made read-only before a player is built by hand on the fixture's dx.
  ASSERT_EQ(::chmod(dir.file("locked.wav").c_str(), 0444), 0);
  tAudioPlayer player(nullptr);
  player.SetDXSound(&dx);
  player.Open(dir.file("locked.wav"));
  ASSERT_TRUE(player.prepared());
  player.Start();
  EXPECT_TRUE(player.playing());
  player.stop();
  try {
    // The edit throws a message containing "read-only", and after Close the file is unchanged.
    player.insert(int64_t(0), int64_t(10));
    ADD_FAILURE() << "no error";
  } catch (const EWaveStreamError& e) {
    EXPECT_NE(e.Message().find("read-only"), std::string::npos) << e.Message();
  }
  player.Close();
  EXPECT_EQ(ReadFileBytes(dir.file("locked.wav")), image);
}

// Reads like a memory stream and notes the program's cursor whenever it is read: an undo reads its
// saved bytes while the edit runs.
class CursorNotingStream : public TMemoryStream {
public:
  // Records the screen cursor at each read. replaceBytes reads these bytes while the edit runs, so
  // `seen` shows the cursor during the edit.
  int32_t Read(void* buffer, int32_t count) override {
    seen.push_back(ScreenCursor());
    return TMemoryStream::Read(buffer, count);
  }
  std::vector<TCursor> seen;
};

// An edit that moves or writes more than a few megabytes shows the busy cursor while it runs, and
// the cursor shown before once it is done; a short one leaves the cursor alone.
TEST_F(PlayerTest, ALongEditShowsTheBusyCursorWhileItRuns) {
  const struct {
    const char* name;
    int64_t at;
    TCursor during;
  } cases[] = {
      {"undo of a delete at the start, moving 6 MB", 0, crHourGlass},
      {"undo of a delete near the end", 6000000 - 1000, crDefault},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<tAudioPlayer> player =
        OpenPlayer("long.wav", WavOf(8000, 8, 1, std::string(6000000, 'x')));
    CursorNotingStream saved;
    saved.WriteBuffer("saved", 5);
    // Puts the five saved bytes back at `at` with a count of 0, as an undo of a delete does.
    player->replaceBytes(c.at, 0, saved);
    ASSERT_FALSE(saved.seen.empty());
    EXPECT_EQ(saved.seen.front(), c.during);
    // Once the edit returns, the cursor is back to default.
    EXPECT_EQ(ScreenCursor(), crDefault);
    player->Close();
  }
}

}  // namespace
