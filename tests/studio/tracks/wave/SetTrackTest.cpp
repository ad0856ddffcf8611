#include <sys/stat.h>

#include "WaveTrackFixture.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"

namespace {

using enum TrackEventCode;

using SetTrack = WaveTrackTest;

TEST_F(SetTrack, WithoutAProjectNothingHappens) {
  projectname.clear();
  Twtrack& track = MakeTrack(3);
  answer = Ok;
  track.setTrack("");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(track.prepared());
}

TEST_F(SetTrack, ANewDefaultFileIsMadeByTheDialogAndOpenedWithTheControlsApplied) {
  Twtrack& track = MakeTrack(3);
  // Set while no file is open: the player the file opens in must still take them.
  track.SetVol(30, true);
  track.SetPan(-50, true);
  track.rate = 0.5;
  track.hasUndo = true;
  track.undoStart = 5;
  track.undoLen = 7;
  answer = Ok;

  track.setTrack("");

  const std::string file = dir.file("film_AUDIO/TRACK_3.wav");
  EXPECT_EQ(asked, std::vector<std::string>{file});
  EXPECT_TRUE(DirectoryExists(dir.file("film_AUDIO")));
  EXPECT_EQ(events, (Events{FileChoosing, FileOpened, FileSet}));
  EXPECT_EQ(track.CaptionText(), "Voice");
  ASSERT_TRUE(track.prepared());
  EXPECT_EQ(track.APLayer->Filename, file);
  EXPECT_TRUE(track.empty());
  EXPECT_TRUE(track.active());
  EXPECT_FALSE(track.hasUndo);
  EXPECT_EQ(track.undoStart, -1);
  EXPECT_EQ(track.undoLen, -1);
  EXPECT_EQ(track.APLayer->volume(), -3000);
  EXPECT_EQ(track.APLayer->pan(), -2500);
  EXPECT_EQ(track.APLayer->frequency(), 4000);
}

TEST_F(SetTrack, ACancelledChoiceSendsOnlyFileChoosingAndLeavesTheTrackAsItWas) {
  Twtrack& track = TrackWith(3, "take.wav", RampWav(800));
  track.SetCaptionText("Take");

  track.setTrack("");

  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(events, Events{FileChoosing});
  EXPECT_TRUE(track.prepared());
  EXPECT_EQ(track.APLayer->Filename, dir.file("take.wav"));
  EXPECT_EQ(track.CaptionText(), "Take");
  EXPECT_FALSE(FileExists(dir.file("film_AUDIO/TRACK_3.wav")));
}

TEST_F(SetTrack, OpenOnARecordedTakeOpensItAsItIsWithoutTheDialog) {
  Twtrack& track = MakeTrack(3);
  mkdir(dir.file("film_AUDIO").c_str(), 0777);
  const std::string file = WriteWav("film_AUDIO/TRACK_3.wav", RampWav(800));
  const std::string before = ReadFileBytes(file);
  answer = Ok;

  track.setTrack("");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(events, (Events{FileChoosing, FileOpened, FileSet}));
  ASSERT_TRUE(track.prepared());
  EXPECT_FALSE(track.empty());

  track.setTrack("");  // again, with the take open in the track's own player
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(track.prepared());
  track.APLayer->Close();
  EXPECT_EQ(ReadFileBytes(file), before);
}

// A journal beside the file that is not this file's is not applied: the track opens the file as
// it is and says once where the journal was set aside.
TEST_F(SetTrack, AJournalThatIsNotTheFilesIsSetAsideAndReportedOnce) {
  Twtrack& track = MakeTrack(3);
  const std::string file = WriteWav("take.wav", RampWav(800));
  const std::string before = ReadFileBytes(file);
  WriteFileBytes(file + ".journal", std::string(300, '\x7F'));

  track.setTrack(file);
  ASSERT_TRUE(track.prepared());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(file + ".journal.set-aside"), std::string::npos) << messages[0];
  track.APLayer->Close();
  EXPECT_EQ(ReadFileBytes(file), before);

  track.setTrack(file);
  EXPECT_EQ(messages.size(), 1u);
}

// The dialog makes the file afresh; the fake dialog's create is refused while a player holds
// the file, so an OK here shows that the track let go of it first.
TEST_F(SetTrack, AnEmptyFileOpenInTheTrackIsLetGoBeforeTheDialogMakesItAgain) {
  Twtrack& track = MakeTrack(3);
  answer = Ok;
  track.setTrack("");
  ASSERT_TRUE(track.empty());
  events.clear();

  answer = [this, &track](const std::string& proposed) {
    EXPECT_FALSE(track.prepared());
    return Ok(proposed);
  };
  track.setTrack("");
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(events, (Events{FileChoosing, FileOpened, FileSet}));
  EXPECT_TRUE(track.prepared());

  answer = Cancel;
  events.clear();
  track.setTrack("");
  EXPECT_EQ(events, Events{FileChoosing});
  EXPECT_TRUE(track.prepared()) << "a cancel opens the file it let go of again";
}

TEST_F(SetTrack, AFileHeldByAnotherTrackIsNeitherMadeAgainNorOpened) {
  Twtrack& other = MakeTrack(1);
  answer = Ok;
  other.setTrack(dir.file("shared.wav"));
  ASSERT_TRUE(other.prepared());
  Twtrack& track = MakeTrack(3);
  asked.clear();
  events.clear();

  track.setTrack(dir.file("shared.wav"));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(events, (Events{FileChoosing, Select})) << "a failed open shows the track as it is now";
  EXPECT_FALSE(track.prepared());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(dir.file("shared.wav")), std::string::npos) << messages[0];
}

TEST_F(SetTrack, AnythingButARegularFileIsRefusedWithAMessage) {
  mkdir(dir.file("folder.wav").c_str(), 0777);
  mkfifo(dir.file("pipe.wav").c_str(), 0666);
  int number = 0;
  for (const std::string name : {"folder.wav", "pipe.wav"}) {
    SCOPED_TRACE(name);
    Twtrack& track = MakeTrack(++number);
    messages.clear();
    events.clear();
    answer = Ok;
    track.setTrack(dir.file(name));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(events, (Events{FileChoosing, Select}));
    EXPECT_FALSE(track.prepared());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(dir.file(name)), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("not a regular file"), std::string::npos) << messages[0];

    // Named by a project, it is refused too, and its name is kept for the next save.
    TMemIniFile project(dir.file("film.svj"));
    project.WriteString(track.Trackname(), "FNAME", dir.file(name));
    messages.clear();
    track.Load(project, true);
    EXPECT_FALSE(track.prepared());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(track.APLayer->Filename, dir.file(name));
  }
}

}  // namespace
