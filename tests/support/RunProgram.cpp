/*
 * Starts a program through posix_spawnp with its standard output on a pipe, reads the pipe to its
 * end, then waits for the program and takes its exit code. Standard error is not redirected.
 */
#include "tests/support/RunProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

std::optional<ProgramResult> RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // The argument vector must end with a null pointer.
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe's write end, and the child closes its copy of the
  // read end.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t pid;
  int failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its write end, or the read loop would never see end of file after the
  // child exits.
  close(pipeEnds[1]);
  if (failure != 0) {
    close(pipeEnds[0]);
    return std::nullopt;
  }

  ProgramResult result{-1, {}};
  char buffer[4096];
  ssize_t n;
  // The loop reads until end of file. It retries a read that a signal interrupted and stops on any
  // other error.
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    result.output.append(buffer, static_cast<size_t>(n));
  }
  close(pipeEnds[0]);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal leaves exitStatus at -1.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}
