/*
 * Text helpers that trim leading spaces and remove a pattern compared without regard to ASCII
 * case.
 */
#include "setup/installlog/strfn.h"

#include "platform/core/AsciiCase.h"

namespace {

size_t FindIgnoringCase(const std::string& text, const std::string& pattern) {
  // A pattern longer than the text can never match, which also keeps the loop bound from
  // underflowing.
  if (pattern.size() > text.size()) return std::string::npos;
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (SameTextAscii(std::string_view(text).substr(i, pattern.size()), pattern)) return i;
  return std::string::npos;
}

}  // namespace

std::string TrimLeadingBlanks(const std::string& text) {
  size_t start = 0;
  while (text.size() - start >= 2 && text[start] == ' ') ++start;
  return text.substr(start);
}

std::string RemoveText(const std::string& text, const std::string& pattern) {
  if (pattern.empty()) return text;
  std::string result = text;
  // Each search restarts at 0, so "aABb" with pattern "ab" loses "AB", then the joined "ab",
  // leaving "".
  for (size_t at = FindIgnoringCase(result, pattern); at != std::string::npos;
       at = FindIgnoringCase(result, pattern))
    result.erase(at, pattern.size());
  return result;
}
