#include "waveeditor/WaveEditor.h"

#include <signal.h>

#include <cstdio>
#include <exception>

#include "audio/player/waveplayer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgramEnd.h"
#include "studio/tracks/wclipbox.h"

Twcbox* CreateWaveEditorWindow(TApplication& application) {
  Twcbox* box = nullptr;
  application.CreateForm(box);
  box->SetCaption(kWaveEditorCaption);
  return box;
}

void CommitOnEveryEnd(Twcbox& box) {
  QuitOnSignals({SIGTERM, SIGHUP});
  // Nobody may be there to answer a message box any more: the failure goes to the error output.
  OnLoopEnded([&box] {
    const std::string file = box.APLayer->Filename;
    try {
      box.APLayer->Close();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "Sampla: the file %s could not be finished: %s\n", file.c_str(), error.what());
    }
  });
  OnSessionSave([&box] { box.CommitFile(); });
}
