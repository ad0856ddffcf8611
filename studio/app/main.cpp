#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/Application.h"
#include "studio/lendlg.h"
#include "studio/usonavox.h"
#include "studio/usync.h"

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt aborts when it cannot reach a display; say so plainly instead.
bool DisplayReachable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "vnc", 3) == 0))
    return true;
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  if (!DisplayReachable()) {
    std::fprintf(stderr,
                 "Sonavox: no display to open the studio's window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set). Start it on a desktop, or under an X server such as "
                 "Xvfb with DISPLAY set.\n");
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  application.SetTitle("Sonavox");
  application.CreateForm(Sonavox);
  // The new-recording dialog, the video window, the spare video strip, the countdown box,
  // the clip box and the about box take their places in this order as they are built; then
  // the main window's caption dictionary.
  dmsync = new Tdmsync(&application);
  application.CreateForm(mmldlg);
  application.Run();
  return 0;
}
