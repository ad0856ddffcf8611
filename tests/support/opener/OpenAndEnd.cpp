// Asks the desktop's opener for its argument and ends at once, application object and all, as
// the installer does after its last page.
#include <QCoreApplication>
#include <cstdio>

#include "platform/system/DesktopOpener.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) return 2;
  return OpenWithDesktop(argv[1],
                         [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); })
             ? 0
             : 1;
}
