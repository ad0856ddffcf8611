#include <cstring>

#include "platform/core/Numbers.h"
#include "plugins/common/PluginExports.h"

// Fades the selection out: each frame is scaled by the square of the part of the selection
// still to come, from 1 at the first frame to (1 / frames)^2 at the last.

namespace {

const char* const kIcon[16] = {
    "                ", "                ", " ##             ", " ###            ",
    " ####           ", " #####          ", " ######         ", " #######        ",
    " ########       ", " #########      ", " ##########     ", " ###########    ",
    " ############   ", " #############  ", "                ", "                "};

uint32_t Palette(char pixel) { return pixel == ' ' ? 0xFFFF00FFu : 0xFF0060C0u; }

}  // namespace

namespace svplg {

const Description kDescription{"Fade out", 2, "Sonavox plug-ins\nSonavox\n\n", kIcon, Palette};

bool DoEffect() noexcept {
  void* data = nullptr;
  int64_t bytes = Host().funcs.GetBuffer ? Host().funcs.GetBuffer(1, &data) : 0;
  if (bytes < 1 || !data) return false;
  int64_t frames = bytes / 4;
  auto* bytesOf = static_cast<unsigned char*>(data);
  for (int64_t i = 0; i < frames; ++i) {
    double f = 1.0 - static_cast<double>(i) / static_cast<double>(frames);
    f = f * f;
    uint32_t frame;
    std::memcpy(&frame, bytesOf + 4 * i, 4);
    frame = FrameOf(static_cast<int>(Round(LeftOf(frame) * f)), static_cast<int>(Round(RightOf(frame) * f)));
    std::memcpy(bytesOf + 4 * i, &frame, 4);
  }
  return true;
}

}  // namespace svplg
