// A plug-in for the host's tests, built in several forms by compile definitions: its caption,
// whether it has an icon and InitPlugin, and what DoPlugin does (inverts every byte of the
// edit buffer and answers FIXTURE_RESULT, or throws).
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "plugins/common/wavplgIntf.h"

#ifndef FIXTURE_RESULT
#define FIXTURE_RESULT 1
#endif

namespace {
TPluginFuncs funcs;

void Write(unsigned char* text, const char* value) {
  text[0] = static_cast<unsigned char>(std::strlen(value));
  std::memcpy(text + 1, value, text[0]);
}
}  // namespace

extern "C" {
#ifndef FIXTURE_NO_IMAGE
SvBitmap* svplg_1_Image(void) {
  auto* bitmap = static_cast<SvBitmap*>(std::malloc(sizeof(SvBitmap) + 256 * 4));
  bitmap->width = bitmap->height = bitmap->stride = 16;
  bitmap->pixels = reinterpret_cast<uint32_t*>(bitmap + 1);
  for (int i = 0; i < 256; ++i) bitmap->pixels[i] = i % 16 == 0 ? 0xFFFF00FF : FIXTURE_COLOR;
  return bitmap;
}
#endif
void svplg_2_Caption(unsigned char* text) { Write(text, FIXTURE_CAPTION); }
void svplg_4_Hint(unsigned char* text) { Write(text, "hint " FIXTURE_CAPTION); }
#ifndef FIXTURE_NO_INIT
uint8_t svplg_6_InitPlugin(intptr_t, TPluginFuncs host) {
  funcs = host;
  return 1;
}
#endif
uint8_t svplg_7_DoPlugin(void) {
#ifdef FIXTURE_THROW
  throw std::runtime_error("fixture");
#endif
  void* data = nullptr;
  int64_t size = funcs.GetBuffer(1, &data);
  for (int64_t i = 0; i < size; ++i) static_cast<unsigned char*>(data)[i] ^= 0xFF;
  return FIXTURE_RESULT;
}
}
