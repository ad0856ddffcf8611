/*
 * Checks FormatFixed over a table: zero padding to the integer digits (8.0 gives "08.0"), halves
 * rounded away from zero (2.5 gives "3", -1.25 gives "-1.3"), a carry that widens the number
 * (99.96 gives "100.0") and no sign on a negative that rounds to zero.
 */
#include <gtest/gtest.h>

#include "studio/core/DisplayNumbers.h"

TEST(DisplayNumbers, PointDecimalsHalvesAwayFromZero) {
  struct Case {
    double value;
    int integerDigits, decimals;
    const char* text;
  } cases[] = {
      {44.1, 2, 1, "44.1"}, {8.0, 2, 1, "08.0"},   {22.05, 2, 1, "22.1"},  {11.025, 2, 1, "11.0"},
      {0.25, 1, 1, "0.3"},  {0.35, 1, 1, "0.4"},   {1.15, 1, 1, "1.2"},    {2.5, 1, 0, "3"},
      {3.5, 1, 0, "4"},     {0.49, 1, 0, "0"},     {99.96, 2, 1, "100.0"}, {0.0, 1, 1, "0.0"},
      {-0.04, 1, 1, "0.0"}, {-1.25, 1, 1, "-1.3"}, {1e-9, 1, 1, "0.0"},    {1234.5678, 1, 2, "1234.57"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.integerDigits, c.decimals), c.text) << c.value;
}
