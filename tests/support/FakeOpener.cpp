/*
 * Puts a shell script named xdg-open in a temporary folder placed first on PATH, so a program that
 * starts the opener starts this script. The script records its arguments in a file the test reads
 * back. FailWith and AnswerAfter rewrite the script, so they affect only the starts that follow.
 */
#include "tests/support/FakeOpener.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/Paths.h"

void FakeOpener::WriteOpener() {
  const std::string script = dir.file("xdg-open");
  // Each argument ended by a NUL byte, written whole or not at all.
  WriteFileBytes(script, "#!/bin/sh\nsleep " + delay_ +
                             "\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\nexit " +
                             std::to_string(exitCode_) + "\n");
  ::chmod(script.c_str(), 0755);
}

void FakeOpener::SetUp() {
  WriteOpener();
  const char* path = std::getenv("PATH");
  oldPath_ = path ? path : "";
  ::setenv("PATH", (dir.path() + ":" + oldPath_).c_str(), 1);
}

void FakeOpener::FailWith(int exitCode) {
  exitCode_ = exitCode;
  WriteOpener();
}

void FakeOpener::AnswerAfter(const std::string& seconds) {
  delay_ = seconds;
  WriteOpener();
}

void FakeOpener::TearDown() { ::setenv("PATH", oldPath_.c_str(), 1); }

std::vector<std::string> FakeOpener::ArgumentsReceived() {
  std::string file = dir.file("xdg-open.args");
  // The test polls 500 times at 10 ms each, 5 s in all, because the opener runs apart from the
  // test.
  for (int i = 0; i < 500 && !FileExists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!FileExists(file)) return {};
  std::string bytes = ReadFileBytes(file);
  std::vector<std::string> arguments;
  // Each argument ends with a NUL byte. Bytes after the last NUL are dropped, and an empty
  // argument comes back as an empty string.
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
    arguments.push_back(bytes.substr(start, end - start));
  return arguments;
}
