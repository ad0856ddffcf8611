#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "platform/ui/Application.h"

// The main of every benchmark whose code needs an application object (widgets, timers):
// offscreen unless QT_QPA_PLATFORM names another platform.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  TApplication application;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
