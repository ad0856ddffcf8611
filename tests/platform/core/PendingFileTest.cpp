/*
 * Checks PendingFile, a temporary file made beside a target. Writes go to the name it gives; the
 * target changes only on Commit, which keeps the target's permissions. A pending file destroyed
 * without a commit is removed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/core/Exception.h"
#include "platform/core/PendingFile.h"
#include "tests/support/TempDir.h"

namespace {

// Counts every entry in the folder, hidden ones included.
size_t EntriesIn(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), {});
}

// Until the commit the target is as it was; the commit puts the new file in its place with the
// old one's permissions; a pending file dropped uncommitted goes.
TEST(PendingFile, ReplacesItsTargetOnlyWhenCommitted) {
  TempDir dir;
  const std::string target = dir.file("mix.wav");
  WriteFileBytes(target, "old");
  ::chmod(target.c_str(), 0640);
  {
    PendingFile dropped(target);
    WriteFileBytes(dropped.Name(), "half");
  }
  EXPECT_EQ(ReadFileBytes(target), "old");
  // One entry means the dropped temporary was removed and nothing else was left behind.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  PendingFile pending(target);
  EXPECT_EQ(std::filesystem::path(pending.Name()).parent_path(), dir.path()) << "beside the target";
  WriteFileBytes(pending.Name(), "new");
  EXPECT_EQ(ReadFileBytes(target), "old");
  pending.Commit();
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(PendingFile, ATargetTheUserMayNotChangeIsRefused) {
  TempDir dir;
  const std::string target = dir.file("mix.wav");
  WriteFileBytes(target, "old");
  ::chmod(target.c_str(), 0444);
  try {
    PendingFile pending(target);
    ADD_FAILURE() << "a pending file was made";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(target), std::string::npos) << e.Message();
  }
  // A refused target leaves no temporary behind; with mode 0444 the constructor throws, before any
  // Commit.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
