/*
 * Tests the project commands on a ProjectRig, through the ProjectTest fixture's temporary folder,
 * file-dialog requests and answers, message list and message-box answer. The tests cover making a
 * new sound project and taking over the open project's tracks, which is saved first. They cover
 * failed writes and saves, opening a project with missing or armed tracks, and dubbing a video
 * into a project beside it. Timeline lengths follow 50 ms per column plus one column: 30000 ms
 * gives 601 columns, 10000 gives 201, 600000 gives 12001 and 83250 gives 1666. Global state such
 * as projectname lasts across rigs and is cleared by hand where needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/ui/FileDialog.h"
#include "platform/ui/ScrollBar.h"
#include "platform/core/Paths.h"
#include "studio/core/ProjectFile.h"
#include "tests/studio/project/ProjectRig.h"
#include "tests/support/TempDir.h"

namespace {

class ProjectCommandsTest : public ProjectTest {
protected:
  // The position of the first equal entry, or -1 when there is none. It is used to compare the
  // order of log entries.
  static int Index(const std::vector<std::string>& log, const std::string& entry) {
    auto at = std::find(log.begin(), log.end(), entry);
    return at == log.end() ? -1 : static_cast<int>(at - log.begin());
  }
};

TEST_F(ProjectCommandsTest, ANewSoundProjectAsksForItsLengthAndStartsWithIt) {
  ProjectRig rig;
  std::string path = dir.file("new.svj");
  NewProject(rig, path, kNewProjectLengthMs);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, fdSave);
  // The length question is asked once, for the chosen path, showing 30000 ms.
  EXPECT_EQ(rig.lengthAsked, (std::vector<std::pair<std::string, int>>{{path, 30000}}));
  EXPECT_EQ(projectname, path);
  EXPECT_EQ(rig.project.LengthMs(), 30000);
  // 30000 ms is SetLen(600): 601 columns on every timeline.
  EXPECT_EQ(rig.scale.getLen(), 601);
  for (int row = 0; row < rig.studio.TrackCount(); ++row) EXPECT_EQ(rig.Strip(row).wsc->getLen(), 601) << row;
  EXPECT_EQ(TProjectFile(path).ReadInteger("SETTINGS", "MMLENGTH", 0), 30000);
  EXPECT_EQ(rig.studio.SelectedTrack(), rig.studio.Track(0));
  // Preparing for recording is the last logged step of making the project.
  EXPECT_EQ(rig.log.back(), "prepareRec");
  EXPECT_FALSE(rig.window.videoArea);
}

TEST_F(ProjectCommandsTest, ANewProjectCancelledOrAlreadyThere) {
  ProjectRig rig;
  // With an empty dialog answer, newprj neither sets a project name nor asks for a length.
  answer = {};
  rig.project.newprj();
  EXPECT_TRUE(projectname.empty());
  EXPECT_TRUE(rig.lengthAsked.empty());

  std::string existing = dir.file("there.svj");
  // The existing file is opened with its stored length of 4000, not the 9000 that would have been
  // asked.
  WriteFileBytes(existing, "[SETTINGS]\r\nMMLENGTH=4000\r\n");
  NewProject(rig, existing, 9000);
  EXPECT_TRUE(rig.lengthAsked.empty()) << "an existing project is opened, not made";
  EXPECT_EQ(projectname, existing);
  EXPECT_EQ(rig.project.LengthMs(), 4000);
}

// The new project takes the tracks' names and mixer settings, but not their files: a take
// recorded in it would overwrite the old project's audio.
TEST_F(ProjectCommandsTest, ANewProjectSavesTheOpenOneFirstAndTakesItsTracksWithoutTheirFiles) {
  ProjectRig rig;
  std::string first = dir.file("first.svj"), second = dir.file("second.svj");
  NewProject(rig, first, 10000);
  rig.Strip(0).file = dir.file("first_AUDIO/TRACK_1.wav");
  rig.Strip(0).SetCaptionText("Lektor");
  rig.Strip(0).SetVol(30, true);
  rig.Strip(0).SetPan(-50, true);

  NewProject(rig, second, 20000);
  TProjectFile old(first), made(second);
  EXPECT_EQ(old.ReadString("TRACK_1", "CAPTION", ""), "Lektor") << "the old project kept its last state";
  EXPECT_EQ(old.ReadString("TRACK_1", "FNAME", ""), dir.file("first_AUDIO/TRACK_1.wav"));
  EXPECT_EQ(old.ReadInteger("SETTINGS", "MMLENGTH", 0), 10000);
  // The "?" default tells a missing key apart from one written empty: FNAME is present but blank.
  EXPECT_EQ(made.ReadString("TRACK_1", "FNAME", "?"), "");
  EXPECT_EQ(made.ReadString("TRACK_1", "CAPTION", ""), "Lektor");
  EXPECT_EQ(made.ReadInteger("TRACK_1", "VOLUME", 0), 30);
  EXPECT_EQ(made.ReadInteger("TRACK_1", "PAN", 0), -70);
  EXPECT_EQ(made.ReadInteger("SETTINGS", "MMLENGTH", 0), 20000);
  EXPECT_EQ(projectname, second);
  EXPECT_EQ(rig.Strip(0).file, "");
}

TEST_F(ProjectCommandsTest, ANewProjectThatCannotBeWrittenLeavesTheOpenOne) {
  ProjectRig rig;
  std::string first = dir.file("first.svj");
  NewProject(rig, first, 10000);
  // The folder does not exist, so writing fails and one message is shown.
  NewProject(rig, dir.file("no-such-folder/second.svj"), 20000);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(projectname, first);
  EXPECT_EQ(rig.project.LengthMs(), 10000);
  // The fourth strip still has the first project's 201 columns, from 10000 ms.
  EXPECT_EQ(rig.Strip(3).wsc->getLen(), 201);
  EXPECT_EQ(rig.window.caption, "Sonavox:" + first);
}

// A project that cannot be saved does not trap the user: No stays in it, Yes goes on and its
// unsaved changes are lost.
TEST_F(ProjectCommandsTest, WhenTheOpenProjectCannotBeSavedTheUserChoosesToStayOrGoOn) {
  ProjectRig rig;
  std::string other = dir.file("other.svj"), first = dir.file("first.svj");
  NewProject(rig, other, 5000);
  NewProject(rig, first, 10000);
  // A caption with a line break cannot be saved, so saving the open project fails.
  rig.Strip(0).SetCaptionText("two\nlines");  // refused by the project file
  messages.clear();

  // No to "Go on without saving?" keeps the open project and its unsaved caption.
  boxAnswer = IDNO;
  rig.project.OpenProject(other, false);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Go on without saving?"), std::string::npos) << messages[0];
  EXPECT_EQ(projectname, first) << "the unsaved project stays open";
  EXPECT_EQ(rig.Strip(0).CaptionText(), "two\nlines");
  EXPECT_EQ(rig.project.LengthMs(), 10000);

  // A new project is stopped the same way, and third.svj is never written.
  NewProject(rig, dir.file("third.svj"), 7000);
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_EQ(projectname, first) << "nor does a new project go on";
  EXPECT_FALSE(FileExists(dir.file("third.svj")));

  boxAnswer = IDYES;
  rig.project.OpenProject(other, false);
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(projectname, other);
  EXPECT_EQ(rig.project.LengthMs(), 5000);
  EXPECT_NE(rig.Strip(0).CaptionText(), "two\nlines");
  // Yes goes on, and first.svj keeps the 10000 ms it was last saved with.
  EXPECT_EQ(TProjectFile(first).ReadInteger("SETTINGS", "MMLENGTH", 0), 10000);
}

// After a switch every row shows its track as loaded: released switches, the new names, and
// a timeline whose scroll bar reaches the whole project before anything moves.
TEST_F(ProjectCommandsTest, OpeningShowsTheLoadedTracksInTheListAndTheWholeLengthInTheScrollBar) {
  ProjectRig rig;
  std::string longer = dir.file("long.svj");
  {
    TProjectFile file(longer);
    file.WriteInteger("SETTINGS", "MMLENGTH", 600000);
    file.WriteString("TRACK_2", "CAPTION", "Hudba");
    file.UpdateFile();
  }
  // A pressed play switch and a checked row before the switch. After opening, the row is unchecked
  // and the list has been repainted.
  rig.Strip(1).SetPlayDown(true);
  rig.list.SetRowChecked(1, true);
  const int repaints = rig.list.repaints;
  rig.project.OpenProject(longer, false);
  EXPECT_FALSE(rig.list.RowChecked(1));
  EXPECT_GT(rig.list.repaints, repaints);
  EXPECT_EQ(rig.Strip(1).CaptionText(), "Hudba");
  EXPECT_EQ(rig.scale.getLen(), 12001);
  // The scroll bar's maximum reaches the last column less the visible columns, so the end of the
  // 600000 ms project can be scrolled to.
  EXPECT_GE(rig.scale.ScrollBar()->Max(), 12001 - rig.scale.vitems());
}

TEST_F(ProjectCommandsTest, FilesMissingAfterOpeningAreToldOnceForAllTracks) {
  ProjectRig rig;
  NewProject(rig, dir.file("moved.svj"), 5000);
  messages.clear();
  // Strips 1 and 4 hold TRACK_2 and TRACK_5. Both are listed in one message, in track order, and
  // an open with nothing missing adds no message.
  rig.Strip(1).missing = "/gone/TRACK_2.wav";
  rig.Strip(4).missing = "/gone/TRACK_5.wav";
  rig.project.OpenProject(dir.file("moved.svj"), false);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "These track files are missing:\n/gone/TRACK_2.wav\n/gone/TRACK_5.wav");

  rig.Strip(1).missing = rig.Strip(4).missing = "";
  rig.project.OpenProject(dir.file("moved.svj"), false);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ProjectCommandsTest, OpeningDisarmsTheArmedTrackBeforeTheTracksLoad) {
  ProjectRig rig;
  std::string path = dir.file("armed.svj");
  NewProject(rig, path, 5000);
  SectionStrip& strip = rig.Strip(1);
  // Arming the second strip is what makes the log show "disarm 2".
  strip.TrackEvent(TrackEventCode::RecordArmed);
  ASSERT_EQ(rig.studio.ArmedTrack(), &strip);
  rig.meter.calls.clear();
  rig.log.clear();

  rig.project.OpenProject(path, false);
  EXPECT_EQ(rig.studio.ArmedTrack(), nullptr);
  // On opening, the meter's only call is to drop its stream.
  EXPECT_EQ(rig.meter.calls, (std::vector<std::string>{"stream none"}));
  EXPECT_FALSE(strip.RecDown());
  // The fatal check keeps a missing entry's -1 out of the order checks below.
  int disarmed = Index(rig.log, "disarm 2");
  ASSERT_GE(disarmed, 0);
  EXPECT_LT(disarmed, Index(rig.log, "reset 1"));
  EXPECT_LT(Index(rig.log, "reset 1"), Index(rig.log, "load 1"));
  EXPECT_LT(Index(rig.log, "load 9"), Index(rig.log, "prepareRec"));
}

TEST_F(ProjectCommandsTest, DubbingAVideoMakesItsProjectBesideItAndTheTimelineFromItsLength) {
  std::string video = dir.file("scene.avi"), project = dir.file("scene.svj");
  {
    // Marks at columns 1 and 1664 lie within the video; 1665 is the column that closes it.
    TProjectFile file(project);
    TVWScale marks(nullptr);
    // SetLen(1666) gives 1667 columns, so all three marks fit before the video's length is
    // applied.
    marks.SetLen(1666);
    marks.SetMark(1, "A");
    marks.SetMark(1664, "B");
    marks.SetMark(1665, "C");
    marks.store(file, "SETTINGS");
    file.WriteInteger("SETTINGS", "MMLENGTH", 1000);
    file.WriteString("TRACK_1", "VWCOUNT", "3");
    file.WriteString("TRACK_1", "VWFLAGS", "0D0A0D0A420D0A");
    file.UpdateFile();
  }
  ProjectRig rig;
  rig.video.length = 83250;
  Choose(video);
  rig.project.OpenVideoWithDialog();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, fdOpen);
  EXPECT_EQ(projectname, project);
  EXPECT_EQ(rig.project.VideoPath(), video);
  EXPECT_EQ(rig.video.opened, video);
  EXPECT_EQ(rig.project.ProjectType(), kVideoProject);
  EXPECT_EQ(rig.project.LengthMs(), 83250);
  // 83250 ms / 50 = 1665, so the last column is 1665 and the mark there falls away.
  EXPECT_EQ(rig.scale.getLen(), 1666) << "SetLen(1665)";
  EXPECT_EQ(rig.scale.Marks(), (std::map<int, std::string>{{1, "A"}, {1664, "B"}}))
      << "the timeline is rebuilt from the video, its marks within the video kept";
  EXPECT_GT(rig.Strip(0).wsc->getMark(2), 99) << "the tracks keep their columns";
  EXPECT_EQ(rig.window.videoName, "scene.avi");
  EXPECT_TRUE(rig.window.videoArea);
  EXPECT_TRUE(rig.Strip(8).Visible());
  EXPECT_EQ(rig.scale.Position(), 0);

  // Saved while still a video project, the file keeps MMTYPE as kVideoProject. Reopened with a
  // zero-length video, it becomes a sound project whose length comes from the file.
  rig.video.length = 0;  // the video is gone: a sound project of the file's length
  ASSERT_TRUE(rig.project.SaveProject());
  rig.project.OpenProject(project, false);
  EXPECT_EQ(rig.project.ProjectType(), kSoundProject);
  EXPECT_EQ(rig.project.LengthMs(), 83250);
  EXPECT_EQ(TProjectFile(project).ReadInteger("SETTINGS", "MMTYPE", 0), kVideoProject);
}

// scene.mp4 beside the scene.svj made for scene.avi: the user opens that project, names a new
// one for scene.mp4, or leaves things as they are.
TEST_F(ProjectCommandsTest, DubbingAVideoWhoseProjectNameIsTakenAsksWhichToOpen) {
  const std::string avi = dir.file("scene.avi"), mp4 = dir.file("scene.mp4"), taken = dir.file("scene.svj");
  const std::string other = dir.file("scene_mp4.svj");
  // This project already names the .avi as its video.
  WriteFileBytes(taken, "[VIDEOTRACK]\r\nFILE=" + avi + "\r\n[TRACK_1]\r\nCAPTION=Avi\r\n");
  struct Case {
    const char* name;
    int answer;
    std::string project;  // "" when nothing is opened
    std::string video;
  };
  const Case cases[] = {
      {"open the taken one", IDYES, taken, avi},
      {"a new one under another name", IDNO, other, mp4},
      {"cancel", IDCANCEL, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectRig rig;
    messages.clear();
    requests.clear();
    boxAnswer = c.answer;
    // The save dialog's answer is used only on the No path.
    Choose(other);  // the save dialog's answer
    rig.project.OpenProject(mp4, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("scene.avi"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("scene.mp4"), std::string::npos) << messages[0];
    EXPECT_EQ(projectname, c.project);
    EXPECT_EQ(rig.video.opened, c.video);
    // Only No asks for a new project name, proposing scene_mp4.svj.
    EXPECT_EQ(requests.size(), c.answer == IDNO ? 1u : 0u);
    if (c.answer == IDNO) {
      EXPECT_EQ(requests[0].fileName, other) << "proposed";
      ASSERT_TRUE(rig.project.SaveProject());
      EXPECT_EQ(TProjectFile(other).ReadString("VIDEOTRACK", "FILE", ""), mp4);
    }
    // projectname is global and lasts across rigs, so it is cleared before the next case checks
    // it.
    projectname.clear();
  }
  // None of the three answers rewrites the taken project's video entry.
  EXPECT_EQ(TProjectFile(taken).ReadString("VIDEOTRACK", "FILE", ""), avi)
      << "the taken project stays the other's";

  // Its own video opens it without a question.
  ProjectRig rig;
  messages.clear();
  Choose(avi);
  // Opening the taken project's own video opens that project without a question.
  rig.project.OpenVideoWithDialog();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(projectname, taken);
  EXPECT_EQ(rig.Strip(0).CaptionText(), "Avi");
}

TEST_F(ProjectCommandsTest, ASoundProjectHidesTheVideo) {
  ProjectRig rig;
  NewProject(rig, dir.file("sound.svj"), 1000);
  EXPECT_FALSE(rig.window.videoArea);
  EXPECT_FALSE(rig.Strip(8).Visible());
  EXPECT_EQ(rig.video.opened, "");
}

TEST_F(ProjectCommandsTest, OpenProjectAsksWithItsDialog) {
  std::string path = dir.file("open.svj");
  WriteFileBytes(path, "[TRACK_4]\r\nCAPTION=Ruchy\r\n");
  ProjectRig rig;
  Choose(path);
  rig.project.OpenProjectWithDialog();
  EXPECT_EQ(rig.Strip(3).CaptionText(), "Ruchy");
  // With an empty answer a second open changes nothing and the project stays open.
  answer = {};
  rig.project.OpenProjectWithDialog();
  EXPECT_EQ(projectname, path);
}

}  // namespace
