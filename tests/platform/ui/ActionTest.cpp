/*
 * Tests the link between a TAction and its clients: a graphic control, a menu item and a check
 * box. The action's caption, hint, enabled, visible and checked values flow to linked clients, and
 * a click on a client executes the action. A link can be undone from either side, and a client
 * that took a value itself stops following it. The fixture creates one action and one 30 x 20
 * control, both owned by the form, so they are deleted along with it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Action.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/MenuItem.h"

namespace {

class ActionTest : public testing::Test {
protected:
  void SetUp() override {
    action = new TAction(&form);
    action->SetCaption("Play");
    action->SetHint("Play|Starts playback");
    // Counts executions so that each test can tell whether a click reached the action.
    action->OnExecute = [this](TObject*) { ++executed; };
    control = new TGraphicControl(&form);
    control->SetParent(&form);
    // The bounds must contain the point (5, 5) that ClickControl presses.
    control->SetBounds(0, 0, 30, 20);
  }
  // A left press and release at the same point inside the control make one click.
  void ClickControl() {
    control->DeliverMouseDown(mbLeft, ssLeft, 5, 5);
    control->DeliverMouseUp(mbLeft, 0, 5, 5);
  }
  TForm form{nullptr};
  TAction* action;
  TGraphicControl* control;
  int executed = 0;
};

TEST_F(ActionTest, AControlShowsTheActionsStateAndItsClickExecutesIt) {
  control->SetAction(action);
  EXPECT_EQ(control->Caption(), "Play");
  EXPECT_EQ(control->Hint(), "Play|Starts playback");
  action->SetCaption("Stop");
  action->SetEnabled(false);
  action->SetVisible(false);
  EXPECT_EQ(control->Caption(), "Stop");
  EXPECT_FALSE(control->Enabled());
  EXPECT_FALSE(control->Visible());
  action->SetEnabled(true);
  action->SetVisible(true);
  ClickControl();
  EXPECT_EQ(executed, 1);
}

// After SetCaption("Own") the control no longer follows; setting it back to the action's value
// "Stop" restores following, so "Go" arrives.
TEST_F(ActionTest, AValueTheControlTookItselfIsNoLongerFollowedUntilTheyAgreeAgain) {
  control->SetAction(action);
  control->SetCaption("Own");
  action->SetCaption("Stop");
  EXPECT_EQ(control->Caption(), "Own");
  control->SetCaption("Stop");
  action->SetCaption("Go");
  EXPECT_EQ(control->Caption(), "Go");
}

TEST_F(ActionTest, AnOnUpdateThatDisablesTheActionStopsTheClick) {
  control->SetAction(action);
  action->OnUpdate = [this](TObject*) { action->SetEnabled(false); };
  // Execute runs OnUpdate first; having disabled the action, it returns false without calling
  // OnExecute, and the disabled state reaches the control.
  EXPECT_FALSE(action->Execute());
  EXPECT_EQ(executed, 0);
  EXPECT_FALSE(control->Enabled());
}

TEST_F(ActionTest, AnOnClickOfTheControlsOwnReplacesTheAction) {
  control->SetAction(action);
  int own = 0;
  // The control's own OnClick runs in place of the action's OnExecute.
  control->OnClick = [&](TObject*) { ++own; };
  ClickControl();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(executed, 0);
}

TEST_F(ActionTest, EitherSideMayGoFirst) {
  control->SetAction(action);
  auto* item = new TMenuItem(&form);
  item->SetAction(action);
  EXPECT_EQ(action->ClientCount(), 2);
  delete item;
  EXPECT_EQ(action->ClientCount(), 1);

  // With no owner this action shares nothing with the form; when it is deleted the control must
  // drop both its action and its link.
  auto* other = new TAction(nullptr);  // another owner: only free-notification tells the control
  control->SetAction(other);
  EXPECT_EQ(action->ClientCount(), 0);
  delete other;
  EXPECT_EQ(control->Action(), nullptr);
  EXPECT_EQ(control->ActionLink(), nullptr);
  ClickControl();  // the click that went to the action runs nothing now
  EXPECT_EQ(executed, 0);
}

TEST_F(ActionTest, AStoredLayoutKeepsItsOwnValuesAndTakesTheRestFromTheAction) {
  TForm stored{nullptr};
  // Between BeginLoad and EndLoad a caption set before SetAction counts as stored and is kept,
  // while hint and enabled come from the action.
  stored.BeginLoad();
  auto* act = new TAction(&stored);
  act->SetCaption("Act");
  act->SetHint("Act hint");
  act->SetEnabled(false);
  int executions = 0;
  act->OnExecute = [&](TObject*) { ++executions; };
  auto* c = new TGraphicControl(&stored);
  c->SetParent(&stored);
  c->SetBounds(0, 0, 30, 20);
  c->SetCaption("Mine");
  c->SetAction(act);
  stored.EndLoad();
  EXPECT_EQ(c->Caption(), "Mine");
  EXPECT_EQ(c->Hint(), "Act hint");
  EXPECT_FALSE(c->Enabled());
  act->SetEnabled(true);
  c->DeliverMouseDown(mbLeft, ssLeft, 5, 5);
  c->DeliverMouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(executions, 1);
}

TEST_F(ActionTest, AMenuItemFollowsTheActionIncludingChecked) {
  TMenuItem item(&form);
  // Checked is set before the link is made, so SetAction itself must copy it to the item.
  action->SetChecked(true);
  item.SetAction(action);
  EXPECT_EQ(item.Caption(), "Play");
  EXPECT_TRUE(item.Checked());
  EXPECT_EQ(item.Hint(), "Play|Starts playback");
  action->SetChecked(false);
  action->SetEnabled(false);
  EXPECT_FALSE(item.Checked());
  EXPECT_FALSE(item.Enabled());
  action->SetEnabled(true);
  item.Click();
  EXPECT_EQ(executed, 1);
}

// An auto-check action shared by a check box and a menu item: a click on either turns the
// action over, and the action turns the other client; no client runs the action twice.
TEST_F(ActionTest, AnAutoCheckActionKeepsItsCheckBoxAndMenuItemInStep) {
  action->SetAutoCheck(true);
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetAction(action);
  TMenuItem item(&form);
  item.SetAction(action);

  // One toggle executes the action once, flips its checked state and reaches the menu item through
  // the action.
  box->Toggle();
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(action->Checked());
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(item.Checked());

  item.Click();
  EXPECT_EQ(executed, 2);
  EXPECT_FALSE(action->Checked());
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(item.Checked());

  // A change made in code reaches clients but runs no OnExecute, so the count stays 2.
  action->SetChecked(true);  // from code: the box follows without a click
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(executed, 2);
}

}  // namespace
