#pragma once
#include <chrono>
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
