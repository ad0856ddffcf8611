/*
 * Writes one desktop launcher. CreateLink checks the caption and builds the launcher's path inside
 * the folder. It then fills a TDesktopEntry whose command runs the target directly when it is an
 * executable regular file, and hands it to xdg-open otherwise.
 */
#include "setup/installer/clnk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "library/KrFiles.h"
#include "platform/core/Paths.h"
#include "platform/system/DesktopEntry.h"
#include "setup/installlog/SetupNames.h"

namespace {

// True only for an existing regular file the process may execute, so a folder or a file without
// the execute bit is opened instead.
bool IsProgram(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Cuts at the first occurrence, so "Manual.desktop" names the entry "Manual".
std::string WithoutExtension(const std::string& caption) {
  size_t at = caption.find(kDesktopEntryExtension);
  return at == std::string::npos ? caption : caption.substr(0, at);
}

}  // namespace

bool CreateLink(const std::string& target, const std::string& caption, const std::string& folder,
                std::string& linkPath, const std::string& arguments) {
  // Cleared first, so every refusal below leaves it empty.
  linkPath.clear();
  if (caption.empty() || caption.find('/') != std::string::npos || caption.find("..") != std::string::npos ||
      HasControlCharacter(caption))
    return false;
  std::string fileName = caption;
  if (fileName.find(kDesktopEntryExtension) == std::string::npos) fileName += kDesktopEntryExtension;
  // The cleaning turns '\' into '/' and drops brackets, so the name is judged once cleaned:
  // the launcher must land in the shortcut folder itself.
  std::string path = UpdatePath(folder, "/" + fileName);
  std::string name = ExtractFileName(path);
  // Example: folder "/home/u/apps" and caption "a\b" clean to "/home/u/apps/a/b.desktop", whose
  // folder "/home/u/apps/a/" differs, so the launcher is refused.
  if (ExtractFilePath(path) != UpdatePath(folder, "") + "/" || name == "." || name == "..") return false;
  linkPath = path;
  TDesktopEntry entry;
  entry.name = WithoutExtension(caption);
  entry.workingFolder = ExtractFilePath(target);
  if (IsProgram(target)) {
    entry.command.push_back(target);
    std::istringstream words(arguments);
    // Stream extraction splits at any whitespace, so a quoted argument holding blanks becomes
    // several words.
    for (std::string word; words >> word;) entry.command.push_back(word);
  } else {
    entry.command = {"xdg-open", target};
  }
  return WriteDesktopEntry(linkPath, entry);
}
