#pragma once
#include <string>

// Czech text in code page 1250, the encoding of the suite's older text files. Strings inside
// the suite are UTF-8.

// Every byte becomes its character; the five bytes that the code page leaves undefined
// become '?'.
std::string Cp1250ToUtf8(const std::string& text);
// Characters the code page cannot hold, and bytes that are not valid UTF-8, become '?'.
std::string Utf8ToCp1250(const std::string& text);
// Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(const std::string& text);
