#pragma once
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/ui/Application.h"

// Runs the program's benchmarks with an application object (widgets, timers) on the platform
// chosen before.
inline int RunGuiBenchmarks(int& argc, char** argv) {
  QApplication qt(argc, argv);
  TApplication application;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
