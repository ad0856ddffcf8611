#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "tests/platform/core/RecordedSyncs.h"
#include "tests/support/TempDir.h"

namespace {

std::string Bytes(TStream& s) {
  std::string out(static_cast<size_t>(s.GetSize()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(out.data(), static_cast<int32_t>(out.size()));
  return out;
}

// The same contract, run over a memory stream and a file stream.
void CheckStreamContract(TStream& s) {
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.GetSize(), 6);
  EXPECT_EQ(s.GetPosition(), 6);
  EXPECT_EQ(s.Seek(2, soFromBeginning), 2);
  EXPECT_EQ(s.Seek(1, soFromCurrent), 3);
  EXPECT_EQ(s.Seek(-1, soFromEnd), 5);
  EXPECT_EQ(s.Seek(int64_t{1}, TSeekOrigin::soBeginning), 1);

  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 5);  // a read near the end returns what is there
  EXPECT_EQ(std::string(buf, 5), "bcdef");
  EXPECT_EQ(s.Read(buf, 8), 0);  // and 0 at the end
  EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);

  s.SetPosition(10);  // past the end is allowed
  EXPECT_EQ(s.Read(buf, 1), 0);

  s.SetSize(int32_t{3});
  EXPECT_EQ(Bytes(s), "abc");

  // The 64-bit forms range-check to 32 bits where the stream only has the 32-bit form.
  TMemoryStream source;
  source.WriteBuffer("xyz", 3);
  source.SetPosition(1);
  s.SetPosition(3);
  EXPECT_EQ(s.CopyFrom(source, 0), 0);  // a count of 0 copies nothing
  EXPECT_EQ(s.CopyFrom(source, 2), 2);
  EXPECT_EQ(Bytes(s), "abcyz");
  source.SetPosition(0);
  EXPECT_THROW(s.CopyFrom(source, 4), EReadError);
}

}  // namespace

TEST(Stream, MemoryStreamKeepsTheContract) {
  TMemoryStream s;
  CheckStreamContract(s);
  EXPECT_THROW(s.Seek(int64_t{1} << 40, TSeekOrigin::soBeginning), ERangeError);
}

TEST(Stream, FileStreamKeepsTheContract) {
  TempDir dir;
  TFileStream s(dir.file("a.bin"), fmCreate);
  CheckStreamContract(s);
  EXPECT_EQ(ReadFileBytes(dir.file("a.bin")), "abcyz");
}

// Reads at an offset leave the position where it was, and stop short at the end of the file.
// SyncSoon syncs the file beside the caller, through a descriptor of its own; the next Sync waits
// for it and raises what it met, naming the file.
TEST(Stream, ASyncSoonSyncsTheFileAndItsFailureIsRaisedByTheNextSync) {
  TempDir dir;
  const std::string name = std::filesystem::canonical(dir.path()).string() + "/take.wav";
  TFileStream file(name, fmCreate);
  file.WriteBuffer("audio", 5);
  ForgetSyncs();
  file.SyncSoon();
  file.Sync();
  EXPECT_EQ(SyncedPaths(), (std::vector<std::string>{name, name}));

  FailSyncsOf(name, EIO);
  file.SyncSoon();
  try {
    file.Sync();
    ADD_FAILURE() << "the failed sync was not told";
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find(std::strerror(EIO)), std::string::npos) << e.Message();
  }
  ForgetSyncs();
  file.Sync();
}

TEST(Stream, FileReadsAtAnOffsetLeaveThePositionAlone) {
  TempDir dir;
  TFileStream s(dir.file("a.bin"), fmCreate);
  s.WriteBuffer("abcdef", 6);
  s.SetPosition(1);
  char bytes[8] = {};
  EXPECT_EQ(s.ReadAt(2, bytes, 3), 3);
  EXPECT_EQ(std::string(bytes, 3), "cde");
  EXPECT_EQ(s.ReadAt(4, bytes, 8), 2);
  EXPECT_EQ(std::string(bytes, 2), "ef");
  EXPECT_EQ(s.ReadAt(6, bytes, 1), 0);
  EXPECT_EQ(s.GetPosition(), 1);
}

TEST(Stream, MemoryStreamGrowsWithoutMovingWhatIsReserved) {
  TMemoryStream s;
  std::vector<char> chunk(1000, 'x');
  int reallocations = 0;
  void* last = s.Memory();
  for (int i = 0; i < 10000; ++i) {
    s.WriteBuffer(chunk.data(), 1000);
    if (s.Memory() != last) ++reallocations, last = s.Memory();
  }
  EXPECT_EQ(s.GetSize(), 10'000'000);
  EXPECT_LT(reallocations, 40);  // geometric, not one step per write

  void* memory = s.Memory();
  s.SetSize(int32_t{5});  // shrinking keeps the block
  s.SetSize(int32_t{100});
  EXPECT_EQ(s.Memory(), memory);
  EXPECT_EQ(static_cast<char*>(s.Memory())[50], 0);  // regrown bytes are zero

  s.Clear();
  s.SetPosition(4);
  s.WriteBuffer("z", 1);
  EXPECT_EQ(Bytes(s), std::string("\0\0\0\0z", 5));  // the gap is zero-filled
}

// A read into the stream replaces everything it held with what the source gave, rewound; what
// the old content leaves behind in the block never shows.
TEST(Stream, MemoryStreamReadFromReplacesTheContent) {
  TMemoryStream s;
  s.WriteBuffer("0123456789", 10);
  TMemoryStream source;
  source.WriteBuffer("abcdef", 6);
  source.SetPosition(3);
  EXPECT_EQ(s.ReadFrom(source, 100), 3);  // the source runs short
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(Bytes(s), "def");
  s.SetSize(int32_t{6});
  EXPECT_EQ(Bytes(s), std::string("def\0\0\0", 6));
}

// A temporary file keeps the contract and leaves nothing in its folder, however it ends.
TEST(Stream, TempFileStreamKeepsTheContractAndLeavesNoFile) {
  TempDir dir;
  {
    TTempFileStream s(dir.path());
    CheckStreamContract(s);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  try {
    TTempFileStream s(dir.file("no/such"));
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_NE(std::string(e.what()).find(dir.file("no/such")), std::string::npos);
  }
}

TEST(Stream, FileOpenErrorsNameTheFile) {
  TempDir dir;
  std::string missing = dir.file("missing.wav");
  try {
    TFileStream s(missing, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
  }
  EXPECT_THROW(TFileStream(dir.file("no/such/folder.wav"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(dir.path(), fmOpenRead), EFOpenError);
  // A FIFO or a device in a file's place is refused at once, for reading and for creating.
  ASSERT_EQ(::mkfifo(dir.file("fifo.wav").c_str(), 0644), 0);
  EXPECT_THROW(TFileStream(dir.file("fifo.wav"), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir.file("fifo.wav"), fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream("/dev/null", fmOpenRead), EFOpenError);
}

TEST(Stream, SecondWriterIsRefusedInThisProcess) {
  TempDir dir;
  std::string name = dir.file("take.wav");
  WriteFileBytes(name, "recorded");
  {
    TFileStream writer(name, fmOpenReadWrite | fmShareDenyWrite);
    EXPECT_THROW(TFileStream(name, fmOpenReadWrite | fmShareDenyWrite), EFOpenError);
    EXPECT_THROW(TFileStream(name, fmOpenWrite), EFOpenError);
    // A create is refused before it truncates: the take survives.
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
    EXPECT_EQ(ReadFileBytes(name), "recorded");
    // Plain readers still read.
    TFileStream reader(name, fmOpenRead);
    char buf[8];
    EXPECT_EQ(reader.Read(buf, 8), 8);
  }
  {
    // A reader that denies writers keeps them out, but lets other readers in.
    TFileStream guard(name, fmOpenRead | fmShareDenyWrite);
    TFileStream other(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_THROW(TFileStream(name, fmOpenReadWrite), EFOpenError);
  }
  TFileStream again(name, fmOpenReadWrite | fmShareDenyWrite);  // released with the streams
}

TEST(Stream, SecondWriterIsRefusedInAnotherProcess) {
  TempDir dir;
  std::string name = dir.file("take.wav");
  WriteFileBytes(name, "recorded");
  TFileStream writer(name, fmOpenReadWrite | fmShareDenyWrite);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 3;
    try {
      TFileStream second(name, fmOpenReadWrite | fmShareDenyWrite);
      code = 1;
    } catch (const EFOpenError&) {
      code = 0;
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
