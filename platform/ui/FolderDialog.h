#pragma once
#include <string>

// Asks for a folder through FileDialogHook, starting in directory (or root when directory is
// empty). Answers whether the user chose; only then directory holds the choice.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);
