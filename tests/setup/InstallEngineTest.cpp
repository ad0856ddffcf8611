/*
 * Drives TInstallEngine against installers built by SetupFixture. It checks the exact install log,
 * the failure count, the returned error and what lands on disk. The cases include entries and
 * destinations that must be refused and links planted beforehand that must not be followed.
 * InstallTest gives each test a temporary home and destination, and its Install method copies the
 * engine's log, failure count and manual path into fields for the checks. The remaining tests
 * cover TSystemDirs' folder lookup, the trimming and removal helpers, and FormatMegabytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <random>

#include "library/KrFiles.h"
#include "library/compStrm.h"
#include "platform/core/FileStream.h"
#include "setup/installer/InstallEngine.h"
#include "setup/installer/SysDirs.h"
#include "setup/installlog/InstallLog.h"
#include "setup/installlog/strfn.h"
#include "setup/installlog/stringfn.h"
#include "setup/payload/Payload.h"
#include "tests/setup/SetupFixture.h"

namespace fs = std::filesystem;

namespace {

// Builds an environment lookup from a fixed map. A name missing from the map gives nullopt, as an
// unset variable would.
TEnvironmentLookup Lookup(std::map<std::string, std::string> variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// An installation into a temporary folder with a temporary home.
class InstallTest : public ::testing::Test {
protected:
  // The destination holds a space, and HOME is the only variable the folders are looked up from.
  InstallTest()
      : home(fixture.dir.file("home")),
        dest(fixture.dir.file("Program Files/p")),
        apps(home + "/.local/share/applications"),
        dirs(Lookup({{"HOME", home}}), false) {
    fs::create_directories(home);
  }
  // An install moves the home folder to the destination, as the first test checks with homedir(),
  // so it is reset for the next test.
  ~InstallTest() override { SetHomeDir(""); }

  void Load(const std::string& installer) {
    ASSERT_EQ(payload.LoadPayload(installer), TPayload::TLoadResult::loaded);
  }
  std::string Install(bool desktop = false) {
    TInstallEngine engine(payload, dirs, progress);
    // A fresh engine is made for each call, so repeated calls in one test see separate logs and
    // counts.
    std::string error = engine.Install(dest, dest, true, desktop);
    log = Lines(engine.Log());
    failures = engine.Failures();
    manual = engine.ManualPath();
    return error;
  }
  std::vector<std::string> Head() const {
    // The four lines every log starts with. The destination follows INSTALLROOT= exactly as given.
    return {kLogHeader, "PROGRAM=p", "INSTALLROOT=" + dest, "[FILELIST]"};
  }

  SetupFixture fixture;
  std::string home, dest, apps;
  TSystemDirs dirs;
  TInstallProgress progress;
  TPayload payload;
  std::vector<std::string> log;
  // -1 until Install has run.
  int failures = -1;
  std::string manual;
};

// Starts with the ELF magic bytes. The first test expects such a file to come out executable,
// while a plain text file does not.
const std::string kProgram = std::string("\x7F") + "ELF program";

}  // namespace

TEST_F(InstallTest, WritesTheFilesAndExactlyTheLogLines) {
  TPayloadContents contents = SetupFixture::BasicContents();
  // Each link is a target, then optional quoted arguments, then =caption.
  contents.links = {"\\BIN\\x.bin \"-opt\"=X", "\\DOC\\MANUAL\\manual.htm=Manual"};
  fixture.AddFile(contents, "\\a.txt", "a");
  fixture.AddFile(contents, "\\BIN\\x.bin", kProgram);
  fixture.AddFile(contents, "\\BIN\\config\\UInst.lgm", "packed");
  fixture.AddFile(contents, "\\doc\\manual\\manual.htm", "<html>");
  Load(fixture.Pack(contents));

  EXPECT_EQ(Install(), "");
  std::vector<std::string> expected = Head();
  // A MAKEDIR comes before the first file of each folder that was not there, including the
  // destination itself. doc/manual is made with a single line. The launcher folder and its links
  // come after the registry line.
  expected.insert(expected.end(), {
                                      "MAKEDIR " + dest + "/",
                                      "COPYFILE " + dest + "/a.txt",
                                      "MAKEDIR " + dest + "/BIN/",
                                      "COPYFILE " + dest + "/BIN/x.bin",
                                      "MAKEDIR " + dest + "/BIN/config/",
                                      "COPYFILE " + dest + "/BIN/config/UInst.lgm",
                                      "MAKEDIR " + dest + "/doc/manual/",
                                      "COPYFILE " + dest + "/doc/manual/manual.htm",
                                      "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\p]",
                                      "MAKEDIR " + apps + "/p",
                                      "CREATELNK " + apps + "/p/X.desktop",
                                      "CREATELNK " + apps + "/p/Manual.desktop",
                                  });
  EXPECT_EQ(log, expected);
  EXPECT_EQ(failures, 0);
  std::string saved;
  // The saved log ends each line with CR LF.
  for (const std::string& line : expected) saved += line + "\r\n";
  // The log lands in the folder the payload made ("BIN"), where both uninstallers look.
  EXPECT_EQ(ReadFileBytes(dest + "/BIN/config/Install.log"), saved);
  // The lookup from a lowercase bin finds the log in the BIN folder the payload made.
  EXPECT_EQ(InstallLogBeside(dest + "/bin/"), dest + "/BIN/config/Install.log");
  EXPECT_EQ(ReadFileBytes(dest + "/BIN/config/UInst.lgm"), "{\\rtf1 bye}");
  EXPECT_EQ(ReadFileBytes(dest + "/BIN/x.bin"), kProgram);
  EXPECT_EQ(ReadFileBytes(dest + "/a.txt"), "a");
  EXPECT_EQ(access((dest + "/BIN/x.bin").c_str(), X_OK), 0);
  struct stat info {};
  ASSERT_EQ(stat((dest + "/a.txt").c_str(), &info), 0);
  // a.txt gets no execute bit for anyone.
  EXPECT_EQ(info.st_mode & 0111, 0u);
  EXPECT_EQ(manual, dest + "/doc/manual/manual.htm");
  // The install also sets the home folder to the destination.
  EXPECT_EQ(homedir(), dest);
}

TEST_F(InstallTest, FolderRulesOfTheLog) {
  TPayloadContents contents = SetupFixture::BasicContents();
  contents.links.clear();
  fixture.AddFile(contents, "\\n\\one", "1");
  fixture.AddFile(contents, "\\n\\two", "2");
  fixture.AddFile(contents, "\\deep\\er\\three", "3");
  fixture.AddFile(contents, "\\blocked\\four", "4");
  fixture.AddFile(contents, "\\old", "new bytes");
  Load(fixture.Pack(contents));
  // The destination exists beforehand, so unlike the first test no MAKEDIR is logged for it.
  fs::create_directories(dest);
  // A plain file stands where the folder blocked must be made. old already exists and is
  // overwritten.
  WriteFileBytes(dest + "/blocked", "a file where a folder must go");
  WriteFileBytes(dest + "/old", "old bytes");

  // The folder that cannot be made is said, with its reason; the other entries are written.
  EXPECT_EQ(Install(), "Cannot create the folder " + dest + "/blocked/: Not a directory");
  std::vector<std::string> expected = Head();
  // The failed folder is logged as ERROR MD and the file under it is left out, while the later
  // entries are still written. deep/er is made with one MAKEDIR.
  expected.insert(expected.end(), {
                                      "MAKEDIR " + dest + "/n/",
                                      "COPYFILE " + dest + "/n/one",
                                      "COPYFILE " + dest + "/n/two",
                                      "MAKEDIR " + dest + "/deep/er/",
                                      "COPYFILE " + dest + "/deep/er/three",
                                      "ERROR MD -" + dest + "/blocked/",
                                      "COPYFILE " + dest + "/old",
                                      "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\p]",
                                      "MAKEDIR " + apps + "/p",
                                  });
  EXPECT_EQ(log, expected);
  // The blocked folder counts once, and the file under it is not counted apart.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(ReadFileBytes(dest + "/old"), "new bytes");
}

TEST_F(InstallTest, HostileAndUnreadableEntriesAreSkippedAndCounted) {
  fs::create_directories(dest);
  fs::create_directories(fixture.dir.file("outside"));
  // A link inside the destination that points outside it.
  fs::create_directory_symlink(fixture.dir.file("outside"), dest + "/linked");
  // Eleven records must be refused. They include names that climb out, absolute names, a name
  // through the link, and an over-long name. There is also a record with -1 as its first field,
  // bracketed dot names, and names holding a line break or a control character. Only the last
  // record is valid.
  std::string installer = InstallerWithRecords({
      FileRecord(8, 8, "..\\evil1", "x"),
      FileRecord(12, 12, "\\a\\..\\..\\ev", "x"),
      FileRecord(6, 6, "\\\\abs2", "x"),
      FileRecord(11, 11, "\\linked\\ev", "x"),
      FileRecord(300, 44, std::string(300, 'n'), "x"),
      FileRecord(-1, 255, "abc", "x"),
      FileRecord(12, 12, "\\[..]\\[..]\\x", "x"),
      FileRecord(8, 8, "\\.[.]\\x", "x"),
      FileRecord(3, 3, "\\[]", "x"),
      FileRecord(12, 12, "\\a\r\nCOPYFILE", "x"),
      FileRecord(4, 4, "\\a\x01b", "x"),
      FileRecord(5, 5, "\\good", "ok"),
  });
  WriteFileBytes(fixture.dir.file("setup"), installer);
  Load(fixture.dir.file("setup"));

  EXPECT_EQ(Install(), "");
  std::vector<std::string> expected = Head();
  expected.insert(expected.end(),
                  {"COPYFILE " + dest + "/good", "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\p]",
                   "MAKEDIR " + apps + "/p"});
  // Skipped entries leave no log line, not even an error line.
  EXPECT_EQ(log, expected);
  // Each of the eleven refused records counts once.
  EXPECT_EQ(failures, 11);
  // Nothing reached the link's target or the folder above the destination.
  EXPECT_TRUE(fs::is_empty(fixture.dir.file("outside")));
  EXPECT_FALSE(fs::exists(fixture.dir.file("evil1")));
  EXPECT_FALSE(fs::exists(fixture.dir.file("ev")));
  EXPECT_FALSE(fs::exists(fixture.dir.file("x")));
  EXPECT_FALSE(fs::exists(dest + "/x"));
  EXPECT_FALSE(fs::exists(dest + "/a"));
}

TEST_F(InstallTest, ASymlinkAtTheTargetIsReplacedNotFollowed) {
  TPayloadContents contents = SetupFixture::BasicContents();
  fixture.AddFile(contents, "\\a", "new");
  Load(fixture.Pack(contents));
  fs::create_directories(dest);
  WriteFileBytes(fixture.dir.file("victim"), "keep");
  // The target a is already a link to a file outside the destination.
  fs::create_symlink(fixture.dir.file("victim"), dest + "/a");
  EXPECT_EQ(Install(), "");
  // The link is replaced by a new regular file, so the file it pointed to keeps its bytes.
  EXPECT_EQ(ReadFileBytes(fixture.dir.file("victim")), "keep");
  EXPECT_FALSE(fs::is_symlink(dest + "/a"));
  EXPECT_EQ(ReadFileBytes(dest + "/a"), "new");
}

TEST_F(InstallTest, AnEmptyListLogsOnlyTheHead) {
  Load(fixture.Pack(SetupFixture::BasicContents()));
  EXPECT_EQ(Install(), "");
  // Only the first five lines are compared: the head and the registry line.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), [&] {
    auto lines = Head();
    lines.push_back("REGISTER [HKEY_CURRENT_USER\\\\software\\x\\p]");
    return lines;
  }());
  // With no payload file in "bin/config" the folder is made for the log.
  EXPECT_TRUE(fs::exists(dest + "/bin/config/Install.log"));
}

TEST_F(InstallTest, AWriteFailureIsCountedSaidAndTheRestStillWritten) {
  TPayloadContents contents = SetupFixture::BasicContents();
  fixture.AddFile(contents, "\\first", "1");
  fixture.AddFile(contents, "\\taken", "2");
  fixture.AddFile(contents, "\\also", "3");
  fixture.AddFile(contents, "\\then", "4");
  Load(fixture.Pack(contents));
  // Each of these folders holds content, so the file of the same name cannot take its place.
  for (const char* name : {"/taken/inside", "/also/inside"})  // folders where the files must go
    fs::create_directories(dest + name);

  std::string error = Install();
  // The returned error names the taken path.
  EXPECT_NE(error.find(dest + "/taken"), std::string::npos) << error;
  std::vector<std::string> expected = Head();
  // The two failed entries leave no log line, and the log is still saved in bin/config.
  expected.insert(expected.end(), {"COPYFILE " + dest + "/first", "COPYFILE " + dest + "/then",
                                   "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\p]"});
  EXPECT_EQ(log, expected);
  EXPECT_EQ(failures, 2);
  std::string saved;
  for (const std::string& line : expected) saved += line + "\r\n";
  EXPECT_EQ(ReadFileBytes(dest + "/bin/config/Install.log"), saved);
  EXPECT_EQ(ReadFileBytes(dest + "/then"), "4");
  // No temporary file is left behind by the failed writes.
  for (const auto& entry : fs::directory_iterator(dest))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos);
}

// Files go from the installer to their place a piece at a time: a file of many pieces arrives
// whole, and one whose block turns out damaged only at its end (its checksum) leaves neither
// the file nor a temporary, while the entries after it are still written.
TEST_F(InstallTest, FilesOfManyPiecesArriveWholeAndADamagedOneLeavesNothing) {
  // 3 MiB in which every other byte comes from a fixed-seed generator, so the data is large and
  // only partly compressible.
  std::string big(3 << 20, '\0');
  std::mt19937 generator(3);
  for (size_t i = 0; i < big.size(); i += 2) big[i] = static_cast<char>(generator());
  TPayloadContents contents = SetupFixture::BasicContents();
  fixture.AddFile(contents, "\\big", kProgram + big);
  // bad holds the first 1 MiB of the same data, and its block is the one that gets damaged.
  fixture.AddFile(contents, "\\bad", big.substr(0, 1 << 20));
  fixture.AddFile(contents, "\\after", "ok");
  // The packed bytes are kept so that one byte can be flipped and the result written back to
  // setup.
  std::string installer = ReadFileBytes(fixture.Pack(contents));
  Load(fixture.dir.file("setup"));
  // The last byte of the second file block is the end of its zlib checksum.
  TFileStream file(payload.fileName, fmOpenRead);
  file.SetPosition(payload.fileBlocksStart);
  // The first SkipPacket passes over big's block, and the second returns where bad's block ends.
  ASSERT_GT(SkipPacket(&file, file.GetSize()), 0);
  int64_t badEnd = SkipPacket(&file, file.GetSize());
  ASSERT_GT(badEnd, 0);
  // Flipping the lowest bit of that last byte spoils only the checksum.
  installer[static_cast<size_t>(badEnd - 1)] ^= 1;
  WriteFileBytes(fixture.dir.file("setup"), installer);

  Install();
  std::vector<std::string> expected = Head();
  expected.insert(expected.end(),
                  {"MAKEDIR " + dest + "/", "COPYFILE " + dest + "/big", "COPYFILE " + dest + "/after",
                   "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\p]"});
  // big and after are logged and bad is not, and the registry line still follows.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 8), expected);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(ReadFileBytes(dest + "/big") == kProgram + big);
  EXPECT_EQ(access((dest + "/big").c_str(), X_OK), 0);
  EXPECT_EQ(ReadFileBytes(dest + "/after"), "ok");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dest)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // Neither bad nor a temporary for it remains.
  EXPECT_EQ(names, (std::vector<std::string>{"after", "big", "bin"}));
}

TEST_F(InstallTest, ADestinationThePathRulesWouldChangeIsRefusedWhole) {
  TPayloadContents contents = SetupFixture::BasicContents();
  fixture.AddFile(contents, "\\a", "a");
  fixture.AddFile(contents, "\\bin\\b", "b");
  Load(fixture.Pack(contents));
  // Each destination must be refused with the reason text found somewhere in the returned error.
  // The 4000-character path has slashes at 100 and 300, so its last part alone is 3699 characters
  // long.
  struct Case {
    std::string folder, reason;
  } cases[] = {
      {fixture.dir.file("two\nlines/p"), "control character"},
      {fixture.dir.file("h[1]/p"), "bracket"},
      {fixture.dir.file("a\\b/p"), "backslash"},
      {fixture.dir.file("x//p"), "plain absolute path"},
      {fixture.dir.file("p/"), "plain absolute path"},
      {fixture.dir.file("q/../p"), "plain absolute path"},
      {"relative/p", "plain absolute path"},
      {fixture.dir.file("linked"), "symbolic link"},
      // Folders the user cannot make or write: the system's reason, before anything is written.
      {fixture.dir.file("afile/p"), "Not a directory"},
      {fixture.dir.file(std::string(256, 'n') + "/p"), "the name is longer than the file system allows"},
      {fixture.dir.file(std::string(4000, 'l').replace(100, 1, "/").replace(300, 1, "/")),
       "the name is longer than the file system allows"},
      {fixture.dir.file("linkedbin/p"), "symbolic link"},
      {fixture.dir.file("filebin/p"), "Not a directory"},
      {fixture.dir.file("locked/p"), "Permission denied"},
  };
  // The list holds only paths. The links, plain files and locked folder that the cases need are
  // made here.
  fs::create_directories(fixture.dir.file("elsewhere"));
  fs::create_directory_symlink(fixture.dir.file("elsewhere"), fixture.dir.file("linked"));
  WriteFileBytes(fixture.dir.file("afile"), "");
  fs::create_directories(fixture.dir.file("linkedbin/p"));
  fs::create_directory_symlink(fixture.dir.file("elsewhere"), fixture.dir.file("linkedbin/p/bin"));
  fs::create_directories(fixture.dir.file("filebin/p"));
  WriteFileBytes(fixture.dir.file("filebin/p/bin"), "");
  fs::create_directories(fixture.dir.file("locked"));
  // Read and execute only, so an ordinary user cannot make anything in locked.
  fs::permissions(fixture.dir.file("locked"), fs::perms(0555));
  for (const Case& c : cases) {
    if (c.reason == "Permission denied" && ::geteuid() == 0) continue;  // the superuser writes anywhere
    dest = c.folder;
    std::string error = Install(true);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.folder << ": " << error;
    // Both payload files are counted as failed, and the log stays empty.
    EXPECT_EQ(failures, 2) << c.folder;
    EXPECT_TRUE(log.empty()) << c.folder;
  }
  // Nothing was made: no folder beside the fixture's own, nothing through the links, and no
  // launcher for programs that are not there.
  std::vector<std::string> made;
  // Only the fixture's own entries and the ones this test made may remain.
  for (const auto& entry : fs::directory_iterator(fixture.dir.path()))
    made.push_back(entry.path().filename());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"afile", "elsewhere", "filebin", "home", "linked", "linkedbin",
                                            "locked", "setup", "src", "stub"}));
  EXPECT_TRUE(fs::is_empty(fixture.dir.file("elsewhere")));
  EXPECT_TRUE(fs::is_empty(home));
  EXPECT_TRUE(fs::is_empty(fixture.dir.file("locked")));
  // filebin/p still holds only its bin file.
  EXPECT_EQ(fs::directory_iterator(fixture.dir.file("filebin/p"))->path().filename(), "bin");
}

// Entries that cannot be written say why (here: a destination so deep that the entries'
// paths are longer than the system allows); and with no program file in place there is
// nothing for a launcher to start, so none is made, while the log is still saved.
TEST_F(InstallTest, NoLauncherWithoutAFileInPlaceAndEachFailureSaysWhy) {
  std::string deep = fixture.dir.file("deep");
  while (deep.size() + 201 < 3900) deep += "/" + std::string(200, 'x');
  // The loop stops with deep under 3900 characters, and the y part brings it to exactly 3950. So
  // dest is 3952 long and each entry path passes 4000.
  deep += "/" + std::string(3950 - deep.size() - 1, 'y');
  dest = deep + "/p";
  const std::string file(250, 'f'), folder(200, 'd');
  const std::string tooLong = ": the name is longer than the file system allows";
  struct Case {
    std::string name, error;
  } cases[] = {
      {"\\" + file, "Cannot create " + dest + "/" + file + tooLong},
      {"\\" + folder + "\\x", "Cannot create the folder " + dest + "/" + folder + "/" + tooLong},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh tree under deep.
    fs::remove_all(fixture.dir.file("deep"));
    TPayloadContents contents = SetupFixture::BasicContents();
    // The only file is a program that cannot be written, so no launcher may point at it.
    fixture.AddFile(contents, c.name, kProgram);
    Load(fixture.Pack(contents));
    EXPECT_EQ(Install(true), c.error);
    EXPECT_EQ(failures, 1) << c.name;
    // Install(true) asks for desktop links too, yet home stays empty.
    EXPECT_TRUE(fs::is_empty(home)) << c.name;
    EXPECT_TRUE(fs::exists(dest + "/bin/config/Install.log")) << c.name;
  }
}

// A link planted before the installation, in the install folder or in a shortcut folder's
// place, must not carry a file, a launcher or the log to where it points.
TEST_F(InstallTest, PlantedLinksAreNeverFollowed) {
  TPayloadContents contents = SetupFixture::BasicContents();
  fixture.AddFile(contents, "\\bin\\studio", kProgram);
  fixture.AddFile(contents, "\\bin\\config\\UInst.lgm", "x");
  fixture.AddFile(contents, "\\doc\\a", "a");
  Load(fixture.Pack(contents));
  // Three places inside the destination and the two launcher folders. Each is taken in turn by a
  // link to a fresh empty folder.
  const std::string places[] = {"/bin", "/bin/config", "/doc", "@apps", "@desktop"};
  for (const std::string& place : places) {
    TempDir outside;
    // Each run starts from an empty destination and home, with both launcher parents present.
    fs::remove_all(dest);
    fs::remove_all(home);
    fs::create_directories(home + "/.local/share/applications");
    fs::create_directories(home + "/Desktop");
    fs::create_directories(dest);
    std::string at = place == "@apps"      ? apps + "/p"
                     : place == "@desktop" ? home + "/Desktop/p"
                                           : dest + place;
    // Only the parent is made, so the link itself stands where the folder would go.
    fs::create_directories(fs::path(at).parent_path());
    fs::create_directory_symlink(outside.path(), at);
    Install(true);
    // Nothing went through the link, at least one failure was counted, and the link was left as it
    // was.
    EXPECT_TRUE(fs::is_empty(outside.path())) << place;
    EXPECT_GT(failures, 0) << place;
    EXPECT_TRUE(fs::is_symlink(at)) << place;
  }
}

TEST_F(InstallTest, ShortcutFoldersAreLoggedOnEveryRunInOrder) {
  TPayloadContents contents = SetupFixture::BasicContents();
  // The caption X.desktop keeps a single .desktop suffix. The first = splits target from caption,
  // so b=c is a whole caption. ../evil, sub/evil, the bracketed dots and the tab are refused. The
  // target with a leading quote is accepted under caption Q.
  contents.links = {"\\bin\\x \"-opt\"=X.desktop",
                    "\\a=b=c",
                    "\\bin\\x=../evil",
                    "\\bin\\x=sub/evil",
                    "\\bin\\x=\\[.].\\[.].\\evil",
                    "\\bin\\x=tab\tevil",
                    "\"q\\x=Q"};
  fixture.AddFile(contents, "\\bin\\x", kProgram);
  Load(fixture.Pack(contents));
  std::string desktop = home + "/Desktop";
  std::vector<std::string> links = {"CREATELNK " + apps + "/p/X.desktop",
                                    "CREATELNK " + apps + "/p/b=c.desktop",
                                    "CREATELNK " + apps + "/p/Q.desktop"};
  // A second run over the same, now existing folders logs the folder lines again.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Install(true), "");
    // The last eight lines are the two launcher folders, each followed by its three accepted
    // links.
    std::vector<std::string> tail(log.end() - 8, log.end());
    std::vector<std::string> expected = {"MAKEDIR " + apps + "/p", links[0], links[1], links[2],
                                         "MAKEDIR " + desktop + "/p"};
    for (const std::string& line : links)
      expected.push_back(line.substr(0, 10) + desktop + line.substr(10 + apps.size()));
    EXPECT_EQ(tail, expected) << run;
    EXPECT_EQ(failures, 8) << run;  // the four refused captions, in each folder
  }
  EXPECT_FALSE(fs::exists(home + "/.local/share/evil.desktop"));
  EXPECT_FALSE(fs::exists(home + "/evil.desktop"));
  std::string entry = ReadFileBytes(apps + "/p/X.desktop");
  // The destination contains a space, so the program path is quoted, while the argument follows
  // unquoted.
  EXPECT_NE(entry.find("Exec=\"" + dest + "/bin/x\" -opt\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Name=X\n"), std::string::npos) << entry;
  // The first row's target does not exist as a program: it opens through xdg-open.
  EXPECT_NE(ReadFileBytes(apps + "/p/b=c.desktop").find("Exec=xdg-open "), std::string::npos);
}

// user-dirs.dirs supplies the desktop folder with $HOME expanded. The other folders come from
// XDG_DATA_HOME and XDG_CONFIG_HOME.
TEST(SystemDirsTest, ComesFromTheFreedesktopFoldersWithTheirDefaults) {
  TempDir dir;
  fs::create_directories(dir.file("config"));
  WriteFileBytes(dir.file("config/user-dirs.dirs"), "# x\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\n");
  TSystemDirs set(Lookup({{"HOME", "/h"},
                          {"XDG_CONFIG_HOME", dir.file("config")},
                          {"XDG_DATA_HOME", "/d"},
                          {"TEMP", std::string(511, 't')}}),
                  false);
  EXPECT_EQ(set.DeskTopDir(), "/h/Plocha");
  EXPECT_EQ(set.StartMenuProgramsDir(), "/d/applications");
  EXPECT_EQ(set.StartMenuStartUp(), dir.file("config") + "/autostart");
  EXPECT_EQ(set.FontsDir(), "/d/fonts");
  // With false as the second argument, programs go under the home's .local/opt. With true below,
  // they go under /opt.
  EXPECT_EQ(set.ProgramFilesDir(), "/h/.local/opt");
  // A 511-character TEMP is kept, while the 600-character one below gives an empty folder.
  EXPECT_EQ(set.TempDir().size(), 511u);
  EXPECT_EQ(set.WindowsDir(), "");

  TSystemDirs bare(Lookup({{"HOME", "/h"}, {"TEMP", std::string(600, 't')}}), true);
  // Without XDG variables the defaults under HOME are used.
  EXPECT_EQ(bare.DeskTopDir(), "/h/Desktop");
  EXPECT_EQ(bare.StartMenuDir(), "/h/.local/share/applications");
  EXPECT_EQ(bare.ProgramFilesDir(), "/opt");
  EXPECT_EQ(bare.TempDir(), "");
}

TEST(StringHelpersTest, TrimAndRemoveFollowTheirOwnRules) {
  // An all-space string keeps one space, and a tab does not count as a leading blank here.
  EXPECT_EQ(TrimLeadingBlanks("   "), " ");
  EXPECT_EQ(TrimLeadingBlanks("  a "), "a ");
  EXPECT_EQ(TrimLeadingBlanks("\ta"), "\ta");
  EXPECT_EQ(RemoveText("copyfile C:\\A", "COPYFILE "), "C:\\A");
  // Matching ignores case and repeats on the result. Removing the inner COPYFILE leaves COPYFILE
  // x, which is then removed as well.
  EXPECT_EQ(RemoveText("COPYCOPYFILE FILE x", "COPYFILE "), "x");
  EXPECT_EQ(RemoveText("Old CopyFile backup", "copyfile "), "Old backup");
  // TrimBlanks treats tabs as blanks too, but a string of blanks alone keeps one character, as the
  // tab and two-space cases show.
  EXPECT_EQ(TrimBlanks(" \t a \t"), "a");
  EXPECT_EQ(TrimBlanksLeft("\t"), "\t");
  EXPECT_EQ(TrimBlanksRight("a \t "), "a");
  EXPECT_EQ(TrimBlanks("  "), " ");
}

TEST(MegabytesTest, TwoDecimalsWithTheLocalesSeparator) {
  // 1500000 bytes gives 1.50, so a megabyte here is a million bytes.
  EXPECT_EQ(FormatMegabytes(1500000), "1.50 MB");
  EXPECT_EQ(FormatMegabytes(0), "0.00 MB");
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // EXPECT does not stop the test, so the saved locale is restored after the check.
  if (!std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8")) GTEST_SKIP() << "no cs_CZ locale";
  EXPECT_EQ(FormatMegabytes(1500000), "1,50 MB");
  std::setlocale(LC_NUMERIC, saved.c_str());
}
