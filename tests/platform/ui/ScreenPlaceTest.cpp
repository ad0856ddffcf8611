/*
 * Checks KeepInside, which moves a window rectangle into the free area and shrinks it only along
 * an axis where it is larger than the area.
 */
#include <gtest/gtest.h>

#include "platform/ui/ScreenPlace.h"

namespace {

// A screen of 1600 x 1000 whose free area leaves 40 pixels to a panel at the top.
TEST(ScreenPlace, AWindowIsMovedInThenShrunkToTheFreeArea) {
  const TRect area = Bounds(0, 40, 1600, 960);
  const struct {
    const char* name;
    TRect window, kept;
  } cases[] = {
      {"inside stays", Bounds(100, 100, 800, 600), Bounds(100, 100, 800, 600)},
      {"filling it exactly stays", area, area},
      {"past the right and bottom moves back", Bounds(1000, 700, 800, 600), Bounds(800, 400, 800, 600)},
      {"past the left and under the panel moves in", Bounds(-50, 0, 800, 600), Bounds(0, 40, 800, 600)},
      {"too large for the area is moved to its corner and shrunk", Bounds(161, 139, 1600, 981),
       Bounds(0, 40, 1600, 960)},
      {"too wide only keeps its height and top", Bounds(300, 200, 2000, 500), Bounds(0, 200, 1600, 500)},
      {"wholly off the screen comes back", Bounds(3000, -900, 400, 300), Bounds(1200, 40, 400, 300)},
  };
  // For Bounds(1000,700,800,600) the right edge 1800 passes 1600, so left becomes 800; the bottom
  // 1300 passes 40+960=1000, so top becomes 400.
  for (const auto& c : cases) EXPECT_EQ(KeepInside(c.window, area), c.kept) << c.name;
}

}  // namespace
