/*
 * Holds the process-wide hooks that decide how notifiers are made and where a callback's exception
 * goes, all behind one mutex. MakeNotifier and ReportNotificationError copy the hook under the
 * lock and call it only after releasing it, so a hook may itself replace the hooks.
 * PostNotificationError moves a report to the event loop and lets only one wait at a time.
 */
#include "platform/sound/Notifier.h"

#include "platform/core/ScopeGuard.h"
#include "platform/core/SyncCall.h"
#include "platform/sound/ThreadNotifier.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::mutex hooksMutex;
NotifierFactory factoryInForce;
std::function<void(std::exception_ptr)> errorHandler;
// True from the moment a posted report is taken until its call on the event loop has finished.
std::atomic<bool> postedErrorOpen = false;

}  // namespace

// Example: a 100 ms buffer gives 25 ms, a 300 ms buffer is held to 50 ms, and a 2 ms buffer, whose
// quarter is 0, gets 1 ms.
std::chrono::milliseconds NotificationPeriod(int bufferLengthMs) {
  // At least 1 ms: a period of 0 would hand the UI thread one callback after another.
  return std::chrono::milliseconds(std::clamp(bufferLengthMs / 4, 1, 50));
}

std::unique_ptr<Notifier> MakeNotifier(std::chrono::milliseconds period, Notifier::Callback callback) {
  NotifierFactory factory;
  {
    std::lock_guard lock(hooksMutex);
    factory = factoryInForce;
  }
  if (factory) return factory(period, std::move(callback));
  return std::make_unique<ThreadNotifier>(period, std::move(callback));
}

void SetNotifierFactory(NotifierFactory factory) {
  std::lock_guard lock(hooksMutex);
  factoryInForce = std::move(factory);
}

void SetNotificationErrorHandler(std::function<void(std::exception_ptr)> handler) {
  std::lock_guard lock(hooksMutex);
  errorHandler = std::move(handler);
}

void ReportNotificationError(std::exception_ptr error) {
  std::function<void(std::exception_ptr)> handler;
  {
    std::lock_guard lock(hooksMutex);
    handler = errorHandler;
  }
  if (handler) {
    handler(error);
    return;
  }
  // Rethrowing is the only way to reach the exception inside the pointer and print its what() when
  // it is a std::exception.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "notification callback failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "notification callback failed\n");
  }
}

bool PostNotificationError(std::exception_ptr error) {
  // exchange sets the flag and returns its old value in one step, so of two threads posting at
  // once only the one that saw false posts.
  if (postedErrorOpen.exchange(true)) return false;
  PostCall([error] {
    // The guard clears the flag as the posted call ends, so a later error can be posted again.
    const ScopeGuard close([] { postedErrorOpen = false; });
    ReportNotificationError(error);
  });
  return true;
}
