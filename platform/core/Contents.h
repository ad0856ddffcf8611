#pragma once
#include <cstddef>
#include <string>

class TStream;

// Whole contents of files and streams as byte strings, for the text formats of the layer.

// Reads the whole file into contents. False when the file does not exist; any other failure
// (no permission, a folder, FIFO or device in its place) raises EFOpenError naming the file and
// the reason.
bool ReadFileContents(const std::string& fileName, std::string& contents);

// Replaces the file with contents so that a reader sees either the old file or the new one,
// never a part: the bytes go to a temporary file in the same folder, which is then renamed
// over the file. A symbolic link is followed, so the link stays a link. An existing file keeps
// its permission bits. A read-only file or folder is refused (EFCreateError, "read-only"), not
// replaced. Failures raise EFCreateError or EWriteError naming the file and the reason, and
// leave the old file and no temporary file behind; temporaries a killed save left beside the
// same file are removed by the next save.
void WriteFileAtomically(const std::string& fileName, const std::string& contents);

// Makes a fresh file beside target, named target + ".tmp" + a unique part, with O_EXCL so a
// stale or foreign file (or a link) is never reused; mode less the umask. Answers the open
// descriptor (write-only) and its name, or -1 with errno set.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryName, unsigned mode);
// Writes size bytes to the descriptor; failures raise EWriteError naming fileName.
void WriteAllBytes(int fd, const char* data, size_t size, const std::string& fileName);

// The bytes from the stream's position to its end; the position ends at the end.
std::string ReadStreamToEnd(TStream& stream);
