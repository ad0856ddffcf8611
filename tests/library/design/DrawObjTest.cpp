/*
 * Checks the screen mapping TScr. World to pixel is (value - origin) * zoom, rounded half to even;
 * pixel to world is the inverse; and snapping moves a value to the nearest grid line only when
 * that line is less than five pixels away at the current zoom.
 */
#include <gtest/gtest.h>

#include "library/drawObj.h"

namespace {

TEST(TScrTest, MapsWorldToScreenWithHalvesToEven) {
  TScr scr;
  scr.SetZoom(2.0);
  scr.OrgX = 10.0;
  scr.OrgY = -3.0;
  EXPECT_EQ(scr.LX(12.25), 4);  // 4.5: away from zero would give 5
  EXPECT_EQ(scr.LX(12.75), 6);  // 5.5
  EXPECT_EQ(scr.LY(-1.75), 2);  // 2.5
  EXPECT_DOUBLE_EQ(scr.RX(5), 12.5);
  EXPECT_DOUBLE_EQ(scr.RY(4), -1.0);
  TPoint p = scr.Lpt(scr.rpt({7, 9}));
  EXPECT_EQ(p, (TPoint{7, 9}));
}

TEST(TScrTest, AZoomOfZeroIsRefused) {
  TScr scr;
  scr.SetZoom(4.0);
  scr.SetZoom(0.0);
  EXPECT_EQ(scr.Zoom(), 4.0);
  // Zoom 4 is kept and the origin defaults to 0, so RX(8) is 8 / 4 = 2.
  EXPECT_DOUBLE_EQ(scr.RX(8), 2.0);
}

TEST(TScrTest, SnapsOnlyWithinFivePixelsOfAGridLine) {
  struct Case {
    double zoom, grid, value, snapped;
  } cases[] = {
      {1, 16, 17.0, 16.0}, {1, 16, 21.0, 21.0},  // exactly 5 pixels away: kept
      {1, 16, 20.9, 16.0}, {1, 16, -3.0, 0.0},  {1, 16, 19.0, 16.0},
      {2, 16, 19.0, 19.0},  // 3 world units are 6 pixels at zoom 2
      {1, 16, 29.0, 32.0}, {1, 4, 17.0, 17.0},  {1, 4, 5.0, 5.0},
  };
  for (const Case& c : cases) {
    TScr scr;
    scr.SetZoom(c.zoom);
    scr.GridPt = c.grid;
    EXPECT_DOUBLE_EQ(scr.SnapX(c.value), c.snapped) << c.zoom << " " << c.grid << " " << c.value;
  }
  TScr scr;
  EXPECT_EQ(scr.SnaplX(17), 16);
  EXPECT_EQ(scr.Snaply(30), 32);  // the y grid is the x grid
}

}  // namespace
