#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"

// Widgets need an application object; the tests run offscreen unless QT_QPA_PLATFORM names
// another platform. A dialog made on the program's own sound system finds the virtual device
// there, whatever the machine has.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SV_AUDIO_BACKEND", "virtual", 0);
  QApplication qt(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
