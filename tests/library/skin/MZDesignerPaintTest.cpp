/*
 * Tests how a TMButtonDesigner paints the buttons that use it and how its record is stored. The
 * face image is blended over the form's background through the alpha mask, FltBkg applies the
 * state filter, a down face shifts by one pixel, and a mask change reshapes every button bound to
 * the designer. Designer writes repaint except for an unchanged Enabled flag, nothing paints while
 * the form loads, and SaveToStream and LoadFromStream round-trip a record.
 */
#include <gtest/gtest.h>

#include "library/ubmFuncs.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/Numbers.h"
#include "tests/library/skin/SkinFixture.h"

namespace {
// Scales each channel by by/256 through MulDiv; the tests pass 255 to predict a pixel drawn at
// full mask weight.
TColor Scaled(TColor c, int by) {
  return RGB(MulDiv(GetRValue(c), by, 256), MulDiv(GetGValue(c), by, 256), MulDiv(GetBValue(c), by, 256));
}
}  // namespace

// The button sits at 10,10 on the form, so mask pixel x,y is read back at 10+x,10+y.
TEST_F(SkinTest, PaintLaysTheFaceOverTheBackgroundThroughTheMask) {
  const TColor face = RGB(200, 100, 50);
  designer->SetBitmap(DesignerBitmap::Image, *SolidBitmap(8, 8, face));
  designer->SetBitmap(DesignerBitmap::AlphaMask, *CoreMask(8));
  form->Repaint();
  EXPECT_EQ(BufferPixel(*form, 10 + 4, 10 + 4), Scaled(face, 255));     // black mask
  EXPECT_EQ(BufferPixel(*form, 10, 10), ClAlpha(face, background, 1));  // white mask: weight 1
  EXPECT_EQ(BufferPixel(*form, 10 + 3, 10 + 3), ClAlpha(face, background, 128));

  // Disabled with FltBkg: FilterDis and its Alpha 0 apply although it is not enabled.
  designer->SetAppFlt(FltBkg);
  button->SetEnabled(false);
  form->Repaint();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(BufferPixel(*form, 10 + x, 10 + y), Scaled(background, 255));
}

// The state filter blurs by 3 at alpha 255; the expected picture is the face blurred twice, then
// blended through the mask over a picture in the background colour, compared pixel for pixel.
TEST_F(SkinTest, FltBkgAppliesTheStateFilterTwice) {
  auto face = SolidBitmap(8, 8, RGB(200, 100, 50));
  face->Canvas().Brush().SetColor(clWhite);
  face->Canvas().FillRect({3, 3, 5, 5});
  designer->SetBitmap(DesignerBitmap::Image, *face);
  designer->SetBitmap(DesignerBitmap::AlphaMask, *CoreMask(8));
  designer->Filter().setInt(FilterInt::Alpha, 255);
  designer->Filter().setInt(FilterInt::Blur, 3);
  designer->Filter().setBool(FilterBool::Enabled, true);
  designer->SetAppFlt(FltBkg);
  form->Repaint();

  TBitmap expected;
  expected.Assign(*face);
  FltBlur(&expected, {0, 0, 8, 8}, 3);
  FltBlur(&expected, {0, 0, 8, 8}, 3);
  auto under = SolidBitmap(8, 8, background);
  AlphaPicture(&expected, &designer->AlphaMask(), under.get(), 255, {0, 0, 8, 8});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(BufferPixel(*form, 10 + x, 10 + y), under->Canvas().Pixels(x, y)) << x << "," << y;
}

// No filter is set, so a down face is just drawn one pixel right and down: white at 4,4 appears at
// 5,5.
TEST_F(SkinTest, DownShiftsTheFaceByOnePixelWithoutAFilter) {
  auto face = SolidBitmap(8, 8, clBlack);
  face->Canvas().SetPixels(4, 4, clWhite);
  designer->SetBitmap(DesignerBitmap::Image, *face);
  button->setDown(true);
  EXPECT_EQ(BufferPixel(*form, 10 + 5, 10 + 5), Scaled(clWhite, 255));
  EXPECT_EQ(BufferPixel(*form, 10 + 4, 10 + 4), clBlack);
}

// inner has a different parent, yet the designer's new 38-pixel mask must resize it and give it
// the region ScanRGN builds from that mask; the designer's change kind is back to 0 afterwards.
TEST_F(SkinTest, AMaskChangeReshapesEveryUserWhereverItSits) {
  auto* panel = new TMZPanel(form);
  panel->SetParent(form);
  panel->SetBounds(100, 0, 80, 80);
  auto* inner = new TAlphaButton(form);
  inner->SetParent(panel);
  inner->SetDsg(designer);
  auto mask = CoreMask(38);
  designer->SetBitmap(DesignerBitmap::AlphaMask, *mask);
  for (TMZControl* b : {static_cast<TMZControl*>(button), static_cast<TMZControl*>(inner)}) {
    EXPECT_EQ(b->Width(), 38);
    EXPECT_EQ(b->Height(), 38);
    EXPECT_EQ(b->Shape(), ScanRGN(mask.get()));
  }
  EXPECT_EQ(designer->ChangeKind(), 0);
}

// Whoever swaps a glyph repaints when it is done: a layout that sets several pictures paints
// once.
TEST_F(SkinTest, ANewGlyphPaintsNothingByItself) {
  TBitmap glyph;
  glyph.SetSize(4, 4);
  glyph.Canvas().Brush().SetColor(clRed);
  glyph.Canvas().FillRect({0, 0, 4, 4});
  const int before = button->paints;
  button->setGlyph(glyph);
  EXPECT_EQ(button->paints, before);
}

TEST_F(SkinTest, DesignerWritesRefreshTheForm) {
  int before = button->paints;
  // Any integer write to a filter repaints even without a change, while an unchanged Enabled does
  // not.
  designer->Filter().setInt(FilterInt::Blur, 0);  // unchanged value: still a refresh
  EXPECT_GT(button->paints, before);
  before = button->paints;
  designer->Filter().setBool(FilterBool::Enabled, false);  // unchanged Enabled: none
  EXPECT_EQ(button->paints, before);

  TMZFilter source;
  source.setInt(FilterInt::Blur, 7);
  source.setBool(FilterBool::Enabled, true);
  // SetFilter copies Blur 7 but leaves FilterUp disabled although the source is enabled.
  designer->SetFilter(DesignerFilter::Up, source);
  EXPECT_EQ(designer->FilterUp().Blur(), 7);
  EXPECT_FALSE(designer->FilterUp().Enabled());
}

TEST_F(SkinTest, BuildingInTheLoadingStatePaintsNothingUntilLoaded) {
  // Inside BeginLoad and EndLoad nothing paints, and the button is 20 wide from the mask once
  // loading ends.
  form->BeginLoad();
  auto* d = new TMButtonDesigner(form);
  auto* b = new CountingButton(form);
  b->SetParent(form);
  b->SetDsg(d);
  d->SetBitmap(DesignerBitmap::AlphaMask, *CoreMask(20));
  d->setColor(DesignerColor::Text, clRed);
  EXPECT_EQ(b->paints, 0);
  form->EndLoad();
  EXPECT_EQ(b->Width(), 20);
}

TEST(MZDesigner, NewButtonDesignerAndItsRecordBytes) {
  TMButtonDesigner d(nullptr);
  // A fresh designer applies no filter, left-aligns, draws down text in black, has the disabled
  // filter off and an empty mask.
  EXPECT_EQ(d.FilterApply(), 0);
  EXPECT_EQ(d.Alignment(), taLeftJustify);
  EXPECT_EQ(d.TextColorDown(), clBlack);
  EXPECT_FALSE(d.Flag());
  EXPECT_FALSE(d.FilterDis().Enabled());
  EXPECT_TRUE(d.AlphaMask().Empty());

  d.SetAppFlt(FltBkg | FltImage);
  d.Filter().setInt(FilterInt::ReliefDir, 33);
  // The copy must keep this split: ImageUp 5 pixels wide and Image empty.
  d.SetBitmap(DesignerBitmap::ImageUp, *SolidBitmap(5, 4, clRed));  // while Image stays empty
  TMemoryStream s;
  d.SaveToStream(s);
  auto* bytes = static_cast<const uint8_t*>(s.Memory());
  // These offsets fix the record layout, so moving a field fails this literal byte check.
  EXPECT_EQ(std::vector<uint8_t>(bytes + 36, bytes + 44), (std::vector<uint8_t>{0, 9, 0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(bytes[44 + 12], 33);  // ReliefDir is the fourth field of a filter record

  TMButtonDesigner copy(nullptr);
  s.SetPosition(0);
  copy.LoadFromStream(s);
  EXPECT_EQ(copy.FilterApply(), FltBkg | FltImage);
  EXPECT_EQ(copy.Filter().ReliefDir(), 33);
  EXPECT_TRUE(copy.Image().Empty());
  EXPECT_EQ(copy.ImageUp().Width(), 5);

  // A short record changes nothing.
  TMemoryStream shortRecord;
  // Only the first 100 bytes are copied, so the load must throw and leave FilterApply at its
  // default 0.
  shortRecord.WriteBuffer(s.Memory(), 100);
  shortRecord.SetPosition(0);
  TMButtonDesigner untouched(nullptr);
  EXPECT_ANY_THROW(untouched.LoadFromStream(shortRecord));
  EXPECT_EQ(untouched.FilterApply(), 0);
}

TEST_F(SkinTest, PanelTilesInOneRowAndHatchesWhenDisabled) {
  auto* panel = new TMZPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 250, 60);
  panel->SetColor(clWhite);
  // A 100 by 30 picture tiled on a 250-wide panel repeats at x 0, 100 and 200 but along the top
  // row only, so y 40 stays white.
  auto picture = SolidBitmap(100, 30, clBlack);
  picture->Canvas().SetPixels(0, 0, clRed);
  panel->setFillMode(fmTile);
  panel->Setbmp(*picture);
  panel->Repaint();
  for (int x : {0, 100, 200}) EXPECT_EQ(BufferPixel(*panel, x, 0), clRed) << x;
  EXPECT_EQ(BufferPixel(*panel, 0, 40), clWhite);  // one row only

  panel->SetEnabled(false);
  panel->Repaint();
  // Disabled, the picture's area is hatched, white exactly where y-x is even; 0,0 is skipped
  // because it holds the red pixel.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      if (x + y > 0) {
        ASSERT_EQ(BufferPixel(*panel, x, y) == clWhite, (y - x) % 2 == 0) << x << "," << y;
      }
}
