/*
 * Keeps a range and a position and shows them on a horizontal Qt slider that fills the control.
 * User moves reach SetPosition through the slider's valueChanged signal. Code moves go back to the
 * slider through ShowPosition with its signals blocked, so no change is reported twice.
 */
#include "platform/ui/GaugeBar.h"

#include <QSlider>
#include <algorithm>

#include "platform/ui/Application.h"

// Qt's slider inside the bar's window: it draws the bar and takes the mouse and the keys.
class GaugeSlider : public QSlider {
public:
  GaugeSlider(TGaugeBar* bar, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::valueChanged,
            [bar](int value) { RunGuarded([&] { bar->SetPosition(value); }); });
  }
};

TGaugeBar::TGaugeBar(TComponent* owner) : TWinControl(owner), slider_(new GaugeSlider(this, Widget())) {
  Widget()->setFocusProxy(slider_);
  SetTabStop(true);
  SetBounds(0, 0, 121, 16);
  ShowPosition();
}

TGaugeBar::~TGaugeBar() {
  // The slider calls back into the bar; it goes while the bar is still whole.
  delete slider_;
}

void TGaugeBar::SetRange(int min, int max) {
  if (max < min) throw EComponentError("Gauge bar range out of order");
  min_ = min, max_ = max;
  // Narrowing the range pulls the position in: position 80 with range 0..50 becomes 50, and
  // OnChange fires.
  const int position = std::clamp(position_, min_, max_);
  const bool changed = position != position_;
  position_ = position;
  ShowPosition();
  if (changed) Fire(OnChange, this);
}

void TGaugeBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  ShowPosition();
  Fire(OnChange, this);
}

void TGaugeBar::SetShowHandleGrip(bool show) {
  showHandleGrip_ = show;
  slider_->setTickPosition(show ? QSlider::TicksBelow : QSlider::NoTicks);
}

void TGaugeBar::ShowPosition() {
  // Without the blocker, setValue would call SetPosition again through valueChanged.
  const QSignalBlocker quiet(slider_);
  slider_->setRange(min_, max_);
  slider_->setValue(position_);
}

void TGaugeBar::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  slider_->setGeometry(0, 0, Width(), Height());
}
