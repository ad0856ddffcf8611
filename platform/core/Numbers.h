#pragma once
#include <cmath>
#include <cstdint>

// The number rules of the whole suite. Division of integers is C++'s own '/', which truncates
// toward zero as the platform's div does; these are the rest.

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Relies on
// the default rounding mode, which nothing in the suite changes. Never std::round: it rounds
// halves away from zero.
inline int64_t Round(double value) { return std::llrint(value); }

// rate x speed, Round's way. A speed of whole hundredths (every recording speed) is taken
// exactly: 1.09 as a double lies a hair above 109/100, which would turn 22050 x 1.09 =
// 24034.5 into 24035 where halves to even give 24034. rate is not negative.
inline int64_t RateAtSpeed(int64_t rate, double speed) {
  const double hundredths = std::nearbyint(speed * 100);
  if (std::fabs(speed * 100 - hundredths) > 1e-6) return Round(static_cast<double>(rate) * speed);
  const int64_t product = rate * static_cast<int64_t>(hundredths);
  int64_t quotient = product / 100;
  const int64_t rest = product % 100;
  if (rest > 50 || (rest == 50 && quotient % 2 != 0)) ++quotient;
  return quotient;
}

// Toward zero.
inline int64_t Trunc(double value) { return static_cast<int64_t>(value); }

// a * b / c with a 64-bit product, halves rounded away from zero; -1 when c is 0.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  bool negative = (product < 0) != (c < 0);
  uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
  uint64_t divisor = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
  uint64_t quotient = (magnitude + divisor / 2) / divisor;
  int64_t result = negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
  return static_cast<int32_t>(result);
}
