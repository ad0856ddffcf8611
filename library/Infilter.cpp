#include "library/Infilter.h"

#include <algorithm>
#include <vector>

#include "library/ubmFuncs.h"

namespace {

// Settings far beyond any picture's size act as the bound does (a band or span that covers
// all or nothing), so bounding them keeps the results and the arithmetic in range.
constexpr int64_t kBound = 1 << 20;
int64_t Bounded(int64_t value) { return std::clamp(value, -kBound, kBound); }

// One edge band: its lines are rows or columns of the picture; line i covers the pixels from
// skew to spanEnd - skew, and the offset and the skew change from line to line.
struct Band {
  bool rows;
  int64_t first, last;
  int64_t spanEnd;
  int64_t offset;
  int64_t slope, skew;
};

void DrawBorder(TBitmap& picture, const Band& band, int64_t shading, const TPixelRule& rule) {
  const int64_t lineCount = band.rows ? picture.Height() : picture.Width();
  const int64_t spanCount = band.rows ? picture.Width() : picture.Height();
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
    for (int64_t i = from; i <= to; ++i) {
      uint8_t* pixel = band.rows ? picture.ScanLine(static_cast<int>(line)) + 3 * i
                                 : picture.ScanLine(static_cast<int>(i)) + 3 * line;
      rule.Apply(pixel, d);
    }
    skew += band.slope;
  }
}

}  // namespace

void PixelChanged(uint8_t* bgr, int64_t d) {
  for (int i = 0; i < 3; ++i) {
    int64_t c = bgr[i] + d;
    bgr[i] = static_cast<uint8_t>(d > 0 ? std::min<int64_t>(c, 255) : (c < 0 ? 1 : c));
  }
}

void TPixelRule::Apply(uint8_t* bgr, int64_t d) const {
  PixelChanged(bgr, d);
  // All three at 0 leave the pixel as it is; most panels paint so.
  if (amount == 0 && contrast == 0 && light == 0) return;
  int32_t value = colorize(RGBTInt(bgr), tint, amount, light, contrast);
  bgr[0] = GetBValue(value), bgr[1] = GetGValue(value), bgr[2] = GetRValue(value);
}

TInFilter::TInFilter(TComponent* owner) : TCustomControl(owner) {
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

void TInFilter::setInt(int index, int value) {
  int* fields[] = {&glyphpos_, &colorize_, &contrast_, &light_, &textureDepth_};
  if (index >= 1 && index <= 5) *fields[index - 1] = value;
  Repaint();
}

TBitmap* TInFilter::GlyphOf(int index) {
  switch (index) {
    case 1:
      return &glyph_;
    case 2:
      return &glyph1_;
    case 3:
      return &glyph2_;
    case 4:
      return &texture_;
    default:
      return nullptr;
  }
}

void TInFilter::LoadGlyph(int index, const TBitmap* picture) {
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
  buffer_.Canvas().Brush().SetColor(Color());
  buffer_.Canvas().FillRect({0, 0, buffer_.Width(), buffer_.Height()});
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
    int64_t left = 0, top = 0, right = W, bottom = H, gh = 0, gv = 0;
    if (border_) {
      const int64_t bi = sign * borderIntensity_, w = Bounded(borderWidth_), ofs = Bounded(borderOfs_);
      const int64_t m = Bounded(Tag());
      gh = sign * gradientH_, gv = sign * gradientV_;
      if (m != 0) DrawBorder(buffer_, {true, 0, w - 1, W, bi, m, m == -1 ? w - 1 : 0}, shading_, rule);
      DrawBorder(buffer_, {false, 0, w + ofs - 2, H, bi, m, m == -1 ? w + ofs - 1 : 0}, shading_, rule);
      if (m != 0) DrawBorder(buffer_, {true, H - w, H, W, -bi, -m, m == 1 ? w : 0}, shading_, rule);
      DrawBorder(buffer_, {false, W - w, W - 1, H, -bi, -m, m == 1 ? w : 0}, shading_, rule);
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
        uint8_t* row = buffer_.ScanLine(static_cast<int>(py));
        for (int64_t px = x0; px <= x1; ++px) rule.Apply(row + 3 * px, v + across[px] + down);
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
