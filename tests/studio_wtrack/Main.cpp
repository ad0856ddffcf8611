#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Application.h"

// Track strips are widgets: they need an application object. Offscreen unless QT_QPA_PLATFORM
// names another platform; the tracks play through a virtual device of each test's own.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  TApplication application;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
