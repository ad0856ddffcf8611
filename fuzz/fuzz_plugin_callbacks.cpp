// The host's callbacks as a plug-in calls them. The harness plays a fake plug-in that knows only
// the callback record the host hands it: the input is its script of calls (GetInfo, GetBuffer,
// GetStream and the stream's five functions, GetHostName, Command) with any arguments a plug-in
// could pass. No call may throw out through the C boundary, reach outside the edit buffer, or
// change its length.
#include <cstring>
#include <string>
#include <vector>

#include "audio/clip/murvane.h"
#include "fuzz/FuzzSupport.h"
#include "studio/core/PluginHost.h"
#include "studio/core/wavplg.h"

namespace {

constexpr int64_t kBufferBytes = 4096;

// The next eight bytes of the script as a number; zeros past its end.
int64_t Next(const uint8_t*& data, const uint8_t* end) {
  uint64_t value = 0;
  for (int i = 0; i < 8 && data < end; ++i) value |= static_cast<uint64_t>(*data++) << (8 * i);
  return static_cast<int64_t>(value);
}

// Small numbers are the interesting ones: most arguments are drawn near the buffer's bounds.
int64_t Argument(const uint8_t*& data, const uint8_t* end) {
  const int64_t raw = Next(data, end);
  switch (raw & 3) {
    case 0: return (raw >> 2) % (2 * kBufferBytes) - kBufferBytes / 2;
    case 1: return raw >> 2;
    default: return raw;
  }
}

void Call(const TPluginFuncs& host, uint8_t op, const uint8_t*& data, const uint8_t* end) {
  static std::vector<uint8_t> scratch(1 << 16);
  SvStream* stream = host.GetStream(1);
  const int64_t a = Argument(data, end);
  switch (op % 9) {
    case 0: {
      int32_t info[2] = {-1, -1};
      host.GetInfo(info);
      break;
    }
    case 1: {
      void* bytes = reinterpret_cast<void*>(1);
      const int64_t length = host.GetBuffer(static_cast<int32_t>(a), &bytes);
      FUZZ_CHECK(length == 0 || (bytes && length == kBufferBytes));
      // The plug-in may read and write every byte it was given.
      if (length > 0) {
        volatile uint8_t* last = static_cast<uint8_t*>(bytes) + length - 1;
        *last = *last;
      }
      break;
    }
    case 2: stream->setPosition(stream, a); break;
    case 3: {
      const int64_t count = std::min<int64_t>(a, static_cast<int64_t>(scratch.size()));
      const int64_t read = stream->read(stream, scratch.data(), count);
      FUZZ_CHECK(read >= 0 && read <= std::max<int64_t>(count, 0));
      break;
    }
    case 4: {
      const int64_t count = std::min<int64_t>(a, static_cast<int64_t>(scratch.size()));
      const int64_t written = stream->write(stream, scratch.data(), count);
      FUZZ_CHECK(written >= 0 && written <= std::max<int64_t>(count, 0));
      break;
    }
    case 5: {
      const int64_t position = stream->getPosition(stream);
      FUZZ_CHECK(position >= 0);
      break;
    }
    case 6: {
      char text[64];
      std::memset(text, 'x', sizeof text);
      const int64_t size = std::min<int64_t>(a, sizeof text);
      host.GetHostName(text, size, static_cast<int32_t>(Next(data, end)));
      if (size > 0) FUZZ_CHECK(text[size - 1] == 'x' || std::memchr(text, 0, static_cast<size_t>(size)));
      break;
    }
    default: {
      // Playing needs a sound device; every other command is the plug-in's to send.
      static constexpr int32_t kCommands[] = {SV_CMD_STOP,
                                              SV_CMD_SET_POSITION,
                                              SV_CMD_GET_FRAME,
                                              SV_CMD_GET_FRAME_COUNT,
                                              SV_CMD_GET_DATA,
                                              SV_CMD_GET_SAMPLE_RATE,
                                              SV_CMD_SET_FRAME,
                                              SV_CMD_GET_BYTE_SIZE,
                                              0};
      const int32_t cmd = kCommands[static_cast<uint64_t>(a) % (sizeof kCommands / sizeof *kCommands)];
      const intptr_t p1 = static_cast<intptr_t>(Argument(data, end));
      const intptr_t p2 = static_cast<intptr_t>(Next(data, end));
      host.Command(cmd == 0 ? static_cast<int32_t>(a >> 8) : cmd, p1, p2);
      break;
    }
  }
  FUZZ_CHECK(stream->getSize(stream) == kBufferBytes);
}

PluginHost* host = nullptr;
intptr_t Command(int32_t cmd, intptr_t p1, intptr_t p2) { return host->Command(cmd, p1, p2); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto script = [](std::initializer_list<std::pair<uint8_t, int64_t>> calls) {
    std::string bytes;
    for (const auto& [op, argument] : calls) {
      bytes += static_cast<char>(op);
      for (int i = 0; i < 8; ++i)
        bytes += static_cast<char>(static_cast<uint64_t>(argument << 2 | 1) >> (8 * i));
    }
    return bytes;
  };
  WriteSeedsIfAsked({
      {"read-write", script({{2, 0}, {3, 132}, {2, 0}, {4, 132}, {5, 0}, {1, 1}})},
      {"past-the-end", script({{2, 4000}, {4, 500}, {3, 500}, {5, 0}})},
      {"host-name", script({{6, 64}, {6, 1}, {0, 0}})},
      {"frames", script({{7, 2}, {7, 6}, {7, 3}, {7, 7}})},
  });
  InitGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 12)) return 0;
  static Tmurvane* editclip = new Tmurvane(nullptr);
  static Tmurvane* murvane = new Tmurvane(nullptr);
  if (!host) host = new PluginHost(*editclip, *murvane);
  // The record as a run hands it over, around an edit buffer of known bytes.
  TMemoryStream& buffer = editclip->Buffer();
  buffer.SetSize(kBufferBytes);
  std::memset(buffer.Memory(), 0x5A, kBufferBytes);
  buffer.SetPosition(0);
  EditStream = &buffer;
  fillParams();
  PluginFuncs.Command = Command;
  PluginFuncs.GetHostName = PluginHost::getstr;
  const TPluginFuncs record = PluginFuncs;
  const uint8_t* end = data + size;
  while (data < end) {
    const uint8_t op = *data++;
    try {
      Call(record, op, data, end);
    } catch (...) {
      std::fprintf(stderr, "a callback let an exception out to the plug-in\n");
      std::abort();
    }
  }
  return 0;
}
