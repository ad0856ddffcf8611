#include "platform/system/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Exception.h"
#include "platform/system/ReplacingFile.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

// The parent of path without its last component; "/" for a top-level path.
std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string MountPointOf(const std::string& path) {
  struct stat own {};
  if (::stat(path.c_str(), &own) != 0) return path;
  std::string current = path;
  while (current != "/") {
    std::string parent = ParentOf(current);
    struct stat above {};
    if (parent == current || ::stat(parent.c_str(), &above) != 0 || above.st_dev != own.st_dev)
      return current;
    current = parent;
  }
  return "/";
}

}  // namespace

void ReplaceFile(const std::string& fileName, const void* data, int64_t size, bool executable) {
  TReplacingFile file(fileName, executable);
  file.Write(data, static_cast<size_t>(size));
  file.Commit();
}

bool ForceDirectories(const std::string& folder) {
  if (folder.empty()) return false;
  if (IsRealFolder(folder)) return true;
  std::string parent = ParentOf(folder);
  if (parent != folder && parent != "." && !IsRealFolder(parent) && !ForceDirectories(parent)) return false;
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRealFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

void RemoveWriteForOthers(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
  ::chmod(path.c_str(), info.st_mode & 07755);
}

std::string WriteTrustProblem(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return path + " cannot be examined: " + Reason(errno);
  if (S_ISLNK(info.st_mode)) return path + " is a symbolic link";
  if (info.st_uid != 0 && info.st_uid != ::geteuid()) return path + " is owned by another user";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return path + " can be written by other users";
  return "";
}

int DeleteFileOnly(const std::string& fileName) {
  struct stat info {};
  if (::lstat(fileName.c_str(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return ::unlink(fileName.c_str()) == 0 ? 0 : errno;
}

int RemoveEmptyFolder(const std::string& folder) {
  if (!IsRealFolder(folder)) return PathExists(folder) ? ENOTDIR : ENOENT;
  return ::rmdir(folder.c_str()) == 0 ? 0 : errno;
}

std::vector<std::string> ListFolder(const std::string& folder, bool withHidden) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!withHidden && name[0] == '.') continue;
    names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

int64_t FreeBytes(const std::string& path, std::string* mountPoint) {
  std::string current = path.empty() ? "." : path;
  for (;;) {
    struct statvfs info {};
    if (::statvfs(current.c_str(), &info) == 0) {
      if (mountPoint) *mountPoint = MountPointOf(current);
      return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
    }
    std::string parent = ParentOf(current);
    if (parent == current || current == "/" || current == ".") return -1;
    current = parent;
  }
}
