#pragma once
#include "platform/ui/WinControl.h"

class GaugeSlider;

// A horizontal bar whose handle the user drags between Min and Max. OnChange runs only when
// Position really changes, whether the user or code moved it; a position outside the range is
// brought into it.
class TGaugeBar : public TWinControl {
public:
  explicit TGaugeBar(TComponent* owner);
  ~TGaugeBar() override;

  int Min() const { return min_; }
  int Max() const { return max_; }
  // Raises EComponentError when max < min.
  void SetRange(int min, int max);
  int Position() const { return position_; }
  void SetPosition(int position);
  // Ridges on the handle, so that it reads as something to take hold of.
  bool ShowHandleGrip() const { return showHandleGrip_; }
  void SetShowHandleGrip(bool show);

  void SetBounds(int left, int top, int width, int height) override;

  TNotifyEvent OnChange;

private:
  friend class GaugeSlider;
  void ShowPosition();

  GaugeSlider* slider_;
  int min_ = 0, max_ = 100, position_ = 0;
  bool showHandleGrip_ = false;
};
