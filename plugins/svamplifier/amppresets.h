#pragma once
#include <string>

// Where the amplifier keeps its settings: the presets file "svamplifier.ini".

// Beside the program while its folder can be written; otherwise the user's copy in userFolder,
// which starts as a copy of the one beside the program.
std::string AmpPresetsFile(const std::string& programFolder, const std::string& userFolder);
// The presets file of the program the amplifier runs in, with the suite's folder in the user's
// configuration ($XDG_CONFIG_HOME or ~/.config, then "Sonavox") as the user's folder.
std::string ProgramAmpPresetsFile();
