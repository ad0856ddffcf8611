/*
 * Draws a vertical fader and turns mouse input into its value. The setters store a part and
 * repaint, and Paint places the thumb by TrackPos. A press either drags the thumb through TPos or
 * starts the repeat that steps setPosition. Linked pictures and the label are cleared in
 * Notification when they are removed, so Paint and the thumb measures stop using them.
 */
#include "library/potvert.h"

#include <algorithm>

tPotVert::tPotVert(TComponent* owner) : TGraphicControl(owner) {
  // Default size is 20 x 100 until a background picture gives its own.
  SetBounds(0, 0, 20, 100);
  // A release raises OnClick itself, whether or not it ends inside.
  SetControlStyle(ControlStyle() & ~csClickEvents);
}

tPotVert::~tPotVert() = default;

void tPotVert::setPosition(int position) {
  // Min wins over Max when they cross.
  position = std::max(std::min(position, max_), min_);
  // The same value after clamping means no repaint and no oncgange, so a repeat held at Min or Max
  // goes quiet.
  if (position == position_) return;
  position_ = position;
  Repaint();
  Fire(oncgange, this);
}

void tPotVert::setMin(int min) {
  min_ = min;
  Repaint();
}

void tPotVert::setMax(int max) {
  max_ = max;
  Repaint();
}

void tPotVert::setGlyph(TImage* glyph) {
  Link(glyph_, glyph);
  Repaint();
}

void tPotVert::setTrack(TImageList* track) {
  Link(track_, track);
  Repaint();
}

void tPotVert::setImgIndex(int index) {
  trackImage_ = index;
  Repaint();
}

void tPotVert::setBkg(TImage* bkg) {
  Link(bkg_, bkg);
  if (bkg_ && !bkg_->Picture().Empty())
    SetBounds(Left(), Top(), bkg_->Picture().Width(), bkg_->Picture().Height());
  Repaint();
}

void tPotVert::setStatic(TLabel* label) {
  Link(static_, label);
  Repaint();
}

void tPotVert::setUnit(const std::string& text) {
  unitText_ = text;
  Repaint();
}

void tPotVert::setCaptAlign(TCAlign align) {
  captAlign_ = align;
  Repaint();
}

void tPotVert::setTextWidth(int width) {
  textWidth_ = width;
  Repaint();
}

void tPotVert::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == glyph_) glyph_ = nullptr;
    if (component == track_) track_ = nullptr;
    if (component == bkg_) bkg_ = nullptr;
    if (component == static_) static_ = nullptr;
  }
  TGraphicControl::Notification(component, operation);
}

int tPotVert::ThumbHeight(bool forMouse) const {
  if (glyph_) return forMouse ? glyph_->Height() : glyph_->Picture().Height();
  return track_ ? track_->Height() : 0;
}

// Half the thumb rounds down before doubling: a thumb of 21 on a height of 100 leaves 100 - 20 - 6
// = 74.
int tPotVert::Travel(bool forMouse) const { return Height() - 2 * (ThumbHeight(forMouse) / 2) - 6; }

// A fader too short for its thumb has no travel: the thumb stays at the top and every point
// means Min.
int tPotVert::TrackPos() const { return PotThumbOffset(position_, min_, max_, Travel(false)); }

int tPotVert::TPos(int y) const {
  // An empty or crossed range maps every point to 0.
  if (min_ >= max_) return 0;
  int travel = Travel(true);
  if (travel <= 0) return min_;
  return PotValueAt(y, min_, max_, travel);
}

void tPotVert::Paint() {
  // Paints into a bitmap of at least 1 x 1 and copies it in one draw, so a zero-sized fader still
  // gets a valid buffer.
  TBitmap buffer(std::max(Width(), 1), std::max(Height(), 1));
  TCanvas& canvas = buffer.Canvas();
  DrawPotGround(*this, canvas, bkg_);
  if (glyph_)
    canvas.Draw(2, TrackPos(), glyph_->Picture());
  else if (track_)
    track_->Draw(canvas, 2, TrackPos(), trackImage_);
  Canvas().Draw(0, 0, buffer);
  // Position 42 with unit " dB" shows "42 dB"; the label follows each repaint.
  if (static_) static_->SetCaption(std::to_string(position_) + unitText_);
}

void tPotVert::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  int top = TrackPos();
  // The offset of the press inside the thumb, so a drag moves the thumb's top without the thumb
  // jumping under the pointer.
  grab_ = y - top;
  dragging_ = top <= y && y <= top + ThumbHeight(true);
  TGraphicControl::MouseDown(button, shift, x, y);
  if (dragging_) return;
  // Min is at the top, so a press above the thumb steps toward Min.
  step_ = y < top ? -1 : 1;
  repeat_.Start([this] { setPosition(position_ + step_); });
}

void tPotVert::MouseMove(TShiftState shift, int x, int y) {
  if (!dragging_) return;
  // TPos takes a thumb top, hence y minus the grab offset.
  setPosition(TPos(y - grab_));
  TGraphicControl::MouseMove(shift, x, y);
}

void tPotVert::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  dragging_ = false;
  TGraphicControl::MouseUp(button, shift, x, y);
  Fire(OnClick, this);
  repeat_.Stop();
  step_ = 0;
}
