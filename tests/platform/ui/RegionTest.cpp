/*
 * Checks TRegion. A rectangle excludes its right and bottom edges, a polygon holds the pixels
 * whose centres lie inside it, and Combine works in each mode. A region built from row runs equals
 * their union, and SetWindowRegion sets the form widget's mask, with an empty region removing it.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/ui/Form.h"
#include "platform/ui/Region.h"

namespace {

// Adds up the rectangles of the QRegion, which do not overlap, so the sum is the pixel count.
int Area(const TRegion& region) {
  int area = 0;
  for (const QRect& r : region.ToQRegion()) area += r.width() * r.height();
  return area;
}

TEST(Region, RectanglesAndPolygonsFollowThePixelRules) {
  TRegion rect = TRegion::FromRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(Area(rect), 16);
  EXPECT_FALSE(rect.Contains(4, 0));
  // Left above right gives no pixels rather than a flipped rectangle.
  EXPECT_TRUE(TRegion::FromRect(Rect(4, 4, 0, 0)).IsEmpty());
  // The same square as a polygon holds the same pixels.
  EXPECT_EQ(TRegion::FromPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), rect);
  // A triangle: pixels whose centres lie inside.
  TRegion triangle = TRegion::FromPolygon({{0, 0}, {8, 0}, {0, 8}});
  EXPECT_TRUE(triangle.Contains(0, 6));
  // Pixel (4,4) has its centre at (4.5,4.5), past the edge x+y=8; (0,6) has its centre at
  // (0.5,6.5), sum 7, so it is inside.
  EXPECT_FALSE(triangle.Contains(4, 4));
}

TEST(Region, CombineModes) {
  TRegion a = TRegion::FromRect(Rect(0, 0, 4, 4)), b = TRegion::FromRect(Rect(2, 0, 6, 4));
  // a and b each cover 16 pixels and overlap in columns 2 and 3 (8 pixels): OR 16+16-8=24, AND 8,
  // a minus b 8, XOR 24-8=16.
  EXPECT_EQ(Area(a.Combine(b, RGN_OR)), 24);
  EXPECT_EQ(Area(a.Combine(b, RGN_AND)), 8);
  EXPECT_EQ(Area(a.Combine(b, RGN_DIFF)), 8);
  EXPECT_EQ(Area(a.Combine(b, RGN_XOR)), 16);
  // COPY ignores b and gives a.
  EXPECT_EQ(a.Combine(b, RGN_COPY), a);
  EXPECT_EQ(a.Combine(b, RGN_AND).BoundingRect(), Rect(2, 0, 4, 4));
}

TEST(Region, RowRunsBuildTheSameRegionAsTheirUnion) {
  std::vector<TRect> runs = {Rect(1, 0, 3, 1), Rect(5, 0, 6, 1), Rect(0, 1, 6, 2), Rect(2, 2, 3, 3)};
  TRegion expected;
  for (const TRect& r : runs) expected = expected.Combine(TRegion::FromRect(r), RGN_OR);
  // The runs leave gaps, such as columns 3 and 4 of row 0, which must stay out.
  EXPECT_EQ(TRegion::FromRects(runs), expected);
}

TEST(Region, AWindowRegionShapesTheWindowAndAnEmptyOneRemovesTheShape) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(10, 10, 40, 30);
  TRegion shape = TRegion::FromPolygon({{0, 0}, {40, 0}, {20, 30}});
  SetWindowRegion(form, shape);
  form.Show();
  EXPECT_EQ(form.Widget()->mask(), shape.ToQRegion());
  // bsNone makes the widget frameless, so the mask applies to the whole window.
  EXPECT_TRUE(form.Widget()->windowFlags() & Qt::FramelessWindowHint);
  SetWindowRegion(form, TRegion());
  EXPECT_TRUE(form.Widget()->mask().isEmpty());
}

}  // namespace
