/*
 * Both functions pass the target to the desktop opener. A failure shows an error box titled with
 * the application's title, or untitled when there is no application.
 */
#include "library/links.h"

#include "platform/system/DesktopOpener.h"
#include "platform/ui/Application.h"

namespace {

void ShowOpenFailure(const std::string& message) {
  ShowErrorBox(message, Application ? Application->Title() : std::string());
}

}  // namespace

void OpenURL(TWinControl* window, const std::string& target, bool useHtmlHandler) {
  OpenWithDesktop(target, ShowOpenFailure);
}

void MailTo(TWinControl* window, const std::string& address) {
  OpenWithDesktop("mailto: " + address, ShowOpenFailure);
}
