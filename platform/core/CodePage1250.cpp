#include "platform/core/CodePage1250.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/core/Exception.h"

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return length;
}

// Converts through iconv; where the input cannot be converted, writes '?' and skips the
// character (or the byte) that failed, so one bad character never loses the rest.
std::string Convert(const std::string& text, const char* to, const char* from,
                    size_t (*skipLength)(const std::string&, size_t)) {
  iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1))
    throw Exception(std::string("Cannot convert text from ") + from + " to " + to + ": " +
                    std::strerror(errno));
  std::string result;
  result.reserve(text.size() * 2);
  char buffer[4096];
  size_t position = 0;
  while (position < text.size()) {
    char* in = const_cast<char*>(text.data()) + position;
    size_t inLeft = text.size() - position;
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    size_t status = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    int error = errno;
    result.append(buffer, static_cast<size_t>(out - buffer));
    position = text.size() - inLeft;
    if (status == static_cast<size_t>(-1) && error != E2BIG) {
      result.push_back('?');
      position += skipLength(text, position);
    }
  }
  ::iconv_close(converter);
  return result;
}

size_t OneByte(const std::string&, size_t) { return 1; }

size_t OneCharacter(const std::string& text, size_t i) {
  size_t length = Utf8SequenceLength(text, i);
  return length == 0 ? 1 : length;
}

// Where the run of ASCII bytes from i ends: the common case, as a project's megabytes of
// timelines are ASCII, taken 32 bytes a step.
size_t AsciiRunEnd(const std::string& text, size_t i) {
  for (; i + 32 <= text.size(); i += 32) {
    uint64_t words[4];
    std::memcpy(words, text.data() + i, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::string Cp1250ToUtf8(const std::string& text) { return Convert(text, "UTF-8", "CP1250", OneByte); }

std::string Utf8ToCp1250(const std::string& text) { return Convert(text, "CP1250", "UTF-8", OneCharacter); }

bool IsValidUtf8(const std::string& text) {
  for (size_t i = AsciiRunEnd(text, 0); i < text.size(); i = AsciiRunEnd(text, i)) {
    size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}
