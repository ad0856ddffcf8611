/*
 * Tests TWaveRecorder against a capture fixture: each test puts two combo boxes on a form, binds
 * them as the driver and format lists, and logs every OnAction call as an (act, param) pair. The
 * tests choose a format by its combo line, feed frames through the fixture, and drive the recorder
 * through New, Stop and close. They then check the action log, whether the combos are enabled, the
 * reported position and size, and the bytes written. ExpectWavHeader reads the 46-byte header back
 * field by field.
 */
#include "CaptureFixture.h"

#include "audio/recorder/wavrecorder.h"
#include "platform/core/FileStream.h"
#include "platform/core/Paths.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

using Action = std::pair<int, int>;

class WaveRecorderTest : public testing::Test {
protected:
  void SetUp() override {
    form.SetBounds(0, 0, 300, 100);
    drivers = new TComboBox(&form);
    drivers->SetParent(&form);
    formats = new TComboBox(&form);
    formats->SetParent(&form);
    recorder = std::make_unique<TWaveRecorder>(nullptr, f.system());
    // The handler checks that every call comes from this recorder; the log is compared whole in
    // several tests, so the order of entries matters as much as their values.
    recorder->OnAction = [this](TObject* sender, int act, int param) {
      EXPECT_EQ(sender, recorder.get());
      actions.emplace_back(act, param);
    };
    // Slot 1 takes the driver list and slot 2 the format list; binding fills them, which is why
    // the first test finds them full right after SetUp.
    recorder->setCombo(1, drivers);
    recorder->setCombo(2, formats);
  }

  // Looks the line up by its exact text, so a renamed format line fails the test showing the text
  // it missed instead of recording in another format.
  void ChooseFormat(const std::string& line) {
    const int index = formats->Items().IndexOf(line);
    ASSERT_GE(index, 0) << line;
    formats->SetItemIndex(index);
  }

  CaptureFixture f;
  TForm form{nullptr};
  TComboBox* drivers;
  TComboBox* formats;
  // Declared after form and f, so it is destroyed before the combo boxes owned by the form and
  // before the fixture.
  std::unique_ptr<TWaveRecorder> recorder;
  std::vector<Action> actions;
  TempDir dir;
};

// The header's format record and sizes as they lie on disk.
void ExpectWavHeader(const std::string& file, uint32_t rate, uint16_t bits, uint16_t channels,
                     uint32_t dataBytes) {
  // The data bytes start at offset 46: "RIFF" and its size, the format record from 20 to 37, then
  // "data" at 38 and its size at 42.
  ASSERT_EQ(file.size(), 46u + dataBytes);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its own 8 leading bytes.
  EXPECT_EQ(U32At(file, 4), file.size() - 8);
  EXPECT_EQ(U16At(file, 20), 1) << "PCM";
  EXPECT_EQ(U16At(file, 22), channels);
  EXPECT_EQ(U32At(file, 24), rate);
  // For 8000 Hz, 16 bits and stereo: 8000 * 2 * 2 = 32000 bytes per second, with a block align of
  // 4.
  EXPECT_EQ(U32At(file, 28), rate * channels * (bits / 8)) << "average bytes";
  EXPECT_EQ(U16At(file, 32), channels * (bits / 8)) << "block align";
  EXPECT_EQ(U16At(file, 34), bits);
  EXPECT_EQ(file.substr(38, 4), "data");
  EXPECT_EQ(U32At(file, 42), dataBytes);
}

TEST_F(WaveRecorderTest, TheCombosListTheDriversAndTheFormatsOfTheDefaultDevice) {
  const std::vector<std::string> expected = TSoundCaptureStream::Drivers(f.system());
  ASSERT_EQ(drivers->Items().Count(), int(expected.size()));
  for (int i = 0; i < drivers->Items().Count(); ++i) EXPECT_EQ(drivers->Items()[i], expected[size_t(i)]);
  EXPECT_EQ(drivers->ItemIndex(), 0);

  // Listed rate first, then depth, then channels, as entries 0 to 2 show: 7 * 2 * 2 = 28.
  ASSERT_EQ(formats->Items().Count(), 28) << "7 rates x 8 and 16 bits x mono and stereo";
  EXPECT_EQ(formats->Items()[0], "8000Hz 8bit Mono");
  EXPECT_EQ(formats->Items()[1], "8000Hz 8bit Stereo");
  EXPECT_EQ(formats->Items()[2], "8000Hz 16bit Mono");
  EXPECT_EQ(formats->Items()[27], "96000Hz 16bit Stereo");
  EXPECT_EQ(formats->ItemIndex(), 0);

  // Choosing a driver lists the formats again, the first one chosen.
  formats->SetItemIndex(5);
  // Calling OnChange by hand stands in for a user choosing a driver.
  drivers->OnChange(drivers);
  EXPECT_EQ(formats->Items().Count(), 28);
  EXPECT_EQ(formats->ItemIndex(), 0);
}

TEST_F(WaveRecorderTest, BindingDriversReplacesItsChangeHandlerAndClearsWhatItListed) {
  TComboBox* other = new TComboBox(&form);
  other->Items().Add("left over");
  int foreign = 0;
  other->OnChange = [&](TObject*) { ++foreign; };
  // Rebinding slot 1 empties the new box and takes over its OnChange, so foreign stays 0 while the
  // format list is reset.
  recorder->setCombo(1, other);
  EXPECT_EQ(other->Items().IndexOf("left over"), -1);
  formats->SetItemIndex(5);
  other->OnChange(other);
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(formats->ItemIndex(), 0);

  // The combo box it left calls nothing any more.
  formats->SetItemIndex(5);
  drivers->OnChange(drivers);
  // Index 5 stays chosen because the old driver box no longer reaches the recorder.
  EXPECT_EQ(formats->ItemIndex(), 5);
}

TEST_F(WaveRecorderTest, NewRecordsStopKeepsTheFileOpenCloseCommitsIt) {
  const std::string name = dir.file("take.wav");
  ChooseFormat("8000Hz 16bit Stereo");
  std::vector<std::pair<int64_t, double>> progress;
  recorder->OnProgress = [&](TObject*, int64_t bytes, TWSample, double spos) {
    progress.emplace_back(bytes, spos);
  };

  recorder->New(name);
  EXPECT_TRUE(recorder->Recording);
  EXPECT_EQ(recorder->FileName, name);
  EXPECT_FALSE(drivers->Enabled());
  EXPECT_FALSE(formats->Enabled());
  // New logs a (2, 0) and then a (1, 0).
  EXPECT_EQ(actions, (std::vector<Action>{{2, 0}, {1, 0}}));
  EXPECT_EQ(ReadFileBytes(name).size(), 46u) << "the header is laid down at once";

  // 800 stereo frames of 16 bits make 800 * 4 = 3200 bytes, and at 8000 Hz that is 0.1 seconds,
  // the pair the second progress call reports.
  std::vector<Frame> frames(800);
  for (size_t i = 0; i < frames.size(); ++i) frames[i] = {int16_t(i), int16_t(-int(i))};
  f.Capture({frames.begin(), frames.begin() + 400});
  f.Capture({frames.begin() + 400, frames.end()});
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[1], (std::pair<int64_t, double>{3200, 0.1}));
  EXPECT_DOUBLE_EQ(recorder->GetMMPos(), 0.1);
  EXPECT_DOUBLE_EQ(recorder->getMMSize(), 0.1);

  recorder->Stop();
  EXPECT_FALSE(recorder->Recording);
  EXPECT_EQ(actions.back(), Action(2, 3200));
  // Frames captured after Stop reach neither progress nor the file.
  f.Capture(Frames(400, {1, 1}));
  EXPECT_EQ(progress.size(), 2u) << "capture has stopped";
  recorder->SetMMPos(0.05);
  EXPECT_DOUBLE_EQ(recorder->GetMMPos(), 0.05) << "the file is still open";

  recorder->close();
  EXPECT_EQ(actions.back(), Action(2, 3200));
  EXPECT_TRUE(drivers->Enabled());
  EXPECT_TRUE(formats->Enabled());
  // Once closed, the position and the size both read 0.
  EXPECT_EQ(recorder->GetMMPos(), 0);
  EXPECT_EQ(recorder->getMMSize(), 0);
  const std::string file = ReadFileBytes(name);
  ExpectWavHeader(file, 8000, 16, 2, 3200);
  // The samples follow the header byte for byte as captured.
  EXPECT_EQ(file.substr(46), Bytes(frames));
}

// What the new-recording dialog does: Stop, New, close.
TEST_F(WaveRecorderTest, StopNewCloseReplacesAFileWithAnEmptyWavInTheChosenFormat) {
  const std::string name = dir.file("TRACK_3.wav");
  // A 5000-byte file of junk must end up as a bare 46-byte header.
  WriteFileBytes(name, std::string(5000, 'x'));
  ChooseFormat("22050Hz 8bit Mono");
  recorder->Stop();
  recorder->New(name);
  f.Record(Frames(2000, {1000, 1000}));  // ready to be read, never appended
  recorder->close();
  ExpectWavHeader(ReadFileBytes(name), 22050, 8, 1, 0);
  // Stop logs a (2, 0), then New logs its pair, and the last entry is a (2, 0) because nothing was
  // appended.
  EXPECT_EQ(actions, (std::vector<Action>{{2, 0}, {2, 0}, {1, 0}, {2, 0}}));

  // close leaves Recording set, so a New before the next Stop does nothing.
  const std::string second = dir.file("second.wav");
  // Ignored: no file is made, FileName keeps the first name and nothing is logged.
  recorder->New(second);
  EXPECT_FALSE(FileExists(second));
  EXPECT_EQ(recorder->FileName, name);
  EXPECT_EQ(actions.size(), 4u);
}

TEST_F(WaveRecorderTest, AFailedNewLeavesNoFileAndTheCombosEnabled) {
  const std::string unwritable = dir.file("no such folder/take.wav");
  // The failed New logs only its first (2, 0) and leaves the combos enabled.
  EXPECT_THROW(recorder->New(unwritable), EStreamError);
  EXPECT_FALSE(recorder->Recording);
  EXPECT_TRUE(drivers->Enabled());
  EXPECT_TRUE(formats->Enabled());
  EXPECT_FALSE(FileExists(unwritable));
  EXPECT_EQ(actions, (std::vector<Action>{{2, 0}}));

  // A file that another writer holds is refused and kept whole.
  const std::string held = dir.file("held.wav");
  WriteFileBytes(held, "audio");
  {
    // Opened read-write for the length of the attempt; the braces close it before the contents are
    // checked.
    TFileStream writer(held, fmOpenReadWrite);
    EXPECT_THROW(recorder->New(held), EStreamError);
  }
  EXPECT_EQ(ReadFileBytes(held), "audio");
  EXPECT_FALSE(recorder->Recording);
  EXPECT_TRUE(formats->Enabled());
}

TEST_F(WaveRecorderTest, ANameWithoutAFolderGoesToTheTemporaryFolderNotTheWorkingOne) {
  TempDir temporary, working;
  // The old TMPDIR and working folder are put back before the expectations, so later tests see
  // them unchanged.
  const std::string oldTemp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  const auto oldWorking = std::filesystem::current_path();
  setenv("TMPDIR", temporary.path().c_str(), 1);
  std::filesystem::current_path(working.path());
  // An empty name yields "temp.wav" in TMPDIR, recorded in the first format, 8000 Hz 8-bit mono.
  recorder->New("");
  recorder->Stop();
  recorder->close();
  std::filesystem::current_path(oldWorking);
  if (oldTemp.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", oldTemp.c_str(), 1);

  EXPECT_EQ(recorder->FileName, "temp.wav");
  EXPECT_FALSE(FileExists(working.file("temp.wav")));
  ExpectWavHeader(ReadFileBytes(temporary.file("temp.wav")), 8000, 8, 1, 0);
}

TEST_F(WaveRecorderTest, CombosThatGoAreForgottenAndARecorderThatGoesIsNotCalled) {
  // Deleting a bound combo makes its getter report null; New still records, falling back to the
  // first format.
  delete formats;
  EXPECT_EQ(recorder->Formats(), nullptr);
  const std::string name = dir.file("first.wav");
  recorder->New(name);
  recorder->Stop();
  recorder->close();
  ExpectWavHeader(ReadFileBytes(name), 8000, 8, 1, 0);

  delete drivers;
  EXPECT_EQ(recorder->Drivers(), nullptr);

  TComboBox* kept = new TComboBox(&form);
  recorder->setCombo(1, kept);
  // With the recorder destroyed, the box it bound keeps its driver list, and calling its OnChange
  // leaves that list as it was.
  recorder.reset();
  kept->OnChange(kept);
  EXPECT_EQ(kept->Items().Count(), int(TSoundCaptureStream::Drivers(f.system()).size()));
}

}  // namespace
