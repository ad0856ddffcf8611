/*
 * Implements the shared plug-in exports on top of each plug-in's kDescription and DoEffect. The
 * host's callbacks from InitPlugin are kept in one file-local HostLink, which Host() hands out.
 */
#include "plugins/common/PluginExports.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace svplg {
namespace {

HostLink hostLink;

// Truncates to 255 characters so the length fits in byte 0; no terminating zero is written after
// the text.
void WriteShortText(unsigned char* text, const char* value) {
  size_t length = std::min<size_t>(std::strlen(value), SV_SHORT_TEXT_SIZE - 1);
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, value, length);
}

}  // namespace

const HostLink& Host() { return hostLink; }

}  // namespace svplg

using svplg::kDescription;

extern "C" {

SvBitmap* svplg_1_Image(void) {
  constexpr int kSize = 16;
  // Header and pixels come from one malloc block, as SvBitmap requires, so the receiver frees both
  // with a single free().
  auto* bitmap = static_cast<SvBitmap*>(std::malloc(sizeof(SvBitmap) + kSize * kSize * sizeof(uint32_t)));
  if (!bitmap) return nullptr;
  bitmap->width = bitmap->height = bitmap->stride = kSize;
  bitmap->pixels = reinterpret_cast<uint32_t*>(bitmap + 1);
  // Icon row y becomes pixel row y counted from the top, and each character goes through the
  // plug-in's palette.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      bitmap->pixels[y * kSize + x] = kDescription.palette(kDescription.icon[y][x]);
  return bitmap;
}

void svplg_2_Caption(unsigned char text[SV_SHORT_TEXT_SIZE]) {
  svplg::WriteShortText(text, kDescription.caption);
}

// strdup's copy comes from malloc, as the About export requires.
char* svplg_3_About(void) { return strdup(kDescription.about); }

void svplg_4_Hint(unsigned char text[SV_SHORT_TEXT_SIZE]) {
  svplg::WriteShortText(text, kDescription.caption);
}

uint8_t svplg_5_TypeOfPlugin(void) { return kDescription.kind; }

uint8_t svplg_6_InitPlugin(intptr_t handle, TPluginFuncs funcs) {
  // Cleared first so nothing from an earlier load survives; sampleRate stays 0 when the host gave
  // no Command callback.
  svplg::hostLink = {};
  svplg::hostLink.handle = handle;
  svplg::hostLink.funcs = funcs;
  if (funcs.Command)
    svplg::hostLink.sampleRate = static_cast<int32_t>(funcs.Command(SV_CMD_GET_SAMPLE_RATE, 0, 0));
  return 1;
}

uint8_t svplg_7_DoPlugin(void) { return svplg::DoEffect() ? 1 : 0; }

void svplg_9_RunCommand(int32_t, int32_t, int32_t) {}
}
