#pragma once
// What the harnesses share: seeds written on request, files in a folder of the process's own,
// and the application object for the harnesses that need widgets.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/core/MemoryStream.h"

inline std::string Bytes(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

using Seeds = std::vector<std::pair<std::string, std::string>>;

// With SV_FUZZ_SEEDS naming a folder, the harness writes its seeds there and ends: scripts/fuzz
// makes the seed corpora this way, from the suite's own writers where it has them.
inline void WriteSeedsIfAsked(const Seeds& seeds) {
  const char* folder = std::getenv("SV_FUZZ_SEEDS");
  if (!folder) return;
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds)
    std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << bytes;
  std::exit(0);
}

// A file of the process's own folder holding the bytes; the folder goes when the process ends.
inline std::string FileWith(const std::string& name, const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("sv-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("sv-fuzz-" + std::to_string(::getpid())), error);
    });
    return path;
  }();
  const std::string path = (folder / name).string();
  std::error_code error;
  std::filesystem::remove(path + ".journal", error);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// Offscreen widgets and message boxes that answer at once.
void InitGui();

// Aborts, so the fuzzer reports the input, when a property that must hold does not.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)
