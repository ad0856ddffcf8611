/*
 * Checks that a TColor keeps red in its low byte, that system colour values resolve to fixed RGB
 * values through ColorToRGB, and that conversion to QColor and back keeps every channel.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "platform/core/Color.h"

namespace {

TEST(Color, RedIsTheLowByte) {
  EXPECT_EQ(clRed, 0x0000FF);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201);
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(clNavy), QColor(0, 0, 128));
}

TEST(Color, SystemColoursResolveThroughTheTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(ColorToRGB(clInfoBk), RGB(0xFF, 0xFF, 0xE1));
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ToQColor(clHighlight), QColor(0, 0, 128));
  // A system index with no table entry resolves to black instead of failing.
  EXPECT_EQ(ColorToRGB(clSystemColor | 200), clBlack);  // an unknown index
  EXPECT_EQ(ColorToRGB(clTeal), clTeal);                // plain colours stay
}

TEST(Color, QtRoundTrip) {
  for (TColor c : {clBlack, clWhite, clRed, clLime, clBlue, RGB(1, 2, 3), RGB(0xFE, 0x80, 0x01)})
    EXPECT_EQ(FromQColor(ToQColor(c)), c) << std::hex << c;
  EXPECT_EQ(FromQColor(QColor(10, 20, 30)), RGB(10, 20, 30));
}

}  // namespace
