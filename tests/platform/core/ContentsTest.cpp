#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "platform/core/PendingFile.h"
#include "tests/platform/core/RecordedSyncs.h"
#include "tests/support/TempDir.h"

namespace {

size_t EntriesIn(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), {});
}

TEST(Contents, FailedReplaceLeavesNoTemporaryFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("taken/inner"));  // rename cannot replace it
  try {
    WriteFileAtomically(dir.file("taken"), "data");
    ADD_FAILURE() << "the write was reported as done";
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find(dir.file("taken")), std::string::npos) << e.Message();
  }
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
}

TEST(Contents, ReadsWholeFilesAndTellsAbsenceFromFailure) {
  TempDir dir;
  std::string contents = "stale";
  EXPECT_FALSE(ReadFileContents(dir.file("absent"), contents));
  EXPECT_EQ(contents, "");
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteFileAtomically(dir.file("big"), big);
  EXPECT_TRUE(ReadFileContents(dir.file("big"), contents));
  EXPECT_EQ(contents, big);
  EXPECT_THROW(ReadFileContents(dir.path(), contents), EFOpenError);
}

// Pieces go out in order in gathering writes, however many (beyond one call's limit) and however
// long (beyond a writeback step); the stamp answered is the file's, and a change in place changes it.
TEST(Contents, PiecesAreWrittenInOrderAndStampTheFile) {
  TempDir dir;
  const std::string file = dir.file("pieces");
  std::vector<std::string> many;
  for (int i = 0; i < 3000; ++i) many.push_back(std::string(i % 7, static_cast<char>('a' + i % 26)));
  std::vector<std::string> longOnes;
  for (int i = 0; i < 3; ++i) longOnes.push_back(std::string(3 << 20, static_cast<char>('0' + i)));
  const std::vector<std::vector<std::string>> cases = {{}, {"", "one", ""}, many, longOnes};
  for (const auto& strings : cases) {
    const std::vector<std::string_view> pieces(strings.begin(), strings.end());
    std::string joined;
    for (const std::string& piece : strings) joined += piece;
    const FileStamp stamp = WriteFileAtomically(file, pieces);
    std::string contents;
    std::optional<FileStamp> read;
    ASSERT_TRUE(ReadFileContents(file, contents, &read));
    EXPECT_TRUE(contents == joined) << strings.size() << " pieces";
    EXPECT_EQ(read, stamp);
    EXPECT_EQ(StampOfFile(file), stamp);
  }
  std::optional<FileStamp> before = StampOfFile(file);
  std::ofstream(file, std::ios::app) << "x";
  EXPECT_NE(StampOfFile(file), before);
  EXPECT_EQ(StampOfFile(dir.file("absent")), std::nullopt);
}

// Files the user marked read-only, and FIFOs or devices in a file's place, are reported, never
// replaced, and never waited on.
TEST(Contents, ReadOnlyFilesAndFoldersAreReportedNotReplaced) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("locked"));
  WriteFileAtomically(dir.file("ro.ini"), "old");
  WriteFileAtomically(dir.file("locked/in.ini"), "old");
  std::filesystem::permissions(dir.file("ro.ini"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  for (const char* name : {"ro.ini", "locked/in.ini"}) {
    try {
      WriteFileAtomically(dir.file(name), "new");
      ADD_FAILURE() << name << ": written";
    } catch (const EFCreateError& e) {
      EXPECT_NE(e.Message().find("read-only"), std::string::npos) << e.Message();
    }
    std::string contents;
    ASSERT_TRUE(ReadFileContents(dir.file(name), contents));
    EXPECT_EQ(contents, "old") << name;
  }
  std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(EntriesIn(dir.file("locked")), 1u);

  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  std::string contents;
  EXPECT_THROW(ReadFileContents(dir.file("fifo"), contents), EFOpenError);
  EXPECT_THROW(ReadFileContents("/dev/zero", contents), EFOpenError);
}

// A save killed between creating its temporary file and renaming it leaves the file behind; the
// next save of the same file removes it, and leaves other files' and living processes' alone.
TEST(Contents, TheNextSaveRemovesTemporariesOfKilledSaves) {
  TempDir dir;
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // its pid now names no process
  const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
  for (const std::string& name :
       {"p.svj.tmp" + dead + "-0", "p.svj.tmp" + alive + "-0", "q.svj.tmp" + dead + "-0"})
    WriteFileAtomically(dir.file(name), "left");
  WriteFileAtomically(dir.file("p.svj"), "saved");
  EXPECT_FALSE(std::filesystem::exists(dir.file("p.svj.tmp" + dead + "-0")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("p.svj.tmp" + alive + "-0")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("q.svj.tmp" + dead + "-0")));
}

// A saved file outlives a power cut only once its folder holds the new name: the bytes are
// synced under the temporary name, and the folder after the rename.
TEST(Contents, ASaveSyncsItsBytesAndThenTheFolderThatHoldsTheRename) {
  TempDir dir;
  const std::string folder = std::filesystem::canonical(dir.path()).string();
  const std::string target = dir.file("film.svj");
  const struct {
    const char* name;
    std::function<void()> save;
  } cases[] = {
      {"a whole file", [&] { WriteFileAtomically(target, "[Film]\nNAME=new\n"); }},
      {"an ini file",
       [&] {
         TMemIniFile ini(target);
         ini.WriteString("Film", "NAME", "new");
         ini.UpdateFile();
       }},
      {"a pending file",
       [&] {
         PendingFile mix(target);
         WriteFileBytes(mix.Name(), "[Film]\nNAME=new\n");
         mix.Commit();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileAtomically(target, "[Film]\nNAME=old\n");
    ForgetSyncs();
    c.save();
    const std::vector<std::string> synced = SyncedPaths();
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_EQ(synced[0].rfind(folder + "/film.svj.tmp", 0), 0u) << synced[0];
    EXPECT_EQ(synced[1], folder);
    EXPECT_NE(ReadFileBytes(target).find("new"), std::string::npos) << ReadFileBytes(target);
  }
}

}  // namespace
