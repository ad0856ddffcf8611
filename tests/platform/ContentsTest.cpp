/*
 * Tests whole-file writing and reading. A replace that fails must raise EWriteError naming the
 * path and leave no temporary file, and a read tells a missing file (false) from one that cannot
 * be read (EFOpenError).
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "tests/support/TempDir.h"

namespace {

size_t EntriesIn(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), {});
}

TEST(Contents, FailedReplaceLeavesNoTemporaryFile) {
  TempDir dir;
  // A non-empty folder stands at the target, which a rename cannot replace.
  std::filesystem::create_directories(dir.file("taken/inner"));  // rename cannot replace it
  try {
    WriteFileAtomically(dir.file("taken"), "data");
    ADD_FAILURE() << "the write was reported as done";
  } catch (const EWriteError& e) {
    EXPECT_NE(e.Message().find(dir.file("taken")), std::string::npos) << e.Message();
  }
  // Only the folder remains, so any temporary file was removed.
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
}

TEST(Contents, ReadsWholeFilesAndTellsAbsenceFromFailure) {
  TempDir dir;
  std::string contents = "stale";
  EXPECT_FALSE(ReadFileContents(dir.file("absent"), contents));
  EXPECT_EQ(contents, "");
  // i * 7 wraps through every byte value, NULs included.
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  WriteFileAtomically(dir.file("big"), big);
  EXPECT_TRUE(ReadFileContents(dir.file("big"), contents));
  EXPECT_EQ(contents, big);
  EXPECT_THROW(ReadFileContents(dir.path(), contents), EFOpenError);
}

}  // namespace
