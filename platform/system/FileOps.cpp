/*
 * Wraps POSIX file calls that check, create, read and remove paths, and reports failures as errno
 * values, booleans or messages built with SystemReason. Most checks use lstat, so a link at the
 * path is judged as the link itself. ReadTrustedFile instead holds descriptors from open and
 * openat with O_NOFOLLOW and checks them with fstat, so the object it checks is the one it reads.
 * ForceDirectories, FolderWriteProblem, MountPointOf and FreeBytes all climb toward "/" with
 * ParentOf until they reach a path that exists. ReplaceFile hands its work to TReplacingFile.
 */
#include "platform/system/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Exception.h"
#include "platform/system/ReplacingFile.h"

namespace {

// Closes the descriptor when the scope ends.
struct Descriptor {
  // -1 means no descriptor, so a failed open leaves nothing for the destructor to close.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string GroupName(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry ? entry->gr_name : std::to_string(gid);
}

// Whether the group's member list names a user other than the owner.
bool ListsAnotherMember(gid_t gid, uid_t owner) {
  const group* entry = ::getgrgid(gid);
  if (!entry) return false;
  const passwd* user = ::getpwuid(owner);
  // An owner with no passwd entry gets "", which matches no member, so any listed member then
  // counts as another one.
  const std::string name = user ? user->pw_name : "";
  for (char** member = entry->gr_mem; *member; ++member)
    if (name != *member) return true;
  return false;
}

// Reads the whole descriptor; false with errno on a failed read.
bool ReadAll(int fd, std::string& contents) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    contents.append(buffer, static_cast<size_t>(got));
  }
}

// The parent of path without its last component; "/" for a top-level path.
std::string ParentOf(const std::string& path) {
  // The search starts before the last character, so a trailing slash is skipped: "/a/b/" gives
  // "/a", "/a" gives "/", "name" gives ".", and "/" gives "/" itself, which is what stops the
  // climbing loops.
  size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string MountPointOf(const std::string& path) {
  struct stat own {};
  // A path that cannot be examined is returned unchanged as its own mount point.
  if (::stat(path.c_str(), &own) != 0) return path;
  std::string current = path;
  while (current != "/") {
    std::string parent = ParentOf(current);
    struct stat above {};
    // The climb stops at the last folder whose parent is on the same device (st_dev). It also
    // stops when the parent cannot be examined.
    if (parent == current || ::stat(parent.c_str(), &above) != 0 || above.st_dev != own.st_dev)
      return current;
    current = parent;
  }
  return "/";
}

}  // namespace

std::string SystemReason(int error) {
  if (error == ENAMETOOLONG) return "the name is longer than the file system allows";
  return std::strerror(error);
}

void ReplaceFile(const std::string& fileName, const void* data, int64_t size, bool executable) {
  TReplacingFile file(fileName, executable);
  file.Write(data, static_cast<size_t>(size));
  file.Commit();
}

bool ForceDirectories(const std::string& folder) {
  if (folder.empty()) return false;
  if (IsRealFolder(folder)) return true;
  std::string parent = ParentOf(folder);
  // Missing parents are made first, by recursion. "." ends the climb for a relative path.
  if (parent != folder && parent != "." && !IsRealFolder(parent) && !ForceDirectories(parent)) return false;
  // EEXIST is accepted because stat below decides. stat follows a link, so a link to a folder in
  // folder's place counts as success here even though IsRealFolder refused it above.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) return true;
  errno = ENOTDIR;  // a file in the folder's place
  return false;
}

std::string FolderWriteProblem(const std::string& folder) {
  // A path that is too long as a whole is refused before any file system call.
  if (folder.size() >= PATH_MAX) return folder + ": " + SystemReason(ENAMETOOLONG);
  // The nearest folder that exists decides, for the steps still to be made below it.
  std::string current = folder;
  struct stat info {};
  // Climbs to the nearest folder that exists. Any error other than ENOENT, EACCES for one, is
  // reported at the path where it happened.
  while (::stat(current.c_str(), &info) != 0) {
    if (errno != ENOENT) return current + ": " + SystemReason(errno);
    std::string parent = ParentOf(current);
    if (parent == current || parent == ".") return current + ": " + SystemReason(ENOENT);
    current = parent;
  }
  if (!S_ISDIR(info.st_mode)) return current + ": " + SystemReason(ENOTDIR);
  const long longest = ::pathconf(current.c_str(), _PC_NAME_MAX);
  // Each component still to be made is measured against the name limit of the existing folder. For
  // "/home/u" and "/home/u/new/sub", start is 8, and the components "new" and "sub" (3 characters
  // each) are checked. A pathconf result of -1 means no known limit and skips the check.
  for (size_t start = current == "/" ? 1 : current.size() + 1; start < folder.size();) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    if (longest > 0 && end - start > static_cast<size_t>(longest))
      return folder.substr(0, end) + ": " + SystemReason(ENAMETOOLONG);
    start = end + 1;
  }
  // AT_EACCESS checks with the effective IDs. Both write and search permission are needed to
  // create entries in the folder.
  if (::faccessat(AT_FDCWD, current.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return current + ": " + SystemReason(errno);
  return "";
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
  if (::lstat(path.c_str(), &info) != 0) return path + " cannot be examined: " + SystemReason(errno);
  if (S_ISLNK(info.st_mode)) return path + " is a symbolic link";
  return WriteTrustProblem(path, info);
}

std::string WriteTrustProblem(const std::string& path, const struct stat& info) {
  // Only an owner that is the superuser (uid 0) or the effective user passes.
  if (info.st_uid != 0 && info.st_uid != ::geteuid()) return path + " is owned by another user";
  if ((info.st_mode & S_IWOTH) != 0) return path + " can be written by other users";
  // Without group write, the group's members do not matter.
  if ((info.st_mode & S_IWGRP) == 0) return "";
  // Group write is refused in both branches; only the message differs, depending on whether
  // another member is listed.
  if (ListsAnotherMember(info.st_gid, info.st_uid))
    return path + " can be written by other users (the members of its group " + GroupName(info.st_gid) + ")";
  return path + " can be written by its group " + GroupName(info.st_gid) +
         ", whose members cannot be known for certain";
}

bool ReadTrustedFile(const std::string& fileName, std::string& contents, std::string& problem) {
  contents.clear();
  problem.clear();
  const std::string folder = ParentOf(fileName);
  // With no '/' in fileName, find_last_of gives npos, npos + 1 wraps to 0, and the name is the
  // whole string, in the folder ".".
  const std::string name = fileName.substr(fileName.find_last_of('/') + 1);
  Descriptor folderHandle{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
  if (folderHandle.fd < 0) {
    // A missing folder means a missing file: false, with problem left "".
    if (errno == ENOENT) return false;
    problem = folder + (errno == ELOOP     ? " is a symbolic link"
                        : errno == ENOTDIR ? " is no folder"
                                           : " cannot be opened: " + SystemReason(errno));
    return true;
  }
  // O_NONBLOCK: a FIFO in the file's place must not hang the read; it is refused below.
  Descriptor file{::openat(folderHandle.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) {
    if (errno == ENOENT) return false;
    problem = errno == ELOOP ? fileName + " is a symbolic link"
                             : fileName + " cannot be opened: " + SystemReason(errno);
    return true;
  }
  struct stat folderInfo {
  }, info{};
  if (::fstat(folderHandle.fd, &folderInfo) != 0 || ::fstat(file.fd, &info) != 0) {
    problem = fileName + " cannot be examined: " + SystemReason(errno);
    return true;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = fileName + " is no regular file";
    return true;
  }
  // The folder is checked before the file, and the first problem found is the one reported. The
  // bytes are read only when both checks pass.
  problem = WriteTrustProblem(folder, folderInfo);
  if (problem.empty()) problem = WriteTrustProblem(fileName, info);
  if (problem.empty() && !ReadAll(file.fd, contents)) {
    problem = fileName + " cannot be read: " + SystemReason(errno);
    // A failed read may already have appended some bytes; clearing them keeps the rule that a
    // problem comes with empty contents.
    contents.clear();
  }
  return true;
}

int DeleteFileOnly(const std::string& fileName) {
  struct stat info {};
  if (::lstat(fileName.c_str(), &info) != 0) return errno;
  // lstat makes a link to a folder count as a link, which unlink removes; only a real folder gives
  // EISDIR.
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return ::unlink(fileName.c_str()) == 0 ? 0 : errno;
}

int RemoveEmptyFolder(const std::string& folder) {
  // A link, even one to a folder, gives ENOTDIR, and nothing at the path gives ENOENT. A folder
  // that is not empty fails with rmdir's errno.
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
  // An empty path is asked about as the current folder.
  std::string current = path.empty() ? "." : path;
  for (;;) {
    struct statvfs info {};
    if (::statvfs(current.c_str(), &info) == 0) {
      if (mountPoint) *mountPoint = MountPointOf(current);
      // f_bavail counts the blocks available to unprivileged users, and each block is f_frsize
      // bytes.
      return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
    }
    std::string parent = ParentOf(current);
    // The climb ends with -1 once "/" or "." fails too.
    if (parent == current || current == "/" || current == ".") return -1;
    current = parent;
  }
}
