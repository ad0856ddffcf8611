#include "platform/core/IniFile.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

namespace {

std::string_view TrimSpace(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseInteger(std::string_view text, int32_t& result) {
  text = TrimSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || (base == 16 && text.size() > 8)) return false;
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (base == 16) {
    uint32_t bits = static_cast<uint32_t>(magnitude);
    result = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (magnitude > (1ull << 31) || value > INT32_MAX) return false;
  result = static_cast<int32_t>(value);
  return true;
}

// Long timelines make values of megabytes: both directions go through tables, one look-up a
// byte, with no branch but the end of the digits.
struct HexTables {
  // Indexed by two digits as they stand in memory (the first in the low byte): the byte they
  // spell, or -1 when either is no hexadecimal digit.
  int16_t pairValue[65536];
  char pairText[256][2];
  HexTables() {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto digit = [](int c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                    : -1;
    };
    for (int first = 0; first < 256; ++first)
      for (int second = 0; second < 256; ++second) {
        const int high = digit(first), low = digit(second);
        pairValue[first | second << 8] = static_cast<int16_t>(high < 0 || low < 0 ? -1 : high << 4 | low);
      }
    for (int byte = 0; byte < 256; ++byte) {
      pairText[byte][0] = kDigits[byte >> 4];
      pairText[byte][1] = kDigits[byte & 0x0F];
    }
  }
};

const HexTables& Hex() {
  static const HexTables tables;
  return tables;
}

std::string HexToBytes(std::string_view text) {
  const int16_t* pairValue = Hex().pairValue;
  std::string bytes(text.size() / 2, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = 0;
  for (; n < bytes.size(); ++n, in += 2) {
    const int value = pairValue[in[0] | in[1] << 8];
    if (value < 0) break;
    bytes[n] = static_cast<char>(value);
  }
  bytes.resize(n);
  return bytes;
}

std::string BytesToHex(std::string_view bytes) {
  const auto& pairText = Hex().pairText;
  std::string text(bytes.size() * 2, '\0');
  char* out = text.data();
  for (unsigned char byte : bytes) {
    std::memcpy(out, pairText[byte], 2);
    out += 2;
  }
  return text;
}

// Two scans for one character each: find_first_of tests every byte against the set in turn,
// which is many times slower on the megabyte values of long timelines.
bool HasLineBreak(std::string_view text) {
  return text.find('\r') != text.npos || text.find('\n') != text.npos;
}

}  // namespace

namespace {
// Such a key would read back as a section header or a comment.
bool StartsHeaderOrComment(const std::string& key) {
  size_t first = key.find_first_not_of(" \t");
  return first != std::string::npos && (key[first] == '[' || key[first] == ';');
}
}  // namespace

void TCustomIniFile::CheckWritable(const std::string& section, const std::string& key,
                                   const std::string& value) const {
  std::string problem;
  if (HasLineBreak(section))
    problem = "the section name holds a line break";
  else if (HasLineBreak(key))
    problem = "the key holds a line break";
  else if (section.find(']') != std::string::npos)
    problem = "the section name holds ']'";
  else if (key.find('=') != std::string::npos)
    problem = "the key holds '='";
  else if (StartsHeaderOrComment(key))
    problem = "the key starts with '[' or ';'";
  else if (HasLineBreak(value))
    problem = "the value holds a line break";
  if (!problem.empty())
    throw Exception("Cannot write key " + key + " of section " + section + " to " + fileName_ +
                    ": " + problem);
}

TIniDocument TCustomIniFile::LoadDocument() const {
  std::string contents;
  ReadFileContents(fileName_, contents);
  TIniDocument document;
  document.SetText(contents);
  return document;
}

void TCustomIniFile::SaveDocument(const TIniDocument& document) const {
  WriteFileAtomically(fileName_, document.Text());
}

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) {
  std::string value;
  return Current().Find(section, key, value) ? value : defaultValue;
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& key,
                                 const std::string& value) {
  CheckWritable(section, key, value);
  Change([&](TIniDocument& document) { document.Write(section, key, value); });
}

int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                                    int32_t defaultValue) {
  std::string text;
  int32_t value;
  if (!Current().Find(section, key, text) || !ParseInteger(text, value)) return defaultValue;
  return value;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& key,
                                  int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& key,
                              bool defaultValue) {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TCustomIniFile::ReadBinary(const std::string& section, const std::string& key) {
  std::string_view text;
  return Current().Find(section, key, text) ? HexToBytes(text) : std::string();
}

void TCustomIniFile::WriteBinary(const std::string& section, const std::string& key, std::string_view bytes) {
  WriteString(section, key, BytesToHex(bytes));
}

int32_t TCustomIniFile::ReadBinaryStream(const std::string& section, const std::string& key,
                                         TStream& value) {
  std::string bytes = ReadBinary(section, key);
  if (bytes.empty()) return 0;
  int64_t start = value.GetPosition();
  value.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  value.SetPosition(start);
  return static_cast<int32_t>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const std::string& section, const std::string& key,
                                       TStream& value) {
  int64_t start = value.GetPosition();
  std::string bytes = ReadStreamToEnd(value);
  value.SetPosition(start);
  WriteBinary(section, key, bytes);
}

bool TCustomIniFile::SectionExists(const std::string& section) {
  return Current().SectionExists(section);
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& key) {
  return Current().ValueExists(section, key);
}

void TCustomIniFile::ReadSection(const std::string& section, TStringList& keys) {
  Current().ReadSection(section, keys);
}

void TCustomIniFile::ReadSections(TStringList& sections) { Current().ReadSections(sections); }

void TCustomIniFile::ReadSectionValues(const std::string& section, TStringList& values) {
  Current().ReadSectionValues(section, values);
}

void TCustomIniFile::EraseSection(const std::string& section) {
  Change([&](TIniDocument& document) { document.EraseSection(section); });
}

void TCustomIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Change([&](TIniDocument& document) { document.DeleteKey(section, key); });
}

const TIniDocument& TIniFile::Current() {
  latest_ = LoadDocument();
  return latest_;
}

void TIniFile::Change(const std::function<void(TIniDocument&)>& edit) {
  TIniDocument document = LoadDocument();
  std::string before = document.Text();
  edit(document);
  // A change that changes nothing (deleting an absent key) leaves the file, or its absence,
  // alone.
  if (document.Text() != before) SaveDocument(document);
}

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  document_ = LoadDocument();
}

void TMemIniFile::UpdateFile() { SaveDocument(document_); }
