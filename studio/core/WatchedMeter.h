#pragma once
#include <functional>

#include "studio/core/StudioPorts.h"

// The level meter as the studio's commands reach it: every call goes to the meter given, and
// after each one that may start or stop its capture, changed runs (also when the call raised),
// so that the position loop wakes when the input comes to be metered.
class WatchedMeter : public ILevelMeter {
public:
  WatchedMeter(ILevelMeter& meter, std::function<void()> changed);
  void Watch(ILevelMeter& meter) { meter_ = &meter; }

  int Level(int channel) override { return meter_->Level(channel); }
  void setFormat(const TrackAudio& format) override;
  void setStream(ITrack* track) override;
  void start(bool metering) override;
  void stop() override;
  void Recording(bool on, ITrack* track) override;
  void Run(bool on) override { meter_->Run(on); }
  void setSpeed(double speed) override { meter_->setSpeed(speed); }
  void startcapture() override;
  void stopcapture() override;
  void Drain() override { meter_->Drain(); }
  int CaptureRate() const override { return meter_->CaptureRate(); }
  bool Capturing() const override { return meter_->Capturing(); }

private:
  void Told(const std::function<void()>& call);

  ILevelMeter* meter_;
  std::function<void()> changed_;
};
