/*
 * Tests Twtrack's edits on wave files: copy to the clipboard, clear to silence, delete, paste from
 * the clip component or the clipboard, and the single level of undo tracked by hasUndo and
 * undoLen. The Edit fixture attaches one Tmurvane clip and swaps in an in-memory clipboard for
 * each test. Selections and cursors are scale columns, with the resolution giving columns per
 * second. So at resolution 10 on 8000 Hz 16-bit mono, one column is 1600 bytes. FileSizeLimit
 * lowers the process's file size limit so that growing writes fail on the undo and delete paths.
 */
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "WaveTrackFixture.h"
#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "audio/clip/svclipbrd.h"
#include "platform/core/Numbers.h"
#include "platform/core/ScopeGuard.h"
#include "tests/audio/clip/ClipFixture.h"

namespace {

// A disk that takes no file past limit bytes while it stands.
struct FileSizeLimit {
  rlimit old{};
  explicit FileSizeLimit(rlim_t limit) {
    // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the
    // process. Only the soft limit is lowered, and the destructor puts the saved limits back.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lower = old;
    lower.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

// Wave tracks with the clip component and an in-process clipboard; files whose bytes tell every
// offset apart.
class Edit : public WaveTrackTest {
protected:
  // The board replaces the process clipboard for the fixture's lifetime, and the previous
  // clipboard is restored on destruction.
  Edit() { previous_ = SetClipboard(&board); }
  ~Edit() override { SetClipboard(previous_); }

  // The resolution is set before the file is opened and the clip component is attached. Events
  // raised while opening are cleared so each test sees only its own.
  Twtrack& Editable(int number, const std::string& image, int resolution = 20) {
    Twtrack& track = MakeTrack(number);
    track.wsc->setres(resolution);
    track.clip = &clip;
    track.setTrack(WriteWav("t" + std::to_string(number) + ".wav", image));
    events.clear();
    return track;
  }
  static void Select(Twtrack& track, int first, int last) {
    track.wsc->SetSelStart(first);
    track.wsc->SetSelStop(last);
  }
  std::string ClipboardPcm() {
    auto block = board.GetData(RegisterClpFormat());
    return block ? std::string(reinterpret_cast<const char*>(block->Data()) + 18, block->Size() - 18)
                 : "<none>";
  }
  TWaveScale& SourceScale(int resolution, int columns, int cursor) {
    // A separate scale with its own resolution, length and cursor, passed to an edit in place of
    // the track's own scale.
    auto* scale = new TWaveScale(&host);
    scale->setres(resolution);
    scale->SetLen(columns);
    scale->SetPos(cursor);
    return *scale;
  }

  TMemoryClipboard board;
  Tmurvane clip{nullptr};

private:
  TClipboard* previous_ = nullptr;
};

TEST_F(Edit, TheSelectionsBytesRunFromItsFirstColumnToTheEndOfItsLastInsideTheFile) {
  // 44100 Hz 16-bit stereo is 176400 bytes a second, so at 20 columns a second column 10 starts at
  // 88200 and column 19 ends at 176400. At 8000 Hz 16-bit mono a column is 800 bytes: column 15
  // starts at 12000, and column 40 would end at 32800, so the selection is cut at the file's
  // 16000.
  const struct {
    uint32_t rate;
    uint16_t bits, channels;
    int bytes;  // of the file's data
    int first, last;
    size_t start, end;
  } cases[] = {
      {44100, 16, 2, 264600, 10, 19, 88200, 176400},
      {22050, 8, 1, 22050, 0, 0, 0, 1102},  // 1102.5 bytes: the even neighbour
      {8000, 16, 1, 16000, 15, 40, 12000, 16000},
  };
  int number = 0;
  for (const auto& c : cases) {
    Twtrack& track = Editable(++number, WaveImage(c.rate, c.bits, c.channels, Pattern(c.bytes)));
    track.wsc->SetLen(60);
    Select(track, c.first, c.last);
    track.clipCopy(nullptr);
    EXPECT_EQ(ClipboardPcm(), Pattern(c.bytes).substr(c.start, c.end - c.start)) << c.rate;
  }
}

TEST_F(Edit, ClearSilencesTheSelectionAndUndoPutsItBackByteForByte) {
  const struct {
    uint16_t bits;
    char silence;
  } cases[] = {{8, '\x80'}, {16, '\0'}};
  int number = 0;
  for (const auto& c : cases) {
    const std::string original = Pattern(16000);
    Twtrack& track = Editable(++number, WaveImage(8000, c.bits, 1, original), 10);
    const size_t frame = c.bits / 8;
    TWaveScale& main = SourceScale(10, 40, 0);
    main.SetSelStart(3);
    main.SetSelStop(4);
    track.Clear(&main);
    EXPECT_EQ(track.wsc->SelStart(), 3) << "the track takes the source's selection";
    // The source's columns 3..4 at 10 columns a second run from 0.3 s to 0.5 s, frames 2400 to
    // 4000, so 1600 frames become silence.
    std::string cleared = original;
    cleared.replace(2400 * frame, 1600 * frame, 1600 * frame, c.silence);
    EXPECT_EQ(Data(track), cleared);
    EXPECT_TRUE(track.hasUndo);

    track.Undo();
    EXPECT_EQ(Data(track), original);
    EXPECT_FALSE(track.hasUndo);
    track.Clear(nullptr);
    track.Clear(nullptr);  // the second copy holds silence
    track.Undo();
    EXPECT_EQ(Data(track), cleared) << "one level: only the second clear is undone";
    track.Undo();
    EXPECT_EQ(Data(track), cleared);
  }
}

// At 8000 bytes a second, columns 0..1 are the first 1600 bytes. Columns 50..60 start at byte
// 40000, past the 30000-byte file, so that clear writes nothing yet drops the undo of the first
// clear.
TEST_F(Edit, AnEditOfNothingWritesNothingAndLeavesNothingToUndo) {
  const std::string original = Pattern(30000);
  Twtrack& track = Editable(1, WaveImage(8000, 8, 1, original), 10);
  track.wsc->SetLen(100);
  Select(track, 0, 1);
  track.Clear(nullptr);
  ASSERT_TRUE(track.hasUndo);
  Select(track, 50, 60);  // wholly past the end
  track.Clear(nullptr);
  EXPECT_EQ(Data(track), std::string(1600, '\x80') + original.substr(1600));
  EXPECT_FALSE(track.hasUndo);
  track.Undo();
  EXPECT_EQ(Data(track).substr(0, 1600), std::string(1600, '\x80'));
  // addUndo takes a copy of the selection directly. A delete wholly past the end then leaves the
  // file at 30000 bytes and drops that undo.
  Select(track, 0, 1);
  track.addUndo();
  ASSERT_TRUE(track.hasUndo);
  track.Delete(nullptr);
  track.Undo();
  Select(track, 40, 45);
  track.Delete(nullptr);
  EXPECT_FALSE(track.hasUndo);
  EXPECT_EQ(Data(track).size(), 30000u);
}

TEST_F(Edit, DeleteTakesTheSelectionOutAndUndoPutsTheFileBackAsItWas) {
  const std::string image = WaveImage(8000, 16, 1, Pattern(32000));
  Twtrack& track = Editable(1, image, 10);
  // Columns 5..9 are bytes 8000 to 16000. After Undo and closing the player, the file on disk
  // matches the original image, header included.
  Select(track, 5, 9);
  track.Delete(nullptr);
  EXPECT_EQ(Data(track), Pattern(32000).substr(0, 8000) + Pattern(32000).substr(16000));
  track.Undo();
  EXPECT_EQ(Data(track), Pattern(32000));
  track.APLayer->Close();
  EXPECT_EQ(ReadFileBytes(dir.file("t1.wav")), image);
}

// An undo that finds no room to put the deleted bytes back (here the file may not grow) fails as a
// whole: the file is as the delete left it, the undo is still offered, and once there is room it
// puts the file back as it was.
TEST_F(Edit, AnUndoThatFailsLeavesTheFileAsItWasAndStaysOffered) {
  const std::string image = WaveImage(8000, 16, 1, Pattern(32000));
  Twtrack& track = Editable(1, image, 10);
  Select(track, 5, 9);
  track.Delete(nullptr);
  const std::string deleted = ReadFileBytes(dir.file("t1.wav"));
  {
    // The limit lets the file grow by only 100 bytes, too few to put back the 8000 deleted ones.
    FileSizeLimit full(deleted.size() + 100);
    EXPECT_THROW(track.Undo(), std::exception);
  }
  EXPECT_EQ(ReadFileBytes(dir.file("t1.wav")), deleted);
  // No journal file may be left beside the wave file after the failed undo.
  EXPECT_FALSE(std::filesystem::exists(dir.file("t1.wav.journal")));
  EXPECT_TRUE(track.hasUndo);
  track.Undo();
  EXPECT_EQ(Data(track), Pattern(32000));
  track.APLayer->Close();
  EXPECT_EQ(ReadFileBytes(dir.file("t1.wav")), image);
}

// On a full disk (here no file may pass 16 KiB) the undo copy of a selection cannot be written,
// which must not block the delete that makes room: the user is asked whether to go on without
// Undo. Yes deletes and leaves nothing to undo; No changes nothing and keeps the earlier undo copy.
TEST_F(Edit, AnUndoCopyTheDiskCannotTakeAsksWhetherToGoOnWithoutUndo) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    const std::string original = Pattern(32000);
    Twtrack& track = Editable(yes ? 1 : 2, WaveImage(8000, 16, 1, original), 10);
    // Twenty columns cover the 2 s file, and column 0 is cleared first so an earlier undo exists.
    // Columns 5..19 are 24000 bytes, more than the 16384-byte limit allows for the undo copy.
    track.wsc->SetLen(20);
    Select(track, 0, 0);
    track.Clear(nullptr);
    const std::string cleared = Data(track);
    Select(track, 5, 19);  // 0.5 s to the end
    std::vector<std::string> questions;
    // The message box hook is replaced for this iteration only. It must be asked a yes/no question
    // and answers as the loop's case says.
    const ScopedValue<TMessageBoxHook> answering{
        Application->MessageBoxHook, [&](const std::string& text, const std::string&, uint32_t flags) {
          EXPECT_EQ(flags & MB_YESNO, uint32_t{MB_YESNO}) << text;
          questions.push_back(text);
          return yes ? IDYES : IDNO;
        }};
    {
      FileSizeLimit full(16384);
      track.Delete(nullptr);
    }
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("without Undo"), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find(track.APLayer->Filename), std::string::npos) << questions[0];
    if (yes) {
      // Yes keeps the first 8000 bytes, the 0.5 s before the deleted selection.
      EXPECT_EQ(Data(track), cleared.substr(0, 8000));
      EXPECT_FALSE(track.hasUndo);
    } else {
      EXPECT_EQ(Data(track), cleared);
      ASSERT_TRUE(track.hasUndo);
      track.Undo();
      EXPECT_EQ(Data(track), original) << "the earlier edit is still undone";
    }
  }
}

TEST_F(Edit, APastePastTheEndPadsTheFileAndUndoCutsItBackToItsOldLength) {
  const std::string image = WaveImage(8000, 16, 1, Pattern(80000));  // 5 s
  Twtrack& track = Editable(1, image, 10);
  MemoryWave source(WaveImage(8000, 16, 1, Pattern(8002, 7)));
  const TWaveFormat format = source.wave().FormatRecord();
  clip.Copy(&format, source.wave(), 0, 8002, 1.0);
  const int64_t length = clip.destsize(&format);
  TWaveScale& main = SourceScale(10, 100, 70);  // the cursor at 7 s

  // At 16000 bytes a second the 80000-byte file is 5 s, and the cursor at column 70 of a
  // ten-columns-a-second scale is 7 s, byte 112000. The 32000 bytes between the end and the cursor
  // are filled with zeros before the clip lands.
  track.Paste(&main);
  const std::string data = Data(track);
  ASSERT_GE(static_cast<int64_t>(data.size()), 112000 + length - 2);
  EXPECT_EQ(data.substr(0, 80000), Pattern(80000));
  EXPECT_EQ(data.substr(80000, 32000), std::string(32000, '\0'));
  EXPECT_TRUE(track.hasUndo);
  // undoLen 0 means the paste overwrote nothing, so the undo only cuts the file back.
  EXPECT_EQ(track.undoLen, 0);
  // The cursor moves to the paste's end in columns: Round(10 * bytes / 16000).
  EXPECT_EQ(main.Position(), int(Round(10.0 * data.size() / 16000))) << "the cursor at the paste's end";
  // The high 16 bits of a column's record hold its peaks, which are zero where there is no audio.
  const auto peaksOf = [&track](int column) { return track.wsc->getrec(column) >> 16; };
  ASSERT_NE(peaksOf(72), 0u) << "the timeline shows the pasted audio";

  track.Undo();
  EXPECT_EQ(Data(track), Pattern(80000));
  // From column 50 (5 s) on, no column may keep peaks of the cut audio.
  for (int column = 50; column < track.wsc->getLen(); ++column)
    EXPECT_EQ(peaksOf(column), 0u) << "column " << column << " lies past the end the undo cut back to";
  track.APLayer->Close();
  EXPECT_EQ(ReadFileBytes(dir.file("t1.wav")), image);
}

TEST_F(Edit, APasteOverTheEndKeepsTheOldBytesForUndoAndAnEmptyPasteKeepsTheUndo) {
  const std::string original = Pattern(16000);
  Twtrack& track = Editable(1, WaveImage(8000, 8, 1, original), 10);
  // The clear leaves an undo that neither a paste with no clip nor a clipboard holding only text
  // may replace.
  Select(track, 0, 0);
  track.Clear(nullptr);
  track.Paste(nullptr);  // no clip yet
  EXPECT_TRUE(track.hasUndo);
  board.SetData(CF_TEXT, {'x'});
  track.clipPaste(nullptr);
  EXPECT_TRUE(track.hasUndo);
  track.Undo();
  EXPECT_EQ(Data(track), original) << "the clear is still undone";

  const std::string pcm = Pattern(3001, 100);
  const std::string block = WavBuilder::PcmRecord(8000, 8, 1) + pcm;
  board.SetData(RegisterClpFormat(), {block.begin(), block.end()});
  track.wsc->SetLen(20);
  // At 8000 bytes a second the cursor at 1.8 s is byte 14400. The paste overwrites the last 1600
  // bytes and extends the file, keeping 3000 of the 3001 bytes, and undoLen records the 1600 bytes
  // overwritten.
  track.wsc->SetPos(18);  // 1.8 s: 1600 bytes before the end
  track.clipPaste(nullptr);
  EXPECT_EQ(Data(track), original.substr(0, 14400) + pcm.substr(0, 3000));
  EXPECT_EQ(track.undoLen, 1600);
  track.Undo();
  EXPECT_EQ(Data(track), original);
}

TEST_F(Edit, ClipboardCopyAndPasteConvertBetweenFormatsAndCarryTheSpeed) {
  std::vector<int16_t> samples;
  // Each source sample is (k % 256 - 128) * 256 on both channels, so its unsigned 8-bit form is k
  // % 256. The pasted bytes therefore show which source frames were kept.
  for (int k = 0; k < 44100; ++k) samples.insert(samples.end(), 2, int16_t((k % 256 - 128) * 256));
  const std::vector<uint8_t> bytes = Pcm16(samples);
  Twtrack& from = Editable(1, WaveImage(44100, 16, 2, std::string(bytes.begin(), bytes.end())));
  Twtrack& into = Editable(2, WaveImage(22050, 8, 1, std::string(22050, '\x40')));
  Select(from, 0, 9);  // half a second: 22050 frames
  from.clipCopy(nullptr);
  into.clipPaste(nullptr);

  // Every second source frame, the odd ones, lands in the file: 11024 of them.
  std::string expected;
  for (int j = 0; j < 11024; ++j) expected += char((2 * j + 1) % 256);
  EXPECT_EQ(Data(into), expected + std::string(22050 - 11024, '\x40'));
  EXPECT_EQ(into.undoLen, 11025);
  into.Undo();
  EXPECT_EQ(Data(into), std::string(22050, '\x40'));

  // At speed 1.5 the copied block's format record carries 44100 * 1.5 = 66150 samples per second.
  from.setrate(1.5);
  from.clipCopy(nullptr);
  auto block = board.GetData(RegisterClpFormat());
  ASSERT_TRUE(block);
  EXPECT_EQ(TWaveFormat::ReadFrom(block->Data(), 18).samplesPerSec, 66150u);
}

TEST_F(Edit, APasteTheFileCannotHoldIsRefusedWithAMessage) {
  Twtrack& track = Editable(1, WaveImage(8000, 16, 1, Pattern(16000)), 10);
  Select(track, 0, 0);
  track.Clear(nullptr);
  const std::string block = WavBuilder::PcmRecord(8000, 16, 1) + Pattern(100);
  board.SetData(RegisterClpFormat(), {block.begin(), block.end()});
  TWaveScale& far = SourceScale(1, 140000, 139000);  // 139000 s of 16000 bytes: past 2 GiB
  track.clipPaste(&far);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("t1.wav"), std::string::npos) << messages[0];
  EXPECT_EQ(Wave(track).GetSize(), 16000);
  EXPECT_TRUE(track.hasUndo);
  TMemoryStream out;
  const TWaveFormat format = Format(8000, 16, 1);
  PasteWave(&format, out);
  EXPECT_EQ(out.GetSize(), 0) << "the refused data is let go";
}

TEST_F(Edit, WithoutAFileOrAClipComponentNothingHappens) {
  Twtrack& closed = MakeTrack(1);
  closed.clip = &clip;
  using TrackEdit = void (Twtrack::*)(TWaveScale*);
  // Every edit that takes a scale is tried on a track with no file, and none of them may leave an
  // undo.
  const TrackEdit edits[] = {&Twtrack::Copy,  &Twtrack::Paste,  &Twtrack::clipCopy, &Twtrack::clipPaste,
                             &Twtrack::Clear, &Twtrack::Delete, &Twtrack::Cut};
  for (const TrackEdit edit : edits) (closed.*edit)(nullptr);
  closed.Undo();
  closed.addUndo();
  EXPECT_FALSE(closed.hasUndo);

  Twtrack& track = Editable(2, WaveImage(8000, 8, 1, Pattern(8000)), 10);
  // With the file open but no clip component, clipCopy must leave the clipboard's text in place.
  track.clip = nullptr;
  Select(track, 0, 5);
  board.SetData(CF_TEXT, {'x'});
  track.clipCopy(nullptr);
  EXPECT_FALSE(board.HasFormat(RegisterClpFormat())) << "the clipboard copy needs the clip component too";
  EXPECT_TRUE(board.HasFormat(CF_TEXT));
}

}  // namespace
