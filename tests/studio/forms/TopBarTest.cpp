#include <gtest/gtest.h>

#include "library/Infilter.h"
#include "studio/forms/usonavox.h"

// The top bar shows only its picture strip over its own colour, whatever colour its picture
// held while the window was built.
TEST(MainWindow, TopBarIsTheShadedPanelInItsColour) {
  TSonavox window(nullptr);
  TInFilter& bar = *window.pntop;
  EXPECT_EQ(bar.Mode(), MdNone);
  EXPECT_EQ(bar.DragTarget, &window);
  EXPECT_GT(bar.Width(), 105) << "aligned to the window's top";
  EXPECT_EQ(bar.Height(), 42);
  const TBitmap& picture = bar.RenderBuffer();
  const uint8_t* corner = picture.ScanLine(picture.Height() - 1) + 3 * (picture.Width() - 1);
  EXPECT_EQ(RGB(corner[2], corner[1], corner[0]), bar.Color());
}
