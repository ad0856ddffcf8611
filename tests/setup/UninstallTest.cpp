/*
 * Tests the two uninstall paths against install logs. TUninstallMode reports lines to a text view,
 * while TUninstaller drives numbered bars and ticks and also deletes registry keys. InstalledTest
 * performs a real TInstallEngine install into a temporary home, with menu and desktop launchers.
 * It then adds a user file, empty folders and a directory link that the log never lists, so each
 * test can check that only logged items go. LogLinesTest writes bare logs by hand to probe keyword
 * matching, scope and progress rounding. Separate tests cover RemoveMadeFolders,
 * TRegistryStore::DeleteKey, and a table of tampered logs that both programs must refuse before
 * deleting anything.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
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

// Keeps every line the uninstall mode reports, in order, so tests can search for an exact error
// line.
class RecordingView : public TUninstallView {
public:
  void AddTextLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Remembers the last value set on each bar by its number and the order in which boxes were ticked.
// Wait returns at once, so an uninstall runs without pausing.
class QuickView : public TUninstallerView {
public:
  void SetBar(int bar, int value) override { bars[bar] = value; }
  void Tick(int box) override { ticked.push_back(box); }
  void Wait(int) override {}
  std::map<int, int> bars;
  std::vector<int> ticked;
};

// Reads the XDG user folders as if HOME were the given path and every other variable were unset.
TXdgFolders UserFolders(const std::string& home) {
  return ReadXdgFolders(
      [home](const std::string& name) -> std::optional<std::string> {
        if (name == "HOME") return home;
        return std::nullopt;
      },
      false);
}

// Appends CRLF after every line, the last one included, which is the layout WriteLog gives a
// hand-made log.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A real installation with shortcuts in both folders, into a folder whose name holds a
// keyword, then a user file, an empty chain and "(x)" added to the tree.
class InstalledTest : public ::testing::Test {
protected:
  // The install folder's parent name holds the lower-case word copyfile, so the log's own paths
  // contain a keyword that must not be taken for one. The product folder is p, which the log's
  // PROGRAM value has to match.
  InstalledTest()
      : home(fixture.dir.file("home")),
        dest(fixture.dir.file("Old copyfile backup/p")),
        apps(home + "/.local/share/applications/p"),
        desktop(home + "/Desktop/p"),
        folders(UserFolders(home)) {
    fs::create_directories(home);
    TPayloadContents contents = SetupFixture::BasicContents();
    // Each link entry pairs a payload path with a title. After the install the tests expect
    // Studio.desktop under apps and Manual.desktop under desktop.
    contents.links = {"\\bin\\studio=Studio", "\\DOC\\MANUAL\\manual.htm=Manual"};
    fixture.AddFile(contents, "\\bin\\studio",
                    "\x7F"
                    "ELF");
    // This file sits in bin/config, the folder where the install log is written, so it checks that
    // files beside the log still go.
    fixture.AddFile(contents, "\\bin\\config\\UInst.lgm", "x");
    fixture.AddFile(contents, "\\doc\\manual\\manual.htm", "<html>");
    fixture.AddFile(contents, "\\doc\\manual\\pic\\a.png", "png");
    TPayload payload;
    EXPECT_EQ(payload.LoadPayload(fixture.Pack(contents)), TPayload::TLoadResult::loaded);
    // The engine gets its own system folders, resolving HOME to the temporary home only.
    TSystemDirs dirs(
        [this](const std::string& name) -> std::optional<std::string> {
          if (name == "HOME") return home;
          return std::nullopt;
        },
        false);
    // The installer keeps the log writable by its owner only, whatever the umask.
    mode_t umask = ::umask(002);
    TInstallProgress progress;
    TInstallEngine engine(payload, dirs, progress);
    // An empty string from Install means success. The umask of 002 set just before would leave
    // group write allowed, so the scope test's "writable by others" cases only pass as a clean
    // start if the installer sets the log's mode itself. The old umask is restored right after the
    // call.
    EXPECT_EQ(engine.Install(dest, dest, true, true), "");
    ::umask(umask);
    // The home-folder setting is cleared here and again in the destructor, so no test starts with
    // a home left over from setup.
    SetHomeDir("");
    // This file is never listed in the log, so every uninstall must leave it and its contents
    // untouched.
    WriteFileBytes(dest + "/doc/notes.txt", "the user's");
    // These folders are made after the install, so the log does not list them and the uninstall
    // has to leave them even when empty.
    fs::create_directories(dest + "/e1/e2/e3");
    fs::create_directories(dest + "/(x)");
    fs::create_directories(fixture.dir.file("outside/empty"));
    // A directory link inside the install points at an empty folder outside it. Removal must
    // neither follow the link nor delete its target.
    fs::create_directory_symlink(fixture.dir.file("outside/empty"), dest + "/e1/out");
  }
  ~InstalledTest() override { SetHomeDir(""); }

  // Only the per-product p folder under Desktop may go. Desktop itself, the user's notes and the
  // link target outside must remain.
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
  // home is the fake HOME and dest the install folder. apps and desktop are the product's launcher
  // folders under the menu and under Desktop.
  std::string home, dest, apps, desktop;
  TXdgFolders folders;
};

}  // namespace

// The program folder is passed with a trailing slash, and InstallFolder must still come back as
// dest without one.
TEST_F(InstalledTest, UninstallModeRemovesWhatTheLogListsAndKeepsTheUsersFile) {
  RecordingView view;
  TUninstallMode mode(view);
  ASSERT_TRUE(mode.StartUninstall(dest + "/bin/", folders)) << mode.Refusal();
  EXPECT_EQ(mode.InstallFolder(), dest);
  EXPECT_EQ(mode.UninstallText(), "{\\rtf1 bye}");
  // A start that was refused gives zero here, as the scope test checks, so a result above zero
  // means the run went ahead.
  EXPECT_GT(mode.Uninstall(), 0);
  ExpectInstalledFilesGone();
  // Empty folders the installation did not make may be another program's: they stay.
  EXPECT_TRUE(fs::exists(dest + "/e1/e2/e3"));
  EXPECT_TRUE(fs::exists(dest + "/(x)"));
  EXPECT_TRUE(fs::is_symlink(dest + "/e1/out"));
  // manual and its pic subfolder are emptied of logged files and removed, unlike e1/e2/e3, which
  // the log never names.
  EXPECT_FALSE(fs::exists(dest + "/doc/manual"));
  // The log itself stays, unlisted, so bin/config and the folders above it stay too.
  std::vector<std::string> expected = {"Err:[39] " + dest + "/bin/config >ERROR",
                                       "Err:[39] " + dest + "/bin >ERROR",
                                       "Err:[39] " + dest + "/doc >ERROR"};
  // Each of these folders still holds something (the log, or the user's notes), so each must
  // appear as its own error line rather than being skipped silently.
  for (const std::string& line : expected)
    EXPECT_NE(std::find(view.lines.begin(), view.lines.end(), line), view.lines.end()) << line;
}

// The program folder is given as BIN in capitals. LoadLog still succeeds, and InstallRoot still
// reports dest.
TEST_F(InstalledTest, UninstallerRemovesFilesLinksFoldersAndTheProductKey) {
  TRegistryStore store(fixture.dir.file("registry.ini"));
  // Keys are written with a leading backslash, yet KeyExists below finds them without one.
  store.WriteString("\\software\\x\\p\\sub", "a", "1");
  store.WriteString("\\software\\x\\p", "b", "2");
  store.WriteString("\\software\\x\\q", "c", "3");
  QuickView view;
  TUninstaller uninstaller(store, view, folders);
  ASSERT_TRUE(uninstaller.LoadLog(dest + "/BIN/"));
  EXPECT_EQ(uninstaller.Refusal(), "");
  EXPECT_EQ(uninstaller.Program(), "p");
  EXPECT_EQ(uninstaller.InstallRoot(), dest);
  EXPECT_TRUE(uninstaller.Uninstall());
  ExpectInstalledFilesGone();
  EXPECT_FALSE(fs::exists(dest + "/doc/manual"));
  EXPECT_TRUE(fs::exists(dest + "/e1/e2/e3"));  // not the install's: never listed
  // The product key goes together with its sub key, while the sibling q and the shared parent x
  // stay.
  EXPECT_FALSE(store.KeyExists("software\\x\\p"));
  EXPECT_TRUE(store.KeyExists("software\\x\\q"));
  EXPECT_TRUE(store.KeyExists("software\\x"));
  // Boxes 1 and 2 are ticked in that order, and bar 3 ends full.
  EXPECT_EQ(view.ticked, (std::vector<int>{1, 2}));
  EXPECT_EQ(view.bars[3], 100);
}

// Builds a bare product folder p with bin/config, plus a directory link p/link leading to an
// outside folder that holds victim, so a log can name a path through the link.
class LogLinesTest : public ::testing::Test {
protected:
  LogLinesTest()
      : root(dir.file("p")), store(dir.file("registry.ini")), folders(UserFolders(dir.file("home"))) {
    fs::create_directories(root + "/bin/config");
    fs::create_directories(dir.file("outside"));
    WriteFileBytes(dir.file("outside/victim"), "keep");
    fs::create_directory_symlink(dir.file("outside"), root + "/link");
  }
  // Writes a three-line header naming product p and the root, then the given lines. It then
  // removes group and other write bits from the log and its folder, because otherwise the
  // uninstaller would refuse the log before reading any entry.
  void WriteLog(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"Ostrel : Install log file ", "PROGRAM=p", "INSTALLROOT=" + root};
    all.insert(all.end(), lines.begin(), lines.end());
    WriteFileBytes(root + "/bin/config/Install.log", Lines(all));
    for (const std::string& path : {root + "/bin/config", root + "/bin/config/Install.log"})
      fs::permissions(path, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
  }

  TempDir dir;
  std::string root;
  TRegistryStore store;
  TXdgFolders folders;
};

// Walks one line of each kind. A lower-case copyfile is not a keyword, so lower stays. Extra
// blanks after COPYFILE and a bracketed name still reach "a b/c.txt". NOBLANK names nothing. A
// path through link is refused. The remaining lines cover a missing launcher, a missing file and
// three REGISTER forms.
TEST_F(LogLinesTest, UninstallerMatchesKeywordsExactlyAndStaysInsideTheInstall) {
  for (const char* name : {"lower", "a b/c.txt"}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    WriteFileBytes(root + "/" + name, "x");
  }
  // All three keys must survive the run. Only their REGISTER lines differ.
  store.WriteString("software\\x\\p", "v", "1");
  store.WriteString("software\\y", "v", "1");
  store.WriteString("software\\x\\other", "v", "1");
  WriteLog({"copyfile " + root + "/lower", "COPYFILE   " + root + "/a b/[c].txt", "NOBLANK",
            "COPYFILE " + root + "/link/victim", "CREATELNK " + root + "/never/made.desktop",
            "COPYFILE " + root + "/vanished/file", "REGISTER [HKEY_CURRENT_USER\\\\software\\y]",
            "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\other]",
            "REGISTER [HKEY_CURRENT_USER\\software\\x\\p]"});
  // The folder exists but the logged file in it does not, so the sweep reaches a folder with
  // nothing to delete.
  fs::create_directories(root + "/vanished");
  QuickView view;
  TUninstaller uninstaller(store, view, folders);
  ASSERT_TRUE(uninstaller.LoadLog(root + "/bin/"));
  EXPECT_TRUE(uninstaller.Uninstall());
  EXPECT_TRUE(fs::exists(root + "/lower"));
  EXPECT_FALSE(fs::exists(root + "/a b/c.txt"));
  EXPECT_EQ(ReadFileBytes(dir.file("outside/victim")), "keep");
  // The folder of a file already gone is still swept; a launcher never made queues nothing.
  EXPECT_FALSE(fs::exists(root + "/vanished"));
  // Only the folders of the two accepted COPYFILE lines are collected, in log order and with
  // trailing slashes. The path through link adds nothing.
  EXPECT_EQ(uninstaller.Dirs(), (std::vector<std::string>{root + "/a b/", root + "/vanished/"}));
  // Too shallow, another product, and a line without the doubled backslash: all kept.
  EXPECT_TRUE(store.KeyExists("software\\y"));
  EXPECT_TRUE(store.KeyExists("software\\x\\other"));
  EXPECT_TRUE(store.KeyExists("software\\x\\p"));
}

// With four log lines in all, bars 1 and 2 stop at 75, three quarters, and bar 3 is set to 100 at
// the end.
TEST_F(LogLinesTest, UninstallerBarsFollowTheirRoundingRule) {
  WriteLog({"COPYFILE " + root + "/nothing"});  // four lines in all
  QuickView view;
  TUninstaller uninstaller(store, view, folders);
  ASSERT_TRUE(uninstaller.LoadLog(root + "/bin/"));
  uninstaller.Uninstall();
  EXPECT_EQ(view.bars[1], 75);
  EXPECT_EQ(view.bars[2], 75);
  EXPECT_EQ(view.bars[3], 100);
  EXPECT_EQ(ProgressPercent(1, 8), 12);  // 12.5 to even
}

// Without a log, both programs decline to start, and the mode's Refusal stays empty. A missing log
// is therefore told apart from a refused one.
TEST_F(LogLinesTest, WithoutALogNothingStarts) {
  QuickView view;
  TUninstaller uninstaller(store, view, folders);
  EXPECT_FALSE(uninstaller.LoadLog(dir.file("elsewhere/bin/")));
  EXPECT_FALSE(uninstaller.Uninstall());
  RecordingView modeView;
  TUninstallMode mode(modeView);
  EXPECT_FALSE(mode.StartUninstall(dir.file("elsewhere/bin/"), folders));
  EXPECT_EQ(mode.Refusal(), "");
}

// The mode matches a keyword only at the start of a line, after leading blanks and in any case, so
// copyfile and CopyFile both act. A keyword later in a line, or inside a folder name, does
// nothing. The program folder is given as BIN without a trailing slash.
TEST_F(LogLinesTest, UninstallModeTakesKeywordsOnlyAtTheStartInAnyCase) {
  std::string folder = root + "/Old COPYFILE x";
  fs::create_directories(folder);
  for (const char* name : {"/a.txt", "/b.txt"}) WriteFileBytes(folder + name, "x");
  WriteLog({"MAKEDIR " + folder + "/", "  copyfile " + folder + "/a.txt", "CopyFile " + folder + "/b.txt",
            "COPYFILE " + root + "/link/victim", "note: COPYFILE " + root + "/bin/config/Install.log"});
  RecordingView view;
  TUninstallMode mode(view);
  ASSERT_TRUE(mode.StartUninstall(root + "/BIN", folders)) << mode.Refusal();
  mode.Uninstall();
  // The folder is gone only if both files were deleted and the MAKEDIR folder removed after them.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(ReadFileBytes(dir.file("outside/victim")), "keep");
  EXPECT_TRUE(fs::exists(root + "/bin/config/Install.log"));
  // The refused link path is reported as "Error: " followed by the path, and the run goes on.
  EXPECT_NE(std::find(view.lines.begin(), view.lines.end(), "Error: " + root + "/link/victim"),
            view.lines.end());
}

// Only the folders named go, deepest first, with the parents they leave empty up to the top:
// an empty folder beside them that no one named, a folder that holds anything, a link and
// whatever lies outside the top stay.
TEST(RemoveMadeFoldersTest, RemovesOnlyTheNamedFoldersAndTheParentsTheyLeaveEmpty) {
  // Builds a tree where a/b/c and d/e are to go. a/other is an empty sibling nobody named, full
  // holds a file, and d/link is a directory link to an empty folder outside the tree.
  TempDir dir;
  std::string root = dir.file("tree");
  for (const char* folder : {"/a/b/c", "/a/other", "/d/e", "/full", "/sibling"})
    fs::create_directories(root + folder);
  WriteFileBytes(root + "/full/f", "x");
  fs::create_directories(dir.file("outside/empty"));
  fs::create_directory_symlink(dir.file("outside/empty"), root + "/d/link");
  std::vector<std::pair<std::string, int>> reports;
  // The report hook is global. It receives the text and an error code (the third argument is
  // ignored here), and it is reset to nullptr straight after, so it cannot leak into later tests.
  SetRemoveReport([&](const std::string& text, int code, int) { reports.emplace_back(text, code); });
  // Trailing slashes are mixed on purpose. The list also names a link, a missing folder and a
  // folder outside the top, none of which may produce a report or be removed.
  RemoveMadeFolders({root + "/d/e", root + "/a/b/c/", root + "/full", root + "/d/link", root + "/gone",
                     dir.file("outside/empty")},
                    root + "/");
  SetRemoveReport(nullptr);
  EXPECT_FALSE(fs::exists(root + "/a/b"));
  EXPECT_FALSE(fs::exists(root + "/d/e"));
  for (const char* kept : {"/a/other", "/sibling", "/full/f"}) EXPECT_TRUE(fs::exists(root + kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(root + "/d/link"));
  EXPECT_TRUE(fs::exists(dir.file("outside/empty")));
  // Reports arrive in removal order, deepest first, so they are sorted before being compared. For
  // example, a/b/c then a/b succeed, a fails with ENOTEMPTY because of other, and the top fails
  // too.
  std::sort(reports.begin(), reports.end());
  std::vector<std::pair<std::string, int>> expected = {
      {root + " >ERROR", ENOTEMPTY},     {root + "/a >ERROR", ENOTEMPTY}, {root + "/a/b > OK", 0},
      {root + "/a/b/c > OK", 0},         {root + "/d >ERROR", ENOTEMPTY}, {root + "/d/e > OK", 0},
      {root + "/full >ERROR", ENOTEMPTY}};
  EXPECT_EQ(reports, expected);
}

// Key names compare without regard to case or to leading and trailing backslashes. Deleting p must
// not touch PP, which shares its first letter.
TEST(RegistryStoreTest, DeletesAKeyWithItsSubkeysOnly) {
  TempDir dir;
  TRegistryStore store(dir.file("cfg/registry.ini"));
  store.WriteString("\\Software\\X\\P\\sub", "a", "1");
  store.WriteString("software\\x\\PP", "a", "1");
  // p was never written directly, but it exists because a subkey was written under it.
  EXPECT_TRUE(store.KeyExists("software\\x\\p"));
  EXPECT_TRUE(store.DeleteKey("\\software\\x\\p\\"));
  EXPECT_FALSE(store.KeyExists("software\\x\\p\\sub"));
  EXPECT_EQ(store.ReadString("software\\x\\pp", "a", ""), "1");
  // The key is already gone, so a second delete reports false, as does an attempt on the bare
  // root.
  EXPECT_FALSE(store.DeleteKey("software\\x\\p"));
  EXPECT_FALSE(store.DeleteKey("\\"));
}

// What a log may make either program delete is settled before anything goes: a log that
// reaches out of the installation, or that someone else could have written, is refused whole.
TEST_F(InstalledTest, AnUninstallOutsideItsScopeIsRefusedWholeAndDeletesNothing) {
  // Each case plants one change and expects both programs to refuse with a reason containing the
  // given text. It then undoes the change, restores the saved log and checks that every installed
  // file, launcher, user file and the product key are still there.
  const std::string log = dest + "/bin/config/Install.log", documents = home + "/Documents";
  fs::create_directories(documents + "/bin/config");
  WriteFileBytes(documents + "/thesis.odt", "the user's");
  const std::string saved = ReadFileBytes(log);
  // Replaces the first occurrence of from in the saved log. The text is expected to be present.
  auto rewrite = [&](const std::string& from, const std::string& to) {
    std::string text = saved;
    text.replace(text.find(from), from.size(), to);
    WriteFileBytes(log, text);
  };
  // Adds one more line after the unchanged saved log.
  auto append = [&](const std::string& line) { WriteFileBytes(log, saved + line + "\r\n"); };
  struct Case {
    std::string what, reason;
    // Cases that only edit the log need no undo, since the loop writes the saved log back after
    // each case.
    std::function<void()> plant, undo = [] {};
    // An empty value means the uninstaller runs from dest/bin/.
    std::string programFolder = "";
  } cases[] = {
      // Root running a user's uninstaller must not take the user's word for what to delete.
      {"log of another user", "owned by another user",
       [&] { ASSERT_EQ(::lchown(log.c_str(), 65534, 65534), 0); },
       [&] { ASSERT_EQ(::lchown(log.c_str(), 0, 0), 0); }},
      {"log writable by others", "can be written by other users",
       [&] { fs::permissions(log, fs::perms(0666)); }, [&] { fs::permissions(log, fs::perms(0644)); }},
      {"log folder writable by others", "can be written by other users",
       [&] { fs::permissions(dest + "/bin/config", fs::perms(0777)); },
       [&] { fs::permissions(dest + "/bin/config", fs::perms(0755)); }},
      {"log is a link", "is a symbolic link",
       [&] {
         // The real log is moved into Documents and a symlink to it is left where the log was.
         fs::rename(log, documents + "/planted.log");
         fs::create_symlink(documents + "/planted.log", log);
       },
       [&] {
         fs::remove(log);
         fs::rename(documents + "/planted.log", log);
       }},
      {"install folder is a link", "is a symbolic link",
       [&] {
         // The install folder becomes a link to the real folder beside it.
         fs::rename(dest, dest + ".real");
         fs::create_directory_symlink(dest + ".real", dest);
       },
       [&] {
         fs::remove(dest);
         fs::rename(dest + ".real", dest);
       }},
      {"INSTALLROOT elsewhere", "is not the uninstaller's own folder",
       [&] { rewrite("INSTALLROOT=" + dest, "INSTALLROOT=" + documents); }},
      {"INSTALLROOT is the root", "is not the uninstaller's own folder",
       [&] { rewrite("INSTALLROOT=" + dest, "INSTALLROOT=/"); }},
      {"blank product", "no valid product", [&] { rewrite("PROGRAM=p", "PROGRAM= "); }},
      {"product of another folder", "does not end in the product's folder name",
       [&] { rewrite("PROGRAM=p", "PROGRAM=q"); }},
      {"uninstaller copied beside a log elsewhere", "does not end in the product's folder name",
       [&] {
         std::string text = saved;
         // 12 is the length of "INSTALLROOT=". The copied log names Documents as its root and is
         // run from Documents/bin/, so it fails only on the product-folder-name rule.
         text.replace(text.find("INSTALLROOT=" + dest), 12 + dest.size(), "INSTALLROOT=" + documents);
         WriteFileBytes(documents + "/bin/config/Install.log", text);
         // Owner-only modes keep this case from being refused for permissions first.
         fs::permissions(documents + "/bin/config", fs::perms(0755));
         fs::permissions(documents + "/bin/config/Install.log", fs::perms(0644));
       },
       [] {}, documents + "/bin/"},
      {"shortcut folder elsewhere", "outside the installation", [&] { append("MAKEDIR " + documents); }},
      {"the menu itself", "outside the installation",
       [&] { append("MAKEDIR " + home + "/.local/share/applications"); }},
      {"file elsewhere", "outside the installation",
       [&] { append("COPYFILE " + documents + "/thesis.odt"); }},
      {"dot steps", "outside the installation",
       [&] { append("COPYFILE " + dest + "/doc/../../../home/Documents/thesis.odt"); }},
      {"bracketed dot steps", "outside the installation",
       [&] { append("COPYFILE " + dest + "/[..]/[..]/x"); }},
      {"launcher elsewhere", "outside the installation",
       [&] { append("CREATELNK " + home + "/.config/autostart/evil.desktop"); }},
  };
  // The product key exists before the loop and must survive every case.
  TRegistryStore store(fixture.dir.file("registry.ini"));
  store.WriteString("\\software\\x\\p", "b", "2");
  for (const Case& c : cases) {
    if (c.what == "log of another user" && ::geteuid() != 0) continue;  // only the superuser can give it away
    c.plant();
    std::string programFolder = c.programFolder.empty() ? dest + "/bin/" : c.programFolder;
    RecordingView view;
    TUninstallMode mode(view);
    EXPECT_FALSE(mode.StartUninstall(programFolder, folders)) << c.what;
    EXPECT_NE(mode.Refusal().find(c.reason), std::string::npos) << c.what << ": " << mode.Refusal();
    EXPECT_EQ(mode.Uninstall(), 0) << c.what;
    QuickView quick;
    TUninstaller uninstaller(store, quick, folders);
    // LoadLog still returns true for a refused log. The reason is read from Refusal, and Uninstall
    // then returns false.
    ASSERT_TRUE(uninstaller.LoadLog(programFolder)) << c.what;
    EXPECT_NE(uninstaller.Refusal().find(c.reason), std::string::npos)
        << c.what << ": " << uninstaller.Refusal();
    EXPECT_FALSE(uninstaller.Uninstall()) << c.what;
    // Undo runs first so the link cases are dismantled, and then the next case starts from the
    // saved log text.
    c.undo();
    WriteFileBytes(log, saved);
    for (const char* name : {"/bin/studio", "/bin/config/UInst.lgm", "/doc/manual/manual.htm"})
      EXPECT_TRUE(fs::exists(dest + name)) << c.what << name;
    EXPECT_TRUE(fs::exists(apps + "/Studio.desktop")) << c.what;
    EXPECT_TRUE(fs::exists(desktop + "/Manual.desktop")) << c.what;
    EXPECT_EQ(ReadFileBytes(documents + "/thesis.odt"), "the user's") << c.what;
    EXPECT_TRUE(store.KeyExists("software\\x\\p")) << c.what;
  }
}

// Links planted after the installation, at a shortcut folder or inside the install folder,
// lead out of it: both programs delete around them, never through them.
TEST_F(InstalledTest, DeletionsNeverGoThroughAPlantedLink) {
  const std::string outside = fixture.dir.file("outside");
  const std::pair<std::string, std::string> planted[] = {
      {apps, "/menu"}, {desktop, "/desk"}, {dest + "/doc/manual", "/manual"}};
  for (const auto& [at, target] : planted) {
    // The real folder and its installed contents are removed first, so only the link stands at
    // that path.
    fs::remove_all(at);
    fs::create_directories(outside + target);
    for (const char* name : {"/Studio.desktop", "/Manual.desktop", "/manual.htm"})
      WriteFileBytes(outside + target + name, "the user's");
    fs::create_directory_symlink(outside + target, at);
  }
  RecordingView view;
  TUninstallMode mode(view);
  ASSERT_TRUE(mode.StartUninstall(dest + "/bin/", folders)) << mode.Refusal();
  mode.Uninstall();
  TRegistryStore store(fixture.dir.file("registry.ini"));
  QuickView quick;
  TUninstaller uninstaller(store, quick, folders);
  ASSERT_TRUE(uninstaller.LoadLog(dest + "/bin/"));
  // The uninstaller still reports success even though it stops at the links.
  EXPECT_TRUE(uninstaller.Uninstall());
  EXPECT_FALSE(fs::exists(dest + "/bin/studio"));
  for (const auto& [at, target] : planted) {
    // The links themselves stay, and the files behind them keep their contents.
    EXPECT_TRUE(fs::is_symlink(at)) << at;
    for (const char* name : {"/Studio.desktop", "/Manual.desktop", "/manual.htm"})
      EXPECT_EQ(ReadFileBytes(outside + target + name), "the user's") << target << name;
  }
}
