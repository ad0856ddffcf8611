#pragma once
#include <string>
#include <string_view>

#include "platform/core/StringList.h"

// The lines of an ini file and the private-profile rules for finding things in them:
// "[name]" opens a section, "key=value" is an entry, any other line (blank, ';' comment,
// text without '=') is kept as it is. Section and key names match without regard to ASCII
// case, and the first match wins: a later section or key of the same name is shadowed. A
// value is the bytes after the first '=', exactly as they stand: nothing is escaped, quoted
// or trimmed. Changes touch only the lines they are about, so every other line keeps its
// bytes and its place.
class TIniDocument {
public:
  void SetText(const std::string& text) { lines_.SetText(text); }
  std::string Text() const { return lines_.Text(); }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // False when the key is absent.
  bool Find(std::string_view section, std::string_view key, std::string& value) const;
  // The value where it stands, without a copy: valid until the document changes.
  bool Find(std::string_view section, std::string_view key, std::string_view& value) const;
  // Replaces the value of the key in place, or adds the key at the end of the section, or
  // adds the section at the end of the document.
  void Write(std::string_view section, std::string_view key, std::string_view value);

  // Key names of the section, each once, in file order.
  void ReadSection(std::string_view section, TStringList& keys) const;
  // Section names, each once, in file order.
  void ReadSections(TStringList& sections) const;
  // "key=value" for each key of the section, with the value that a read gives.
  void ReadSectionValues(std::string_view section, TStringList& values) const;

  // Removes every section of the name with its lines, so that none shows through.
  void EraseSection(std::string_view section);
  // Removes every entry of the key from the section.
  void DeleteKey(std::string_view section, std::string_view key);

private:
  struct Range {
    int header;  // index of the "[name]" line, -1 when the section is absent
    int end;     // index of the next header line or Count()
  };
  Range FindSection(std::string_view section, int from = 0) const;
  int FindKey(const Range& range, std::string_view key) const;

  TStringList lines_;
};
