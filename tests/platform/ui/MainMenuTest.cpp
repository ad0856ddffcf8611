/*
 * Checks that a form's main menu becomes a Qt menu bar above the client area without taking height
 * from the form's bounds. It also checks that chosen entries run their OnClick handlers only once
 * queued messages are processed, and that freeing an item or the whole menu detaches it from the
 * bar. The fixture builds a "Projekt" drop-down holding one item plus a top-level "Konec" item,
 * records each click's caption, and shows the form so the geometry checks see a mapped window.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/Panel.h"

namespace {

class MainMenuTest : public testing::Test {
protected:
  void SetUp() override {
    // Owned by the form, which frees it unless a test deletes it first.
    menu = new TMainMenu(&form);
    project = AddItem(menu->Items(), "&Projekt");
    AddItem(project, "Otevřít projekt");
    quit = AddItem(menu->Items(), "Konec");
    form.SetMenu(menu);
    form.SetBounds(80, 120, 300, 200);
    client = new TPanel(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
    form.Show();
    // Geometry and triggering below need an exposed window; the assertion stops the test here if
    // it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
  }
  // The handler captures the caption by value at creation, so a later SetCaption changes what the
  // menu shows but not what gets recorded.
  TMenuItem* AddItem(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(&form);
    item->SetCaption(caption);
    item->OnClick = [this, caption](TObject*) { clicked.push_back(caption); };
    parent->Add(item);
    return item;
  }
  // The bar is a child of Window(); the form's own Widget() sits below it, so Widget()->y() is the
  // bar's height.
  QMenuBar* Bar() { return form.Window()->findChild<QMenuBar*>(); }

  TForm form{nullptr};
  TMainMenu* menu;
  TMenuItem* project;
  TMenuItem* quit;
  TPanel* client;
  std::vector<std::string> clicked;
};

TEST_F(MainMenuTest, BarLiesAboveTheClientAreaWhichKeepsTheFormsSize) {
  int bar = form.Widget()->y();
  EXPECT_GT(bar, 0);
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 300, 200));
  // The window grows by the bar: with a 20 px bar it is 220 high while the form still reports 200.
  EXPECT_EQ(form.Window()->height(), 200 + bar);
  EXPECT_EQ(form.Window()->frameGeometry().topLeft(), QPoint(80, 120)) << "the window stands by its frame";
  EXPECT_EQ(form.BoundsRect(), Bounds(80, 120, 300, 200));

  // Resizing the window by 400 x (250 + bar) must give the form 400 x 250, the bar's height being
  // taken off again.
  form.Window()->resize(400, 250 + bar);  // the user resizes the window
  EXPECT_EQ(form.Width(), 400);
  EXPECT_EQ(form.Height(), 250);
  EXPECT_EQ(client->BoundsRect(), Rect(0, 0, 400, 250));
}

TEST_F(MainMenuTest, ChosenItemsClickOnceTheMenuClosesAndFreedOnesNever) {
  QList<QAction*> entries = Bar()->actions();
  ASSERT_EQ(entries.size(), 2);
  QMenu* drop = entries[0]->menu();
  ASSERT_NE(drop, nullptr);
  project->Items(0)->SetCaption("Otevřít…");  // read again when the menu opens
  // The drop-down is refilled on aboutToShow, so the caption changed just above must appear here.
  emit drop->aboutToShow();
  ASSERT_EQ(drop->actions().size(), 1);
  EXPECT_EQ(drop->actions()[0]->text().toStdString(), "Otevřít…");
  drop->actions()[0]->trigger();
  entries[1]->trigger();
  // Triggers only post the clicks; nothing has run until ProcessMessages, which then runs them in
  // trigger order.
  EXPECT_TRUE(clicked.empty());
  Application->ProcessMessages();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Otevřít projekt", "Konec"}));

  // The bar's action for the freed item stays in entries, but triggering it posts no further
  // click.
  delete quit;
  entries[1]->trigger();
  Application->ProcessMessages();
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(MainMenuTest, FreedMenuLeavesTheBarEmpty) {
  delete menu;
  EXPECT_EQ(form.Menu(), nullptr);
  // With the menu gone, the form's widget moves back to the window's top and the window loses the
  // bar's height.
  EXPECT_EQ(form.Widget()->y(), 0);
  EXPECT_EQ(form.Window()->height(), 200);
}

}  // namespace
