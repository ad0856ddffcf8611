#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"

// The main of every test program with widgets, timers or sound: an application object for
// them, offscreen unless QT_QPA_PLATFORM names another platform, and the virtual sound device
// unless SV_AUDIO_BACKEND names another back end, so results never depend on the machine.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SV_AUDIO_BACKEND", "virtual", 0);
  QApplication qt(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
