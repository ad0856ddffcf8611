#pragma once
#include <functional>
#include <string>

// Told why a target did not open: the message names the target.
using TOpenFailure = std::function<void(const std::string& message)>;

// Hands target (a file, a folder or an address) to the desktop's opener, xdg-open, as its one
// argument: no shell ever sees it, so blanks, quotes and ';' stay part of the target. The call
// does not wait for the opener, which runs detached and outlives the program. When it cannot
// be started, onFailure is called at once; when it ends with a failure (no such file, no
// program for the target, the program failed) within its first three seconds, from the event
// loop. A later exit is no answer about the target (a browser that ends, long after the page
// opened) and is not told; neither is anything without an application object. False when it
// could not be started.
bool OpenWithDesktop(const std::string& target, const TOpenFailure& onFailure = {});
