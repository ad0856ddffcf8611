// RIFF wave streams and the journal of in-place edits. The first byte chooses: even, the rest is
// a WAV image that is opened, read, edited in place and opened again; odd, the rest is a journal
// left beside a known file, which the next open recovers from.
#include <algorithm>
#include <string>

#include "audio/Wave.h"
#include "audio/WaveJournal.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/MemoryStream.h"
#include "tests/support/WavBuilder.h"

namespace {

std::string Audio(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 37);
  return s;
}

uint32_t U32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return v;
}

// A journal a finished edit would have removed: kept, so that it can seed the journal inputs.
class KeptJournal : public TMemoryEditJournal {
public:
  void Remove() override {}
};

struct Interrupted {};

enum class SeedEdit { insert, overwrite, undo };

// The journal of an insert, of an overwrite whose write failed (so that it holds the bytes the
// overwrite replaced), or of an undo (its payload the bytes put back).
std::string JournalSeed(const std::string& file, SeedEdit edit) {
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
  stream.SetPosition(0);
  TWaveStream wave(&stream);
  auto journal = std::make_unique<KeptJournal>();
  KeptJournal& kept = *journal;
  wave.SetJournal(std::move(journal));
  wave.Open(false);
  if (edit == SeedEdit::insert) {
    wave.InsertData(10, 6, 0);
  } else if (edit == SeedEdit::undo) {
    TMemoryStream saved;
    saved.WriteBuffer("undone", 6);
    wave.ReplaceData(20, 2, saved);
  } else {
    try {
      wave.OverwriteData(290, 20, 0, [](TStream& written) {
        written.WriteBuffer("pasted", 6);
        throw Interrupted{};
      });
    } catch (const Interrupted&) {
    }
  }
  return Bytes(*static_cast<TMemoryStream*>(kept.Existing()));
}

const std::string kKnownFile = WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", Audio(300)).str();

// The mode byte chooses the edit too: bit 1 delete or insert, the bits above where and how much.
void FuzzImage(uint8_t mode, const uint8_t* data, size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  TWaveStream wave(&stream);
  try {
    wave.Open(false);
  } catch (const Exception&) {
    return;
  }
  if (!wave.Opened()) return;
  char buffer[4096];
  wave.SetPosition(0);
  while (wave.Read(buffer, sizeof buffer) > 0) {
  }
  const int64_t size0 = wave.GetSize();
  FUZZ_CHECK(size0 >= 0 && wave.DataStart() + size0 <= stream.GetSize());
  const int64_t at = (mode >> 2) * 8, count = (mode >> 2) + 1;
  try {
    if (mode & 2)
      wave.DeleteData(at, count);
    else
      wave.InsertData(at, count, 0);
  } catch (const EWaveStreamError&) {
    return;  // damaged, too long: refused, and the stream must say so before touching anything
  }
  const std::string after = Bytes(stream);
  FUZZ_CHECK(U32At(after, 4) == after.size() - 8);
  FUZZ_CHECK(U32At(after, static_cast<size_t>(wave.DataHeaderPos()) + 4) ==
             static_cast<uint64_t>(wave.GetSize()));
  TMemoryStream again;
  again.WriteBuffer(after.data(), static_cast<int32_t>(after.size()));
  again.SetPosition(0);
  TWaveStream reread(&again);
  reread.Open(false);
  FUZZ_CHECK(reread.GetSize() == wave.GetSize());
  FUZZ_CHECK(reread.FormatRecord().samplesPerSec == wave.FormatRecord().samplesPerSec);
  wave.SetReadMode(true);
}

void FuzzJournal(const uint8_t* data, size_t size) {
  TMemoryStream file;
  file.WriteBuffer(kKnownFile.data(), static_cast<int32_t>(kKnownFile.size()));
  TMemoryEditJournal journal;
  journal.Create().WriteBuffer(data, static_cast<int32_t>(size));
  TRecovery recovery;
  try {
    recovery = RecoverShift(file, journal);
  } catch (const Exception&) {
    return;
  }
  FUZZ_CHECK(journal.Existing() == nullptr);
  // A journal that is not this file's leaves it alone.
  FUZZ_CHECK(recovery.outcome != TRecovery::Outcome::setAside || Bytes(file) == kKnownFile);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto seed = [](char mode, const WavBuilder& wav) { return std::string(1, mode) + wav.str(); };
  WriteSeedsIfAsked({
      {"mono8", std::string(1, '\0') + kKnownFile},
      {"stereo16-delete",
       seed(2, WavBuilder().Riff().Fmt(44100, 16, 2).Chunk("LIST", "INFOabc").Chunk("data", Audio(400)))},
      {"fmt-after-data",
       seed(0, WavBuilder().Riff().Chunk("data", Audio(33)).Fmt(8000, 8, 1).Chunk("LIST", "x"))},
      {"truncated-list", seed(0, WavBuilder()
                                     .Riff()
                                     .Fmt(8000, 16, 1)
                                     .ChunkHeader("LIST", 9000)
                                     .Raw("INFO")
                                     .Chunk("data", Audio(64)))},
      {"data-claims-2gb",
       seed(2, WavBuilder().Riff().Fmt(100, 8, 1).ChunkHeader("data", 0x7FFFFFF0).Raw(Audio(20)))},
      {"uncommitted-take",
       seed(0, WavBuilder().Riff(0).Fmt(8000, 8, 1).ChunkHeader("data", 0).Raw(Audio(40)))},
      {"journal", "\x01" + JournalSeed(kKnownFile, SeedEdit::insert)},
      {"journal-overwrite", "\x01" + JournalSeed(kKnownFile, SeedEdit::overwrite)},
      {"journal-undo", "\x01" + JournalSeed(kKnownFile, SeedEdit::undo)},
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  if (data[0] & 1)
    FuzzJournal(data + 1, size - 1);
  else
    FuzzImage(data[0], data + 1, size - 1);
  return 0;
}
