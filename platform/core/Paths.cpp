/*
 * Implements the path helpers on POSIX calls and std::filesystem: splitting at the last '/',
 * stat-based existence tests, and a resolver that walks a path one component at a time and scans
 * the folder for a case-blind match only when the exact name is absent.
 */
#include "platform/core/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/AsciiCase.h"
#include "platform/core/Exception.h"

std::string GetExePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Exception("Cannot find the path of the running program: " + error.message());
  return path.string();
}

std::string ExtractFilePath(const std::string& fileName) {
  size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& fileName) {
  size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& fileName) {
  return std::filesystem::path(ExtractFileName(fileName)).extension().string();
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  return std::filesystem::path(fileName).replace_extension(extension).string();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // Equal strings count as the same file even when neither exists; when equivalent fails, for
  // example on a missing file, it sets error and the result is false, with no exception.
  return a == b || std::filesystem::equivalent(a, b, error);
}

bool FileExists(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling link still counts as present.
  return ::lstat(path.c_str(), &info) == 0;
}

// The first entry of folder, in byte order, whose name equals name without case.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
  std::optional<std::string> found;
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::string entry = entries->path().filename().string();
    // Keeping the smallest match makes the choice independent of the order the folder is listed
    // in; a read error ends the scan with what was found so far.
    if (SameTextAscii(entry, name) && (!found || entry < *found)) found = entry;
  }
  return found;
}

}  // namespace

std::string FindPathIgnoringCase(const std::string& path) {
  // A leading '/' is copied up front and start skips it, so before each component is added,
  // resolved is empty or ends in '/'.
  std::string resolved = path.starts_with('/') ? "/" : "";
  size_t start = resolved.size();
  bool matching = true;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    // Empty, '.' and '..' components are never looked up. Once one component has no match,
    // matching stays false and the rest is appended as given: with only /tmp on disk, "/Tmp/new/x"
    // gives "/tmp/new/x".
    if (matching && !component.empty() && component != "." && component != ".." &&
        !Exists(resolved + component)) {
      std::optional<std::string> entry = FindEntryIgnoringCase(resolved, component);
      if (entry)
        component = *entry;
      else
        matching = false;
    }
    resolved += component;
    if (end < path.size()) resolved += '/';
    start = end + 1;
  }
  return resolved;
}

bool IsReadOnlyFile(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return false;
  return (info.st_mode & S_IWUSR) == 0 || ::access(fileName.c_str(), W_OK) != 0;
}
