#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"

// The wave scale the player fills is a widget: it needs an application object. Offscreen unless
// QT_QPA_PLATFORM names another platform.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
