#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class TStream;

// A list of text lines with the platform's text form: joined, every line ends with CR LF;
// split, CR LF, LF and CR each end a line, and a break at the very end adds no empty line.
// Lines are byte strings, kept as they are.
class TStringList {
public:
  int Count() const { return static_cast<int>(lines_.size()); }
  // Raise ERangeError for an index outside 0 .. Count() - 1.
  const std::string& operator[](int index) const;
  std::string& operator[](int index);

  // Returns the index of the new line.
  int Add(const std::string& line);
  // index may be Count(), which appends.
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear() { lines_.clear(); }
  // The first line equal to line with ASCII letters compared without case; -1 when none.
  int IndexOf(const std::string& line) const;

  std::string Text() const;
  void SetText(const std::string& text);
  // Hands each line of text, split as SetText splits it, to line (a string_view into text),
  // in order: for readers of long texts that keep few of the lines.
  template <typename Line>
  static void ForEachLine(std::string_view text, Line&& line);

  // A missing or unreadable file raises EFOpenError.
  void LoadFromFile(const std::string& fileName);
  // Replaces the file atomically; failures raise naming the file.
  void SaveToFile(const std::string& fileName) const;
  // From the stream's position to its end.
  void LoadFromStream(TStream& stream);
  // At the stream's position.
  void SaveToStream(TStream& stream) const;

private:
  void CheckIndex(int index, int limit) const;

  std::vector<std::string> lines_;
};

namespace string_list_detail {
// Where c next stands at or after from, npos when nowhere. memchr runs at memory speed on the
// megabyte lines of a long project's timelines; the short lines of a timeline's marks end
// before a call would pay.
inline size_t Next(std::string_view text, char c, size_t from) {
  for (const size_t near = std::min(from + 16, text.size()); from < near; ++from)
    if (text[from] == c) return from;
  if (from == text.size()) return std::string_view::npos;
  const void* at = std::memchr(text.data() + from, c, text.size() - from);
  return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
}
}  // namespace string_list_detail

template <typename Line>
void TStringList::ForEachLine(std::string_view text, Line&& line) {
  using string_list_detail::Next;
  // The next CR and the next LF, each looked for again only once passed, so that a text with
  // only one kind of break is not searched to its end for the other at every line.
  size_t cr = Next(text, '\r', 0), lf = Next(text, '\n', 0);
  size_t start = 0;
  while (start < text.size()) {
    // An empty line ended by CR LF, the most common line of a timeline's marks, at once.
    if (text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n') {
      line(text.substr(start, 0));
      start += 2;
      continue;
    }
    if (cr < start) cr = Next(text, '\r', start);
    if (lf < start) lf = Next(text, '\n', start);
    const size_t end = std::min(cr, lf);
    if (end == std::string_view::npos) {
      line(text.substr(start));
      return;
    }
    line(text.substr(start, end - start));
    start = end + (end == cr && lf == end + 1 ? 2 : 1);
  }
}
