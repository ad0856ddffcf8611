#pragma once
#include <string>

class TWinControl;

// Where the suite lives. Paths use '/'; a '\\' that older texts (the installer's payload and
// link table) carry becomes '/' in UpdatePath. Every path the suite builds below its home folder
// spells its folders in one case, the constants below; files written by others are found
// whatever their case through FindPathIgnoringCase (platform/core/Paths.h).

// The program folder below the home folder, and the configuration folder below that.
inline constexpr const char* kProgramFolder = "bin";
inline constexpr const char* kConfigFolder = "bin/config";
// The HTML manual's pages.
inline constexpr const char* kManualFolder = "doc/manual";

// The home folder: the string SetHomeDir set, unchanged; before that, HomeDirOf(selfdir()).
std::string homedir();
// The folder of the running executable with its trailing '/'.
std::string selfdir();
void SetHomeDir(const std::string& folder);

// The home folder of a program in programFolder: the folder cut before its first component
// named "bin" in any case ("/opt/App/BIN/sub/" -> "/opt/App/"), or the folder itself when no
// component is; the case of the text is kept.
std::string HomeDirOf(const std::string& programFolder);

// Strips trailing blanks and separators from path while it is longer than 2 characters,
// appends tail, turns every '\\' into '/', collapses runs of '/' and deletes every '[' and ']'.
std::string UpdatePath(const std::string& path, const std::string& tail);

// A file in the home folder's configuration folder.
std::string ConfigPath(const std::string& name);
// A page of the HTML manual.
std::string ManualPath(const std::string& page);
// Opens a page of the HTML manual in the desktop's HTML viewer.
void OpenManual(TWinControl* window, const std::string& page);
