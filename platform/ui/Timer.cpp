#include "platform/ui/Timer.h"

#include <QTimer>

#include "platform/ui/Application.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(new QTimer) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, [this] { RunGuarded([this] { Timer(); }); });
}

TTimer::~TTimer() {
  // Later, because a handler may free its own timer while Qt is delivering the tick.
  timer_->stop();
  timer_->disconnect();
  timer_->deleteLater();
}

void TTimer::SetInterval(int interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

bool TTimer::Running() const { return timer_->isActive(); }

void TTimer::UpdateTimer() {
  timer_->stop();
  if (enabled_ && interval_ > 0 && onTimer_) timer_->start(interval_);
}

void TTimer::Timer() {
  // Copied: the handler may replace itself.
  TNotifyEvent handler = onTimer_;
  Fire(handler, this);
}
