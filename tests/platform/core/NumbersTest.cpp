/*
 * Fixes three rounding rules. Round sends halves to the even neighbour. Trunc and built-in integer
 * division drop the fraction toward zero. MulDiv rounds its quotient with halves away from zero.
 */
#include <gtest/gtest.h>

#include "platform/core/Numbers.h"

namespace {

TEST(Numbers, RoundHalvesToEven) {
  struct Case {
    double value;
    int64_t rounded;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {3.5, 4},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {2.4, 2},
               {2.6, 3},
               {-2.6, -3},
               {5512.5, 5512},
               {0.49999999999999994, 0},
               {1e15 + 0.5, 1000000000000000}};
  for (const Case& c : cases) EXPECT_EQ(Round(c.value), c.rounded) << c.value;
}

TEST(Numbers, TruncAndDivisionGoTowardZero) {
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_EQ(Trunc(-2.9), -2);
  volatile int a = -7, b = 2;  // kept out of constant folding
  EXPECT_EQ(a / b, -3);
  // The remainder takes the dividend's sign: -7 = 2 * -3 + -1.
  EXPECT_EQ(a % b, -1);
  EXPECT_EQ(-a / -b, -3);
}

TEST(Numbers, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t a, b, c, result;
  } cases[] = {
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {5, 1, -2, -3},
      {-5, -1, -2, -3},
      {7, 1, 2, 4},
      {4, 1, 3, 1},
      {5, 1, 3, 2},
      {-4, 1, 3, -1},
      {-5, 1, 3, -2},
      {1, 1, 0, -1},
      {0, 0, 0, -1},
      {100000, 100000, 100000, 100000},  // the product needs 64 bits
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, 1, 1, INT32_MIN},
  };
  // A zero divisor yields -1 whatever the other operands are, and the product is taken wide enough
  // that INT32_MAX * INT32_MAX / INT32_MAX comes back as INT32_MAX.
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace
