#pragma once
#include <string_view>

// Names in the suite's text formats (ini sections and keys, list entries) match without
// regard to the case of ASCII letters; other bytes, such as those of Czech letters, must be
// equal. The locale plays no part.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

inline bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}
