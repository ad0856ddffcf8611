#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/VWScale.h"
#include "audio/clip/murvane.h"
#include "audio/clip/svclipbrd.h"
#include "audio/player/waveplayer.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/clip/ClipFixture.h"
#include "tests/support/TempDir.h"

namespace {

// This program started again as the other side: it copies from a WAV file and then stays, so
// that its clipboard can be read, or ends.
class CopyPeer {
public:
  CopyPeer(const std::string& file, int64_t start, int64_t count, bool stay) {
    process_.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                   {"--copy-peer", QString::fromStdString(file), QString::number(start),
                    QString::number(count), stay ? "stay" : "exit"});
  }
  ~CopyPeer() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
  }
  bool Copied() {
    QElapsedTimer clock;
    clock.start();
    while (!process_.canReadLine() && clock.elapsed() < 20000) process_.waitForReadyRead(100);
    return process_.readLine().trimmed() == "copied";
  }
  bool Ended() { return process_.waitForFinished(20000) && process_.exitCode() == 0; }

private:
  QProcess process_;
};

class ClipboardBetweenPrograms : public testing::Test {
protected:
  void SetUp() override {
    if (!Application) GTEST_SKIP() << "SV_TEST_DISPLAY names no X server";
  }

  TempDir dir;
};

// Small data comes in one piece; data larger than one X request in many, each in its place.
TEST_F(ClipboardBetweenPrograms, AudioCopiedInOneProgramPastesInAnotherByteForByte) {
  for (const int64_t count : {int64_t{40000}, int64_t{40} << 20}) {
    SCOPED_TRACE(count);
    const std::string pcm = Pattern(static_cast<int>(count) + 800);
    WriteFileBytes(dir.file("a.wav"), WaveImage(44100, 16, 2, pcm));
    CopyPeer peer(dir.file("a.wav"), 400, count, true);
    ASSERT_TRUE(peer.Copied());

    const TWaveFormat target = Format(44100, 16, 2);
    EXPECT_EQ(getdestsize(&target), count);
    TMemoryStream out;
    PasteWave(&target, out);
    EXPECT_TRUE(Contents(out) == pcm.substr(400, count - 4));
    Tmurvane mirrored(nullptr);
    mirrored.clipbrd = true;
    EXPECT_FALSE(mirrored.empty());
  }
}

// No clipboard manager runs on the test server: what a program copied goes with it.
TEST_F(ClipboardBetweenPrograms, WhatAProgramCopiedGoesWhenItEndsAndAPasteThenWritesNothing) {
  WriteFileBytes(dir.file("a.wav"), WaveImage(44100, 16, 2, Pattern(4000)));
  {
    CopyPeer peer(dir.file("a.wav"), 0, 400, false);
    ASSERT_TRUE(peer.Copied());
    ASSERT_TRUE(peer.Ended());
  }
  const TWaveFormat target = Format(44100, 16, 2);
  EXPECT_EQ(getdestsize(&target), 0);
  TMemoryStream out;
  PasteWave(&target, out);
  EXPECT_EQ(out.GetSize(), 0);
}

// The studio copies a selection of one track through the clipboard and pastes it into another
// track at the cursor; the undo puts the file back as it was.
TEST_F(ClipboardBetweenPrograms, TheStudioCopiesBetweenTracksAndUndoes) {
  PlayFixture f;
  projectname = dir.file("film.svj");
  const std::string first = WaveImage(8000, 16, 1, Pattern(32000, 3));
  const std::string second = WaveImage(8000, 16, 1, Pattern(16000, 9));
  WriteFileBytes(dir.file("one.wav"), first);
  WriteFileBytes(dir.file("two.wav"), second);
  {
    TSonavox window(nullptr, f.sound().system());
    auto& one = *dynamic_cast<Twtrack*>(window.Studio().Track(0));
    auto& two = *dynamic_cast<Twtrack*>(window.Studio().Track(1));
    one.setTrack(dir.file("one.wav"));
    two.setTrack(dir.file("two.wav"));
    ASSERT_TRUE(one.prepared() && two.prepared());
    EXPECT_TRUE(window.murvane->empty());
    // The copy follows the window's events, as a command does: X takes the clipboard only
    // from a program that has heard from it since the last program took it.
    window.SetBounds(3000, 0, window.Width(),
                     window.Height());  // beside the screen, over no other test's window
    window.Show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) Application->ProcessMessages();

    TWaveScale& timeline = *window.wsc;
    timeline.SetLen(40);
    timeline.SetSelStart(5);
    timeline.SetSelStop(9);
    const int bytesPerColumn = 16000 / timeline.resolution();
    const size_t from = 5 * bytesPerColumn, count = 5 * bytesPerColumn - 2, at = 4 * bytesPerColumn;
    window.Studio().Track(0)->clipCopy(&timeline);
    EXPECT_FALSE(window.murvane->empty());
    timeline.SetPos(4);
    window.Studio().Track(1)->clipPaste(&timeline);
    TCustomWaveStream& wave = *two.APLayer->AudioStream()->WaveStream();
    std::string pasted(16000, '\0');
    wave.SetPosition(0);
    wave.ReadBuffer(pasted.data(), 16000);
    EXPECT_TRUE(pasted.substr(at, count) == Pattern(32000, 3).substr(from, count));
    EXPECT_TRUE(pasted.substr(0, at) == Pattern(16000, 9).substr(0, at));
    EXPECT_TRUE(pasted.substr(at + count) == Pattern(16000, 9).substr(at + count));
    ASSERT_TRUE(window.Studio().Track(1)->HasUndo());

    window.Studio().Track(1)->Undo();
    EXPECT_FALSE(window.Studio().Track(1)->HasUndo());
    one.APLayer->Close();
    two.APLayer->Close();
  }
  projectname.clear();
  EXPECT_TRUE(ReadFileBytes(dir.file("one.wav")) == first);
  EXPECT_TRUE(ReadFileBytes(dir.file("two.wav")) == second);
}

}  // namespace
