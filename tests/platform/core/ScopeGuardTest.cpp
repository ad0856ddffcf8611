/*
 * Checks that ScopeGuard runs its action exactly once when the scope ends, whether it ends
 * normally or by a throw, and that ScopedValue puts back the value it found. Nested ScopedValues
 * restore in reverse order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/core/ScopeGuard.h"

namespace {

TEST(ScopeGuard, RunsOnceWhenTheScopeEndsByReturnOrByException) {
  int runs = 0;
  {
    const ScopeGuard guard([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  try {
    const ScopeGuard guard([&] { ++runs; });
    throw std::runtime_error("left early");
  } catch (const std::runtime_error&) {
    // The guard's destructor runs during unwinding, so the count has already risen when the
    // handler is entered.
    EXPECT_EQ(runs, 2) << "run before the handler";
  }
  EXPECT_EQ(runs, 2);
}

TEST(ScopedValue, GivesBackTheValueBeforeItEvenWhenNested) {
  std::function<std::string()> hook = [] { return std::string("installed"); };
  {
    const ScopedValue<std::function<std::string()>> outer(hook, [] { return std::string("outer"); });
    {
      const ScopedValue<std::function<std::string()>> inner(hook, [] { return std::string("inner"); });
      EXPECT_EQ(hook(), "inner");
    }
    EXPECT_EQ(hook(), "outer");
    // This assignment is lost: outer restores the value it saved, whatever the variable holds by
    // then.
    hook = [] { return std::string("changed meanwhile"); };
  }
  EXPECT_EQ(hook(), "installed");

  bool flag = false;
  {
    // The one-argument form sets nothing new. It only saves flag and restores it.
    const ScopedValue kept(flag);
    flag = true;
  }
  EXPECT_FALSE(flag);
}

}  // namespace
