#pragma once
#include <string>

// Numbers shown to the user: '.' as the decimal point whatever the locale, at least
// integerDigits digits before it (zero-padded), exactly decimals after it, halves rounded
// away from zero from the number's 15 significant digits, as the platform's number
// formatting reads a double. FormatFixed(8.0, 2, 1) is "08.0", FormatFixed(0.25, 1, 1) "0.3".
std::string FormatFixed(double value, int integerDigits, int decimals);
