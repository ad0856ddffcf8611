/*
 * Implements the ini operations on top of TIniDocument: every read goes through Current and every
 * change through Change, and each form decides in those two methods whether the file is read again
 * or the document in memory is used. CheckWritable vets names and values before Change runs, so a
 * refused write touches neither the file nor the document. Integers are parsed here with their own
 * rules. Binary values go into and out of hexadecimal pairs through lookup tables, with SSE2
 * handling sixteen bytes at a time where the compiler targets it.
 */
#include "platform/core/IniFile.h"

#include <charconv>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

namespace {

std::string_view TrimSpace(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// After an optional sign, '$' or "0x" switches to base 16. from_chars must then use every
// remaining character, so blanks between the sign and the digits, a second sign, or a trailing
// non-digit all fail.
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
  // Up to 8 hexadecimal digits fit in 32 bits and are read as two's complement: "$FFFFFFFF" gives
  // -1, and "-$1" wraps 0 - 1 to -1 as well.
  if (base == 16) {
    uint32_t bits = static_cast<uint32_t>(magnitude);
    result = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  // Decimal keeps to 32 bits: "-2147483648" passes with a magnitude of exactly 2^31, while
  // "2147483648" fails as above INT32_MAX; a magnitude beyond 64 bits has already failed in
  // from_chars.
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
  // pairText[b] is byte b's two upper-case digits, high digit first: 0xA7 gives 'A', '7'.
  char pairText[256][2];
  HexTables() {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto digit = [](int c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                    : -1;
    };
    // Every pair of bytes is tabulated, so decoding needs no digit test. "4F" is '4' (0x34) then
    // 'F' (0x46), index 0x4634, value 0x4F; a pair with any other character maps to -1.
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
  // Built once, on the first call, and shared after that; C++ runs the initialization of a local
  // static once, even when threads race to it.
  static const HexTables tables;
  return tables;
}

#ifdef __SSE2__
// Sixteen digits into eight bytes; false, with nothing written, when any is no digit.
bool DecodeSixteen(const char* in, char* out) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  // Bytes compare as signed, so a byte of 0x80 or above is negative and falls outside both ranges;
  // or'ing 0x20 folds 'A'–'F' onto 'a'–'f', so one range test covers either case.
  const __m128i digit =
      _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
  const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                       _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
  // All sixteen bytes must be digits before anything is written, so the caller can go on pair by
  // pair from the same place.
  if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) return false;
  const __m128i value = _mm_or_si128(_mm_and_si128(digit, _mm_sub_epi8(c, _mm_set1_epi8('0'))),
                                     _mm_and_si128(letter, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10))));
  // Each 16-bit lane holds a pair: the first digit in its low byte.
  const __m128i high = _mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4);
  // In each lane, the first digit moves to the high nibble and the second comes down from the high
  // byte: "4F" is the lane 0x0F04, which becomes 0x0040 | 0x000F = 0x004F. Packing keeps the eight
  // low bytes.
  const __m128i bytes = _mm_or_si128(high, _mm_srli_epi16(value, 8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(bytes, bytes));
  return true;
}

// Sixteen bytes into thirty-two upper-case digits.
void EncodeSixteen(const unsigned char* in, char* out) {
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  // The 16-bit shift carries bits of the neighbouring byte into each byte's top; the mask removes
  // them and leaves the byte's high nibble.
  const __m128i high = _mm_and_si128(_mm_srli_epi16(b, 4), nibble);
  const __m128i low = _mm_and_si128(b, nibble);
  auto digits = [](__m128i n) {
    // A nibble above 9 gets 7 more after '0' is added, the distance from '9' + 1 to 'A': 10
    // becomes 'A'.
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
  };
  // Interleaving high and low nibbles puts each byte's high digit first; the low eight bytes fill
  // the first 16 characters and the high eight bytes fill the rest.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits(_mm_unpacklo_epi8(high, low)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), digits(_mm_unpackhi_epi8(high, low)));
}
#endif

std::string HexToBytes(std::string_view text) {
  const int16_t* pairValue = Hex().pairValue;
  // An odd last digit has no partner and is dropped; the string is cut back below to the pairs
  // that decoded.
  std::string bytes(text.size() / 2, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  // The SSE2 loop runs only while n + 8 <= bytes.size(), which keeps its sixteen characters inside
  // text; a run that fails leaves n and in where they were for the loop below.
  size_t n = 0;
#ifdef __SSE2__
  // Whole runs of sixteen digits at once; the run that holds a non-digit goes pair by pair.
  for (; n + 8 <= bytes.size() && DecodeSixteen(reinterpret_cast<const char*>(in), bytes.data() + n); n += 8)
    in += 16;
#endif
  for (; n < bytes.size(); ++n, in += 2) {
    const int value = pairValue[in[0] | in[1] << 8];
    // Decoding stops at the first pair that is not hexadecimal: "41G2" gives the single byte 0x41.
    if (value < 0) break;
    bytes[n] = static_cast<char>(value);
  }
  bytes.resize(n);
  return bytes;
}

// Two digits a byte, from out on.
void BytesToHex(std::string_view bytes, char* out) {
  // out needs room for twice as many characters as there are bytes; no terminator is written, so
  // the caller sizes the space.
  const auto& pairText = Hex().pairText;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = in + bytes.size();
#ifdef __SSE2__
  for (; end - in >= 16; in += 16, out += 32) EncodeSixteen(in, out);
#endif
  for (; in < end; ++in, out += 2) std::memcpy(out, pairText[*in], 2);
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
  // Leading blanks are skipped because the document trims names when it reads them; an all-blank
  // key passes this test.
  return first != std::string::npos && (key[first] == '[' || key[first] == ';');
}
}  // namespace

void TCustomIniFile::CheckWritable(const std::string& section, const std::string& key,
                                   const std::string& value) const {
  std::string problem;
  // The tests run in this order, and only the first problem found is reported. A value may hold
  // '=', since the value is everything after the first '='.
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
    throw Exception("Cannot write key " + key + " of section " + section + " to " + fileName_ + ": " +
                    problem);
}

TIniDocument TCustomIniFile::LoadDocument() const {
  std::string contents;
  ReadFileContents(fileName_, contents);
  TIniDocument document;
  document.SetText(std::move(contents));
  return document;
}

FileStamp TCustomIniFile::SaveDocument(const TIniDocument& document) const {
  // The pieces go to WriteFileAtomically as they are, so the whole text is never gathered into one
  // string.
  return WriteFileAtomically(fileName_, document.Pieces());
}

std::string TCustomIniFile::ReadString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) {
  std::string value;
  return Current().Find(section, key, value) ? value : defaultValue;
}

void TCustomIniFile::WriteString(const std::string& section, const std::string& key,
                                 const std::string& value) {
  // The check runs before Change, so a refused write leaves both the file and the document in
  // memory as they were.
  CheckWritable(section, key, value);
  Change([&](TIniDocument& document) { document.Write(section, key, value); });
}

int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                                    int32_t defaultValue) {
  std::string text;
  int32_t value;
  // A value that does not parse gives the default, just as an absent key does.
  if (!Current().Find(section, key, text) || !ParseInteger(text, value)) return defaultValue;
  return value;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) {
  // The default passes through as 1 or 0, so "2" and "-1" read as true, and an unreadable value
  // reads as the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TCustomIniFile::ReadBinary(const std::string& section, const std::string& key) {
  std::string_view text;
  // The string_view form of Find avoids copying a value of megabytes only to decode it; an absent
  // key gives no bytes.
  return Current().Find(section, key, text) ? HexToBytes(text) : std::string();
}

void TCustomIniFile::WriteBinary(const std::string& section, const std::string& key, std::string_view bytes) {
  // Hexadecimal digits hold no line break: only the names need the check.
  CheckWritable(section, key, std::string());
  // The digits go straight where the value stays: a timeline's values are megabytes.
  Change([&](TIniDocument& document) {
    // WriteSpace sizes the value at two digits a byte, and BytesToHex fills exactly that many.
    BytesToHex(bytes, document.WriteSpace(section, key, 2 * bytes.size()));
  });
}

int32_t TCustomIniFile::ReadBinaryStream(const std::string& section, const std::string& key, TStream& value) {
  std::string bytes = ReadBinary(section, key);
  // An absent key, or a value whose first pair is not hexadecimal, writes nothing to the stream
  // and returns 0.
  if (bytes.empty()) return 0;
  int64_t start = value.GetPosition();
  value.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  // The position goes back to where the bytes begin, so the caller can read them at once.
  value.SetPosition(start);
  return static_cast<int32_t>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const std::string& section, const std::string& key, TStream& value) {
  int64_t start = value.GetPosition();
  std::string bytes = ReadStreamToEnd(value);
  // The position is restored before the write, so it holds even if WriteBinary raises.
  value.SetPosition(start);
  WriteBinary(section, key, bytes);
}

bool TCustomIniFile::SectionExists(const std::string& section) { return Current().SectionExists(section); }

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
  // Reads the file anew on every call; the reference answered stays valid until the next read on
  // this object.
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
  // The only read of the file: changes others make later are not seen, and UpdateFile overwrites
  // them.
  document_ = LoadDocument();
}

// Writes the whole document, even when nothing has changed.
void TMemIniFile::UpdateFile() { SaveDocument(document_); }
