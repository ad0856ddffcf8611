#include <gtest/gtest.h>

#include <sys/stat.h>

#include "StudioFakes.h"
#include "platform/core/IniFile.h"
#include "tests/support/TempDir.h"

TEST(Shutdown, CloseStopsARunningTransportBeforeSaving) {
  struct Case {
    TransportState state;
    std::vector<std::string> log;
  } cases[] = {
      {{}, {"save"}},
      {{true, false, false}, {"stop", "save"}},
      {{false, true, false}, {"stop", "save"}},
      {{false, true, true}, {"stop", "save"}},
  };
  for (const Case& c : cases) {
    StudioRig rig;
    rig.studio.SetTransport(c.state);
    EXPECT_TRUE(rig.studio.CloseQuery());
    EXPECT_EQ(rig.log, c.log);
  }
}

// A save that fails as the window closes asks whether to close without saving; No keeps the window.
TEST(Shutdown, AFailedSaveAsksBeforeTheWindowCloses) {
  for (bool answer : {false, true}) {
    StudioRig rig;
    rig.saves = false;
    rig.closeUnsaved = answer;
    EXPECT_EQ(rig.studio.CloseQuery(), answer);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"save", "close unsaved?"}));
  }
}

TEST(Shutdown, WritesTheLastProjectToTheSettingsFile) {
  TempDir dir;
  std::string settings = dir.file("Sonavox.ini");
  {
    StudioRig rig(settings);
    rig.studio.Shutdown("/home/u/film.svj");
    EXPECT_TRUE(rig.log.empty());
  }
  TIniFile ini(settings);
  EXPECT_EQ(ini.ReadString("SETTINGS", "LASTPROJECT", "?"), "/home/u/film.svj");
}

TEST(Shutdown, AnUnwritableSettingsFileIsReportedNotThrown) {
  TempDir dir;
  // A folder where the file should be: no user, not even root, can write the file there.
  std::string settings = dir.file("Sonavox.ini");
  ASSERT_EQ(mkdir(settings.c_str(), 0755), 0);
  StudioRig rig(settings);
  EXPECT_NO_THROW(rig.studio.Shutdown("/p.svj"));
  ASSERT_EQ(rig.log.size(), 1u);
  EXPECT_NE(rig.log[0].find("Sonavox.ini"), std::string::npos) << rig.log[0];
}
