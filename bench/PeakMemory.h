#pragma once
#include <sys/resource.h>

// The largest resident size the process has had so far, in KiB.
inline long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
