/*
 * Exercises the path helpers. Name splitting looks only at the text after the last slash, and the
 * running program's own file can be found. Existence checks tell files from directories. A
 * case-insensitive lookup gives each component found on disk its real spelling and keeps the rest
 * as asked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Paths.h"
#include "tests/support/TempDir.h"

namespace {

TEST(Paths, NamePartsLookOnlyAtTheLastComponent) {
  struct Case {
    const char *name, *path, *file, *ext, *ini;
  } cases[] = {
      {"/apps/program", "/apps/", "program", "", "/apps/program.ini"},
      {"/apps/program.exe", "/apps/", "program.exe", ".exe", "/apps/program.ini"},
      {"/opt/app.v2/sonavox", "/opt/app.v2/", "sonavox", "", "/opt/app.v2/sonavox.ini"},
      {"/a/x.tar.gz", "/a/", "x.tar.gz", ".gz", "/a/x.tar.ini"},
      {"/home/u/.hidden", "/home/u/", ".hidden", "", "/home/u/.hidden.ini"},
      {"plain.txt", "", "plain.txt", ".txt", "plain.ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ChangeFileExt(c.name, ".ini"), c.ini) << c.name;
  }
  EXPECT_EQ(ChangeFileExt("/a/scene.avi", ""), "/a/scene");
}

TEST(Paths, ExePathIsThisProgram) {
  std::string exe = GetExePath();
  EXPECT_EQ(exe.front(), '/');
  EXPECT_TRUE(FileExists(exe));
  // The expected name is that of the test program itself.
  EXPECT_EQ(ExtractFileName(exe), "platform_tests");
}

TEST(Paths, ExistenceByKind) {
  TempDir dir;
  WriteFileBytes(dir.file("f"), "x");
  std::filesystem::create_symlink(dir.file("f"), dir.file("link"));
  EXPECT_TRUE(FileExists(dir.file("f")));
  EXPECT_TRUE(FileExists(dir.file("link")));
  // A symbolic link to a file counts as a file, while a directory does not.
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.file("absent")));
  EXPECT_TRUE(DirectoryExists(dir.path()));
  EXPECT_FALSE(DirectoryExists(dir.file("f")));
  EXPECT_FALSE(DirectoryExists(dir.file("absent")));
}

TEST(Paths, FindPathIgnoringCaseMatchesEachExistingComponent) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("App/BIN/Config"));
  WriteFileBytes(dir.file("App/BIN/Config/Install.log"), "x");
  std::filesystem::create_directories(dir.file("Two/doc"));
  std::filesystem::create_directories(dir.file("Two/DOC"));
  std::filesystem::create_directories(dir.file("Two/Doc"));
  std::string root = dir.path() + "/";
  struct Case {
    std::string asked, found;
  } cases[] = {
      {"App/BIN/Config/Install.log", "App/BIN/Config/Install.log"},
      {"app/bin/config/install.log", "App/BIN/Config/Install.log"},
      {"APP/Bin/config/", "App/BIN/Config/"},
      {"app/bin/config/new/File.txt", "App/BIN/Config/new/File.txt"},
      {"app/absent/bin", "App/absent/bin"},
      {"Two/doc", "Two/doc"},
      {"Two/dOc", "Two/DOC"},
  };
  // Existing components take their on-disk spelling; from the first missing one on, the rest keep
  // the caller's spelling, as with new/File.txt. An exact match wins among case variants, and for
  // dOc the variant DOC is expected.
  for (const Case& c : cases) EXPECT_EQ(FindPathIgnoringCase(root + c.asked), root + c.found) << c.asked;
  // The root alone comes back unchanged.
  EXPECT_EQ(FindPathIgnoringCase("/"), "/");
}

}  // namespace
