#include "library/Infilter.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <vector>

#include "library/ubmFuncs.h"

namespace {

// Settings far beyond any picture's size act as the bound does (a band or span that covers
// all or nothing), so bounding them keeps the results and the arithmetic in range.
constexpr int64_t kBound = 1 << 20;
int64_t Bounded(int64_t value) { return std::clamp(value, -kBound, kBound); }

// The picture's rows, fetched once a paint.
struct Pixels {
  explicit Pixels(TBitmap& picture) : width(picture.Width()), height(picture.Height()) {
    rows.reserve(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows.push_back(picture.ScanLine(y));
  }
  uint8_t* At(int64_t x, int64_t y) const { return rows[static_cast<size_t>(y)] + 3 * x; }
  int64_t width, height;
  std::vector<uint8_t*> rows;
};

// Offsets beyond a channel's whole range act as the bound does.
int Saturated(int64_t d) { return static_cast<int>(std::clamp<int64_t>(d, -512, 512)); }

// One edge band: its lines are rows or columns of the picture; line i covers the pixels from
// skew to spanEnd - skew, and the offset and the skew change from line to line.
struct Band {
  bool rows;
  int64_t first, last;
  int64_t spanEnd;
  int64_t offset;
  int64_t slope, skew;
};

void DrawBorder(const Pixels& pixels, const Band& band, int64_t shading, const TPixelRule& rule) {
  const int64_t lineCount = band.rows ? pixels.height : pixels.width;
  const int64_t spanCount = band.rows ? pixels.width : pixels.height;
  const int64_t step = band.offset > 0 ? shading : -shading;
  int64_t d = band.offset, skew = band.skew, line = band.first;
  if (line < 0) {
    // Lines before the picture still move the offset and the skew.
    d += -line * step;
    skew += -line * band.slope;
    line = 0;
  }
  for (; line <= band.last && line < lineCount; ++line) {
    d += step;
    const int64_t from = std::max<int64_t>(0, skew), to = std::min(spanCount - 1, band.spanEnd - skew);
    if (band.rows && from <= to) rule.ApplyToRun(pixels.At(from, line), to - from + 1, d);
    if (!band.rows)
      for (int64_t i = from; i <= to; ++i) rule.Apply(pixels.At(line, i), d);
    skew += band.slope;
  }
}

}  // namespace

namespace {

// The first step of the pixel rule for one offset, as the table of what it makes of each
// channel value; built when an offset is first used.
const uint8_t* OffsetTable(int64_t d) {
  static std::array<std::array<uint8_t, 256>, 1025> tables;
  static std::bitset<1025> built;
  const int by = Saturated(d);
  std::array<uint8_t, 256>& table = tables[static_cast<size_t>(by + 512)];
  if (!built[static_cast<size_t>(by + 512)]) {
    for (int c = 0; c < 256; ++c) {
      const int changed = c + by;
      table[static_cast<size_t>(c)] =
          static_cast<uint8_t>(by > 0 ? std::min(changed, 255) : (changed < 0 ? 1 : changed));
    }
    built[static_cast<size_t>(by + 512)] = true;
  }
  return table.data();
}

}  // namespace

void PixelChanged(uint8_t* bgr, int64_t d) {
  const uint8_t* table = OffsetTable(d);
  for (int i = 0; i < 3; ++i) bgr[i] = table[bgr[i]];
}

void TPixelRule::Apply(uint8_t* bgr, int64_t d) const { ApplyToRun(bgr, 1, d); }

void TPixelRule::ApplyToRun(uint8_t* bgr, int64_t count, int64_t d) const {
  const uint8_t* table = OffsetTable(d);
  for (uint8_t *p = bgr, *end = bgr + 3 * count; p < end; ++p) *p = table[*p];
  // All three at 0 leave the pixel as it is; most panels paint so.
  if (amount == 0 && contrast == 0 && light == 0) return;
  for (uint8_t *p = bgr, *end = bgr + 3 * count; p < end; p += 3) {
    int32_t value = colorize(RGBTInt(p), tint, amount, light, contrast);
    p[0] = GetBValue(value), p[1] = GetGValue(value), p[2] = GetRValue(value);
  }
}

TInFilter::TInFilter(TComponent* owner) : TCustomControl(owner) {
  // The off-screen picture covers the whole panel: nothing to erase below it.
  SetControlStyle(ControlStyle() | csOpaque);
  SetColor(clBtnFace);
  SetBounds(Left(), Top(), 105, 105);
  SizeBuffer();
}

template <typename T>
void TInFilter::Store(T& field, T value) {
  field = value;
  Repaint();
}

void TInFilter::SetIntensity(int value) { Store(intensity_, value); }
void TInFilter::SetGradientH(int value) { Store(gradientH_, value); }
void TInFilter::SetGradientV(int value) { Store(gradientV_, value); }
void TInFilter::SetShading(int value) { Store(shading_, value); }
void TInFilter::SetQuality(TQuality value) { Store(quality_, value); }
void TInFilter::SetMode(TMode value) { Store(mode_, value); }
void TInFilter::SetBorder(bool value) { Store(border_, value); }
void TInFilter::SetBorderWidth(int value) { Store(borderWidth_, value); }
void TInFilter::SetBorderOfs(int value) { Store(borderOfs_, value); }
void TInFilter::SetBorderIntensity(int value) { Store(borderIntensity_, value); }
void TInFilter::setflat(bool value) { Store(flat_, value); }

void TInFilter::SetGTrans(bool value) {
  for (TBitmap* glyph : {&glyph_, &glyph1_, &glyph2_}) glyph->SetTransparent(value);
  Store(glyphTransparent_, value);
}

void TInFilter::setInt(ShadeInt index, int value) {
  int* fields[] = {&glyphpos_, &colorize_, &contrast_, &light_, &textureDepth_};
  const int i = static_cast<int>(index);
  if (i >= 1 && i <= 5) *fields[i - 1] = value;
  Repaint();
}

TBitmap* TInFilter::GlyphOf(ShadePicture index) {
  switch (index) {
    case ShadePicture::Glyph: return &glyph_;
    case ShadePicture::Glyph1: return &glyph1_;
    case ShadePicture::Glyph2: return &glyph2_;
    case ShadePicture::Texture: return &texture_;
  }
  return nullptr;
}

void TInFilter::LoadGlyph(ShadePicture index, const TBitmap* picture) {
  TBitmap* glyph = GlyphOf(index);
  if (!glyph) return;
  if (!picture) {
    glyph->SetSize(0, 0);
    return;
  }
  glyph->Assign(*picture);
  glyph->SetTransparentMode(tmAuto);
  glyph->SetTransparent(glyphTransparent_);
  Repaint();
}

void TInFilter::Press(bool down) {
  pressed_ = down;
  // In MdFilter the pressed look waits for the next paint.
  if (mode_ != MdFilter) Repaint();
}

bool TInFilter::Into(int x, int y) const { return 1 < x && x < Width() - 1 && 1 < y && y < Height() - 1; }

void TInFilter::SizeBuffer() {
  const int width = Width() + 1, height = Height() + 1;
  if (buffer_.Width() == width && buffer_.Height() == height) return;
  buffer_.SetSize(width, height);
  FillBuffer();
}

void TInFilter::FillBuffer() {
  const TColor color = ColorToRGB(Color());
  const uint8_t bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
  const size_t rowBytes = 3 * static_cast<size_t>(buffer_.Width());
  for (int y = 0; y < buffer_.Height(); ++y) {
    uint8_t* row = buffer_.ScanLine(y);
    if (y > 0) {
      std::memcpy(row, buffer_.ScanLine(0), rowBytes);
      continue;
    }
    for (size_t i = 0; i < rowBytes; i += 3) std::memcpy(row + i, bgr, 3);
  }
}

void TInFilter::DrawStrip(int x) {
  TCanvas& canvas = buffer_.Canvas();
  canvas.Draw(x, 0, glyph_);
  x += glyph_.Width();
  if (glyph1_.Width() > 10) {
    do {
      canvas.Draw(x, 0, glyph1_);
      x += glyph1_.Width();
    } while (x < Width() - glyph2_.Width());
  }
  canvas.Draw(Width() - glyph2_.Width(), 0, glyph2_);
}

const TBitmap& TInFilter::RenderBuffer() {
  SizeBuffer();
  const TPixelRule rule{Color(), colorize_, contrast_, light_};
  int x = glyphpos_ >= 0 ? glyphpos_ : (Width() - glyph_.Width()) / 2;
  if (mode_ != MdNone) {
    if (pressed_) ++x;
    // What the panel's canvas shows at this moment is its erased background.
    FillBuffer();
    const int64_t sign = pressed_ ? -1 : 1;
    const int64_t v = sign * intensity_;
    const int64_t W = Width(), H = Height();
    const Pixels pixels(buffer_);
    int64_t left = 0, top = 0, right = W, bottom = H, gh = 0, gv = 0;
    if (border_) {
      const int64_t bi = sign * borderIntensity_, w = Bounded(borderWidth_), ofs = Bounded(borderOfs_);
      const int64_t m = Bounded(Tag());
      gh = sign * gradientH_, gv = sign * gradientV_;
      if (m != 0) DrawBorder(pixels, {true, 0, w - 1, W, bi, m, m == -1 ? w - 1 : 0}, shading_, rule);
      DrawBorder(pixels, {false, 0, w + ofs - 2, H, bi, m, m == -1 ? w + ofs - 1 : 0}, shading_, rule);
      if (m != 0) DrawBorder(pixels, {true, H - w, H, W, -bi, -m, m == 1 ? w : 0}, shading_, rule);
      DrawBorder(pixels, {false, W - w, W - 1, H, -bi, -m, m == 1 ? w : 0}, shading_, rule);
      left = w, top = w, right = W - w, bottom = H - w;
    }
    if (v != 0) {
      const int64_t x0 = std::max<int64_t>(0, left + Bounded(borderOfs_));
      const int64_t x1 = std::min<int64_t>(buffer_.Width() - 1, right - 1);
      const int64_t y0 = std::max<int64_t>(0, top), y1 = std::min<int64_t>(buffer_.Height() - 1, bottom - 1);
      // A divisor of 0 (bands one wider than the panel) gives no ramp.
      std::vector<int64_t> across(static_cast<size_t>(std::max<int64_t>(0, x1 + 1)), 0);
      if (gh != 0 && right + 1 != 0)
        for (int64_t px = x0; px <= x1; ++px) across[px] = px * gh / (right + 1);
      for (int64_t py = y0; py <= y1; ++py) {
        const int64_t down = gv != 0 && bottom + 1 != 0 ? py * gv / (bottom + 1) : 0;
        // Columns of one ramp step share their offset.
        for (int64_t from = x0, to; from <= x1; from = to) {
          for (to = from + 1; to <= x1 && across[to] == across[from];) ++to;
          rule.ApplyToRun(pixels.At(from, py), to - from, v + across[from] + down);
        }
      }
    }
  }
  DrawStrip(x);
  return buffer_;
}

void TInFilter::Paint() { Canvas().Draw(0, 0, RenderBuffer()); }

void TInFilter::Resize() {
  SizeBuffer();
  TCustomControl::Resize();
}

void TInFilter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TCustomControl::MouseDown(button, shift, x, y);
  if (alive.expired() || mode_ == MdNone) return;
  Press(true);
  if (DragTarget) downPos_ = DragTarget->ScreenToClient(ClientToScreen({x, y}));
}

void TInFilter::MouseMove(TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TCustomControl::MouseMove(shift, x, y);
  if (alive.expired() || mode_ == MdNone || !DragTarget || downPos_.X <= 0) return;
  // Moved by the mouse's way since the press, so the press point stays under the mouse
  // whether or not the target has a frame.
  TPoint p = DragTarget->ScreenToClient(ClientToScreen({x, y}));
  DragTarget->SetBounds(DragTarget->Left() + p.X - downPos_.X, DragTarget->Top() + p.Y - downPos_.Y,
                        DragTarget->Width(), DragTarget->Height());
}

void TInFilter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TCustomControl::MouseUp(button, shift, x, y);
  if (alive.expired() || mode_ == MdNone) return;
  if (Into(x, y) || !flat_) Press(false);
  downPos_.X = -1;
}
