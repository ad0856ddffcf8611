#include "plugins/common/PluginExports.h"
#include "plugins/svamplifier/amplform.h"
#include "plugins/svamplifier/amppresets.h"

// The amplifier: gain with attack and decay ramps, set in a dialog.

namespace {

const char* const kIcon[16] = {
    "                ", "                ", "          ##    ", "         ###    ",
    "        ####    ", "       #####    ", "  ##  ######    ", "  ##  ######    ",
    "  ##  ######    ", "  ##  ######    ", "       #####    ", "        ####    ",
    "         ###    ", "          ##    ", "                ", "                "};

uint32_t Palette(char pixel) { return pixel == ' ' ? 0xFFFF00FFu : 0xFF008040u; }

}  // namespace

namespace svplg {

const Description kDescription{
    "Amplifier", 1,
    "This is a Caption for this plugin.\n\nYou can place information about your plugin here.\n", kIcon,
    Palette};

bool DoEffect() noexcept {
  try {
    ResetProgressCounter();
    return ShowAmplifier(Host().funcs, ProgramAmpPresetsFile());
  } catch (...) {
    // Nothing may cross into the host; a dialog that fails writes nothing back.
    return false;
  }
}

}  // namespace svplg
