#include <QApplication>
#include <QSocketNotifier>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "audio/WaveScale.h"
#include "library/MZDesign.h"
#include "audio/clip/svclipbrd.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialog.h"
#include "studio/tracks/wclipbox.h"
#include "waveeditor/WaveEditor.h"
#include "tests/support/gui/X11Main.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Carries out one command line of the tests on the box and answers "done" with the caption
// ("holds": with whether the clipboard offers "SVWAV" data).
void Obey(Twcbox& box, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "open") box.btopen->Click();
  if (command == "select") {
    int first = 0, last = 0;
    words >> first >> last;
    box.wsc->SetSelStart(first);
    box.wsc->SetSelStop(last);
    box.wscChange(box.wsc, box.wsc->Position(), 3);
  }
  if (command == "cursor") {
    int column = 0;
    words >> column;
    box.wsc->SetPos(column);
    box.wscChange(box.wsc, box.wsc->Position(), 3);
  }
  if (command == "copy") box.AlphaButton4->Click();
  if (command == "paste") box.AlphaButton5->Click();
  if (command == "holds") {
    Say(std::string("done ") + (Clipboard().HasFormat(RegisterClpFormat()) ? "yes" : "no"));
    return;
  }
  if (command == "close") {
    box.Close();
    return;
  }
  Say("done " + box.Caption());
}

// The wave editor as the program starts it, its open dialog answering with the file named on
// the command line, driven by command lines on its standard input; it ends as the program
// does (its window closed, or a signal).
int RunEditorPeer(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string file = argv[2];
  QApplication qt(argc, argv);
  TApplication application;
  Twcbox* box = CreateWaveEditorWindow(application);
  CommitOnEveryEnd(*box);
  // Beside the screen, over no other test's window.
  box->SetBounds(3000, 400, box->Width(), box->Height());
  FileDialogHook = [file](const TFileDialogRequest&) { return TFileDialogAnswer{true, file, 1}; };
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char bytes[256];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count <= 0) {
      input.setEnabled(false);
      return;
    }
    pending.append(bytes, static_cast<size_t>(count));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      RunGuarded([&] { Obey(*box, line); });
    }
  });
  Say("ready " + box->Caption());
  application.Run();
  return 0;
}

}  // namespace

// The wave editor's program tests. Started with --editor-peer, this program is the wave editor
// the tests drive; the tests of the clipboard between the editor and the studio need the X server.
int main(int argc, char** argv) {
  setenv("SV_AUDIO_BACKEND", "virtual", 1);
  if (argc > 1 && std::string(argv[1]) == "--editor-peer") return RunEditorPeer(argc, argv);
  return RunOnTestDisplay(argc, argv, true);
}
