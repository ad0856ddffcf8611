#include <QApplication>

#include <cstdio>

#include "audio/pack/SoundErrors.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationEvents.h"
#include "library/STOREPROP.h"
#include "library/mclipbrd.h"
#include "library/objDlg.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Panel.h"
#include "studio/forms/lendlg.h"
#include "studio/tracks/newdlg.h"
#include "studio/tracks/wclipbox.h"
#include "studio/forms/uaboutSV.h"
#include "studio/forms/udispl.h"
#include "studio/forms/usonavox.h"
#include "studio/forms/usync.h"
#include "studio/forms/wbox.h"
#include "studio/tracks/wetrack.h"
#include "studio/tracks/wvtrack.h"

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
  SoundSystem::SetProgramName("Sonavox");
  RegisterSuiteClipboardFormats();
  // Before the windows: their skinned panels bind the dialog as they are made.
  InitSkinDesignMode();
  ReportSoundErrorsThroughApplication();
  Twtrack::NewRecording = AskNewRecording;
  application.CreateForm(Sonavox);
  application.CreateForm(nwdlg);
  dmsync = new Tdmsync(&application);
  vdisplay = new Tvdisplay(&application, SoundSystem::Default(), Sonavox->dpanel);
  // Floated, the video window has no parent: the studio's keys work there all the same.
  Sonavox->ApplicationEvents1->AddKeyWindow(vdisplay);
  // The spare video strip: made, never shown or used.
  new TvTrack(&application);
  application.CreateForm(wtbox);
  application.CreateForm(wcbox);
  application.CreateForm(mmldlg);
  application.CreateForm(aboutsv);
  // Started with STORE, the main window's texts are written to its dictionary first; the
  // dictionary, when there is one, then replaces them.
  storeCapts(Sonavox, "");
  LoadCapts(Sonavox, "");
  application.Run();
  return 0;
}
