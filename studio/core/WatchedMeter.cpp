/*
 * Forwards each meter call that can start or stop capture through Told, which runs the forwarded
 * call and then the changed callback whether the call returned or raised. An exception still
 * reaches the caller afterwards; the other calls go straight to the meter.
 */
#include "studio/core/WatchedMeter.h"

WatchedMeter::WatchedMeter(ILevelMeter& meter, std::function<void()> changed)
    : meter_(&meter), changed_(std::move(changed)) {}

void WatchedMeter::setFormat(const TrackAudio& format) {
  // The lambda captures format by reference; Told runs it before this method returns, so the
  // reference stays valid.
  Told([&] { meter_->setFormat(format); });
}
void WatchedMeter::setStream(ITrack* track) {
  Told([&] { meter_->setStream(track); });
}
void WatchedMeter::start(bool metering) {
  Told([&] { meter_->start(metering); });
}
void WatchedMeter::stop() {
  Told([&] { meter_->stop(); });
}
void WatchedMeter::Recording(bool on, ITrack* track) {
  Told([&] { meter_->Recording(on, track); });
}
void WatchedMeter::startcapture() {
  Told([&] { meter_->startcapture(); });
}
void WatchedMeter::stopcapture() {
  Told([&] { meter_->stopcapture(); });
}

// A start that raised may have left the capture running or stopped all the same.
void WatchedMeter::Told(const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    changed_();
    // Rethrown only after changed_ has run, so the caller still sees the meter's failure.
    throw;
  }
  changed_();
}
