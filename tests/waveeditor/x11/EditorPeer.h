#pragma once
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/ui/Application.h"

// The wave editor in a process of its own (this test program started with --editor-peer) on
// the given Qt platform, its open dialog answering with file.
class EditorPeer {
public:
  EditorPeer(const std::string& file, const std::string& platform) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", QString::fromStdString(platform));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                   {"--editor-peer", QString::fromStdString(file)});
    greeting_ = Answer();
  }
  ~EditorPeer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    process_.kill();
    process_.waitForFinished(10000);
  }

  // "ready" and the window's caption, as the editor started.
  const std::string& Greeting() const { return greeting_; }
  // Sends a command and answers the editor's reply: "done" and its caption.
  std::string Send(const std::string& command) {
    process_.write((command + "\n").c_str());
    process_.waitForBytesWritten(5000);
    return command == "close" ? std::string() : Answer();
  }
  void Signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
  // Whether the program ended by itself, with status 0.
  bool Ended() {
    return process_.waitForFinished(20000) && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
  }

private:
  std::string Answer() {
    QElapsedTimer clock;
    clock.start();
    // Meanwhile this program serves the clipboard the editor may be reading.
    while (!process_.canReadLine() && clock.elapsed() < 20000) {
      process_.waitForReadyRead(10);
      if (Application) Application->ProcessMessages();
    }
    return process_.readLine().trimmed().toStdString();
  }

  QProcess process_;
  std::string greeting_;
};
