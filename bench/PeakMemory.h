#pragma once
#include <fstream>
#include <string>

// A field of /proc/self/status given in KiB ("VmHWM:", "VmRSS:"); 0 when missing.
inline long StatusKb(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string field; status >> field;) {
    long kb = 0;
    if (field == name && status >> kb) return kb;
  }
  return 0;
}

// The largest resident size the process has had since it started or since the last
// StartPeakWindow, in KiB (the kernel's high-water mark).
inline long PeakKb() { return StatusKb("VmHWM:"); }

// Starts a fresh peak from the present resident size and answers that size in KiB, so that the
// peak of the work that follows shows even where loading its input had a higher one before.
inline long StartPeakWindow() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS:");
}
