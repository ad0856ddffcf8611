/*
 * Tests the wave editor's clip box (Twcbox) on the virtual sound device by pressing its buttons,
 * moving its bars and calling its scale handler, then checking captions, player state, clipboard
 * blocks and file bytes. Every fixture replaces three globals: the file dialog hook answers with
 * dialogAnswer and logs each request, the new-recording hook logs the proposed name and answers
 * through newAnswer, and the in-memory board becomes the clipboard. WAV images are written into a
 * temporary directory and opened through the scripted dialog, so no test touches the desktop or a
 * real clipboard.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "audio/clip/svclipbrd.h"
#include "audio/player/waveplayer.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/FileStream.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/GaugeBar.h"
#include "platform/ui/Panel.h"
#include "studio/tracks/wclipbox.h"
#include "tests/audio/clip/ClipFixture.h"
#include "tests/audio/player/PlayerFixture.h"
#include "waveeditor/WaveEditor.h"

namespace {

// A clip box on the virtual device, its open dialog and the new-recording dialog scripted, and
// an in-process clipboard.
class ClipBox : public ::testing::Test {
protected:
  ClipBox() {
    // The clipboard that was current is kept so the destructor can put it back.
    previousClipboard_ = SetClipboard(&board);
    FileDialogHook = [this](const TFileDialogRequest& request) {
      requests.push_back(request);
      return dialogAnswer;
    };
    Twtrack::NewRecording = [this](const std::string& proposed) {
      asked.push_back(proposed);
      return newAnswer(proposed);
    };
  }
  ~ClipBox() override {
    // The box is destroyed first, while the test's hooks and clipboard are still installed; only
    // then is each global restored.
    box.reset();
    FileDialogHook = ShowDesktopFileDialog;
    Twtrack::NewRecording = nullptr;
    SetClipboard(previousClipboard_);
  }

  std::string WriteWav(const std::string& name, const std::string& image) {
    WriteFileBytes(dir.file(name), image);
    return dir.file(name);
  }
  // Runs the open button with the dialog answering that file (empty: cancelled).
  void OpenThrough(const std::string& file) {
    // An empty name gives an answer whose first field is false, which the box treats as a
    // cancelled dialog.
    dialogAnswer = {!file.empty(), file, 1};
    box->btopen->Click();
  }
  Twcbox& Opened(const std::string& image) {
    OpenThrough(WriteWav("a.wav", image));
    return *box;
  }
  // Used only after a file has been opened.
  TAudioFileStream& Stream() { return *box->APLayer->AudioStream(); }

  // An empty TNewRecording counts as a refusal: the test at ANewName... sees the box unprepared
  // and no file created.
  static TNewRecording Cancel(const std::string&) { return {}; }
  // Creates a valid WAV at the proposed path whose data chunk is empty (22050 Hz, 8-bit, mono) and
  // accepts it under the name "Voice".
  static TNewRecording MakeEmpty(const std::string& proposed) {
    TFileStream file(proposed, fmCreate);
    WavBuilder().Riff().Fmt(22050, 8, 1).Chunk("data", "").WriteTo(file);
    return {proposed, "Voice"};
  }

  PlayFixture f;
  TempDir dir;
  TMemoryClipboard board;
  // Declared after f, so the sound system it draws on exists when the box is built and still
  // exists when it is destroyed.
  std::unique_ptr<Twcbox> box = std::make_unique<Twcbox>(nullptr, f.sound().system());
  std::vector<TFileDialogRequest> requests;
  TFileDialogAnswer dialogAnswer;
  std::vector<std::string> asked;
  // By default every new-recording request is refused; a test can swap in MakeEmpty.
  std::function<TNewRecording(const std::string&)> newAnswer = Cancel;

private:
  TClipboard* previousClipboard_ = nullptr;
};

// The rate is (position / 100) squared, and the player's frequency is the file rate times that.
// For example, 160 gives 2.56 and 44100 × 2.56 = 112896, while 55 gives 0.3025, shown as "0.30",
// and 13340 Hz.
TEST_F(ClipBox, TheSpeedIsTheSquareOfTheBarOverAHundredAndSetsThePlayersFrequency) {
  Opened(WaveImage(44100, 16, 2, Pattern(17640)));
  const struct {
    int position;
    const char* shown;
    int frequency;
  } cases[] = {{50, "0.25", 11025}, {160, "2.56", 112896}, {55, "0.30", 13340}, {100, "1.00", 44100}};
  for (const auto& c : cases) {
    box->speed->SetPosition(c.position);
    EXPECT_EQ(box->cpspeed->Caption(), c.shown) << c.position;
    EXPECT_EQ(box->APLayer->frequency(), c.frequency) << c.position;
  }
}

TEST_F(ClipBox, TheSpeedBarReportsOnlyRealChangesAndTheOneButtonGoesBackToNormal) {
  Opened(WaveImage(44100, 16, 2, Pattern(17640)));
  // The marker caption shows whether a later step rewrote it. Setting kNormal while already at
  // kNormal, then pressing the reset button, must leave it untouched.
  box->cpspeed->SetCaption("untouched");
  box->speed->SetPosition(Twcbox::kNormal);
  box->AlphaButton3->Click();
  EXPECT_EQ(box->cpspeed->Caption(), "untouched");

  box->speed->SetPosition(130);
  EXPECT_EQ(box->cpspeed->Caption(), "1.69");
  box->AlphaButton3->Click();
  EXPECT_EQ(box->speed->Position(), Twcbox::kNormal);
  EXPECT_EQ(box->cpspeed->Caption(), "1.00");
  EXPECT_EQ(box->APLayer->frequency(), 44100);
  EXPECT_DOUBLE_EQ(box->rate, 1.0);
}

TEST_F(ClipBox, TheZoomStaysBetweenOneAndFivePixelsAColumn) {
  // The zoom starts at step 2. AlphaButton8 lowers it to a floor of 1 and AlphaButton7 raises it
  // to a ceiling of 5: 2→1, 1 stays 1, three presses →4, then →5, two more stay 5, then →4.
  ASSERT_EQ(box->wsc->step(), 2);
  const struct {
    TAlphaButton* button;
    int presses, step;
  } cases[] = {{box->AlphaButton8, 1, 1}, {box->AlphaButton8, 1, 1}, {box->AlphaButton7, 3, 4},
               {box->AlphaButton7, 1, 5}, {box->AlphaButton7, 2, 5}, {box->AlphaButton8, 1, 4}};
  for (const auto& c : cases) {
    for (int i = 0; i < c.presses; ++i) c.button->Click();
    EXPECT_EQ(box->wsc->step(), c.step) << c.button->Caption();
  }
}

TEST_F(ClipBox, ACancelledOpenChangesNothing) {
  Opened(WaveImage(22050, 8, 1, Pattern(22050)));
  const int columns = box->wsc->getLen();
  OpenThrough("");
  EXPECT_TRUE(box->prepared());
  EXPECT_EQ(box->APLayer->Filename, dir.file("a.wav"));
  EXPECT_EQ(box->wsc->getLen(), columns);
  EXPECT_EQ(box->Caption(), dir.file("a.wav"));
  EXPECT_TRUE(asked.empty());
  // Two requests were made: the open inside Opened and the cancelled one.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].defaultExt, "wav");
  EXPECT_EQ(requests[0].filters, (std::vector<TFilterEntry>{{"WAV files", {"*.wav"}}}));
  // A new name must be possible: the dialog does not insist on existing files.
  EXPECT_FALSE(requests[0].options & ofFileMustExist);
}

TEST_F(ClipBox, OpeningAFileShowsItAtFullVolumeCentredAtNormalSpeedWithItsPeaks) {
  // Volume, pan and speed are set away from their defaults first, so the checks show that opening
  // a file resets them.
  box->SetVol(60, true);
  box->SetPan(50, true);
  box->speed->SetPosition(130);
  // 22050 bytes at 22050 Hz, 8-bit mono, is one second, which gives about 100 columns at the
  // scale's 100 columns a second.
  const std::string file = WriteWav("voice.wav", WaveImage(22050, 8, 1, std::string(22050, '\xF0')));
  OpenThrough(file);
  ASSERT_TRUE(box->prepared());
  EXPECT_EQ(box->Caption(), file);
  EXPECT_EQ(box->capt->Caption(), file);
  EXPECT_EQ(box->tvol->Position(), 0);
  EXPECT_EQ(box->tpan->Position(), 0);
  EXPECT_EQ(box->APLayer->volume(), 0);
  EXPECT_EQ(box->APLayer->pan(), 0);
  EXPECT_EQ(box->speed->Position(), Twcbox::kNormal);
  EXPECT_EQ(box->APLayer->frequency(), 22050);
  // About a second at 100 columns a second, every column carrying the file's level.
  EXPECT_NEAR(box->wsc->getLen(), 100, 1);
  EXPECT_GT(ColumnValue(box->wsc->getrec(50)).LeftPeak(), 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(ClipBox, ANewNameGoesToTheNewRecordingDialogAndItsCancelLeavesTheBoxClosed) {
  Opened(WaveImage(22050, 8, 1, Pattern(22050)));
  box->btPlaySel->setDown(true);
  box->btPlaySel->Click();
  ASSERT_TRUE(box->playing());

  // A missing file name goes to the new-recording hook. When the hook refuses, the open box
  // closes, its playback stops and no file is created.
  OpenThrough(dir.file("new.wav"));
  EXPECT_EQ(asked, std::vector<std::string>{dir.file("new.wav")});
  EXPECT_FALSE(box->prepared());
  EXPECT_EQ(box->wsc->getLen(), 0);
  EXPECT_FALSE(box->btPlaySel->getdown());
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.wav")));

  newAnswer = MakeEmpty;
  OpenThrough(dir.file("new.wav"));
  ASSERT_TRUE(box->prepared());
  EXPECT_EQ(box->APLayer->Filename, dir.file("new.wav"));
  EXPECT_EQ(box->Caption(), dir.file("new.wav"));
}

TEST_F(ClipBox, OpeningAnotherFileDropsTheUndoCopyOfTheFirst) {
  Opened(WaveImage(22050, 8, 1, Pattern(22050)));
  box->wsc->SetSelStart(0);
  box->wsc->SetSelStop(9);
  // Clear keeps an undo copy of a.wav. After b.wav is opened, Undo must have nothing to restore
  // onto it, so b.wav's bytes stay as written.
  box->Clear(nullptr);
  ASSERT_TRUE(box->hasUndo);
  const std::string other = WaveImage(22050, 8, 1, Pattern(22050, 7));
  OpenThrough(WriteWav("b.wav", other));
  box->Undo();
  box->APLayer->Close();
  EXPECT_TRUE(ReadFileBytes(dir.file("b.wav")) == other);
}

TEST_F(ClipBox, EveryScaleChangePositionsThePlayerAndAFinishedSelectionSetsThePlayRange) {
  Opened(WaveImage(22050, 8, 1, Pattern(22050)));
  box->wsc->SetSelStart(3);
  box->wsc->SetSelStop(7);
  // Kinds 1, 2 and 10 only move the player, to column / 100 s of one-byte frames. Column 21, for
  // example, gives Round(0.21 × 22050) = Round(4630.5).
  for (int kind : {1, 2, 10}) {
    box->wsc->SetPos(20 + kind);
    box->wscChange(box->wsc, box->wsc->Position(), kind);
    EXPECT_EQ(box->APLayer->position(), Round((20 + kind) / 100.0 * 22050)) << kind;
    EXPECT_EQ(Stream().LoopStart, 0) << kind;
    EXPECT_EQ(Stream().LoopEnd, 0) << kind;
  }
  // Kind 3 turns the selection into the loop range. The stop column 7 ends at 0.08 s, and 0.08 ×
  // 22050 = 1764.
  box->wscChange(box->wsc, box->wsc->Position(), 3);
  // 0.03 s is 661.5 bytes: the even neighbour.
  EXPECT_EQ(Stream().LoopStart, 662);
  EXPECT_EQ(Stream().LoopEnd, 1764);
}

TEST_F(ClipBox, WithoutAFileCopyPastePlayAndSpeedDoNothing) {
  // A three-byte block already on the board shows whether Copy overwrote it. The scale is given a
  // length and a selection so that only the missing file stops each action.
  const uint32_t svwav = RegisterClpFormat();
  board.SetData(svwav, {1, 2, 3});
  box->wsc->SetLen(100);
  box->wsc->SetSelStart(0);
  box->wsc->SetSelStop(50);
  box->AlphaButton4->Click();
  box->AlphaButton5->Click();
  box->btPlaySel->Click();
  box->speed->SetPosition(160);
  auto block = board.GetData(svwav);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->Size(), 3u);
  EXPECT_FALSE(box->btPlaySel->getdown());
  EXPECT_FALSE(box->playing());
  EXPECT_DOUBLE_EQ(box->rate, 1.0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ClipBox, CopyAndPasteGoThroughTheSystemClipboardAndPlaySelectionLoopsIt) {
  Opened(WaveImage(8000, 16, 1, Pattern(16000)));
  box->wsc->SetSelStart(10);
  box->wsc->SetSelStop(19);
  box->wscChange(box->wsc, box->wsc->Position(), 3);
  box->AlphaButton4->Click();
  auto block = board.GetData(RegisterClpFormat());
  ASSERT_TRUE(block);
  // At 8000 Hz 16-bit mono, the columns 10 to 19 are 0.1 s, or 1600 bytes of audio; the block
  // holds 18 bytes beyond that.
  EXPECT_EQ(block->Size(), 18u + 1600u);

  box->btPlaySel->setDown(true);
  box->btPlaySel->Click();
  EXPECT_TRUE(box->playing());
  EXPECT_TRUE(Stream().Looped());
  box->btPlaySel->setDown(false);
  box->btPlaySel->Click();
  EXPECT_FALSE(box->playing());

  box->wsc->SetPos(0);
  box->AlphaButton5->Click();
  EXPECT_TRUE(box->hasUndo);
  box->APLayer->Close();
  const std::string file = ReadFileBytes(dir.file("a.wav"));
  // The data chunk's id and size, 8 bytes, are skipped to reach the samples.
  const std::string data = file.substr(file.find("data") + 8);
  // The conversion on the way in lags a frame behind: the last one stays out.
  EXPECT_TRUE(data.substr(0, 1598) == Pattern(16000).substr(1600, 1598));
}

TEST_F(ClipBox, StayOnTopTogglesTheWindowFlagAndKeepsThePlace) {
  box->SetBounds(40, 50, 491, 321);
  box->Show();
  box->btstaytop->setDown(true);
  box->btstaytop->Click();
  EXPECT_EQ(box->FormStyle(), fsStayOnTop);
  // 491 × 321 at (40, 50) gives right 531 and bottom 371. These bounds must survive both toggles,
  // although changing the flag may recreate the window.
  EXPECT_EQ(box->BoundsRect(), Rect(40, 50, 531, 371));
  box->btstaytop->setDown(false);
  box->btstaytop->Click();
  EXPECT_EQ(box->FormStyle(), fsNormal);
  EXPECT_EQ(box->BoundsRect(), Rect(40, 50, 531, 371));
}

TEST(WaveEditorWindow, IsCaptionedWcboxUntilAFileOpensAndHasItsOwnMirroredClip) {
  // The window is made by the application but owned here, so it is deleted at the end of the test.
  Twcbox* box = CreateWaveEditorWindow(*Application);
  std::unique_ptr<Twcbox> owned(box);
  EXPECT_EQ(box->Caption(), "wcbox");
  EXPECT_EQ(box->clip, box->murvane);
  EXPECT_TRUE(box->murvane->clipbrd);
  EXPECT_EQ(box->Width(), 491);
  EXPECT_EQ(box->Height(), 321);
  EXPECT_TRUE(box->wsc->Visible());
  EXPECT_EQ(box->wsc->resolution(), 100);
}

}  // namespace
