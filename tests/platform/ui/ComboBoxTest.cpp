/*
 * Tests the combo box over its Qt widget. It checks how ItemIndex tracks inserts and deletes, that
 * only user choices fire OnChange and then OnClick, and how an owner-drawn list is painted through
 * the combo's own canvas. The fixture shows a form with one combo of three items and logs every
 * event with the index seen, so each test compares the whole sequence.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"

namespace {

class ComboBoxTest : public testing::Test {
protected:
  void SetUp() override {
    form.SetBounds(60, 60, 200, 120);
    combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 150, 21);
    for (const char* input : {"Mikrofon", "Linka", "Stereo mix"}) combo->Items().Add(input);
    // Each handler logs ItemIndex at the moment it fires, which shows the new choice is already in
    // place when OnChange and OnClick run.
    combo->OnChange = [this](TObject*) { events.push_back("change " + std::to_string(combo->ItemIndex())); };
    combo->OnClick = [this](TObject*) { events.push_back("click " + std::to_string(combo->ItemIndex())); };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  }
  TForm form{nullptr};
  TComboBox* combo;
  std::vector<std::string> events;
};

TEST_F(ComboBoxTest, ItemIndexFollowsTheRowsAndCodeFiresNothing) {
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  // Index 3 is past the last of three items, so ItemIndex stays at -1.
  combo->SetItemIndex(3);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "Linka");
  // Inserting above the chosen row moves the choice from 1 to 2. Deleting above moves it back, and
  // deleting the chosen row clears it to -1.
  combo->Items().Insert(0, "USB");
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->Items().Delete(0);
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->Items().Delete(1);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(0);
  // Clearing the items also clears the choice. None of these changes from code fires any event.
  combo->Items().Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(events.empty());
}

TEST_F(ComboBoxTest, KeysChooseAndFireChangeThenClickOnlyWhenTheChoiceMoves) {
  // Down from no choice picks row 0 and End picks row 2. Down on the last row changes nothing, so
  // it logs nothing, and Home goes back to row 0, giving three change-click pairs.
  QTest::keyClick(combo->Widget(), Qt::Key_Down);
  QTest::keyClick(combo->Widget(), Qt::Key_End);
  QTest::keyClick(combo->Widget(), Qt::Key_Down);  // already the last row
  QTest::keyClick(combo->Widget(), Qt::Key_Home);
  EXPECT_EQ(events,
            (std::vector<std::string>{"change 0", "click 0", "change 2", "click 2", "change 0", "click 0"}));
}

TEST_F(ComboBoxTest, DroppedListDrawsThroughTheComboAndChoosesTheRowPressedEvenTheOneShown) {
  std::vector<std::pair<int, TOwnerDrawState>> drawn;
  combo->SetStyle(csOwnerDrawFixed);
  // The handler paints through the combo's Canvas for every row. The list's rows therefore show
  // red only if that canvas draws onto the list while it is dropped.
  combo->OnDrawItem = [&](TObject* sender, int index, TRect rect, TOwnerDrawState state) {
    drawn.push_back({index, state});
    TCanvas& canvas = static_cast<TComboBox*>(sender)->Canvas();
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(rect);
  };
  combo->SetItemIndex(0);
  combo->Invalidate();
  combo->Update();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, 0);
  // The closed combo draws its chosen item in the edit area, flagged with odComboBoxEdit.
  EXPECT_TRUE(drawn.back().second & odComboBoxEdit);

  combo->SetDroppedDown(true);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // The probes take rows to be 16 pixels high: y = 16 + 8 is the middle of row 1, and 2 * 16 + 8
  // the middle of row 2.
  QImage shown = popup->grab().toImage();
  EXPECT_EQ(shown.pixelColor(5, 16 + 8), QColor(Qt::red));  // row 1, drawn on the list
  EXPECT_EQ(combo->Canvas().Image(), combo->BackBuffer());  // the canvas is back home

  // Pressing row 2 closes the list and applies the choice, firing change and then click once each.
  QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * 16 + 8));
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"change 2", "click 2"}));

  // The row shown, chosen again, is applied again.
  combo->SetDroppedDown(true);
  popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // Row 2 is the one already chosen, yet pressing it fires change and click again.
  QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2 * 16 + 8));
  EXPECT_EQ(events, (std::vector<std::string>{"change 2", "click 2", "change 2", "click 2"}));
}

}  // namespace
