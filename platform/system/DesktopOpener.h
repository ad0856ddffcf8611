#pragma once
#include <string>

// Hands target (a file, a folder or an address) to the desktop's opener, xdg-open, as its one
// argument: no shell ever sees it, so blanks, quotes and ';' stay part of the target. The
// opener runs detached. False when it could not be started.
bool OpenWithDesktop(const std::string& target);
