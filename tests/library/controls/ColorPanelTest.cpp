/*
 * Checks TColorPanel and the tled lamp. MulColor scales each channel of a colour, BevelFactors
 * gives the two shading factors for a bevel, and painting draws shaded bevels, scan lines and a
 * tiled picture, read back pixel by pixel through Painted. Lamps bound to one TTimer form a chain
 * in which the last bound lamp is the head: every tick reaches each blinking lamp on the chain,
 * and the timer's Tag advances once per tick. Lamps and panels drop their pointer to a timer or
 * picture that is destroyed, and freeing or rebinding a lamp takes it out of the chain.
 */
#include <gtest/gtest.h>

#include <memory>

#include "library/ColorPanel.h"

namespace {

TEST(ColorPanel, MulColorRoundsHalvesToEvenAndCaps) {
  // 0x80 times 1.5 is 0xC0 in each channel.
  EXPECT_EQ(MulColor(0x808080, 1.5), 0xC0C0C0);
  // 0x80 and 0x60 times 3 are 384 and 288, both capped at 0xFF, while 0x40 times 3 is 0xC0.
  EXPECT_EQ(MulColor(0x806040, 3), 0xFFFFC0);
  EXPECT_EQ(MulColor(RGB(5, 3, 7), 0.5), RGB(2, 2, 4));  // 2.5 -> 2, 1.5 -> 2, 3.5 -> 4
}

TEST(ColorPanel, BevelFactorsFollowDepthAndCut) {
  TColorPanel panel(nullptr);
  double topLeft, bottomRight;
  // At the default depth a raised bevel lightens its top and left by 1.5 and darkens its bottom
  // and right by 0.5.
  panel.BevelFactors(bvRaised, topLeft, bottomRight);
  EXPECT_DOUBLE_EQ(topLeft, 1.5);
  EXPECT_DOUBLE_EQ(bottomRight, 0.5);
  panel.SetDepth(2);
  panel.BevelFactors(bvRaised, topLeft, bottomRight);
  EXPECT_DOUBLE_EQ(topLeft, 1.8);
  EXPECT_DOUBLE_EQ(bottomRight, 1.0 / 6);
  // A lowered bevel swaps the two factors of a raised one.
  panel.BevelFactors(bvLowered, topLeft, bottomRight);
  EXPECT_DOUBLE_EQ(topLeft, 1.0 / 6);
  EXPECT_DOUBLE_EQ(bottomRight, 1.8);
}

// Owns the painted panel, so that its canvas can still be read after Paint returns.
struct Painted {
  std::unique_ptr<TColorPanel> panel;
  TColor At(int x, int y) { return panel->Canvas().Pixels(x, y); }
};

// Takes ownership of a panel made with new, sizes it and paints it once before handing it back.
Painted Paint(TColorPanel* panel, int width, int height) {
  panel->SetBounds(0, 0, width, height);
  panel->Repaint();
  return {std::unique_ptr<TColorPanel>(panel)};
}

TEST(ColorPanel, PaintsShadedBevelsAndXorScanLines) {
  auto* panel = new TColorPanel(nullptr);
  panel->SetColor(0x808080);
  panel->SetBevelOuter(bvRaised);
  panel->SetBevelWidth(1);
  // The scan lines drawn in this test come with this Tag of -2.
  panel->SetTag(-2);
  Painted p = Paint(panel, 40, 20);
  // The light and dark shades used for a bevel one pixel wide; pixel (0, 1) is on the left edge,
  // (39, 10) on the right and (20, 19) on the bottom.
  const TColor light = MulColor(0x808080, 1.25), dark = MulColor(0x808080, 0.75);
  // Scan lines at y = 0, 3, 6, ... xor the bevel and the fill alike.
  EXPECT_EQ(p.At(0, 0), light ^ 0x080808);
  EXPECT_EQ(p.At(0, 1), light);
  EXPECT_EQ(p.At(20, 3), 0x808080 ^ 0x080808);
  EXPECT_EQ(p.At(20, 4), 0x808080);
  EXPECT_EQ(p.At(20, 6), 0x808080 ^ 0x080808);
  EXPECT_EQ(p.At(39, 10), dark);
  EXPECT_EQ(p.At(20, 19), dark);
}

TEST(ColorPanel, TilesItsPictureAndSkipsAnEmptyOne) {
  TImage image(nullptr);
  image.Picture().SetSize(40, 40);
  image.Picture().Canvas().Brush().SetColor(clRed);
  image.Picture().Canvas().FillRect(Rect(0, 0, 40, 40));
  image.Picture().Canvas().SetPixels(0, 0, clBlue);
  auto* panel = new TColorPanel(nullptr);
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clWhite);
  panel->SetImage(&image);
  panel->SetDmd(MdTile);
  Painted p = Paint(panel, 100, 30);
  // A 40-pixel picture tiled across 100 pixels starts again at x = 40 and x = 80; (99, 29) lies
  // inside the third tile, so it is red.
  EXPECT_EQ(p.At(0, 0), clBlue);
  EXPECT_EQ(p.At(40, 0), clBlue);
  EXPECT_EQ(p.At(80, 0), clBlue);
  EXPECT_EQ(p.At(99, 29), clRed);

  // With a width of zero the picture is not drawn at all, and the fill colour shows.
  image.Picture().SetSize(0, 40);
  p.panel->Repaint();
  EXPECT_EQ(p.At(0, 0), clWhite);
}

TEST(ColorPanel, ForgetsItsPictureWhenItGoes) {
  TColorPanel panel(nullptr);
  auto image = std::make_unique<TImage>(nullptr);
  panel.SetImage(image.get());
  // The panel must notice that its picture was destroyed and clear its pointer, so the next
  // Repaint does not touch the freed picture.
  image.reset();
  EXPECT_EQ(panel.Image(), nullptr);
  panel.Repaint();
}

constexpr TColor kLit = clLime, kDark = clGreen;

// A blink of 1 makes a blinking lamp and 0 a steady one; lit and unlit colours are set apart so
// that every state can be told by its colour.
std::unique_ptr<tled> Lamp(int blink) {
  auto lamp = std::make_unique<tled>(nullptr);
  lamp->blink = blink;
  lamp->SetLColor(LedColor::Light, kLit);
  lamp->SetLColor(LedColor::Dark, kDark);
  return lamp;
}

TEST(Led, SwitchingAndColours) {
  auto steady = Lamp(0);
  EXPECT_EQ(steady->LampColor(), kDark);
  steady->SetLight(true);
  EXPECT_EQ(steady->LampColor(), kLit);
  // Changing the colour of the current state shows at once, without switching the lamp.
  steady->SetLColor(LedColor::Light, clYellow);
  EXPECT_EQ(steady->LampColor(), clYellow);
  EXPECT_TRUE(steady->Light());

  auto off = Lamp(0);
  off->SetLColor(LedColor::Dark, clMaroon);
  EXPECT_EQ(off->LampColor(), clMaroon);
  EXPECT_FALSE(off->Light());
}

TEST(Led, BlinkingLampsOnOneTimerGoTogetherAndTagAdvancesOncePerTick) {
  TTimer timer(nullptr);
  auto a = Lamp(1), b = Lamp(1), steady = Lamp(0);
  for (tled* lamp : {a.get(), b.get(), steady.get()}) lamp->settimer(&timer);
  // Binding a lamp to the timer it is already on must not add it to the chain twice, which would
  // move its phase or the Tag.
  a->settimer(&timer);  // binding again changes nothing
  a->SetLight(true);
  b->SetLight(true);
  steady->SetLight(true);
  EXPECT_EQ(a->LampColor(), kDark);  // a blinking lamp waits for a tick with an odd Tag
  // The colour depends on the Tag as it is when the tick arrives: tick 0 sees Tag 0 and stays
  // dark, tick 1 sees Tag 1 and lights.
  const TColor expected[] = {kDark, kLit, kDark, kLit};
  for (int tick = 0; tick < 4; ++tick) {
    EXPECT_EQ(timer.Tag(), tick);
    timer.Timer();
    EXPECT_EQ(a->LampColor(), expected[tick]) << tick;
    EXPECT_EQ(b->LampColor(), expected[tick]) << tick;
    EXPECT_EQ(steady->LampColor(), kLit);
  }
  EXPECT_EQ(timer.Tag(), 4);
}

TEST(Led, TimerWithItsOwnHandlerEndsTheChain) {
  TTimer timer(nullptr);
  int own = 0;
  timer.SetOnTimer([&](TObject*) { ++own; });
  auto a = Lamp(1), b = Lamp(1);
  a->settimer(&timer);
  b->settimer(&timer);
  // A handler set on the timer before the lamps bind is kept: it runs on each tick, and the Tag
  // never moves.
  timer.Timer();
  timer.Timer();
  EXPECT_EQ(own, 2);
  EXPECT_EQ(timer.Tag(), 0);
}

// Lamps that go, or move to another timer, leave the chain; the others keep blinking and the
// Tag still advances once per tick.
TEST(Led, LeavesTheChainWhenFreedOrRebound) {
  struct Case {
    const char* name;
    int leaving;  // 0 first bound (end of the chain), 1 middle, 2 last bound (head)
    bool rebind;
  } cases[] = {{"end freed", 0, false},
               {"middle freed", 1, false},
               {"head freed", 2, false},
               {"middle rebound", 1, true},
               {"head rebound", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTimer timer(nullptr), other(nullptr);
    std::unique_ptr<tled> lamps[] = {Lamp(1), Lamp(1), Lamp(1)};
    for (auto& lamp : lamps) {
      lamp->settimer(&timer);
      lamp->SetLight(true);
    }
    if (c.rebind)
      lamps[c.leaving]->settimer(&other);
    else
      lamps[c.leaving].reset();
    timer.Timer();
    timer.Timer();
    EXPECT_EQ(timer.Tag(), 2);
    for (auto& lamp : lamps) {
      if (lamp && lamp != lamps[c.leaving]) {
        EXPECT_EQ(lamp->LampColor(), kLit);
      }
    }
    if (c.rebind) {
      // Ticks of the old timer no longer reach the moved lamp; after two ticks on the new one, the
      // second coming with Tag 1, it is lit.
      EXPECT_EQ(lamps[c.leaving]->LampColor(), kDark);  // the old timer no longer drives it
      other.Timer();
      other.Timer();
      EXPECT_EQ(lamps[c.leaving]->LampColor(), kLit);
      EXPECT_EQ(other.Tag(), 2);
    }
  }
}

TEST(Led, HeadLampFreedGivesTheTimerItsOwnHandlerBack) {
  TTimer timer(nullptr);
  int own = 0;
  timer.SetOnTimer([&](TObject*) { ++own; });
  auto lamp = Lamp(1);
  lamp->settimer(&timer);
  // Freeing the only lamp, the head of the chain, gives the timer back the handler it had before.
  lamp.reset();
  timer.Timer();
  EXPECT_EQ(own, 1);
}

TEST(Led, ForgetsATimerThatGoes) {
  auto timer = std::make_unique<TTimer>(nullptr);
  auto lamp = Lamp(1);
  lamp->settimer(timer.get());
  // The lamp must clear its pointer when its timer is destroyed, so SetLight afterward does not
  // reach the freed timer.
  timer.reset();
  EXPECT_EQ(lamp->timer(), nullptr);
  lamp->SetLight(true);
}

}  // namespace
