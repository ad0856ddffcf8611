#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "platform/ui/Application.h"

// Lets the event loop run for that long, as the program's would: frames get painted, timers
// fire, sound threads' calls run.
inline void RunEventsFor(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Lets the event loop run until done holds, for at most ms: for what a loaded machine may take
// a while to get to. Answers whether done held.
inline bool RunEventsUntil(const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    RunEventsFor(10);
  }
  return true;
}
