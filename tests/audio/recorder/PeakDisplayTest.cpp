#include "audio/recorder/wavrecorder.h"
#include "platform/ui/Form.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PeakDisplay, AHoldStaysNineCallsThenFallsFasterAndFaster) {
  TPeakDisplay display(nullptr);
  display.drawPeak(10, 0);
  std::vector<int> holds;
  for (int i = 0; i < 21; ++i) {
    display.drawPeak(0, 0);
    holds.push_back(display.Column(0).hold);
  }
  EXPECT_EQ(holds,
            (std::vector<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}));
  EXPECT_EQ(display.Column(1).hold, 0);

  // Only a greater level resets the hold: the same level lets it fall.
  TPeakDisplay same(nullptr);
  for (int i = 0; i < 11; ++i) same.drawPeak(0, 10);
  EXPECT_EQ(same.Column(1).hold, 9);
  same.drawPeak(0, 10);
  EXPECT_EQ(same.Column(1).hold, 10);
  EXPECT_EQ(same.Column(1).fall, 1);
}

TEST(PeakDisplay, LedCountsFollowTheSquareRootAndTheLinearTerm) {
  const struct {
    int ledCount, x, leds;
  } cases[] = {
      {18, 0, 0},    {18, 1, 1},  {18, 10, 3},   {18, 64, 11},    {18, 100, 15},
      {18, 127, 18}, {10, 10, 2}, {10, 127, 10}, {128, 121, 124},  // exactly 124.5: halves go to the even
                                                                   // neighbour
  };
  TPeakDisplay display(nullptr);
  for (const auto& c : cases) {
    display.setint(TPeakDisplay::piLedCount, c.ledCount);
    EXPECT_EQ(display.LedsFor(c.x), c.leds) << c.ledCount << " LEDs, " << c.x;
  }
}

TEST(PeakDisplay, AnLedCountOfZeroBecomesOne) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 40, 40);
  auto* display = new TPeakDisplay(&form);
  display->SetParent(&form);
  display->SetBounds(0, 0, 40, 40);
  display->setint(TPeakDisplay::piLedCount, 0);
  EXPECT_EQ(display->LedCount(), 1);
  display->drawPeak(127, 127);
  form.Repaint();
}

// LEDs of 6 x 3 pixels at a pitch of 5, 10 of them with the top 2 in the top zone, inside a
// border of 2, in a display of 30 x 54 placed at (5, 3) on a white form.
class PeakDisplayLayout : public testing::Test {
protected:
  static constexpr TColor kLevel = RGB(0, 200, 0), kLevelMax = RGB(200, 0, 0), kHold = RGB(0, 100, 0),
                          kHoldMax = RGB(100, 0, 0), kBorder = RGB(50, 50, 50), kUnlit = RGB(0, 0, 60);

  void SetUp() override {
    form.SetColor(clWhite);
    form.SetBounds(0, 0, 50, 70);
    display = new TPeakDisplay(&form);
    display->SetParent(&form);
    display->SetBounds(5, 3, 30, 54);
    for (auto [index, value] : {std::pair{TPeakDisplay::piLedCount, 10},
                                {TPeakDisplay::piLedMax, 2},
                                {TPeakDisplay::piLedWidth, 6},
                                {TPeakDisplay::piLedHeight, 3},
                                {TPeakDisplay::piBorderWidth, 2}})
      display->setint(index, value);
    for (auto [index, value] : {std::pair{TPeakDisplay::pcLevel, kLevel},
                                {TPeakDisplay::pcLevelMax, kLevelMax},
                                {TPeakDisplay::pcHold, kHold},
                                {TPeakDisplay::pcHoldMax, kHoldMax},
                                {TPeakDisplay::pcBorder, kBorder}})
      display->setcolor(index, value);
    display->SetParentColor(false);
    display->SetColor(kUnlit);
    form.Repaint();
  }

  TColor Pixel(int x, int y) { return form.Canvas().Pixels(5 + x, 3 + y); }

  // One letter per LED from the bottom: L level, l level in the top zone, H hold, h hold in
  // the top zone, '-' unlit. Checks each LED's inside and outline and the gap above it.
  void ExpectColumn(int left, const std::string& leds) {
    for (int i = 1; i <= 10; ++i) {
      const bool topZone = i > 8;
      const char led = leds[size_t(i - 1)];
      const TColor fill = led == 'L'   ? kLevel
                          : led == 'l' ? kLevelMax
                          : led == 'H' ? kHold
                          : led == 'h' ? kHoldMax
                                       : kUnlit;
      const TColor pen = led != '-' ? fill : topZone ? TPeakDisplay::kTopZoneBorder : kBorder;
      const int top = 54 - 5 * i - 2;
      SCOPED_TRACE("column at " + std::to_string(left) + ", LED " + std::to_string(i));
      EXPECT_EQ(Pixel(left + 1, top + 1), fill);
      EXPECT_EQ(Pixel(left + 4, top + 1), fill);
      EXPECT_EQ(Pixel(left, top), pen);
      EXPECT_EQ(Pixel(left + 5, top + 2), pen);
      EXPECT_EQ(Pixel(left + 6, top + 1), clWhite) << "right of the LED";
      EXPECT_EQ(Pixel(left + 1, top + 3), clWhite) << "the gap below it";
    }
  }

  TForm form{nullptr};
  TPeakDisplay* display;
};

TEST_F(PeakDisplayLayout, TheFirstColumnIsOnTheRightAndCountsOfKLightKMinusOneLeds) {
  display->drawPeak(127, 10);  // counts 10 and 2
  ExpectColumn(22, "LLLLLLLLl-");
  ExpectColumn(2, "L---------");

  display->drawPeak(64, 0);  // levels 6 and 0 under holds of 127 and 10
  ExpectColumn(22, "LLLLLHHHh-");
  ExpectColumn(2, "H---------");
  EXPECT_EQ(Pixel(0, 0), clWhite) << "the background is not filled";
  EXPECT_EQ(Pixel(15, 30), clWhite);

  // A paint draws the same.
  form.Repaint();
  ExpectColumn(22, "LLLLLHHHh-");
  ExpectColumn(2, "H---------");
}

// Idle, the same levels come fifty times a second: the LEDs are drawn only when one changes.
// A pixel painted over inside the lowest LED shows whether they were drawn again.
TEST_F(PeakDisplayLayout, LevelsThatLightTheSameLedsDrawNothing) {
  display->drawPeak(127, 10);
  auto mark = [this] { form.Canvas().SetPixels(5 + 24, 3 + 54 - 5 - 2 + 1, clBlue); };
  mark();
  display->drawPeak(127, 10);
  display->drawPeak(126, 10);  // the hold keeps the same LEDs lit
  EXPECT_EQ(Pixel(24, 54 - 5 - 2 + 1), clBlue) << "not drawn again";
  display->drawPeak(0, 10);
  EXPECT_EQ(Pixel(24, 54 - 5 - 2 + 1), kHold) << "drawn again";
}

TEST_F(PeakDisplayLayout, UnlitLedsTakeTheParentsColourWhileParentColorIsSet) {
  form.SetColor(RGB(1, 2, 3));
  display->SetParentColor(true);
  const int top = 54 - 5 - 2;
  EXPECT_EQ(Pixel(3, top + 1), RGB(1, 2, 3));
  EXPECT_EQ(Pixel(2, top), kBorder);
}

}  // namespace
