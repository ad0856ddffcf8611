/*
 * Tests the button-like controls. Check boxes cycle their states and report each change through
 * OnClick. Radio buttons uncheck only the other radios under the same parent. Static text paints
 * its colour inside its border. Clicks go to the Qt button found inside each control's widget, so
 * each test sees what a real press does.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>

#include "platform/ui/CheckBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/StaticText.h"

namespace {

// The user's click, as the mouse or Space gives it.
void UserClick(TWinControl& control) { control.Widget()->findChild<QAbstractButton*>()->click(); }

// Each case lists the states that three clicks in a row give, starting from unchecked. Without
// grayed the box toggles between checked and unchecked. With grayed allowed it goes grayed,
// checked, unchecked.
TEST(CheckBoxTest, AClickCyclesTheStatesAndEveryChangeRunsClick) {
  struct Case {
    bool allowGrayed;
    std::vector<TCheckBoxState> states;
  };
  for (const Case& c :
       {Case{false, {cbChecked, cbUnchecked, cbChecked}}, Case{true, {cbGrayed, cbChecked, cbUnchecked}}}) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    box->SetAllowGrayed(c.allowGrayed);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    auto* qt = box->Widget()->findChild<QAbstractButton*>();
    for (size_t i = 0; i < c.states.size(); ++i) {
      UserClick(*box);
      EXPECT_EQ(box->State(), c.states[i]) << "grayed allowed " << c.allowGrayed << ", click " << i;
      // The Qt button reports checked for grayed as well, so only cbUnchecked shows as unchecked
      // there.
      EXPECT_EQ(qt->isChecked(), c.states[i] != cbUnchecked);
    }
    EXPECT_EQ(clicks, static_cast<int>(c.states.size()));
    // The first SetState(cbGrayed) moves away from the state the last click left (checked in one
    // case, unchecked in the other), so it fires OnClick once. The repeat changes nothing and must
    // not fire.
    box->SetState(cbGrayed);
    box->SetState(cbGrayed);
    EXPECT_EQ(clicks, static_cast<int>(c.states.size()) + 1)
        << "a change from code clicks, no change does not";
  }
}

// A check set between BeginLoad and EndLoad counts as restoring a stored value. OnClick stays
// silent even once the load has ended.
TEST(CheckBoxTest, AStoredCheckRunsNoClick) {
  TForm form(nullptr);
  form.BeginLoad();
  auto* box = new TCheckBox(&form);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);
  form.EndLoad();
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 0);
}

// Three radios share the left panel. A fourth sits alone on the right panel and stays checked
// throughout, which shows that grouping follows the parent, not the form or the owner.
TEST(RadioButtonTest, CheckingOneUnchecksTheOthersOfItsParentOnly) {
  TForm form(nullptr);
  auto* left = new TPanel(&form);
  left->SetParent(&form);
  auto* right = new TPanel(&form);
  right->SetParent(&form);
  std::vector<TRadioButton*> group;
  std::vector<int> clicks(3);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new TRadioButton(&form);
    radio->SetParent(left);
    radio->OnClick = [&clicks, i](TObject*) { ++clicks[i]; };
    group.push_back(radio);
  }
  auto* apart = new TRadioButton(&form);
  apart->SetParent(right);
  apart->SetChecked(true);

  // Checking from code also clicks, so clicks[0] becomes 1. The user's click on group[2] adds one
  // for it, and group[0] losing its check adds nothing, giving {1, 0, 1}.
  group[0]->SetChecked(true);
  UserClick(*group[2]);
  EXPECT_FALSE(group[0]->Checked());
  EXPECT_FALSE(group[1]->Checked());
  EXPECT_TRUE(group[2]->Checked());
  EXPECT_TRUE(apart->Checked());
  EXPECT_FALSE(group[0]->Widget()->findChild<QAbstractButton*>()->isChecked());
  EXPECT_EQ(clicks, (std::vector<int>{1, 0, 1})) << "only checking clicks";

  UserClick(*group[2]);
  EXPECT_TRUE(group[2]->Checked());
  EXPECT_EQ(clicks[2], 1) << "a click on the checked button changes nothing";
}

// Pixel (0,0) lies on the single border, drawn in the resolved clWindowFrame. Pixel (38,18) is the
// last pixel inside that one-pixel border of the 40 x 20 bounds, so it shows the control's colour.
TEST(StaticTextTest, DrawsItsColourInsideItsBorder) {
  TForm form(nullptr);
  auto* text = new TStaticText(&form);
  text->SetParent(&form);
  text->SetBounds(0, 0, 40, 20);
  text->SetColor(clRed);
  text->SetBorderStyle(sbsSingle);
  text->Repaint();
  QImage* buffer = text->BackBuffer();
  EXPECT_EQ(FromQColor(QColor(buffer->pixel(0, 0))), ColorToRGB(clWindowFrame));
  EXPECT_EQ(FromQColor(QColor(buffer->pixel(38, 18))), clRed);
}

}  // namespace
