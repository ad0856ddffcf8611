#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "audio/VWScale.h"
#include "audio/player/waveplayer.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBuilder.h"

namespace {

struct KeyedWindow : ::testing::Test {
  void SetUp() override {
    window.wsc->SetLen(500);
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Widget()));
  }
  void Press(Qt::Key key) { QTest::keyClick(window.Widget()->windowHandle(), key); }

  TSonavox window{nullptr};
};

// The cursor may stand after the last column (500 of 500), as a click there puts it.
TEST_F(KeyedWindow, NavigationKeysMoveTheCursorWithinTheTimeline) {
  struct Case {
    int from;
    Qt::Key key;
    int to;
  } cases[] = {
      {250, Qt::Key_PageUp, 150},   {50, Qt::Key_PageUp, 0},   {250, Qt::Key_PageDown, 350},
      {450, Qt::Key_PageDown, 500}, {250, Qt::Key_End, 500},   {250, Qt::Key_Home, 0},
      {250, Qt::Key_Backspace, 0},  {0, Qt::Key_Backspace, 0},
  };
  for (const Case& c : cases) {
    window.wsc->SetPos(c.from);
    Press(c.key);
    EXPECT_EQ(window.wsc->Position(), c.to) << c.from << " key " << c.key;
  }
}

TEST_F(KeyedWindow, DigitKeysSelectTheTrackOfTheirRow) {
  for (int row : {2, 0, 7}) {
    Press(static_cast<Qt::Key>(Qt::Key_1 + row));
    EXPECT_EQ(window.Studio().SelectedTrack(), window.Studio().Track(row)) << row;
  }
  Press(Qt::Key_9);
  EXPECT_EQ(window.Studio().SelectedTrack(), window.Studio().Track(7));
}

// What the knob and the fader show after a key is what the selected track's player plays.
TEST_F(KeyedWindow, PanAndVolumeKeysChangeWhatTheSelectedTrackPlays) {
  TempDir dir;
  projectname = dir.file("film.svj");
  const std::string file = dir.file("voice.wav");
  WriteFileBytes(file, WavBuilder().Riff().Fmt(8000, 16, 1).Chunk("data", std::string(16000, '\1')).str());
  auto* track = dynamic_cast<Twtrack*>(window.Studio().Track(1));
  ASSERT_NE(track, nullptr);
  track->setTrack(file);
  ASSERT_TRUE(track->prepared());
  Press(Qt::Key_2);
  ASSERT_EQ(window.Studio().SelectedTrack(), track);

  Press(Qt::Key_R);
  Press(Qt::Key_R);
  EXPECT_EQ(track->tpan->Position(), -8);
  EXPECT_EQ(track->APLayer->pan(), -36);  // pan -6 from the knob, heard as -6 x 6
  for (int i = 0; i < 30; ++i) Press(Qt::Key_Equal);
  EXPECT_EQ(track->tvol->Position(), 100);
  EXPECT_EQ(track->APLayer->volume(), -10000);
  Press(Qt::Key_C);
  EXPECT_EQ(track->APLayer->pan(), 0);
  projectname.clear();
}

}  // namespace
