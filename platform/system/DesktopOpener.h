#pragma once
#include <functional>
#include <string>

// Told why a target did not open: the message names the target.
using TOpenFailure = std::function<void(const std::string& message)>;

// Hands target (a file, a folder or an address) to the desktop's opener, xdg-open, as its one
// argument: no shell ever sees it, so blanks, quotes and ';' stay part of the target. The call
// does not wait for the opener. When it cannot be started, or ends with a failure (no such
// file, no program for the target, the program failed), onFailure is called, at once or from
// the event loop when the opener has ended; without an application object the opener runs
// detached and nothing is told. False when it could not be started.
bool OpenWithDesktop(const std::string& target, const TOpenFailure& onFailure = {});
