#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/VWScale.h"
#include "audio/WaveScale.h"
#include "audio/player/waveplayer.h"
#include "library/MZDesign.h"
#include "library/ColorPanel.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "audio/recorder/wavrecorder.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpinEdit.h"
#include "studio/forms/lendlg.h"
#include "studio/tracks/newdlg.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/player/PlayerFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Soon.h"
#include "platform/core/ScopeGuard.h"

namespace {

// What a reopened project must give back of a wave track.
struct TrackState {
  std::string file, caption;
  int fader = 0, knob = 0;
  std::vector<uint32_t> columns;
};

// The main timeline's marks: the columns that hold one.
std::vector<int> MarksOf(const TWaveScale& scale) {
  std::vector<int> marks;
  for (int i = 0; i < scale.getLen(); ++i)
    if (scale.getMark(i) > 99) marks.push_back(i);
  return marks;
}

void ExpectSame(const TrackState& found, const TrackState& saved) {
  EXPECT_EQ(found.file, saved.file);
  EXPECT_EQ(found.caption, saved.caption);
  EXPECT_EQ(found.fader, saved.fader);
  EXPECT_EQ(found.knob, saved.knob);
  EXPECT_EQ(found.columns, saved.columns);
}

TrackState StateOf(Twtrack& track) {
  TrackState state{
      track.APLayer->Filename, track.CaptionText(), track.tvol->Position(), track.tpan->Position(), {}};
  for (int i = 0; i < track.wsc->getLen(); ++i) state.columns.push_back(track.wsc->getrec(i));
  return state;
}

// The studio's window on a virtual device at 8000 Hz whose time moves only when the test
// steps it, with the file dialogs, the length dialog, the new-recording dialog and the
// message boxes answered here.
class StudioEndToEnd : public testing::Test {
protected:
  StudioEndToEnd() {
    Twtrack::NewRecording = AskNewRecording;
    mmldlg = &lengthDialog;
  }
  ~StudioEndToEnd() override {
    window.reset();
    Twtrack::NewRecording = nullptr;
    mmldlg = nullptr;
    projectname.clear();
  }

  void StartStudio() {
    window = std::make_unique<TSonavox>(nullptr, f.sound().system());
    window->Show();
  }
  void QuitStudio() {
    bool canClose = false;
    window->FormCloseQuery(window.get(), canClose);
    EXPECT_TRUE(canClose);
    window.reset();
    projectname.clear();
  }
  Twtrack& Track(int row) { return *dynamic_cast<Twtrack*>(window->Studio().Track(row)); }
  // One 50 ms period of sound with its refills, then a tick of the position loop.
  void Step() {
    f.Run(1);
    window->mmtTimer(nullptr);
  }
  // A left click over the middle of a control, as the window system delivers it to the window
  // that holds the control: a disabled control, or one on a disabled panel, takes nothing.
  static void Press(TControl* control) {
    auto* windowed = dynamic_cast<TWinControl*>(control);
    TWinControl* host = windowed ? windowed : control->Parent();
    QPoint at(control->Width() / 2, control->Height() / 2);
    if (!windowed) at += QPoint(control->Left(), control->Top());
    QTest::mouseClick(host->Widget(), Qt::LeftButton, Qt::NoModifier, at);
  }

  PlayFixture f;
  TempDir dir;
  Tmmldlg lengthDialog{nullptr};
  std::string project = dir.file("píseň.svj");
  std::unique_ptr<TSonavox> window;
  std::vector<std::string> messages;
  ScopedValue<TMessageBoxHook> box{Application->MessageBoxHook,
                                   [this](const std::string& text, const std::string&, uint32_t) {
                                     messages.push_back(text);
                                     return IDOK;
                                   }};
  ScopedValue<TFileDialogHook> dialogs{FileDialogHook, [this](const TFileDialogRequest&) {
                                         return TFileDialogAnswer{true, project, 1};
                                       }};
};

TEST_F(StudioEndToEnd, ASoundProjectIsMadePlayedSavedAndFoundAgain) {
  StartStudio();
  // A new sound project of three seconds: 60 columns a track, so the last column is 60.
  Soon([this] {
    if (!lengthDialog.Visible()) return false;
    lengthDialog.min->SetValue(0);
    lengthDialog.sec->SetValue(3);
    lengthDialog.btOK->Click();
    return true;
  });
  window->Soundonly1->Click();
  ASSERT_EQ(projectname, project);
  EXPECT_EQ(window->Caption(), "Sonavox:" + project);
  ASSERT_EQ(window->wsc->getLen(), 61);

  // Two recordings placed as the default files of tracks 1 and 2, opened as they are.
  const std::string audio = dir.file("píseň_AUDIO");
  std::filesystem::create_directory(audio);
  WriteFileBytes(audio + "/TRACK_1.wav", RampWav(4 * 8000));
  WriteFileBytes(audio + "/TRACK_2.wav", WavOf(8000, 16, 2, std::string(4 * 8000 * 4, '\x10')));
  Track(0).Open1->Click();
  Track(1).Open1->Click();
  ASSERT_TRUE(Track(0).prepared());
  ASSERT_TRUE(Track(1).prepared());
  // Track 3 has no file: the new-recording dialog makes it, with the caption typed there.
  Soon([] {
    if (!nwdlg || !nwdlg->Visible()) return false;
    nwdlg->capt->SetText("Komentář");
    nwdlg->SpeedButton3Click(nwdlg->btOK);
    return true;
  });
  Track(2).Open1->Click();
  ASSERT_TRUE(Track(2).prepared()) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(Track(2).CaptionText(), "Komentář");
  EXPECT_EQ(Track(2).APLayer->Filename, audio + "/TRACK_3.wav");

  // The file just made holds no audio yet, and its track can be armed all the same: a click on
  // its record button gives the level meter its file and lights REC and the red activity lamp;
  // a second click disarms it and puts them out.
  EXPECT_TRUE(Track(2).active());
  Press(Track(2).btrec);
  EXPECT_EQ(window->Studio().ArmedTrack(), window->Studio().Track(2));
  EXPECT_EQ(window->peak->Target(), Track(2).WaveStream());
  EXPECT_TRUE(window->peak->HasCaptureStream());
  EXPECT_TRUE(window->ledrec->Light());
  EXPECT_TRUE(Track(2).lrec->Light());
  EXPECT_TRUE(Track(2).ind->Light());
  EXPECT_EQ(Track(2).ind->LightColor(), clRed);
  Press(Track(2).btrec);
  EXPECT_FALSE(window->ledrec->Light());
  EXPECT_FALSE(Track(2).ind->Light());
  // Track 4 has no file: its controls take no click.
  EXPECT_FALSE(Track(3).active());
  Press(Track(3).btrec);
  EXPECT_FALSE(Track(3).RecDown());
  EXPECT_EQ(window->Studio().ArmedTrack(), nullptr);

  // Captions, faders, knobs, automation, and marks on the main timeline.
  Track(0).SetCaptionText("Zpěv");
  Track(0).SetVol(30, true);
  Track(0).SetPan(-40, true);
  Track(1).SetCaptionText("Kytara");
  Track(1).SetVol(5, true);
  Track(1).SetPan(65, true);
  window->wsc->SetMark(12, "255");
  window->wsc->SetMark(40, "255");
  Track(0).writeMix(7, true, true);
  Track(1).SetVol(80, true);
  Track(1).writeMix(33, true, false);
  Track(1).SetVol(5, true);
  for (int row : {0, 1}) Press(Track(row).btPlay);
  ASSERT_TRUE(window->Studio().Track(0)->PlayDown());

  // Play: the cursor follows the tracks until stop.
  Press(window->btplay);
  EXPECT_TRUE(window->Studio().Transport().playing);
  EXPECT_TRUE(Track(0).isPlaying && Track(1).isPlaying);
  EXPECT_FALSE(Track(2).isPlaying) << "its play button is up";
  EXPECT_TRUE(window->btstop->Enabled());
  EXPECT_FALSE(window->pwedit->Enabled());
  std::vector<int> cursor;
  for (int i = 0; i < 20; ++i) {
    Step();
    cursor.push_back(window->wsc->Position());
  }
  EXPECT_TRUE(std::is_sorted(cursor.begin(), cursor.end()));
  EXPECT_GE(cursor.back(), 18);
  EXPECT_LE(cursor.back(), 21);
  Press(window->btstop);
  EXPECT_FALSE(window->Studio().Transport().playing);
  EXPECT_FALSE(Track(0).isPlaying || Track(1).isPlaying);
  EXPECT_FALSE(window->btplay->getdown());
  EXPECT_FALSE(window->btstop->Enabled());
  EXPECT_TRUE(window->pwedit->Enabled());
  const int stoppedAt = window->wsc->Position();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(window->wsc->Position(), stoppedAt) << "stopped, the cursor stays";

  // Play again from there: the transport stops by itself at the last column.
  Press(window->btplay);
  int steps = 0;
  while (window->Studio().Transport().playing && steps++ < 100) Step();
  EXPECT_FALSE(window->Studio().Transport().playing);
  EXPECT_EQ(window->wsc->Position(), 60);
  EXPECT_GE(steps, 38) << "it ran on from column " << stoppedAt;
  EXPECT_FALSE(window->btplay->getdown());

  window->Save1->Click();
  const std::vector<TrackState> saved = {StateOf(Track(0)), StateOf(Track(1)), StateOf(Track(2))};
  ASSERT_EQ(saved[0].columns.size(), 80u) << "a column of peaks for every 50 ms of the file";
  EXPECT_EQ(ColumnValue(saved[0].columns[7]).Volume(), 70) << "100 - fader 30";
  EXPECT_EQ(ColumnValue(saved[0].columns[7]).Pan(), -56) << "the knob";
  EXPECT_EQ(ColumnValue(saved[1].columns[33]).Volume(), 20);
  ASSERT_EQ(MarksOf(*window->wsc), (std::vector<int>{12, 40}));
  QuitStudio();

  StartStudio();
  EXPECT_FALSE(Track(0).prepared()) << "no project is open at start";
  window->Openproject1->Click();
  ASSERT_EQ(projectname, project);
  EXPECT_EQ(window->Caption(), "Sonavox:" + project);
  for (int row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(Track(row).prepared());
    ExpectSame(StateOf(Track(row)), saved[size_t(row)]);
    EXPECT_EQ(Track(row).APLayer->volume(), -100 * saved[size_t(row)].fader) << "the fader acts on the sound";
  }
  EXPECT_EQ(MarksOf(*window->wsc), (std::vector<int>{12, 40}));
  EXPECT_EQ(Track(0).pan, -40);
  EXPECT_EQ(Track(1).pan, 65);
  EXPECT_TRUE(messages.empty()) << messages[0];
}

}  // namespace
