/*
 * Reads the install log and settles where an uninstaller may delete. The TLogScope constructor
 * works in a fixed order: a trust problem, then the install folder check (which also fills
 * product_ and installFolder_), then the roots, then the check of every listed path against those
 * roots. Any refusal leaves roots_ empty. MayDelete and MayRemoveFolder both go through Inside,
 * which tests symbolic links again at the moment of the call rather than trusting the check made
 * at construction.
 */
#include "setup/installlog/InstallLog.h"

#include "library/KrFiles.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/system/FileOps.h"
#include "setup/installlog/SetupNames.h"
#include "setup/installlog/strfn.h"
#include "setup/installlog/stringfn.h"

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  // The size test makes a text shorter than the prefix fail; without it, substr would return a
  // shorter piece to compare.
  return text.size() >= prefix.size() &&
         SameTextAscii(std::string_view(text).substr(0, prefix.size()), prefix);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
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
    // Leading blanks before the key are allowed, but the value after the key is returned
    // untrimmed, so callers trim it themselves.
    std::string line = TrimLeadingBlanks(log[i]);
    if (StartsWithIgnoringCase(line, key)) return line.substr(key.size());
  }
  return "";
}

bool ReadInstallLog(const std::string& logPath, TStringList& log, std::string& trustProblem) {
  std::string text;
  // The list is cleared first, so a failed read never leaves lines from an earlier log behind.
  log.Clear();
  if (!ReadTrustedFile(logPath, text, trustProblem)) return false;
  log.SetText(text);
  return true;
}

TLogScope::TLogScope(const std::string& programFolder, const TStringList& log,
                     const std::string& trustProblem, const std::string& menuFolder,
                     const std::string& desktopFolder, const std::string& home) {
  refusal_ = trustProblem;
  if (refusal_.empty()) refusal_ = CheckInstallFolder(programFolder, log, home);
  // An early return leaves roots_ empty and refusal_ set, so Inside answers false for every path.
  if (!refusal_.empty()) return;
  roots_.push_back(installFolder_);
  // A shortcut folder that is a link stays a place for the check of the log's lines, but
  // nothing is deleted through it.
  for (const std::string& places : {menuFolder, desktopFolder}) {
    // For example, places "/home/u/Desktop" and product "p" give "/home/u/Desktop/p". An empty or
    // relative folder adds no root.
    std::string folder = WithoutTrailingSlash(UpdatePath(places + "/" + product_, ""));
    if (!places.empty() && places[0] == '/' && IsPlainAbsolutePath(folder)) roots_.push_back(folder);
  }
  // This must run after roots_ is filled, because Lexically tests paths against roots_. On refusal
  // the roots are dropped again.
  refusal_ = CheckListedPaths(log);
  if (!refusal_.empty()) roots_.clear();
}

std::string TLogScope::CheckInstallFolder(const std::string& programFolder, const TStringList& log,
                                          const std::string& home) {
  std::string own = WithoutTrailingSlash(programFolder);
  if (!SameTextAscii(ExtractFileName(own), kProgramFolder))
    return "the uninstaller does not run from the \"bin\" folder of an installation";
  // own becomes the folder above the program folder, e.g. "/opt/p/bin/" becomes "/opt/p".
  own = WithoutTrailingSlash(ExtractFilePath(own));
  product_ = TrimBlanks(LogValue(log, kProgramKey));
  if (!IsProductName(product_)) return "the log names no valid product";
  std::string root = WithoutTrailingSlash(TrimBlanks(LogValue(log, kInstallRootKey)));
  // TrimBlanks keeps one character, so a value of blanks arrives as " " and is treated like a
  // missing INSTALLROOT.
  if (root.empty() || root == " ") root = own;
  if (!IsPlainAbsolutePath(root) || !SameFile(root, own))
    return "the log's install folder " + root + " is not the uninstaller's own folder " + own;
  // This comparison is case-sensitive, unlike the check of the program folder's name.
  if (ExtractFileName(root) != product_ || ExtractFileName(own) != product_)
    return "the install folder " + root + " does not end in the product's folder name " + product_;
  if (IsSymbolicLink(root)) return "the install folder " + root + " is a symbolic link";
  std::string ownHome = WithoutTrailingSlash(home);
  // The compare with root + "/" keeps a sibling from counting. Root "/home/u/app" does not hold
  // home "/home/u/app2", but it does hold "/home/u/app/x".
  if (ownHome == root || ownHome.compare(0, root.size() + 1, root + "/") == 0)
    return "the install folder " + root + " holds the home folder";
  // installFolder_ is set only after every check has passed.
  installFolder_ = root;
  return "";
}

// Every path the log lists, as either uninstaller reads it (brackets kept or dropped), must
// lie in a place: a single line that reaches out means the log is not the installer's.
std::string TLogScope::CheckListedPaths(const TStringList& log) const {
  for (int i = 0; i < log.Count(); ++i) {
    std::string line = TrimBlanksLeft(log[i]);
    // Only MAKEDIR lines may name a root itself. Files and links must lie strictly below one.
    bool folder = StartsWithIgnoringCase(line, kMakeDir);
    if (!folder && !StartsWithIgnoringCase(line, kCopyFile) && !StartsWithIgnoringCase(line, kCreateLink))
      continue;
    // Each key ends in a blank, so the path starts after the first one: "COPYFILE /opt/p/a" gives
    // "/opt/p/a".
    std::string path = TrimLeadingBlanks(line.substr(line.find(' ') + 1));
    std::string bare = path;
    std::erase_if(bare, [](char c) { return c == '[' || c == ']'; });
    // All three forms must pass; one failing form refuses the whole log.
    for (const std::string& form : {path, bare, UpdatePath(path, "")})
      if (!Lexically(form, folder)) return "the log lists " + path + ", which is outside the installation";
  }
  return "";
}

// This is a purely textual test, with no file system access, used while the log is being checked.
bool TLogScope::Lexically(const std::string& path, bool rootItself) const {
  std::string target = WithoutTrailingSlash(path);
  if (!IsPlainAbsolutePath(target)) return false;
  for (const std::string& root : roots_)
    if ((rootItself && target == root) || target.compare(0, root.size() + 1, root + "/") == 0) return true;
  return false;
}

bool TLogScope::Inside(const std::string& path, bool rootItself) const {
  std::string target = WithoutTrailingSlash(path);
  if (!refusal_.empty() || !IsPlainAbsolutePath(target)) return false;
  for (const std::string& root : roots_) {
    // A root that has become a symbolic link since construction is skipped.
    if (IsSymbolicLink(root)) continue;
    if (rootItself && target == root) return true;
    if (target.compare(0, root.size() + 1, root + "/") != 0) continue;
    // Every folder between the place and the target must be a real folder, not a link out.
    bool linked = false;
    // Each slash past the root marks a folder to test. For root "/opt/p" and target
    // "/opt/p/a/b/c", it tests "/opt/p/a" and "/opt/p/a/b", but not the target itself.
    for (size_t slash = target.find('/', root.size() + 1); slash != std::string::npos && !linked;
         slash = target.find('/', slash + 1))
      linked = IsSymbolicLink(target.substr(0, slash));
    if (!linked) return true;
  }
  return false;
}

// With rootItself false, a place itself never counts as a file to delete.
bool TLogScope::MayDelete(const std::string& path) const { return Inside(path, false); }

bool TLogScope::MayRemoveFolder(const std::string& folder) const {
  // Inside does not test the target itself, so the folder's own link test is added here.
  return Inside(folder, true) && !IsSymbolicLink(WithoutTrailingSlash(folder));
}
