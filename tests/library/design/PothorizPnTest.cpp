/*
 * Checks a horizontal potentiometer with a numeric display and spin buttons beside its track.
 * Pixel and value conversions, text formatting and the colour helpers are tested directly. The
 * mouse tests press, move and release through the fixture's helpers and fire the repeat timer by
 * hand.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "library/pothorizPn.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Form.h"

namespace {

using pothorizPn::displaycolor;
using pothorizPn::MulColor;

// A potentiometer 200 x 19 on a form, BorderWidth 1, a 40-pixel display and a 10 x 15 thumb:
// the track runs from 1 to 159 and the thumb travels 144 pixels from x 3.
struct PotFixture : testing::Test {
  TForm form{nullptr};
  TImageList track{nullptr};
  TPotenciometr* pot;
  int changes = 0, clicks = 0;

  void SetUp() override {
    form.SetBounds(0, 0, 240, 40);
    track.SetSize(10, 15);
    TBitmap cell(10, 15);
    track.Add(cell, nullptr);
    track.Add(cell, nullptr);
    pot = new TPotenciometr(&form);
    pot->SetParent(&form);
    pot->SetBounds(0, 0, 200, 19);
    pot->SetBorder(1);
    pot->SetDispl(40);
    pot->setTrack(&track);
    pot->SetCAlign(CACapt);
    pot->OnChange = [this](TObject*) { ++changes; };
    pot->OnClick = [this](TObject*) { ++clicks; };
  }
  void Press(TMouseButton button, int x, int y) {
    pot->MouseDown(button, button == mbLeft ? ssLeft : ssRight, x, y);
  }
  void Release(TMouseButton button, int x, int y) { pot->MouseUp(button, 0, x, y); }
};

// Lpos adds 3 to the rounded offset value * 144 / range, so 50 gives 3 + 72 = 75. With Max 288
// each value is half a pixel, and the offset is rounded before the 3 is added: 1 gives 0.5, then
// 0, then 3; 5 gives 2.5, then 2, then 5.
TEST_F(PotFixture, ThumbPlacesRoundHalvesToEvenAndValuesClamp) {
  EXPECT_EQ(pot->BLeft(), 1);
  EXPECT_EQ(pot->BRight(), 159);
  EXPECT_EQ(pot->Lpos(0), 3);
  EXPECT_EQ(pot->Lpos(50), 75);
  EXPECT_EQ(pot->Lpos(100), 147);
  EXPECT_EQ(pot->TPos(75), 50);
  EXPECT_EQ(pot->TPos(-40), 0);
  EXPECT_EQ(pot->TPos(400), 100);
  pot->setMax(288);  // half a pixel a value
  EXPECT_EQ(pot->Lpos(1), 3);
  EXPECT_EQ(pot->Lpos(3), 5);
  EXPECT_EQ(pot->Lpos(5), 5);  // 2.5 to even: away from zero would give 6
}

// With Min equal to Max both conversions return 0 without dividing. Width 56 leaves no travel, so
// any pixel maps to Min and a drag cannot change the value.
TEST_F(PotFixture, AnEmptyRangeOrNoTravelNeverDivides) {
  pot->setMin(10);
  pot->setMax(10);
  EXPECT_EQ(pot->Lpos(10), 0);
  EXPECT_EQ(pot->TPos(50), 0);
  pot->setMax(100);
  pot->SetWidth(56);  // the thumb fills the track: no travel left
  EXPECT_EQ(pot->TPos(30), 10);
  Press(mbLeft, pot->TrackPos() + 2, 10);
  pot->MouseMove(ssLeft, 40, 10);
  Release(mbLeft, 40, 10);
  EXPECT_EQ(pot->Position(), 10);
}

// SValue divides the position by Divider, with 0 read as 1, then by ten to the power DecPT, and
// prints a point even under a locale with a decimal comma; 1500 / 2 / 1000 gives 0.750. The old
// locale is copied into a string because the pointer setlocale returns may be overwritten by the
// next call.
TEST(PotenciometrText, DisplayUsesAPointInEveryLocale) {
  struct Case {
    int decimals, divider, position;
    const char* text;
  } cases[] = {
      {2, 1, 50, "0.50"}, {0, 0, 7, "7"}, {1, 0, -25, "-2.5"}, {0, 4, 12, "3"}, {3, 2, 1500, "0.750"}};
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "cs_CZ.UTF-8");  // a decimal comma where it exists
  TPotenciometr pot(nullptr);
  pot.setMin(-1000);
  pot.setMax(10000);
  for (const Case& c : cases) {
    pot.DecPT = c.decimals;
    pot.Divider = c.divider;
    pot.setPosition(c.position);
    EXPECT_EQ(pot.SValue(), c.text) << c.decimals << " " << c.divider << " " << c.position;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

// For factors of 1 and above, each channel gains 32 times the factor: 100 + 32 = 132, 100 + 54.4 =
// 154, 100 + 64 = 164. clBtnFace passes through unresolved at factor 0 and comes back as an RGB
// value at 1.0.
TEST(PotenciometrColors, ShiftsByThirtyTwoTimesTheFactor) {
  struct Case {
    double factor;
    int channel;
  } cases[] = {{0.3, 0}, {1.7, 154}, {0.7, 54}, {1.0, 132}, {2.0, 164}};
  for (const Case& c : cases)
    EXPECT_EQ(MulColor(RGB(100, 100, 100), c.factor), RGB(c.channel, c.channel, c.channel)) << c.factor;
  EXPECT_EQ(MulColor(clBtnFace, 0), clBtnFace);  // unresolved
  EXPECT_EQ(MulColor(clBtnFace, 1.0), RGB(224, 224, 224));
  EXPECT_EQ(displaycolor(RGB(50, 100, 200), 168), RGB(218, 227, 72));
}

TEST_F(PotFixture, PositionIsClampedAndOnlyAChangeIsReported) {
  pot->setPosition(150);
  EXPECT_EQ(pot->Position(), 100);
  EXPECT_EQ(changes, 1);
  pot->setPosition(150);  // still differs from 100, but stores the same bound
  pot->setPosition(100);
  EXPECT_EQ(changes, 1);
  pot->setPosition(-5);
  EXPECT_EQ(pot->Position(), 0);
  pot->SetDef(30);
  EXPECT_EQ(pot->Position(), 30);
}

// From -100 to 100 in steps of 20 there are 11 marks; the first sits 5 pixels, half the thumb,
// right of Lpos(-100), and with TicksD 100 the marks at -100, 0 and 100 are long. With step 1,
// 0..100 is 100 steps and draws none, while 0..99 draws 100 marks.
TEST_F(PotFixture, TicksEveryTicksValuesUnlessAHundredOrMore) {
  pot->setMin(-100);
  pot->setMax(100);
  pot->SetTick(20);
  pot->TicksD = 100;
  auto marks = pot->TickMarks();
  ASSERT_EQ(marks.size(), 11u);
  EXPECT_EQ(marks.front().x, pot->Lpos(-100) + 5);
  int longTicks = 0;
  for (const auto& m : marks) longTicks += m.longTick;
  EXPECT_EQ(longTicks, 3);  // -100, 0 and 100
  pot->setMin(0);
  pot->SetTick(1);
  EXPECT_TRUE(pot->TickMarks().empty());
  pot->setMax(99);
  pot->SetTick(0);  // taken as 1
  EXPECT_EQ(pot->TickMarks().size(), 100u);
}

// A press right of the thumb steps by 1 at once. The timer then idles for five ticks, steps by 1 a
// tick up to tick 14, by 2 a tick up to tick 24, and by 4 a tick after that.
TEST_F(PotFixture, HoldingBesideTheThumbPagesThenRepeatsFaster) {
  pot->setMax(1000);
  Press(mbLeft, 100, 10);
  EXPECT_EQ(pot->Position(), 1);
  ASSERT_NE(pot->RepeatTimer(), nullptr);
  EXPECT_EQ(pot->RepeatTimer()->Interval(), 100);
  struct Checkpoint {
    int tick, position;
  } checkpoints[] = {{5, 1}, {6, 2}, {14, 10}, {15, 12}, {24, 30}, {25, 34}, {26, 38}};
  int tick = 0;
  for (const Checkpoint& c : checkpoints) {
    while (tick < c.tick) ++tick, pot->RepeatTimer()->Timer();
    EXPECT_EQ(pot->Position(), c.position) << "tick " << c.tick;
  }
  Release(mbLeft, 100, 10);
  EXPECT_EQ(clicks, 27);
  EXPECT_EQ(pot->RepeatTimer(), nullptr);
}

// The right button steps by IncremenPG, here 2, at once. After the same five idle ticks each tick
// adds ten times that, so tick 6 adds 20, and later steps stop at the lowered Max of 30.
TEST_F(PotFixture, TheRightButtonPagesTenTimesAfterTheFirstStepAndStopsAtMax) {
  pot->setMax(1000);
  pot->IncremenPG = 2;
  Press(mbRight, 100, 10);
  EXPECT_EQ(pot->Position(), 2);
  for (int i = 0; i < 6; ++i) pot->RepeatTimer()->Timer();
  EXPECT_EQ(pot->Position(), 22);
  pot->setMax(30);
  for (int i = 0; i < 3; ++i) pot->RepeatTimer()->Timer();
  EXPECT_EQ(pot->Position(), 30);
  Release(mbRight, 100, 10);
}

// The up button spans x 182..199 and the display 159..184, so x 183 is in both and the button
// wins. A click on the display alone resets the value to the default of 20.
TEST_F(PotFixture, SpinButtonsWinOverTheDisplayWhereTheyOverlap) {
  ASSERT_EQ(pot->UpRect(), Rect(182, 3, 199, 11));
  ASSERT_EQ(pot->DisplayRect(), Rect(159, 3, 184, 18));
  pot->SetDef(20);
  pot->setPosition(50);
  Press(mbLeft, 183, 5);  // up button and display both
  Release(mbLeft, 183, 5);
  EXPECT_EQ(pot->Position(), 51);
  Press(mbLeft, 190, 14);  // down button
  Release(mbLeft, 190, 14);
  EXPECT_EQ(pot->Position(), 50);
  Press(mbLeft, 170, 10);  // display alone
  Release(mbLeft, 170, 10);
  EXPECT_EQ(pot->Position(), 20);
}

// CANone empties the display rectangle, and presses where the display and buttons were start no
// timer and change nothing.
TEST_F(PotFixture, WithoutADisplayNeitherItNorTheSpinButtonsReact) {
  pot->SetDef(20);
  pot->setPosition(50);
  pot->SetCAlign(CANone);
  EXPECT_TRUE(pot->DisplayRect().IsEmpty());
  for (int x : {170, 190}) {
    Press(mbLeft, x, 5);
    EXPECT_EQ(pot->RepeatTimer(), nullptr);
    Release(mbLeft, x, 5);
  }
  EXPECT_EQ(pot->Position(), 50);
}

TEST_F(PotFixture, DraggingTheThumbFollowsTheMouse) {
  Press(mbLeft, 5, 10);  // on the thumb at 3: grabbed 2 pixels in
  pot->MouseMove(ssLeft, 77, 10);
  EXPECT_EQ(pot->Position(), 50);
  EXPECT_EQ(pot->RepeatTimer(), nullptr);
  Release(mbLeft, 77, 10);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
