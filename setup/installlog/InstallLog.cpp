#include "setup/installlog/InstallLog.h"

#include "library/KrFiles.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/system/FileOps.h"
#include "setup/installlog/strfn.h"
#include "setup/installlog/stringfn.h"

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         SameTextAscii(std::string_view(text).substr(0, prefix.size()), prefix);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool HasDotSteps(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view step = std::string_view(path).substr(start, end - start);
    if (step == "." || step == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string RegisterLine(const std::string& keyPath, const std::string& product) {
  return std::string(kRegister) + "[HKEY_CURRENT_USER\\" + keyPath + "\\" + product + "]";
}

std::string InstallLogBeside(const std::string& programFolder) {
  return FindPathIgnoringCase(UpdatePath(programFolder, "/config/install.log"));
}

std::string LogValue(const TStringList& log, const std::string& key) {
  for (int i = 0; i < log.Count(); ++i) {
    std::string line = TrimLeadingBlanks(log[i]);
    if (StartsWithIgnoringCase(line, key)) return line.substr(key.size());
  }
  return "";
}

TLogScope::TLogScope(const TStringList& log, const std::string& home) {
  AddRoot(TrimBlanks(LogValue(log, kInstallRootKey)), home);
  for (int i = 0; i < log.Count(); ++i) {
    std::string line = TrimBlanksLeft(log[i]);
    if (!StartsWithIgnoringCase(line, kMakeDir)) continue;
    std::string folder = line.substr(std::string(kMakeDir).size());
    if (!folder.empty() && folder.back() != '/') AddRoot(folder, home);
  }
}

void TLogScope::AddRoot(const std::string& folder, const std::string& home) {
  std::string root = WithoutTrailingSlash(UpdatePath(folder, ""));
  if (root.size() < 2 || root[0] != '/' || HasDotSteps(root)) return;
  std::string ownHome = WithoutTrailingSlash(home);
  // Home or a parent of it.
  if (ownHome == root || (ownHome.size() > root.size() && ownHome.compare(0, root.size(), root) == 0 &&
                          ownHome[root.size()] == '/'))
    return;
  roots_.push_back(root);
}

bool TLogScope::Inside(const std::string& path, bool rootItself) const {
  std::string target = WithoutTrailingSlash(path);
  if (HasDotSteps(target)) return false;
  for (const std::string& root : roots_) {
    if (rootItself && target == root) return true;
    if (target.size() <= root.size() + 1 || target.compare(0, root.size(), root) != 0 ||
        target[root.size()] != '/')
      continue;
    // Every folder between the root and the target must be a real folder, not a link out.
    bool linked = false;
    for (size_t slash = target.find('/', root.size() + 1); slash != std::string::npos && !linked;
         slash = target.find('/', slash + 1))
      linked = IsSymbolicLink(target.substr(0, slash));
    if (!linked) return true;
  }
  return false;
}

bool TLogScope::MayDelete(const std::string& path) const { return Inside(path, false); }

bool TLogScope::MayRemoveFolder(const std::string& folder) const {
  return Inside(folder, true) && !IsSymbolicLink(WithoutTrailingSlash(folder));
}
