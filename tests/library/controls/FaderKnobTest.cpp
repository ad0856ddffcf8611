/*
 * Exercises two skinned controls through their public calls: a vertical fader whose value maps
 * linearly onto the pixels its thumb can travel, and a round knob whose value follows the angle of
 * the mouse round its centre. Each fixture builds its control with no owner and counts event
 * callbacks, so a test can check both the stored value and how often handlers fired. Mouse input
 * goes straight to MouseDown, MouseMove and MouseUp, and the repeat timer is fired by hand through
 * RepeatTimer()->Timer(), so no test waits on real time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "library/SkinBackground.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/ui/Panel.h"

namespace {

// A fader 101 pixels high with a 31-pixel thumb: travel 101 - 30 - 6 = 65.
struct FaderFixture : testing::Test {
  TImage thumb{nullptr};
  tPotVert fader{nullptr};
  int changes = 0, clicks = 0, moves = 0;
  void SetUp() override {
    thumb.SetAutoSize(true);
    thumb.Picture().SetSize(16, 31);
    fader.SetBounds(0, 0, 20, 101);
    fader.setGlyph(&thumb);
    fader.oncgange = [this](TObject*) { ++changes; };
    fader.OnClick = [this](TObject*) { ++clicks; };
    fader.OnMouseMove = [this](TObject*, TShiftState, int, int) { ++moves; };
  }
};

// From pixel to value, TPos(32) is 32 / 65 * 100 = 49.2, giving 49, and points above the top or
// below the travel clamp to 0 and 100.
TEST_F(FaderFixture, GeometryWithMinAtTheTop) {
  struct Case {
    int y, value;
  } cases[] = {{0, 0}, {65, 100}, {32, 49}, {-10, 0}, {200, 100}};
  for (const Case& c : cases) EXPECT_EQ(fader.TPos(c.y), c.value) << c.y;
  fader.setPosition(50);
  EXPECT_EQ(fader.TrackPos(), 32);  // 32.5 to even
  fader.setPosition(100);
  EXPECT_EQ(fader.TrackPos(), 65);

  // With Min equal to Max the range is empty: the thumb stays at the top, TPos returns 0 instead
  // of dividing, and setPosition(0) is clamped up to 5.
  fader.setMin(5);
  fader.setMax(5);
  EXPECT_EQ(fader.TrackPos(), 0);
  EXPECT_EQ(fader.TPos(40), 0);
  fader.setPosition(fader.TPos(40));
  EXPECT_EQ(fader.Position(), 5);
}

// Height 36 leaves 36 - 30 - 6 = 0 pixels of travel and height 20 leaves a negative travel; in
// both cases the thumb stays at the top, any pixel maps to Min, and a drag cannot move the value.
TEST_F(FaderFixture, NoTravelMeansTopAndMin) {
  fader.setMin(10);
  fader.SetHeight(36);  // exactly the thumb and its margins
  fader.setPosition(60);
  EXPECT_EQ(fader.TrackPos(), 0);
  EXPECT_EQ(fader.TPos(20), 10);
  fader.SetHeight(20);
  fader.MouseDown(mbLeft, ssLeft, 5, 2);
  fader.MouseMove(ssLeft, 5, 30);
  fader.MouseUp(mbLeft, 0, 5, 30);
  EXPECT_EQ(fader.Position(), 10);
}

// setPosition(150) stores the bound 100 and fires oncgange once; setting 100 again stores nothing
// new and fires nothing.
TEST_F(FaderFixture, ClampsAndReportsOnlyChanges) {
  fader.setPosition(150);
  EXPECT_EQ(fader.Position(), 100);
  fader.setPosition(100);
  EXPECT_EQ(changes, 1);
  // Raising Min above the stored value does not move that value.
  fader.setMin(120);  // not clamped again
  EXPECT_EQ(fader.Position(), 100);
}

// With the thumb at 0..30, a press at 80 lands below it, so it steps by 1 at once and then starts
// a repeat timer whose first interval is 400 and later ones 50.
TEST_F(FaderFixture, HoldingBelowTheThumbStepsThenRepeatsFaster) {
  fader.MouseDown(mbLeft, ssLeft, 5, 80);
  EXPECT_EQ(fader.Position(), 1);
  ASSERT_NE(fader.RepeatTimer(), nullptr);
  EXPECT_EQ(fader.RepeatTimer()->Interval(), 400);
  fader.RepeatTimer()->Timer();
  EXPECT_EQ(fader.Position(), 2);
  EXPECT_EQ(fader.RepeatTimer()->Interval(), 50);
  fader.RepeatTimer()->Timer();
  EXPECT_EQ(fader.Position(), 3);
  fader.MouseMove(ssLeft, 5, 10);  // no drag: moves do nothing
  EXPECT_EQ(fader.Position(), 3);
  EXPECT_EQ(moves, 0);
  // Release stops and frees the timer and fires OnClick once.
  fader.MouseUp(mbLeft, 0, 5, 80);
  EXPECT_EQ(fader.RepeatTimer(), nullptr);
  EXPECT_EQ(clicks, 1);

  // At 99 the thumb top is 99 * 65 / 100 = 64.35, so 64, and a press at 0 is above it and steps
  // down.
  fader.setPosition(99);
  fader.MouseDown(mbLeft, ssLeft, 5, 0);  // above the thumb
  EXPECT_EQ(fader.Position(), 98);
  fader.MouseUp(mbLeft, 0, 5, 0);
  fader.setPosition(100);
  fader.MouseDown(mbLeft, ssLeft, 5, 99);  // below a thumb at 65..96
  ASSERT_NE(fader.RepeatTimer(), nullptr);
  fader.RepeatTimer()->Timer();
  EXPECT_EQ(fader.Position(), 100);  // stops at Max
}

// A press on the thumb starts a drag and no timer. The thumb keeps the 5-pixel grab offset, so the
// mouse at 37 puts its top at 32 and the value at TPos(32) = 49. Only drag moves fire OnMouseMove.
TEST_F(FaderFixture, DraggingTheThumbFollowsTheMouse) {
  fader.MouseDown(mbLeft, ssLeft, 5, 5);  // on the thumb, 5 below its top
  EXPECT_EQ(fader.Position(), 0);
  EXPECT_EQ(fader.RepeatTimer(), nullptr);
  fader.MouseMove(ssLeft, 5, 5 + 32);
  EXPECT_EQ(fader.Position(), 49);
  fader.MouseMove(ssLeft, 5, 500);
  EXPECT_EQ(fader.Position(), 100);
  EXPECT_EQ(moves, 2);
  fader.MouseUp(mbLeft, 0, 5, 500);
  fader.MouseMove(0, 5, 5);
  EXPECT_EQ(fader.Position(), 100);
  EXPECT_EQ(clicks, 1);
}

// A skinned container paints its background under the fader and the knob.
class Skinned : public TPanel, public ISkinBackground {
public:
  using TPanel::TPanel;
  std::vector<TRect> asked;
  // Records each rectangle it is asked for and fills it red in the canvas's own coordinates,
  // starting at (0, 0).
  void DrawTo(TCanvas& canvas, const TRect& rect) override {
    asked.push_back(rect);
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(Rect(0, 0, rect.Width(), rect.Height()));
  }
};

// The fader asks its skinned parent for exactly its own bounds, so the red fill shows at its
// corner (10, 20) except where the 16-pixel thumb is drawn, centred 2 pixels in.
TEST_F(FaderFixture, PaintsTheSkinnedParentsBackgroundUnderItself) {
  Skinned panel(nullptr);
  panel.SetBounds(0, 0, 100, 150);
  fader.SetParent(&panel);
  fader.SetBounds(10, 20, 20, 101);
  panel.Repaint();
  ASSERT_FALSE(panel.asked.empty());
  EXPECT_EQ(panel.asked.back(), fader.BoundsRect());
  EXPECT_EQ(panel.Canvas().Pixels(10, 20), clRed);
  EXPECT_EQ(panel.Canvas().Pixels(12, 20), clWhite);  // the thumb at (2, 0)
  // Detaches the fader so it is no longer a child of the local panel when that panel is destroyed
  // at the end of the test.
  fader.SetParent(nullptr);
}

// A pan knob: -140..140, 0 straight up, 41 x 41 so the centre is (20, 20).
struct KnobFixture : testing::Test {
  TCPot knob{nullptr};
  int changes = 0;
  void SetUp() override {
    knob.SetBounds(0, 0, 41, 41);
    knob.SetInt(KnobInt::Min, -140);
    knob.SetInt(KnobInt::Max, 140);
    knob.SetInt(KnobInt::PtOffset, 90);
    knob.SetInt(KnobInt::Radius, 11);
    knob.onChange = [this](TObject*) { ++changes; };
  }
};

// GetRPos gives the bearing in degrees from the centre (20, 20), clockwise from straight up in
// screen coordinates where y grows downward.
TEST_F(KnobFixture, AngleOfAMousePoint) {
  EXPECT_EQ(knob.GetRPos(20, 0), 0);
  EXPECT_EQ(knob.GetRPos(40, 20), 90);
  EXPECT_EQ(knob.GetRPos(20, 40), 180);
  EXPECT_EQ(knob.GetRPos(0, 20), 270);
}

// Each move sets the value to 60 plus the turn since the press, wrapped by 360 and then clamped:
// 60 + 90 = 150 clamps to 140, 60 + 180 = 240 wraps to -120, and 60 + 270 = 330 wraps to -30.
TEST_F(KnobFixture, DragTurnsByTheChangeInAngle) {
  knob.SetInt(KnobInt::Position, 60);
  knob.MouseDown(mbLeft, ssLeft, 20, 0);  // pressing does not make it jump
  EXPECT_EQ(knob.Position(), 60);
  EXPECT_EQ(knob.Look(), LookState::Pressed);
  knob.MouseMove(ssLeft, 40, 20);  // a quarter turn clockwise, limited to max
  EXPECT_EQ(knob.Position(), 140);
  knob.MouseMove(ssLeft, 20, 40);  // across the bottom: 240 wraps to -120
  EXPECT_EQ(knob.Position(), -120);
  knob.MouseMove(ssLeft, 0, 20);
  EXPECT_EQ(knob.Position(), -30);
  knob.MouseUp(mbLeft, 0, 0, 20);
  EXPECT_EQ(knob.Look(), LookState::Hot);
  EXPECT_EQ(changes, 5);  // press, three moves, release

  knob.MouseMove(0, 40, 20);  // no button held
  EXPECT_EQ(knob.Position(), -30);
}

// SetInt and SetRPos clamp to the range without firing onChange, and setRange does not store its
// argument as given: 9 reads back as 5 and 0 as 2.
TEST_F(KnobFixture, SettersClampWithoutEvents) {
  knob.SetInt(KnobInt::Position, 500);
  EXPECT_EQ(knob.Position(), 140);
  knob.SetRPos(-200);  // wraps to 160, then clamps
  EXPECT_EQ(knob.Position(), 140);
  EXPECT_EQ(changes, 0);
  knob.setRange(9);
  EXPECT_EQ(knob.range(), 5);
  knob.setRange(0);
  EXPECT_EQ(knob.range(), 2);
}

// The 6 x 6 pointer is centred on the radius-11 circle round (20, 20). At 0 its centre is (20, 9),
// so its top-left is (17, 6); at 90 its centre is (31, 20), giving (28, 17).
TEST_F(KnobFixture, PointerSitsOnTheCircleAtTheValue) {
  TBitmap pointer(6, 6);
  struct Case {
    int position;
    TPoint topLeft;
  } cases[] = {{0, {17, 6}}, {90, {28, 17}}, {-90, {6, 17}}};
  for (const Case& c : cases) {
    knob.SetInt(KnobInt::Position, c.position);
    EXPECT_EQ(knob.PointerTopLeft(pointer), c.topLeft) << c.position;
  }
}

}  // namespace
