#include <algorithm>

#include "plugins/common/PluginExports.h"

// Silences the selection: zeros written through the edit buffer's stream, 132 bytes at a time.

namespace {

const char* const kIcon[16] = {
    "                ", "                ", "                ", "                ",
    "                ", "                ", "                ", " ############## ",
    " ############## ", "                ", "                ", "                ",
    "                ", "                ", "                ", "                "};

uint32_t Palette(char pixel) { return pixel == ' ' ? 0xFFFF00FFu : 0xFFC00000u; }

constexpr int64_t kBlock = 132;

}  // namespace

namespace svplg {

const Description kDescription{"Clear selection", 2, "Sonavox plug-ins\nSonavox\n\n", kIcon, Palette};

bool DoEffect() noexcept {
  const TPluginFuncs& host = Host().funcs;
  int32_t info[2] = {0, 0};
  if (host.GetInfo) host.GetInfo(info);
  SvStream* stream = host.GetStream ? host.GetStream(1) : nullptr;
  if (!stream) return true;
  static const unsigned char zeros[kBlock] = {};
  stream->setPosition(stream, 0);
  int64_t size = stream->getSize(stream);
  for (int64_t position = 0; position < size; position = stream->getPosition(stream)) {
    // A write that makes no progress would loop for ever.
    if (stream->write(stream, zeros, std::min(size - position, kBlock)) <= 0) break;
  }
  return true;
}

}  // namespace svplg
