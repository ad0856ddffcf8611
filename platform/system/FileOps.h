#pragma once
#include <cstdint>
#include <string>
#include <vector>

// File operations of the installer and the uninstallers, on POSIX calls that never follow a
// symbolic link at the path they act on.

// Writes size bytes to a fresh file beside fileName and renames it over fileName: a symbolic
// link at fileName is replaced, not followed, and a running program there is never truncated.
// executable gives mode 0755, else 0644 (both less the umask). Failures raise EFCreateError or
// EWriteError naming the file and the reason, and leave no temporary file.
void ReplaceFile(const std::string& fileName, const void* data, int64_t size, bool executable);

// Creates folder and its missing parents (0755 less the umask). True when it exists as a
// folder afterwards.
bool ForceDirectories(const std::string& folder);

// The folder itself, never a link to one.
bool IsRealFolder(const std::string& path);
// A symbolic link, whatever it points at.
bool IsSymbolicLink(const std::string& path);
// Anything at path, a dangling link too.
bool PathExists(const std::string& path);

// Clears the group's and others' write bits of a file or folder; a link is left alone.
void RemoveWriteForOthers(const std::string& path);
// Why what is at path may have been written by someone other than the running user or the
// superuser: it is a symbolic link, cannot be examined, is owned by another user, or its group
// or others may write it. "" when none of these holds.
std::string WriteTrustProblem(const std::string& path);

// Removes a file or a link (never a folder): 0, or the errno.
int DeleteFileOnly(const std::string& fileName);
// Removes an empty folder (never a link): 0, or the errno.
int RemoveEmptyFolder(const std::string& folder);

// The names in folder, without "." and "..", and without hidden (dot) names when
// withHidden is false; empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder, bool withHidden);

// The free bytes of the file system that holds path, or of its nearest existing parent;
// -1 when none can be asked. mountPoint receives that file system's mount point.
int64_t FreeBytes(const std::string& path, std::string* mountPoint);
