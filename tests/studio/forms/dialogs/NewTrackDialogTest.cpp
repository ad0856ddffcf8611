/*
 * Tests the new-track dialog and newTrack, which shows the dialog modally and returns the file
 * that was made, or an empty string. On OK the dialog writes a 46-byte WAV with no audio in the
 * chosen format. The fixture builds the dialog over a CaptureFixture's sound system, sets the
 * global nwdlg to it and routes message boxes into a list, where Yes/No questions get the value of
 * answer. Run queues the user's action for when the dialog is visible and sets a 10-second abort,
 * then calls newTrack. The tests cover replacing existing files, failures to create a file, and
 * the three ways of cancelling.
 */
#include "studio/tracks/newdlg.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/recorder/wavrecorder.h"
#include "library/MZControl.h"
#include "library/MZDesign.h"
#include "platform/core/FileStream.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "tests/audio/recorder/CaptureFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"
#include "tests/support/Soon.h"

namespace {

// A header and an empty data chunk in any format, used as an existing file that holds no
// recording.
std::string EmptyWav(uint32_t rate, uint16_t bits, uint16_t channels) {
  return WavBuilder().Riff().Fmt(rate, bits, channels).Chunk("data", "").str();
}

// 800 bytes at 8000 Hz, 8-bit mono, is a tenth of a second of audio.
std::string WavWithAudio() {
  return WavBuilder().Riff().Fmt(8000, 8, 1).Chunk("data", std::string(800, '\x90')).str();
}

// A header with the 18-byte format record, sizes as on disk, and no audio.
void ExpectEmptyWav(const std::string& file, uint32_t rate, uint16_t bits, uint16_t channels) {
  // 46 bytes = 12 for the RIFF header + 8 for the fmt chunk header + 18 for the format record + 8
  // for the data chunk header. The RIFF size at offset 4 is 46 - 8 = 38.
  ASSERT_EQ(file.size(), 46u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(U32At(file, 4), 38u);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32At(file, 16), 18u);
  EXPECT_EQ(U16At(file, 20), 1) << "PCM";
  EXPECT_EQ(U16At(file, 22), channels);
  EXPECT_EQ(U32At(file, 24), rate);
  // For 8000 Hz 8-bit mono this is 8000 average bytes and a block align of 1. For 44100 Hz 16-bit
  // stereo it is 176400 and 4.
  EXPECT_EQ(U32At(file, 28), rate * channels * bits / 8) << "average bytes";
  EXPECT_EQ(U16At(file, 32), channels * bits / 8) << "block align";
  EXPECT_EQ(U16At(file, 34), bits);
  EXPECT_EQ(file.substr(38, 4), "data");
  EXPECT_EQ(U32At(file, 42), 0u);
}

class NewTrackDialogTest : public testing::Test {
protected:
  void SetUp() override {
    dialog = std::make_unique<Tnwdlg>(nullptr, f.system());
    nwdlg = dialog.get();
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t flags) {
      messages.push_back(text);
      // The low four bits of the flags select the button set. Yes/No questions get answer and
      // every other box gets IDOK.
      return (flags & 0x0F) == MB_YESNO ? answer : IDOK;
    };
  }
  // Clears the global before the dialog is destroyed, so the test that needs nwdlg to start out
  // null finds it null.
  void TearDown() override { nwdlg = nullptr; }

  // newTrack(name); once the dialog shows, the user does what act does. A dialog that act
  // leaves open is given up after a while, so a broken test fails instead of hanging.
  std::string Run(const std::string& name, std::function<void()> act) {
    // The predicate returns false until newTrack has shown the dialog, and only then runs the
    // action.
    Soon([this, act] {
      if (!dialog->Visible()) return false;
      act();
      return true;
    });
    // Tied to guard, so the abort is dropped if the fixture is destroyed first.
    QTimer::singleShot(10000, &guard, [this] { dialog->SetModalResult(mrAbort); });
    return newTrack(name);
  }

  // A press of the left button in the middle of a button on the dialog's face; the handlers
  // run as from the event loop, their exceptions shown as message boxes.
  void Press(TControl* button) {
    // The button's bounds are taken as coordinates on MZPanel1, and the click is sent to the
    // panel's widget at that point.
    const QPoint middle(button->Left() + button->Width() / 2, button->Top() + button->Height() / 2);
    QTest::mouseClick(dialog->MZPanel1->Widget(), Qt::LeftButton, Qt::NoModifier, middle);
  }

  void Choose(const std::string& format) {
    // IndexOf gives -1 for a format the list lacks. The fatal assertion then returns from Choose
    // only, not from the calling test.
    const int index = dialog->ComboBox2->Items().IndexOf(format);
    ASSERT_GE(index, 0) << format;
    dialog->ComboBox2->SetItemIndex(index);
  }

  CaptureFixture f;
  TempDir dir;
  std::unique_ptr<Tnwdlg> dialog;
  QObject guard;
  // Holds the hook as it was before SetUp replaced it, and puts it back when the fixture is
  // destroyed.
  const ScopedValue<TMessageBoxHook> savedHook{Application->MessageBoxHook};
  std::vector<std::string> messages;
  int answer = IDNO;
};

TEST(ProposedCaption, IsTheBareFileNameWithBlanksForUnderscores) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TRACK_3.wav", "TRACK 3"},      {"take.wav", "take"},   {"a_b_c.WAV", "a b c"},
      {"/x/my.mix_1.wav", "my.mix 1"}, {"TRACK_1", "TRACK 1"}, {"/p/film_AUDIO/TRACK_8.wav", "TRACK 8"},
  };
  // The caption is the file name without its folder and without its last extension, in any letter
  // case, with underscores turned into blanks. Underscores in folder names do not matter.
  for (const auto& [name, caption] : cases) EXPECT_EQ(ProposedCaption(name), caption) << name;
}

TEST_F(NewTrackDialogTest, ShowsTheNameAndCaptionAndAnswersThemAfterOk) {
  const std::string name = dir.file("TRACK_3.wav");
  std::string shownName, shownCaption, title;
  bool readOnly = false;
  int drivers = 0, formats = 0;
  const std::string result = Run(name, [&] {
    shownName = dialog->fname->Text();
    shownCaption = dialog->capt->Text();
    readOnly = dialog->fname->ReadOnly();
    title = dialog->Caption();
    drivers = dialog->ComboBox1->Items().Count();
    formats = dialog->ComboBox2->Items().Count();
    // The CR and LF are dropped from the caption, so "Voice\r\n over" comes back as "Voice over".
    dialog->capt->SetText("Voice\r\n over");
    Press(dialog->btOK);
  });
  EXPECT_EQ(shownName, name);
  EXPECT_EQ(shownCaption, "TRACK 3");
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(title, "Open audiotrack");
  EXPECT_EQ(drivers, int(TSoundCaptureStream::Drivers(f.system()).size()));
  EXPECT_EQ(formats, 28);

  EXPECT_EQ(result, name);
  EXPECT_EQ(dialog->ChosenFile(), name);
  EXPECT_EQ(dialog->TrackCaption(), "Voice over") << "a caption is one line of the project file";
  // Without a choice, the file is written as 8000 Hz, 8-bit mono.
  ExpectEmptyWav(ReadFileBytes(name), 8000, 8, 1);
  EXPECT_TRUE(messages.empty());
}

// The capture has data ready while the file is made: none of it may end up in the file.
TEST_F(NewTrackDialogTest, OkCreatesAnEmptyWavInTheChosenFormat) {
  struct Case {
    std::string format;
    uint32_t rate;
    uint16_t bits, channels;
  };
  // Whenever the recorder reports action 1, the capture receives 4000 frames, so there is data
  // ready while the file is being written.
  dialog->wavrec->OnAction = [this](TObject*, int act, int) {
    if (act == 1) f.Record(Frames(4000, {9000, -9000}));
  };
  for (const Case& c : {Case{"22050Hz 8bit Mono", 22050, 8, 1}, Case{"44100Hz 16bit Stereo", 44100, 16, 2}}) {
    SCOPED_TRACE(c.format);
    const std::string name = dir.file("take " + std::to_string(c.rate) + ".wav");
    EXPECT_EQ(Run(name,
                  [&] {
                    Choose(c.format);
                    Press(dialog->btOK);
                  }),
              name);
    ExpectEmptyWav(ReadFileBytes(name), c.rate, c.bits, c.channels);
    // The format and driver lists are enabled again after each OK.
    EXPECT_TRUE(dialog->ComboBox2->Enabled()) << "the lists are free for the next file";
  }
}

// A relative name is made in the temporary folder: that file is the one asked about and the
// one answered.
TEST_F(NewTrackDialogTest, ARelativeNameIsResolvedOnceCheckedMadeAndAnswered) {
  // The process id keeps the name apart from other runs, and the guard removes the file however
  // the test ends.
  const std::string relative = "sv-relative-" + std::to_string(::getpid()) + ".wav";
  const std::string resolved = (std::filesystem::temp_directory_path() / relative).string();
  const ScopeGuard cleanup([&resolved] { std::filesystem::remove(resolved); });
  // The relative name comes back as a full path in the temporary folder.
  EXPECT_EQ(Run(relative, [&] { Press(dialog->btOK); }), resolved);
  ExpectEmptyWav(ReadFileBytes(resolved), 8000, 8, 1);
  EXPECT_TRUE(messages.empty());

  WriteFileBytes(resolved, WavWithAudio());
  answer = IDNO;
  // OK asks the replace question and No leaves the dialog open, so the skinned Cancel is pressed
  // next and the answer is empty.
  EXPECT_EQ(Run(relative, [&] { Press(dialog->btOK), Press(dialog->btNextMark); }), "");
  ASSERT_EQ(messages.size(), 1u) << "the replace question is asked about the file that would be made";
  EXPECT_EQ(ReadFileBytes(resolved), WavWithAudio());
}

TEST_F(NewTrackDialogTest, CancelAndTheCloseBoxCreateNothingAndLeaveAFileAlone) {
  const std::string existing = dir.file("TRACK_1.wav");
  WriteFileBytes(existing, WavWithAudio());
  const std::vector<std::pair<std::string, std::function<void()>>> ways = {
      {"the skinned Cancel", [&] { Press(dialog->btNextMark); }},
      {"the flat Cancel", [&] { RunGuarded([&] { dialog->SpeedButton2->Click(); }); }},
      {"the close box", [&] { dialog->Window()->close(); }},
  };
  for (const auto& [way, act] : ways) {
    SCOPED_TRACE(way);
    // After a file was made, so the answer cannot be the last one's.
    const std::string made = dir.file("made.wav");
    // Making a file first means an empty answer below cannot be left over from the previous run.
    ASSERT_EQ(Run(made, [&] { Press(dialog->btOK); }), made);

    const std::string missing = dir.file("TRACK_2.wav");
    EXPECT_EQ(Run(missing, act), "");
    // Cancelling neither creates a missing file nor touches an existing one.
    EXPECT_FALSE(FileExists(missing));
    EXPECT_EQ(Run(existing, act), "");
    EXPECT_EQ(ReadFileBytes(existing), WavWithAudio());
  }
  EXPECT_TRUE(messages.empty());
}

// A file holding no recording is replaced as it stands; anything else only when the user says
// so, and a refusal leaves the dialog open for Cancel.
TEST_F(NewTrackDialogTest, AnExistingFileIsReplacedOnlyWhenItHoldsNoRecordingOrTheUserAgrees) {
  struct Case {
    std::string what, bytes;
    bool asked;
    int answer;
  };
  // A question is asked for any audio bytes, even ones after an empty header, for a missing data
  // chunk and for non-wave content. An empty file, or an empty WAV in any format, is replaced
  // without asking.
  const std::vector<Case> cases = {
      {"an empty file", "", false, IDNO},
      {"an empty wav of another format", EmptyWav(48000, 16, 2), false, IDNO},
      {"a recording, kept", WavWithAudio(), true, IDNO},
      {"a recording, replaced", WavWithAudio(), true, IDYES},
      {"a take never committed, kept", EmptyWav(8000, 8, 1) + std::string(800, '\x90'), true, IDNO},
      {"a wave without a data chunk, kept", WavBuilder().Riff().Fmt(8000, 8, 1).str(), true, IDNO},
      {"something else, kept", "not a wave at all", true, IDNO},
      {"something else, replaced", "not a wave at all", true, IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir.file("TRACK_4.wav");
    WriteFileBytes(name, c.bytes);
    messages.clear();
    answer = c.answer;
    TModalResult afterOk = mrNone;
    const std::string result = Run(name, [&] {
      Press(dialog->btOK);
      // mrOk means the dialog closed. mrNone means it stayed open after a refusal, and Cancel then
      // ends Run.
      afterOk = dialog->ModalResult();
      if (afterOk == mrNone) Press(dialog->btNextMark);
    });
    ASSERT_EQ(messages.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_NE(messages[0].find(name), std::string::npos) << messages[0];
    }
    // Replaced when no question was asked or the answer was Yes.
    const bool replaced = !c.asked || c.answer == IDYES;
    EXPECT_EQ(afterOk, replaced ? mrOk : mrNone);
    EXPECT_EQ(result, replaced ? name : "");
    if (replaced) {
      // A replaced file takes the dialog's format, not the old file's: the 48000 Hz stereo file
      // becomes 8000 Hz mono.
      ExpectEmptyWav(ReadFileBytes(name), 8000, 8, 1);
    } else {
      EXPECT_EQ(ReadFileBytes(name), c.bytes);
    }
  }
}

TEST_F(NewTrackDialogTest, AFileThatCannotBeCreatedIsReportedWithItsNameAndTheDialogStaysOpen) {
  const std::string held = dir.file("held.wav");
  WriteFileBytes(held, EmptyWav(11025, 8, 1));
  // Held as the track's player holds its file: reading, other writers denied.
  TFileStream player(held, fmOpenRead | fmShareDenyWrite);
  for (const std::string& name : {dir.file("no such folder/TRACK_1.wav"), held}) {
    SCOPED_TRACE(name);
    messages.clear();
    TModalResult afterOk = mrNone;
    bool listsEnabled = false;
    const std::string result = Run(name, [&] {
      Press(dialog->btOK);
      afterOk = dialog->ModalResult();
      // After a failure the lists are enabled again, so the user can pick another format and
      // retry.
      listsEnabled = dialog->ComboBox1->Enabled() && dialog->ComboBox2->Enabled();
      Press(dialog->btNextMark);
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(name), std::string::npos) << messages[0];
    EXPECT_EQ(afterOk, mrNone);
    EXPECT_TRUE(listsEnabled);
    EXPECT_EQ(result, "");
  }
  EXPECT_FALSE(FileExists(dir.file("no such folder/TRACK_1.wav")));
  EXPECT_EQ(ReadFileBytes(held), EmptyWav(11025, 8, 1));
}

TEST(NewTrack, MakesTheDialogOnFirstUseAndForgetsItWhenItGoes) {
  // Relies on the fixture's TearDown having cleared the global.
  ASSERT_EQ(nwdlg, nullptr);
  Soon([] {
    if (!nwdlg || !nwdlg->Visible()) return false;
    RunGuarded([] { nwdlg->SpeedButton2Click(nwdlg->btNextMark); });
    return true;
  });
  // The dialog is made on this first call, and Cancel through its handler gives an empty answer.
  EXPECT_EQ(newTrack("/nowhere/TRACK_5.wav"), "");
  ASSERT_NE(nwdlg, nullptr);
  EXPECT_EQ(nwdlg->Owner(), Application);
  EXPECT_EQ(nwdlg->capt->Text(), "TRACK 5");
  EXPECT_GT(nwdlg->ComboBox2->Items().Count(), 0) << "the virtual device is always there";
  // Deleting the dialog clears the global, so the next newTrack builds a new one.
  delete nwdlg;
  EXPECT_EQ(nwdlg, nullptr);
}

}  // namespace
