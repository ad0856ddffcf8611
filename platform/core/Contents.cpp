#include "platform/core/Contents.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/DiskSync.h"
#include "platform/core/Exception.h"
#include "platform/core/Paths.h"
#include "platform/core/Stream.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Closes the descriptor when the scope ends, whatever way it ends.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The file the bytes really belong to: a symbolic link is resolved so that the rename
// replaces its target, not the link.
std::string ResolveLink(const std::string& fileName) {
  struct stat info {};
  if (::lstat(fileName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return fileName;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(fileName.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : fileName;
}

const char* const kTemporaryMark = ".tmp";

}  // namespace

// They are named target.tmpPID-N, so only the target's own are touched.
void RemoveStaleTemporaries(const std::string& target) {
  const std::filesystem::path path(target);
  const std::string prefix = path.filename().string() + kTemporaryMark;
  std::error_code error;
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789-") != std::string::npos)
      continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      std::filesystem::remove(entry.path(), error);
  }
}

// A rename would go round a read-only file, and the superuser would write into a read-only folder.
void RefuseReadOnly(const std::string& fileName, const std::string& target) {
  if (IsReadOnlyFile(target)) throw EFCreateError("Cannot write " + fileName + ": the file is read-only");
  std::string folder = std::filesystem::path(target).parent_path().string();
  if (folder.empty()) folder = ".";
  if (IsReadOnlyFile(folder))
    throw EFCreateError("Cannot write " + fileName + ": the folder " + folder + " is read-only");
}

namespace {

FileStamp StampOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
          static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Writes the iovecs in order, however many and however little each writev takes.
void WriteAllVectors(int fd, std::vector<iovec>& vectors, const std::string& fileName) {
  size_t first = 0;
  while (first < vectors.size()) {
    const int count = static_cast<int>(std::min<size_t>(vectors.size() - first, IOV_MAX));
    ssize_t written = ::writev(fd, vectors.data() + first, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw EWriteError("Cannot write " + fileName + ": " + Reason(errno));
    for (size_t left = static_cast<size_t>(written); left > 0;) {
      iovec& vector = vectors[first];
      const size_t taken = std::min(left, vector.iov_len);
      vector.iov_base = static_cast<char*>(vector.iov_base) + taken;
      vector.iov_len -= taken;
      left -= taken;
      if (vector.iov_len == 0) ++first;
    }
    while (first < vectors.size() && vectors[first].iov_len == 0) ++first;
  }
}

// The disk is told to start writing each few megabytes as soon as they are written, so the
// flush that makes the file durable has mostly been done by the time it is asked for.
constexpr size_t kWritebackStep = 4 << 20;

void WriteStartingWriteback(int fd, std::span<const std::string_view> pieces, const std::string& fileName) {
  std::vector<iovec> batch;
  size_t batchBytes = 0;
  off_t offset = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].empty()) {
      batch.push_back({const_cast<char*>(pieces[i].data()), pieces[i].size()});
      batchBytes += pieces[i].size();
    }
    if (batchBytes < kWritebackStep && i + 1 < pieces.size()) continue;
    WriteAllVectors(fd, batch, fileName);
    // Only a hint: a file system without it is flushed by the sync all the same.
    if (batchBytes > 0) SyncRangeOf(fd, offset, static_cast<off_t>(batchBytes), SYNC_FILE_RANGE_WRITE);
    offset += static_cast<off_t>(batchBytes);
    batch.clear();
    batchBytes = 0;
  }
}

}  // namespace

std::optional<FileStamp> StampOfFile(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return std::nullopt;
  return StampOf(info);
}

bool ReadFileContents(const std::string& fileName, std::string& contents, std::optional<FileStamp>* stamp) {
  if (stamp) stamp->reset();
  contents.clear();
  // O_NONBLOCK: a FIFO in the file's place must not hang the read; it is refused below.
  FileDescriptor file{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    if (errno == ENOENT) return false;
    throw EFOpenError("Cannot open " + fileName + ": " + Reason(errno));
  }
  // Read straight into the string, in steps of the file's size and one byte (the byte sees the
  // end), or of 64 KiB for what has no size, so a project of megabytes is copied once.
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
    throw EFOpenError("Cannot open " + fileName + ": " +
                      (S_ISDIR(info.st_mode) ? "it is a folder" : "it is no regular file"));
  if (stamp) *stamp = StampOf(info);
  const size_t step = info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 65536;
  size_t filled = 0;
  for (;;) {
    if (filled == contents.size()) contents.resize(filled + step);
    ssize_t got = ::read(file.fd, contents.data() + filled, contents.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      contents.clear();
      throw EFOpenError("Cannot read " + fileName + ": " + Reason(errno));
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  contents.resize(filled);
  return true;
}

void WriteFileAtomically(const std::string& fileName, const std::string& contents) {
  const std::string_view whole = contents;
  WriteFileAtomically(fileName, std::span(&whole, 1));
}

FileStamp WriteFileAtomically(const std::string& fileName, std::span<const std::string_view> pieces) {
  const std::string target = ResolveLink(fileName);
  RefuseReadOnly(fileName, target);
  RemoveStaleTemporaries(target);
  std::string temporaryName;
  FileDescriptor temporary{CreateTemporaryBeside(target, temporaryName, 0666)};
  if (temporary.fd < 0) throw EFCreateError("Cannot write " + fileName + ": " + Reason(errno));
  try {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(temporary.fd, existing.st_mode & 07777);
    WriteStartingWriteback(temporary.fd, pieces, fileName);
    // The data and what it takes to read it back; the times alone need not wait for the disk.
    struct stat written {};
    if (SyncData(temporary.fd) != 0 || ::fstat(temporary.fd, &written) != 0)
      throw EWriteError("Cannot write " + fileName + ": " + Reason(errno));
    int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0) throw EWriteError("Cannot write " + fileName + ": " + Reason(errno));
    if (::rename(temporaryName.c_str(), target.c_str()) != 0)
      throw EWriteError("Cannot replace " + fileName + ": " + Reason(errno));
    SyncFolderOf(target);
    return StampOf(written);
  } catch (...) {
    ::unlink(temporaryName.c_str());
    throw;
  }
}

int CreateTemporaryBeside(const std::string& target, std::string& temporaryName, unsigned mode) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName = target + kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void WriteAllBytes(int fd, const char* data, size_t size, const std::string& fileName) {
  std::vector<iovec> whole{{const_cast<char*>(data), size}};
  WriteAllVectors(fd, whole, fileName);
}

std::string ReadStreamToEnd(TStream& stream) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    int32_t got = stream.Read(buffer, sizeof buffer);
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}
