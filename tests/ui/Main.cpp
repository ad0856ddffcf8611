#include <QApplication>
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

// Widgets need an application object; the tests run with QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
