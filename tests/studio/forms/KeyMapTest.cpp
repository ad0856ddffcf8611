#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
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
  // A key as an X server with a Czech layout reports it: the key's X11 code and the Czech
  // layout's character.
  void PressCzech(int key, quint32 keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, keyCode, 0, 0);
    QCoreApplication::sendEvent(window.Widget(), &press);
  }

  // Track 2 holding a second of 16-bit mono, in a project of a folder of the test's own.
  Twtrack* TrackWithFile() {
    projectname = dir.file("film.svj");
    const std::string file = dir.file("voice.wav");
    WriteFileBytes(file, WavBuilder().Riff().Fmt(8000, 16, 1).Chunk("data", std::string(16000, '\1')).str());
    auto* track = dynamic_cast<Twtrack*>(window.Studio().Track(1));
    if (track) track->setTrack(file);
    return track;
  }

  TempDir dir;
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
  Twtrack* track = TrackWithFile();
  ASSERT_TRUE(track && track->prepared());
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

// The keys in the places of the US "1", "2", "-", Shift+"-", "=" and "/" type "+", "ě", "=",
// "%", a dead accent and "-" on a Czech layout; they act as the US keys in their places do.
TEST_F(KeyedWindow, KeysOfACzechLayoutActAsTheKeysInTheirPlacesOnAUsLayout) {
  Twtrack* track = TrackWithFile();
  ASSERT_TRUE(track && track->prepared());
  PressCzech(Qt::Key_Plus, 10);
  EXPECT_EQ(window.Studio().SelectedTrack(), window.Studio().Track(0));
  PressCzech(0x011A /* Ě */, 11);
  ASSERT_EQ(window.Studio().SelectedTrack(), track);

  for (int i = 0; i < 30; ++i) PressCzech(Qt::Key_Dead_Acute, 21);
  EXPECT_EQ(track->tvol->Position(), 100);
  for (int i = 0; i < 30; ++i) PressCzech(Qt::Key_Equal, 20);
  EXPECT_EQ(track->tvol->Position(), 0);
  PressCzech(Qt::Key_Percent, 20, Qt::ShiftModifier);
  EXPECT_EQ(window.Studio().SelectedTrack(), track);
  Press(Qt::Key_R);
  ASSERT_NE(track->tpan->Position(), 0);
  PressCzech(Qt::Key_Minus, 61);
  EXPECT_EQ(track->tpan->Position(), 0);
  EXPECT_EQ(track->tvol->Position(), 0);
  projectname.clear();
}

}  // namespace
