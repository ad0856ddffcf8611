/*
 * Starts the uninstaller window. When none of DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set,
 * it exits with code 2 before Qt starts.
 */
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Application.h"
#include "setup/uninstaller/unin.h"

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "uninstall: no display to show the uninstaller on (DISPLAY is not set).\n");
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  application.SetTitle("uninstall");
  application.CreateForm(Form6);
  application.Run();
  return 0;
}
