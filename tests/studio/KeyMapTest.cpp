/*
 * Drives the TSonavox window with real key clicks and checks where each key leaves the timeline
 * cursor or the track selection. The fixture gives every test a 500-column timeline in a window
 * that has focus.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "audio/VWScale.h"
#include "studio/forms/usonavox.h"

namespace {

struct KeyedWindow : ::testing::Test {
  void SetUp() override {
    window.wsc->SetLen(500);
    window.Show();
    // Key clicks reach only the active window, so setup fails here rather than letting every later
    // press go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Widget()));
  }
  void Press(Qt::Key key) { QTest::keyClick(window.Widget()->windowHandle(), key); }

  TSonavox window{nullptr};
};

// The cursor may stand after the last column (500 of 500), as a click there puts it.
TEST_F(KeyedWindow, NavigationKeysMoveTheCursorWithinTheTimeline) {
  // Each case sets the cursor, presses one key and expects a column: PageUp and PageDown move 100
  // columns, stopping at 0 and at the length 500, and Backspace goes to 0.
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
    // Key_1 plus the row gives that row's digit key, so row 2 is key 3.
    Press(static_cast<Qt::Key>(Qt::Key_1 + row));
    EXPECT_EQ(window.Studio().SelectedTrack(), window.Studio().Track(row)) << row;
  }
  // Key 9 would be row 8; the expected selection is row 7, the row the loop ended on.
  Press(Qt::Key_9);
  EXPECT_EQ(window.Studio().SelectedTrack(), window.Studio().Track(7));
}

}  // namespace
