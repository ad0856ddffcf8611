/*
 * Shows min_, max_ and progress_ on a Qt progress bar that fills the control. Each setter keeps
 * max at or above min and applies range and value again through Show.
 */
#include "platform/ui/Gauge.h"

#include <QProgressBar>
#include <algorithm>

TGauge::TGauge(TComponent* owner) : TWinControl(owner), bar_(new QProgressBar(Widget())) {
  bar_->setTextVisible(true);
  SetBounds(0, 0, 100, 20);
  Show();
}

void TGauge::SetMinValue(int value) {
  min_ = value;
  max_ = std::max(max_, min_);
  Show();
}

void TGauge::SetMaxValue(int value) {
  max_ = std::max(value, min_);
  Show();
}

void TGauge::SetProgress(int value) {
  progress_ = std::clamp(value, min_, max_);
  Show();
}

void TGauge::Show() {
  bar_->setRange(min_, max_);
  // The value is clamped again because a new minimum does not clamp the stored progress_.
  bar_->setValue(std::clamp(progress_, min_, max_));
}

void TGauge::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  bar_->setGeometry(0, 0, Width(), Height());
}
