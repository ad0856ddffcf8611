#pragma once
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/ui/Application.h"

// The main of the tests that need a real X server: scripts/test starts Xvfb and names it in
// SV_TEST_DISPLAY. Without one no window application is made (an xcb application cannot start
// without a display) and those tests skip themselves; eventLoopWithout still gives the tests
// that need no display an event loop.
inline int RunOnTestDisplay(int argc, char** argv, bool eventLoopWithout = false) {
  testing::InitGoogleTest(&argc, argv);
  const char* display = std::getenv("SV_TEST_DISPLAY");
  std::unique_ptr<QCoreApplication> qt;
  std::unique_ptr<TApplication> application;
  if (display && *display) {
    setenv("DISPLAY", display, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    qt = std::make_unique<QApplication>(argc, argv);
    application = std::make_unique<TApplication>();
  } else if (eventLoopWithout) {
    qt = std::make_unique<QCoreApplication>(argc, argv);
  }
  return RUN_ALL_TESTS();
}
