/*
 * Resolves the suite's folders: the home folder is a set override, or else is cut from the
 * executable's folder at its program-folder component. Configuration and manual paths are joined
 * below it and normalised by UpdatePath.
 */
#include "library/KrFiles.h"

#include <algorithm>

#include "library/links.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Paths.h"

namespace {

// A function-local static is built on first use, so SetHomeDir works even when called from other
// static initialisers.
std::string& HomeFolder() {
  static std::string folder;
  return folder;
}

bool IsTrailingJunk(char c) { return c == ' ' || c == '\\' || c == '/'; }

}  // namespace

std::string homedir() { return HomeFolder().empty() ? HomeDirOf(selfdir()) : HomeFolder(); }

std::string selfdir() { return ExtractFilePath(GetExePath()); }

void SetHomeDir(const std::string& folder) { HomeFolder() = folder; }

std::string HomeDirOf(const std::string& programFolder) {
  size_t start = 0;
  // Components are split on '/' only; an empty component, as before a leading '/', is compared too
  // and never matches.
  while (start < programFolder.size()) {
    size_t end = programFolder.find('/', start);
    if (end == std::string::npos) end = programFolder.size();
    if (SameTextAscii(std::string_view(programFolder).substr(start, end - start), kProgramFolder))
      return programFolder.substr(0, start);
    start = end + 1;
  }
  return programFolder;
}

std::string UpdatePath(const std::string& path, const std::string& tail) {
  std::string text = path;
  while (text.size() > 2 && IsTrailingJunk(text.back())) text.pop_back();
  text += tail;
  std::replace(text.begin(), text.end(), '\\', '/');
  text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == '/' && b == '/'; }),
             text.end());
  // Brackets go after the separators are collapsed, so a bracket between two separators
  // leaves them doubled.
  std::erase_if(text, [](char c) { return c == '[' || c == ']'; });
  return text;
}

std::string ConfigPath(const std::string& name) {
  // When homedir() ends in '/' the doubled separator collapses, and an empty name's trailing '/'
  // is stripped by UpdatePath.
  return UpdatePath(homedir() + "/" + kConfigFolder + "/" + name, "");
}

std::string ManualPath(const std::string& page) {
  return UpdatePath(homedir() + "/" + kManualFolder + "/" + page, "");
}

void OpenManual(TWinControl* window, const std::string& page) { OpenURL(window, ManualPath(page), true); }
