#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/StringList.h"

// The lines of an ini file and the private-profile rules for finding things in them:
// "[name]" opens a section, "key=value" is an entry, any other line (blank, ';' comment,
// text without '=') is kept as it is. Section and key names match without regard to ASCII
// case, and the first match wins: a later section or key of the same name is shadowed. A
// value is the bytes after the first '=', exactly as they stand: nothing is escaped, quoted
// or trimmed. Changes touch only the lines they are about, so every other line keeps its
// bytes and its place.
//
// A project's timelines make lines of megabytes: the lines are read where they stand in the
// text given, and a line gets bytes of its own only when it changes.
class TIniDocument {
public:
  // The text's lines as TStringList splits them.
  void SetText(std::string text);
  // Every line followed by CR LF.
  std::string Text() const;
  // The same text in pieces, in order (a line, then its CR LF), for one gathering write;
  // valid until the document changes.
  std::vector<std::string_view> Pieces() const;
  // Gives every line still read from the text bytes of its own and lets the text go: once
  // the long values are rewritten, the text they came from would be held for nothing.
  void ReleaseText();

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // False when the key is absent.
  bool Find(std::string_view section, std::string_view key, std::string& value) const;
  // The value where it stands, without a copy: valid until the document changes.
  bool Find(std::string_view section, std::string_view key, std::string_view& value) const;
  // Replaces the value of the key in place, or adds the key at the end of the section, or
  // adds the section at the end of the document.
  void Write(std::string_view section, std::string_view key, std::string_view value);
  // Makes the value size bytes long, placed as Write places it, and answers where its bytes
  // go, so that a long value is made where it stays; valid until the document changes. What
  // the bytes hold until then is unspecified. A value that already had the size keeps its
  // storage.
  char* WriteSpace(std::string_view section, std::string_view key, size_t size);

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
  // A line of the text, or of its own once changed.
  struct Line {
    std::string_view read;
    std::string own;
    bool owned = false;
    std::string_view View() const { return owned ? std::string_view(own) : read; }
  };
  struct Range {
    int header;  // index of the "[name]" line, -1 when the section is absent
    int end;     // index of the next header line or Count()
  };
  Range FindSection(std::string_view section, int from = 0) const;
  int FindKey(const Range& range, std::string_view key) const;
  int Count() const { return static_cast<int>(lines_.size()); }
  std::string_view operator[](int index) const { return lines_[index].View(); }
  void Insert(int index, std::string line);

  // Shared, so that a copy of the document reads the same text.
  std::shared_ptr<const std::string> text_;
  std::vector<Line> lines_;
};
