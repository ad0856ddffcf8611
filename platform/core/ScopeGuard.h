#pragma once
#include <utility>

// Runs a call when the scope that holds it ends, by return or by exception: for state that a
// function sets for its own duration (a re-entry flag, a borrowed canvas, a lent clip).
template <class Exit>
class ScopeGuard {
public:
  explicit ScopeGuard(Exit exit) : exit_(std::move(exit)) {}
  ~ScopeGuard() { exit_(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
  Exit exit_;
};

// Sets a variable for the lifetime of this object and gives it back the value it had before:
// a hook that a test replaces, a flag that guards against re-entry.
template <class T>
class ScopedValue {
public:
  ScopedValue(T& variable, T value)
      : variable_(variable), saved_(std::exchange(variable, std::move(value))) {}
  // Keeps the current value and only restores it at the end.
  explicit ScopedValue(T& variable) : variable_(variable), saved_(variable) {}
  ~ScopedValue() { variable_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

private:
  T& variable_;
  T saved_;
};
