/*
 * Checks the byte layout of a packed column value: volume in the low byte, then signed pan, left
 * peak and right peak. It also checks that each writer changes only its own byte.
 */
#include <gtest/gtest.h>

#include "audio/ColumnValue.h"

namespace {

TEST(ColumnValue, ReadsEachByteWhereTheFileKeepsIt) {
  const ColumnValue value(0xC8B49C64u);  // right 200, left 180, pan -100, volume 100
  EXPECT_EQ(value.Volume(), 100);
  EXPECT_EQ(value.Pan(), -100);
  EXPECT_EQ(value.LeftPeak(), 180);
  EXPECT_EQ(value.RightPeak(), 200);
  EXPECT_EQ(ColumnValue::Of(100, -100, 180, 200), value);
  EXPECT_EQ(ColumnValue().Bits(), 100u) << "a new column: volume 100, nothing else";
}

TEST(ColumnValue, EachWriterReplacesItsByteAloneWithTheLowByteOfItsValue) {
  const ColumnValue value(0x44332211u);
  struct Case {
    const char* what;
    ColumnValue written;
    uint32_t bits;
  };
  for (const Case& c : {
           Case{"volume", value.WithVolume(0x1FE), 0x443322FEu},
           Case{"pan", value.WithPan(-1), 0x4433FF11u},
           Case{"peaks", value.WithPeaks(-2, 0x107), 0x07FE2211u},
       })
    EXPECT_EQ(c.written.Bits(), c.bits) << c.what;
  // Pan is read signed, so 127 stays 127, while volume is read unsigned, so a written -1 comes
  // back as 255.
  EXPECT_EQ(ColumnValue::Of(-1, 127, 0, 255).Pan(), 127);
  EXPECT_EQ(ColumnValue::Of(-1, -127, 0, 255).Volume(), 255);
}

}  // namespace
