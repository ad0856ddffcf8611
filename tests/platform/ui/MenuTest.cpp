/*
 * Checks the order of events around popup menus. A menu dropped from a control's MouseDown closes
 * before the press's OnMouseDown runs, and the chosen item's click comes last. A right-click opens
 * a control's PopupMenu only after the release. Freeing an item cancels its posted click, and
 * freeing a menu frees its items and clears a control's link to it. The global events list records
 * the order, and ChooseFirstEntrySoon picks the first entry of whichever Qt popup becomes active.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/PopupMenu.h"
#include "tests/support/Soon.h"

namespace {

// Global so the captureless handlers can append to it; SetUp clears it for each test.
std::vector<std::string> events;

// Chooses the first entry of the menu that opens next.
void ChooseFirstEntrySoon() {
  // Answers false while no popup is active; once one is, Down highlights the first entry and
  // Return chooses it.
  Soon([] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return false;
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    return true;
  });
}

// A button that drops its menu on a press, then reacts to the press itself.
class DropButton : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  TPopupMenu* dropdown = nullptr;

protected:
  // Popup returns only after the menu has closed, so "menu closed" is recorded before the base
  // class runs OnMouseDown; the menu opens at the button's bottom-left corner in screen
  // coordinates.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TPoint corner = ClientToScreen({0, Height()});
    dropdown->Popup(corner.X, corner.Y);
    events.push_back("menu closed");
    TGraphicControl::MouseDown(button, shift, x, y);
  }
};

class MenuTest : public testing::Test {
protected:
  void SetUp() override {
    events.clear();
    form.SetBounds(50, 50, 100, 60);
    menu = new TPopupMenu(&form);
    // Owned by the form and named so the last fixture test can check FindComponent no longer finds
    // it.
    auto* play = new TMenuItem(&form);
    play->SetName("Play");
    play->SetCaption("&Přehrát");
    play->OnClick = [](TObject*) { events.push_back("item"); };
    menu->Items()->Add(play);
    form.Show();
    // Mouse presses are only delivered to an exposed widget.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  }
  TForm form{nullptr};
  TPopupMenu* menu;
};

TEST_F(MenuTest, AMenuDroppedOnPressClosesThenThePressReactionRunsThenTheItem) {
  auto* button = new DropButton(&form);
  button->SetParent(&form);
  button->SetBounds(0, 0, 30, 20);
  button->dropdown = menu;
  button->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("mouse down"); };
  ChooseFirstEntrySoon();
  QTest::mousePress(form.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Gives the posted item click time to run before the order is checked.
  QTest::qWait(20);
  EXPECT_EQ(events, (std::vector<std::string>{"menu closed", "mouse down", "item"}));
  // Ends the press so no button stays held down.
  QTest::mouseRelease(form.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

TEST_F(MenuTest, ARightClickOpensTheControlsContextMenuAfterTheRelease) {
  auto* box = new TGraphicControl(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 30, 20);
  box->SetPopupMenu(menu);
  box->OnMouseUp = [](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
  menu->OnPopup = [](TObject*) { events.push_back("popup"); };
  ChooseFirstEntrySoon();
  QTest::mouseClick(form.Widget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QTest::qWait(20);
  // The menu opens after OnMouseUp, and OnPopup runs before the chosen item's click.
  EXPECT_EQ(events, (std::vector<std::string>{"up", "popup", "item"}));
  EXPECT_EQ(menu->PopupComponent(), box);
  delete box;
  // Freeing the control that opened the menu clears PopupComponent.
  EXPECT_EQ(menu->PopupComponent(), nullptr);
}

TEST_F(MenuTest, AnItemFreedBeforeItsPostedClickDoesNotRun) {
  TMenuItem* play = menu->Items()->Items(0);
  // The click is only posted; deleting the item before the event loop runs drops it, and also
  // removes the item from its parent and its owner.
  play->ClickLater();
  delete play;
  QTest::qWait(10);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(menu->Items()->Count(), 0);
  EXPECT_EQ(form.FindComponent("Play"), nullptr);
}

TEST(Menu, FreeingAMenuFreesItsItemsAndAControlForgetsItsMenu) {
  TForm form(nullptr);
  auto* menu = new TPopupMenu(&form);
  auto* item = new TMenuItem(&form);
  menu->Items()->Add(item);
  auto* box = new TGraphicControl(&form);
  box->SetPopupMenu(menu);
  delete menu;
  EXPECT_EQ(box->PopupMenu(), nullptr);
  // The form owned the menu, the item and the box; freeing the menu took the item too, leaving
  // only the box.
  EXPECT_EQ(form.ComponentCount(), 1);  // the item went with its menu
}

}  // namespace
