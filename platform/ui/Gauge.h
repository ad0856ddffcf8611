#pragma once
#include "platform/ui/WinControl.h"

class QProgressBar;

// A progress bar from MinValue to MaxValue.
class TGauge : public TWinControl {
public:
  explicit TGauge(TComponent* owner);

  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Progress() const { return progress_; }
  void SetMinValue(int value);
  void SetMaxValue(int value);
  // Kept within MinValue .. MaxValue.
  void SetProgress(int value);

protected:
  void BoundsChanged(const TRect& old) override;

private:
  void Show();
  QProgressBar* bar_;
  int min_ = 0;
  int max_ = 100;
  int progress_ = 0;
};
