#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "audio/WaveScale.h"

namespace {

// Counts the columns drawn.
class CountingScale : public TWaveScale {
public:
  using TWaveScale::TWaveScale;
  int DrawItem(int a) override {
    ++drawn;
    return TWaveScale::DrawItem(a);
  }
  int drawn = 0;
};

constexpr TColor kBack = RGB(0xF0, 0xF0, 0xF0);

uint32_t Peaks(int left, int right) { return ColumnValue().WithPeaks(left, right).Bits(); }

// W 100, H 100, scroll bar 12, TopIndent 22, step 2, resolution 20: column height h 88,
// drawing height d 60, half height 30, peak centre 52.
class WaveScaleDraw : public testing::Test {
protected:
  void SetUp() override {
    scale = std::make_unique<CountingScale>(nullptr);
    scale->SetBounds(0, 0, 100, 100);
    scale->setSBH(12);
    scale->TopIndent = 22;
    scale->setres(20);
    scale->SetColor(kBack);
    scale->SetclMarkL(clNavy);
    scale->SetclMark2(clGray);
    scale->SetclMark3(clOlive);
    scale->SetclHighLight(clPurple);
    scale->SetclTransp(clTeal);
    scale->SetLen(99);
    scale->SetPos(10);
  }
  TColor Pixel(int x, int y) { return scale->Canvas().Pixels(x, y); }
  // The rows of column x in the colour, as [first, last].
  std::pair<int, int> Rows(int x, TColor color) {
    int first = -1, last = -1;
    for (int y = 0; y < scale->Height(); ++y)
      if (Pixel(x, y) == color) {
        if (first < 0) first = y;
        last = y;
      }
    return {first, last};
  }
  bool AnyPixelBut(TRect box, TColor color) {
    for (int y = box.Top; y < box.Bottom; ++y)
      for (int x = box.Left; x < box.Right; ++x)
        if (Pixel(x, y) != color) return true;
    return false;
  }

  std::unique_ptr<CountingScale> scale;
};

TEST_F(WaveScaleDraw, PeaksReachFromTheCentreLineAndFullScaleIs150) {
  scale->setrec(1, Peaks(150, 150));
  scale->setrec(3, Peaks(0, 255));
  scale->Repaint();
  EXPECT_EQ(scale->dw(), 30);
  EXPECT_EQ(Rows(2, clNavy), std::pair(21, 50));   // the right peak above
  EXPECT_EQ(Rows(2, clGreen), std::pair(53, 82));  // the left peak below
  EXPECT_EQ(Rows(6, clNavy), std::pair(1, 50));    // 255 runs past full scale
  EXPECT_EQ(Rows(6, clGreen), std::pair(53, 53));  // a level of 0 leaves a stub
  EXPECT_EQ(Rows(3, kBack), std::pair(0, 99));     // the gap between columns
  EXPECT_EQ(Pixel(2, 1), kBack);                   // no mark strip without a linked scale
}

TEST_F(WaveScaleDraw, ALinkedScaleLendsItsValuesUnderTheScalesOwnMarks) {
  TWaveScale track(nullptr);
  track.SetLen(99);
  track.setrec(1, Peaks(150, 150));
  scale->SetMark(1, "255");
  scale->SetWScale(&track);
  EXPECT_EQ(Rows(2, clNavy), std::pair(21, 50));
  EXPECT_EQ(Rows(2, clPurple), std::pair(1, 17));  // marked: down to TopIndent - 5
  EXPECT_EQ(Rows(4, clTeal), std::pair(1, 3));     // unmarked
}

TEST_F(WaveScaleDraw, TheAutomationViewRaisesThePeaksAndDrawsVolumeAndPan) {
  scale->setrec(1, Peaks(150, 150));
  scale->setPan(3, 127);
  scale->setPan(5, -127);
  scale->viewMix = true;
  scale->Repaint();
  EXPECT_EQ(scale->dw(), 10);
  EXPECT_EQ(Rows(2, clNavy), std::pair(21, 30));  // centre 32
  EXPECT_EQ(Rows(2, clRed), std::pair(76, 77));   // volume 100
  EXPECT_EQ(Rows(2, clAqua), std::pair(78, 86));
  EXPECT_EQ(Rows(2, clYellow), std::pair(62, 63));  // pan 0 on the border of blue and maroon
  EXPECT_EQ(Rows(2, clBlue), std::pair(64, 71));
  EXPECT_EQ(Rows(2, clMaroon), std::pair(52, 61));
  EXPECT_EQ(Rows(6, clYellow), std::pair(52, 53));   // full right
  EXPECT_EQ(Rows(10, clYellow), std::pair(72, 73));  // full left
}

// At step 4 the grid line (x) and the second's XOR line (x + 1) lie apart.
TEST_F(WaveScaleDraw, SecondsGetGridLinesAndTheirLabelsSurviveTheColumnsAfterThem) {
  scale->setStep(4);
  EXPECT_EQ(Pixel(80, 70), clGray);  // column 20: a second
  EXPECT_EQ(Pixel(0, 70), clOlive);  // column 0: also a multiple of 50
  EXPECT_EQ(Pixel(81, 30), kBack ^ clGray);
  EXPECT_EQ(Pixel(1, 30), kBack ^ clOlive);
  EXPECT_EQ(Pixel(81, 68), kBack);                   // the XOR line ends at d + 8
  EXPECT_TRUE(AnyPixelBut({4, 56, 30, 70}, kBack));  // "0 s" at (x + 4, d - 4)
  scale->SetLen(199);
  scale->setFirst(90);  // "00:05" right-aligned to column 100
  EXPECT_TRUE(AnyPixelBut({10, 4, 40, 16}, kBack));
}

TEST_F(WaveScaleDraw, APaintDrawsOnlyUpToTheFirstColumnBeyondTheRightEdge) {
  scale->SetBounds(0, 0, 400, 100);
  scale->SetLen(4);
  scale->drawn = 0;
  scale->Repaint();
  EXPECT_EQ(scale->drawn, 203);                  // x = 404 > 400 + 2 ends it
  EXPECT_EQ(Rows(20, kBack), std::pair(0, 99));  // past the last column: background

  scale->SetBounds(0, 0, 100, 100);
  scale->SetLen(72000);
  scale->setFirst(30000);
  scale->drawn = 0;
  scale->Repaint();
  EXPECT_EQ(scale->drawn, 53);

  scale->setStep(0);  // drawn as step 1
  scale->drawn = 0;
  scale->Repaint();
  EXPECT_EQ(scale->drawn, 103);
}

TEST_F(WaveScaleDraw, NothingIsDrawnWhenNoColumnLiesInView) {
  int painted = 0;
  scale->OnPaint = [&](TObject*, const TRect& r, TCanvas*) {
    ++painted;
    EXPECT_EQ(r, Rect(0, 0, 100, 100));
  };
  scale->setFirst(70);
  EXPECT_EQ(painted, 1);
  scale->SetLen(50);  // the columns now end before the view
  scale->Clear();
  scale->drawn = 0;
  scale->Repaint();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(scale->drawn, 0);
}

TEST_F(WaveScaleDraw, MovingTheCursorRedrawsNoColumnAndLeavesOnlyTheNewCursor) {
  scale->Repaint();
  QImage before = scale->BackBuffer()->copy();
  scale->drawn = 0;
  scale->SetPos(30);
  scale->SetPos(10);
  EXPECT_EQ(scale->drawn, 0);
  EXPECT_EQ(*scale->BackBuffer(), before);
}

TEST_F(WaveScaleDraw, RedrawingAColumnKeepsTheOverlay) {
  scale->setSel(1, 3);
  scale->setSel(2, 22);
  // Column 15 starts no second and lies clear of the "0 s" label, which only a paint draws.
  scale->setrec(15, Peaks(90, 90));
  scale->drawitems(15, 15);
  QImage redrawn = scale->BackBuffer()->copy();
  scale->Repaint();
  EXPECT_EQ(redrawn, *scale->BackBuffer());
}

TEST_F(WaveScaleDraw, AMarkThatEmptiesTheSelectionTakesItOffTheScreen) {
  scale->setSel(1, 3);
  scale->setSel(2, 22);
  scale->AddMark("255");
  ASSERT_FALSE(scale->issel());
  QImage shown = scale->BackBuffer()->copy();
  scale->Repaint();
  EXPECT_EQ(shown, *scale->BackBuffer());
}

// The overlay is its own inverse in every layout, and shows the cursor in clPointer over the
// background (also a system colour).
TEST_F(WaveScaleDraw, TheOverlayDrawnTwiceRestoresThePicture) {
  scale->SetColor(clBtnFace);
  for (int step : {1, 2, 3, 8})
    for (bool mix : {false, true})
      for (int indent : {0, 22})
        for (int selection : {0, 1, 2})  // none, 3..7, both ends past the count
          for (int position : {-1, 0, 15, 45}) {
            std::string where = "step " + std::to_string(step) + " mix " + std::to_string(mix) + " indent " +
                                std::to_string(indent) + " selection " + std::to_string(selection) +
                                " position " + std::to_string(position);
            TWaveScale empty(nullptr);
            TWaveScale* s = position < 0 ? &empty : scale.get();
            s->SetBounds(0, 0, 100, 100);
            s->SetColor(clBtnFace);
            s->setStep(step);
            s->viewMix = mix;
            s->TopIndent = indent;
            s->SetLen(39);
            s->setSel(1, selection == 1 ? 3 : selection == 2 ? 30 : 0);
            s->setSel(2, selection == 1 ? 7 : selection == 2 ? 35 : 0);
            s->SetPos(std::max(position, 0));
            if (selection == 2 || position == 45) s->SetLen(24);
            if (position < 0) {
              s->Clear();
              s->SetPos(3);  // lowered to -1
            }
            s->Repaint();
            QImage shown = s->BackBuffer()->copy();
            s->DrawPtr();
            s->DrawPtr();
            EXPECT_EQ(*s->BackBuffer(), shown) << where;
            int kept = s->Position();
            EXPECT_EQ(kept, position < 0 ? 0 : std::min(position, 24)) << where;
            s->Drawsel();
            s->Drawsel();
            EXPECT_EQ(*s->BackBuffer(), shown) << where;
            int x = (kept - s->First()) * step;
            if (selection == 0 && position >= 0 && x >= 0 && x < 100) {
              EXPECT_EQ(s->Canvas().Pixels(x, 0), clLime) << where;
              EXPECT_NE(s->Canvas().Pixels(x + std::max(step - 1, 1), 0), clLime) << where;
              if (step >= 3) {
                EXPECT_EQ(s->Canvas().Pixels(x + step - 2, 0), clLime) << where;
              }
            }
          }
}

TEST_F(WaveScaleDraw, TheSelectionIsABandAndAFullHeightFill) {
  scale->SetPos(0);
  scale->setSel(1, 3);
  scale->setSel(2, 7);
  scale->SetclSelection(clWhite);
  // x 6 .. 14 + 1, filled as the platform fills with a hollow pen: up to x 13 and row 98.
  EXPECT_EQ(Pixel(6, 0), clWhite);
  EXPECT_EQ(Pixel(13, 98), clWhite);
  EXPECT_EQ(Pixel(14, 0), kBack);
  EXPECT_EQ(Pixel(13, 99), kBack);
  EXPECT_EQ(Pixel(6, 29), clBlack);  // the band at half height: clSelection once more
  EXPECT_EQ(Pixel(6, 28), clWhite);
}

}  // namespace

namespace {

// Every pixel of the scale's picture.
std::vector<TColor> Picture(TWaveScale& scale) {
  std::vector<TColor> pixels;
  for (int y = 0; y < scale.Height(); ++y)
    for (int x = 0; x < scale.Width(); ++x) pixels.push_back(scale.Canvas().Pixels(x, y));
  return pixels;
}

}  // namespace

// The position loop repaints the two columns the cursor leaves and reaches: the time labels
// that reach over them from their neighbours, and the second marks, must come back with them.
TEST(WaveScaleRedraw, RepaintedColumnsGiveBackTheLabelsAndMarksThatCrossThem) {
  TWaveScale scale(nullptr);
  scale.SetBounds(0, 0, 600, 100);
  scale.setSBH(12);
  scale.setres(20);
  scale.SetLen(1000);
  scale.Repaint();
  const std::vector<TColor> whole = Picture(scale);
  // Under the label of column 50 (right-aligned to it), on the second mark of column 200 and
  // under its "10 s", and across the label of column 100.
  for (int column : {45, 48, 200, 203, 207, 99, 100}) {
    scale.drawitems(column - 1, column);
    const std::vector<TColor> now = Picture(scale);
    int differ = 0, where = -1;
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != whole[i]) ++differ, where = where < 0 ? int(i) : where;
    EXPECT_EQ(differ, 0) << "after repainting columns " << column - 1 << " and " << column << ", first at x "
                         << where % scale.Width() << " y " << where / scale.Width();
  }
}

// A cursor that leaves the view scrolls it: the picture moves and only what it uncovers is
// drawn, and the result is the picture a whole paint gives.
TEST(WaveScaleRedraw, AScrolledViewLooksAsIfPaintedWhole) {
  CountingScale scale(nullptr);
  scale.SetBounds(0, 0, 601, 100);
  scale.setSBH(12);
  scale.setres(20);
  scale.setStep(2);
  scale.SetLen(3000);
  for (int c = 0; c < 3000; ++c) scale.setrec(c, Peaks(c % 150, (c * 7) % 200));
  scale.Repaint();
  // Past the right edge twice, back past the left edge twice, then a jump.
  const struct {
    int position;
    bool scrolls;
  } moves[] = {{300, true}, {360, true}, {100, true}, {30, true}, {1000, false}};
  for (auto [position, scrolls] : moves) {
    scale.drawn = 0;
    scale.SetPos(position);
    EXPECT_EQ(scale.drawn < 200, scrolls) << position << ": " << scale.drawn << " columns drawn";
    const int first = scale.First();
    const std::vector<TColor> scrolled = Picture(scale);
    scale.Repaint();
    ASSERT_EQ(scale.First(), first);
    const std::vector<TColor> whole = Picture(scale);
    int differ = 0, where = -1;
    for (size_t i = 0; i < whole.size(); ++i)
      if (scrolled[i] != whole[i]) ++differ, where = where < 0 ? int(i) : where;
    EXPECT_EQ(differ, 0) << "cursor at " << position << ", view from " << first << ", first at x "
                         << where % scale.Width() << " y " << where / scale.Width();
  }
}
