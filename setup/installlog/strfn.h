#pragma once
#include <string>

// Text helpers of the installer, its uninstall mode and the wizard.

// Removes leading blanks (' ' only) while the text has at least two characters, so a text of
// blanks keeps one.
std::string TrimLeadingBlanks(const std::string& text);

// Removes every occurrence of pattern, compared without regard to the case of ASCII letters,
// searching again from the start after each removal, so pieces that join into a new occurrence
// go too. The rest keeps its case. An empty pattern changes nothing.
std::string RemoveText(const std::string& text, const std::string& pattern);
