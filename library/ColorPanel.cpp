/*
 * Draws bevelled panels with an optional caption and picture, whose colours are scaled per
 * channel, and lamps built on them that blink from a shared timer. Paint fills the client area and
 * lets drawinterior paint inside the border and bevels. It then lays the caption, picture, bevels
 * and groove lines over that. Lamps hooked to one TTimer form a chain of Tick handlers, each
 * wrapping the handler it found. The tail of the chain counts ticks in the timer's Tag, and every
 * lamp reads that count to pick its phase.
 */
#include "library/ColorPanel.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Numbers.h"

namespace {

constexpr TColor kGrooveColor = 0x080808;

uint8_t MulComponent(uint8_t value, double factor) {
  // Rounds and clamps, so a factor above 1 saturates: 200 at 1.5 gives 300, which is kept to 255.
  return static_cast<uint8_t>(std::clamp<int64_t>(Round(value * factor), 0, 255));
}

TRect Shrink(const TRect& r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

}  // namespace

TColor MulColor(TColor color, double factor) {
  return RGB(MulComponent(GetRValue(color), factor), MulComponent(GetGValue(color), factor),
             MulComponent(GetBValue(color), factor));
}

TColorPanel::TColorPanel(TComponent* owner) : TPanel(owner) {}

TColorPanel::~TColorPanel() = default;

void TColorPanel::SetDepth(double depth) {
  depth_ = depth;
  Repaint();
}

void TColorPanel::SetImage(TImage* image) {
  // Free notification lets Notification clear image_ when the picture is destroyed, so DrawPicture
  // never reaches a freed image.
  if (image_) RemoveFreeNotification(image_);
  image_ = image;
  if (image_) FreeNotification(image_);
  Repaint();
}

void TColorPanel::SetDmd(TDmd mode) {
  drawMode_ = mode;
  Repaint();
}

void TColorPanel::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == image_) image_ = nullptr;
  TPanel::Notification(component, operation);
}

void TColorPanel::BevelFactors(TBevelCut cut, double& topLeft, double& bottomRight) const {
  // With depth 2, light is 1.8 and dark is about 0.167; a zero or negative depth falls back to 1.5
  // and 0.5. A lowered cut swaps which edges get which factor.
  double light = depth_ > 0 ? 0.9 * depth_ : 1.5;
  double dark = depth_ > 0 ? 1 / (3 * depth_) : 0.5;
  topLeft = cut == bvLowered ? dark : light;
  bottomRight = cut == bvLowered ? light : dark;
}

void TColorPanel::SRect(const TRect& rect, TBevelCut cut, TColor color) {
  if (cut == bvNone) return;
  color = ColorToRGB(color);
  double topLeft, bottomRight;
  BevelFactors(cut, topLeft, bottomRight);
  TCanvas& canvas = Canvas();
  int width = BevelWidth();
  // The outermost line is shaded most; each line inwards comes closer to the plain colour.
  for (int i = 1; i <= width; ++i) {
    // With a bevel 2 wide and a top-left factor of 1.5, the outer line is scaled by 1/3 + 2/3 *
    // 1.5 = 1.33 and the inner line by 2/3 + 1/3 * 1.5 = 1.17.
    double t = static_cast<double>(i) / (width + 1);
    int x0 = rect.Left + i - 1, y0 = rect.Top + i - 1, x1 = rect.Right - i, y1 = rect.Bottom - i;
    canvas.Pen().SetColor(MulColor(color, t + (1 - t) * topLeft));
    canvas.MoveTo(x0, y1);
    canvas.LineTo(x0, y0);
    canvas.LineTo(x1, y0);
    canvas.Pen().SetColor(MulColor(color, t + (1 - t) * bottomRight));
    canvas.LineTo(x1, y1);
    canvas.LineTo(x0, y1);
  }
}

void TColorPanel::DrawGroove() {
  TCanvas& canvas = Canvas();
  if (Tag() != 0) {
    canvas.Pen().SetColor(kGrooveColor);
    canvas.Pen().SetMode(pmXor);
    // A Tag of 3 or -3 both give a line every 4 pixels, drawn in XOR over what is already there.
    int step = static_cast<int>(std::abs(Tag())) + 1;
    for (int y = 0; y < Height(); y += step) {
      canvas.MoveTo(0, y);
      canvas.LineTo(Width(), y);
    }
  }
  canvas.Pen().SetMode(pmCopy);
}

void TColorPanel::DrawCaption(TRect rect) {
  TCanvas& canvas = Canvas();
  int h = canvas.TextHeight("W");
  rect.Top = (rect.Top + rect.Bottom - h) / 2;
  rect.Bottom = rect.Top + h;
  int w = canvas.TextWidth(Caption());
  int x = Alignment() == taLeftJustify    ? rect.Left
          : Alignment() == taRightJustify ? rect.Right - w
                                          : (rect.Left + rect.Right - w) / 2;
  canvas.TextRect(rect, x, rect.Top, Caption());
}

void TColorPanel::DrawPicture() {
  if (!image_) return;
  const TBitmap& picture = image_->Picture();
  int gw = picture.Width(), gh = picture.Height();
  if (gw <= 0 || gh <= 0) return;
  TCanvas& canvas = Canvas();
  switch (drawMode_) {
    case mdPaint: canvas.Draw(0, 0, picture); break;
    case MdStretch: canvas.StretchDraw(Rect(0, 0, Width(), Height()), picture); break;
    case MdTile:
      // The bound is inclusive so that the last, partly shown tile is drawn: a panel 100 wide with
      // 32-wide tiles gets columns at 0, 32, 64 and 96.
      for (int column = 0; column <= Width() / gw; ++column)
        for (int row = 0; row <= Height() / gh; ++row) canvas.Draw(column * gw, row * gh, picture);
      break;
  }
}

void TColorPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect client = ClientRect();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(client);
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().Assign(Font());
  TRect text = Shrink(client, BevelWidth() + BorderWidth());
  TRect interior = Shrink(client, BorderWidth());
  if (BevelOuter() != bvNone) interior = Shrink(interior, BevelWidth());
  if (BevelInner() != bvNone) interior = Shrink(interior, BevelWidth());
  drawinterior(interior);
  // Grown back by the inner bevel, interior is the rectangle inside the outer bevel, and SRect
  // draws the inner bevel inwards from it around what drawinterior painted.
  if (BevelInner() != bvNone) interior = Shrink(interior, -BevelWidth());
  DrawCaption(text);
  DrawPicture();
  SRect(client, BevelOuter(), Color());
  SRect(interior, BevelInner(), Color());
  DrawGroove();
  canvas.Brush().SetStyle(bsSolid);
}

// One lamp's place in its timer's chain. The chain holds it, not the lamp: a lamp that goes or
// moves to another timer clears lamp, and its link passes the tick on as if it were not there.
struct tled::Link {
  tled* lamp;
  TTimer* timer;
  TNotifyEvent chained;
};

struct tled::Tick {
  std::shared_ptr<Link> link;
  void operator()(TObject* sender) const {
    std::shared_ptr<Link> keep = link;  // a lamp may rebind, and so replace this handler
    if (keep->lamp) keep->lamp->Blink();
    // The chain runs from the head: each lamp blinks, then passes on to the handler it wrapped.
    // Only the tail, which had none, bumps Tag, so every lamp in one tick sees the same count.
    if (keep->chained)
      keep->chained(sender);
    else
      keep->timer->SetTag(keep->timer->Tag() + 1);
  }
};

namespace {

// True only when the handler is a Tick holding this very link, meaning the lamp still heads the
// timer's chain.
template <typename Tick, typename Link>
bool IsTickOf(const TNotifyEvent& handler, const std::shared_ptr<Link>& link) {
  const Tick* tick = handler.template target<Tick>();
  return link && tick && tick->link == link;
}

}  // namespace

tled::tled(TComponent* owner) : TColorPanel(owner) {}

tled::~tled() { Unhook(); }

void tled::SetLight(bool light) {
  if (light == light_) return;
  // A lit lamp that blinks starts dark and takes its light colour from the next Blink.
  lampColor_ = light && blink == 0 ? lightColor_ : darkColor_;
  light_ = light;
  Repaint();
}

void tled::SetLColor(LedColor index, TColor color) {
  if (index == LedColor::Light) lightColor_ = color;
  if (index == LedColor::Dark) darkColor_ = color;
  // The colour shown for the same Light, painted once.
  lampColor_ = light_ && blink == 0 ? lightColor_ : darkColor_;
  Repaint();
}

void tled::settimer(TTimer* timer) {
  if (timer && timer == timer_ && IsTickOf<Tick>(timer->OnTimer(), link_)) return;
  Unhook();
  timer_ = timer;
  if (!timer_) return;
  FreeNotification(timer_);
  // The new link captures the timer's current handler, so this lamp becomes the new head of the
  // chain.
  link_ = std::make_shared<Link>(Link{this, timer_, timer_->OnTimer()});
  timer_->SetOnTimer(Tick{link_});
}

void tled::Unhook() {
  if (link_) {
    // At the head of the chain the lamp gives the timer back what it had; further down, its
    // link stays as a pass-through.
    if (timer_ && IsTickOf<Tick>(timer_->OnTimer(), link_)) timer_->SetOnTimer(link_->chained);
    link_->lamp = nullptr;
    link_.reset();
  }
  if (timer_) RemoveFreeNotification(timer_);
  timer_ = nullptr;
}

void tled::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == timer_) {
    // The timer is going away, so its handler is left untouched and the link simply stops reaching
    // this lamp.
    if (link_) link_->lamp = nullptr;
    link_.reset();
    timer_ = nullptr;
  }
  TColorPanel::Notification(component, operation);
}

void tled::Blink() {
  if (!light_ || blink == 0 || !timer_) return;
  // An odd Tag gives the light colour and an even one the dark. A negative Tag's remainder is
  // never above zero, so it shows dark too.
  phase_ = static_cast<int>(timer_->Tag() % 2);
  lampColor_ = phase_ > 0 ? lightColor_ : darkColor_;
  Repaint();
}

void tled::drawinterior(const TRect& rect) {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(lampColor_);
  canvas.FillRect(rect);
  canvas.Brush().SetStyle(bsClear);
  canvas.Pen().SetStyle(psSolid);
  SRect(rect, bvRaised, lampColor_);
}
