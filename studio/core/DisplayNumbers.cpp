/*
 * Formats a double as fixed-point text. It takes the value's 15 significant digits from printf's
 * %e form, then rounds that digit string half away from zero by hand. The sign is added only to a
 * non-zero result.
 */
#include "studio/core/DisplayNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSignificant = 15;

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
  // A carry runs leftwards through the 9s: "999" becomes "1000".
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// |value| x 10^decimals rounded half away from zero, as a string of digits.
std::string ScaledDigits(double magnitude, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", kSignificant - 1, magnitude);
  std::string significant(1, text[0]);
  // This skips the leading digit and the decimal point of the "d.ddd…e±xx" text.
  significant.append(text + 2, kSignificant - 1);
  int exponent = std::atoi(std::strchr(text, 'e') + 1);
  // For 0.25 with 1 decimal, the exponent is -1, so keep = 1. kept is "2", and the next digit '5'
  // rounds it up to "3".
  int keep = exponent + 1 + decimals;
  if (keep < 0) return "0";
  std::string kept = keep >= kSignificant ? significant + std::string(keep - kSignificant, '0')
                                          : significant.substr(0, keep);
  // When keep is 0, the rounding digit is the first one: 0.06 with 1 decimal gives "0", then "1",
  // which prints as 0.1.
  if (kept.empty()) kept = "0";
  if (keep < kSignificant && significant[keep] >= '5') Increment(kept);
  return kept;
}

}  // namespace

std::string FormatFixed(double value, int integerDigits, int decimals) {
  std::string digits = ScaledDigits(std::fabs(value), decimals);
  size_t width = static_cast<size_t>(std::max(integerDigits, 1) + decimals);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  // This keeps -0.01 at one decimal from printing as "-0.0".
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string text = (value < 0 && !zero) ? "-" : "";
  text += digits.substr(0, digits.size() - decimals);
  if (decimals > 0) text += "." + digits.substr(digits.size() - decimals);
  return text;
}
