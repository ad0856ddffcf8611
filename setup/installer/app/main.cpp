/*
 * Starts the installer. It refuses to run without a display, makes the Qt and application objects,
 * creates both forms, centres Form3 over Form2 and runs the message loop.
 */
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "library/STOREPROP.h"
#include "library/objDlg.h"
#include "platform/ui/Application.h"
#include "setup/installer/InstForm.h"
#include "setup/installer/wizard.h"

int main(int argc, char** argv) {
  // Exits with code 2 before QApplication is made, because Qt cannot start without a display
  // platform.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "krInstall: no display to show the installer on (DISPLAY is not set).\n");
    return 2;
  }
  QApplication qt(argc, argv);
  TApplication application;
  application.SetTitle("krInstall");
  // Before the windows: their skinned panels bind the dialog as they are made.
  InitSkinDesignMode(TUnlinkedControl::Untouched);
  application.CreateForm(Form2);
  application.CreateForm(Form3);
  // Example: Form2 at left 100 with width 600 and Form3 width 459 gives 100 + 70 = 170.
  Form3->SetLeft(Form2->Left() + (Form2->Width() - Form3->Width()) / 2);
  Form3->SetTop(Form2->Top() + (Form2->Height() - Form3->Height()) / 2);
  storeCapts(Form3, "");
  LoadCapts(Form3, "");
  application.Run();
  return 0;
}
