/*
 * Pins the canvas's drawing rules to exact pixels. It covers which pixels fills, lines,
 * rectangles, frames and polygons touch, how the origin and the device clip shift and bound them,
 * how XOR drawing undoes itself, where copies and bitmap draws land, and how text fills its cell.
 * Each test points a TCanvas at a QImage through SetImage, draws, then reads the image itself
 * back.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"

namespace {

using Picture = std::vector<std::string>;

// '.' white, '#' black, 'o' any other colour: enough to pin which pixels a call touched.
Picture Draw(int w, int h, const std::function<void(TCanvas&)>& draw) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  canvas.SetImage(&image);
  draw(canvas);
  Picture picture;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      // The mask drops the top byte of the RGB32 pixel so only the colour decides the class. For
      // example, 0xFF000000 (opaque black) becomes 0 and maps to '#'.
      QRgb p = image.pixel(x, y) & 0xFFFFFF;
      row += p == 0xFFFFFF ? '.' : p == 0 ? '#' : 'o';
    }
    picture.push_back(row);
  }
  return picture;
}

// One parameterised case holds a label, the drawing to run on a fresh white 6 x 5 canvas, and the
// expected picture row by row.
struct PixelRuleCase {
  const char* name;
  std::function<void(TCanvas&)> draw;
  Picture expected;
};
// Names the case in test listings (the default prints its bytes, pointers included).
void PrintTo(const PixelRuleCase& c, std::ostream* out) { *out << c.name; }

class PixelRules : public testing::TestWithParam<PixelRuleCase> {};

TEST_P(PixelRules, TouchExactlyThePixelsThePlatformDoes) {
  EXPECT_EQ(Draw(6, 5, GetParam().draw), GetParam().expected) << GetParam().name;
}

// The brush gives the colour for FillRect and FrameRect. The cases that use only the pen rely on
// the default pen drawing black.
void Black(TCanvas& c) { c.Brush().SetColor(clBlack); }

// Instances are named by their index, because gtest parameter names must be identifiers and the
// labels contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Canvas, PixelRules,
    testing::Values(PixelRuleCase{"FillRect leaves out right and bottom",
                                  [](TCanvas& c) { Black(c), c.FillRect(Rect(1, 1, 4, 3)); },
                                  {"......", ".###..", ".###..", "......", "......"}},
                    PixelRuleCase{"inverted FillRect fills nothing",
                                  [](TCanvas& c) { Black(c), c.FillRect(Rect(4, 3, 1, 1)); },
                                  {"......", "......", "......", "......", "......"}},
                    PixelRuleCase{"LineTo leaves out its end point",
                                  [](TCanvas& c) { c.MoveTo(0, 0), c.LineTo(4, 0), c.LineTo(4, 4); },
                                  {"#####.", "....#.", "....#.", "....#.", "......"}},
                    PixelRuleCase{"diagonal LineTo",
                                  [](TCanvas& c) { c.MoveTo(0, 0), c.LineTo(3, 3); },
                                  {"#.....", ".#....", "..#...", "......", "......"}},
                    PixelRuleCase{"Rectangle: pen outline inside the bounds, brush inside",
                                  [](TCanvas& c) { c.Brush().SetColor(clRed), c.Rectangle(0, 0, 5, 4); },
                                  {"#####.", "#ooo#.", "#ooo#.", "#####.", "......"}},
                    PixelRuleCase{"Rectangle with a hollow pen fills one column and row less",
                                  [](TCanvas& c) {
                                    // With psClear no outline is drawn, and the fill for
                                    // Rect(0,0,5,4) covers columns 0–3 and rows 0–2. That is one
                                    // column and one row fewer than the area the pen-outlined case
                                    // spans.
                                    c.Pen().SetStyle(psClear), c.Brush().SetColor(clRed),
                                        c.Rectangle(0, 0, 5, 4);
                                  },
                                  {"oooo..", "oooo..", "oooo..", "......", "......"}},
                    PixelRuleCase{"Rectangle with a hollow brush is an outline",
                                  [](TCanvas& c) { c.Brush().SetStyle(bsClear), c.Rectangle(1, 1, 4, 4); },
                                  {"......", ".###..", ".#.#..", ".###..", "......"}},
                    PixelRuleCase{"FrameRect draws the brush's one-pixel frame",
                                  [](TCanvas& c) { Black(c), c.FrameRect(Rect(0, 0, 4, 3)); },
                                  {"####..", "#..#..", "####..", "......", "......"}},
                    PixelRuleCase{"Polygon outline runs through its points",
                                  [](TCanvas& c) {
                                    // The outline closes back to its first point and includes its
                                    // corner points. So unlike LineTo it reaches x = 4 and y = 3,
                                    // and it matches the pen-outlined Rectangle of one more in
                                    // each direction.
                                    c.Brush().SetColor(clRed), c.Polygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
                                  },
                                  {"#####.", "#ooo#.", "#ooo#.", "#####.", "......"}},
                    PixelRuleCase{"the clip and the origin bound and shift everything",
                                  [](TCanvas& c) {
                                    // Origin (2,1) maps canvas (0,0) to device (2,1). The clip
                                    // Rect(2,1,4,3) is in device pixels, so the oversized fill
                                    // lands only on device columns 2–3 of rows 1–2.
                                    c.SetOrigin({2, 1}), c.SetDeviceClip(Rect(2, 1, 4, 3));
                                    Black(c), c.FillRect(Rect(-5, -5, 50, 50));
                                  },
                                  {"......", "..##..", "..##..", "......", "......"}}),
    [](const testing::TestParamInfo<PixelRuleCase>& test) { return std::to_string(test.index); });

// A picture with every byte different, so any stray write shows.
QImage Noise(int w, int h, QImage::Format format) {
  // Each channel mixes x and y differently so neighbouring pixels differ. qRgb keeps only the low
  // 8 bits of each value that passes 255.
  QImage image(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 37 + y, y * 53 + x, (x ^ y) * 11));
  return image;
}

// Every figure XORs its colours into the image, so drawing the same figures a second time must
// restore the exact bytes. Both a 32-bit format and a packed 24-bit format are tried, so both
// pixel layouts are covered.
TEST(CanvasXor, DrawnTwiceRestoresTheImageByteForByte) {
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888}) {
    QImage image = Noise(40, 30, format);
    const QImage original = image.copy();
    TCanvas canvas;
    canvas.SetImage(&image);
    canvas.Pen().SetMode(pmXor);
    canvas.Pen().SetColor(clBtnShadow);  // a system colour: resolved before the XOR
    canvas.Brush().SetColor(RGB(0x12, 0x34, 0x56));
    auto figures = [&] {
      canvas.Rectangle(3, 3, 20, 15);
      canvas.MoveTo(0, 29), canvas.LineTo(39, 0);
      canvas.Polygon({{5, 5}, {30, 8}, {12, 25}, {35, 28}});  // self-crossing
      canvas.Pen().SetWidth(3);
      canvas.Polyline({{2, 20}, {20, 22}, {38, 2}});
      // The width goes back to 1 so that the second run draws exactly the same figures as the
      // first.
      canvas.Pen().SetWidth(1);
    };
    figures();
    // The first pass must change something, or the equality after the second would prove nothing.
    EXPECT_NE(image, original);
    figures();
    EXPECT_EQ(image, original) << "format " << format;
  }
}

TEST(CanvasXor, TouchesEachPixelOncePerCall) {
  // On black, each pixel ends up equal to the colours XORed into it. The outline should be pen
  // blue, the inside brush red, and anything outside black. A pixel hit by both colours would show
  // neither pure value.
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  TCanvas canvas;
  canvas.SetImage(&image);
  canvas.Pen().SetMode(pmXor);
  canvas.Pen().SetColor(RGB(0, 0, 0xFF));
  canvas.Brush().SetColor(RGB(0xFF, 0, 0));
  canvas.Polygon({{2, 2}, {15, 2}, {15, 15}, {2, 15}});
  // Pen where the outline runs, brush inside, and nothing xored twice (which would show black).
  EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
  // (15,9) lies on the right edge, so the outline includes x = 15 rather than stopping one short
  // as FillRect does.
  EXPECT_EQ(image.pixel(15, 9) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, 0xFF0000u);
  // (16,16) is just past the last corner, so the polygon reaches no further than its points.
  EXPECT_EQ(image.pixel(16, 16) & 0xFFFFFF, 0u);
}

TEST(CanvasCopy, CopyRectReadsTheSourceWholeBeforeWriting) {
  QImage image = Noise(10, 4, QImage::Format_RGB32);
  const QImage original = image.copy();
  TCanvas canvas;
  canvas.SetImage(&image);
  // Source columns 0–7 and destination columns 2–9 overlap in columns 2–7. A left-to-right copy in
  // place would read pixels it had already overwritten, so each destination x must hold the
  // original pixel at x-2.
  canvas.CopyRect(Rect(2, 0, 10, 4), canvas, Rect(0, 0, 8, 4));  // overlapping shift right
  for (int x = 2; x < 10; ++x) EXPECT_EQ(image.pixel(x, 1), original.pixel(x - 2, 1)) << x;
}

// A scroll moves the picture within its own canvas in place: every direction, both pixel
// formats, within the clip, and nothing outside the destination changes.
TEST(CanvasCopy, AShiftWithinOneCanvasMovesEveryPixelOnceInEveryDirection) {
  // The shifts go both ways along each axis and diagonally. Any order of reading and writing that
  // only works for one direction fails at least one case.
  const struct { int dx, dy; } shifts[] = {{3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, 1}, {-2, -1}};
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
    for (auto [dx, dy] : shifts) {
      SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy) +
                   (format == QImage::Format_RGB32 ? " rgb32" : " bgr"));
      QImage image = Noise(12, 8, format);
      const QImage original = image.copy();
      TCanvas canvas;
      canvas.SetImage(&image);
      canvas.SetOrigin({1, 1});
      canvas.SetDeviceClip(Rect(0, 0, 11, 8));  // the last column is outside the clip
      // The source is the 10 x 6 canvas area, trimmed on the side the shift moves toward, so the
      // destination stays inside it. For dx = 3, Rect(0,0,7,6) goes to Rect(3,0,10,6); for dx =
      // -3, Rect(3,0,10,6) goes to Rect(0,0,7,6).
      const TRect source =
          Rect(std::max(-dx, 0), std::max(-dy, 0), 10 - std::max(dx, 0), 6 - std::max(dy, 0));
      canvas.CopyRect(source.Offset(dx, dy), canvas, source);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
          // Removing the origin (1,1) turns device coordinates into canvas coordinates. A pixel is
          // expected to change only inside both the clip and the destination, and then it holds
          // the original pixel the shift brought there.
          const int cx = x - 1, cy = y - 1;  // canvas coordinates
          const bool moved = x < 11 && source.Offset(dx, dy).Contains(cx, cy);
          const QRgb expected = moved ? original.pixel(x - dx, y - dy) : original.pixel(x, y);
          ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(CanvasCopy, StretchDrawTakesTheNearestPixelAndDrawSkipsTheTransparentColour) {
  // Stretching 2 x 2 onto 4 x 4 scales by 2, so each source pixel becomes a 2 x 2 block. The
  // probes (1,1), (2,1), (1,3) and (3,3) fall one in each block.
  TBitmap bitmap(2, 2);
  bitmap.Canvas().SetPixels(0, 0, clRed);
  bitmap.Canvas().SetPixels(1, 0, clBlue);
  bitmap.Canvas().SetPixels(0, 1, clLime);  // bottom-left: the automatic transparent colour
  bitmap.Canvas().SetPixels(1, 1, clBlack);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  canvas.SetImage(&image);
  canvas.StretchDraw(Rect(0, 0, 4, 4), bitmap);
  EXPECT_EQ(canvas.Pixels(1, 1), clRed);
  EXPECT_EQ(canvas.Pixels(2, 1), clBlue);
  EXPECT_EQ(canvas.Pixels(1, 3), clLime);
  EXPECT_EQ(canvas.Pixels(3, 3), clBlack);

  image.fill(Qt::white);
  bitmap.SetTransparent(true);
  EXPECT_EQ(bitmap.TransparentColor(), clLime);
  // The unscaled Draw at (1,1) puts source (0,0) red at (1,1). Source (0,1), lime, would land at
  // (1,2) but is skipped. Source (1,1), black, lands at (2,2).
  canvas.Draw(1, 1, bitmap);
  EXPECT_EQ(canvas.Pixels(1, 1), clRed);
  EXPECT_EQ(canvas.Pixels(1, 2), clWhite);  // lime left out
  EXPECT_EQ(canvas.Pixels(2, 2), clBlack);
}

// The unscaled draw of a bitmap onto a window's picture, with an origin and a clip that cut it on
// every side: each pixel as Qt's conversion gives it, nothing outside the clip touched.
TEST(CanvasCopy, AnUnscaledBitmapLandsOnAWindowsPictureAsQtConvertsIt) {
  // The bitmap is filled pixel by pixel from a packed 24-bit picture. The expectation is whatever
  // Qt's conversion of the bitmap's own image to RGB32 gives, not the source picture.
  const QImage bgr = Noise(9, 7, QImage::Format_BGR888);
  TBitmap bitmap(9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const QRgb p = bgr.pixel(x, y);
      bitmap.Canvas().SetPixels(x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
  QImage image(12, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  canvas.SetImage(&image);
  canvas.SetOrigin({2, 1});
  canvas.SetDeviceClip(Rect(3, 2, 10, 7));
  // Origin (2,1) plus position (-1,0) puts bitmap pixel (0,0) at device (1,1), so device (x,y)
  // shows bitmap (x-1,y-1). The clip Rect(3,2,10,7) is in device pixels, and everything outside it
  // must stay white.
  canvas.Draw(-1, 0, bitmap);
  const QImage expected = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 3 && x < 10 && y >= 2 && y < 7;
      ASSERT_EQ(image.pixel(x, y), inside ? expected.pixel(x - 1, y - 1) : qRgb(255, 255, 255))
          << x << "," << y;
    }
}

// A solid brush fills the text's whole cell, TextWidth by TextHeight, in the brush colour. Spaces
// draw no glyph, so no ink can hide that fill. TextOut then leaves the pen just after the text on
// the same row.
TEST(CanvasText, OpaqueTextFillsItsCellTransparentTextLeavesTheBackground) {
  QImage image(60, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  canvas.SetImage(&image);
  canvas.Brush().SetColor(clYellow);
  canvas.TextOut(5, 5, "  ");
  int w = canvas.TextWidth("  "), h = canvas.TextHeight("  ");
  ASSERT_GT(w, 0);
  EXPECT_EQ(canvas.Pixels(5, 5), clYellow);
  EXPECT_EQ(canvas.Pixels(5 + w - 1, 5 + h - 1), clYellow);
  EXPECT_EQ(canvas.Pixels(5 + w, 5), clWhite);
  EXPECT_EQ(canvas.PenPos(), Point(5 + w, 5));
  canvas.Brush().SetStyle(bsClear);
  canvas.TextOut(30, 5, "  ");
  // A clear brush paints no background and the spaces draw nothing, so the pixel stays white.
  EXPECT_EQ(canvas.Pixels(30, 5), clWhite);
}

}  // namespace
