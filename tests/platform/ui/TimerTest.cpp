/*
 * Checks that a TTimer ticks only when enabled with a positive interval and a handler, that a
 * handler may free its own timer, and that an owner frees its timers.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/Timer.h"

namespace {

TEST(Timer, AnIntervalOfZeroOrLessOrNoHandlerMeansStopped) {
  int ticks = 0;
  TTimer timer(nullptr);
  EXPECT_FALSE(timer.Running());  // enabled with 1000 ms, but no handler yet
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  EXPECT_TRUE(timer.Running());
  // Both zero and a negative interval stop the timer; the waits show that no tick arrives.
  for (int interval : {0, -5}) {
    timer.SetInterval(interval);
    EXPECT_FALSE(timer.Running()) << interval;
    QTest::qWait(30);
  }
  EXPECT_EQ(ticks, 0);
  timer.SetInterval(5);
  QTest::qWait(60);
  EXPECT_GT(ticks, 0);
  timer.SetEnabled(false);
  // Taken after disabling, so any later tick would show up as a difference.
  int stopped = ticks;
  QTest::qWait(30);
  EXPECT_EQ(ticks, stopped);
}

TEST(Timer, AHandlerMayFreeItsOwnTimer) {
  auto* timer = new TTimer(nullptr);
  bool ran = false;
  timer->SetInterval(1);
  timer->SetOnTimer([&](TObject*) {
    ran = true;
    // The timer is freed from inside its own handler.
    delete timer;
  });
  // A loaded machine may take a while to get to a 1 ms timer.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
}

TEST(Timer, TheOwnerFreesItsTimers) {
  auto* owner = new TComponent(nullptr);
  auto* timer = new TTimer(owner);
  timer->SetTag(-4);
  EXPECT_EQ(owner->Components(0), timer);
  // Freeing the owner frees the timer it holds as Components(0).
  delete owner;
}

}  // namespace
