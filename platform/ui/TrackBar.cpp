#include "platform/ui/TrackBar.h"

#include <QSlider>

#include "platform/ui/Application.h"

// Wraps a QSlider that covers the whole control. Min, Max and Position are the slider's own, so Qt
// keeps Position within the range, and the slider's valueChanged becomes OnChange except while
// loading.
TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner), slider_(new QSlider(Qt::Horizontal, Widget())) {
  slider_->setRange(0, 10);
  slider_->setTickPosition(QSlider::TicksBelow);
  QObject::connect(slider_, &QSlider::valueChanged, [this] {
    if (!IsLoading()) RunGuarded([this] { Fire(OnChange, this); });
  });
  // Focus given to the control goes on to the slider.
  Widget()->setFocusProxy(slider_);
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
}

int TTrackBar::Min() const { return slider_->minimum(); }
void TTrackBar::SetMin(int value) { slider_->setMinimum(value); }
int TTrackBar::Max() const { return slider_->maximum(); }
void TTrackBar::SetMax(int value) { slider_->setMaximum(value); }
int TTrackBar::Position() const { return slider_->value(); }
void TTrackBar::SetPosition(int value) { slider_->setValue(value); }

void TTrackBar::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  slider_->setGeometry(0, 0, Width(), Height());
}
