#include "platform/system/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// How long an exit of the opener still counts as its answer: xdg-open hands a file over within
// this time, and a browser it became (or waits for) may end much later, for reasons of its own.
constexpr int kAnswerMs = 3000;
constexpr int kPollMs = 50;

// xdg-open's exit codes, as its manual gives them.
std::string OpenerFailure(int exitCode) {
  switch (exitCode) {
    case 2: return "it does not exist";
    case 3: return "no program to open it was found";
    case 4: return "the program that opens it failed";
    default: return "xdg-open ended with code " + std::to_string(exitCode);
  }
}

std::string CannotOpen(const std::string& target, const std::string& reason) {
  return "Cannot open \"" + target + "\": " + reason + ".";
}

// The opener runs in a session of its own, with no input, and is no QProcess: it must outlive
// this program, which may end right after asking (the installer's last page does). Its output
// goes where ours goes. 0 or the errno of the start.
int StartOpener(const std::string& target, pid_t& pid) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open", argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

// Collects the opener's exit whenever it comes, so that it leaves no zombie behind.
void ReapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Tells a failed exit within the answer time, from the event loop; after it the opener is left
// to itself.
void WatchAnswer(pid_t pid, const std::string& target, const TOpenFailure& onFailure) {
  auto* poll = new QTimer(QCoreApplication::instance());
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, pid, target, onFailure] {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0 && clock->elapsed() < kAnswerMs) return;
    poll->stop();
    poll->deleteLater();
    delete clock;
    if (ended == 0) {
      ReapLater(pid);
    } else if (ended == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
      onFailure(
          CannotOpen(target, WIFEXITED(status) ? OpenerFailure(WEXITSTATUS(status)) : "xdg-open crashed"));
    }
  });
  poll->start(kPollMs);
}

}  // namespace

bool OpenWithDesktop(const std::string& target, const TOpenFailure& onFailure) {
  pid_t pid = 0;
  if (int error = StartOpener(target, pid); error != 0) {
    if (onFailure)
      onFailure(
          CannotOpen(target, "xdg-open could not be started (" + std::string(std::strerror(error)) + ")"));
    return false;
  }
  if (onFailure && QCoreApplication::instance())
    WatchAnswer(pid, target, onFailure);
  else
    ReapLater(pid);
  return true;
}
