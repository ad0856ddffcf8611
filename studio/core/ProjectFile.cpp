#include "studio/core/ProjectFile.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/core/AsciiCase.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"

namespace {

bool IsTextByte(unsigned char byte) {
  return byte >= 0x20 || byte == '\t' || byte == '\r' || byte == '\n' || byte == 0x1A;
}

enum class TextKind { NoText, Ascii, Wider };

// Control bytes other than tab and line ends (and the old editors' end-of-file mark) do not occur
// in an ini text. Sixteen bytes at a time, noting bytes beyond ASCII on the way: a project is
// megabytes, mostly ASCII, which needs no check for UTF-8.
TextKind KindOfText(const std::string& bytes) {
  size_t i = 0;
  bool wider = false;
#ifdef __SSE2__
  const __m128i highestControl = _mm_set1_epi8(0x1F);
  __m128i high = _mm_setzero_si128();
  for (; i + 16 <= bytes.size(); i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    high = _mm_or_si128(high, c);
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(c, highestControl), c);
    // Control bytes are rare (the line ends of a few long lines): only then are they told apart.
    if (_mm_movemask_epi8(control) == 0) continue;
    const __m128i allowed = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(c, _mm_set1_epi8('\r'))),
        _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(c, _mm_set1_epi8(0x1A))));
    if (_mm_movemask_epi8(_mm_andnot_si128(allowed, control)) != 0) return TextKind::NoText;
  }
  wider = _mm_movemask_epi8(high) != 0;
#endif
  for (; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!IsTextByte(byte)) return TextKind::NoText;
    wider = wider || byte >= 0x80;
  }
  return wider ? TextKind::Wider : TextKind::Ascii;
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
  ReadFileContents(FileName(), text, &stamp_);
  const TextKind kind = KindOfText(text);
  if (kind == TextKind::NoText)
    throw EFOpenError("\"" + FileName() + "\" is not a project file: it holds no text");
  const bool blank = text.find_first_not_of(" \t\r\n\x1A") == std::string::npos;
  const bool utf8 = kind == TextKind::Ascii || IsValidUtf8(text);
  document_.SetText(utf8 ? std::move(text) : Cp1250ToUtf8(text));
  if (!blank && !HasProjectSection(document_))
    throw EFOpenError("\"" + FileName() + "\" is not a project file: it has none of a project's sections");
}

void TProjectFile::UpdateFile() {
  stamp_ = SaveDocument(document_);
  // The file read is rewritten by now; only the lines no save changes are still read from it.
  document_.ReleaseText();
}
