#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/ui/Application.h"

// These tests need a real X server: scripts/test starts Xvfb and names it in SV_TEST_DISPLAY.
// Without one no application is made (an xcb application cannot start without a display) and
// every test skips itself.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("SV_TEST_DISPLAY");
  std::unique_ptr<QApplication> qt;
  std::unique_ptr<TApplication> application;
  if (display && *display) {
    setenv("DISPLAY", display, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    qt = std::make_unique<QApplication>(argc, argv);
    application = std::make_unique<TApplication>();
  }
  return RUN_ALL_TESTS();
}
