#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/GraphicControl.h"
#include "platform/core/ScopeGuard.h"

namespace {

std::vector<std::string> events;

// A windowless control that notes what it sees below itself and what the mouse does to it.
class Probe : public TGraphicControl {
public:
  Probe(TWinControl* parent, const std::string& name, TRect bounds, TColor color) : TGraphicControl(parent) {
    SetName(name);
    SetParent(parent);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    SetColor(color);
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState s, int x, int y) { Note("down", s, x, y); };
    OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { Note("move", s, x, y); };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState s, int x, int y) { Note("up", s, x, y); };
    OnClick = [this](TObject*) { events.push_back(Name() + " click"); };
    OnMouseEnter = [this](TObject*) { events.push_back(Name() + " enter"); };
    OnMouseLeave = [this](TObject*) { events.push_back(Name() + " leave"); };
  }
  TColor seenBelow = -2;

protected:
  void Paint() override {
    seenBelow = Canvas().Pixels(0, 0);
    events.push_back(Name() + " paint");
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(Rect(-100, -100, 100, 100));  // the clip keeps it inside
  }

private:
  void Note(const char* what, TShiftState s, int x, int y) {
    events.push_back(Name() + " " + what + " " + std::to_string(x) + "," + std::to_string(y) +
                     ((s & ssLeft) ? " L" : ""));
  }
};

class Window : public TForm {
public:
  explicit Window(TComponent* owner) : TForm(owner) {
    SetColor(clWhite);
    SetBounds(0, 0, 60, 20);
  }

protected:
  void Paint() override {
    events.push_back("form paint");
    Canvas().Brush().SetColor(clRed);
    Canvas().FillRect(Rect(0, 0, 10, 20));
  }
};

class ControlTest : public testing::Test {
protected:
  void SetUp() override {
    events.clear();
    form = std::make_unique<Window>(nullptr);
    a = new Probe(form.get(), "A", Bounds(0, 0, 10, 10), clLime);
    b = new Probe(form.get(), "B", Bounds(5, 0, 10, 10), clBlue);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    QTest::mouseMove(W(), QPoint(55, 18));  // start over the bare form
    events.clear();
  }
  TColor Pixel(int x, int y) { return form->Canvas().Pixels(x, y); }
  QWidget* W() { return form->Widget(); }

  std::unique_ptr<Window> form;
  Probe* a;
  Probe* b;
};

TEST_F(ControlTest, PaintErasesThenPaintsTheFormThenGraphicChildrenInZOrder) {
  form->Repaint();
  EXPECT_EQ(events, (std::vector<std::string>{"form paint", "A paint", "B paint"}));
  EXPECT_EQ(a->seenBelow, clRed);   // the form's own paint lies under A
  EXPECT_EQ(b->seenBelow, clLime);  // and A under B
  EXPECT_EQ(Pixel(7, 2), clBlue);
  EXPECT_EQ(Pixel(20, 2), clWhite);  // children stay inside their bounds
  EXPECT_EQ(Pixel(7, 15), clRed);

  a->BringToFront();
  form->Update();
  EXPECT_EQ(Pixel(7, 2), clLime);
}

TEST_F(ControlTest, AnInvalidatedChildRepaintsOnlyItsOwnArea) {
  b->SetBounds(30, 0, 10, 10);
  form->Repaint();
  events.clear();
  b->SetBounds(40, 5, 10, 10);
  form->Update();
  // A lies wholly outside the old and new places of B, so it is left alone.
  EXPECT_EQ(events, (std::vector<std::string>{"form paint", "B paint"}));
  EXPECT_EQ(Pixel(32, 2), clWhite);
  EXPECT_EQ(Pixel(45, 10), clBlue);
}

TEST_F(ControlTest, DrawingOutsidePaintStaysThroughPaintEventsUntilDrawnAgain) {
  form->Repaint();
  QTest::qWait(20);
  const QImage before = form->BackBuffer()->copy();
  TCanvas& canvas = form->Canvas();
  canvas.Pen().SetMode(pmXor);
  canvas.Pen().SetColor(RGB(0x77, 0x77, 0x77));
  canvas.Brush().SetStyle(bsClear);
  canvas.Rectangle(2, 2, 50, 18);
  W()->repaint();  // an expose: shows the buffer, never repaints it
  EXPECT_NE(*form->BackBuffer(), before);
  canvas.Rectangle(2, 2, 50, 18);
  W()->repaint();
  EXPECT_EQ(*form->BackBuffer(), before);
  canvas.Pen().SetMode(pmCopy);
}

TEST_F(ControlTest, ThePressedChildKeepsTheMouseUntilReleaseWhileEnterAndLeaveFollowThePointer) {
  QTest::mouseMove(W(), QPoint(2, 2));
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mouseMove(W(), QPoint(12, 3));  // over B, A still holds the mouse
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 3));
  QTest::mouseMove(W(), QPoint(12, 4));  // no button: moves still arrive
  EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A move 2,2", "A down 2,2 L", "A leave", "B enter",
                                              "A move 12,3 L", "A up 30,3", "B move 7,4"}));
}

// A press whose release never came (a popup menu opened by the press took it) holds the mouse
// no longer: the next press goes to the control under it.
TEST_F(ControlTest, APressWhoseReleaseWentElsewhereDoesNotKeepTheMouse) {
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 2));
  EXPECT_EQ(events.back(), "B down 7,2 L");
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 2));
}

// A handler may free the control it belongs to (a button that closes what it sits on): nothing
// of it is touched after the click, and no context menu comes up for it.
TEST_F(ControlTest, AClickMayFreeItsOwnWindowlessControl) {
  auto* menu = new TPopupMenu(form.get());
  b->SetPopupMenu(menu);
  bool popped = false;
  menu->OnPopup = [&](TObject*) { popped = true; };
  a->OnClick = [this](TObject*) {
    events.push_back("A click");
    delete a;
    a = nullptr;
  };
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(events.back(), "A click") << "no mouse-up for a freed control";

  b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
    delete b;
    b = nullptr;
  };
  QTest::mouseClick(W(), Qt::RightButton, Qt::NoModifier, QPoint(12, 2));
  EXPECT_EQ(b, nullptr);
  EXPECT_FALSE(popped);
}

// A window that closed on a press (a dialog's file list on a double click) leaves the rest of
// that click to the window below: its moves come there without the button, its release not at
// all, so nothing there acts on a click it never had.
TEST_F(ControlTest, TheRestOfAClickThatClosedAnotherWindowDoesNotActHere) {
  QWidget dialog;
  dialog.resize(40, 40);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  dialog.hide();
  QTest::mouseMove(W(), QPoint(2, 2));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 2));
  EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A move 2,2"}));
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 2));
  EXPECT_EQ(std::count(events.begin(), events.end(), "A click"), 1) << "the next click is whole";
}

TEST_F(ControlTest, ClickNeedsAPressAndReleaseInsideTheSameControl) {
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 2));
  QTest::mouseClick(W(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  int clicks = 0;
  for (const std::string& e : events) clicks += e == "A click";
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTest, HiddenAndDisabledChildrenLetTheMouseThrough) {
  b->Hide();
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 2));
  a->SetEnabled(false);
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  for (const std::string& e : events) EXPECT_EQ(e.find(" down"), std::string::npos) << e;
}

TEST_F(ControlTest, TheHintOfTheControlUnderTheMouseReachesTheApplication) {
  std::vector<std::string> hints;
  Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint()); };
  a->SetHint("Play|Plays the take");
  form->SetHint("Studio");
  QTest::mouseMove(W(), QPoint(2, 2));
  QTest::mouseMove(W(), QPoint(30, 2));
  QTest::mouseMove(W(), QPoint(12, 2));  // B has none: its parent's counts
  Application->OnHint = nullptr;
  EXPECT_EQ(hints, (std::vector<std::string>{"Plays the take", "Studio"}));
}

TEST_F(ControlTest, AnExceptionInAHandlerIsShownAndTheLoopCarriesOn) {
  std::vector<std::string> shown;
  ScopedValue<TMessageBoxHook> box(Application->MessageBoxHook,
                                   [&](const std::string& text, const std::string&, uint32_t flags) {
                                     shown.push_back(text);
                                     EXPECT_EQ(flags, MB_OK | MB_ICONERROR);
                                     return IDOK;
                                   });
  a->OnClick = [](TObject*) { throw Exception("cannot open take.wav"); };
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 2));
  EXPECT_EQ(shown, std::vector<std::string>{"cannot open take.wav"});
  EXPECT_EQ(events.back(), "B up 7,2");
}

struct AlignCase {
  TAlign align;
  TRect expected;
  TRect leftBar;
};
void PrintTo(const AlignCase& c, std::ostream* out) {
  static const char* const names[] = {"alNone",  "alTop",    "alBottom", "alLeft",
                                      "alRight", "alClient", "alCustom"};
  *out << names[c.align];
}

// A control of 7 x 3 at (20, 6) beside a top bar of 5 and a left bar of 8 on a 60 x 20 form.
class AlignTest : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, TakesItsSideOfWhatTheEarlierAlignmentsLeft) {
  Window form(nullptr);
  auto* top = new TCustomControl(&form);
  top->SetParent(&form), top->SetHeight(5), top->SetAlign(alTop);
  auto* left = new TCustomControl(&form);
  left->SetParent(&form), left->SetWidth(8), left->SetAlign(alLeft);
  auto* probe = new TCustomControl(&form);
  probe->SetParent(&form);
  probe->SetBounds(20, 6, 7, 3);
  probe->SetAlign(GetParam().align);
  EXPECT_EQ(probe->BoundsRect(), GetParam().expected);
  EXPECT_EQ(left->BoundsRect(), GetParam().leftBar);
}

INSTANTIATE_TEST_SUITE_P(Control, AlignTest,
                         testing::Values(AlignCase{alNone, Bounds(20, 6, 7, 3), Rect(0, 5, 8, 20)},
                                         AlignCase{alTop, Rect(0, 5, 60, 8), Rect(0, 8, 8, 20)},
                                         AlignCase{alBottom, Rect(0, 17, 60, 20), Rect(0, 5, 8, 17)},
                                         AlignCase{alLeft, Rect(8, 5, 15, 20), Rect(0, 5, 8, 20)},
                                         AlignCase{alRight, Rect(53, 5, 60, 20), Rect(0, 5, 8, 20)},
                                         AlignCase{alClient, Rect(8, 5, 60, 20), Rect(0, 5, 8, 20)},
                                         AlignCase{alCustom, Bounds(20, 6, 7, 3), Rect(0, 5, 8, 20)}));

// The panel follows its children, and its own alignment decides which sides it may change;
// the parent places a custom-aligned child where its handler says.
TEST(ControlAutoSize, APanelTakesItsChildrensExtentOnTheSidesItsAlignmentLeavesFree) {
  Window form(nullptr);
  auto* panel = new TCustomControl(&form);
  panel->SetParent(&form);
  panel->SetBounds(2, 3, 40, 15);
  panel->SetAlign(alCustom);
  panel->SetAutoSize(true);
  EXPECT_EQ(panel->BoundsRect(), Bounds(2, 3, 40, 15));  // nothing on it yet
  auto* box = new TCustomControl(&form);
  box->SetParent(panel);
  box->SetBounds(30, 1, 20, 6);
  EXPECT_EQ(panel->BoundsRect(), Bounds(2, 3, 50, 7));
  auto* bar = new TCustomControl(&form);
  bar->SetParent(panel), bar->SetHeight(4), bar->SetAlign(alTop);
  EXPECT_EQ(bar->BoundsRect(), Rect(0, 0, 50, 4));
  EXPECT_EQ(panel->BoundsRect(), Bounds(2, 3, 50, 7));
  box->SetVisible(false);
  EXPECT_EQ(panel->BoundsRect(), Bounds(2, 3, 50, 4));

  form.OnAlignPosition = [](TWinControl*, TControl*, TRect& bounds) {
    bounds = Bounds(1, 2, bounds.Width(), bounds.Height());
  };
  form.Realign();
  EXPECT_EQ(panel->BoundsRect(), Bounds(1, 2, 50, 4));

  panel->SetAlign(alTop);  // now only its height follows the children
  box->SetVisible(true);
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 60, 7));
}

TEST(ControlLoading, ALayoutBuiltWhileLoadingIsAlignedOnceAtTheEnd) {
  Window form(nullptr);
  form.BeginLoad();
  auto* client = new TCustomControl(&form);
  client->SetParent(&form);
  client->SetAlign(alClient);
  EXPECT_EQ(client->Width(), 0);  // nothing reacts while loading
  form.EndLoad();
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 60, 20));
}

TEST(ControlOwnership, FreeingTheParentFreesItsChildrenAndTheOwnerForgetsThem) {
  Window form(nullptr);
  auto* panel = new TCustomControl(&form);
  panel->SetParent(&form);
  auto* inner = new TCustomControl(&form);  // owned by the form, parented by the panel
  inner->SetParent(panel);
  inner->SetName("Inner");
  delete panel;
  EXPECT_EQ(form.FindComponent("Inner"), nullptr);
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.ControlCount(), 0);
}

// Code that only holds Qt's widget (the active modal window) reaches the layer's control.
TEST(ControlOfWidget, AWindowedControlIsFoundFromItsWidgetAndAForeignWidgetFindsNone) {
  Window form(nullptr);
  auto* panel = new TCustomControl(&form);
  panel->SetParent(&form);
  EXPECT_EQ(TWinControl::OfWidget(form.Widget()), &form);
  EXPECT_EQ(TWinControl::OfWidget(panel->Widget()), panel);
  QWidget foreign;
  EXPECT_EQ(TWinControl::OfWidget(&foreign), nullptr);
  EXPECT_EQ(TWinControl::OfWidget(nullptr), nullptr);
}

}  // namespace
