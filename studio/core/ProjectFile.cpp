#include "studio/core/ProjectFile.h"

#include <algorithm>

#include "platform/core/AsciiCase.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"

namespace {

// Control bytes other than tab and line ends (and the old editors' end-of-file mark) do not occur
// in an ini text.
bool IsText(const std::string& bytes) {
  return std::none_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\t' && c != '\r' && c != '\n' && byte != 0x1A;
  });
}

bool IsProjectSection(const std::string& name) {
  if (SameTextAscii(name, "SETTINGS") || SameTextAscii(name, "VIDEOTRACK") ||
      SameTextAscii(name, "ORIGIN_TRACK"))
    return true;
  const std::string_view prefix = "TRACK_";
  return name.size() > prefix.size() &&
         SameTextAscii(std::string_view(name).substr(0, prefix.size()), prefix) &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

bool HasProjectSection(const TIniDocument& document) {
  TStringList sections;
  document.ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i)
    if (IsProjectSection(sections[i])) return true;
  return false;
}

}  // namespace

TProjectFile::TProjectFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  std::string text;
  ReadFileContents(FileName(), text);
  if (!IsText(text)) throw EFOpenError("\"" + FileName() + "\" is not a project file: it holds no text");
  document_.SetText(IsValidUtf8(text) ? text : Cp1250ToUtf8(text));
  const bool blank = text.find_first_not_of(" \t\r\n\x1A") == std::string::npos;
  if (!blank && !HasProjectSection(document_))
    throw EFOpenError("\"" + FileName() + "\" is not a project file: it has none of a project's sections");
}
