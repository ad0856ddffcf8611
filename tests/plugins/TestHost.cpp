/*
 * Serves a loaded plug-in its host callbacks as plain functions that reach the live TestHost
 * through a file-level pointer. The constructor sets that pointer and the destructor clears it, so
 * only one host may exist at a time and callbacks must not run outside its lifetime. The stream
 * callbacks work on the host's in-memory buffer and position. Writes are recorded by size and
 * Command calls in order. Frames and Samples convert 16-bit stereo samples to and from the
 * buffer's little-endian bytes.
 */
#include "tests/plugins/TestHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

TestHost* current = nullptr;

int64_t GetPosition(SvStream*) { return current->position; }
int64_t SetPosition(SvStream*, int64_t position) { return current->position = position; }
int64_t GetSize(SvStream*) { return static_cast<int64_t>(current->buffer.size()); }
int64_t Read(SvStream*, void* to, int64_t count) {
  // Copies at most the bytes between position and the end. A position at or past the end gives 0
  // bytes.
  int64_t n = std::clamp<int64_t>(static_cast<int64_t>(current->buffer.size()) - current->position, 0, count);
  std::memcpy(to, current->buffer.data() + current->position, static_cast<size_t>(n));
  current->position += n;
  return n;
}
int64_t Write(SvStream*, const void* from, int64_t count) {
  current->writes.push_back(count);
  int64_t end = current->position + count;
  // A write past the end grows the buffer to fit, so a plug-in can lengthen the edit buffer.
  if (end > static_cast<int64_t>(current->buffer.size())) current->buffer.resize(static_cast<size_t>(end));
  std::memcpy(current->buffer.data() + current->position, from, static_cast<size_t>(count));
  current->position = end;
  return count;
}

void GetInfo(int32_t info[2]) { info[0] = info[1] = 0; }
int64_t GetBuffer(int32_t which, void** data) {
  *data = nullptr;
  // Only buffer 1 is served. Any other index yields a null pointer and size 0.
  if (which != 1) return 0;
  *data = current->buffer.data();
  return static_cast<int64_t>(current->buffer.size());
}
SvStream* GetStream(int32_t) { return &current->stream; }
void GetHostName(char* text, int64_t size, int32_t which) {
  if (which == 1) std::snprintf(text, static_cast<size_t>(size), "test host");
}
intptr_t Command(int32_t cmd, intptr_t p1, intptr_t p2) {
  current->commands.push_back({cmd, p1, p2});
  // Every command returns 0 except the sample-rate query, which reports 44100.
  return cmd == SV_CMD_GET_SAMPLE_RATE ? 44100 : 0;
}

}  // namespace

std::string BuiltPlugin(const std::string& fileName) { return std::string(SV_PLUGIN_DIR) + "/" + fileName; }

TestHost::TestHost(std::vector<uint8_t> bytes) : buffer(std::move(bytes)) {
  stream = {GetPosition, SetPosition, GetSize, Read, Write};
  current = this;
}

TestHost::~TestHost() { current = nullptr; }

TPluginFuncs TestHost::Funcs() const { return {GetInfo, GetBuffer, GetStream, GetHostName, Command}; }

bool TestHost::Run(const std::string& path) {
  PluginLibrary library(path);
  // The entry points are looked up by ordinals 6 and 7. The library object lives only for this
  // call.
  auto init = reinterpret_cast<SvInitPluginFn>(library.Export(6));
  auto run = reinterpret_cast<SvDoPluginFn>(library.Export(7));
  if (!init || !run) throw std::runtime_error(path + ": no InitPlugin or DoPlugin");
  init(0, Funcs());
  return run() != 0;
}

std::vector<uint8_t> Frames(const std::vector<std::pair<int, int>>& samples) {
  std::vector<uint8_t> bytes;
  for (auto [left, right] : samples)
    for (int sample : {left, right}) {
      // Each sample is stored low byte first, left channel then right. For example, -2 becomes FE
      // FF.
      bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
      bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
  return bytes;
}

std::vector<std::pair<int, int>> Samples(const std::vector<uint8_t>& bytes) {
  std::vector<std::pair<int, int>> samples;
  // Only whole 4-byte frames are read. The int16_t cast restores the sign, so FE FF reads back as
  // -2.
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    samples.emplace_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8),
                         static_cast<int16_t>(bytes[i + 2] | bytes[i + 3] << 8));
  return samples;
}
