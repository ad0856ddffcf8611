/*
 * Parses and edits ini text line by line. SetText splits the text into views that point into one
 * shared copy of it. Each edit either gives a line bytes of its own or inserts owned lines, so
 * lines that no edit touches are never copied. Every lookup and edit builds on FindSection, which
 * bounds a section from its header to the next header, and FindKey, which finds an entry inside
 * those bounds. Text and Pieces put the lines back, each followed by CR LF.
 */
#include "platform/core/IniDocument.h"

#include "platform/core/AsciiCase.h"

namespace {

// Trims spaces and tabs only; a line of nothing but blanks gives an empty view, which IsBlank
// relies on.
std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A line whose first non-blank character is '[' is a section header; its name runs to the
// first ']' (or to the end of a line that lacks one).
bool ParseHeader(std::string_view line, std::string_view& name) {
  // Leading blanks are skipped, so "  [a]" is a header too; " [ a ] x" gives the name "a", since
  // what follows the first ']' is dropped and the name is trimmed.
  std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() != '[') return false;
  text.remove_prefix(1);
  name = TrimBlanks(text.substr(0, text.find(']')));
  return true;
}

bool IsHeader(std::string_view line) {
  std::string_view name;
  return ParseHeader(line, name);
}

// An entry is a line with '=' that is neither a header nor a ';' comment.
bool ParseEntry(std::string_view line, std::string_view& key, std::string_view& value) {
  // The header test comes first, so "[a=b]" stays a header. A ';' comment is recognized only after
  // the key is trimmed, so "  ;x=1" is a comment too. The value keeps its blanks: in "k = v" it is
  // " v".
  size_t equals = line.find('=');
  if (equals == std::string_view::npos || IsHeader(line)) return false;
  key = TrimBlanks(line.substr(0, equals));
  if (!key.empty() && key.front() == ';') return false;
  value = line.substr(equals + 1);
  return true;
}

bool IsBlank(std::string_view line) { return TrimBlanks(line).empty(); }

}  // namespace

void TIniDocument::SetText(std::string text) {
  lines_.clear();
  text_ = std::make_shared<const std::string>(std::move(text));
  // Each view points into *text_, whose bytes stay put while text_ holds them; lines_ was cleared
  // first because this callback only appends.
  TStringList::ForEachLine(*text_, [this](std::string_view line) {
    lines_.push_back(Line{line, {}, false});
  });
}

std::string TIniDocument::Text() const {
  // The lengths are summed first so that the string is allocated once; the lines "a" and "b" give
  // "a\r\nb\r\n", six bytes.
  const std::vector<std::string_view> pieces = Pieces();
  size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  std::string text;
  text.reserve(length);
  for (std::string_view piece : pieces) text += piece;
  return text;
}

std::vector<std::string_view> TIniDocument::Pieces() const {
  // A static, so the views of it pushed below stay valid after Pieces returns; each line gives two
  // pieces, which the reserve counts.
  static constexpr std::string_view kLineEnd = "\r\n";
  std::vector<std::string_view> pieces;
  pieces.reserve(2 * lines_.size());
  for (const Line& line : lines_) {
    pieces.push_back(line.View());
    pieces.push_back(kLineEnd);
  }
  return pieces;
}

void TIniDocument::ReleaseText() {
  // Lines that already own their bytes keep them; every other line copies its view before text_
  // lets go, since those views point into that text.
  for (Line& line : lines_)
    if (!line.owned) {
      line.own = line.read;
      line.owned = true;
      line.read = {};
    }
  text_.reset();
}

void TIniDocument::Insert(int index, std::string line) {
  // An inserted line always owns its bytes and never reads from text_.
  lines_.insert(lines_.begin() + index, Line{{}, std::move(line), true});
}

TIniDocument::Range TIniDocument::FindSection(std::string_view section, int from) const {
  // Scans from the line from. The first header whose trimmed name matches opens the range, and the
  // next header of any name closes it. Without a match the answer is {-1, Count()}; a match with
  // no later header ends at Count().
  int count = Count();
  int header = -1;
  for (int i = from; i < count; ++i) {
    std::string_view name;
    if (!ParseHeader((*this)[i], name)) continue;
    if (header >= 0) return {header, i};
    if (SameTextAscii(name, TrimBlanks(section))) header = i;
  }
  return {header, count};
}

int TIniDocument::FindKey(const Range& range, std::string_view key) const {
  if (range.header < 0) return -1;
  // Only the lines strictly between the header and the end are searched, so an absent section
  // (header -1) answers -1 at once, and the first matching entry wins.
  for (int i = range.header + 1; i < range.end; ++i) {
    std::string_view name, value;
    if (ParseEntry((*this)[i], name, value) && SameTextAscii(name, TrimBlanks(key))) return i;
  }
  return -1;
}

bool TIniDocument::SectionExists(std::string_view section) const { return FindSection(section).header >= 0; }

bool TIniDocument::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(FindSection(section), key) >= 0;
}

bool TIniDocument::Find(std::string_view section, std::string_view key, std::string& value) const {
  std::string_view text;
  if (!Find(section, key, text)) return false;
  value.assign(text);
  return true;
}

bool TIniDocument::Find(std::string_view section, std::string_view key, std::string_view& value) const {
  int line = FindKey(FindSection(section), key);
  if (line < 0) return false;
  std::string_view name;
  // FindKey has already found this line to be an entry, so the parse cannot fail; it runs again
  // only to cut out the value.
  ParseEntry((*this)[line], name, value);
  return true;
}

void TIniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  value.copy(WriteSpace(section, key, value.size()), value.size());
}

char* TIniDocument::WriteSpace(std::string_view section, std::string_view key, size_t size) {
  Range range = FindSection(section);
  int index = FindKey(range, key);
  if (index >= 0) {
    // Keep the key as the file spells it; only the value changes.
    Line& line = lines_[index];
    // A line still read from the text is copied only up to and including its first '=', since the
    // old value is replaced anyway: "Key = old" becomes "Key =", and the key keeps its spelling
    // and blanks.
    if (!line.owned) {
      line.own.assign(line.read.substr(0, line.read.find('=') + 1));
      line.owned = true;
      line.read = {};
    }
    const size_t start = line.own.find('=') + 1;
    // The value after the '=' grows or shrinks to size bytes; the pointer returned is into own and
    // moves whenever own does.
    line.own.resize(start + size);
    return line.own.data() + start;
  }
  // Names are read back trimmed, so they are written trimmed.
  std::string entry = std::string(TrimBlanks(key)) + "=";
  // The value's size bytes follow "key=", so the pointer returned at the end points just past the
  // '='.
  entry.resize(entry.size() + size);
  if (range.header >= 0) {
    // After the section's last non-blank line, so blank lines that part it from the next
    // section stay where they are.
    index = range.end;
    while (index > range.header + 1 && IsBlank((*this)[index - 1])) --index;
  } else {
    // The section is absent: a blank line parts it from the text before it, unless the document is
    // empty or already ends blank; then the header is added, and the entry goes right after it.
    if (Count() > 0 && !IsBlank((*this)[Count() - 1])) Insert(Count(), "");
    Insert(Count(), "[" + std::string(TrimBlanks(section)) + "]");
    index = Count();
  }
  // With a header at 0, "a=1" at 1, a blank at 2 and the next header at 3, the end is 3; the blank
  // steps the index back to 2, and the entry lands between "a=1" and the blank.
  Insert(index, std::move(entry));
  std::string& own = lines_[index].own;
  // own ends with the value's size bytes, so the value starts size bytes before its end.
  return own.data() + own.size() - size;
}

void TIniDocument::ReadSection(std::string_view section, TStringList& keys) const {
  keys.Clear();
  Range range = FindSection(section);
  if (range.header < 0) return;
  for (int i = range.header + 1; i < range.end; ++i) {
    std::string_view name, value;
    // Only the first section of the name is listed; a name that IndexOf already finds in the list
    // is not added again.
    if (ParseEntry((*this)[i], name, value) && keys.IndexOf(std::string(name)) < 0)
      keys.Add(std::string(name));
  }
}

void TIniDocument::ReadSections(TStringList& sections) const {
  sections.Clear();
  for (int i = 0; i < Count(); ++i) {
    std::string_view name;
    if (ParseHeader((*this)[i], name) && sections.IndexOf(std::string(name)) < 0)
      sections.Add(std::string(name));
  }
}

void TIniDocument::ReadSectionValues(std::string_view section, TStringList& values) const {
  TStringList keys;
  ReadSection(section, keys);
  values.Clear();
  std::string value;
  for (int i = 0; i < keys.Count(); ++i) {
    // Find answers the key's first entry, so a key repeated in the section shows the value of its
    // first entry.
    Find(section, keys[i], value);
    values.Add(keys[i] + "=" + value);
  }
}

void TIniDocument::EraseSection(std::string_view section) {
  // Erasing a section shifts the lines after it down to its header's index, so the next search
  // starts there and reaches any later section of the name. With "[a]" at 0–2, "[b]" at 3–4 and
  // "[a]" at 5, the first pass erases 0–2, the second "[a]" moves to 2, and the search from 0
  // finds it.
  for (Range range = FindSection(section); range.header >= 0; range = FindSection(section, range.header)) {
    lines_.erase(lines_.begin() + range.header, lines_.begin() + range.end);
  }
}

void TIniDocument::DeleteKey(std::string_view section, std::string_view key) {
  Range range = FindSection(section);
  for (int line = FindKey(range, key); line >= 0; line = FindKey(range, key)) {
    // Each erase shifts the later lines down by one, so range.end moves with them and the range
    // stays on the same section; each search restarts after the header, removing the key's entries
    // one by one.
    lines_.erase(lines_.begin() + line);
    --range.end;
  }
}
