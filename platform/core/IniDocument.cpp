#include "platform/core/IniDocument.h"

#include "platform/core/AsciiCase.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A line whose first non-blank character is '[' is a section header; its name runs to the
// first ']' (or to the end of a line that lacks one).
bool ParseHeader(std::string_view line, std::string_view& name) {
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
  size_t equals = line.find('=');
  if (equals == std::string_view::npos || IsHeader(line)) return false;
  key = TrimBlanks(line.substr(0, equals));
  if (!key.empty() && key.front() == ';') return false;
  value = line.substr(equals + 1);
  return true;
}

bool IsBlank(std::string_view line) { return TrimBlanks(line).empty(); }

}  // namespace

TIniDocument::Range TIniDocument::FindSection(std::string_view section, int from) const {
  int count = lines_.Count();
  int header = -1;
  for (int i = from; i < count; ++i) {
    std::string_view name;
    if (!ParseHeader(lines_[i], name)) continue;
    if (header >= 0) return {header, i};
    if (SameTextAscii(name, TrimBlanks(section))) header = i;
  }
  return {header, count};
}

int TIniDocument::FindKey(const Range& range, std::string_view key) const {
  if (range.header < 0) return -1;
  for (int i = range.header + 1; i < range.end; ++i) {
    std::string_view name, value;
    if (ParseEntry(lines_[i], name, value) && SameTextAscii(name, TrimBlanks(key))) return i;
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
  ParseEntry(lines_[line], name, value);
  return true;
}

void TIniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  Range range = FindSection(section);
  int line = FindKey(range, key);
  if (line >= 0) {
    // Keep the key as the file spells it; only the value changes.
    std::string& text = lines_[line];
    text.replace(text.find('=') + 1, std::string::npos, value);
    return;
  }
  // Names are read back trimmed, so they are written trimmed.
  std::string entry = std::string(TrimBlanks(key)) + "=" + std::string(value);
  if (range.header >= 0) {
    // After the section's last non-blank line, so blank lines that part it from the next
    // section stay where they are.
    int at = range.end;
    while (at > range.header + 1 && IsBlank(lines_[at - 1])) --at;
    lines_.Insert(at, entry);
    return;
  }
  if (lines_.Count() > 0 && !IsBlank(lines_[lines_.Count() - 1])) lines_.Add("");
  lines_.Add("[" + std::string(TrimBlanks(section)) + "]");
  lines_.Add(entry);
}

void TIniDocument::ReadSection(std::string_view section, TStringList& keys) const {
  keys.Clear();
  Range range = FindSection(section);
  if (range.header < 0) return;
  for (int i = range.header + 1; i < range.end; ++i) {
    std::string_view name, value;
    if (ParseEntry(lines_[i], name, value) && keys.IndexOf(std::string(name)) < 0)
      keys.Add(std::string(name));
  }
}

void TIniDocument::ReadSections(TStringList& sections) const {
  sections.Clear();
  for (int i = 0; i < lines_.Count(); ++i) {
    std::string_view name;
    if (ParseHeader(lines_[i], name) && sections.IndexOf(std::string(name)) < 0)
      sections.Add(std::string(name));
  }
}

void TIniDocument::ReadSectionValues(std::string_view section, TStringList& values) const {
  TStringList keys;
  ReadSection(section, keys);
  values.Clear();
  std::string value;
  for (int i = 0; i < keys.Count(); ++i) {
    Find(section, keys[i], value);
    values.Add(keys[i] + "=" + value);
  }
}

void TIniDocument::EraseSection(std::string_view section) {
  for (Range range = FindSection(section); range.header >= 0; range = FindSection(section, range.header)) {
    for (int i = range.end - 1; i >= range.header; --i) lines_.Delete(i);
  }
}

void TIniDocument::DeleteKey(std::string_view section, std::string_view key) {
  Range range = FindSection(section);
  for (int line = FindKey(range, key); line >= 0; line = FindKey(range, key)) {
    lines_.Delete(line);
    --range.end;
  }
}
