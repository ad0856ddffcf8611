/*
 * Reads a subset of RTF in one pass into HTML, plain text and a list of link texts, and writes
 * plain UTF-8 text back as RTF. Reader keeps a stack of character styles, one per group. Text
 * collects in a run, and each style change or group edge flushes the run as a styled span into the
 * current paragraph. Flush also finds addresses in the run and numbers them as anchors. Paragraphs
 * close on \par and at the end.
 */
#include "platform/ui/RtfReader.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/core/AsciiCase.h"
#include "platform/core/CodePage1250.h"

namespace {

struct Style {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // The size in half points, as \fs gives it: 24 is 12 points.
  int halfPoints = 24;
  // An index into the colour table. 0 leaves the default colour.
  int color = 0;
  // Set for destinations that are not shown. Since it is part of the group's style, it ends with
  // the group.
  bool skip = false;
  int unicodeSkip = 1;
};

struct Rgb {
  int red = 0, green = 0, blue = 0;
};

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string EscapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

bool StartsLink(const std::string& text, size_t at) {
  for (const char* prefix : {"http://", "https://", "ftp://", "www.", "mailto:", "file:"}) {
    std::string_view wanted(prefix);
    if (text.size() - at >= wanted.size() &&
        SameTextAscii(std::string_view(text).substr(at, wanted.size()), wanted))
      return true;
  }
  return false;
}

bool EndsLink(char c) { return c == ' ' || c == '\t' || c == '<' || c == '>' || c == '"' || c == '\n'; }

class Reader {
public:
  explicit Reader(const std::string& rtf) : rtf_(rtf) {}

  TRichText Read() {
    std::vector<Style> stack{Style{}};
    while (at_ < rtf_.size()) {
      char c = rtf_[at_++];
      Style& style = stack.back();
      // The run is flushed before the group opens, and the new group starts as a copy of the
      // enclosing style.
      if (c == '{') {
        Flush(stack.back());
        stack.push_back(stack.back());
        // Marks the next control word as the group's first, which is the only place a destination
        // such as fonttbl is recognised.
        groupStart_ = true;
        continue;
      }
      if (c == '}') {
        Flush(style);
        // The base style is never popped, so a stray '}' leaves the reader at default style.
        if (stack.size() > 1) stack.pop_back();
        groupStart_ = false;
        continue;
      }
      bool first = groupStart_;
      groupStart_ = false;
      if (c == '\\') {
        ControlWord(stack.back(), first);
      } else if (c != '\r' && c != '\n' && !style.skip) {
        // Bytes outside escapes are taken as code page 1250, one at a time. Line breaks in the
        // source carry no meaning in RTF.
        AddText(style, Cp1250ToUtf8(std::string(1, c)));
      }
    }
    Flush(stack.back());
    // Text after the last \par still becomes a paragraph.
    if (paragraphStarted_) EndParagraph();
    return std::move(result_);
  }

private:
  void ControlWord(Style& style, bool first) {
    if (at_ >= rtf_.size()) return;
    char c = rtf_[at_];
    // A backslash followed by a non-letter is a control symbol of one character.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++at_;
      ControlSymbol(style, c);
      return;
    }
    size_t start = at_;
    while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_]))) ++at_;
    std::string word = rtf_.substr(start, at_ - start);
    bool hasNumber = false;
    long number = 0;
    size_t numberStart = at_;
    if (at_ < rtf_.size() && (rtf_[at_] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[at_])))) {
      ++at_;
      while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_]))) ++at_;
      number = std::strtol(rtf_.substr(numberStart, at_ - numberStart).c_str(), nullptr, 10);
      hasNumber = true;
    }
    // One space after a control word is its delimiter and is not text. For example, "\fs20 x"
    // gives word fs, number 20 and then the text "x".
    if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;
    Apply(style, word, hasNumber, static_cast<int>(number), first);
  }

  void ControlSymbol(Style& style, char c) {
    if (c == '\'') {
      // A \' near the end, without two hex digits, is ignored.
      if (at_ + 2 > rtf_.size()) return;
      unsigned value = static_cast<unsigned>(std::strtoul(rtf_.substr(at_, 2).c_str(), nullptr, 16));
      at_ += 2;
      if (pendingSkip_ > 0) {
        --pendingSkip_;
      } else if (!style.skip) {
        AddText(style, Cp1250ToUtf8(std::string(1, static_cast<char>(value))));
      }
    } else if (c == '*') {
      // "{\*" marks the rest of the group as skipped.
      style.skip = true;
    } else if (c == '~') {
      if (!style.skip) AddText(style, "\xC2\xA0");
    } else if (c == '\\' || c == '{' || c == '}') {
      if (!style.skip) AddText(style, std::string(1, c));
    } else if (c == '\n' || c == '\r') {
      // A backslash before a line break acts as \par.
      if (!style.skip) Paragraph(style);
    }
  }

  void Apply(Style& style, const std::string& word, bool hasNumber, int number, bool first) {
    if (first && (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" ||
                  word == "header" || word == "footer" || word == "object" || word == "listtable")) {
      style.skip = true;
      return;
    }
    if (first && word == "colortbl") {
      style.skip = true;
      // The colour table is read straight through to its '}', which the main loop then takes to
      // close the group.
      ReadColorTable();
      return;
    }
    if (style.skip) return;
    // A bare word or a nonzero number switches on: \b and \b1 turn bold on, and \b0 turns it off.
    bool on = !hasNumber || number != 0;
    if (word == "par") {
      Paragraph(style);
    } else if (word == "line") {
      Flush(style);
      paragraph_ += "<br>";
      result_.plain += '\n';
    } else if (word == "tab") {
      AddText(style, "    ");
    } else if (word == "b") {
      ChangeStyle(style, [&] { style.bold = on; });
    } else if (word == "i") {
      ChangeStyle(style, [&] { style.italic = on; });
    } else if (word == "ul") {
      ChangeStyle(style, [&] { style.underline = on; });
    } else if (word == "ulnone") {
      ChangeStyle(style, [&] { style.underline = false; });
    } else if (word == "fs" && hasNumber && number > 0) {
      ChangeStyle(style, [&] { style.halfPoints = number; });
    } else if (word == "cf" && hasNumber) {
      ChangeStyle(style, [&] { style.color = number; });
    } else if (word == "plain") {
      ChangeStyle(style, [&] {
        bool skip = style.skip;
        int unicodeSkip = style.unicodeSkip;
        style = Style{};
        style.skip = skip;
        style.unicodeSkip = unicodeSkip;
      });
    } else if (word == "uc" && hasNumber) {
      style.unicodeSkip = std::max(0, number);
    } else if (word == "u" && hasNumber) {
      AppendUtf8Text(style, static_cast<unsigned>(number < 0 ? number + 65536 : number));
      // Set after the character is added, so that only the fallback characters that follow are
      // dropped.
      pendingSkip_ = style.unicodeSkip;
    }
  }

  // \redN\greenN\blueN; entries up to the group's end; the first (auto) entry may be empty.
  void ReadColorTable() {
    Rgb current;
    while (at_ < rtf_.size() && rtf_[at_] != '}') {
      char c = rtf_[at_++];
      if (c == ';') {
        // Each ';' ends an entry, so that \cfN indexes colors_ directly. The empty first entry
        // stays at index 0.
        colors_.push_back(current);
        current = Rgb{};
      } else if (c == '\\') {
        size_t start = at_;
        while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_]))) ++at_;
        std::string word = rtf_.substr(start, at_ - start);
        size_t numberStart = at_;
        while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_]))) ++at_;
        int value = std::atoi(rtf_.substr(numberStart, at_ - numberStart).c_str());
        if (word == "red") current.red = value;
        if (word == "green") current.green = value;
        if (word == "blue") current.blue = value;
      }
    }
  }

  template <typename Change>
  void ChangeStyle(Style& style, Change change) {
    // Flushing first keeps the text gathered so far in its old style, so every run has a single
    // style.
    Flush(style);
    change();
  }

  void AppendUtf8Text(Style& style, unsigned code) {
    std::string text;
    AppendUtf8(text, code);
    AddText(style, text);
  }

  void AddText(const Style& style, const std::string& text) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    // Since style changes flush first, the style of the latest text is that of the whole run.
    runStyle_ = style;
    run_ += text;
  }

  void Paragraph(Style& style) {
    Flush(style);
    EndParagraph();
  }

  void EndParagraph() {
    // An empty paragraph becomes a non-breaking space so that a blank line keeps its height. Blank
    // paragraphs before any output are dropped.
    if (!paragraphStarted_ && paragraph_.empty()) {
      if (!result_.html.empty()) result_.html += "<p>&nbsp;</p>";
    } else {
      result_.html += "<p>" + paragraph_ + "</p>";
    }
    paragraph_.clear();
    paragraphStarted_ = false;
    result_.plain += '\n';
  }

  // Closes the current run: its text, with links, in a span of its style.
  void Flush(const Style&) {
    if (run_.empty()) return;
    // The size is rounded down to whole points: \fs21 gives 10pt.
    std::string css = "font-size:" + std::to_string(runStyle_.halfPoints / 2) + "pt;";
    if (runStyle_.bold) css += "font-weight:bold;";
    if (runStyle_.italic) css += "font-style:italic;";
    if (runStyle_.underline) css += "text-decoration:underline;";
    // A colour index that is 0 or outside the table leaves the colour unset.
    if (runStyle_.color > 0 && runStyle_.color < static_cast<int>(colors_.size())) {
      const Rgb& rgb = colors_[static_cast<size_t>(runStyle_.color)];
      char hex[16];
      std::snprintf(hex, sizeof hex, "#%02x%02x%02x", rgb.red & 255, rgb.green & 255, rgb.blue & 255);
      css += std::string("color:") + hex + ";";
    }
    // Links are found in the raw run and the pieces are escaped afterwards, so an '&' in an
    // address stays part of the link.
    paragraph_ += "<span style=\"" + css + "\">" + WithLinks(run_) + "</span>";
    paragraphStarted_ = true;
    result_.plain += run_;
    run_.clear();
  }

  std::string WithLinks(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
      // A link may start only at the beginning of the run or after a delimiter.
      bool boundary = at == 0 || EndsLink(text[at - 1]);
      if (boundary && StartsLink(text, at)) {
        size_t end = at;
        while (end < text.size() && !EndsLink(text[end])) ++end;
        while (end > at && std::string(".,;:!?)").find(text[end - 1]) != std::string::npos) --end;
        std::string link = text.substr(at, end - at);
        out += "<a href=\"#" + std::to_string(result_.links.size()) + "\">" + EscapeHtml(link) + "</a>";
        result_.links.push_back(link);
        at = end;
        if (at == text.size()) break;
      }
      // After a link, this appends the delimiter or trimmed punctuation that ended it.
      out += EscapeHtml(std::string(1, text[at]));
      ++at;
    }
    return out;
  }

  const std::string& rtf_;
  size_t at_ = 0;
  bool groupStart_ = false;
  int pendingSkip_ = 0;
  std::vector<Rgb> colors_;
  std::string run_;
  Style runStyle_;
  std::string paragraph_;
  bool paragraphStarted_ = false;
  TRichText result_;
};

// The length of a UTF-8 sequence, judged from its lead byte.
size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

unsigned CodePoint(const std::string& character) {
  auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(character[i])); };
  switch (character.size()) {
    case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4: return '?';  // beyond the 16 bits of \u
    default: return byte(0);
  }
}

}  // namespace

TRichText ReadRtf(const std::string& rtf) { return Reader(rtf).Read(); }

std::string PlainTextToRtf(const std::string& text) {
  // The header sets code page 1250 and a 10-point Arial font.
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A '\r' before a '\n' is dropped, so CRLF text gives the same RTF as LF text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool heading = line.compare(0, 2, "# ") == 0;
    if (heading) line = line.substr(2);
    // A heading is a group, so its bold and 14-point size end with the line.
    if (heading) rtf += "{\\b\\fs28 ";
    for (size_t i = 0; i < line.size();) {
      size_t length = CharacterLength(static_cast<unsigned char>(line[i]));
      std::string character = line.substr(i, length);
      i += length;
      std::string byte = Utf8ToCp1250(character);
      unsigned char c = byte.empty() ? '?' : static_cast<unsigned char>(byte[0]);
      if (byte.size() != 1 || Cp1250ToUtf8(byte) != character) {
        rtf += "\\u" + std::to_string(static_cast<int16_t>(CodePoint(character))) + "?";
      } else if (c == '\\' || c == '{' || c == '}') {
        rtf += '\\';
        rtf += static_cast<char>(c);
      } else if (c >= 0x80) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\'%02x", c);
        rtf += hex;
      } else {
        rtf += static_cast<char>(c);
      }
    }
    if (heading) rtf += "}";
    rtf += "\\par\n";
    // A final '\n' adds no empty paragraph: "a\n" gives a single \par.
    start = end + 1;
  }
  return rtf + "}";
}
