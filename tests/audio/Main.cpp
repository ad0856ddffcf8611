#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"

// The timeline and the device volume need an application object for their widgets and timers.
// They run offscreen unless
// QT_QPA_PLATFORM names another platform.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
