/*
 * Writes a desktop entry for several awkward commands and checks that its Exec line parses back
 * into exactly the same arguments. It also checks that desktop-file-validate accepts the file when
 * that tool can be run. ParseExec is the reader that the written text must satisfy.
 */
#include <gtest/gtest.h>

#include "platform/system/DesktopEntry.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

// The Exec value as a desktop splits it: string escapes first, then quoting, then "%%".
std::vector<std::string> ParseExec(const std::string& entryText) {
  // The key is found only after a newline, so Exec cannot be the first line of the text. 6 is the
  // length of "\nExec=".
  size_t at = entryText.find("\nExec=") + 6;
  std::string raw = entryText.substr(at, entryText.find('\n', at) - at);
  std::string value;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char next = raw[++i];
      // An unknown escape keeps its second character, so a doubled backslash becomes one.
      value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      value += raw[i];
    }
  }
  std::vector<std::string> argv;
  std::string current;
  // started marks that an argument has begun. A quoted empty string still yields an empty
  // argument, while repeated spaces yield none.
  bool quoted = false, started = false;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (quoted) {
      if (c == '\\' && i + 1 < value.size()) {
        current += value[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = started = true;
    } else if (c == ' ') {
      if (started) argv.push_back(current);
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) argv.push_back(current);
  for (std::string& argument : argv) {
    std::string plain;
    for (size_t i = 0; i < argument.size(); ++i) {
      plain += argument[i];
      // Each %% collapses to one %, and a lone % is kept as it is.
      if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
    }
    argument = plain;
  }
  return argv;
}

}  // namespace

TEST(DesktopEntryTest, ExecKeepsEveryArgumentWhole) {
  TempDir dir;
  const std::vector<std::vector<std::string>> commands = {
      {"/opt/My \"Apps\" 100% $HOME/bin/studio", "-opt"},
      {"/opt/a\\b/`x`;rm -rf ~", "%f", "a'b"},
      {"/opt/plain/studio"},
  };
  for (const auto& command : commands) {
    TDesktopEntry entry{"Studio", command, "/opt/My \"Apps\"/"};
    std::string fileName = dir.file("studio.desktop");
    ASSERT_TRUE(WriteDesktopEntry(fileName, entry));
    std::string text = ReadFileBytes(fileName);
    EXPECT_EQ(ParseExec(text), command) << text;
    auto validated = RunProgram({"desktop-file-validate", fileName});
    // When the tool cannot be run, only the parse is checked.
    if (validated) {
      EXPECT_EQ(validated->exitStatus, 0) << validated->output << text;
    }
  }
  EXPECT_EQ(QuoteExecArgument("/opt/plain"), "/opt/plain");
  // An argument with a space is wrapped in quotes, and a percent sign is doubled.
  EXPECT_EQ(QuoteExecArgument("a b"), "\"a b\"");
  EXPECT_EQ(QuoteExecArgument("50%"), "50%%");
}
