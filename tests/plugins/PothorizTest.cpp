/*
 * Checks how TPothoriz maps between a pixel x and a position, how it stores a position and paints
 * it into a label, and how mouse presses drive OnChange, OnClick and the repeat timer. Each test
 * builds a SliderRig, whose handlers append to events, so the tests compare the exact order of
 * notifications.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "platform/ui/Form.h"
#include "plugins/svamplifier/pothoriz.h"

namespace {

// A 196-pixel slider on a form with a 20x10 glyph, 5-pixel insets and Max 4. OnChange records the
// position at the moment it fires.
struct SliderRig {
  TForm form{nullptr};
  TImage thumb{nullptr};
  TPothoriz* slider = new TPothoriz(&form);
  std::vector<std::string> events;
  SliderRig(int width = 196) {
    slider->SetParent(&form);
    slider->SetBounds(0, 0, width, 30);
    thumb.SetBounds(0, 0, 20, 10);
    slider->SetGlyph(&thumb);
    slider->SetILeft(5);
    slider->SetIRight(5);
    slider->SetMax(4);
    slider->OnClick = [this](TObject*) { events.push_back("click"); };
    slider->OnChange = [this](TObject*) { events.push_back("change " + std::to_string(slider->Position())); };
  }
};

// travel = 196 - 5 - 2 * 10 - 5 - 6 = 160; ties round to even.
TEST(Pothoriz, GeometryTable) {
  SliderRig rig;
  struct Row {
    int x, value;
  };
  // The 160-pixel travel over four steps makes each step 40 pixels, counted from x 5. So x 25
  // gives 0.5 and rounds to 0, and x 65 gives 1.5 and rounds to 2. Values outside the track clamp
  // to 0 or 4.
  for (Row row : {Row{25, 0}, Row{65, 2}, Row{-100, 0}, Row{5, 0}, Row{165, 4}, Row{1000, 4}})
    EXPECT_EQ(rig.slider->PosFromX(row.x), row.value) << row.x;
  rig.slider->SetPosition(1);
  // Position 1 puts the thumb at 5 + 40 = 45.
  EXPECT_EQ(rig.slider->ThumbX(), 45);

  rig.slider->SetMax(0);
  EXPECT_EQ(rig.slider->ThumbX(), 0);
  EXPECT_EQ(rig.slider->PosFromX(100), 0);

  SliderRig narrow(30);  // no travel: as Min >= Max, and no division by it
  narrow.slider->SetPosition(3);
  EXPECT_EQ(narrow.slider->ThumbX(), 0);
  EXPECT_EQ(narrow.slider->PosFromX(10), 0);
}

TEST(Pothoriz, PositionIsStoredAsGivenWithoutAnEvent) {
  SliderRig rig;
  TLabel label(nullptr);
  rig.slider->SetStatic(&label);
  rig.slider->SetUnitText(" dB");
  // 7 is above Max 4, yet it is kept as given and no handler runs.
  rig.slider->SetPosition(7);
  EXPECT_EQ(rig.slider->Position(), 7);
  EXPECT_TRUE(rig.events.empty());
  rig.slider->PaintWithinParent();
  EXPECT_EQ(label.Caption(), "7 dB");
}

TEST(Pothoriz, DragSetsTheValueAndEveryReleaseClicksThenChanges) {
  SliderRig rig;
  rig.slider->MouseDown(mbLeft, {}, 10, 5);  // on the thumb at 5..25, grabbed 5 in
  rig.slider->MouseMove({}, 70, 5);          // thumb left 65 -> 2
  rig.slider->MouseUp(mbLeft, {}, 70, 5);
  // Moving the grabbed thumb fires one change. The release then fires click and a further change,
  // and no repeat timer is left behind.
  EXPECT_EQ(rig.events, (std::vector<std::string>{"change 2", "click", "change 2"}));
  EXPECT_EQ(rig.slider->RepeatTimer(), nullptr);

  rig.events.clear();
  // A press and release on the thumb with no move between them still gives click, then change.
  rig.slider->MouseDown(mbLeft, {}, 90, 5);  // on the thumb, now at 85..105
  rig.slider->MouseUp(mbLeft, {}, 90, 5);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"click", "change 2"}));
}

TEST(Pothoriz, APressBesideTheThumbStepsAtOnceThenRepeatsPastMax) {
  SliderRig rig;
  rig.slider->SetPosition(3);
  // x 190 is right of the thumb, which sits at 125..145 for position 3, so the press steps by one
  // at once.
  rig.slider->MouseDown(mbLeft, {}, 190, 5);
  EXPECT_EQ(rig.slider->Position(), 4);
  ASSERT_NE(rig.slider->RepeatTimer(), nullptr);
  EXPECT_EQ(rig.slider->RepeatTimer()->Interval(), 400);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The repeat keeps stepping beyond Max. After the first 400 ms wait the timer runs every 50 ms.
  EXPECT_GE(rig.slider->Position(), 6) << "past Max";
  EXPECT_EQ(rig.slider->RepeatTimer()->Interval(), 50);
  rig.slider->MouseUp(mbLeft, {}, 190, 5);
  EXPECT_EQ(rig.slider->RepeatTimer(), nullptr);
  ASSERT_GE(rig.events.size(), 2u);
  EXPECT_EQ(rig.events[rig.events.size() - 2], "click");
}

}  // namespace
