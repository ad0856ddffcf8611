#pragma once
#include <string>

class TWinControl;

// Opening documents, folders, web addresses and mail through the desktop. The target always
// reaches the desktop's opener as one argument, never through a shell. A target that does not
// open (a missing file, no program for it) is told in an error box once the opener has ended.
// window, the owner on other desktops, is not needed.

// useHtmlHandler asks for the program that shows HTML files; the desktop's opener chooses that
// program for an HTML page or a web address by itself, so both ways open the same.
void OpenURL(TWinControl* window, const std::string& target, bool useHtmlHandler);
// Opens "mailto: " followed by address.
void MailTo(TWinControl* window, const std::string& address);
