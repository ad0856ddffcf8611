#include <cstdlib>

#include "bench/GuiBench.h"

// The main of every benchmark whose code needs an application object (widgets, timers):
// offscreen unless QT_QPA_PLATFORM names another platform.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return RunGuiBenchmarks(argc, argv);
}
