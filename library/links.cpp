#include "library/links.h"

#include "platform/system/DesktopOpener.h"

void OpenURL(TWinControl* window, const std::string& target, bool useHtmlHandler) { OpenWithDesktop(target); }

void MailTo(TWinControl* window, const std::string& address) { OpenWithDesktop("mailto: " + address); }
