/*
 * Tests that TImageList cuts a bitmap strip into cells of its set size, masks pixels by a color or
 * by a mask bitmap, and draws or copies cells by index. Indices outside the list draw nothing,
 * while GetBitmap throws for them.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/ImageList.h"

namespace {

// Three 2 x 2 cells side by side: red, green, blue; the green cell's top-left pixel is white.
void Strip(TBitmap& strip) {
  strip.SetSize(7, 2);  // one column more than three cells: dropped
  TCanvas& c = strip.Canvas();
  c.Brush().SetColor(clRed), c.FillRect(Rect(0, 0, 2, 2));
  c.Brush().SetColor(clLime), c.FillRect(Rect(2, 0, 4, 2));
  c.Brush().SetColor(clBlue), c.FillRect(Rect(4, 0, 6, 2));
  // This white pixel is the one AddMasked treats as transparent.
  c.SetPixels(2, 0, clWhite);
}

TEST(ImageList, AddCutsCellsAndDrawSkipsMaskedPixels) {
  TImageList list(nullptr);
  list.SetSize(2, 2);
  TBitmap strip;
  Strip(strip);
  // Add returns the index of the first cell it added.
  EXPECT_EQ(list.AddMasked(strip, clWhite), 0);
  ASSERT_EQ(list.Count(), 3);
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(Qt::black);
  TCanvas canvas;
  canvas.SetImage(&image);
  // Cell 1 (green) goes to x 0, and cell 2 (blue) to x 2.
  list.Draw(canvas, 0, 0, 1);
  list.Draw(canvas, 2, 0, 2);
  list.Draw(canvas, 0, 0, 3);  // outside the list: nothing
  list.Draw(canvas, 0, 0, -1);
  // The green cell's white corner was masked out, so the black background shows.
  EXPECT_EQ(canvas.Pixels(0, 0), clBlack);  // masked: the background stays
  EXPECT_EQ(canvas.Pixels(1, 0), clLime);
  EXPECT_EQ(canvas.Pixels(3, 1), clBlue);
  TBitmap cell;
  list.GetBitmap(0, cell);
  EXPECT_EQ(cell.Canvas().Pixels(1, 1), clRed);
  // Reading a cell past the last one throws rather than returning an empty bitmap.
  EXPECT_THROW(list.GetBitmap(3, cell), ERangeError);
}

TEST(ImageList, AMaskBitmapMarksWhatIsLeftOutAndANarrowImageAddsNothing) {
  TImageList list(nullptr);
  list.SetSize(2, 2);
  TBitmap strip, mask;
  Strip(strip);
  mask.SetSize(7, 2);
  mask.Canvas().Brush().SetColor(clBlack);
  mask.Canvas().FillRect(Rect(0, 0, 7, 2));
  // White in the mask leaves that pixel out; black keeps it.
  mask.Canvas().SetPixels(1, 1, clWhite);
  EXPECT_EQ(list.Add(strip, &mask), 0);
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::black);
  TCanvas canvas;
  canvas.SetImage(&image);
  list.Draw(canvas, 0, 0, 0);
  EXPECT_EQ(canvas.Pixels(0, 0), clRed);
  // The red cell's pixel at (1, 1) was left out, so the background remains.
  EXPECT_EQ(canvas.Pixels(1, 1), clBlack);
  TBitmap narrow(1, 2);
  // An image narrower than one cell adds no cells and returns -1.
  EXPECT_EQ(list.Add(narrow, nullptr), -1);
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
