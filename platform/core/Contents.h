#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TStream;

// Whole contents of files and streams as byte strings, for the text formats of the layer.

// What tells one version of a file from another without reading it: a file replaced by a
// rename is another file, and a write in place changes the size or the modification time.
struct FileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file as it is now (a link followed); none when there is no such file or it
// cannot be looked at.
std::optional<FileStamp> StampOfFile(const std::string& fileName);

// Reads the whole file into contents. False when the file does not exist; any other failure
// (no permission, a folder, FIFO or device in its place) raises EFOpenError naming the file and
// the reason. stamp, when given, receives the stamp of the file read (none when it is absent).
bool ReadFileContents(const std::string& fileName, std::string& contents,
                      std::optional<FileStamp>* stamp = nullptr);

// Replaces the file with contents so that a reader sees either the old file or the new one,
// never a part: the bytes go to a temporary file in the same folder, which is then renamed
// over the file. A symbolic link is followed, so the link stays a link. An existing file keeps
// its permission bits. A read-only file or folder is refused (EFCreateError, "read-only"), not
// replaced. Failures raise EFCreateError or EWriteError naming the file and the reason, and
// leave the old file and no temporary file behind; temporaries a killed save left beside the
// same file are removed by the next save. The new file is on the disk before it replaces the
// old one, and the replacement is on the disk when the call returns.
void WriteFileAtomically(const std::string& fileName, const std::string& contents);
// The same with the contents in pieces, written in order in one gathering write; answers the
// stamp of the file written.
FileStamp WriteFileAtomically(const std::string& fileName, std::span<const std::string_view> pieces);

// Makes a fresh file beside target, named target + ".tmp" + a unique part, with O_EXCL so a
// stale or foreign file (or a link) is never reused; mode less the umask. Answers the open
// descriptor (write-only) and its name, or -1 with errno set.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryName, unsigned mode);
// Removes the temporary files beside target that programs killed while writing it left behind
// (their process is gone).
void RemoveStaleTemporaries(const std::string& target);
// A file or folder the user may not change is reported (EFCreateError, "read-only", naming
// fileName), never replaced; target is the file itself, a link resolved.
void RefuseReadOnly(const std::string& fileName, const std::string& target);
// Writes size bytes to the descriptor; failures raise EWriteError naming fileName.
void WriteAllBytes(int fd, const char* data, size_t size, const std::string& fileName);

// The bytes from the stream's position to its end; the position ends at the end.
std::string ReadStreamToEnd(TStream& stream);
