/*
 * Checks the path and opener helpers: UpdatePath joins a folder and a tail into one cleaned path,
 * HomeDirOf cuts a program folder at its first bin component, SetHomeDir overrides the home that
 * ConfigPath and ManualPath build on, and the FakeOpener fixture records the arguments that
 * OpenURL, MailTo and OpenManual pass on. Each test that sets a home sets it back to an empty
 * string, which brings back the home derived from the program's folder, so later tests see the
 * default.
 */
#include <gtest/gtest.h>

#include "library/KrFiles.h"
#include "library/links.h"
#include "platform/core/Paths.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/TempDir.h"

namespace {

// The cases expect backslashes to become slashes, doubled separators to collapse, a trailing
// separator to go except on a bare root, blanks before a separator to be trimmed but a final blank
// to stay, and square brackets to be dropped; in "/a/[/b" the bracket goes after the collapsing,
// so its two slashes remain.
TEST(KrFiles, UpdatePathCleansJoinedPaths) {
  struct Case {
    const char *path, *tail, *expected;
  } cases[] = {
      {"C:\\", "", "C:"},
      {"ab/", "", "ab"},
      {"a ", "", "a "},
      {"/", "", "/"},
      {"/a/", "", "/a"},
      {"C:\\Folder\\", "\\manual.htm", "C:/Folder/manual.htm"},
      {"C:\\a\\\\b", "", "C:/a/b"},
      {"\\\\srv\\x", "", "/srv/x"},
      {"/opt/app/", "/plugins", "/opt/app/plugins"},
      {"/opt/app  / \\", "\\bin\\config\\Install.log", "/opt/app/bin/config/Install.log"},
      {"/home/u/[draft]/x[1]", "", "/home/u/draft/x1"},
      {"/a/[/b", "", "/a//b"},
      {"/home/my files (2)/", "/manual.htm", "/home/my files (2)/manual.htm"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdatePath(c.path, c.tail), c.expected) << c.path << " + " << c.tail;
}

// The bin component matches in any case but only as a whole component, so robin, cabinet and bins
// are left alone; the cut keeps the slash before it, which makes "/bin/" give "/", and brackets
// stay here.
TEST(KrFiles, HomeIsCutAtTheFirstBinComponent) {
  struct Case {
    const char *folder, *expected;
  } cases[] = {
      {"/opt/App/bin/", "/opt/App/"},
      {"/opt/App/BIN/x/", "/opt/App/"},
      {"/opt/App/Bin/sub/", "/opt/App/"},
      {"/usr/bin/", "/usr/"},
      {"/home/robin/", "/home/robin/"},
      {"/opt/cabinet/bins/", "/opt/cabinet/bins/"},
      {"/bin/", "/"},
      {"/opt/my app [1]/bin/", "/opt/my app [1]/"},
  };
  for (const Case& c : cases) EXPECT_EQ(HomeDirOf(c.folder), c.expected) << c.folder;
}

TEST(KrFiles, SetHomeDirIsReturnedUnchanged) {
  EXPECT_EQ(selfdir(), ExtractFilePath(GetExePath()));
  EXPECT_EQ(homedir(), HomeDirOf(selfdir()));
  // The value comes back with no slash added, and the two derived paths add bin/config and
  // doc/manual below it.
  SetHomeDir("/E/Apps/Prog");
  EXPECT_EQ(homedir(), "/E/Apps/Prog");
  EXPECT_EQ(ConfigPath("Install.log"), "/E/Apps/Prog/bin/config/Install.log");
  EXPECT_EQ(ManualPath("manual.htm"), "/E/Apps/Prog/doc/manual/manual.htm");
  SetHomeDir("");
  EXPECT_EQ(homedir(), HomeDirOf(selfdir()));
}

// Quotes, semicolons, $( ) and backticks must reach the opener as one argument, and no command
// inside them may run, which the absence of the two marker files shows.
TEST_F(FakeOpener, TargetArrivesAsOneArgumentWithShellCharactersIntact) {
  std::string target = dir.path() + "/my docs/a b;touch pwned $(touch pwned2) 'q\" `x`.htm";
  OpenURL(nullptr, target, false);
  EXPECT_EQ(ArgumentsReceived(), std::vector<std::string>{target});
  EXPECT_FALSE(FileExists(dir.file("pwned")));
  EXPECT_FALSE(FileExists(dir.file("pwned2")));
}

TEST_F(FakeOpener, MailKeepsTheBlankAfterTheScheme) {
  MailTo(nullptr, "a@b.cz");
  EXPECT_EQ(ArgumentsReceived(), std::vector<std::string>{"mailto: a@b.cz"});
}

// The home is reset before the check so a failing expectation leaves no override behind; the
// trailing slash of the home must not double in the page path.
TEST_F(FakeOpener, ManualOpensItsPageBelowTheHomeFolder) {
  SetHomeDir("/opt/Sona vox/");
  OpenManual(nullptr, "manual.htm");
  SetHomeDir("");
  EXPECT_EQ(ArgumentsReceived(), std::vector<std::string>{"/opt/Sona vox/doc/manual/manual.htm"});
}

}  // namespace
