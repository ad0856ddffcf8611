/*
 * Drives ProjectCommands through a ProjectRig to save and open .svj project files, then checks the
 * file's bytes, sections and keys and the window state that results. Each test starts a project
 * with NewProject, which answers the save dialog with a path in the temporary folder. Files are
 * read back either as raw bytes or through TProjectFile. Message boxes land in `messages` and
 * status lines in the rig's `statuses`, so a test can assert that nothing was reported or exactly
 * what was. The global projectname is cleared after each test by the fixture and by the rig's
 * destructor.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/core/Contents.h"
#include "platform/core/StringList.h"
#include "platform/ui/FileDialog.h"
#include "studio/core/ProjectFile.h"
#include "tests/studio/project/ProjectRig.h"
#include "tests/support/TempDir.h"

namespace {

using ProjectFileTest = ProjectTest;

// The column block of a 100 ms project, written once under SETTINGS and again for each strip; the
// scale has length / 50 columns plus one, so 100 / 50 = 2 and VWCOUNT is 3.
const std::string kThreeColumns =
    "VWCOUNT=3\r\nVWFLAGS=0D0A0D0A0D0A\r\nVWVALUES=640000006400000064000000\r\n";

TEST_F(ProjectFileTest, WritesSectionsAndKeysInTheirOrder) {
  ProjectRig rig;
  std::string path = dir.file("film.svj");
  NewProject(rig, path, 100);  // 100 ms: two columns and the closing one
  rig.Strip(0).file = dir.file("film_AUDIO/TRACK_1.wav");
  ASSERT_TRUE(rig.project.SaveProject());

  std::string bytes = ReadFileBytes(path);
  // Sections end in CRLF and are separated by a blank line; the expected text stops at the header
  // of TRACK_2 so the remaining strips need not be spelled out.
  std::string head = "[VIDEOTRACK]\r\nFILE=\r\n\r\n[SETTINGS]\r\n" + kThreeColumns +
                     "INPUTDEVICE=-1\r\nINPUTNAME=\r\nMMLENGTH=100\r\nMMTYPE=173\r\n\r\n[TRACK_1]\r\nFNAME=" +
                     dir.file("film_AUDIO/TRACK_1.wav") + "\r\nVOLUME=0\r\nPAN=0\r\nCAPTION=TRACK 1\r\n" +
                     kThreeColumns + "\r\n[TRACK_2]\r\n";
  EXPECT_EQ(bytes.substr(0, head.size()), head);

  // Reading back through TProjectFile checks the order of the sections: video, settings, the eight
  // numbered strips, then the video strip's ORIGIN_TRACK.
  TProjectFile file(path);
  TStringList sections;
  file.ReadSections(sections);
  std::vector<std::string> names;
  for (int i = 0; i < sections.Count(); ++i) names.push_back(sections[i]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"VIDEOTRACK", "SETTINGS", "TRACK_1", "TRACK_2", "TRACK_3", "TRACK_4",
                                      "TRACK_5", "TRACK_6", "TRACK_7", "TRACK_8", "ORIGIN_TRACK"}));
  EXPECT_EQ(file.ReadString("ORIGIN_TRACK", "CAPTION", ""), "ORIGINAL");
  // The window caption names the project only after a save that succeeded.
  EXPECT_EQ(rig.window.caption, "Sonavox:" + path);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ProjectFileTest, SavingKeepsForeignKeysAndOverwritesKeysWhateverTheirCase) {
  std::string path = dir.file("old.svj");
  // The file holds a section the project does not know, plus a strip section and key written in
  // lowercase beside an extra key.
  WriteFileBytes(path, "[EXTRA]\r\nKEEP=1\r\n\r\n[track_1]\r\nfname=old.wav\r\nNOTE=mine\r\n");
  ProjectRig rig;
  rig.project.OpenProject(path, false);
  EXPECT_EQ(rig.Strip(0).file, "old.wav");
  rig.Strip(0).file = "new.wav";
  ASSERT_TRUE(rig.project.SaveProject());

  std::string bytes = ReadFileBytes(path);
  // rfind at position 0 tests that the file starts with this text: the foreign section stays
  // first, and the lowercase names are rewritten in place rather than added anew.
  EXPECT_EQ(bytes.rfind("[EXTRA]\r\nKEEP=1\r\n\r\n[track_1]\r\nfname=new.wav\r\nNOTE=mine\r\n", 0), 0u)
      << bytes;
  size_t section = bytes.find("[track_1]");
  // Cut the track_1 section up to the next '['; if none follows, substr takes the rest of the
  // file.
  std::string track1 = bytes.substr(section, bytes.find('[', section + 1) - section);
  EXPECT_EQ(track1.find("FNAME="), std::string::npos) << "no second key beside fname";
  TProjectFile file(path);
  TStringList keys;
  file.ReadSection("TRACK_1", keys);
  // Lookup ignores case, so FNAME finds the lowercase key at index 0.
  EXPECT_EQ(keys.IndexOf("FNAME"), 0);
  // 8 = fname and NOTE, plus VOLUME, PAN and CAPTION, plus the scale's three VW keys.
  EXPECT_EQ(keys.Count(), 8) << "fname, NOTE and the six keys the strip adds";
}

// A project saved again is not read back from its file unless another program changed the file
// since: what it put there stays, whether written in place or renamed over the file at the
// same size.
TEST_F(ProjectFileTest, ASaveKeepsWhatAnotherProgramChangedInTheFile) {
  const std::string foreign = "[EXTRA]\r\nKEEP=1\r\n";
  const struct {
    const char* name;
    bool inPlace;
  } cases[] = {{"in place", true}, {"renamed over it", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectRig rig;
    const std::string path = dir.file(std::string(c.name) + ".svj");
    NewProject(rig, path, 1000);
    ASSERT_TRUE(rig.project.SaveProject());
    const std::string saved = ReadFileBytes(path);
    if (c.inPlace) {
      // Appending makes the file grow, so its size differs from what the project saved.
      std::ofstream(path, std::ios::app) << foreign;
    } else {
      // The last value loses as many digits as the section takes (ours is rewritten anyway).
      const std::string same = foreign + saved.substr(0, saved.size() - 2 - foreign.size()) + "\r\n";
      ASSERT_EQ(same.size(), saved.size());
      WriteFileAtomically(path, same);
    }
    // A new caption makes the strip's section differ from what was saved, so the save has to write
    // it.
    rig.Strip(0).SetCaptionText("renamed");
    ASSERT_TRUE(rig.project.SaveProject());
    const std::string bytes = ReadFileBytes(path);
    EXPECT_NE(bytes.find(foreign), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("CAPTION=renamed\r\n"), std::string::npos);
    // "renamed" and "TRACK 1" are both 7 bytes, so the expected size is the first save plus the 17
    // foreign bytes.
    EXPECT_EQ(bytes.size(),
              saved.size() + foreign.size() + std::string("renamed").size() - std::string("TRACK 1").size());
  }
}

TEST_F(ProjectFileTest, SavedOpenedAndSavedAgainGivesTheSameBytes) {
  std::string path = dir.file("take.svj");
  {
    // Built in its own scope so this rig is destroyed, clearing projectname, before a fresh rig
    // opens the file.
    ProjectRig rig;
    NewProject(rig, path, 61500);
    rig.scale.SetMark(40, "verse");
    rig.window.input = 1;
    SectionStrip& strip = rig.Strip(2);
    strip.file = dir.file("take_AUDIO/TRACK_3.wav");
    strip.SetCaptionText("Dialog ž");
    strip.SetVol(35, true);
    // SetPan(-37) leaves the pot at -52, and that position is what gets saved.
    strip.SetPan(-37, true);
    strip.wsc->setVol(7, 12);
    strip.wsc->SetMark(9, "cue");
    ASSERT_TRUE(rig.project.SaveProject());
  }
  std::string first = ReadFileBytes(path);

  ProjectRig rig;
  rig.project.OpenProject(path, false);
  EXPECT_EQ(rig.project.LengthMs(), 61500);
  EXPECT_EQ(rig.window.input, 1);
  EXPECT_EQ(rig.inputs.selectedAsIs, std::vector<int>{1}) << "the input shown is the one recorded from";
  EXPECT_TRUE(rig.inputs.sets.empty()) << "its levels stay as they are";
  EXPECT_GT(rig.scale.getMark(40), 99);
  SectionStrip& strip = rig.Strip(2);
  EXPECT_EQ(strip.file, dir.file("take_AUDIO/TRACK_3.wav"));
  EXPECT_EQ(strip.CaptionText(), "Dialog ž");
  EXPECT_EQ(strip.tvol->Position(), 35);
  // Load divides the stored PAN by 1.4. -52 / 1.4 ≈ -37.1 rounds to -37, and SetPan(-37) gives -52
  // again, which lets the second save match.
  EXPECT_EQ(strip.tpan->Position(), -52);
  EXPECT_EQ(strip.wsc->getVol(7), 12);
  EXPECT_GT(strip.wsc->getMark(9), 99);
  ASSERT_TRUE(rig.project.SaveProject());
  // Byte equality covers key order, the UTF-8 caption and every value's round trip.
  EXPECT_EQ(ReadFileBytes(path), first);
}

// What a file says, or fails to say, against what the window holds when it opens.
TEST_F(ProjectFileTest, OpeningTakesTheFilesValuesOrKeepsTheHeldOnes) {
  struct Case {
    const char* name;
    std::string settings;  // the SETTINGS lines; no VIDEOTRACK section unless given
    std::string video;
    int length;
    int input;
    bool noted = false;  // the status line says the project's input is not here
  };
  const std::string held = "/films/held.avi";
  // The window starts with a held video path and 20000 ms, and rejected values expect those. The
  // input index refers to the fake window's list, Line in, Microphone and Monitor. INPUTNAME
  // outranks INPUTDEVICE, finding Monitor at 2, while a name not listed gives -1 and one status
  // line.
  const Case cases[] = {
      {"absent file", "", held, 20000, 0},
      {"all given", "[VIDEOTRACK]\r\nFILE=\r\n[SETTINGS]\r\nMMLENGTH=45000\r\nINPUTDEVICE=2\r\n", "", 45000,
       2},
      {"no video key", "[SETTINGS]\r\nMMLENGTH=45000\r\n", held, 45000, 0},
      {"length not a number", "[SETTINGS]\r\nMMLENGTH=abc\r\n", held, 20000, 0},
      {"length below zero", "[SETTINGS]\r\nMMLENGTH=-1\r\n", held, 20000, 0},
      {"longest length", "[SETTINGS]\r\nMMLENGTH=5999000\r\n", held, 5999000, 0},
      {"beyond the dialog", "[SETTINGS]\r\nMMLENGTH=5999001\r\n", held, 20000, 0},
      {"no input chosen", "[SETTINGS]\r\nINPUTDEVICE=-1\r\n", held, 20000, -1},
      {"input out of range", "[SETTINGS]\r\nINPUTDEVICE=7\r\n", held, 20000, -1, true},
      {"input by its name", "[SETTINGS]\r\nINPUTDEVICE=0\r\nINPUTNAME=Monitor\r\n", held, 20000, 2},
      {"input name gone", "[SETTINGS]\r\nINPUTDEVICE=1\r\nINPUTNAME=USB mic\r\n", held, 20000, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectRig rig;
    rig.project.SetVideoPath(held);
    rig.project.setmmLen(20000);
    std::string path = dir.file(std::string(c.name) + ".svj");
    // With no settings no file is written, so the absent-file case opens a path that does not
    // exist.
    if (!c.settings.empty()) WriteFileBytes(path, c.settings);
    rig.project.OpenProject(path, false);
    EXPECT_EQ(rig.project.VideoPath(), c.video);
    EXPECT_EQ(rig.project.LengthMs(), c.length);
    EXPECT_EQ(rig.window.input, c.input);
    EXPECT_EQ(rig.inputs.selectedAsIs, std::vector<int>{c.input});
    EXPECT_EQ(rig.statuses.size(), c.noted ? 1u : 0u);
    EXPECT_EQ(rig.project.ProjectType(), kSoundProject);
    EXPECT_EQ(projectname, path);
    // The mix path is the project path with .wav in place of .svj.
    EXPECT_EQ(rig.project.MixPath(), dir.file(std::string(c.name) + ".wav"));
    EXPECT_EQ(rig.window.caption, "Sonavox:" + path);
    // SetLen(n) leaves n + 1 columns.
    int columns = static_cast<int>(std::nearbyint(c.length / 50.0)) + 1;
    // For instance 20000 ms gives 400 + 1 = 401 columns and 45000 ms gives 901; the fifth strip's
    // scale must match the main one.
    EXPECT_EQ(rig.scale.getLen(), columns);
    EXPECT_EQ(rig.Strip(4).wsc->getLen(), columns);
  }
}

TEST_F(ProjectFileTest, AFileThatIsNotUtf8IsReadAsCodePage1250AndWrittenBackInUtf8) {
  std::string path = dir.file("stara.svj");
  // The caption and file name hold single bytes that are not valid UTF-8, which makes the whole
  // file decode as code page 1250.
  WriteFileBytes(path, "[TRACK_2]\r\nCAPTION=Stopa \x9E\r\nFNAME=C:\\zvuk\\\xE8\xE1st.wav\r\n");
  ProjectRig rig;
  rig.project.OpenProject(path, false);
  EXPECT_EQ(rig.Strip(1).CaptionText(), "Stopa ž");
  EXPECT_EQ(rig.Strip(1).file, "C:\\zvuk\\část.wav");
  ASSERT_TRUE(rig.project.SaveProject());
  // The save writes the decoded text back as UTF-8.
  EXPECT_NE(ReadFileBytes(path).find("CAPTION=Stopa ž\r\n"), std::string::npos);
}

TEST_F(ProjectFileTest, AFailedSaveIsReportedAndLeavesTheFileAndTheCaption) {
  std::string path = dir.file("kept.svj");
  ProjectRig rig;
  NewProject(rig, path, 1000);
  // The bytes NewProject saved, kept to prove that a refused save leaves the file untouched.
  std::string before = ReadFileBytes(path);
  rig.window.caption = "Sonavox:earlier";

  // A value with a line break would inject keys; the writer refuses it and nothing is written.
  rig.Strip(0).SetCaptionText("two\nlines");
  EXPECT_FALSE(rig.project.SaveProject());
  EXPECT_EQ(ReadFileBytes(path), before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("line break"), std::string::npos) << messages[0];
  EXPECT_EQ(rig.window.caption, "Sonavox:earlier");

  rig.Strip(0).SetCaptionText("one line");
  // A path inside a folder that does not exist makes the write itself fail.
  projectname = dir.file("missing-folder/kept.svj");
  EXPECT_FALSE(rig.project.SaveProject());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find(projectname), std::string::npos) << messages[1];
  EXPECT_EQ(rig.window.caption, "Sonavox:earlier");
}

TEST_F(ProjectFileTest, AnUnreadableFileIsReportedAndTheOpenProjectStays) {
  ProjectRig rig;
  std::string path = dir.file("here.svj");
  NewProject(rig, path, 1000);
  // Reading a folder fails; the message names that path, and projectname and caption keep the
  // project from NewProject.
  rig.project.OpenProject(dir.path(), false);  // a folder, not a file
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(dir.path()), std::string::npos) << messages[0];
  EXPECT_EQ(projectname, path);
  EXPECT_EQ(rig.window.caption, "Sonavox:" + path);
}

// Files that are no project, that the user may not change, or that are no regular file: each is
// reported, the open project stays, and the file is never written.
TEST_F(ProjectFileTest, FilesThatAreNoWritableProjectAreReportedAndNeverWritten) {
  // 4000 bytes of i * 31 truncated to char, including zero bytes, so the content is no text.
  std::string binary(4000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 31);
  const std::string readOnlyText = "[SETTINGS]\r\nMMLENGTH=2000\r\n";
  // `why` is a piece of the expected message; `opens` marks the read-only case, which opens
  // without a message and then fails to save.
  const struct {
    const char* name;
    std::string bytes;  // "" with fifo
    bool fifo, readOnly, opens;
    const char* why;
  } cases[] = {
      {"binary.svj", binary, false, false, false, "not a project"},
      {"notes.svj", "Shopping:\r\n[milk]\r\nbread=2\r\n", false, false, false, "not a project"},
      {"bell.svj", readOnlyText + "NOTE=" + std::string(100, 'a') + "\a\r\n", false, false, false, "no text"},
      {"fifo.svj", "", true, false, false, "no regular file"},
      {"readonly.svj", readOnlyText, false, true, true, "read-only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectRig rig;
    const std::string here = dir.file(std::string("here-") + c.name);
    NewProject(rig, here, 1000);
    // Drop any message from NewProject so only the one caused by the case's file is counted.
    messages.clear();
    const std::string path = dir.file(c.name);
    if (c.fifo)
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    else
      WriteFileBytes(path, c.bytes);
    if (c.readOnly) {
      // 0444 removes write permission for everyone; the file must still open, and only the save is
      // refused.
      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }

    rig.project.OpenProject(path, false);
    if (c.opens) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(projectname, path);
      // This refusal is the single message checked below, so opened and rejected files are checked
      // alike.
      EXPECT_FALSE(rig.project.SaveProject());
    } else {
      EXPECT_EQ(projectname, here) << "the open project stays";
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
    if (!c.fifo) {
      // Unchanged bytes prove nothing was written; the fifo is skipped because opening it to read
      // would block without a writer.
      EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
  }
}

}  // namespace
