/*
 * Checks the check-mark rules of menu items. Checking a radio item clears only the checked radio
 * items that share its GroupIndex and its parent. AutoCheck flips a plain item but only ever sets
 * a radio item, and the new state is in place before OnClick runs. BuildQtMenu carries checks into
 * QActions, and each radio group gets a shared exclusive QActionGroup. All items are owned by a
 * plain TComponent, so they go when the fixture does.
 */
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QMenu>

#include "platform/ui/PopupMenu.h"

namespace {

class MenuCheckTest : public testing::Test {
protected:
  // Adds an item under parent with the given radio flag and group; the owner, not the parent,
  // frees it.
  TMenuItem* AddItem(TMenuItem* parent, const std::string& caption, bool radio, int group) {
    auto* item = new TMenuItem(&owner);
    item->SetCaption(caption);
    item->SetRadioItem(radio);
    item->SetGroupIndex(group);
    parent->Add(item);
    return item;
  }
  TComponent owner{nullptr};
  TPopupMenu* menu = new TPopupMenu(&owner);
};

TEST_F(MenuCheckTest, CheckingARadioItemUnchecksOnlyTheRadioItemsOfItsGroupUnderItsParent) {
  TMenuItem* root = menu->Items();
  TMenuItem* zero = AddItem(root, "0", true, 1);
  TMenuItem* one = AddItem(root, "1 s", true, 1);
  TMenuItem* otherGroup = AddItem(root, "other group", true, 2);
  TMenuItem* plain = AddItem(root, "plain", false, 1);
  TMenuItem* sub = AddItem(root, "sub", false, 0);
  TMenuItem* elsewhere = AddItem(sub, "elsewhere", true, 1);
  // These four can all be checked at once: zero is the only checked radio item of group 1 under
  // root, and elsewhere sits under another parent.
  for (TMenuItem* item : {zero, otherGroup, plain, elsewhere}) item->SetChecked(true);

  // one shares radio kind, group 1 and parent with zero, so zero loses its check; otherGroup
  // (group 2), plain (not radio) and elsewhere (under sub) keep theirs.
  one->SetChecked(true);
  EXPECT_FALSE(zero->Checked());
  EXPECT_TRUE(one->Checked());
  EXPECT_TRUE(otherGroup->Checked());
  EXPECT_TRUE(plain->Checked());
  EXPECT_TRUE(elsewhere->Checked());

  // A checked item that joins the group takes the check over.
  otherGroup->SetGroupIndex(1);
  // Moving the checked otherGroup into group 1 makes it the group's checked item, so one is
  // cleared.
  EXPECT_FALSE(one->Checked());
  EXPECT_TRUE(otherGroup->Checked());
}

TEST_F(MenuCheckTest, AutoCheckTurnsAPlainItemOverAndLeavesARadioItemChecked) {
  struct Case {
    bool radio, before, after;
  };
  // Rows give radio, check before, expected check after: a plain item toggles both ways, a radio
  // item ends checked either way.
  for (Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, true},
                 Case{true, true, true}}) {
    TMenuItem* item = AddItem(menu->Items(), "x", c.radio, 1);
    item->SetChecked(c.before);
    item->SetAutoCheck(true);
    // Starts opposite to the expected value, so a handler that never ran fails the second check.
    bool checkedInHandler = !c.after;
    item->OnClick = [&](TObject*) { checkedInHandler = item->Checked(); };
    item->Click();
    EXPECT_EQ(item->Checked(), c.after) << "radio " << c.radio << " before " << c.before;
    EXPECT_EQ(checkedInHandler, c.after) << "the handler sees the new check";
    // Freed so the next case's radio item is alone in group 1 and no earlier item interferes.
    delete item;
  }
}

TEST_F(MenuCheckTest, TheQtMenuShowsChecksAndRadioMarks) {
  TMenuItem* root = menu->Items();
  AddItem(root, "check", false, 0)->SetChecked(true);
  AddItem(root, "radio", true, 1)->SetChecked(true);
  AddItem(root, "radio off", true, 1);
  QMenu qmenu;
  root->BuildQtMenu(qmenu);
  QList<QAction*> actions = qmenu.actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[0]->isChecked());
  // A plain checkable item stays outside any action group.
  EXPECT_EQ(actions[0]->actionGroup(), nullptr);
  EXPECT_TRUE(actions[1]->isChecked());
  ASSERT_NE(actions[1]->actionGroup(), nullptr);
  EXPECT_TRUE(actions[1]->actionGroup()->isExclusive());
  EXPECT_FALSE(actions[2]->isChecked());
  // Both group-1 radio items share one group, checked or not.
  EXPECT_EQ(actions[2]->actionGroup(), actions[1]->actionGroup());
}

}  // namespace
