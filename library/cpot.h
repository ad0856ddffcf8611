#pragma once
#include "library/LookState.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/CustomControl.h"

// The knob's indexed settings.
enum class KnobInt : int { Position = 1, Min = 2, Max = 3, PtOffset = 4, Radius = 5 };
// The pointer pictures of the normal, hovered and pressed look.
enum class KnobPicture : int { Glyph = 1, GlypSel = 2, GlyphActiv = 3 };

// A rotary knob: a pointer picture on a circle round the centre at the angle of its value.
// Dragging round the centre turns it by the change in angle, so a press never makes it jump.
class TCPot : public TCustomControl {
public:
  explicit TCPot(TComponent* owner);

  int Position() const { return position_; }
  int min() const { return min_; }
  int max() const { return max_; }
  int ptOffset() const { return ptOffset_; }
  int Radius() const { return radius_; }
  // Position is clamped to min..max; raises no onChange.
  void SetInt(KnobInt index, int value);
  int range() const { return range_; }
  // Clamped to 2..5.
  void setRange(int range);
  TBitmap& Glyph() { return glyph_; }
  TBitmap& GlypSel() { return glypSel_; }
  TBitmap& GlyphActiv() { return glyphActiv_; }
  void SetBM(KnobPicture index, const TBitmap& bitmap);
  int Lock = 0;
  LookState Look() const { return look_; }

  // The value for a mouse point: its bearing round the centre, turned by ptOffset.
  int GetRPos(int x, int y) const;
  // Wraps a once into -180..180, then clamps to min..max.
  void SetRPos(int a);
  // Where the pointer picture's top left goes for the current value.
  TPoint PointerTopLeft(const TBitmap& picture) const;

  TNotifyEvent onChange;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;

protected:
  void Paint() override;

private:
  void SetLook(LookState look);
  int position_ = 0;
  int min_ = 0;
  int max_ = 0;
  int ptOffset_ = 0;
  int radius_ = 0;
  int range_ = 2;
  TBitmap glyph_, glypSel_, glyphActiv_;
  int grab_ = 0;
  LookState look_ = LookState::Normal;
};
