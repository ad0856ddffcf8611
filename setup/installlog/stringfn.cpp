/*
 * Trims blanks and tabs while keeping at least one character.
 */
#include "setup/installlog/stringfn.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string TrimBlanksLeft(const std::string& text) {
  size_t start = 0;
  while (text.size() - start > 1 && IsBlank(text[start])) ++start;
  return text.substr(start);
}

std::string TrimBlanksRight(const std::string& text) {
  size_t end = text.size();
  while (end > 1 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string TrimBlanks(const std::string& text) { return TrimBlanksRight(TrimBlanksLeft(text)); }
