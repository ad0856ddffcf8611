#pragma once
#include <cstdint>

#include "plugins/common/wavplgIntf.h"

// The plug-in side of the protocol: the exports every plug-in shares, built into each plug-in
// from PluginExports.cpp. A plug-in supplies its description and its effect; the exports ask
// for them and keep the host's callbacks.
namespace svplg {

// What the menu shows and the about text says.
struct Description {
  const char* caption;  // also the hint
  uint8_t kind;         // TypeOfPlugin
  const char* about;    // lines ended by '\n'
  // The 16 x 16 menu icon, one string a row, one character a pixel: ' ' is the transparent
  // background (the bottom-left pixel must be one), any other character a colour of the palette.
  const char* const* icon;
  uint32_t (*palette)(char pixel);
};

// Defined by each plug-in.
extern const Description kDescription;
// The effect: true when the host is to write the edit buffer back. Must not throw.
bool DoEffect() noexcept;

// The host's callbacks and handle as InitPlugin received them; all zero before, and again at
// every load, since the host calls InitPlugin first on every run.
struct HostLink {
  TPluginFuncs funcs;
  intptr_t handle;
  int32_t sampleRate;
};
const HostLink& Host();

// Frames of the edit buffer: left sample in the low signed 16 bits, right in the high 16.
inline int16_t LeftOf(uint32_t frame) { return static_cast<int16_t>(frame & 0xFFFF); }
inline int16_t RightOf(uint32_t frame) { return static_cast<int16_t>(frame >> 16); }
inline uint32_t FrameOf(int left, int right) {
  return static_cast<uint16_t>(left) | (static_cast<uint32_t>(static_cast<uint16_t>(right)) << 16);
}

}  // namespace svplg
