#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "studio/core/StudioController.h"

// The stopwatch of the recorder panel.
class IStopwatch {
public:
  virtual ~IStopwatch() = default;
  virtual void SetEnable(bool on) = 0;
  virtual void SetMMTime(double seconds) = 0;
};

// The transport's controls on the main window, and what the start sequence needs of the window.
class ITransportControls {
public:
  virtual ~ITransportControls() = default;
  // btplay: down while the transport runs; enabled; its image (record or play).
  virtual bool PlayDown() const = 0;
  virtual void SetPlayDown(bool down) = 0;
  virtual void SetPlayEnabled(bool enabled) = 0;
  // The REC lamp and the play button's record image.
  virtual void ShowArmed(bool armed) = 0;
  virtual void SetPauseDown(bool down) = 0;
  virtual void SetToStartEnabled(bool enabled) = 0;
  virtual void SetRecLabelVisible(bool visible) = 0;
  // The edit area, the top bar and the speed buttons when on; pause and stop when not.
  virtual void enablectl(bool on) = 0;
  virtual bool StartPausedDown() const = 0;
  virtual bool AutoRewindDown() const = 0;
  virtual bool OriginDown() const = 0;
  virtual void SetSpeedStepsEnabled(bool enabled) = 0;
  virtual void SetSpeedText(const std::string& text) = 0;
  virtual void SetCountdownCaption(const std::string& text) = 0;
  // The recording input: the chosen list item (-1 none), the two faders (0 .. 100), the lock.
  virtual int ChosenInput() const = 0;
  virtual int Fader(int side) const = 0;
  virtual void SetFader(int side, int position) = 0;
  virtual bool LockInputDown() const = 0;
  // The countdown box: n + 1 ticks a second apart, nothing for n <= 0. Its modal loop lets
  // window messages through. CloseCountdown ends a countdown that runs.
  virtual void waitbox(int seconds) = 0;
  virtual void CloseCountdown() = 0;
  virtual void TakeFocus() = 0;
  virtual void ProcessMessages() = 0;
  virtual void Sleep(int milliseconds) = 0;
  // Runs release so that every track it releases starts in the same mixer frame.
  virtual void Together(const std::function<void()>& release) { release(); }
  virtual void Report(const std::string& message) = 0;
};

// The studio's transport without its window: play, record, pause, stop and go to start over
// every track, the video and the level meter, the recording speed, the countdown, the
// recording input and its levels, and the recording's levels drawn into the armed track.
class Transport {
public:
  struct Ports {
    StudioController& studio;
    ITimeline& timeline;
    IMixerInputs& inputs;
    IStopwatch& stopwatch;
    ITransportControls& controls;
  };
  explicit Transport(Ports ports);

  static constexpr int kMinSpeed = 25, kMaxSpeed = 400;  // hundredths
  // The capture rates a take may ask for.
  static constexpr int kMinCaptureRate = 800, kMaxCaptureRate = 384000;

  void btPlayClick();
  void btstopClick() { stop(); }
  void btpauseClick();
  void btToStartClick();
  void startrec();
  void stop();
  void StartSync(bool record);
  void StopSync();
  void pause();
  void restore();
  void StartPlay(bool all, double seconds);
  void StopPlay();
  bool prepareRec();

  // The recording speed in hundredths (the number the display shows).
  int Speed() const { return speed_; }
  double SpeedFactor() const { return speed_ / 100.0; }
  void btOriginClick();
  void btPlusClick() { StepSpeed(+1); }
  void btMinusClick() { StepSpeed(-1); }
  int CountdownSeconds() const { return countdown_; }
  void btwait0Click(int seconds);

  void srcselClick();
  void tvolRClick();
  void tvolLmousemove(int movedSide);
  void btLockInputClick();
  // Fader position 0 .. 100 and the mixer level it stands for.
  static uint32_t LevelOfFader(int position) { return uint32_t(65536 - 655 * position); }
  static int FaderOfLevel(uint32_t level) { return (65536 - int64_t(level)) / 655; }

  // The level meter could not append to the take (the file is full or cannot be written): the
  // take stops, keeping what was recorded, and the user is told why, by the transport or, while
  // OnTakeFault is set, by the take's owner.
  void TakeFault(const std::string& reason);
  // Set by an owner of the take that tells of its faults in its own words (the mixdown, which
  // keeps nothing of a take that failed).
  std::function<void(const std::string& reason)> OnTakeFault;

  // Every start frees the meter's capture: after any stop it meters again as it did before the
  // start, that is while an input is chosen or a track armed. Metering that cannot start again
  // is said, not fatal.
  void RestartMetering();

  // The level meter's report after each captured block was appended to the take.
  void peakProgress(int64_t bytes, uint32_t levels, double seconds);
  int64_t LastRecordedColumn() const { return lastRecordedColumn_; }

private:
  void fepause(ITrack& track);
  void ferate(ITrack& track, bool record);
  void playTrack(bool paused, ITrack* track, double seconds);
  int CursorMs() const;
  void StepSpeed(int step);
  void ApplySpeed(int hundredths);
  void RestartCapture();
  void SetPaused(bool paused);
  // Whether the armed track may take a take at its capture rate; says why not.
  bool TakeAllowed(ITrack& armed);
  // Whether the take's capture rate is one a take may ask for; says which one is refused.
  bool CaptureRateAllowed(ITrack& armed);
  // Pads the armed file to the cursor and gives the meter its target; on failure the take is
  // stopped and the user told why.
  bool PrepareTake(ITrack& armed, double seconds);
  // Before a release during a take: pads the armed file up to the cursor when it lies past its
  // end; on failure the take is stopped and the user told why.
  bool TakeGoesOnAt(double seconds);
  // The release once the picture stands at the cursor: capture, picture and tracks go on from
  // those seconds.
  void Release(double seconds);
  // The armed track's file, or its caption while it has none.
  static std::string TakeName(const ITrack& armed);
  ILevelMeter& Meter() { return studio_.Meter(); }
  IVideo* Video() { return studio_.Video(); }

  StudioController& studio_;
  ITimeline& timeline_;
  IMixerInputs& inputs_;
  IStopwatch& stopwatch_;
  ITransportControls& controls_;
  int speed_ = 100;
  int countdown_ = 0;
  int64_t lastRecordedColumn_ = 0;
  // Every start, pause, release and stop counts one: a start whose countdown let another of
  // them through does not go on.
  uint64_t generation_ = 0;
  bool starting_ = false;
};
