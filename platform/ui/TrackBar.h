#pragma once
#include "platform/ui/WinControl.h"

class QSlider;

// A horizontal slider along a scale from Min to Max; OnChange follows every change of
// Position, also one made by code.
class TTrackBar : public TWinControl {
public:
  explicit TTrackBar(TComponent* owner);

  int Min() const;
  void SetMin(int value);
  int Max() const;
  void SetMax(int value);
  int Position() const;
  void SetPosition(int value);

  TNotifyEvent OnChange;

protected:
  void BoundsChanged(const TRect& old) override;

private:
  QSlider* slider_;
};
