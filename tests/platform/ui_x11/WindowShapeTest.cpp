#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Region.h"

namespace {

// What the X server shows at a screen point.
QColor ScreenPixel(int x, int y) {
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage();
  return shot.pixelColor(0, 0);
}

void Settle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 300) Application->ProcessMessages();
}

}  // namespace

// A shaped window shows only inside its region: the server cuts the rest away, so the desktop
// shows through the corner outside the triangle.
TEST(WindowShape, TheServerShowsOnlyTheRegion) {
  if (!Application) GTEST_SKIP() << "SV_TEST_DISPLAY names no X server";
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetColor(clRed);
  form.SetBounds(100, 100, 80, 60);
  SetWindowRegion(form, TRegion::FromPolygon({{0, 0}, {80, 0}, {0, 60}}));
  form.Show();
  Settle();
  QPoint origin = form.Window()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(ScreenPixel(origin.x() + 5, origin.y() + 5), QColor(Qt::red)) << "inside the triangle";
  EXPECT_NE(ScreenPixel(origin.x() + 75, origin.y() + 55), QColor(Qt::red)) << "outside it";

  SetWindowRegion(form, TRegion());  // no region: the whole window again
  Settle();
  EXPECT_EQ(ScreenPixel(origin.x() + 75, origin.y() + 55), QColor(Qt::red));
}

// On the X server a form stands where its bounds say, menu bar and all; a move made on the
// server's side is taken into the bounds. (Xvfb runs no window manager, so no frame is drawn:
// a window's frame and its client area begin at the same corner.)
TEST(WindowPlace, AFormStandsWhereItsBoundsSayAndFollowsAMove) {
  if (!Application) GTEST_SKIP() << "SV_TEST_DISPLAY names no X server";
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetColor(clBlue);
  form.SetBounds(40, 50, 60, 40);
  form.Show();
  Settle();
  EXPECT_EQ(ScreenPixel(40 + 3, 50 + 3), QColor(Qt::blue));
  EXPECT_EQ(form.ClientToScreen({0, 0}), (TPoint{40, 50}));

  form.Window()->windowHandle()->setPosition(200, 150);  // as a window manager would
  Settle();
  EXPECT_EQ(form.BoundsRect(), Bounds(200, 150, 60, 40));
  EXPECT_EQ(ScreenPixel(200 + 3, 150 + 3), QColor(Qt::blue)) << "the move is kept, not undone";
}
