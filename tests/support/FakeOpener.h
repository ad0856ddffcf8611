#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

// A stand-in for the desktop's opener (xdg-open), first on PATH while a test runs, that keeps
// the arguments it was started with.
class FakeOpener : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The arguments of the opener's first start, waiting up to 5 s for it; nothing when it did
  // not start in that time.
  std::vector<std::string> ArgumentsReceived();
  // From now on the opener ends with exitCode, as xdg-open does when it cannot open its target.
  void FailWith(int exitCode);
  // From now on the opener waits that many seconds (as sleep takes them) before it keeps its
  // arguments and ends, as a real one may.
  void AnswerAfter(const std::string& seconds);

  TempDir dir;

private:
  void WriteOpener();

  std::string oldPath_;
  int exitCode_ = 0;
  std::string delay_ = "0";
};
