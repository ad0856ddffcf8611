// The program bench/kill-loop kills: opens a WAV file as the suite does (finishing an edit a
// kill cut short), says "ready", then inserts silence, deletes a span, pastes over a span (the
// same bytes every time, in the large writes a paste makes; past the end it extends the data)
// or clears one, in place; or undoes an edit, putting the bytes of SAVED (held in memory, as the
// studio holds its undo copy) in place of COUNT bytes at AT.
//   wave_edit_victim open FILE
//   wave_edit_victim insert|delete|paste|clear FILE AT COUNT
//   wave_edit_victim undo FILE AT COUNT SAVED
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "audio/Wave.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"

namespace {

void Paste(TWaveStream& wave, int64_t at, int64_t count) {
  wave.OverwriteData(at, count, 0, [count](TStream& stream) {
    std::vector<uint8_t> piece(1 << 20);
    for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<uint8_t>(i * 131 + i / 977);
    for (int64_t done = 0; done < count;) {
      const auto n =
          static_cast<int32_t>(std::min<int64_t>(count - done, static_cast<int64_t>(piece.size())));
      stream.WriteBuffer(piece.data(), n);
      done += n;
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s open|insert|delete|paste|clear|undo FILE [AT COUNT [SAVED]]\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  try {
    TWaveFileStream wave(argv[2], fmOpenReadWrite | fmShareDenyWrite);
    wave.Open(false);
    TMemoryStream saved;
    if (command == "undo" && argc > 5) saved.LoadFromFile(argv[5]);
    std::printf("ready\n");
    std::fflush(stdout);
    if (command == "open") return 0;
    if (argc < 5) return 2;
    const int64_t at = std::atoll(argv[3]);
    const int64_t count = std::atoll(argv[4]);
    if (command == "insert")
      wave.InsertData(at, count, 0);
    else if (command == "delete")
      wave.DeleteData(at, count);
    else if (command == "paste")
      Paste(wave, at, count);
    else if (command == "clear")
      wave.FillData(at, count, 0);
    else if (command == "undo")
      wave.ReplaceData(at, count, saved);
    else
      return 2;
    wave.Close();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
