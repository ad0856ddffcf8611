#pragma once
#include <utility>

// Installs a hook (a message box, a file dialog, a dialog factory) for one test's scope and
// puts back whatever was installed before, also when the test fails halfway.
template <class Hook>
class ScopedHook {
public:
  ScopedHook(Hook& slot, Hook hook) : slot_(slot), saved_(std::exchange(slot, std::move(hook))) {}
  ~ScopedHook() { slot_ = std::move(saved_); }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

private:
  Hook& slot_;
  Hook saved_;
};
