#include "platform/ui/ScrollBar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"

// Qt's slider inside the bar's window: it draws the bar and takes the mouse. Keys go on to the
// bar's window, so they take the layer's keyboard path (the form's preview, OnKeyDown) and the
// slider never moves by a key the handlers consumed.
class SliderWidget : public QScrollBar {
public:
  SliderWidget(TScrollBar* bar, QWidget* parent) : QScrollBar(Qt::Horizontal, parent), bar_(bar) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::actionTriggered,
            [this](int action) { RunGuarded([&] { bar_->SliderAction(action); }); });
    connect(this, &QAbstractSlider::valueChanged, [this](int value) {
      RunGuarded([&] {
        if (!bar_->showing_) bar_->SetPosition(value);
      });
    });
    connect(this, &QAbstractSlider::sliderReleased,
            [this] { RunGuarded([&] { bar_->Scroll(scPosition, bar_->Position()); }); });
  }

protected:
  void keyPressEvent(QKeyEvent* e) override { QCoreApplication::sendEvent(parentWidget(), e); }
  void keyReleaseEvent(QKeyEvent* e) override { QCoreApplication::sendEvent(parentWidget(), e); }
  void focusInEvent(QFocusEvent* e) override {
    QScrollBar::focusInEvent(e);
    RunGuarded([&] { bar_->SliderFocus(true); });
  }
  void focusOutEvent(QFocusEvent* e) override {
    QScrollBar::focusOutEvent(e);
    RunGuarded([&] { bar_->SliderFocus(false); });
  }

private:
  TScrollBar* bar_;
};

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner), slider_(new SliderWidget(this, Widget())) {
  Widget()->setFocusProxy(slider_);
  SetTabStop(true);
  SetBounds(0, 0, 121, 16);
  ShowParams();
  RefreshGroove();
}

TScrollBar::~TScrollBar() {
  // The slider calls back into the bar; it goes while the bar is still whole.
  delete slider_;
}

void TScrollBar::SetKind(TScrollBarKind kind) {
  kind_ = kind;
  slider_->setOrientation(kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TScrollBar::SetPageSize(int pageSize) {
  pageSize_ = std::max(0, pageSize);
  SetParams(position_, min_, max_);
}

void TScrollBar::SetSmallChange(int change) {
  smallChange_ = change;
  ShowParams();
}

void TScrollBar::SetLargeChange(int change) {
  largeChange_ = change;
  ShowParams();
}

int TScrollBar::LastPosition() const { return std::max(min_, pageSize_ > 0 ? max_ - pageSize_ + 1 : max_); }

void TScrollBar::SetParams(int position, int min, int max) {
  if (max < min) throw EComponentError("Scroll bar property out of range");
  min_ = min, max_ = max;
  position = std::clamp(position, min_, LastPosition());
  bool changed = position != position_;
  position_ = position;
  ShowParams();
  if (changed) Fire(OnChange, this);
}

void TScrollBar::ShowParams() {
  const ScopedValue busy(showing_, true);
  slider_->setRange(min_, LastPosition());
  // Qt sizes the thumb by the page step.
  slider_->setPageStep(pageSize_ > 0 ? pageSize_ : largeChange_);
  slider_->setSingleStep(smallChange_);
  slider_->setValue(position_);
}

void TScrollBar::Scroll(TScrollCode code, int position) {
  position = std::clamp(position, min_, LastPosition());
  Fire(OnScroll, this, code, position);
  SetPosition(position);
}

void TScrollBar::SliderAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: Scroll(scLineDown, position_ + smallChange_); break;
    case QAbstractSlider::SliderSingleStepSub: Scroll(scLineUp, position_ - smallChange_); break;
    case QAbstractSlider::SliderPageStepAdd: Scroll(scPageDown, position_ + largeChange_); break;
    case QAbstractSlider::SliderPageStepSub: Scroll(scPageUp, position_ - largeChange_); break;
    case QAbstractSlider::SliderToMinimum: Scroll(scTop, min_); break;
    case QAbstractSlider::SliderToMaximum: Scroll(scBottom, LastPosition()); break;
    case QAbstractSlider::SliderMove: Scroll(scTrack, slider_->sliderPosition()); break;
    default: break;
  }
  // Scroll set the slider to the bar's position, which Qt then applies as the action's result.
}

void TScrollBar::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  switch (key) {
    case VK_LEFT:
    case VK_UP: Scroll(scLineUp, position_ - smallChange_); break;
    case VK_RIGHT:
    case VK_DOWN: Scroll(scLineDown, position_ + smallChange_); break;
    case VK_PRIOR: Scroll(scPageUp, position_ - largeChange_); break;
    case VK_NEXT: Scroll(scPageDown, position_ + largeChange_); break;
    case VK_HOME: Scroll(scTop, min_); break;
    case VK_END: Scroll(scBottom, LastPosition()); break;
    default: break;
  }
}

void TScrollBar::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  slider_->setGeometry(0, 0, Width(), Height());
}

void TScrollBar::Invalidate() {
  TWinControl::Invalidate();
  RefreshGroove();
}

void TScrollBar::SliderFocus(bool in) {
  Fire(in ? OnEnter : OnExit, this);
  RefreshGroove();
}

void TScrollBar::RefreshGroove() {
  TColor color = Color();
  Fire(OnGetColor, this, color);
  color = ColorToRGB(color);
  if (color == grooveColor_) return;
  grooveColor_ = color;
  // A style sheet with only a background colours the groove and leaves the thumb and the
  // arrows to the style.
  slider_->setStyleSheet(QString("QScrollBar{background:#%1%2%3;}")
                             .arg(GetRValue(color), 2, 16, QChar('0'))
                             .arg(GetGValue(color), 2, 16, QChar('0'))
                             .arg(GetBValue(color), 2, 16, QChar('0')));
}
