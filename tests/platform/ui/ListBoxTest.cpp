/*
 * Tests TCheckListBox: the owner-draw calls and their painting, how mouse and keys choose rows and
 * toggle checks, and how objects, checks and the chosen row follow edits. It also covers index
 * bounds, scrolling, and the sorted TItemStrings. The fixture gives three rows 22 pixels high,
 * each carrying its own Track object. It logs OnClick and OnClickCheck into `events` together with
 * the row chosen at that moment.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/core/Exception.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keyboard.h"

namespace {

// An empty object type, so that each row can carry a distinct pointer to compare.
struct Track : TObject {};

class CheckListBoxTest : public testing::Test {
protected:
  void SetUp() override {
    form.SetBounds(40, 40, 200, 150);
    list = new TCheckListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 120, 100);
    list->SetItemHeight(22);
    for (int i = 0; i < 3; ++i) list->Items().Add("row " + std::to_string(i), &tracks[i]);
    list->OnClick = [this](TObject*) { events.push_back("click " + std::to_string(list->ItemIndex())); };
    list->OnClickCheck = [this](TObject*) {
      int row = list->ItemIndex();
      events.push_back("check " + std::to_string(row) + (list->Checked(row) ? " on" : " off"));
    };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  }
  TForm form{nullptr};
  TCheckListBox* list;
  // The fourth track is kept for the inserted row.
  Track tracks[4];
  std::vector<std::string> events;
};

TEST_F(CheckListBoxTest, OwnerDrawnRowsGetTheirRectangleIndexAndStateAndMayPaintOverTheBox) {
  struct Call {
    int index;
    TRect rect;
    TOwnerDrawState state;
    TColor brush;
  };
  std::vector<Call> calls;
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemIndex(1);
  list->OnDrawItem = [&](TObject* sender, int index, TRect rect, TOwnerDrawState state) {
    TCanvas& canvas = static_cast<TCheckListBox*>(sender)->Canvas();
    calls.push_back({index, rect, state, canvas.Brush().Color()});
    canvas.Brush().SetColor(clRed);
    // Painting from rect.Left - CheckWidth also covers the check box area to the left of the item
    // rectangle.
    canvas.FillRect({rect.Left - TCheckListBox::CheckWidth, rect.Top, rect.Right, rect.Bottom});
  };
  list->Invalidate();
  list->Update();

  ASSERT_EQ(calls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].index, i);
    // Row i covers y 22*i to 22*i+22; the rectangle starts at x 16, right of the check box.
    EXPECT_EQ(calls[i].rect, Rect(16, 22 * i, 120, 22 * i + 22));
    EXPECT_EQ((calls[i].state & odSelected) != 0, i == 1);
    // The brush comes preset to the highlight color for the selected row and to the window color
    // otherwise.
    EXPECT_EQ(calls[i].brush, i == 1 ? clHighlight : clWindow);
  }
  // The box was drawn first, so the handler's paint over it is what remains.
  EXPECT_EQ(list->Canvas().Pixels(3, 30), clRed);
  // y 80 lies below the three rows (which end at 66), so nothing paints there but the background.
  EXPECT_EQ(list->Canvas().Pixels(3, 80), ColorToRGB(clWindow));
}

TEST_F(CheckListBoxTest, PressOnTheBoxChoosesTheRowThenTogglesItsCheck) {
  // x 5 is on row 1's check box (30 / 22 = 1), so the check toggles and OnClickCheck fires before
  // OnClick.
  QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 30));
  QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 52));  // text: no toggle
  // Space toggles the chosen row (row 2), firing the check event and then the click.
  QTest::keyClick(list->Widget(), Qt::Key_Space);
  EXPECT_EQ(events, (std::vector<std::string>{"check 1 on", "click 1", "click 2", "check 2 on", "click 2"}));
  EXPECT_TRUE(list->Checked(1));
  EXPECT_FALSE(list->Checked(0));
}

TEST_F(CheckListBoxTest, HandlerMayUndoTheCheck) {
  // A handler that unchecks the row has the last word.
  list->OnClickCheck = [this](TObject*) { list->SetChecked(list->ItemIndex(), false); };
  QTest::mouseClick(list->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(list->Checked(0));
}

TEST_F(CheckListBoxTest, ObjectsChecksAndTheChosenRowMoveWithInsertsAndDeletes) {
  list->SetChecked(2, true);
  list->SetItemIndex(2);
  // Inserting at 0 shifts objects, checks and the chosen index down by one row together.
  list->Items().Insert(0, "new", &tracks[3]);
  EXPECT_EQ(list->Items().Objects(0), &tracks[3]);
  EXPECT_EQ(list->Items().Objects(3), &tracks[2]);
  EXPECT_TRUE(list->Checked(3));
  EXPECT_FALSE(list->Checked(0));
  EXPECT_EQ(list->ItemIndex(), 3);

  list->Items().Delete(1);  // "row 0"
  EXPECT_EQ(list->Items().IndexOfObject(&tracks[0]), -1);
  EXPECT_EQ(list->Items().Objects(2), &tracks[2]);
  EXPECT_TRUE(list->Checked(2));
  EXPECT_EQ(list->ItemIndex(), 2);

  // Deleting the chosen row leaves none chosen, and asking for the now missing row's check throws.
  list->Items().Delete(2);  // the chosen row itself
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_THROW(list->Checked(2), ERangeError);
  list->Items().Clear();
  EXPECT_EQ(list->Items().Count(), 0);
}

TEST_F(CheckListBoxTest, ItemIndexOutsideTheRowsChoosesNoneAndCodeFiresNothing) {
  // Starting from row 1 each time, any index outside 0..2 gives -1. Setting the index from code
  // fires no events.
  for (int index : {5, 3, -2}) {
    list->SetItemIndex(1);
    list->SetItemIndex(index);
    EXPECT_EQ(list->ItemIndex(), -1) << index;
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(CheckListBoxTest, KeysAndTheRowsBelowScroll) {
  // The added rows carry no object.
  for (int i = 3; i < 10; ++i) list->Items().Add("row " + std::to_string(i));
  list->SetItemIndex(0);
  QTest::keyClick(list->Widget(), Qt::Key_End);
  EXPECT_EQ(list->ItemIndex(), 9);
  // Four full rows fit in 100 pixels (100 / 22 = 4), so the last row 9 is shown with row 6 on top.
  EXPECT_EQ(list->TopIndex(), 10 - 100 / 22);
  // With `true` the position is taken as lying on a row, so y 1 gives the top row.
  EXPECT_EQ(list->ItemAtPos({60, 1}, true), list->TopIndex());
  // A change made by a key fires OnClick.
  EXPECT_EQ(events.back(), "click 9");
}

TEST(ItemStrings, SortedListPlacesRowsIgnoringCaseAndRefusesInsertAtAnIndex) {
  TItemStrings dirs;
  dirs.SetSorted(true);
  for (const char* dir : {"c:/b", "C:/A/x", "c:/a", "C:/A"}) dirs.Add(dir);
  // Order ignores case, and an equal string added later goes after the earlier one: "c:/a" before
  // "C:/A". Text ends every row with CRLF.
  EXPECT_EQ(dirs.Text(), "c:/a\r\nC:/A\r\nC:/A/x\r\nc:/b\r\n");
  // A sorted list refuses an insert at a chosen index.
  EXPECT_THROW(dirs.Insert(0, "a"), Exception);
}

}  // namespace
