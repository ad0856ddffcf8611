#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ui/Application.h"
#include "library/STOREPROP.h"
#include "library/objDlg.h"
#include "platform/sound/Notifier.h"
#include "studio/forms/lendlg.h"
#include "studio/forms/newdlg.h"
#include "studio/forms/uaboutSV.h"
#include "studio/forms/usonavox.h"
#include "studio/forms/usync.h"
#include "studio/tracks/wetrack.h"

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
  // Before the windows: their skinned panels bind the dialog as they are made.
  InitSkinDesignMode();
  // A failed refill or a lost stretch of capture reaches the user like any other error; the
  // sound threads hand it over on this thread.
  SetNotificationErrorHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Application->HandleException(e);
    }
  });
  Twtrack::NewRecording = AskNewRecording;
  application.CreateForm(Sonavox);
  application.CreateForm(nwdlg);
  dmsync = new Tdmsync(&application);
  // The video window, the spare video strip, the countdown box and the clip box take their
  // places here, in this order, as they are built.
  application.CreateForm(mmldlg);
  application.CreateForm(aboutsv);
  // Started with STORE, the main window's texts are written to its dictionary first; the
  // dictionary, when there is one, then replaces them.
  storeCapts(Sonavox, "");
  LoadCapts(Sonavox, "");
  application.Run();
  return 0;
}
