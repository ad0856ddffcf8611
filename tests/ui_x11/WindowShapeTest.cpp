#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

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
