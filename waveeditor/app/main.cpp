#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

#include "audio/pack/SoundErrors.h"
#include "library/mclipbrd.h"
#include "library/objDlg.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "studio/tracks/newdlg.h"
#include "studio/tracks/wclipbox.h"
#include "waveeditor/WaveEditor.h"
#include "waveeditor/app/sampla.xpm"

int main(int argc, char** argv) {
  if (!DisplayReachable()) {
    std::fprintf(stderr,
                 "Sampla: no display to open the wave editor's window on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set). Start it on a desktop, or under an X server such as "
                 "Xvfb with DISPLAY set.\n");
    return 2;
  }
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Sampla");
  SoundSystem::SetProgramName("Sampla");
  QApplication::setApplicationVersion(WaveEditorVersion::FileVersion);
  QApplication::setWindowIcon(QIcon(QPixmap(sampla_xpm)));
  TApplication application;
  application.SetTitle("Sampla");
  RegisterSuiteClipboardFormats();
  // Before the window: its skinned panels bind the skin object dialog as they are made.
  InitSkinDesignMode();
  ReportSoundErrorsThroughApplication();
  // The dialog is made when a new file name first asks for it.
  Twtrack::NewRecording = AskNewRecording;
  Twcbox* box = CreateWaveEditorWindow(application);
  CommitOnEveryEnd(*box);
  application.Run();
  return 0;
}
