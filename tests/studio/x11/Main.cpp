#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/Wave.h"
#include "audio/clip/svclipbrd.h"
#include "platform/core/FileStream.h"
#include "platform/ui/Application.h"
#include "tests/support/gui/X11Main.h"

namespace {

// The other program of the clipboard tests: copies count bytes from start of a WAV file's data
// to the clipboard, says "copied", and then either ends at once or keeps the clipboard until
// its standard input closes.
int RunCopyPeer(int argc, char** argv) {
  if (argc != 6) return 2;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication qt(argc, argv);
  {
    TWaveFileStream wave(argv[2], fmOpenRead | fmShareDenyNone);
    wave.Open(false);
    const TWaveFormat format = wave.FormatRecord();
    copyWave(&format, wave, std::stoll(argv[3]), std::stoll(argv[4]), 1.0);
  }
  std::printf("copied\n");
  std::fflush(stdout);
  if (std::string(argv[5]) == "exit") return 0;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [] {
    char byte;
    if (read(STDIN_FILENO, &byte, 1) <= 0) QCoreApplication::quit();
  });
  QTimer::singleShot(60000, [] { QCoreApplication::quit(); });
  return qt.exec();
}

}  // namespace

// Started with --copy-peer, the program is the other side of the clipboard tests.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--copy-peer") return RunCopyPeer(argc, argv);
  setenv("SV_AUDIO_BACKEND", "virtual", 0);
  return RunOnTestDisplay(argc, argv);
}
