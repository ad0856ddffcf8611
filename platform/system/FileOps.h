#pragma once
#include <sys/stat.h>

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
// folder afterwards; otherwise errno tells why.
bool ForceDirectories(const std::string& folder);
// Why folder cannot be made (with its missing parents) or written into by the running user, in
// the system's words and naming the path at fault: no permission, a read-only file system, a
// file in the way, or a name longer than the file system allows. "" when it can. A link above
// the folder is followed, as the system would.
std::string FolderWriteProblem(const std::string& folder);

// The folder itself, never a link to one.
bool IsRealFolder(const std::string& path);
// A symbolic link, whatever it points at.
bool IsSymbolicLink(const std::string& path);
// Anything at path, a dangling link too.
bool PathExists(const std::string& path);

// Clears the group's and others' write bits of a file or folder; a link is left alone.
void RemoveWriteForOthers(const std::string& path);
// Why what is at path may have been written by someone other than the running user or the
// superuser: it is a symbolic link, cannot be examined, or WriteTrustProblem(path, info) holds.
std::string WriteTrustProblem(const std::string& path);
// The one rule for "someone else may write it", for code to run and logs to act on: a file or
// folder owned by another user than the running one or the superuser, writable by others, or
// writable by its group. A group's members cannot all be known for certain (a user whose
// primary group it is need not be listed in it, and a directory service need not enumerate its
// users), so group write is refused too, the message saying why. "" when none holds. info is
// what stat or fstat told of path.
std::string WriteTrustProblem(const std::string& path, const struct stat& info);
// Reads a file that decides what is deleted: opened once without following a link, in a folder
// opened the same way, and both checked by WriteTrustProblem through the descriptors the bytes
// are then read from, so neither can be swapped between the check and the read. False when
// there is no such file. problem receives why the file is not to be trusted or cannot be read
// (contents are then empty), "" when it was read.
bool ReadTrustedFile(const std::string& fileName, std::string& contents, std::string& problem);

// strerror's text, but for the name too long, which it words as a file's fault: the name is
// longer than the file system allows.
std::string SystemReason(int error);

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
