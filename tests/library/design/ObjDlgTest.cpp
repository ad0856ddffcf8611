/*
 * Checks the skin design mode: one exact command-line word creates a global object dialog, and
 * while it lives, clicks on skinned controls select them instead of running them. The dialog binds
 * to a skinned panel, shows the selected control's bounds in four numeric fields and puts its
 * sizing box round that control on the panel. The fixture starts design mode before building the
 * form, so each new panel binds itself. TearDown frees the form first and then the dialog.
 */
#include <gtest/gtest.h>

#include <memory>

#include "library/MZControl.h"
#include "library/objDlg.h"
#include "platform/ui/Application.h"

namespace {

TEST(DesignModeTest, StartsOnlyForTheExactFirstParameter) {
  // Changes of case, surrounding spaces, a prefix and the empty string are all refused, and a
  // refusal creates no dialog.
  for (const char* parameter : {"Designing", "designing ", " designing", "DESIGNING", "design", ""}) {
    EXPECT_FALSE(StartSkinDesignMode(parameter)) << '"' << parameter << '"';
    EXPECT_FALSE(SkinDesignMode());
    EXPECT_EQ(MZObjDlg, nullptr);
  }
  ASSERT_TRUE(StartSkinDesignMode("designing"));
  ASSERT_NE(MZObjDlg, nullptr);
  EXPECT_TRUE(SkinDesignMode());
  EXPECT_EQ(SkinObjectDialog(), MZObjDlg);
  EXPECT_TRUE(MZObjDlg->Visible());
  EXPECT_EQ(MZObjDlg->Owner(), Application);  // freed with the program, never its main form
  EXPECT_NE(Application->MainForm(), MZObjDlg);
  // Deleting the dialog resets the global pointer to null, which also ends design mode.
  delete MZObjDlg;
  EXPECT_EQ(MZObjDlg, nullptr);
  EXPECT_FALSE(SkinDesignMode());
  EXPECT_EQ(SkinObjectDialog(), nullptr);
}

// Design mode with a window holding a skinned panel and two skinned buttons on it.
struct DesignFixture : testing::Test {
  std::unique_ptr<TForm> form;
  TMZPanel* panel;
  TMZControl* a;
  TMZControl* b;
  int clicks = 0;

  void SetUp() override {
    ASSERT_TRUE(StartSkinDesignMode("designing"));
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    panel = MakePanel();
    a = MakeButton(panel, 10, 20, 30, 15);
    b = MakeButton(panel, 60, 5, 20, 10);
  }
  void TearDown() override {
    // The form owns the panels and buttons, so resetting it frees them before the dialog is
    // deleted.
    form.reset();
    delete MZObjDlg;
  }
  TMZPanel* MakePanel() {
    auto* p = new TMZPanel(form.get());
    p->SetParent(form.get());
    p->SetBounds(0, 0, 300, 200);
    return p;
  }
  TMZControl* MakeButton(TWinControl* parent, int left, int top, int width, int height) {
    auto* button = new TMZControl(form.get());
    button->SetParent(parent);
    button->SetBounds(left, top, width, height);
    button->OnClick = [this](TObject*) { ++clicks; };
    return button;
  }
  static void ClickOn(TControl* control) {
    control->DeliverMouseDown(mbLeft, ssLeft, 3, 3);
    control->DeliverMouseUp(mbLeft, 0, 3, 3);
  }
  // Reads the dialog's four fields back as a rectangle, for comparison with control bounds.
  static TRect Fields() {
    return Bounds(MZObjDlg->posx->Value(), MZObjDlg->posy->Value(), MZObjDlg->posw->Value(),
                  MZObjDlg->posh->Value());
  }
};

TEST_F(DesignFixture, AClickSelectsTheControlInsteadOfRunningIt) {
  EXPECT_EQ(MZObjDlg->DesignedPanel(), panel);
  ClickOn(a);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(MZObjDlg->SelectedControl(), a);
  EXPECT_EQ(Fields(), Bounds(10, 20, 30, 15));
  EXPECT_EQ(MZObjDlg->ScB->Parent(), panel);
  EXPECT_EQ(MZObjDlg->ScB->frect(), a->BoundsRect());
  // The dialog filling its fields for b moves neither button.
  ClickOn(b);
  EXPECT_EQ(Fields(), Bounds(60, 5, 20, 10));
  EXPECT_EQ(b->BoundsRect(), Bounds(60, 5, 20, 10));
  EXPECT_EQ(a->BoundsRect(), Bounds(10, 20, 30, 15));
}

// Changing X moves the control and the box at once. Width and height wait in their fields and are
// applied with the next move, here the Y change, which accepts a negative value.
TEST_F(DesignFixture, TypingXOrYMovesAtOnceWhileWidthAndHeightWait) {
  ClickOn(a);
  MZObjDlg->posx->SetValue(40);
  EXPECT_EQ(a->BoundsRect(), Bounds(40, 20, 30, 15));
  EXPECT_EQ(MZObjDlg->ScB->frect(), a->BoundsRect());
  MZObjDlg->posw->SetValue(50);
  MZObjDlg->posh->SetValue(25);
  EXPECT_EQ(a->BoundsRect(), Bounds(40, 20, 30, 15));
  MZObjDlg->posy->SetValue(-7);  // no limits
  EXPECT_EQ(a->BoundsRect(), Bounds(40, -7, 50, 25));
}

// The box is pressed at (15, 10) and released at (25, 40), a shift of (10, 30). That moves a from
// (10, 20) to (20, 50) and writes the new place back to the fields.
TEST_F(DesignFixture, DraggingTheBoxMovesTheControlAndTheFields) {
  ClickOn(a);
  TScBox* box = MZObjDlg->ScB;
  box->MouseDown(mbLeft, ssLeft, 15, 10);
  box->MouseMove(ssLeft, 25, 40);
  box->MouseUp(mbLeft, 0, 25, 40);
  EXPECT_EQ(a->BoundsRect(), Bounds(20, 50, 30, 15));
  EXPECT_EQ(Fields(), a->BoundsRect());
}

TEST_F(DesignFixture, TheDialogWorksOnThePanelBoundLast) {
  // Creating another panel binds the dialog and its box to that panel.
  TMZPanel* second = MakePanel();
  EXPECT_EQ(MZObjDlg->DesignedPanel(), second);
  EXPECT_EQ(MZObjDlg->ScB->Parent(), second);
  // A transparent panel with a bitmap binds it again as it starts.
  TBitmap picture(40, 30);
  panel->SetTransparent(true);
  panel->Setbmp(picture);
  EXPECT_EQ(MZObjDlg->DesignedPanel(), panel);
  EXPECT_EQ(MZObjDlg->ScB->Parent(), panel);
  EXPECT_EQ(MZObjDlg->Image1->Picture().Width(), 40);
}

// When the bound panel is deleted, the dialog drops its binding and its selection and parks the
// box on its own Panel1. A click on a control of the first panel still selects that control.
TEST_F(DesignFixture, ABoundPanelThatGoesHandsTheBoxBack) {
  TMZPanel* second = MakePanel();
  TMZControl* c = MakeButton(second, 5, 5, 20, 20);
  ClickOn(c);
  delete second;
  ASSERT_NE(MZObjDlg, nullptr);
  EXPECT_EQ(MZObjDlg->DesignedPanel(), nullptr);
  EXPECT_EQ(MZObjDlg->SelectedControl(), nullptr);
  EXPECT_EQ(MZObjDlg->ScB->Parent(), MZObjDlg->Panel1);
  EXPECT_EQ(MZObjDlg->ScB->lcontrol(), nullptr);
  MZObjDlg->posx->SetValue(99);  // nothing selected: nothing to move
  ClickOn(a);
  EXPECT_EQ(MZObjDlg->SelectedControl(), a);
  EXPECT_EQ(Fields(), Bounds(10, 20, 30, 15));
  EXPECT_EQ(clicks, 0);
}

// Deleting the selected control clears the selection, so later field edits move nothing.
TEST_F(DesignFixture, ASelectedControlThatGoesIsForgotten) {
  ClickOn(b);
  delete b;
  EXPECT_EQ(MZObjDlg->SelectedControl(), nullptr);
  MZObjDlg->posx->SetValue(5);
  EXPECT_EQ(a->BoundsRect(), Bounds(10, 20, 30, 15));
}

}  // namespace
