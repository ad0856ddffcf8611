#include "platform/core/SyncCall.h"
#include "platform/sound/ManualNotifier.h"
#include "platform/sound/ThreadNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

// The test thread is the user-interface thread: it started the program.
namespace {

using namespace std::chrono_literals;

// Runs the UI side until done holds or two seconds pass.
bool DrainUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 2s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    DrainSyncCalls();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Keeps the message of a reported error.
void Note(std::exception_ptr error, std::vector<std::string>& reported) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    reported.push_back(e.what());
  }
}

TEST(SyncCall, WorkerWaitsForTheUiThreadAndGetsItsException) {
  std::atomic<int> wakes = 0;
  SetSyncCallWakeHook([&] { ++wakes; });
  std::thread::id ranOn;
  std::atomic<bool> finished = false;
  std::string caught;
  std::thread worker([&] {
    Synchronize([&] { ranOn = std::this_thread::get_id(); });
    try {
      Synchronize([] { throw std::runtime_error("refill failed"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    finished = true;
  });
  EXPECT_TRUE(DrainUntil([&] { return finished.load(); }));
  worker.join();
  SetSyncCallWakeHook(nullptr);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(caught, "refill failed");
  EXPECT_EQ(wakes, 2);
}

TEST(SyncCall, RunsAtOnceOnTheUiThread) {
  bool ran = false;
  Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

// A posted report runs from the event loop only, never from a wait for a worker, and while one
// is open the next is refused so that the caller can tell it later.
TEST(PostNotificationError, RunsFromTheEventLoopOnlyAndOneAtATime) {
  std::vector<std::string> reported;
  SetNotificationErrorHandler([&](std::exception_ptr error) {
    Note(error, reported);
    EXPECT_FALSE(PostNotificationError(std::make_exception_ptr(std::runtime_error("while open"))));
  });
  int wakes = 0;
  SetSyncCallWakeHook([&] { ++wakes; });
  EXPECT_TRUE(PostNotificationError(std::make_exception_ptr(std::runtime_error("first"))));
  EXPECT_FALSE(PostNotificationError(std::make_exception_ptr(std::runtime_error("waiting"))));
  WaitDraining([] { return true; });
  DrainSyncCalls();
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(RunPostedCalls());
  EXPECT_TRUE(PostNotificationError(std::make_exception_ptr(std::runtime_error("after"))));
  RunPostedCalls();
  SetSyncCallWakeHook(nullptr);
  SetNotificationErrorHandler(nullptr);
  EXPECT_EQ(reported, std::vector<std::string>({"first", "after"}));
  EXPECT_EQ(wakes, 2);
}

// At least 1 ms, or a tiny buffer would hand the UI thread one callback after another.
TEST(NotificationPeriod, IsAQuarterOfTheBufferFrom1To50ms) {
  const std::pair<int, int> cases[] = {{1000, 50}, {4096, 50}, {200, 50}, {100, 25},
                                       {10, 2},    {3, 1},     {-5, 1}};
  for (auto [buffer, period] : cases) EXPECT_EQ(NotificationPeriod(buffer).count(), period) << buffer;
}

// A stop from the UI thread while a callback waits in the queue: it neither deadlocks nor
// lets the queued callback run afterwards.
TEST(ThreadNotifier, StopWhileACallbackIsQueued) {
  std::atomic<int> calls = 0;
  std::atomic<int> wakes = 0;
  SetSyncCallWakeHook([&] { ++wakes; });
  ThreadNotifier notifier(1ms, [&] {
    ++calls;
    return true;
  });
  // Not draining: the first callback stays queued and the thread blocked in it.
  while (wakes == 0) std::this_thread::sleep_for(1ms);
  notifier.Stop();
  SetSyncCallWakeHook(nullptr);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(notifier.Running());
  DrainSyncCalls();
  EXPECT_EQ(calls, 0);
}

// The callback stops and frees its own notifier, as a stream's handler may.
TEST(ThreadNotifier, StopAndFreeFromInsideTheCallback) {
  int calls = 0;
  auto notifier = std::make_unique<std::unique_ptr<ThreadNotifier>>();
  *notifier = std::make_unique<ThreadNotifier>(1ms, [&] {
    if (++calls == 3) notifier->reset();
    return true;
  });
  EXPECT_TRUE(DrainUntil([&] { return *notifier == nullptr; }));
  std::this_thread::sleep_for(20ms);
  DrainSyncCalls();
  EXPECT_EQ(calls, 3);
}

TEST(ThreadNotifier, PauseIsAFlagAndStopReleasesIt) {
  std::atomic<int> calls = 0;
  ThreadNotifier notifier(1ms, [&] {
    ++calls;
    return true;
  });
  notifier.SetPaused(true);
  notifier.SetPaused(true);
  DrainSyncCalls();  // a call queued before the pause finds it and does nothing
  const int held = calls;
  std::this_thread::sleep_for(20ms);
  DrainSyncCalls();
  EXPECT_EQ(calls, held) << "no callback while paused";
  notifier.SetPaused(false);
  EXPECT_TRUE(DrainUntil([&] { return calls > held + 2; })) << "one resume after two pauses";
  notifier.SetPaused(true);
  notifier.Stop();
  EXPECT_FALSE(notifier.Paused());
  EXPECT_FALSE(notifier.Running());
}

TEST(ThreadNotifier, EndsWhenTheCallbackSaysSoOrRaises) {
  std::vector<std::string> reported;
  SetNotificationErrorHandler([&](std::exception_ptr error) { Note(error, reported); });
  int calls = 0;
  ThreadNotifier ending(1ms, [&] { return ++calls < 2; });
  ThreadNotifier raising(1ms, []() -> bool { throw std::runtime_error("disk full"); });
  EXPECT_TRUE(DrainUntil([&] { return !ending.Running() && !raising.Running(); }));
  SetNotificationErrorHandler(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reported, std::vector<std::string>{"disk full"});
}

TEST(ManualNotifier, TicksOnlyWhenRunningAndNotPaused) {
  ManualScheduler scheduler;
  int a = 0, b = 0;
  auto first = MakeNotifier(50ms, [&] { return ++a < 3; });
  auto second = MakeNotifier(NotificationPeriod(100), [&] {
    ++b;
    return true;
  });
  ASSERT_EQ(scheduler.Notifiers().size(), 2u);
  EXPECT_EQ(scheduler.Notifiers()[1]->Period(), 25ms);
  second->SetPaused(true);
  second->SetPaused(true);
  scheduler.TickAll();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  second->SetPaused(false);
  for (int i = 0; i < 4; ++i) scheduler.TickAll();
  EXPECT_EQ(a, 3);
  EXPECT_FALSE(first->Running());
  EXPECT_EQ(b, 4);
  second->SetPaused(true);
  second->Stop();
  EXPECT_FALSE(second->Paused());
  scheduler.TickAll();
  EXPECT_EQ(b, 4);
}

TEST(ManualNotifier, CallbackMayFreeItsOwnNotifier) {
  ManualScheduler scheduler;
  std::unique_ptr<Notifier> notifier;
  int calls = 0;
  notifier = MakeNotifier(50ms, [&] {
    ++calls;
    notifier.reset();
    return true;
  });
  scheduler.TickAll();
  scheduler.TickAll();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(scheduler.Notifiers().empty());
}

}  // namespace
