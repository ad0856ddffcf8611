#pragma once
#include <string>

// Blanks and tabs are deleted at the start (or the end) while the text is longer than one
// character; TrimBlanks does both, the start first.
std::string TrimBlanksLeft(const std::string& text);
std::string TrimBlanksRight(const std::string& text);
std::string TrimBlanks(const std::string& text);
