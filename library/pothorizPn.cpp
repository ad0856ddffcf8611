/*
 * Paint draws the fader into an off-screen bitmap and copies it in one step. It also records the
 * track, display and spin rectangles that MouseDown tests. Lpos and TPos convert between values
 * and thumb x over Travel, and every value change goes through setPosition. A press beside the
 * thumb or on a spin button starts a repeat timer that MouseUp stops.
 */
#include "library/pothorizPn.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "platform/core/Numbers.h"
#include "platform/ui/Bitmap.h"

namespace {
constexpr int kRepeatMs = 100;
// The spin column's width at the right, and the part of the display it leaves out.
constexpr int kSpinColumn = 18, kDisplayCut = 15;
}  // namespace

namespace pothorizPn {

TColor MulColor(TColor color, double f) {
  if (f == 0) return color;
  TColor c = ColorToRGB(color);
  // Factor 2 shifts each channel by +64, factor 1 still by +32, and factor 0.5 by -64. A channel
  // of 100 at factor 2 becomes 164, and results are clamped to 0..255.
  int shift = static_cast<int>(f >= 1.0 ? Round(32 * f) : -Round(32 / f));
  auto channel = [shift](int v) { return static_cast<uint8_t>(std::clamp(v + shift, 0, 255)); };
  return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

TColor displaycolor(TColor color, int add) {
  TColor c = ColorToRGB(color);
  // With add 168, 50 becomes 218. 100 gives 268, so it becomes 100 - 128 = -28 and then 227. 200
  // gives 368, so it becomes 72.
  auto channel = [add](int v) {
    int out = v + add;
    if (out > 255) out = v - 128;
    if (out < 0) out = v - 128 + 255;
    return static_cast<uint8_t>(out);
  };
  return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

void SRect(TCanvas& canvas, TColor color, TRect rect, int style, double factor, int n) {
  if (style == 0) return;
  TBrush& brush = canvas.Brush();
  brush.SetStyle(bsSolid);
  brush.SetColor(color);
  canvas.FillRect(rect);
  // a shades the top and left edges, b the right and bottom. With factor 2, a is 1.6 and b is 1/6;
  // style 1 swaps them to draw sunken.
  double a = factor > 0 ? 0.8 * factor : 1.5, b = factor > 0 ? 1 / (3 * factor) : 0.5;
  if (style == 1) std::swap(a, b);
  for (int i = 1; i <= n; ++i) {
    // Frame i blends each factor toward 1 by g = i / (n + 1). For n 1, g is 0.5, giving 1.3 (a
    // shift of +42) and about 0.58 (a shift of -55).
    double g = static_cast<double>(i) / (n + 1);
    TRect r{rect.Left + i - 1, rect.Top + i - 1, rect.Right - i + 1, rect.Bottom - i + 1};
    // Frames stop once they would be empty, however large n is.
    if (r.IsEmpty()) return;
    brush.SetColor(MulColor(color, a * (1 - g) + g));
    canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    brush.SetColor(MulColor(color, b * (1 - g) + g));
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  }
}

int fdecs(int decimals) {
  switch (decimals) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 1000;
    case 4: return 10000;
    default: return 1;
  }
}

}  // namespace pothorizPn

using pothorizPn::MulColor;
using pothorizPn::SRect;

TPotenciometr::TPotenciometr(TComponent* owner) : TGraphicControl(owner) {
  SetParentShowHint(true);
  SetBounds(0, 0, 150, 19);
  // A release raises OnClick itself, wherever it ends.
  SetControlStyle(ControlStyle() & ~csClickEvents);
}

TPotenciometr::~TPotenciometr() = default;

void TPotenciometr::setTrack(TImageList* track) {
  Link(track_, track);
  thumbW_ = track ? track->Width() : 0;
  Repaint();
}

void TPotenciometr::setPosition(int value) {
  // The test uses the unclamped value. At Max 100 and Position 100, setPosition(150) clamps to 100
  // and repaints, but raises no OnChange.
  if (value == position_) return;
  int old = position_;
  if (value < min_) value = min_;
  if (value > max_) value = max_;
  position_ = value;
  Repaint();
  if (position_ != old) Fire(OnChange, this);
}

void TPotenciometr::setMin(int value) { Store(min_, value); }
void TPotenciometr::setMax(int value) { Store(max_, value); }
void TPotenciometr::setTWidth(int value) { Store(textWidth_, value); }
void TPotenciometr::setImgIndex(int value) { Store(trackImage_, value); }
void TPotenciometr::setUnit(const std::string& text) { Store(unitText_, text); }
void TPotenciometr::SetCAlign(TCAlign align) { Store(captAlign_, align); }
void TPotenciometr::SetTick(int value) { Store(ticks_, value); }
void TPotenciometr::SetBorder(int value) { Store(borderWidth_, value); }
void TPotenciometr::SetBevel(int value) { Store(bevelWidth_, value); }
void TPotenciometr::SetDispl(int value) { Store(displayWidth_, value); }

void TPotenciometr::SetFont(const TFont& font) {
  Font().Assign(font);
  Repaint();
}

void TPotenciometr::SetDef(int value) {
  defvalue_ = value;
  // setPosition returns without painting when the value equals Position. The aqua bar depends on
  // defvalue_, so a repaint follows.
  setPosition(value);
  Repaint();
}

void TPotenciometr::SetImage(TImage* image) {
  Link(image_, image);
  Repaint();
}

void TPotenciometr::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == track_) track_ = nullptr, thumbW_ = 0;
    if (component == image_) image_ = nullptr;
  }
  TGraphicControl::Notification(component, operation);
}

int TPotenciometr::CaptionWidth() {
  TCanvas measure;
  measure.Font().Assign(Font());
  return measure.TextWidth(Caption());
}

int TPotenciometr::BLeft() {
  int c = 0;
  if (!Caption().empty()) c = CaptionWidth() + 8;
  // An image replaces the caption's width rather than adding to it, so an image 16 wide and border
  // 1 give 21.
  if (image_) c = image_->Picture().Width() + 4;
  return c + borderWidth_;
}

int TPotenciometr::BRight() const { return Width() - borderWidth_ - displayWidth_; }

int TPotenciometr::ThumbHalf() const { return track_ ? track_->Width() / 2 : 0; }

int TPotenciometr::Travel() {
  int half = ThumbHalf();
  // Half a thumb and 2 pixels are kept at each end. BLeft 10, BRight 72 and thumb 10 give (72 - 7)
  // - (10 + 7) = 48.
  return (BRight() - half - 2) - (BLeft() + half + 2);
}

int TPotenciometr::Lpos(int value) {
  if (!track_) return value;
  if (max_ <= min_) return 0;
  double share = static_cast<double>(value) - min_;
  // This is the thumb's left edge. With range 0..100, BLeft 10 and travel 48, value 50 gives 10 +
  // 2 + 24 = 36.
  return BLeft() + 2 + static_cast<int>(Round(Travel() * share / (static_cast<double>(max_) - min_)));
}

int TPotenciometr::TPos(int x) {
  if (max_ <= min_) return 0;
  int r = Travel();
  if (r <= 0) return min_;
  double range = static_cast<double>(max_) - min_;
  // This is the inverse of Lpos: x 36 gives 100 · 24 / 48 = 50. The int64 holds the result before
  // it is clamped to Min..Max.
  int64_t value = Round(range * (x - BLeft() - 2) / r + min_);
  return static_cast<int>(std::clamp<int64_t>(value, min_, max_));
}

double TPotenciometr::RValue() const {
  // Position 1234 with DecPT 2 is 12.34, and with Divider 2 it then becomes 6.17.
  double value = position_ / static_cast<double>(pothorizPn::fdecs(DecPT));
  if (Divider > 0) value /= Divider;
  return value;
}

std::string TPotenciometr::SValue() const {
  // 400 characters hold any finite double in fixed notation with up to 20 decimals, the
  // precision's clamp.
  char text[400];
  auto end =
      std::to_chars(text, text + sizeof text, RValue(), std::chars_format::fixed, std::clamp(DecPT, 0, 20));
  return std::string(text, end.ptr);
}

std::vector<TPotenciometr::Tick> TPotenciometr::TickMarks() {
  std::vector<Tick> marks;
  int spacing = std::max(1, ticks_);
  int longEvery = TicksD < 1 ? max_ - min_ : TicksD;
  if (longEvery < 1) longEvery = 1000;
  // 100 or more spacings draw no ticks. Range 0..50 at spacing 5 draws 11 ticks, and with TicksD
  // 10 the long ones are at 0, 10 … 50.
  if ((static_cast<int64_t>(max_) - min_) / spacing >= 100) return marks;
  // v is int64 so that adding the spacing past Max cannot overflow. Each tick sits at the thumb's
  // centre.
  for (int64_t v = min_; v <= max_; v += spacing)
    marks.push_back({Lpos(static_cast<int>(v)) + ThumbHalf(), v % longEvery == 0});
  return marks;
}

void TPotenciometr::PaintTicks(TCanvas& canvas, int base) {
  for (const Tick& tick : TickMarks()) {
    int length = tick.longTick ? 3 : 1;
    canvas.Pen().SetColor(MulColor(Color(), 0.3));
    canvas.MoveTo(tick.x - 1, base);
    canvas.LineTo(tick.x - 1, base - length);
    canvas.Pen().SetColor(MulColor(Color(), 1.7));
    canvas.MoveTo(tick.x, base);
    canvas.LineTo(tick.x, base - length);
  }
}

void TPotenciometr::PaintDisplay(TCanvas& canvas, int th) {
  int W = Width(), H = Height(), B = borderWidth_;
  TRect display{BRight(), H - B - th, W - B, H - B};
  SRect(canvas, Color(), display, 1, 2.0, 1);
  displayRect_ = display;
  // The hit area leaves out the right 15 pixels, so the 18-pixel spin column still overlaps it by
  // 3 pixels less the border.
  displayRect_.Right -= kDisplayCut;
  int mid = H - B - th / 2;
  upRect_ = {W - kSpinColumn, display.Top, W - B, mid};
  downRect_ = {W - kSpinColumn, mid, W - B, display.Bottom};
  SRect(canvas, Color(), downRect_, spin_ == 1 ? 1 : 2, 2.0, 1);
  SRect(canvas, Color(), upRect_, spin_ == 2 ? 1 : 2, 2.0, 1);
  track_->Draw(canvas, W - kSpinColumn, display.Top, trackImage_ / 2 + 1);
}

void TPotenciometr::Paint() {
  int W = Width(), H = Height(), B = borderWidth_;
  if (!Visible() || W <= 0 || H <= 0) return;
  TBitmap picture(W, H);
  TCanvas& c = picture.Canvas();
  c.Font().Assign(Font());
  // Without a track, the thumb is taken as the whole control, so the slot is at most 1 wide and is
  // not drawn.
  int tw = track_ ? track_->Width() : W, th = track_ ? track_->Height() : H - 1, half = tw / 2;

  SRect(c, Color(), {0, 0, W, H}, bevelWidth_ < 0 ? 1 : 2, bevelWidth_ < 0 ? 1.0 : 2.0,
        std::abs(bevelWidth_));
  TRect track{BLeft(), H - B - th, BRight(), H - B};
  SRect(c, Color(), track, 1, 2.0, 1);
  trackRect_ = track;
  int inset = th / 2 - 2;
  TRect slot{track.Left + half, track.Top + inset, track.Right - half, track.Bottom - inset};
  if (slot.Width() > 10) {
    SRect(c, MulColor(Color(), 0.7), slot, 1, 2.0, 2);
    c.Brush().SetColor(clAqua);
    c.FillRect({Lpos(min_) + half, slot.Top + 1, Lpos(defvalue_) + half, slot.Bottom - 1});
    PaintTicks(c, H - B - th - 1);
    if (track_) track_->Draw(c, TrackPos(), H - B - th, trackImage_ / 2);
  }
  if (image_) c.Draw(B, H - B - image_->Picture().Height(), image_->Picture());

  // Hit areas of a display no longer shown must not react.
  displayRect_ = upRect_ = downRect_ = {};
  // CACapt shows the value without the caption, since only CACenter and CARight place it.
  if (captAlign_ != CANone) {
    if (track_) PaintDisplay(c, th);
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(pothorizPn::displaycolor(Color(), 168));
    std::string text = SValue() + unitText_;
    c.TextOut(W - B - c.TextWidth(text) - kSpinColumn, H - B - 2 - c.TextHeight(text), text);
    int captionX = -1;
    if (captAlign_ == CACenter) captionX = (W - c.TextWidth(Caption()) - BLeft() - 4) / 2 + BLeft() - B;
    if (captAlign_ == CARight) captionX = B;
    if (captionX >= 0) c.TextOut(captionX, 0, Caption());
  }
  Canvas().Draw(0, 0, picture);
}

void TPotenciometr::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  int thumb = TrackPos();
  // grab_ keeps the pressed point's offset within the thumb, so a drag does not make the thumb
  // jump.
  grab_ = x - thumb;
  IncremenPG = std::max(1, IncremenPG);
  Increment = std::max(1, Increment);
  dragging_ = thumb <= x && x <= thumb + thumbW_;
  if (dragging_) return;
  bool spun = false;
  if (upRect_.Contains(x, y)) {
    spin_ = 2, step_ = Increment, spun = true;
    StartTimer();
  }
  if (downRect_.Contains(x, y)) {
    spin_ = 1, step_ = -Increment, spun = true;
    StartTimer();
  }
  // Where the display and the spin column overlap, the press spins.
  if (!spun && displayRect_.Contains(x, y)) setPosition(defvalue_);
  if (trackRect_.Contains(x, y)) {
    step_ = x < thumb ? -(IncremenPG * Increment) : IncremenPG * Increment;
    StartTimer();
  }
  // StartTimer has already made the first step, so only the repeats grow tenfold. Increment 1 and
  // IncremenPG 5, pressed left of the thumb, step -5 and then -50.
  if (button == mbRight) step_ *= 10;
}

void TPotenciometr::MouseMove(TShiftState, int x, int) {
  if (dragging_) setPosition(TPos(x - grab_));
}

void TPotenciometr::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  dragging_ = false;
  // Every release raises OnClick, drags included.
  Fire(OnClick, this);
  spin_ = 0;
  StopTimer();
  Repaint();
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TPotenciometr::StartTimer() {
  StopTimer();
  timer_ = std::make_unique<TTimer>(nullptr);
  timer_->SetInterval(kRepeatMs);
  timer_->SetOnTimer([this](TObject* sender) { OnTimer(sender); });
  // Ticks 1 to 5 only count up, so repeats begin at tick 6 (600 ms). count_ reaches 10 and 20 at
  // ticks 14 and 24, doubling the step after each of those ticks.
  count_ = -4;
  setPosition(position_ + step_);
}

void TPotenciometr::StopTimer() {
  timer_.reset();
  count_ = 0;
}

void TPotenciometr::OnTimer(TObject*) {
  if (count_ > 0) setPosition(position_ + step_);
  ++count_;
  if (count_ == 10 || count_ == 20) step_ *= 2;
  Fire(OnClick, this);
}
