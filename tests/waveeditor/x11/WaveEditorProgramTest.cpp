#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "audio/clip/svclipbrd.h"
#include "audio/player/waveplayer.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Form.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/clip/ClipFixture.h"
#include "tests/support/TempDir.h"
#include "tests/waveeditor/x11/EditorPeer.h"

namespace {

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes.at(at + i))) << (8 * i);
  return value;
}

// The sizes a WAV file's header tells, and where its data begin.
struct WaveHeader {
  uint32_t riffSize = 0;
  uint32_t dataSize = 0;
  size_t dataStart = 0;
};

WaveHeader HeaderOf(const std::string& bytes) {
  WaveHeader header{U32At(bytes, 4)};
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + U32At(bytes, at + 4)) {
    if (bytes.compare(at, 4, "data") != 0) continue;
    header.dataSize = U32At(bytes, at + 4);
    header.dataStart = at + 8;
    break;
  }
  return header;
}

std::string Converted(const std::string& pcm, const TWaveFormat& from, const TWaveFormat& to) {
  TMemoryStream source, out;
  source.WriteBuffer(pcm.data(), static_cast<int32_t>(pcm.size()));
  source.SetPosition(0);
  ConvertInto(source, from, static_cast<int64_t>(pcm.size()), to, out);
  return Contents(out);
}

// One second of 8000 Hz 16-bit mono; the editor pastes its first tenth of a second at 0.98 s,
// so that the file grows: 1598 bytes from 15680 (the conversion keeps the last frame back).
TEST(WaveEditorProgram, AnEditIsCommittedHoweverTheProgramEnds) {
  const struct {
    const char* ending;
    int signal;
  } endings[] = {{"window closed", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const auto& e : endings) {
    TempDir dir;
    const std::string file = dir.file("a.wav");
    WriteFileBytes(file, WaveImage(8000, 16, 1, Pattern(16000)));
    EditorPeer editor(file, "offscreen");
    ASSERT_EQ(editor.Greeting(), "ready wcbox");
    EXPECT_EQ(editor.Send("open"), "done " + file);
    editor.Send("select 0 9");
    editor.Send("copy");
    editor.Send("cursor 98");
    editor.Send("paste");
    // The header follows the paste as soon as it returns.
    ASSERT_EQ(HeaderOf(ReadFileBytes(file)).dataSize, 15680u + 1598u);

    if (e.signal)
      editor.Signal(e.signal);
    else
      editor.Send("close");
    ASSERT_TRUE(editor.Ended()) << e.ending;
    const std::string bytes = ReadFileBytes(file);
    const WaveHeader header = HeaderOf(bytes);
    EXPECT_EQ(header.riffSize, bytes.size() - 8) << e.ending;
    EXPECT_EQ(header.dataSize, bytes.size() - header.dataStart) << e.ending;
    EXPECT_EQ(header.dataSize, 15680u + 1598u) << e.ending;
    EXPECT_TRUE(bytes.substr(header.dataStart + 15680) == Pattern(16000).substr(0, 1598)) << e.ending;
  }
}

TEST(WaveEditorProgram, WithoutAFileItDoesNothingAndEndsWritingNothing) {
  TempDir dir;
  EditorPeer editor(dir.file("never.wav"), "offscreen");
  ASSERT_EQ(editor.Greeting(), "ready wcbox");
  EXPECT_EQ(editor.Send("copy"), "done wcbox");
  EXPECT_EQ(editor.Send("paste"), "done wcbox");
  editor.Send("close");
  ASSERT_TRUE(editor.Ended());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

class BetweenEditorAndStudio : public testing::Test {
protected:
  void SetUp() override {
    if (!Application) GTEST_SKIP() << "SV_TEST_DISPLAY names no X server";
    projectname = dir.file("film.svj");
    host = std::make_unique<TForm>(nullptr);
    // Beside the screen, over no other test's window.
    host->SetBounds(3000, 0, 200, 300);
  }
  void TearDown() override { projectname.clear(); }

  // X gives the clipboard only to a program that has heard from it since the last program
  // took it: the studio's window shows itself anew.
  void HearFromTheServer() {
    host->Hide();
    host->Show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) Application->ProcessMessages();
  }
  // Whether the clipboard offers "SVWAV" data, asked until it does (a loaded machine may keep
  // the other program's answer waiting longer than one read allows) or ten seconds have passed.
  static bool ClipboardHoldsAudio() {
    QElapsedTimer clock;
    clock.start();
    while (!Clipboard().HasFormat(RegisterClpFormat())) {
      if (clock.elapsed() > 10000) return false;
      Application->ProcessMessages();
    }
    return true;
  }
  static std::string Data(Twtrack& track) {
    TCustomWaveStream& wave = *track.APLayer->AudioStream()->WaveStream();
    std::string bytes(static_cast<size_t>(wave.GetSize()), '\0');
    wave.SetPosition(0);
    wave.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
  }

  TempDir dir;
  std::unique_ptr<TForm> host;
  Tmurvane clip{nullptr};
};

// A second of a 22050 Hz 8-bit mono file copied in the editor arrives in a 44100 Hz 16-bit
// stereo studio track at its cursor as the conversion makes it; a second of the track copied
// in the studio arrives in the editor's file the other way round.
TEST_F(BetweenEditorAndStudio, ASecondCopiedInOnePastesIntoTheOtherConvertedToItsFormat) {
  const TWaveFormat editorFormat = Format(22050, 8, 1), studioFormat = Format(44100, 16, 2);
  const std::string editorPcm = Pattern(44100, 5), studioPcm = Pattern(352800, 11);
  const std::string editorFile = dir.file("editor.wav");
  WriteFileBytes(editorFile, WaveImage(22050, 8, 1, editorPcm));
  WriteFileBytes(dir.file("track.wav"), WaveImage(44100, 16, 2, studioPcm));
  auto* track = Tbtrack::Create<Twtrack>(host.get(), &clip, clBlack, 1);
  track->setTrack(dir.file("track.wav"));
  ASSERT_TRUE(track->prepared());
  HearFromTheServer();

  EditorPeer editor(editorFile, "xcb");
  ASSERT_EQ(editor.Send("open"), "done " + editorFile);
  editor.Send("select 0 99");
  editor.Send("copy");
  ASSERT_TRUE(ClipboardHoldsAudio());
  track->clipPaste(nullptr);
  const std::string arrived = Converted(editorPcm.substr(0, 22050), editorFormat, studioFormat);
  EXPECT_NEAR(static_cast<double>(arrived.size()), 176400, 8);
  const std::string studioData = Data(*track);
  ASSERT_EQ(studioData.size(), studioPcm.size());
  EXPECT_TRUE(studioData.substr(0, arrived.size()) == arrived);
  EXPECT_TRUE(studioData.substr(arrived.size()) == studioPcm.substr(arrived.size()));
  // An 8-bit sample v is the 16-bit sample (v - 128) x 256 in both channels.
  const auto left = [&](size_t frame) {
    return int16_t(uint8_t(studioData[frame * 4]) | uint8_t(studioData[frame * 4 + 1]) << 8);
  };
  EXPECT_EQ(left(1000), (uint8_t(editorPcm[500]) - 128) * 256);

  HearFromTheServer();
  track->wsc->SetSelStart(0);
  track->wsc->SetSelStop(19);
  track->clipCopy(nullptr);
  QElapsedTimer clock;
  clock.start();
  while (editor.Send("holds") != "done yes") ASSERT_LT(clock.elapsed(), 10000);
  editor.Send("cursor 0");
  editor.Send("paste");
  editor.Send("close");
  ASSERT_TRUE(editor.Ended());
  const std::string back = Converted(studioData.substr(0, 176400), studioFormat, editorFormat);
  EXPECT_NEAR(static_cast<double>(back.size()), 22050, 2);
  const std::string bytes = ReadFileBytes(editorFile);
  const WaveHeader header = HeaderOf(bytes);
  EXPECT_EQ(header.riffSize, bytes.size() - 8);
  ASSERT_EQ(header.dataSize, editorPcm.size());
  EXPECT_TRUE(bytes.substr(header.dataStart, back.size()) == back);
  EXPECT_TRUE(bytes.substr(header.dataStart + back.size()) == editorPcm.substr(back.size()));
  track->APLayer->Close();
}

}  // namespace
