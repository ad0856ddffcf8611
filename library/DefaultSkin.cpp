/*
 * Draws every picture of the suite's default look in code and dresses its designers, knobs,
 * faders, lamps and colour panels with them. Pixels go straight into bitmap rows through Put and
 * Get, three bytes a pixel in blue, green, red order. Key faces and their soft masks come from the
 * RoundRect signed distance and the per-look Style table. PicturesOf draws a look's mask and three
 * faces on first use and keeps them. ApplyLook hands them to a designer inside a Quiet guard, so
 * its many settings land as one load.
 */
#include "library/DefaultSkin.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <numbers>

namespace DefaultSkin {

namespace {

// Pictures that show through a key colour carry it at their bottom-left pixel.
constexpr TColor Key = RGB(255, 0, 255);
constexpr TColor Cap = RGB(62, 66, 74);  // a knob's flat top, under its pointer

// Rounds to the nearest integer, then clamps to 0..255: 300.4 gives 255, -3 gives 0.
uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// t 0 gives a, t 1 gives b.
TColor Mix(TColor a, TColor b, double t) {
  // The bytes promote to int, so y - x may be negative: x 200, y 100, t 0.25 gives 175.
  auto ch = [t](uint8_t x, uint8_t y) { return Channel(x + (y - x) * t); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// A negative by darkens; each channel is clamped separately.
TColor Lighter(TColor c, int by) {
  return RGB(Channel(GetRValue(c) + by), Channel(GetGValue(c) + by), Channel(GetBValue(c) + by));
}

// There is no bounds check, so x and y must lie inside the bitmap.
void Put(TBitmap& b, int x, int y, TColor c) {
  uint8_t* p = b.ScanLine(y) + 3 * x;
  p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
}

TColor Get(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

std::unique_ptr<TBitmap> Filled(int w, int h, TColor color) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(*b, x, y, color);
  return b;
}

// A rounded rectangle over pixel centres 0..w-1 and 0..h-1, so its outermost pixels are half
// covered: the soft edge. A square bottom runs the shape past the picture's last row.
struct RoundRect {
  int w, h;
  double radius;
  bool squareBottom = false;
  // Signed distance from the pixel's centre to the outline, negative inside.
  double Distance(int x, int y) const {
    // A square bottom adds radius to the height, pushing the lower corner arcs below row h-1 so
    // the bottom edge stays straight.
    double sw = w - 1, sh = (h - 1) + (squareBottom ? radius : 0);
    double qx = std::abs(x - sw / 2) - (sw / 2 - radius);
    double qy = std::abs(y - sh / 2) - (sh / 2 - radius);
    // The usual rounded-box distance. For w 76, h 24, radius 4 at x 0, y 12: qx 4, qy -7, giving 4
    // + 0 - 4 = 0, right on the outline.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
  }
  // A distance of 0 gives 0.5; -0.5 or less gives full cover; 0.5 or more gives none.
  double Coverage(int x, int y) const { return std::clamp(0.5 - Distance(x, y), 0.0, 1.0); }
};

// The alpha mask: black where the face covers, white (the key) outside, greys on the edge.
std::unique_ptr<TBitmap> Mask(const RoundRect& shape) {
  auto mask = Filled(shape.w, shape.h, clWhite);
  for (int y = 0; y < shape.h; ++y)
    for (int x = 0; x < shape.w; ++x) {
      // Full cover gives 0 (black); half cover gives 127.5, which rounds to 128.
      uint8_t v = Channel(255 * (1 - shape.Coverage(x, y)));
      Put(*mask, x, y, RGB(v, v, v));
    }
  return mask;
}

// The values index LookStyle::states in this order.
enum State { Normal, Hot, Down };

// How one state's face is shaded: a gradient, a dark outline and a rim that catches the light
// on top (raised) or shades it (sunk).
struct Shading {
  TColor top, bottom;
  int rimTop, rimBottom;
};

struct LookStyle {
  TPoint size;
  double radius;
  bool squareBottom;
  Shading states[3];
  TAlignment alignment;
  int textX;
  TColor text, textHot, textDown;
  int pressOffset;
};

const LookStyle& Style(Look look) {
  // Normal, Hot and Down in turn. The positive rimTop of the first two lights a raised top edge;
  // Down's negative rimTop and positive rimBottom make it look sunk.
  static const Shading key[3] = {{RGB(78, 83, 92), RGB(58, 62, 70), 16, -6},
                                 {RGB(90, 96, 106), RGB(66, 71, 80), 18, -6},
                                 {RGB(44, 47, 53), RGB(55, 59, 66), -10, 6}};
  // Indexed by Look's integer value, so entries follow the enum's order. Transport's 36 x 36 with
  // radius 17.5 is a full circle. Toggle's textX 22 leaves room for its lamp. Display shades all
  // three states alike.
  static const LookStyle styles[] = {
      {{76, 24}, 4, false, {key[0], key[1], key[2]}, taCenter, 0, Text, TextHot, Accent, 1},
      {{36, 36}, 17.5, false, {key[0], key[1], key[2]}, taCenter, 0, Text, TextHot, Accent, 1},
      {{84, 24}, 4, false, {key[0], key[1], key[2]}, taLeftJustify, 22, Text, TextHot, TextHot, 0},
      {{84, 24},
       5,
       true,
       {{RGB(42, 45, 51), RGB(38, 41, 46), 8, 0},
        {RGB(52, 56, 63), RGB(44, 47, 53), 10, 0},
        {RGB(60, 64, 72), RGB(50, 54, 60), 14, 0}},
       taCenter,
       0,
       TextMuted,
       Text,
       TextHot,
       0},
      {{120, 26},
       3,
       false,
       {{RGB(14, 16, 18), RGB(19, 21, 24), -6, 40},
        {RGB(14, 16, 18), RGB(19, 21, 24), -6, 40},
        {RGB(14, 16, 18), RGB(19, 21, 24), -6, 40}},
       taCenter,
       0,
       Accent,
       Accent,
       Accent,
       0},
      {{20, 14}, 3, false, {key[0], key[1], key[2]}, taCenter, 0, Text, TextHot, Accent, 1},
      {{52, 30}, 4, false, {key[0], key[1], key[2]}, taCenter, 0, Text, TextHot, Accent, 1},
      {{40, 22}, 4, false, {key[0], key[1], key[2]}, taCenter, 0, Text, TextHot, Accent, 1},
  };
  return styles[static_cast<int>(look)];
}

// The lamp of a toggle: dim accent when off, lit with a soft glow when on.
TColor ToggleLamp(TColor face, int x, int y, int h, bool lit) {
  // The lamp is centred at x 10, halfway down the face.
  double d = std::hypot(x - 10.0, y - (h - 1) / 2.0);
  if (lit) {
    // Lit core: at the centre it mixes 0.6 toward TextHot; from d 2.4 outward it is plain Accent.
    if (d <= 3.2) return Mix(Accent, TextHot, std::max(0.0, 0.6 - d / 4));
    // Glow ring: the weight falls from 0.45 at d 3.2 to 0 at d 7.
    if (d <= 7) return Mix(face, Accent, 0.45 * (7 - d) / 3.8);
    return face;
  }
  if (d <= 3.2) return RGB(30, 50, 54);
  // Unlit: a dark dot that blends into the face over the one pixel from 3.2 to 4.2.
  if (d <= 4.2) return Mix(RGB(30, 50, 54), face, d - 3.2);
  return face;
}

std::unique_ptr<TBitmap> Face(Look look, State state) {
  const LookStyle& style = Style(look);
  const Shading& s = style.states[state];
  RoundRect shape{style.size.X, style.size.Y, style.radius, style.squareBottom};
  auto face = Filled(shape.w, shape.h, Outline);
  const int h = shape.h;
  for (int y = 0; y < h; ++y) {
    // y / (h - 1) runs from 0 on the top row to 1 on the bottom row.
    TColor base = Mix(s.top, s.bottom, static_cast<double>(y) / (h - 1));
    for (int x = 0; x < shape.w; ++x) {
      double d = shape.Distance(x, y);
      TColor c = base;
      // d > -1 also takes in every pixel outside the shape, which gets Outline and is hidden by
      // the mask. Display instead lightens its lower half there by rimBottom, a lit lower lip. The
      // band from -2 to -1 is the rim: rimTop above the middle, rimBottom below.
      if (d > -1.0)
        c = look == Look::Display && y > h / 2 ? Lighter(base, s.rimBottom) : Outline;
      else if (d > -2.0)
        c = Lighter(base, y < h / 2 ? s.rimTop : s.rimBottom);
      // The inner ring from d -1 to -2.6 moves 80% toward Accent.
      if (look == Look::Transport && state == Down && d <= -1.0 && d > -2.6) c = Mix(c, Accent, 0.8);
      // The top four rows inside the outline become an accent stripe.
      if (look == Look::Tab && state == Down && d <= -1.0 && y <= 3) c = Accent;
      // Runs after all other shading, so the lamp lies over the gradient and rim.
      if (look == Look::Toggle) c = ToggleLamp(c, x, y, h, state == Down);
      Put(*face, x, y, c);
    }
  }
  return face;
}

// Keeps a designer's refresh from running once per setting.
struct Quiet {
  TComponent& owner;
  bool wasLoading;
  // Only begins a load when none is under way, so an outer load is never ended early. EndLoad runs
  // as the guard leaves scope.
  explicit Quiet(TComponent* c) : owner(*c), wasLoading(c->IsLoading()) {
    if (!wasLoading) owner.BeginLoad();
  }
  ~Quiet() {
    if (!wasLoading) owner.EndLoad();
  }
};

// A look's mask and faces, drawn once for all the keys that wear it (the nine strips wear the
// same few looks). Kept to the end of the program, past the window layer's own teardown.
struct LookPictures {
  std::unique_ptr<TBitmap> mask, normal, down, hot;
};

const LookPictures& PicturesOf(Look look) {
  static auto* made = new std::map<Look, LookPictures>;
  // try_emplace inserts an empty entry only on a look's first request, and the pictures are drawn
  // then. map nodes never move on insert, so returned references stay valid.
  auto [entry, fresh] = made->try_emplace(look);
  if (fresh) {
    const LookStyle& style = Style(look);
    entry->second = {Mask({style.size.X, style.size.Y, style.radius, style.squareBottom}), Face(look, Normal),
                     Face(look, Down), Face(look, Hot)};
  }
  return entry->second;
}

}  // namespace

TPoint LookSize(Look look) { return Style(look).size; }

void ApplyLook(TMZDesigner& designer, Look look) {
  const LookStyle& style = Style(look);
  const LookPictures& pictures = PicturesOf(look);
  Quiet quiet(&designer);
  designer.SetBitmap(DesignerBitmap::AlphaMask, *pictures.mask);
  designer.SetBitmap(DesignerBitmap::Image, *pictures.normal);
  designer.SetBitmap(DesignerBitmap::ImageDn, *pictures.down);
  designer.SetBitmap(DesignerBitmap::ImageUp, *pictures.hot);
  // Glyphs sit in the middle; the caption centres vertically from the top. (A negative place
  // would centre too, but the pressed face's offset would make it 0 and move the glyph.)
  designer.setInt(DesignerInt::GlyphX, (style.size.X - GlyphSize) / 2);
  designer.setInt(DesignerInt::GlyphY, (style.size.Y - GlyphSize) / 2);
  // 0 for every look except Toggle's 22, which clears the lamp.
  designer.setInt(DesignerInt::TextX, style.textX);
  designer.setInt(DesignerInt::TextY, 0);
  designer.SetAlignment(style.alignment);
  designer.setColor(DesignerColor::Text, style.text);
  designer.setColor(DesignerColor::TextUp, style.textHot);
  designer.setColor(DesignerColor::TextDown, style.textDown);
  designer.setColor(DesignerColor::TextDisabled, TextMuted);
  // The state filter covers the whole face, so a disabled key fades glyph and caption alike.
  designer.SetAppFlt(FltBkg | FltCaption | FltImage);
  // The pressed face keeps full alpha and moves down by pressOffset: 1 for the keys, 0 for Toggle,
  // Tab and Display.
  TMZFilter& down = designer.FilterDown();
  down.setInt(FilterInt::Alpha, 255);
  down.setInt(FilterInt::OffsetY, style.pressOffset);
  down.setBool(FilterBool::Enabled, true);
  TMZFilter& disabled = designer.FilterDis();
  disabled.setInt(FilterInt::Alpha, 170);
  disabled.setInt(FilterInt::Colorize, 50);
  disabled.setColor(FilterColor::Color, RGB(150, 156, 166));
  disabled.setInt(FilterInt::Contrast, -30);
  disabled.setInt(FilterInt::Light, -6);
}

std::unique_ptr<TBitmap> GlyphPicture(Glyph glyph, TColor color) {
  // Starts as all key colour. Brush and pen share the colour, so polygon outlines match their
  // fill.
  auto b = Filled(GlyphSize, GlyphSize, Key);
  TCanvas& c = b->Canvas();
  c.Brush().SetColor(color);
  c.Pen().SetColor(color);
  switch (glyph) {
    case Glyph::Play: c.Polygon({{4, 2}, {12, 7}, {4, 12}}); break;
    case Glyph::Stop: c.FillRect({3, 3, 11, 11}); break;
    case Glyph::Record:
      // Fills each pixel whose centre lies within 5.2 of the middle of the 14 x 14 grid.
      for (int y = 0; y < GlyphSize; ++y)
        for (int x = 0; x < GlyphSize; ++x)
          if (std::hypot(x - 6.5, y - 6.5) <= 5.2) Put(*b, x, y, color);
      break;
    case Glyph::Rewind:
      c.Polygon({{6, 3}, {1, 7}, {6, 11}});
      c.Polygon({{12, 3}, {7, 7}, {12, 11}});
      break;
    case Glyph::Forward:
      c.Polygon({{1, 3}, {6, 7}, {1, 11}});
      c.Polygon({{7, 3}, {12, 7}, {7, 11}});
      break;
    // Plus draws its vertical bar, then falls through to take Minus's horizontal bar.
    case Glyph::Plus: c.FillRect({6, 2, 8, 12}); [[fallthrough]];
    case Glyph::Minus: c.FillRect({2, 6, 12, 8}); break;
  }
  return b;
}

std::unique_ptr<TBitmap> PanelPicture(int width, int height) {
  auto b = std::make_unique<TBitmap>(width, height);
  for (int y = 0; y < height; ++y) {
    // With height 1 or 2 every row is an edge row. The max only keeps the divisor from reaching 0.
    TColor c = y == 0 ? RGB(64, 68, 76)
               : y == height - 1
                   ? RGB(22, 24, 27)
                   : Mix(PanelTop, PanelBottom, static_cast<double>(y) / std::max(height - 1, 1));
    for (int x = 0; x < width; ++x) Put(*b, x, y, c);
  }
  return b;
}

void DrawHeading(TBitmap& picture, int x, int y, int width, const std::string& title) {
  TCanvas& c = picture.Canvas();
  c.Brush().SetStyle(bsClear);
  ApplyFont(c.Font(), TextMuted);
  c.Font().SetSize(8);
  c.Font().SetStyle(fsBold);
  c.TextOut(x, y, title);
  // The hairline sits 3 pixels below the text and is clipped to the picture's width.
  int line = y + c.TextHeight(title) + 3;
  for (int i = x; i < x + width && i < picture.Width(); ++i) Put(picture, i, line, RGB(58, 62, 69));
  // Restores a solid brush for whatever draws on this canvas next.
  c.Brush().SetStyle(bsSolid);
}

void DrawKnobBody(TBitmap& picture, int cx, int cy) {
  // Radii in pixels from the centre: the body's edge, the flat cap and the ring of scale dots.
  constexpr double body = 14, cap = 10.5, scale = 17.5;
  const double pi = std::numbers::pi;
  for (int y = cy - KnobSize / 2; y < cy + KnobSize / 2; ++y)
    for (int x = cx - KnobSize / 2; x < cx + KnobSize / 2; ++x) {
      if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height()) continue;
      double d = std::hypot(x - cx, y - cy);
      TColor c = Get(picture, x, y);
      // A soft shadow below and round the body.
      double shadow = std::clamp((body + 2.5 - std::hypot(x - cx, y - cy - 1.5)) / 2.5, 0.0, 1.0);
      c = Mix(c, RGB(8, 9, 10), 0.55 * shadow);
      // The rim runs from light at the body's top (cy - 14) to dark at its bottom (cy + 14).
      TColor rim = Mix(RGB(96, 101, 110), RGB(46, 50, 56), (y - (cy - body)) / (2 * body));
      // One-pixel antialiasing: full body at d 13.5 or less, none at 14.5 or more.
      c = Mix(c, rim, std::clamp(body + 0.5 - d, 0.0, 1.0));
      c = Mix(c, Cap, std::clamp(cap + 0.5 - d, 0.0, 1.0));
      Put(picture, x, y, c);
    }
  // The scale: eleven dots from -135 to 135 degrees, clockwise from the top.
  for (int i = 0; i <= 10; ++i) {
    // Steps are 27 degrees. i 0 gives -45 degrees, about 12 pixels left of and below the centre; i
    // 5 gives 90 degrees, straight above; i 10 gives 225 degrees, down to the right.
    double theta = (90 - 135 + 27 * i) * pi / 180;
    int x = cx - static_cast<int>(std::lround(scale * std::cos(theta)));
    int y = cy - static_cast<int>(std::lround(scale * std::sin(theta)));
    TColor dot = i == 0 || i == 5 || i == 10 ? Text : TextMuted;
    // Each dot is 2 x 2 with its top-left at the rounded point. Only the right and bottom edges
    // are checked.
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        if (x + dx < picture.Width() && y + dy < picture.Height()) Put(picture, x + dx, y + dy, dot);
  }
}

void SetUpKnob(TCPot& knob) {
  // Keeps the knob's position and changes only its size.
  knob.SetBounds(knob.Left(), knob.Top(), KnobSize, KnobSize);
  knob.SetInt(KnobInt::Min, -135);
  knob.SetInt(KnobInt::Max, 135);
  knob.SetInt(KnobInt::PtOffset, 90);
  knob.SetInt(KnobInt::Radius, 7);
  const std::pair<KnobPicture, TColor> looks[] = {
      {KnobPicture::Glyph, Text}, {KnobPicture::GlypSel, TextHot}, {KnobPicture::GlyphActiv, Accent}};
  for (auto [picture, color] : looks) {
    // A round dot whose corners are the cap, so it needs no transparency.
    auto dot = Filled(5, 5, color);
    // The 5 x 5 dot loses its four corner pixels to the cap colour.
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {0, 4}, {4, 4}}) Put(*dot, x, y, Cap);
    knob.SetBM(picture, *dot);
  }
}

void SetUpFader(tPotVert& fader, TImage& track, TImage& thumb, int height) {
  constexpr int width = 28, thumbW = 24, thumbH = 30;
  // The thumb's centre travels this far. A height of 200 gives 200 - 30 - 6 = 164.
  const int travel = height - 2 * (thumbH / 2) - 6;

  TBitmap& t = thumb.Picture();
  RoundRect cap{thumbW, thumbH, 3};
  t.Assign(*Filled(thumbW, thumbH, Key));
  for (int y = 0; y < thumbH; ++y)
    for (int x = 0; x < thumbW; ++x) {
      double d = cap.Distance(x, y);
      // Pixels outside the outline stay key colour. The thumb's transparency is all or nothing, so
      // it gets no soft edge.
      if (d > 0) continue;
      TColor c = Mix(RGB(100, 105, 114), RGB(58, 62, 70), static_cast<double>(y) / (thumbH - 1));
      // The outline is one pixel wide. Rows 14 and 15 carry a light centre line from x 3 to 20.
      // The grip rows 7, 10, 19 and 22 are darkened, each with a lighter row just below it.
      if (d > -1)
        c = Outline;
      else if (y == thumbH / 2 - 1 || y == thumbH / 2)
        c = x > 2 && x < thumbW - 3 ? TextHot : c;
      else if (y == 7 || y == 10 || y == 19 || y == 22)
        c = Lighter(c, -22);
      else if (y == 8 || y == 11 || y == 20 || y == 23)
        c = Lighter(c, 14);
      Put(t, x, y, c);
    }
  t.SetTransparent(true);
  thumb.SetAutoSize(true);
  thumb.SetBounds(0, 0, thumbW, thumbH);

  TBitmap& b = track.Picture();
  b.Assign(*Filled(width, height, Key));
  // The slot spans the thumb centre's travel. Its frame is dark on the left and top and lighter on
  // the right and bottom, so it reads as sunk.
  const int top = thumbH / 2, bottom = thumbH / 2 + travel;
  for (int y = top - 1; y <= bottom + 1; ++y)
    for (int x = 11; x <= 16; ++x) {
      bool edge = y == top - 1 || y == bottom + 1 || x == 11 || x == 16;
      Put(b, x, y, edge ? (x == 16 || y == bottom + 1 ? RGB(66, 70, 78) : RGB(8, 9, 10)) : RGB(13, 14, 16));
    }
  for (int i = 0; i <= 10; ++i) {
    // Eleven ticks spread evenly over the travel. With travel 164, i 1 lands 16.4 below top,
    // rounded to 16. Ticks 0, 5 and 10 are 7 pixels long on both sides of the slot; the others are
    // 4.
    int y = top + static_cast<int>(std::lround(static_cast<double>(i) * travel / 10));
    int length = i % 5 == 0 ? 7 : 4;
    TColor tick = i % 5 == 0 ? RGB(110, 116, 126) : RGB(78, 83, 92);
    for (int k = 0; k < length; ++k) {
      Put(b, 9 - k, y, tick);
      Put(b, 18 + k, y, tick);
    }
  }
  b.SetTransparent(true);
  track.SetBounds(0, 0, width, height);

  // The fader keeps pointers to the caller's images, which must outlive it.
  fader.setGlyph(&thumb);
  fader.setBkg(&track);
}

void ApplyLamp(tled& lamp, Lamp colour) {
  // Indexed by Lamp's order: green, amber, red, blue.
  static const TColor lit[] = {RGB(104, 224, 128), RGB(255, 180, 72), RGB(240, 88, 76), RGB(96, 164, 255)};
  static const TColor dark[] = {RGB(30, 54, 36), RGB(62, 46, 24), RGB(60, 28, 26), RGB(28, 40, 62)};
  const int i = static_cast<int>(colour);
  lamp.SetColor(RGB(40, 43, 48));
  lamp.SetBevelOuter(bvLowered);
  lamp.SetBevelInner(bvNone);
  lamp.SetBevelWidth(1);
  lamp.SetBorderWidth(1);
  // The bevel shading depth passed to TColorPanel::SetDepth.
  lamp.SetDepth(1.3);
  lamp.SetLColor(LedColor::Light, lit[i]);
  lamp.SetLColor(LedColor::Dark, dark[i]);
}

void ApplyColorPanel(TColorPanel& panel) {
  panel.SetColor(Well);
  panel.SetBevelOuter(bvLowered);
  panel.SetBevelInner(bvNone);
  panel.SetBevelWidth(1);
  panel.SetDepth(1.4);
  ApplyFont(panel.Font(), TextMuted);
}

void ApplyFont(TFont& font, TColor color) {
  font.SetName("DejaVu Sans");
  font.SetSize(9);
  font.SetStyle(0);
  font.SetColor(color);
}

}  // namespace DefaultSkin
