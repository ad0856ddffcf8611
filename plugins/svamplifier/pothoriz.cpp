/*
 * Implements a horizontal slider that paints into an off-screen bitmap and then copies it to its
 * own canvas. The setters store a value and repaint. Travel turns the width, the insets and the
 * thumb width into a pixel range, which ThumbX and PosFromX map through PotThumbOffset and
 * PotValueAt. A press on the thumb starts a drag that MouseMove follows, offset by the grab point;
 * a press beside it sets step_ and starts repeat_, whose ticks add step_ to position_. MouseUp
 * ends both and raises OnClick, then OnChange.
 */
#include "plugins/svamplifier/pothoriz.h"

#include <algorithm>

TPothoriz::TPothoriz(TComponent* owner) : TGraphicControl(owner) {
  // The default size holds only until a background picture, if one is set, refits the control.
  SetBounds(0, 0, 100, 20);
  // A release raises OnClick itself, whether or not it ends inside.
  SetControlStyle(ControlStyle() & ~csClickEvents);
}

TPothoriz::~TPothoriz() = default;

void TPothoriz::SetPosition(int position) {
  position_ = position;
  Repaint();
}

void TPothoriz::SetMin(int min) {
  min_ = min;
  Repaint();
}

void TPothoriz::SetMax(int max) {
  max_ = max;
  Repaint();
}

void TPothoriz::SetILeft(int inset) {
  iLeft_ = inset;
  Repaint();
}

void TPothoriz::SetIRight(int inset) {
  iRight_ = inset;
  Repaint();
}

void TPothoriz::SetGlyph(TImage* glyph) {
  Link(glyph_, glyph);
  Repaint();
}

void TPothoriz::SetTrack(TImageList* track) {
  Link(track_, track);
  Repaint();
}

void TPothoriz::SetImages(TImageList* images) {
  Link(images_, images);
  Repaint();
}

void TPothoriz::SetImgIndex(SliderImage index, int value) {
  if (index == SliderImage::ImageIndex) imageIndex_ = value;
  if (index == SliderImage::TrackImage) trackImage_ = value;
  Repaint();
}

void TPothoriz::SetBkg(TImage* bkg) {
  Link(bkg_, bkg);
  // Resizing comes before Repaint so the repaint already uses the picture's size.
  FitToBkg();
  Repaint();
}

void TPothoriz::SetStatic(TLabel* label) {
  Link(static_, label);
  Repaint();
}

void TPothoriz::SetUnitText(const std::string& text) {
  unitText_ = text;
  Repaint();
}

void TPothoriz::SetCaptAlign(TCAlign align) {
  captAlign_ = align;
  Repaint();
}

void TPothoriz::SetTextWidth(int y) {
  textWidth_ = y;
  Repaint();
}

void TPothoriz::FitToBkg() {
  if (!bkg_ || bkg_->Picture().Empty()) return;
  int width = bkg_->Picture().Width(), height = bkg_->Picture().Height();
  // Comparing first means that, if SetBounds leads back into Resize, the second FitToBkg finds the
  // sizes equal and stops.
  if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
}

void TPothoriz::Resize() {
  TGraphicControl::Resize();
  FitToBkg();
}

void TPothoriz::Notification(TComponent* component, TOperation operation) {
  // Each removed picture or label is cleared here, so Paint and the thumb size never reach a freed
  // component.
  if (operation == opRemove) {
    if (component == glyph_) glyph_ = nullptr;
    if (component == track_) track_ = nullptr;
    if (component == images_) images_ = nullptr;
    if (component == bkg_) bkg_ = nullptr;
    if (component == static_) static_ = nullptr;
  }
  TGraphicControl::Notification(component, operation);
}

int TPothoriz::ThumbWidth() const {
  // A glyph wins over the track list; the track list gives the size it holds for every image.
  if (glyph_) return glyph_->Width();
  return track_ ? track_->Width() : 0;
}

int TPothoriz::ThumbHeight() const {
  if (glyph_) return glyph_->Picture().Height();
  return track_ ? track_->Height() : 0;
}

// Odd thumb widths round down to even: with width 100, no insets and an 11-pixel thumb, 2 * 5 =
// 10, so travel is 100 - 10 - 6 = 84.
int TPothoriz::Travel() const { return Width() - iRight_ - 2 * (ThumbWidth() / 2) - iLeft_ - 6; }

// A slider too narrow for its thumb has no travel: it behaves as one with Min >= Max.
int TPothoriz::ThumbX() const {
  int travel = Travel();
  // In this case the thumb sits at x 0, not at the left inset.
  if (min_ >= max_ || travel <= 0) return 0;
  return PotThumbOffset(position_, min_, max_, travel) + iLeft_;
}

int TPothoriz::PosFromX(int x) const {
  int travel = Travel();
  if (min_ >= max_ || travel <= 0) return 0;
  // x is a thumb left, so the inset comes off before mapping.
  return PotValueAt(x - iLeft_, min_, max_, travel);
}

void TPothoriz::Paint() {
  // The size is at least 1 by 1 so a collapsed control still gets a valid bitmap.
  TBitmap buffer(std::max(Width(), 1), std::max(Height(), 1));
  TCanvas& canvas = buffer.Canvas();
  DrawPotGround(*this, canvas, bkg_);
  // The default index of -1 draws nothing; images are bottom-aligned with a 1-pixel margin.
  if (images_ && imageIndex_ >= 0) images_->Draw(canvas, 1, Height() - images_->Height() - 1, imageIndex_);
  if (glyph_)
    canvas.Draw(ThumbX(), Height() - glyph_->Picture().Height() - 1, glyph_->Picture());
  else if (track_)
    track_->Draw(canvas, ThumbX(), Height() - track_->Height() - 1, trackImage_);
  if (captAlign_ != CANone) {
    std::string value = ValueText();
    int textWidth = canvas.TextWidth(value);
    // With width 100 and text 20 wide, centred gives (100 - 20 - 4) / 2 = 38 and right gives 76.
    int x = captAlign_ == CACenter  ? (Width() - textWidth - 4) / 2
            : captAlign_ == CARight ? Width() - textWidth - 4
                                    : 1;
    canvas.TextOut(x, textWidth_ - 1, value);
    canvas.TextOut(1, textWidth_ - 1, Caption());
  }
  Canvas().Draw(0, 0, buffer);
  // The label is set from Paint, so it follows every repaint, setters included.
  if (static_) static_->SetCaption(ValueText());
}

void TPothoriz::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  int left = ThumbX();
  // Keeping the press offset inside the thumb lets MouseMove hold that same point under the
  // cursor.
  grab_ = x - left;
  // Both edges count: a thumb 11 wide at left 20 takes presses from x 20 to 31.
  dragging_ = left <= x && x <= left + ThumbWidth();
  TGraphicControl::MouseDown(button, shift, x, y);
  step_ = 0;
  if (dragging_) return;
  // A press left of the thumb steps toward Min, one to its right toward Max.
  step_ = x < left ? -1 : 1;
  repeat_.Start([this] { StepTick(); });
}

void TPothoriz::StepTick() {
  position_ += step_;
  Repaint();
  Fire(OnChange, this);
}

void TPothoriz::MouseMove(TShiftState shift, int x, int y) {
  if (dragging_) {
    // x - grab_ is where the thumb's left edge would now be.
    position_ = PosFromX(x - grab_);
    Repaint();
    Fire(OnChange, this);
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TPothoriz::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  dragging_ = false;
  TGraphicControl::MouseUp(button, shift, x, y);
  Fire(OnClick, this);
  Fire(OnChange, this);
  // The repeat stops only after both events have run; clearing step_ keeps a late tick from moving
  // the value.
  repeat_.Stop();
  step_ = 0;
}
