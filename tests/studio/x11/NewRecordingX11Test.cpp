#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "library/DefaultSkin.h"
#include "platform/ui/Application.h"
#include "studio/tracks/newdlg.h"

namespace {

void Settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) Application->ProcessMessages();
}

// The dialog's face lies on a background panel that it covers whole, so the server never asks
// that panel to paint: the face, which shows the panel through itself, must paint it first, or
// the screen shows whatever was in its memory.
TEST(NewRecordingDialog, TheServerShowsTheFaceInItsColourBetweenTheControls) {
  if (!Application) GTEST_SKIP() << "SV_TEST_DISPLAY names no X server";
  Tnwdlg dialog(nullptr);
  dialog.SetBounds(30, 30, dialog.Width(), dialog.Height());
  dialog.Show();
  Settle();
  const QPoint origin = dialog.Window()->mapToGlobal(QPoint(0, 0));
  const QImage shot = QGuiApplication::primaryScreen()
                          ->grabWindow(0, origin.x(), origin.y(), dialog.Width(), dialog.Height())
                          .toImage();
  const TColor face = DefaultSkin::TrackFace;
  const QColor expected(GetRValue(face), GetGValue(face), GetBValue(face));
  // Left of the rows, between the rows and below the lists, away from the bevels.
  for (QPoint p :
       {QPoint(5, 20), QPoint(5, 64), QPoint(100, 36), QPoint(100, 66), QPoint(100, 125), QPoint(40, 140)})
    EXPECT_EQ(shot.pixelColor(p).name().toStdString(), expected.name().toStdString())
        << p.x() << "," << p.y();
}

}  // namespace
