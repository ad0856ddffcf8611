#pragma once
#include "platform/ui/WinControl.h"

class SliderWidget;

enum TScrollBarKind { sbHorizontal, sbVertical };

// What moved the bar: a line or a page either way, the thumb dragged (scTrack) or let go
// (scPosition), an end reached.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom };

// The handler may change ScrollPos before the bar takes it.
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;
// Asked for the colour of the groove; the handler may change it (the platform asks the bar's
// parent window so).
using TScrollColorEvent = std::function<void(TObject* Sender, TColor& Color)>;

// A scroll bar. Position lies in Min .. Max - PageSize + 1 (Min .. Max without a page size);
// OnChange follows every change of Position, also a programmatic one.
//
// The bar takes the keyboard focus (also at height 0). A key goes first to OnKeyDown, whose
// handler may change or clear it; only what is left moves the bar: Left and Up a line back,
// Right and Down a line on, PgUp and PgDn a page, Home and End to the ends.
class TScrollBar : public TWinControl {
public:
  explicit TScrollBar(TComponent* owner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind kind);
  int Min() const { return min_; }
  void SetMin(int min) { SetParams(position_, min, max_); }
  int Max() const { return max_; }
  void SetMax(int max) { SetParams(position_, min_, max); }
  int Position() const { return position_; }
  void SetPosition(int position) { SetParams(position, min_, max_); }
  int PageSize() const { return pageSize_; }
  void SetPageSize(int pageSize);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int change);
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int change);
  // Raises EComponentError when max < min; the position is brought into the new range.
  void SetParams(int position, int min, int max);

  // The colour the groove is drawn in now: Color, or what OnGetColor answered.
  TColor GrooveColor() const { return grooveColor_; }

  // Both ask OnGetColor again.
  void Invalidate() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;
  TScrollColorEvent OnGetColor;

protected:
  void BoundsChanged(const TRect& old) override;

private:
  friend class SliderWidget;
  int LastPosition() const;
  void Scroll(TScrollCode code, int position);
  void SliderAction(int action);
  void SliderFocus(bool in);
  void RefreshGroove();
  void ShowParams();

  SliderWidget* slider_;
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
  int smallChange_ = 1, largeChange_ = 1;
  TColor grooveColor_ = -1;
  bool showing_ = false;
};
