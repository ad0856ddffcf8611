/*
 * Derives the user's folders from environment variables through a lookup that the caller supplies,
 * falling back to the XDG base-directory defaults. The desktop folder comes from user-dirs.dirs.
 * ProcessEnvironment gives a lookup over getenv, and UserXdgFolders pairs it with whether the
 * effective user is root, which chooses "/opt" over "~/.local/opt".
 */
#include "platform/system/XdgFolders.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/core/Contents.h"
#include "platform/core/StringList.h"

namespace {

std::string Variable(const TEnvironmentLookup& lookup, const std::string& name, const std::string& fallback) {
  std::optional<std::string> value = lookup(name);
  // An empty value is treated as unset and gets the fallback.
  return value && !value->empty() ? *value : fallback;
}

// XDG_DESKTOP_DIR="$HOME/Desktop" in user-dirs.dirs; only "$HOME/..." and absolute values count.
std::string DesktopFromUserDirs(const std::string& configHome, const std::string& home) {
  std::string text;
  try {
    // A missing file and a read that throws both give "", so the caller falls back to
    // "$HOME/Desktop".
    if (!ReadFileContents(configHome + "/user-dirs.dirs", text)) return "";
  } catch (const std::exception&) {
    return "";
  }
  TStringList lines;
  lines.SetText(text);
  const std::string key = "XDG_DESKTOP_DIR=";
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    // The key must start the line. The first line whose value is usable wins; a line with any
    // other value is passed over.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With home "/home/u", "$HOME/Bureau" gives "/home/u/Bureau".
    if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return "";
}

}  // namespace

TEnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

TXdgFolders ReadXdgFolders(const TEnvironmentLookup& lookup, bool root) {
  TXdgFolders folders;
  folders.home = Variable(lookup, "HOME", "/");
  folders.dataHome = Variable(lookup, "XDG_DATA_HOME", folders.home + "/.local/share");
  folders.configHome = Variable(lookup, "XDG_CONFIG_HOME", folders.home + "/.config");
  folders.desktop = DesktopFromUserDirs(folders.configHome, folders.home);
  if (folders.desktop.empty()) folders.desktop = folders.home + "/Desktop";
  folders.applications = folders.dataHome + "/applications";
  folders.autostart = folders.configHome + "/autostart";
  folders.fonts = folders.dataHome + "/fonts";
  // Root gets the shared "/opt"; any other user gets a folder inside the home folder.
  folders.programs = root ? "/opt" : folders.home + "/.local/opt";
  return folders;
}

TXdgFolders UserXdgFolders() { return ReadXdgFolders(ProcessEnvironment(), ::geteuid() == 0); }
