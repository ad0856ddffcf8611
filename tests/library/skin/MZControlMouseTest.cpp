/*
 * Drives skinned buttons through TMZControl's mouse handlers and checks the events logged, the
 * look state and down value they end in, and when they click. The tests cover each button style, a
 * disabled parent, the mask shape, the auto-repeat timer, a dropdown menu, and handlers that
 * delete the button while it is handling an event. The SkinTest fixture supplies button, designer,
 * form and the shared log its handlers fill.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/MenuItem.h"
#include "tests/library/skin/SkinFixture.h"
#include "tests/support/Soon.h"

using Log = std::vector<std::string>;

TEST_F(SkinTest, MouseTableOfEachStyle) {
  struct Row {
    const char* name;
    TBtStyle style;
    std::function<void(TMZControl&)> events;
    Log expected;
    LookState state;
    bool down;
  };
  // Both helpers act at 5,5, inside the button; the release at 90,5 in other rows lies outside it.
  auto press = [](TMZControl& b) { b.MouseDown(mbLeft, ssLeft, 5, 5); };
  auto release = [](TMZControl& b) { b.MouseUp(mbLeft, 0, 5, 5); };
  // Plain buttons log click between down and up and end Hot; check buttons log click after up and
  // flip down on each click; BsStatic and the right button never click.
  const Row rows[] = {
      {"click",
       BsButton,
       [&](TMZControl& b) { press(b), release(b); },
       {"down", "click", "up"},
       LookState::Hot,
       false},
      {"out before release",
       BsButton,
       [&](TMZControl& b) { press(b), b.MouseMove(ssLeft, 90, 5), b.MouseUp(mbLeft, 0, 90, 5); },
       {"down", "up"},
       LookState::Normal,
       false},
      {"out and back in",
       BsButton,
       [&](TMZControl& b) { press(b), b.MouseMove(ssLeft, 90, 5), b.MouseMove(ssLeft, 5, 5), release(b); },
       {"down", "click", "up"},
       LookState::Hot,
       false},
      {"right button",
       BsButton,
       [&](TMZControl& b) { b.MouseDown(mbRight, ssRight, 5, 5), b.MouseUp(mbRight, 0, 5, 5); },
       {"up"},
       LookState::Normal,
       false},
      {"static",
       BsStatic,
       [&](TMZControl& b) { press(b), release(b); },
       {"down", "up"},
       LookState::Normal,
       false},
      {"check once",
       BsCheckButton,
       [&](TMZControl& b) { press(b), release(b); },
       {"down", "up", "click"},
       LookState::Normal,
       true},
      {"check twice",
       BsCheckButton,
       [&](TMZControl& b) { press(b), release(b), press(b), release(b); },
       {"down", "up", "click", "down", "up", "click"},
       LookState::Normal,
       false},
      {"double click toggles twice",
       BsCheckButton,
       [&](TMZControl& b) {
         // The second press carries ssDouble and goes through DeliverMouseDown, yet is still
         // expected to toggle the check again, ending not down.
         press(b), release(b);
         b.DeliverMouseDown(mbLeft, ssLeft | ssDouble, 5, 5);
         b.DeliverMouseUp(mbLeft, 0, 5, 5);
       },
       {"down", "up", "click", "down", "up", "click"},
       LookState::Normal,
       false},
      {"enter and leave while pressed",
       BsButton,
       [&](TMZControl& b) { press(b), b.MouseLeave(), b.MouseEnter(); },
       {"down"},
       LookState::Pressed,
       false},
      {"flat and radio act as plain",
       BsRadio,
       [&](TMZControl& b) { press(b), release(b); },
       {"down", "click", "up"},
       LookState::Hot,
       false},
  };
  // Each row starts from Normal and not down, so no row inherits another's state.
  for (const Row& row : rows) {
    log.clear();
    button->SetState(LookState::Normal);
    button->setDown(false);
    button->SetBtStyle(row.style);
    row.events(*button);
    EXPECT_EQ(log, row.expected) << row.name;
    EXPECT_EQ(button->State(), row.state) << row.name;
    EXPECT_EQ(button->getdown(), row.down) << row.name;
    // Ends any press a row left open, such as the row that never releases.
    button->MouseUp(mbLeft, 0, 5, 5);
  }
}

TEST_F(SkinTest, EnabledMeansOwnFlagAndDirectParentOnly) {
  // With the form disabled the press and click are dropped, but MouseUp still logs up.
  form->SetEnabled(false);
  button->MouseDown(mbLeft, ssLeft, 5, 5);
  button->MouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(log, (Log{"up"}));
  EXPECT_FALSE(button->gEnabled());

  form->SetEnabled(true);
  log.clear();
  // A handler that disables the button during the press stops the click that would follow.
  button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    log.push_back("down");
    button->SetEnabled(false);
  };
  button->MouseDown(mbLeft, ssLeft, 5, 5);
  button->MouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(log, (Log{"down", "up"}));
}

TEST_F(SkinTest, TheShapeCountsOnlyForMoves) {
  // CoreMask(8) leaves the corner 0,0 outside the shape; a press and release there still click,
  // but a move to that same point counts as leaving, so the click is lost.
  designer->SetBitmap(DesignerBitmap::AlphaMask, *CoreMask(8));
  button->MouseDown(mbLeft, ssLeft, 0, 0);  // a transparent corner
  button->MouseUp(mbLeft, 0, 0, 0);
  EXPECT_EQ(log, (Log{"down", "click", "up"}));

  log.clear();
  button->MouseDown(mbLeft, ssLeft, 0, 0);
  button->MouseMove(ssLeft, 0, 0);
  button->MouseUp(mbLeft, 0, 0, 0);
  EXPECT_EQ(log, (Log{"down", "up"}));
}

TEST_F(SkinTest, AutoRepeatClicksAtThePressThenFromTheFourthTickAndTwiceAsFastAfterTwenty) {
  button->SetAutoRepeat(100);
  button->MouseDown(mbLeft, ssLeft, 5, 5);
  // Auto-repeat clicks once at the press, before down is logged; ticks 1 to 3 add nothing and each
  // tick from 4 on clicks, so after tick 23 there are 1+20 = 21 clicks.
  EXPECT_EQ(log, (Log{"click", "down"}));
  TTimer& timer = button->RepeatTimer();
  EXPECT_TRUE(timer.Running());
  EXPECT_EQ(timer.Interval(), 100);
  auto clicks = [&] { return std::count(log.begin(), log.end(), "click"); };
  for (int tick = 1; tick <= 3; ++tick) timer.Timer();
  EXPECT_EQ(clicks(), 1);
  timer.Timer();
  EXPECT_EQ(clicks(), 2);
  for (int tick = 5; tick <= 23; ++tick) timer.Timer();
  EXPECT_EQ(clicks(), 21);
  EXPECT_EQ(timer.Interval(), 100);
  timer.Timer();  // the 21st repeat
  EXPECT_EQ(clicks(), 22);
  // The 21st repeat halves the interval from 100 to 50 ms.
  EXPECT_EQ(timer.Interval(), 50);
  button->MouseUp(mbLeft, 0, 5, 5);
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(clicks(), 22);
  EXPECT_EQ(log.back(), "up");

  // 1 ms halves to 0, which stops the timer rather than spinning.
  button->SetAutoRepeat(1);
  button->MouseDown(mbLeft, ssLeft, 5, 5);
  // 24 ticks are enough to reach the halving that takes 1 ms down to 0.
  for (int tick = 1; tick <= 24; ++tick) timer.Timer();
  EXPECT_FALSE(timer.Running());
  button->MouseUp(mbLeft, 0, 5, 5);
}

TEST_F(SkinTest, ADroppedMenuClosesThenTheButtonReactsThenTheItemRuns) {
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(form);
  item->SetCaption("Item");
  item->OnClick = [this](TObject*) { log.push_back("item"); };
  menu->Items()->Add(item);
  button->SetDropdownMenu(menu);
  // -1 is no LookState, so an OnMouseDown that never ran shows up in the check below.
  auto stateWhenDown = static_cast<LookState>(-1);
  button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    stateWhenDown = button->State();
    log.push_back("down");
  };
  // The lambda returns false while no popup is active; once one is, it picks the menu's single
  // item with Down then Return.
  Soon([] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return false;
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    return true;
  });
  button->MouseDown(mbLeft, ssLeft, 5, 5);
  // Lets queued events run so the popup can open and close before the release.
  QTest::qWait(20);
  button->MouseUp(mbLeft, 0, 5, 5);
  // The button still reads Normal when OnMouseDown fires, and the item runs before up.
  EXPECT_EQ(stateWhenDown, LookState::Normal);
  EXPECT_EQ(log, (Log{"down", "item", "up"}));

  // Deleting the menu must clear the button's reference to it.
  delete menu;
  EXPECT_EQ(button->DropdownMenu(), nullptr);
}

TEST_F(SkinTest, AHandlerMayFreeTheButton) {
  // The click handler deletes the button, so the rest of MouseUp must not touch it; nulling the
  // pointer lets the test see the handler ran.
  button->OnClick = [this](TObject*) {
    delete button;
    button = nullptr;
  };
  button->MouseDown(mbLeft, ssLeft, 5, 5);
  button->MouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(button, nullptr);
}

TEST_F(SkinTest, ARepeatingButtonMayBeFreedByItsFirstClick) {
  // With auto-repeat the first click fires inside MouseDown, so the button is gone before
  // MouseDown returns.
  button->SetAutoRepeat(100);
  button->OnClick = [this](TObject*) {
    delete button;
    button = nullptr;
  };
  button->MouseDown(mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(button, nullptr);
}

TEST_F(SkinTest, StateThreeStoresNormal) {
  button->SetState(LookState::Pressed);
  // 3 is out of range for the state and is stored as Normal.
  button->SetState(static_cast<LookState>(3));
  EXPECT_EQ(button->State(), LookState::Normal);
}
