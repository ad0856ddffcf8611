#pragma once
#include <string>

// Writes one shortcut, a desktop launcher, into folder: a program target runs with the
// arguments (split at blanks), any other file opens through xdg-open; the working folder is the
// target's folder. The caption names the file, with ".desktop" added unless it holds it
// already. linkPath receives the file's path. A caption holding '/', ".." or a control
// character, or one that the path cleaning ('\\' to '/', brackets dropped) would carry out of
// folder, is refused (false, linkPath empty); a file that cannot be written gives false with
// linkPath set.
bool CreateLink(const std::string& target, const std::string& caption, const std::string& folder,
                std::string& linkPath, const std::string& arguments);
