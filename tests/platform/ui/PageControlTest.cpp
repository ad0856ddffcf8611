#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TrackBar.h"

namespace {

TEST(PageControlTest, ShowsTheChosenPageBelowTheTabs) {
  TForm form(nullptr);
  auto* pages = new TPageControl(&form);
  pages->SetParent(&form);
  pages->SetBounds(0, 0, 200, 150);
  TTabSheet* sheets[3];
  for (TTabSheet*& sheet : sheets) {
    sheet = new TTabSheet(&form);
    sheet->SetPageControl(pages);
  }
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);  // the first added
  EXPECT_GT(sheets[0]->Top(), 0);
  EXPECT_EQ(sheets[0]->Top() + sheets[0]->Height(), 150);
  pages->SetActivePage(sheets[2]);
  EXPECT_FALSE(sheets[0]->Visible());
  EXPECT_TRUE(sheets[2]->Visible());
  delete sheets[2];  // the chosen page goes: the first takes its place
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_TRUE(sheets[0]->Visible());
  sheets[1]->SetPageControl(nullptr);
  EXPECT_EQ(pages->PageCount(), 1);
  delete sheets[1];
}  // the form frees the control with its last sheet

TEST(TrackBarTest, ReportsEveryChangeOfPosition) {
  TTrackBar bar(nullptr);
  int changes = 0;
  bar.OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(bar.Max(), 10);
  bar.SetPosition(4);
  bar.SetPosition(40);  // held within the scale
  EXPECT_EQ(bar.Position(), 10);
  EXPECT_EQ(changes, 2);
}

}  // namespace
