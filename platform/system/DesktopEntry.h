#pragma once
#include <string>
#include <vector>

// A launcher as the freedesktop Desktop Entry rules describe it: the desktop's equivalent of
// a shortcut file.
inline constexpr const char* kDesktopEntryExtension = ".desktop";

struct TDesktopEntry {
  std::string name;
  // A program runs with its arguments; any other file is opened through xdg-open.
  std::vector<std::string> command;
  std::string workingFolder;
};

// One argument of an Exec line: quoted when it holds a reserved character, with '"', '`', '$'
// and '\\' escaped inside the quotes, and '%' doubled, so no part of it can change the command.
std::string QuoteExecArgument(const std::string& argument);
// The text of the file, with the string escapes of the format applied to each value.
std::string DesktopEntryText(const TDesktopEntry& entry);
// Writes the file (mode 0755, so desktops trust it); false on failure.
bool WriteDesktopEntry(const std::string& fileName, const TDesktopEntry& entry);
