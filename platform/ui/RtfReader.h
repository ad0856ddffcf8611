#pragma once
#include <string>
#include <vector>

// The rich texts of the installer: a reader of the RTF subset its packer writes, which turns
// a text into HTML for the text browser. It knows \ansicpg1250 text with \'hh and \uN escapes,
// the font and colour tables, \par, \line, \tab, \b, \i, \ul, \fsN, \cfN and \plain, groups,
// and skips "{\*...}" and the other destinations it does not show. Web, mail and file
// addresses in the text become links; each link's exact text is kept, since a URL would change
// the case of its scheme.
struct TRichText {
  std::string html;
  // The text of link N, whose anchor in html is "#N".
  std::vector<std::string> links;
  // The text without markup: paragraphs joined with '\n'.
  std::string plain;
};

TRichText ReadRtf(const std::string& rtf);

// RTF of plain UTF-8 text for the packer: one paragraph a line, in code page 1250 with
// \'hh escapes (\uN for characters it cannot hold); a line starting with "# " is a bold
// heading.
std::string PlainTextToRtf(const std::string& text);
