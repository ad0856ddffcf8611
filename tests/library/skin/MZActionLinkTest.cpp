/*
 * Tests TMZActionLink, which ties a skinned button's down state and image index to a TAction. The
 * link follows the action while the button's own value agrees with it, keeps values stored during
 * loading, runs an auto-check action once per click, and lets the action be deleted before the
 * button.
 */
#include <gtest/gtest.h>

#include "platform/ui/Action.h"
#include "tests/library/skin/SkinFixture.h"

namespace {

class MZActionLinkTest : public SkinTest {
protected:
  // Each test starts with a checked action of image index 3, owned by the fixture's form and not
  // yet bound.
  void SetUp() override {
    SkinTest::SetUp();
    action = new TAction(form);
    action->SetChecked(true);
    action->SetImageIndex(3);
  }
  TAction* action;
};

TEST_F(MZActionLinkTest, DownFollowsCheckedAndImageIndexTheImageWhileTheyAgree) {
  button->SetAction(action);
  ASSERT_NE(dynamic_cast<TMZActionLink*>(button->ActionLink()), nullptr);
  EXPECT_TRUE(button->getdown());
  EXPECT_EQ(button->ImageIndex(), 3);
  int paints = button->paints;
  action->SetChecked(false);
  EXPECT_FALSE(button->getdown());
  EXPECT_GT(button->paints, paints) << "Down repaints";

  // This agrees with the checked action, so the next change of Checked still carries over.
  button->setDown(true);  // the button's own value
  action->SetChecked(true);
  EXPECT_TRUE(button->getdown());
  action->SetChecked(false);
  EXPECT_FALSE(button->getdown()) << "they agreed again, so the link holds again";

  // Once the button's image index differs from the action's, a new action image index is no longer
  // copied.
  button->SetImgIndex(5);
  action->SetImageIndex(4);
  EXPECT_EQ(button->ImageIndex(), 5);
}

TEST_F(MZActionLinkTest, AStoredButtonKeepsDownAndAnImageOtherThanMinusOne) {
  struct Case {
    bool storedDown;
    int storedImage;
    bool down;
    int image;
  };
  // A stored image of -1 takes the action's 3, any other stored image including 0 is kept, and
  // down ends true in every case.
  for (Case c : {Case{false, -1, true, 3}, Case{true, 7, true, 7}, Case{false, 0, true, 0}}) {
    TForm stored(nullptr);
    stored.BeginLoad();
    auto* act = new TAction(&stored);
    act->SetChecked(true);
    act->SetImageIndex(3);
    auto* b = new TAlphaButton(&stored);
    b->SetParent(&stored);
    b->setDown(c.storedDown);
    b->SetImgIndex(c.storedImage);
    b->SetAction(act);
    stored.EndLoad();
    EXPECT_EQ(b->getdown(), c.down) << "stored image " << c.storedImage;
    EXPECT_EQ(b->ImageIndex(), c.image) << "stored image " << c.storedImage;
  }
}

TEST_F(MZActionLinkTest, ACheckButtonBoundToAnAutoCheckActionClicksItOverOnce) {
  int executed = 0;
  action->SetChecked(false);
  action->SetAutoCheck(true);
  action->OnExecute = [&](TObject*) { ++executed; };
  button->SetAction(action);  // replaces the fixture's OnClick
  button->SetBtStyle(BsCheckButton);
  button->DeliverMouseDown(mbLeft, ssLeft, 5, 5);
  button->DeliverMouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(button->getdown());
  EXPECT_TRUE(action->Checked());
}

TEST_F(MZActionLinkTest, TheActionGoingFirstLeavesTheButtonWhole) {
  button->SetAction(action);
  // Deleting the action must clear the button's reference, so the click afterwards runs without
  // it.
  delete action;
  EXPECT_EQ(button->Action(), nullptr);
  button->DeliverMouseDown(mbLeft, ssLeft, 5, 5);
  button->DeliverMouseUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(button->State(), LookState::Hot);
}

}  // namespace
