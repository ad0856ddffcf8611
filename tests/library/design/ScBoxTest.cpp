/*
 * Checks a sizing box that frames a linked control with eight handle squares, and a point marker
 * that can own two handles. The box draws its outline over the form during a drag, applies the new
 * bounds to the control only on release and reports each step through OnMove. Points are placed
 * with SetPos and moved with mouse calls on themselves or their handles. The point mode decides
 * whether its handles are created, hidden, kept or freed.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <array>
#include <vector>

#include "library/ScBox.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Form.h"

namespace {

// A windowless control that counts its paints.
class Target : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  int paints = 0;

protected:
  void Paint() override {
    ++paints;
    Canvas().Brush().SetColor(clBlue);
    Canvas().FillRect(ClientRect());
  }
};

using Move = std::array<int, 3>;

// A box with PtSize 8 on a form, linked to a 40 x 20 control at (100, 50).
struct BoxFixture : testing::Test {
  TForm form{nullptr};
  Target* target;
  TScBox* box;
  std::vector<Move> moves;

  void SetUp() override {
    form.SetBounds(0, 0, 320, 200);
    form.SetColor(RGB(40, 80, 120));
    target = new Target(&form);
    target->SetParent(&form);
    target->SetBounds(100, 50, 40, 20);
    box = new TScBox(&form);
    box->SetPtSize(8);
    box->SetColor(clWhite);
    box->SetParent(&form);
    box->OnMove = [this](TObject*, int x, int y, int mode) { moves.push_back({x, y, mode}); };
    box->setcontrol(target);
  }
  QImage Area(const TRect& r) { return form.BackBuffer()->copy(r.Left, r.Top, r.Width(), r.Height()); }
};

// With PtSize 8 the box reaches half a square, 4 pixels, past each side, so the control at (100,
// 50, 40, 20) gets a box at (96, 46, 48, 28). Handle 5 is the square round the control's
// bottom-right corner, (44, 24) in box coordinates.
TEST_F(BoxFixture, LinkingFitsTheBoxRoundTheControl) {
  EXPECT_EQ(box->BoundsRect(), Bounds(96, 46, 48, 28));
  EXPECT_EQ(box->frect(), target->BoundsRect());
  EXPECT_EQ(moves, (std::vector<Move>{{100, 50, 1}}));
  EXPECT_EQ(box->FPts(5), Rect(40, 20, 48, 28));  // centred on the control's bottom right
}

// A press on the body and a move of (10, 5) shift only the drag rectangle FBox. On release the box
// and the control move, and OnMove reports the old origin with mode 0, then the new origin with
// mode 1 and then mode 2.
TEST_F(BoxFixture, DraggingMovesBoxAndControlOnlyOnRelease) {
  moves.clear();
  form.Repaint();
  int paints = target->paints;
  box->MouseDown(mbLeft, ssLeft, 24, 14);
  box->MouseMove(ssLeft, 34, 19);
  EXPECT_EQ(box->BoundsRect(), Bounds(96, 46, 48, 28));
  EXPECT_EQ(target->BoundsRect(), Bounds(100, 50, 40, 20));
  EXPECT_EQ(box->FBox(), Rect(110, 55, 150, 75));
  EXPECT_EQ(target->paints, paints);  // the outline is drawn over it, not by repainting it
  box->MouseUp(mbLeft, 0, 34, 19);
  EXPECT_EQ(box->BoundsRect(), Bounds(106, 51, 48, 28));
  EXPECT_EQ(target->BoundsRect(), Bounds(110, 55, 40, 20));
  EXPECT_EQ(moves, (std::vector<Move>{{100, 50, 1}, {100, 50, 0}, {110, 55, 1}, {110, 55, 2}}));
}

// Dragging far away and back, then releasing, must restore the pixels under the far outline once
// the form updates.
TEST_F(BoxFixture, OutlinesPassedDuringTheDragAreErased) {
  form.Repaint();
  TRect far{156, 91, 204, 119};  // the box dragged by (60, 40), away from its start and end
  QImage before = Area(far);
  box->MouseDown(mbLeft, ssLeft, 24, 14);
  box->MouseMove(ssLeft, 84, 54);
  EXPECT_NE(Area(far), before);  // the outline is there
  box->MouseMove(ssLeft, 34, 19);
  box->MouseUp(mbLeft, 0, 34, 19);
  form.Update();
  EXPECT_EQ(Area(far), before);
}

// Handles run anticlockwise from the top-left: 1 top-left, 2 left, 3 bottom-left, 4 bottom, 5
// bottom-right, 6 right, 7 top-right, 8 top. A drag of (10, 10) moves only their own edges, and
// FHit returns to -1 on release.
TEST_F(BoxFixture, EachHandleMovesItsOwnEdges) {
  struct Case {
    int handle;
    TRect box;
  } cases[] = {
      {1, {110, 60, 140, 70}}, {2, {110, 50, 140, 70}}, {3, {110, 50, 140, 80}}, {4, {100, 50, 140, 80}},
      {5, {100, 50, 150, 80}}, {6, {100, 50, 150, 70}}, {7, {100, 60, 150, 70}}, {8, {100, 60, 140, 70}},
  };
  for (const Case& c : cases) {
    target->SetBounds(100, 50, 40, 20);
    box->setcontrol(target);
    TRect square = box->FPts(c.handle);
    int x = square.Left + 4, y = square.Top + 4;
    box->MouseDown(mbLeft, ssLeft, x, y);
    ASSERT_EQ(box->FHit(), c.handle);
    box->MouseMove(ssLeft, x + 10, y + 10);
    EXPECT_EQ(box->FBox(), c.box) << c.handle;
    EXPECT_EQ(target->BoundsRect(), Bounds(100, 50, 40, 20)) << c.handle;
    box->MouseUp(mbLeft, 0, x + 10, y + 10);
    EXPECT_EQ(target->BoundsRect(), c.box) << c.handle;
    EXPECT_EQ(box->FHit(), -1);
  }
}

// RSize puts the drag rectangle's top-left at (-13, 13) at its 40 x 20 size. With step 8 each edge
// is truncated toward zero: -13 becomes -8, 13 becomes 8, 27 becomes 24 and 33 becomes 32.
TEST_F(BoxFixture, EdgesSnapToTheStepTowardZero) {
  struct Case {
    int step;
    TRect box;
  } cases[] = {{8, {-8, 8, 24, 32}}, {0, {-13, 13, 27, 33}}, {1, {-13, 13, 27, 33}}};
  for (const Case& c : cases) {
    box->SetStep(c.step);
    box->MouseDown(mbLeft, ssLeft, 24, 14);
    box->RSize(-13, 13);
    EXPECT_EQ(box->FBox(), c.box) << c.step;
    box->MouseUp(mbLeft, 0, 0, 0);
    target->SetBounds(100, 50, 40, 20);
    box->setcontrol(target);
  }
}

// Dragging handle 5 72 pixels left puts the right edge at 68, left of the left edge at 100. On
// release the control gets the normalised span 68..100.
TEST_F(BoxFixture, ABoxDraggedInsideOutGivesTheControlTheBoxItEncloses) {
  box->MouseDown(mbLeft, ssLeft, 42, 22);  // handle 5
  box->MouseMove(ssLeft, -30, 22);
  EXPECT_GT(box->FBox().Left, box->FBox().Right);
  box->MouseUp(mbLeft, 0, -30, 22);
  EXPECT_EQ(target->BoundsRect(), Rect(68, 50, 100, 70));
}

// InPt tests handles from 1 upward and leaves each square's right and bottom edges out, so (7, 7)
// is inside handle 1's square 0..8 and (8, 7) misses. A hit stores the offset within the square in
// FOfs. On a 4 x 4 control the squares overlap and the lowest index wins.
TEST_F(BoxFixture, HandlesAreFoundInIndexOrderWithRightAndBottomEdgesOutside) {
  EXPECT_EQ(box->InPt(7, 7), 1);
  EXPECT_EQ(box->FOfs(), (TPoint{7, 7}));
  EXPECT_EQ(box->InPt(8, 7), 0);
  EXPECT_EQ(box->InPt(7, 8), 0);
  EXPECT_EQ(box->FOfs(), (TPoint{7, 7}));  // a miss leaves it
  EXPECT_EQ(box->InPt(44, 24), 5);
  EXPECT_EQ(box->FOfs(), (TPoint{4, 4}));
  target->SetBounds(10, 10, 4, 4);  // squares overlap on a small control
  box->setcontrol(target);
  EXPECT_EQ(box->InPt(1, 3), 1);
}

// Once the linked control is deleted the box forgets it, and a drag moves only the box.
TEST_F(BoxFixture, ALinkedControlThatGoesIsForgotten) {
  delete target;
  EXPECT_EQ(box->lcontrol(), nullptr);
  box->MouseDown(mbLeft, ssLeft, 24, 14);
  box->MouseMove(ssLeft, 34, 19);
  box->MouseUp(mbLeft, 0, 34, 19);
  EXPECT_EQ(box->BoundsRect(), Bounds(106, 51, 48, 28));
}

TEST_F(BoxFixture, LinkingAnotherControlEnablesTheOneBeforeUnlessTheBuildSaysNot) {
  auto* other = new Target(&form);
  other->SetParent(&form);
  target->SetEnabled(false);
  box->setcontrol(other);
  EXPECT_TRUE(target->Enabled());
  other->SetEnabled(false);
  box->SetEnablesUnlinked(false);
  box->setcontrol(target);
  EXPECT_FALSE(other->Enabled());
}

// A point at (100, 100) with handles, on a form.
struct PointFixture : testing::Test {
  // The form is a raw pointer deleted in TearDown; a test that deletes it sets it to null.
  TForm* form = new TForm(nullptr);
  tScPoint* point;
  void SetUp() override {
    form->SetBounds(0, 0, 240, 200);
    point = new tScPoint(form);
    point->SetParent(form);
    point->SetBounds(0, 0, 8, 8);
    point->SetPos({100, 100});
  }
  void TearDown() override { delete form; }
};

// FAngle is the bearing of handle 1 from the point, clockwise from up, so (130, 100), due right,
// is 90. setAngle(180) swings the handle below the point at the same distance of 30.
TEST_F(PointFixture, AngleIsTheBearingOfHandleOne) {
  EXPECT_EQ(point->FAngle(), 0);
  point->setPtMode(ptBezi);
  ASSERT_NE(point->FAux1(), nullptr);
  point->FAux1()->SetPos({130, 100});
  EXPECT_EQ(point->FAngle(), 90);
  point->setAngle(180);
  EXPECT_EQ(point->FAux1()->FPos(), (TPoint{100, 130}));
  EXPECT_EQ(point->FAux1()->getPos(), (TPoint{100, 130}));
}

// Handle 1 is dragged from (130, 100) to (130, 130). In ptSmooth, handle 2 goes to the point minus
// 30 along the unit vector toward handle 1, that is (100 - 21.2, 100 - 21.2), rounded to (79, 79).
// In ptBezi it stays where it was.
TEST_F(PointFixture, InSmoothModeDraggingOneHandleSwingsTheOther) {
  for (tPtMode mode : {ptSmooth, ptBezi}) {
    point->setPtMode(ptNormal);
    point->setPtMode(mode);
    point->setActive(true);
    tScPoint* h1 = point->FAux1();
    tScPoint* h2 = point->FAux2();
    h1->SetPos({130, 100});
    h2->SetPos({70, 100});
    h1->MouseDown(mbLeft, ssLeft, 3, 3);
    h1->MouseMove(ssLeft, 3, 33);
    h1->MouseUp(mbLeft, 0, 3, 33);
    EXPECT_EQ(h1->getPos(), (TPoint{130, 130}));
    // On the line from handle 1 through the point, at its old distance of 30.
    TPoint expected = mode == ptSmooth ? TPoint{79, 79} : TPoint{70, 100};
    EXPECT_EQ(h2->getPos(), expected) << mode;
  }
}

// The studio makes no mapping: a point then follows the mouse to the pixel; with a mapping it
// lands on the grid near it. Any move hands the cursor back to the controls.
TEST_F(PointFixture, ADragSnapsOnlyToAMappingsGridAndEveryMoveClearsTheScreenCursor) {
  // The first pass uses no mapping and the second a default TScr, whose grid pulls 98 and 99 to
  // 96.
  TScr scr;
  for (TScr* mapping : {static_cast<TScr*>(nullptr), &scr}) {
    point->SetPos({100, 100});
    point->SetScr(mapping);
    SetScreenCursor(crHourGlass);
    point->MouseMove(0, 4, 4);
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    point->MouseDown(mbLeft, ssLeft, 4, 4);
    point->MouseMove(ssLeft, 2, 3);  // centre (98, 99): 2 and 3 pixels from the grid line at 96
    point->MouseUp(mbLeft, 0, 2, 3);
    EXPECT_EQ(point->getPos(), (mapping ? TPoint{96, 96} : TPoint{98, 99}));
  }
}

// ptFX creates handles mastered by the point and parented to the form. ptnone keeps the same
// objects, and ptNormal frees both, removing them from the form.
TEST_F(PointFixture, NoneKeepsTheHandlesAndNormalFreesThem) {
  point->setPtMode(ptFX);
  tScPoint* h1 = point->FAux1();
  EXPECT_EQ(h1->FMaster(), point);
  EXPECT_EQ(h1->Parent(), form);
  EXPECT_FALSE(h1->Visible());  // hidden while the point is not active
  point->setPtMode(ptnone);
  EXPECT_EQ(point->FAux1(), h1);
  int controls = form->ControlCount();
  point->setPtMode(ptNormal);
  EXPECT_EQ(point->FAux1(), nullptr);
  EXPECT_EQ(point->FAux2(), nullptr);
  EXPECT_EQ(form->ControlCount(), controls - 2);
}

// Run under AddressSanitizer, these catch a handle freed twice.
TEST_F(PointFixture, HandlesGoOnceWithTheirParent) {
  point->setPtMode(ptBezi);
  delete form;
  form = nullptr;
}

// Deleting the point removes it and both its handles from the form.
TEST_F(PointFixture, HandlesGoOnceWithTheirPoint) {
  point->setPtMode(ptBezi);
  int controls = form->ControlCount();
  delete point;
  EXPECT_EQ(form->ControlCount(), controls - 3);
}

}  // namespace
