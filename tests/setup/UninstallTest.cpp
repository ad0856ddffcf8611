#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "library/KrFiles.h"
#include "platform/system/RegistryStore.h"
#include "setup/installer/Fmxinst.h"
#include "setup/installer/InstallEngine.h"
#include "setup/installer/SysDirs.h"
#include "setup/installer/UninstallMode.h"
#include "setup/installlog/InstallLog.h"
#include "setup/payload/Payload.h"
#include "setup/uninstaller/Uninstaller.h"
#include "tests/setup/SetupFixture.h"

namespace fs = std::filesystem;

namespace {

class RecordingView : public TUninstallView {
public:
  void AddTextLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class QuickView : public TUninstallerView {
public:
  void SetBar(int bar, int value) override { bars[bar] = value; }
  void Tick(int box) override { ticked.push_back(box); }
  void Wait(int) override {}
  std::map<int, int> bars;
  std::vector<int> ticked;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A real installation with shortcuts in both folders, into a folder whose name holds a
// keyword, then a user file, an empty chain and "(x)" added to the tree.
class InstalledTest : public ::testing::Test {
protected:
  InstalledTest()
      : home(fixture.dir.file("home")),
        dest(fixture.dir.file("Old copyfile backup/p")),
        apps(home + "/.local/share/applications/p"),
        desktop(home + "/Desktop/p") {
    fs::create_directories(home);
    TPayloadContents contents = SetupFixture::BasicContents();
    contents.links = {"\\bin\\studio=Studio", "\\DOC\\MANUAL\\manual.htm=Manual"};
    fixture.AddFile(contents, "\\bin\\studio",
                    "\x7F"
                    "ELF");
    fixture.AddFile(contents, "\\bin\\config\\UInst.lgm", "x");
    fixture.AddFile(contents, "\\doc\\manual\\manual.htm", "<html>");
    fixture.AddFile(contents, "\\doc\\manual\\pic\\a.png", "png");
    TPayload payload;
    EXPECT_EQ(payload.LoadPayload(fixture.Pack(contents)), TPayload::TLoadResult::loaded);
    TSystemDirs dirs(
        [this](const std::string& name) -> std::optional<std::string> {
          if (name == "HOME") return home;
          return std::nullopt;
        },
        false);
    TInstallProgress progress;
    TInstallEngine engine(payload, dirs, progress);
    EXPECT_EQ(engine.Install(dest, dest, true, true), "");
    SetHomeDir("");
    WriteFileBytes(dest + "/doc/notes.txt", "the user's");
    fs::create_directories(dest + "/e1/e2/e3");
    fs::create_directories(dest + "/(x)");
    fs::create_directories(fixture.dir.file("outside/empty"));
    fs::create_directory_symlink(fixture.dir.file("outside/empty"), dest + "/e1/out");
  }
  ~InstalledTest() override { SetHomeDir(""); }

  void ExpectInstalledFilesGone() {
    for (const char* name :
         {"/bin/studio", "/bin/config/UInst.lgm", "/doc/manual/manual.htm", "/doc/manual/pic/a.png"})
      EXPECT_FALSE(fs::exists(dest + name)) << name;
    EXPECT_FALSE(fs::exists(apps));
    EXPECT_FALSE(fs::exists(desktop));
    EXPECT_TRUE(fs::exists(home + "/Desktop"));
    EXPECT_EQ(ReadFileBytes(dest + "/doc/notes.txt"), "the user's");
    EXPECT_TRUE(fs::exists(fixture.dir.file("outside/empty")));
  }

  SetupFixture fixture;
  std::string home, dest, apps, desktop;
};

}  // namespace

TEST_F(InstalledTest, UninstallModeRemovesWhatTheLogListsAndKeepsTheUsersFile) {
  RecordingView view;
  TUninstallMode mode(view);
  ASSERT_TRUE(mode.StartUninstall(dest + "/bin/"));
  EXPECT_EQ(mode.InstallFolder(), dest);
  EXPECT_EQ(mode.UninstallText(), "{\\rtf1 bye}");
  EXPECT_GT(mode.Uninstall(home), 0);
  ExpectInstalledFilesGone();
  EXPECT_FALSE(fs::exists(dest + "/e1/e2"));
  EXPECT_TRUE(fs::is_symlink(dest + "/e1/out"));  // a link is an entry like a file: e1 stays
  EXPECT_FALSE(fs::exists(dest + "/(x)"));
  EXPECT_FALSE(fs::exists(dest + "/doc/manual"));
  // The log itself stays, unlisted, so bin/config and the folders above it stay too.
  std::vector<std::string> expected = {"Err:[39] " + dest + "/bin/config >ERROR",
                                       "Err:[39] " + dest + "/bin >ERROR", "Err:[39] " + dest + "/doc >ERROR",
                                       "Err:[39] " + dest + " >ERROR"};
  for (const std::string& line : expected)
    EXPECT_NE(std::find(view.lines.begin(), view.lines.end(), line), view.lines.end()) << line;
}

TEST_F(InstalledTest, UninstallerRemovesFilesLinksFoldersAndTheProductKey) {
  TRegistryStore store(fixture.dir.file("registry.ini"));
  store.WriteString("\\software\\x\\p\\sub", "a", "1");
  store.WriteString("\\software\\x\\p", "b", "2");
  store.WriteString("\\software\\x\\q", "c", "3");
  QuickView view;
  TUninstaller uninstaller(store, view, home);
  ASSERT_TRUE(uninstaller.LoadLog(dest + "/BIN/"));
  EXPECT_EQ(uninstaller.Program(), "p");
  EXPECT_EQ(uninstaller.InstallRoot(), dest);
  EXPECT_TRUE(uninstaller.Uninstall());
  ExpectInstalledFilesGone();
  EXPECT_FALSE(fs::exists(dest + "/doc/manual"));
  EXPECT_TRUE(fs::exists(dest + "/e1/e2/e3"));  // not the install's: never listed
  EXPECT_FALSE(store.KeyExists("software\\x\\p"));
  EXPECT_TRUE(store.KeyExists("software\\x\\q"));
  EXPECT_TRUE(store.KeyExists("software\\x"));
  EXPECT_EQ(view.ticked, (std::vector<int>{1, 2}));
  EXPECT_EQ(view.bars[3], 100);
}

class LogLinesTest : public ::testing::Test {
protected:
  LogLinesTest() : root(dir.file("app")), store(dir.file("registry.ini")) {
    fs::create_directories(root + "/bin/config");
    fs::create_directories(dir.file("outside"));
    WriteFileBytes(dir.file("outside/victim"), "keep");
    fs::create_directory_symlink(dir.file("outside"), root + "/link");
  }
  void WriteLog(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"Ostrel : Install log file ", "PROGRAM=p", "INSTALLROOT=" + root};
    all.insert(all.end(), lines.begin(), lines.end());
    WriteFileBytes(root + "/bin/config/Install.log", Lines(all));
  }

  TempDir dir;
  std::string root;
  TRegistryStore store;
};

TEST_F(LogLinesTest, UninstallerMatchesKeywordsExactlyAndStaysInsideTheInstall) {
  for (const char* name : {"lower", "a b/c.txt", "keep1", "keep2"}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    WriteFileBytes(root + "/" + name, "x");
  }
  store.WriteString("software\\x\\p", "v", "1");
  store.WriteString("software\\y", "v", "1");
  store.WriteString("software\\x\\other", "v", "1");
  WriteLog({"copyfile " + root + "/lower", "COPYFILE   " + root + "/a b/[c].txt", "NOBLANK",
            "COPYFILE " + root + "/link/victim", "COPYFILE " + dir.file("outside/victim"),
            "COPYFILE " + root + "/gone/../keep1", "CREATELNK " + root + "/never/made.desktop",
            "COPYFILE " + root + "/vanished/file", "REGISTER [HKEY_CURRENT_USER\\\\software\\y]",
            "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\other]",
            "REGISTER [HKEY_CURRENT_USER\\software\\x\\p]"});
  fs::create_directories(root + "/vanished");
  QuickView view;
  TUninstaller uninstaller(store, view, dir.file("home"));
  ASSERT_TRUE(uninstaller.LoadLog(root + "/bin/"));
  EXPECT_TRUE(uninstaller.Uninstall());
  EXPECT_TRUE(fs::exists(root + "/lower"));
  EXPECT_FALSE(fs::exists(root + "/a b/c.txt"));
  EXPECT_EQ(ReadFileBytes(dir.file("outside/victim")), "keep");
  EXPECT_TRUE(fs::exists(root + "/keep1"));
  // The folder of a file already gone is still swept; a launcher never made queues nothing.
  EXPECT_FALSE(fs::exists(root + "/vanished"));
  EXPECT_EQ(uninstaller.Dirs(), (std::vector<std::string>{root + "/a b/", root + "/vanished/"}));
  // Too shallow, another product, and a line without the doubled backslash: all kept.
  EXPECT_TRUE(store.KeyExists("software\\y"));
  EXPECT_TRUE(store.KeyExists("software\\x\\other"));
  EXPECT_TRUE(store.KeyExists("software\\x\\p"));
}

TEST_F(LogLinesTest, UninstallerBarsFollowTheirRoundingRule) {
  WriteLog({"COPYFILE " + root + "/nothing"});  // four lines in all
  QuickView view;
  TUninstaller uninstaller(store, view, dir.file("home"));
  ASSERT_TRUE(uninstaller.LoadLog(root + "/bin/"));
  uninstaller.Uninstall();
  EXPECT_EQ(view.bars[1], 75);
  EXPECT_EQ(view.bars[2], 75);
  EXPECT_EQ(view.bars[3], 100);
  EXPECT_EQ(ProgressPercent(1, 8), 12);  // 12.5 to even
}

TEST_F(LogLinesTest, WithoutALogNothingStarts) {
  QuickView view;
  TUninstaller uninstaller(store, view, dir.file("home"));
  EXPECT_FALSE(uninstaller.LoadLog(dir.file("elsewhere/bin/")));
  EXPECT_FALSE(uninstaller.Uninstall());
  RecordingView modeView;
  TUninstallMode mode(modeView);
  EXPECT_FALSE(mode.StartUninstall(dir.file("elsewhere/bin/")));
}

TEST_F(LogLinesTest, UninstallModeTakesKeywordsOnlyAtTheStartInAnyCase) {
  std::string folder = root + "/Old COPYFILE x";
  fs::create_directories(folder);
  for (const char* name : {"/a.txt", "/b.txt"}) WriteFileBytes(folder + name, "x");
  WriteLog({"  copyfile " + folder + "/a.txt", "CopyFile " + folder + "/b.txt",
            "COPYFILE " + root + "/link/victim", "MAKEDIR " + dir.file("outside") + "/",
            "note: COPYFILE " + root + "/bin/config/Install.log"});
  RecordingView view;
  TUninstallMode mode(view);
  ASSERT_TRUE(mode.StartUninstall(root + "/BIN"));
  mode.Uninstall(dir.file("home"));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(ReadFileBytes(dir.file("outside/victim")), "keep");
  EXPECT_TRUE(fs::exists(root + "/bin/config/Install.log"));
  EXPECT_TRUE(fs::exists(dir.file("outside")));
  EXPECT_NE(std::find(view.lines.begin(), view.lines.end(), "Error: " + root + "/link/victim"),
            view.lines.end());
}

TEST(RemoveTreeTest, RemovesEmptyFoldersOnlyAndNeverFollowsLinks) {
  TempDir dir;
  std::string root = dir.file("tree");
  fs::create_directories(root + "/a/b");
  fs::create_directories(root + "/full");
  WriteFileBytes(root + "/full/f", "x");
  fs::create_directories(dir.file("outside/empty"));
  fs::create_directory_symlink(dir.file("outside/empty"), root + "/a/link");
  std::vector<std::pair<std::string, int>> reports;
  SetRemoveReport([&](const std::string& text, int code, int) { reports.emplace_back(text, code); });
  EXPECT_FALSE(RemoveTree(root + "/"));
  EXPECT_FALSE(RemoveTree("/tmp/x"));
  SetRemoveReport(nullptr);
  EXPECT_TRUE(fs::exists(dir.file("outside/empty")));
  EXPECT_TRUE(fs::exists(root + "/full/f"));
  EXPECT_FALSE(fs::exists(root + "/a/b"));
  EXPECT_TRUE(fs::is_symlink(root + "/a/link"));
  std::vector<std::pair<std::string, int>> expected = {{root + "/full >ERROR", ENOTEMPTY}};
  std::sort(reports.begin(), reports.end());
  EXPECT_NE(std::find(reports.begin(), reports.end(), std::make_pair(root + "/a/b > OK", 0)), reports.end());
  EXPECT_NE(std::find(reports.begin(), reports.end(), std::make_pair(root + " >ERROR", ENOTEMPTY)),
            reports.end());
  for (const auto& report : reports) EXPECT_EQ(report.first.find("outside"), std::string::npos);
}

TEST(RegistryStoreTest, DeletesAKeyWithItsSubkeysOnly) {
  TempDir dir;
  TRegistryStore store(dir.file("cfg/registry.ini"));
  store.WriteString("\\Software\\X\\P\\sub", "a", "1");
  store.WriteString("software\\x\\PP", "a", "1");
  EXPECT_TRUE(store.KeyExists("software\\x\\p"));
  EXPECT_TRUE(store.DeleteKey("\\software\\x\\p\\"));
  EXPECT_FALSE(store.KeyExists("software\\x\\p\\sub"));
  EXPECT_EQ(store.ReadString("software\\x\\pp", "a", ""), "1");
  EXPECT_FALSE(store.DeleteKey("software\\x\\p"));
  EXPECT_FALSE(store.DeleteKey("\\"));
}

TEST(LogScopeTest, NeverTheRootOrTheHomeFolderOrItsParents) {
  TempDir dir;
  std::string home = dir.file("home");
  fs::create_directories(home + "/app");
  TStringList log;
  log.SetText("INSTALLROOT=" + home + "\r\nMAKEDIR /\r\nMAKEDIR " + dir.path() +
              "\r\nMAKEDIR relative/x\r\nMAKEDIR " + home + "/app/../..\r\nMAKEDIR " + home + "/app\r\n");
  TLogScope scope(log, home + "/");
  EXPECT_EQ(scope.Roots(), (std::vector<std::string>{home + "/app"}));
  EXPECT_FALSE(scope.MayDelete(home + "/notes.txt"));
  EXPECT_FALSE(scope.MayRemoveFolder(home));
  EXPECT_TRUE(scope.MayDelete(home + "/app/x"));
  EXPECT_FALSE(scope.MayDelete(home + "/app/../notes.txt"));
  EXPECT_TRUE(scope.MayRemoveFolder(home + "/app/"));
}
