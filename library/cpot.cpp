/*
 * A round knob control that draws a pointer picture at radius_ from its centre, at the angle
 * ptOffset_ plus position_, and turns it when dragged. GetRPos turns mouse points into angles, and
 * SetRPos wraps them and clamps them into min_ to max_. Each press, each drag step with the left
 * button down, and each release fires onChange. The look state, switched by the mouse events,
 * picks which of the three pictures Paint draws.
 */
#include "library/cpot.h"

#include <algorithm>
#include <cmath>

#include "library/SkinBackground.h"
#include "library/Unit2l.h"
#include "platform/core/Numbers.h"
#include "platform/ui/WinControl.h"

TCPot::TCPot(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 40, 40); }

void TCPot::SetInt(KnobInt index, int value) {
  switch (index) {
    // When min_ is above max_, min_ wins. Setting Min or Max does not clamp the current position
    // again.
    case KnobInt::Position: position_ = std::max(std::min(value, max_), min_); break;
    case KnobInt::Min: min_ = value; break;
    case KnobInt::Max: max_ = value; break;
    case KnobInt::PtOffset: ptOffset_ = value; break;
    case KnobInt::Radius: radius_ = value; break;
    default: return;
  }
  Invalidate();
}

void TCPot::setRange(int range) { range_ = std::clamp(range, 2, 5); }

void TCPot::SetBM(KnobPicture index, const TBitmap& bitmap) {
  TBitmap* target = index == KnobPicture::Glyph        ? &glyph_
                    : index == KnobPicture::GlypSel    ? &glypSel_
                    : index == KnobPicture::GlyphActiv ? &glyphActiv_
                                                       : nullptr;
  if (!target) return;
  target->Assign(bitmap);
  Invalidate();
}

int TCPot::GetRPos(int x, int y) const {
  int cx = Width() / 2, cy = Height() / 2;
  // Angle gives the clockwise bearing from straight up. On a 40 by 40 knob with ptOffset_ 0, a
  // press at (20, 0) gives 0 + 90 = 90, and position 90 is the angle PointerTopLeft draws straight
  // up.
  return static_cast<int>(Round(Angle(cx - x, cy - y) + 90 - ptOffset_));
}

void TCPot::SetRPos(int a) {
  // GetRPos plus grab_ can lie up to one turn outside -180 to 180, so a single wrap brings it back
  // before clamping.
  if (a < -180) a += 360;
  if (a > 180) a -= 360;
  position_ = std::max(std::min(a, max_), min_);
  Invalidate();
}

TPoint TCPot::PointerTopLeft(const TBitmap& picture) const {
  double theta = Rad(ptOffset_ + position_);
  return {Width() / 2 - picture.Width() / 2 - static_cast<int>(Round(radius_ * std::cos(theta))),
          Height() / 2 - picture.Height() / 2 - static_cast<int>(Round(radius_ * std::sin(theta)))};
}

void TCPot::SetLook(LookState look) {
  look_ = look;
  Repaint();
}

void TCPot::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Keeps the gap between the pointer and the pressed spot, so a drag turns the knob by the
  // mouse's movement instead of jumping it under the mouse.
  grab_ = position_ - GetRPos(x, y);
  Fire(onChange, this);
  SetLook(LookState::Pressed);
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCPot::MouseMove(TShiftState shift, int x, int y) {
  if (shift & ssLeft) {
    SetRPos(GetRPos(x, y) + grab_);
    Fire(onChange, this);
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCPot::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  Fire(onChange, this);
  SetLook(LookState::Hot);
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCPot::MouseEnter() {
  SetLook(LookState::Hot);
  TCustomControl::MouseEnter();
}

void TCPot::MouseLeave() {
  SetLook(LookState::Normal);
  TCustomControl::MouseLeave();
}

void TCPot::Paint() {
  if (auto* background = dynamic_cast<ISkinBackground*>(Parent())) {
    background->DrawTo(Canvas(), BoundsRect());
    if (!glyph_.Empty()) glyph_.SetTransparent(true);
  }
  const TBitmap& picture = look_ == LookState::Pressed ? glyphActiv_
                           : look_ == LookState::Hot   ? glypSel_
                                                       : glyph_;
  if (picture.Empty()) return;
  TPoint at = PointerTopLeft(picture);
  Canvas().Draw(at.X, at.Y, picture);
}
