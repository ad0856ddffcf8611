#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <numbers>

#include "library/Unit2l.h"
#include "platform/core/Paths.h"
#include "tests/support/TempDir.h"

namespace {

TEST(Unit2l, Angles) {
  struct Case {
    double a, b, degrees;
  } cases[] = {{0, 5, 0},   {-5, 0, 90}, {0, -5, 180},  {5, 0, 270},  {0, 0, 0},
               {-1, 1, 45}, {1, 1, 315}, {-1, -1, 135}, {1, -1, 225}, {-3, 1e-20, 90}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Angle(c.a, c.b), c.degrees, 1e-6) << c.a << ", " << c.b;
    EXPECT_NEAR(RAngle(c.a, c.b), c.degrees, 1e-6) << c.a << ", " << c.b;
  }
  // The stand-ins differ: a tiny a against b = 0 tells them apart.
  EXPECT_NEAR(Angle(-1e-30, 0), 45, 1e-9);
  EXPECT_NEAR(RAngle(-1e-10, 0), 45, 1e-9);
}

TEST(Unit2l, DistanceAndConversions) {
  EXPECT_DOUBLE_EQ(Rabsdist(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(Rabsdist(-1, -1, 2, 3), 5);
  EXPECT_EQ(Rabsdist(7, -2, 7, -2), 0);
  EXPECT_DOUBLE_EQ(Rad(180), std::numbers::pi);
  EXPECT_DOUBLE_EQ(grad(std::numbers::pi), 180);
  EXPECT_DOUBLE_EQ(grad(Rad(-37.5)), -37.5);
}

TEST(Unit2l, SettingsFileSitsBesideTheProgram) {
  struct Case {
    const char *exe, *ini;
  } cases[] = {{"/apps/program", "/apps/program.ini"},
               {"/apps/program.exe", "/apps/program.ini"},
               {"/opt/app.v2/sonavox", "/opt/app.v2/sonavox.ini"}};
  for (const Case& c : cases) EXPECT_EQ(SettingsFileName(c.exe), c.ini);
}

// An installed program cannot write beside itself: it reads its settings there once, and from
// then on reads and writes the same file in the user's configuration folder.
TEST(Unit2l, SettingsGoToTheUsersFolderWhereTheProgramsFolderCannotBeWritten) {
  TempDir dir;
  const std::string user = dir.file("config");
  EXPECT_EQ(SettingsFilePath(dir.file("program"), user), dir.file("program.ini"));
  EXPECT_FALSE(DirectoryExists(user)) << "nothing is made for a program that can write beside itself";

  WriteFileBytes(dir.file("not-a-folder"), "");
  EXPECT_EQ(SettingsFilePath(dir.file("not-a-folder/program"), user), user + "/program.ini");
  EXPECT_TRUE(DirectoryExists(user));

  WriteFileBytes(user + "/program.ini", "[SETTINGS]\r\nLASTPROJECT=x\r\n");
  EXPECT_EQ(SettingsFilePath(dir.file("program"), user), user + "/program.ini")
      << "the user's copy wins from then on";

  // Only a user the permissions apply to can see a folder that can be read but not written.
  if (geteuid() == 0) return;
  const std::string installed = dir.file("installed");
  std::filesystem::create_directory(installed);
  WriteFileBytes(installed + "/tool.ini", "[SETTINGS]\r\nA=1\r\n");
  std::filesystem::permissions(installed,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(SettingsFilePath(installed + "/tool", user), user + "/tool.ini");
  EXPECT_EQ(ReadFileBytes(user + "/tool.ini"), "[SETTINGS]\r\nA=1\r\n");
  std::filesystem::permissions(installed, std::filesystem::perms::owner_all);
}

}  // namespace
