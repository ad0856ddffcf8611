/*
 * Checks two timers: TMMTimer, which calls its OnTimer handler on a thread of its own at Interval
 * milliseconds while enabled, and TKRNewTimer, whose clock reads a counter through ReadCounter so
 * that a subclass can set the time by hand. Within polls a condition until it holds or ten seconds
 * pass, so the threaded tests wait on results rather than on fixed sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "library/KRNewTimer.h"
#include "library/MMTimer.h"

namespace {

using namespace std::chrono_literals;

// Waits up to ten seconds for done: long enough for a loaded machine, short for a hung one.
bool Within(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(MMTimer, TicksOnItsOwnThreadOnlyWhileEnabled) {
  TMMTimer timer(nullptr);
  std::atomic<int> ticks{0};
  std::atomic<bool> otherThread{false};
  const auto me = std::this_thread::get_id();
  timer.SetOnTimer([&](TObject*) {
    otherThread = std::this_thread::get_id() != me;
    ++ticks;
  });
  EXPECT_FALSE(timer.Enabled());
  // The defaults: disabled, a 100 ms interval and a 10 ms resolution.
  EXPECT_EQ(timer.Interval(), 100u);
  EXPECT_EQ(timer.Resolution(), 10u);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(ticks, 0);  // created, not started

  timer.SetInterval(2);
  timer.SetEnabled(true);
  ASSERT_TRUE(Within([&] { return ticks >= 3; }));
  EXPECT_TRUE(otherThread);

  // A tick that arrives while disabled does not reach the handler.
  timer.SetEnabled(false);
  int before = ticks;
  // Calling the static CallBack directly with the timer as its argument stands for a tick that
  // arrives late, after the timer was disabled.
  TMMTimer::CallBack(1, &timer);
  EXPECT_EQ(ticks, before);
}

TEST(MMTimer, StopWaitsForTheCallbackInFlight) {
  TMMTimer timer(nullptr);
  std::atomic<bool> inside{false};
  std::atomic<int> ticks{0};
  timer.SetOnTimer([&](TObject*) {
    inside = true;
    std::this_thread::sleep_for(50ms);
    ++ticks;
    inside = false;
  });
  timer.SetInterval(1);
  timer.SetEnabled(true);
  ASSERT_TRUE(Within([&] { return inside.load(); }));
  // Disabling must wait for the running handler to return, so inside is already false and no tick
  // follows in the next 30 ms.
  timer.SetEnabled(false);
  EXPECT_FALSE(inside);
  int after = ticks;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(ticks, after);
}

TEST(MMTimer, HandlerMayStopOrFreeItsOwnTimer) {
  std::atomic<int> ticks{0};
  {
    TMMTimer timer(nullptr);
    timer.SetOnTimer([&](TObject* sender) {
      ++ticks;
      // The handler disables its own timer from the timer's thread; this must not wait on itself,
      // and no second tick may follow.
      static_cast<TMMTimer*>(sender)->SetEnabled(false);
    });
    timer.SetInterval(1);
    timer.SetEnabled(true);
    ASSERT_TRUE(Within([&] { return ticks == 1 && !timer.Enabled(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, 1);
  }
  std::atomic<bool> freed{false};
  auto* timer = new TMMTimer(nullptr);
  timer->SetOnTimer([&](TObject* sender) {
    // Deleting the timer from inside its handler must not touch the freed object afterward.
    delete static_cast<TMMTimer*>(sender);
    freed = true;
  });
  timer->SetInterval(1);
  timer->SetEnabled(true);
  EXPECT_TRUE(Within([&] { return freed.load(); }));
}

TEST(MMTimer, NewIntervalRestartsAndAnUnusableOneRaises) {
  TMMTimer timer(nullptr);
  std::atomic<int> ticks{0};
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  timer.SetInterval(1);
  timer.SetEnabled(true);
  ASSERT_TRUE(Within([&] { return ticks >= 2; }));
  // A new interval on a running timer restarts it with the new period, so at 100000 ms no tick
  // comes within 50 ms.
  timer.SetInterval(100000);
  int after = ticks;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ticks, after);

  try {
    // A zero interval cannot be used: it raises EMMTimer, and the timer stays enabled.
    timer.SetInterval(0);
    FAIL() << "no exception";
  } catch (const EMMTimer& e) {
    EXPECT_STREQ(e.what(), "Unable to start multimedia timer.");
  }
  EXPECT_TRUE(timer.Enabled());
}

// A clock the test moves by hand, in nanoseconds.
class FakeWatch : public TKRNewTimer {
public:
  // The counter starts at five seconds so that Time can also go below zero, and the test moves it
  // by changing now.
  FakeWatch() : TKRNewTimer(nullptr) {}
  int64_t now = 5'000'000'000;
  double Time() { return getCounter() - Base(); }

protected:
  int64_t ReadCounter() override { return now; }
};

TEST(KRNewTimer, TimeGoesOnFromTheLastTimeSet) {
  FakeWatch watch;
  // Enable is already on after construction, so setting it again starts nothing.
  watch.SetEnable(true);  // already enabled: nothing starts
  EXPECT_FALSE(watch.Running());

  watch.SetMMTime(-1);
  EXPECT_EQ(watch.Hundredths(), -100);
  EXPECT_DOUBLE_EQ(watch.Time(), -1);

  watch.SetMMTime(0.125);
  // Hundredths rounds 12.5 to the even 12.
  EXPECT_EQ(watch.Hundredths(), 12);  // 12.5 to even

  watch.SetMMTime(2.5);
  watch.now += 3'000'000'000;
  // StartTimer takes the time from the last SetMMTime, 2.5, and not from the three seconds that
  // passed before the start; one more second then gives 3.5.
  watch.StartTimer(5);
  EXPECT_EQ(watch.StartValue(), 5);
  EXPECT_TRUE(watch.Running());
  EXPECT_DOUBLE_EQ(watch.Time(), 2.5);
  watch.now += 1'000'000'000;
  EXPECT_DOUBLE_EQ(watch.Time(), 3.5);

  watch.SetEnable(false);
  EXPECT_FALSE(watch.Running());
  EXPECT_FALSE(watch.Enable());
}

}  // namespace
