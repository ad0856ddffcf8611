// The program bench/kill-loop kills: opens a WAV file as the suite does (finishing an edit a
// kill cut short), says "ready", then inserts silence or deletes a span in place.
//   wave_edit_victim open FILE
//   wave_edit_victim insert|delete FILE AT COUNT
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "audio/Wave.h"
#include "platform/core/FileStream.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s open|insert|delete FILE [AT COUNT]\n", argv[0]);
    return 2;
  }
  const std::string command = argv[1];
  try {
    TWaveFileStream wave(argv[2], fmOpenReadWrite | fmShareDenyWrite);
    wave.Open(false);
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
    else
      return 2;
    wave.Close();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
