#pragma once
#include <optional>
#include <string>
#include <vector>

struct ProgramResult {
  int exitStatus;  // -1 when the program did not exit normally
  std::string output;
};

// Runs a program found on PATH with an argument list (arguments[0] is its name), never through a
// shell, and collects its standard output. Nothing when the program cannot be started.
std::optional<ProgramResult> RunProgram(const std::vector<std::string>& arguments);
