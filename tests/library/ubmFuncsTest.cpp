#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/ubmFuncs.h"

namespace {

std::unique_ptr<TBitmap> Solid(int w, int h, TColor color) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b->ScanLine(y) + 3 * x;
      p[0] = GetBValue(color), p[1] = GetGValue(color), p[2] = GetRValue(color);
    }
  return b;
}

void Put(TBitmap& b, int x, int y, TColor color) {
  uint8_t* p = b.ScanLine(y) + 3 * x;
  p[0] = GetBValue(color), p[1] = GetGValue(color), p[2] = GetRValue(color);
}

TColor At(const TBitmap& b, int x, int y) { return RGBTInt(b.ScanLine(y) + 3 * x); }
TColor Grey(int v) { return RGB(v, v, v); }

}  // namespace

TEST(ScanRGN, RegionOfThePixelsThatDifferFromTheTopLeftOne) {
  auto uniform = Solid(8, 8, clFuchsia);
  EXPECT_TRUE(ScanRGN(uniform.get()).IsEmpty());
  EXPECT_TRUE(ScanRGN(nullptr).IsEmpty());

  auto single = Solid(8, 8, clFuchsia);
  Put(*single, 3, 5, clBlack);
  EXPECT_EQ(ScanRGN(single.get()), TRegion::FromRect({3, 5, 4, 6}));

  auto runs = Solid(10, 2, clFuchsia);
  Put(*runs, 1, 1, clRed), Put(*runs, 2, 1, clRed);      // first run
  Put(*runs, 5, 1, clBlue);                              // second run, another colour
  for (int x = 7; x < 10; ++x) Put(*runs, x, 1, clRed);  // reaches the right edge
  EXPECT_EQ(ScanRGN(runs.get()), TRegion::FromRects({{1, 1, 3, 2}, {5, 1, 6, 2}, {7, 1, 10, 2}}));

  // The key is whatever the top-left pixel holds, dark or not.
  auto dark = Solid(4, 4, clWhite);
  Put(*dark, 0, 0, clBlack);
  EXPECT_EQ(ScanRGN(dark.get()).BoundingRect(), (TRect{0, 0, 4, 4}));
  EXPECT_FALSE(ScanRGN(dark.get()).Contains(0, 0));
}

TEST(AlphaPicture, BlendsThroughTheMaskWithWeightsOf255Over256) {
  struct Case {
    int s, d;
    int mask;  // grey level of the mask, -1 for none
    int alpha;
    int expected;
  };
  const Case cases[] = {
      {200, 100, 0, 255, 199},                             // opaque: the source, a little darker
      {200, 100, -1, 0, 100},                              // alpha 0: the destination (99.6 rounds up)
      {200, 255, -1, 0, 254},  {200, 100, 255, 255, 100},  // white mask: weight 1
      {255, 0, 128, 255, 128},                             // grey mask: weight 128
      {200, 100, 0, 300, 199},                             // alpha clamped to 255
      {200, 100, 0, -5, 100},                              // and to 0
  };
  for (const Case& c : cases) {
    auto src = Solid(4, 3, Grey(c.s)), dst = Solid(4, 3, Grey(c.d));
    auto mask = Solid(4, 3, Grey(c.mask < 0 ? 0 : c.mask));
    AlphaPicture(src.get(), c.mask < 0 ? nullptr : mask.get(), dst.get(), c.alpha, {0, 0, 4, 3});
    // The last row and column belong to the rectangle too.
    EXPECT_EQ(At(*dst, 3, 2), Grey(c.expected)) << c.s << " " << c.d << " " << c.mask << " " << c.alpha;
    EXPECT_EQ(At(*dst, 0, 0), Grey(c.expected));
  }
}

TEST(AlphaPicture, OutsideASmallMaskCountsAsOpaqueAndNothingOutsideTheSourceIsRead) {
  auto src = Solid(6, 6, Grey(200)), dst = Solid(8, 8, Grey(100));
  auto mask = Solid(2, 2, clWhite);
  EXPECT_TRUE(AlphaPicture(src.get(), mask.get(), dst.get(), 255, {-3, -3, 20, 20}));
  EXPECT_EQ(At(*dst, 1, 1), Grey(100));  // white mask
  EXPECT_EQ(At(*dst, 5, 5), Grey(199));  // beyond the mask: opaque
  EXPECT_EQ(At(*dst, 7, 7), Grey(100));  // beyond the source: untouched
}

TEST(Colorize, RoundsLikeMulDivAndPivotsContrastOn100) {
  struct Case {
    int grey, amount, light, contrast;
    TColor tint;
    int expected;
  };
  // The second row: -60.5 rounds away from zero; halves to even would give 40.
  const Case cases[] = {
      {77, 0, 0, 0, clBlack, 77},     {50, 0, 0, 10, clBlack, 39},    {150, 0, 0, 10, clBlack, 161},
      {50, 0, 20, 0, clBlack, 70},    {250, 0, 20, 0, clBlack, 255},  {128, 100, 0, 0, clWhite, 128},
      {129, 100, 0, 0, clWhite, 128}, {255, 100, 0, 0, clWhite, 254},
  };
  for (const Case& c : cases)
    EXPECT_EQ(colorize(Grey(c.grey), c.tint, c.amount, c.light, c.contrast), Grey(c.expected))
        << c.grey << " A" << c.amount << " L" << c.light << " C" << c.contrast;
  EXPECT_EQ(colorize(static_cast<int32_t>(0x7F000000) | Grey(77), clBlack, 0, 0, 0),
            static_cast<int32_t>(0x7F000000) | Grey(77));
  // The tint's channels stay apart: a red tint at 100 % leaves only red.
  EXPECT_EQ(colorize(Grey(200), clRed, 100, 0, 0), RGB(199, 0, 0));
}

TEST(Blur, CentreWeightAndHalfToEvenRounding) {
  auto b = Solid(3, 3, clBlack);
  Put(*b, 1, 1, Grey(10));
  Put(*b, 0, 1, Grey(5));
  FltBlur(b.get(), {0, 0, 3, 3}, 50);  // centre weight 2, divisor 10: 25 / 10 = 2.5
  EXPECT_EQ(At(*b, 1, 1), Grey(2));
  EXPECT_EQ(At(*b, 0, 1), Grey(5));  // the border stays

  auto weak = Solid(3, 3, clBlack);
  Put(*weak, 1, 1, Grey(90));
  FltBlur(weak.get(), {0, 0, 3, 3}, 0.4);
  EXPECT_EQ(At(*weak, 1, 1), Grey(90));
  FltBlur(weak.get(), {0, 0, 3, 3}, 100);  // the plain box
  EXPECT_EQ(At(*weak, 1, 1), Grey(10));

  // Rectangles of one or two rows have no inner row.
  auto flatRows = Solid(5, 5, clBlack);
  Put(*flatRows, 2, 1, clWhite);
  FltBlur(flatRows.get(), {0, 0, 5, 2}, 100);
  EXPECT_EQ(At(*flatRows, 2, 1), clWhite);
}

TEST(Relief, KernelIsGroupedByColumnAndLitFromTheDirection) {
  struct Case {
    double direction;
    bool lit(int x, int y) const { return direction == 0 ? y == 0 : direction == 180 ? y == 2 : x == 2; }
    int expected;
  };
  // Depth 10 gives depth' 6: centre weight and divisor 100 / 6.
  const Case cases[] = {{0, 37}, {90, 37}, {180, 37}};
  for (const Case& c : cases) {
    auto b = Solid(3, 3, clBlack);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        if (c.lit(x, y)) Put(*b, x, y, clWhite);
    FltRelief(b.get(), nullptr, {0, 0, 3, 3}, 10, c.direction);
    EXPECT_EQ(At(*b, 1, 1), Grey(c.expected)) << c.direction;
  }
  auto shadow = Solid(3, 3, clBlack);
  for (int x = 0; x < 3; ++x) Put(*shadow, x, 2, clWhite);
  FltRelief(shadow.get(), nullptr, {0, 0, 3, 3}, 10, 0);
  EXPECT_EQ(At(*shadow, 1, 1), clBlack);

  auto flat = Solid(5, 5, Grey(123));
  FltRelief(flat.get(), nullptr, {0, 0, 5, 5}, 10, 45);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(*flat, x, y), Grey(123));
}

TEST(Filter3x3, MaskWeightsNeighboursAndIsReadOnlyWhereItExists) {
  auto b = Solid(3, 3, clBlack);
  for (int x = 0; x < 3; ++x) Put(*b, x, 0, clWhite);
  auto mask = Solid(3, 3, clBlack);
  for (int x = 0; x < 3; ++x) Put(*mask, x, 0, clWhite);  // the lit row weighs 0
  TBitmap masked;
  masked.Assign(*b);
  FltRelief(&masked, mask.get(), {0, 0, 3, 3}, 10, 0);
  EXPECT_EQ(At(masked, 1, 1), clBlack);

  // Masks of one column or one row: what lies beyond them weighs fully. The white column
  // silences the top-left neighbour (255 x 1.707 / 16.67 = 26); the white row sits under the
  // centre row's black pixels, so the lit row counts whole (37).
  struct Tiny {
    int w, h, expected;
  };
  for (Tiny t : {Tiny{1, 3, 26}, Tiny{3, 1, 37}}) {
    auto tiny = Solid(t.w, t.h, clWhite);
    TBitmap out;
    out.Assign(*b);
    FltRelief(&out, tiny.get(), {0, 0, 3, 3}, 10, 0);
    EXPECT_EQ(At(out, 1, 1), Grey(t.expected)) << t.w << " x " << t.h;
  }
}

TEST(Filter3x3, KernelsThatSumToZeroAndRectanglesOutsideTheBitmapAreHarmless) {
  auto b = Solid(4, 4, Grey(50));
  FltBlur(b.get(), {0, 0, 4, 4}, -12.5);  // centre -8: weights sum to 0
  FltBlur(b.get(), {-5, -5, 40, 40}, 10);
  FltColorize(b.get(), {-5, -5, 40, 40}, 0, clBlack, 10, 0);
  EXPECT_EQ(At(*b, 0, 0), Grey(60));
}

TEST(Filter3x3, ProgressStagesAndAbort) {
  std::vector<std::pair<int, int>> reports;  // stage, row
  auto record = [&](int stopAt) {
    return [&, stopAt](TBitmap&, int top, int bottom, int row, int stage, bool& abort) {
      reports.push_back({stage, row});
      if (stage == 1 && row == stopAt) abort = true;
    };
  };
  auto b = Solid(5, 6, Grey(10));
  Put(*b, 2, 3, Grey(200));
  Filter3x3(b.get(), nullptr, DefaultKernel, record(-1), {0, 0, 5, 6});
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 0}}));

  reports.clear();
  auto c = Solid(5, 6, Grey(10));
  Put(*c, 2, 3, Grey(200));
  Filter3x3(c.get(), nullptr, DefaultKernel, record(2), {0, 0, 5, 6});
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {1, 2}, {2, 0}}));
  EXPECT_EQ(At(*c, 2, 3), Grey(200));  // stopped before row 2, so row 3 was never reached

  // Each run has its own stop: the next run goes through.
  reports.clear();
  FltColorize(c.get(), {0, 0, 5, 6}, 0, clBlack, 1, 0, record(-1));
  EXPECT_EQ(reports.size(), 8u);

  reports.clear();
  Filter3x3(c.get(), nullptr, DefaultKernel, record(-1), {0, 5, 5, 2});
  EXPECT_TRUE(reports.empty());
}
