/*
 * Builds the text of a launcher file from a name, a command and an optional working folder, and
 * writes that text as an executable file. Each command argument is quoted for the Exec line first.
 * Then the whole Exec line, like every other value, gets the format's string escapes, so a
 * backslash that quoting added is doubled again in the file. WriteDesktopEntry turns any exception
 * from ReplaceFile into false.
 */
#include "platform/system/DesktopEntry.h"

#include "platform/system/FileOps.h"

namespace {

// Values of the format escape these, and cannot hold a line break.
std::string EscapeValue(const std::string& value) {
  std::string text;
  for (char c : value) {
    if (c == '\\')
      text += "\\\\";
    else if (c == '\n')
      text += "\\n";
    else if (c == '\r')
      text += "\\r";
    else if (c == '\t')
      text += "\\t";
    else
      text += c;
  }
  return text;
}

}  // namespace

std::string QuoteExecArgument(const std::string& argument) {
  const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument is quoted so that it still counts as one argument on the line: "" becomes a
  // pair of double quotes.
  bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
  std::string text = quote ? "\"" : "";
  for (char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) text += '\\';
    // '%' is doubled whether or not the argument is quoted: "50%" gives "50%%", and "a b%" gives
    // "a b%%" inside quotes.
    if (c == '%') text += '%';
    text += c;
  }
  if (quote) text += '"';
  return text;
}

std::string DesktopEntryText(const TDesktopEntry& entry) {
  std::string exec;
  for (const std::string& argument : entry.command)
    exec += (exec.empty() ? "" : " ") + QuoteExecArgument(argument);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + EscapeValue(entry.name) + "\n";
  // The escapes stack on the quoting: the argument a\b is quoted to "a\\b", and EscapeValue then
  // writes "a\\\\b" into the file.
  text += "Exec=" + EscapeValue(exec) + "\n";
  if (!entry.workingFolder.empty()) text += "Path=" + EscapeValue(entry.workingFolder) + "\n";
  text += "Terminal=false\n";
  return text;
}

bool WriteDesktopEntry(const std::string& fileName, const TDesktopEntry& entry) {
  std::string text = DesktopEntryText(entry);
  try {
    ReplaceFile(fileName, text.data(), static_cast<int64_t>(text.size()), true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
