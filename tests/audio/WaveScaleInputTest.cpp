/*
 * Drives a TWaveScale with synthetic mouse and key events and with direct setter calls, recording
 * every OnChange notification as an (md, pos) pair, to check the cursor, selection, scrolling,
 * time displays, unit conversions and linking. Mouse events go to the scale's widget. Keys go to
 * the focus proxy of its scroll bar, so the tests also show which keys the scale consumes and
 * which fall through to the bar. Each test starts from a fresh fixture.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "audio/VWScale.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Panel.h"

namespace {

using Events = std::vector<std::pair<int, int>>;  // (md, pos)

// A scale 100 pixels wide at step 2 (50 visible columns), 200 columns, resolution 10.
class WaveScaleInput : public testing::Test {
protected:
  void SetUp() override {
    scale = std::make_unique<TWaveScale>(nullptr);
    scale->SetBounds(0, 0, 100, 60);
    scale->SetLen(199);
    // The handler appends, so tests compare the whole ordered sequence of codes since the last
    // clear.
    scale->OnChange = [this](TObject*, int pos, int md) { events.push_back({md, pos}); };
  }

  void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Only x varies; local and window positions match because the bounds start at 0.
    QMouseEvent event(type, QPointF(x, 10), QPointF(x, 10), button, held, modifiers);
    QCoreApplication::sendEvent(scale->Widget(), &event);
  }
  void Press(int x, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, button, button, x);
  }
  // A drag reports no changed button while the left one is held.
  void Drag(int x) { Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x); }
  void Release(int x, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, x);
  }
  void Click(int x) {
    Press(x);
    Release(x);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(scale->ScrollBar()->Widget()->focusProxy(), key, modifiers);
  }
  std::pair<int, int> Selection() const { return {scale->SelStart(), scale->SelStop()}; }

  std::unique_ptr<TWaveScale> scale;
  Events events;
};

// At step 2 with the view from column 100, x 7 is column 100 + 7 / 2 = 103 and x 21 is 110. Press,
// move and release report md 1, 2 and 3.
TEST_F(WaveScaleInput, AClickPutsCursorAndSelectionOnTheColumnAndADragStretchesIt) {
  scale->setFirst(100);
  Press(7);
  EXPECT_EQ(scale->Position(), 103);
  EXPECT_EQ(Selection(), std::pair(103, 103));
  Drag(21);
  EXPECT_EQ(Selection(), std::pair(103, 110));
  Release(21);
  EXPECT_EQ(events, (Events{{1, 103}, {2, 110}, {3, 110}}));
}

// x -40 is column -20: the cursor and selection clamp to 0, but the move event reports -20.
TEST_F(WaveScaleInput, ADragPastTheLeftEdgeKeepsCursorAndSelectionAtZeroOrMore) {
  Press(10);
  Drag(-40);
  EXPECT_EQ(scale->Position(), 0);
  EXPECT_EQ(Selection(), std::pair(0, 5));
  EXPECT_EQ(events.back(), std::pair(2, -20));  // the event tells the column under the mouse
}

// The click at x 10 puts the cursor on column 5. Shift+Right reports md 10 and then 3, with the
// new position.
TEST_F(WaveScaleInput, ArrowsMoveTheCursorAndShiftStretchesTheSelection) {
  Click(10);
  events.clear();
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), std::pair(5, 6));
  EXPECT_EQ(events, (Events{{10, 6}, {3, 6}}));
  Key(Qt::Key_Right);  // collapses the selection on the cursor
  EXPECT_EQ(scale->Position(), 7);
  EXPECT_EQ(Selection(), std::pair(7, 7));
  // The scale took the key: the bar did not scroll the view as well.
  EXPECT_EQ(scale->ScrollBar()->Position(), 0);
  EXPECT_EQ(scale->First(), 0);
  Key(Qt::Key_PageDown);  // a key the scale leaves scrolls the view
  EXPECT_EQ(scale->First(), 100);
}

// Even an arrow that cannot move still notifies md 10 and 3 with the unchanged position.
TEST_F(WaveScaleInput, ArrowsStopAtTheEnds) {
  Key(Qt::Key_Left);
  EXPECT_EQ(scale->Position(), 0);
  scale->SetPos(199);
  Key(Qt::Key_Right);
  EXPECT_EQ(scale->Position(), 199);
  EXPECT_EQ(events, (Events{{10, 0}, {3, 0}, {10, 199}, {3, 199}}));
}

// After the drag from column 20 to 30, the cursor sits at 30. Setting key to 0 swallows Right,
// with no move and no event.
TEST_F(WaveScaleInput, OnKeyDownSeesTheKeyFirstAndMayClearOrChangeIt) {
  Press(40);
  Drag(60);
  Release(60);
  events.clear();
  scale->OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState) {
    EXPECT_EQ(sender, scale.get());
    if (key == VK_RIGHT) key = 0;
    if (key == 'X') key = 1122;  // the stop one column on
  };
  Key(Qt::Key_Right);
  EXPECT_EQ(scale->Position(), 30);
  EXPECT_TRUE(events.empty());
  Key(Qt::Key_X);
  EXPECT_EQ(Selection(), std::pair(20, 31));
  EXPECT_EQ(events, (Events{{10, 30}, {3, 30}}));
}

// After a right-to-left drag the first stored end is the stop; Ctrl+Left still moves the start.
TEST_F(WaveScaleInput, CtrlArrowsMoveTheSelectionStartAsTheUserSeesIt) {
  // Pressing at column 20 and dragging to 10 stores 20 first, yet SelStart and SelStop return the
  // ordered pair.
  Press(40);
  Drag(20);
  Release(20);
  EXPECT_EQ(Selection(), std::pair(10, 20));
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Selection(), std::pair(9, 20));
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Selection(), std::pair(11, 20));
  EXPECT_EQ(scale->Position(), 10);
  // Adding Alt turns the key into a plain move that collapses the selection onto the cursor.
  Key(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);  // with Alt: a plain cursor move
  EXPECT_EQ(scale->Position(), 9);
  EXPECT_EQ(Selection(), std::pair(9, 9));
}

// Playback moves the cursor with SetPosition; the user's selection must survive that.
TEST_F(WaveScaleInput, NoPendingSelectionMoveOutlivesItsKeyOrClick) {
  Press(10);
  Drag(30);
  Release(30);
  Key(Qt::Key_Left, Qt::ControlModifier);
  // Neither this call nor the one after the right click may apply the earlier Ctrl+Left again.
  scale->SetPosition(50, true);
  EXPECT_EQ(Selection(), std::pair(4, 15));

  Press(80, Qt::RightButton);
  Release(80, Qt::RightButton);
  scale->SetPosition(60, true);
  EXPECT_EQ(Selection(), std::pair(4, 15));
  EXPECT_EQ(events.back(), std::pair(2, 60));
}

TEST_F(WaveScaleInput, AClickOnTheCursorsOwnColumnStillCollapsesTheSelection) {
  Press(10);
  Drag(20);
  Release(20);
  ASSERT_EQ(scale->Position(), 10);
  Click(20);
  EXPECT_EQ(Selection(), std::pair(10, 10));
}

// Both events carry the cursor's position 0, not column 15 under the mouse.
TEST_F(WaveScaleInput, ARightClickReportsPressAndReleaseWithoutMovingTheCursor) {
  Press(30, Qt::RightButton);
  Release(30, Qt::RightButton);
  EXPECT_EQ(scale->Position(), 0);
  EXPECT_EQ(events, (Events{{1, 0}, {3, 0}}));
}

TEST_F(WaveScaleInput, TheSelectionLockKeepsTheSelectionWhileTheCursorMoves) {
  Press(10);
  Drag(20);
  Release(20);
  scale->lockSel(true);
  Click(60);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  scale->setSel(1, 0);
  scale->AddMark("255");
  // The click at x 60 reached column 30 and Shift+Right reached 31, while the lock held the
  // selection at (5, 10).
  EXPECT_EQ(scale->Position(), 31);
  EXPECT_EQ(Selection(), std::pair(5, 10));
  scale->lockSel(false);
  scale->AddMark("255");
  EXPECT_EQ(Selection(), std::pair(0, 0));
  EXPECT_EQ(scale->ScrollBar()->Max(), 202);
}

// 500 clamps to the last column, 199, and -4 clamps to 0.
TEST_F(WaveScaleInput, SetSelClampsIntoTheColumnsAndWritesTheStoredEnd) {
  scale->setSel(2, 500);
  scale->setSel(1, -4);
  EXPECT_EQ(Selection(), std::pair(0, 199));
  scale->setSel(1, 150);
  scale->setSel(1, 170);  // the first stored end again, though it is now the larger
  EXPECT_EQ(Selection(), std::pair(170, 199));
  EXPECT_EQ(scale->getsel(3), 0);
  TWaveScale empty(nullptr);
  // An empty scale has count 0, so the clamp's upper bound count - 1 is -1.
  empty.setSel(1, 5);  // lowered to count - 1 = -1, then the overlay raises nothing
  EXPECT_EQ(empty.getsel(1), -1);
}

TEST_F(WaveScaleInput, SetPosClampsNotifiesOnlyOnAMoveAndScrollsTheCursorIntoView) {
  scale->SetPosition(500, true);
  EXPECT_EQ(scale->Position(), 199);
  EXPECT_EQ(events, (Events{{2, 199}}));
  // A cursor past the right edge lands three seconds (30 columns at resolution 10) before it: 199
  // + 30 - 50 = 179, which the clamp lowers to 160.
  EXPECT_EQ(scale->First(), 160);  // three seconds before the right edge, then clamped
  EXPECT_EQ(scale->ScrollBar()->Position(), 160);
  events.clear();
  scale->SetPos(199);
  EXPECT_TRUE(events.empty());
  scale->SetPos(120);  // before the view: three seconds after the left edge
  // 120 lies before the view, so First becomes 120 - 30 = 90. Next, 145 is past the view's end at
  // 139, giving 145 + 30 - 50 = 125.
  EXPECT_EQ(scale->First(), 90);
  scale->SetPos(145);
  EXPECT_EQ(scale->First(), 125);
  scale->SetPos(-9);
  EXPECT_EQ(scale->Position(), 0);
  EXPECT_EQ(scale->First(), 0);
}

TEST_F(WaveScaleInput, AnEmptyScaleKeepsItsCursorAtZero) {
  TWaveScale empty(nullptr);
  // Position reads 0 even though the stored value was lowered to -1, and two DrawPtr calls leave
  // it there.
  empty.SetPos(5);  // lowered to -1, shown and kept as 0
  EXPECT_EQ(empty.Position(), 0);
  empty.DrawPtr();
  empty.DrawPtr();
  EXPECT_EQ(empty.Position(), 0);
}

TEST_F(WaveScaleInput, TheTimeDisplaysShowMinutesSecondsAndHundredths) {
  TPanel time(nullptr), hundredths(nullptr);
  scale->SetLen(70000);
  scale->SetTDisplay(&time);
  scale->SetmmDisplay(&hundredths);
  struct Case {
    int column;
    const char* time;
    const char* hundredths;
  } cases[] = {{3, "00:00", "30"},      {110, "00:11", "00"},    {615, "01:01", "50"},
               {60005, "100:00", "50"}, {60051, "100:05", "10"}, {36010, "60:01", "00"}};
  for (const Case& c : cases) {
    scale->SetPos(c.column);
    EXPECT_EQ(time.Caption(), c.time) << c.column;
    EXPECT_EQ(hundredths.Caption(), c.hundredths) << c.column;
  }
  // The minutes are written only when they change.
  time.SetCaption("other");
  scale->SetPos(36011);
  // 36011 still shows 60:01, so the time panel keeps the caption set by hand, while the hundredths
  // panel changes to "10".
  EXPECT_EQ(time.Caption(), "other");
  EXPECT_EQ(hundredths.Caption(), "10");
}

TEST_F(WaveScaleInput, ConversionsBetweenSecondsAndColumns) {
  scale->setres(20);
  // 0.125 s at resolution 20 is 2.5 columns, rounded to even as 2; 3.5 s is 70 columns.
  EXPECT_EQ(scale->mmToPos(0.125), 2);  // 2.5: halves to even
  scale->setMMPos(3.5);
  EXPECT_EQ(scale->Position(), 70);
  EXPECT_DOUBLE_EQ(scale->getMMPos(), 3.5);
  scale->setmmoffset(1.0);
  EXPECT_EQ(scale->offset(), 20);
  EXPECT_DOUBLE_EQ(scale->getmmOffset(), 1.0);
  // A resolution of 0 is raised to 1.
  scale->setres(0);
  EXPECT_EQ(scale->resolution(), 1);
}

TEST_F(WaveScaleInput, ALinkedScaleFollowsTheCursorAndIsForgottenWhenItGoes) {
  auto track = std::make_unique<TWaveScale>(nullptr);
  track->SetLen(99);
  scale->SetWScale(track.get());
  scale->SetPos(42);
  EXPECT_EQ(track->Position(), 42);
  // Each scale clamps against its own length: the track's last column is 99.
  scale->SetPos(150);  // the track's scale clamps on its own
  EXPECT_EQ(track->Position(), 99);

  track->SetWScale(scale.get());  // a cycle ends after one round
  scale->SetPos(12);
  EXPECT_EQ(track->Position(), 12);
  scale->SetWScale(scale.get());  // refused
  EXPECT_EQ(scale->WScale(), track.get());

  // Destroying the track clears the link, so the later SetPos leaves it alone.
  track.reset();
  EXPECT_EQ(scale->WScale(), nullptr);
  scale->SetPos(7);
  EXPECT_EQ(scale->Position(), 7);
}

TEST_F(WaveScaleInput, TheMainTimelineClearsItsColumnsThroughTheDataLock) {
  TVWScale timeline(nullptr);
  timeline.SetLen(5);
  timeline.lock(true);
  // While the lock is held, the base Clear leaves the 6 columns from SetLen(5), and
  // TVWScale::Clear empties them to 0.
  timeline.TWaveScale::Clear();
  EXPECT_EQ(timeline.getLen(), 6);
  timeline.Clear();
  EXPECT_EQ(timeline.getLen(), 0);
}

}  // namespace
