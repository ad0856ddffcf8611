/*
 * Tests the shaded panel TInFilter: its per-channel pixel rules, where the left, middle and right
 * glyphs land in the back buffer, the edge bands and gradient ramp, extreme settings, and
 * pressing, releasing and dragging with the mouse. Each test builds its own form and panel through
 * PanelFixture and reads results from RenderBuffer or Buffer with PixelAt. The grey fill of 128 is
 * the baseline that every expected offset is measured from.
 */
#include <gtest/gtest.h>

#include "library/Infilter.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"

namespace {

// Makes the protected mouse handlers callable from the tests, and counts each Paint while still
// running the panel's own painting.
class Probe : public TInFilter {
public:
  using TInFilter::MouseDown;
  using TInFilter::MouseMove;
  using TInFilter::MouseUp;
  using TInFilter::TInFilter;
  int paints = 0;

protected:
  void Paint() override {
    ++paints;
    TInFilter::Paint();
  }
};

// Reads a scan line laid out as three bytes per pixel in blue, green, red order, so the picture
// must be 24-bit; x and y are not range-checked.
TColor PixelAt(const TBitmap& picture, int x, int y) {
  const uint8_t* p = picture.ScanLine(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

// LoadGlyph is handed the raw pointer while the returned unique_ptr still owns the bitmap.
std::unique_ptr<TBitmap> Solid(int width, int height, TColor color) {
  auto picture = std::make_unique<TBitmap>(width, height);
  picture->Canvas().Brush().SetColor(color);
  picture->Canvas().FillRect({0, 0, width, height});
  return picture;
}

constexpr TColor kGrey = RGB(128, 128, 128);

// Places a panel of the given size at 10,10 on a 300 by 200 form, with the form as both owner and
// parent, filled with kGrey.
struct PanelFixture {
  explicit PanelFixture(int width = 100, int height = 20) {
    form.SetBounds(0, 0, 300, 200);
    panel = new Probe(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, width, height);
    panel->SetColor(kGrey);
  }
  TForm form{nullptr};
  Probe* panel;
};

TEST(ShadedPanel, PixelRule) {
  struct Case {
    uint8_t channel;
    int d;
    uint8_t expected;
  } cases[] = {{10, -20, 1}, {10, -10, 0},   {240, 30, 255}, {77, 0, 77},
               {0, 0, 0},    {200, -300, 1}, {3, 1000, 255}};
  // The cases expect a sum below zero to clamp to 1 while an exact 0 stays 0: 10-20 gives 1, 10-10
  // gives 0, 200-300 gives 1, and any sum above 255 gives 255.
  for (const Case& c : cases) {
    uint8_t pixel[3] = {c.channel, c.channel, c.channel};
    PixelChanged(pixel, c.d);
    EXPECT_EQ(pixel[0], c.expected) << int(c.channel) << " " << c.d;
  }
  // A rule built from the colour alone changes nothing; with the fourth field 20 the first byte
  // rises by 20 and stops at 255, so 99 becomes 119 and 255 stays 255.
  for (int v : {0, 1, 99, 100, 101, 200, 255}) {
    uint8_t pixel[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), 7};
    TPixelRule{clRed}.Apply(pixel, 0);
    EXPECT_EQ(pixel[0], v);
    EXPECT_EQ(pixel[1], 255 - v);
    TPixelRule{clRed, 0, 0, 20}.Apply(pixel, 0);
    EXPECT_EQ(pixel[0], std::min(255, v + 20));
  }
  // The tint is the colour's raw value: clBtnFace tints by its index bytes, not by its grey.
  uint8_t grey[3] = {128, 128, 128};
  TPixelRule{clBtnFace, 100}.Apply(grey, 0);
  EXPECT_EQ(RGB(grey[2], grey[1], grey[0]), RGB(8, 0, 0));
}

// With glyph position 0 the left glyph fills columns 0 to 19; an 11-wide middle glyph is tiled
// over 20 to 91, but a 10-wide one is not drawn at all; pressing moves the strip one pixel right
// in MdInvert and not in MdNone.
TEST(ShadedPanel, StripLayout) {
  constexpr TColor left = clRed, middle = clLime, right = clBlue;
  struct Case {
    const char* name;
    int glyphpos, middleWidth;
    TMode mode;
    bool pressed;
    std::vector<std::pair<int, TColor>> columns;  // x and its colour in row 0
  } cases[] = {
      {"centred", -1, 0, MdNone, false, {{39, kGrey}, {40, left}, {59, left}, {60, kGrey}, {92, right}}},
      {"ten wide is not repeated", 0, 10, MdNone, false, {{19, left}, {20, kGrey}, {91, kGrey}, {92, right}}},
      {"eleven wide repeats", 0, 11, MdNone, false, {{20, middle}, {86, middle}, {91, middle}, {92, right}}},
      {"pressed shifts by one", 3, 11, MdInvert, true, {{3, kGrey}, {4, left}, {23, left}, {24, middle}}},
      {"pressed in MdNone stays", 3, 0, MdNone, true, {{2, kGrey}, {3, left}, {22, left}, {23, kGrey}}},
  };
  for (const Case& c : cases) {
    PanelFixture fixture;
    Probe& panel = *fixture.panel;
    // Intensity 0 keeps the background at exactly kGrey, so any other colour in row 0 comes from a
    // glyph.
    panel.SetIntensity(0);
    panel.SetMode(c.mode);
    panel.setInt(ShadeInt::GlyphPos, c.glyphpos);
    panel.LoadGlyph(ShadePicture::Glyph, Solid(20, 20, left).get());
    if (c.middleWidth) panel.LoadGlyph(ShadePicture::Glyph1, Solid(c.middleWidth, 20, middle).get());
    panel.LoadGlyph(ShadePicture::Glyph2, Solid(8, 20, right).get());
    panel.Press(c.pressed);
    const TBitmap& picture = panel.RenderBuffer();
    // The buffer is one pixel wider and taller than the 100 by 20 panel, yet glyphs are laid out
    // over 100 columns: a centred 20-wide glyph starts at (100-20)/2 = 40 and the 8-wide right
    // glyph at 100-8 = 92.
    ASSERT_EQ(picture.Width(), 101);
    ASSERT_EQ(picture.Height(), 21);
    for (auto [x, color] : c.columns) EXPECT_EQ(PixelAt(picture, x, 0), color) << c.name << " x=" << x;
    // The extra bottom row at y 20 is expected to stay in the panel colour.
    EXPECT_EQ(PixelAt(picture, 50, 20), kGrey) << c.name;
  }
}

// Counts the pixels of a grey picture that a paint lightened and darkened.
struct BandCount {
  int lighter = 0, darker = 0;
};
// Counting by the green channel alone is enough because every picture measured here is grey.
BandCount CountBands(const TBitmap& picture) {
  BandCount count;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      int g = GetGValue(PixelAt(picture, x, y));
      count.lighter += g > 128;
      count.darker += g < 128;
    }
  return count;
}

TEST(ShadedPanel, EdgeBands) {
  PanelFixture fixture(100, 20);
  Probe& panel = *fixture.panel;
  panel.SetIntensity(0);
  panel.SetBorder(true);

  // Tag 0: full-height left (columns 0 to 3) and right (96 to 99) bands only.
  BandCount flat = CountBands(panel.RenderBuffer());
  EXPECT_EQ(flat.lighter, 4 * 21);
  EXPECT_EQ(flat.darker, 5 * 21);
  // Bands sit 40 off the grey: 128+40 = 168 in the left band and 128-40 = 88 in the right, while
  // the extra column 100 stays grey.
  EXPECT_EQ(PixelAt(panel.Buffer(), 3, 10), RGB(168, 168, 168));
  EXPECT_EQ(PixelAt(panel.Buffer(), 96, 0), RGB(88, 88, 88));
  EXPECT_EQ(PixelAt(panel.Buffer(), 100, 10), kGrey);

  // Tag 1: mitres; the corner lies in the top and the left band both.
  panel.SetTag(1);
  panel.RenderBuffer();
  // In the mitred corner both band offsets add, 128+40+40 = 208, while 1,0 and 4,1 lie in one band
  // only.
  EXPECT_EQ(PixelAt(panel.Buffer(), 0, 0), RGB(208, 208, 208));
  EXPECT_EQ(PixelAt(panel.Buffer(), 4, 1), RGB(168, 168, 168));
  EXPECT_EQ(PixelAt(panel.Buffer(), 1, 0), RGB(168, 168, 168));
  EXPECT_EQ(PixelAt(panel.Buffer(), 50, 5), kGrey);

  // The offset steps before each line, away from 0.
  panel.SetTag(0);
  panel.SetShading(2);
  panel.RenderBuffer();
  // With shading 2 the offset grows by 2 before each band line: 128+42 = 170 and 128+44 = 172 on
  // the left, 128-42 = 86 at column 95 and 128-44 = 84 at column 96 on the right.
  EXPECT_EQ(PixelAt(panel.Buffer(), 0, 10), RGB(170, 170, 170));
  EXPECT_EQ(PixelAt(panel.Buffer(), 1, 10), RGB(172, 172, 172));
  EXPECT_EQ(PixelAt(panel.Buffer(), 95, 10), RGB(86, 86, 86));
  EXPECT_EQ(PixelAt(panel.Buffer(), 96, 10), RGB(84, 84, 84));

  // Pressed negates the offsets.
  panel.SetShading(0);
  panel.Press(true);
  panel.RenderBuffer();
  // Pressed turns the left band's +40 into -40, giving 128-40 = 88.
  EXPECT_EQ(PixelAt(panel.Buffer(), 0, 10), RGB(88, 88, 88));
}

TEST(ShadedPanel, ShadingRampWithAndWithoutBorder) {
  PanelFixture fixture(100, 20);
  Probe& panel = *fixture.panel;
  panel.SetIntensity(-20);
  panel.SetGradientH(100);
  panel.SetGradientV(50);
  panel.RenderBuffer();
  // Without a border the gradients are not read.
  EXPECT_EQ(PixelAt(panel.Buffer(), 99, 19), RGB(108, 108, 108));
  EXPECT_EQ(PixelAt(panel.Buffer(), 100, 20), kGrey);

  panel.SetBorder(true);
  panel.SetBorderIntensity(0);
  panel.RenderBuffer();
  // d = -20 + 50 * 100 / 96 + 10 * 50 / 16 = -20 + 52 + 31
  EXPECT_EQ(PixelAt(panel.Buffer(), 50, 10), RGB(191, 191, 191));
  // At 5,5 the terms cancel: -20 + 5*100/96 + 5*50/16 = -20 + 5 + 15 = 0.
  EXPECT_EQ(PixelAt(panel.Buffer(), 5, 5), kGrey);
  // -20 + 94 * 100 / 96 + 14 * 50 / 16
  EXPECT_EQ(PixelAt(panel.Buffer(), 94, 14), RGB(248, 248, 248));
}

// Tags, offsets and widths far outside the 101 by 21 buffer, including values near 2^30 whose sums
// overflow an int, must render without throwing.
TEST(ShadedPanel, SettingsOutsideThePictureStayInside) {
  struct Case {
    int tag, borderOfs, borderWidth;
  } cases[] = {{5, 0, 5},    {-5, 0, 5},  {1, -10, 5},
               {-1, 0, 150}, {1, 0, 101}, {1 << 30, -(1 << 30), 1 << 30},
               {-1, 300, 3}};
  for (const Case& c : cases) {
    PanelFixture fixture(100, 20);
    Probe& panel = *fixture.panel;
    panel.SetBorder(true);
    panel.SetShading(3);
    panel.SetGradientH(40);
    panel.SetTag(c.tag);
    panel.SetBorderOfs(c.borderOfs);
    panel.SetBorderWidth(c.borderWidth);
    EXPECT_NO_THROW(panel.RenderBuffer()) << c.tag << " " << c.borderOfs << " " << c.borderWidth;
  }
}

// After a resize the buffer must be refilled in the new colour up to its new far corner 149,29.
TEST(ShadedPanel, ResizedBufferStartsInThePanelColour) {
  PanelFixture fixture(100, 20);
  Probe& panel = *fixture.panel;
  panel.SetMode(MdNone);
  panel.SetColor(clNavy);
  panel.SetBounds(10, 10, 150, 30);
  panel.RenderBuffer();
  EXPECT_EQ(PixelAt(panel.Buffer(), 149, 29), clNavy);
  EXPECT_EQ(PixelAt(panel.Buffer(), 0, 0), clNavy);
}

// A flat panel pressed at 50,10 stays pressed after a release at 0,0, 1,1, 99,10, 99,19 or outside
// the panel, and is released at 2,2, 97,17 or 98,10; a panel that is not flat is released wherever
// the mouse comes up.
TEST(ShadedPanel, PressAndReleaseTable) {
  struct Case {
    bool flat;
    int x, y;
    bool pressedAfter;
  } cases[] = {
      {true, 0, 0, true},   {true, 1, 1, true},     {true, 2, 2, false},  {true, 97, 17, false},
      {true, 99, 19, true}, {true, 98, 10, false},  {true, 99, 10, true}, {true, 150, 5, true},
      {false, 0, 0, false}, {false, 150, 5, false}, {false, 2, 2, false},
  };
  for (const Case& c : cases) {
    PanelFixture fixture(100, 20);
    Probe& panel = *fixture.panel;
    panel.setflat(c.flat);
    panel.MouseDown(mbLeft, {}, 50, 10);
    ASSERT_TRUE(panel.Pressed());
    panel.MouseUp(mbLeft, {}, c.x, c.y);
    EXPECT_EQ(panel.Pressed(), c.pressedAfter) << c.flat << " " << c.x << "," << c.y;
  }
}

// MdFilter sets the pressed state without an immediate paint, MdInvert and MdFlip paint once, and
// MdNone neither presses nor paints.
TEST(ShadedPanel, PressRepaintsAtOnceExceptInFilterMode) {
  struct Case {
    TMode mode;
    int paints;
    bool pressed;
  } cases[] = {{MdFilter, 0, true}, {MdInvert, 1, true}, {MdFlip, 1, true}, {MdNone, 0, false}};
  for (const Case& c : cases) {
    PanelFixture fixture;
    Probe& panel = *fixture.panel;
    panel.SetMode(c.mode);
    int before = panel.paints;
    panel.MouseDown(mbLeft, {}, 50, 10);
    EXPECT_EQ(panel.paints - before, c.paints) << c.mode;
    EXPECT_EQ(panel.Pressed(), c.pressed) << c.mode;
  }
}

TEST(ShadedPanel, DragMovesTheTargetWithTheMouse) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* target = new TPanel(&form);
  target->SetParent(&form);
  target->SetBounds(20, 30, 200, 100);
  auto* panel = new Probe(&form);
  // The panel sits inside target, so moving target also moves the panel under the mouse.
  panel->SetParent(target);
  panel->SetBounds(10, 10, 100, 20);
  panel->DragTarget = target;
  panel->MouseDown(mbLeft, {}, 5, 5);
  panel->MouseMove({}, 15, 10);
  // The move from 5,5 to 15,10 shifts the target by 10,5 from 20,30.
  EXPECT_EQ(target->Left(), 30);
  EXPECT_EQ(target->Top(), 35);
  // The panel moved with its target, so the mouse is over the press point again.
  panel->MouseMove({}, 5, 5);
  EXPECT_EQ(target->Left(), 30);
  panel->MouseUp(mbLeft, {}, 5, 5);
  // After the release, moves no longer drag.
  panel->MouseMove({}, 50, 15);
  EXPECT_EQ(target->Left(), 30);

  // In MdNone the press starts no drag.
  panel->SetMode(MdNone);
  panel->MouseDown(mbLeft, {}, 5, 5);
  panel->MouseMove({}, 15, 10);
  EXPECT_EQ(target->Left(), 30);
}

}  // namespace
