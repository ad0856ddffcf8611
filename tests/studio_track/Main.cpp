#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"

// Widgets need an application object. The tests run offscreen unless QT_QPA_PLATFORM names
// another platform (xcb under Xvfb, to check real window shapes).
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
