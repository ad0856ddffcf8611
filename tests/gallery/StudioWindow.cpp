// The studio's main window in the default skin, so its layout can be judged. With a file name
// it writes a screenshot there as PNG and ends; without one it stays open.
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/Application.h"
#include "studio/forms/usonavox.h"

int main(int argc, char** argv) {
  // Offscreen unless QT_QPA_PLATFORM names a display (xcb under Xvfb); no sound card needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SV_AUDIO_BACKEND", "virtual", 0);
  QApplication qt(argc, argv);
  TApplication application;
  TSonavox window(nullptr);
  // Restored at a common desktop size rather than maximized, so the picture is the same on
  // every screen.
  window.SetWindowState(wsNormal);
  window.SetBounds(0, 0, 1280, 800);
  window.Show();
  if (argc < 2) return qt.exec();
  for (int i = 0; i < 5; ++i) application.ProcessMessages();
  const std::string path = argv[1];
  if (!window.Widget()->grab().save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "cannot write the screenshot %s\n", path.c_str());
    return 1;
  }
  return 0;
}
