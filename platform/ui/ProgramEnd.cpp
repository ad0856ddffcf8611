/*
 * Turns quit signals into a quit on the user-interface thread, and hooks handlers to the end of
 * the event loop and to session saves. A signal handler writes one byte to a pipe, and a socket
 * notifier on the read end then calls Terminate, or quits the core application when there is no
 * Application.
 */
#include "platform/ui/ProgramEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "platform/core/Exception.h"
#include "platform/ui/Application.h"

namespace {

int signalPipe[2] = {-1, -1};

void WriteToPipe(int) {
  // errno is restored because the handler may interrupt code that is about to read it.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a quit request.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = saved;
}

void OpenSignalPipe() {
  // Only the first call makes the pipe and the notifier. The notifier is parented to qApp, so the
  // application must already exist.
  if (signalPipe[0] >= 0) return;
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw Exception(std::string("The pipe for quit signals cannot be made: ") + std::strerror(errno));
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    // Draining every byte makes signals that arrive together end in a single quit.
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (Application)
      Application->Terminate();
    else
      QCoreApplication::quit();
  });
}

}  // namespace

void QuitOnSignals(std::initializer_list<int> numbers) {
  OpenSignalPipe();
  struct sigaction action {};
  action.sa_handler = WriteToPipe;
  sigemptyset(&action.sa_mask);
  // With SA_RESTART, system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int number : numbers)
    if (sigaction(number, &action, nullptr) != 0)
      throw Exception("Signal " + std::to_string(number) + " cannot be handled: " + std::strerror(errno));
}

void OnLoopEnded(std::function<void()> handler) {
  // Each call adds another connection, so every registered handler runs.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [handler] { RunGuarded(handler); });
}

void OnSessionSave(std::function<void()> handler) {
  QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                   [handler](QSessionManager&) { RunGuarded(handler); });
}
