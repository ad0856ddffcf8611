/*
 * Builds the process's one offscreen Qt application with virtual audio. The statics make later
 * calls reuse it and keep argc and argv alive, as QApplication needs.
 */
#include <QApplication>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/Application.h"

void InitGui() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("SV_AUDIO_BACKEND", "virtual", 1);
  static QApplication qt(argc, argv);
  static TApplication application;
  Application->MessageBoxHook = [](const std::string&, const std::string&, uint32_t) { return IDOK; };
}
