#include "studio/core/Transport.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "audio/ColumnValue.h"
#include "audio/Wave.h"
#include "platform/core/Numbers.h"

namespace {

std::string SpeedText(int hundredths) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
  return text;
}

}  // namespace

Transport::Transport(Ports ports)
    : studio_(ports.studio),
      timeline_(ports.timeline),
      inputs_(ports.inputs),
      stopwatch_(ports.stopwatch),
      controls_(ports.controls) {}

void Transport::btPlayClick() {
  if (!controls_.PlayDown()) {
    stop();
    return;
  }
  if (prepareRec()) {
    startrec();
    return;
  }
  controls_.SetToStartEnabled(false);
  StartSync(false);
}

// The recording flag is set by the start itself: set any earlier, the studio's clock would
// take the transport for one already running.
void Transport::startrec() {
  if (studio_.Transport().playing) return;
  prepareRec();
  StartSync(true);
  // The take may have been refused, or stopped during its countdown.
  if (!studio_.Transport().playing) return;
  controls_.SetToStartEnabled(false);
  controls_.SetRecLabelVisible(true);
}

// The video takes the cursor to the millisecond; its seeks may only land on key frames, which
// is the video's own concern.
int Transport::CursorMs() const { return static_cast<int>(Round(timeline_.CursorSeconds() * 1000)); }

void Transport::StartSync(bool record) {
  ITrack* armed = studio_.ArmedTrack();
  if (!armed) record = false;
  // Asked before anything is held: a refused take leaves the window as it was, metering.
  if (record && !TakeAllowed(*armed)) {
    stop();
    return;
  }
  starting_ = true;
  pause();
  controls_.enablectl(false);
  stopwatch_.SetEnable(false);
  Meter().stop();
  if (IVideo* video = Video()) {
    video->Play();
    video->pause();
    video->startSeek(CursorMs());
  }
  const double seconds = timeline_.CursorSeconds();
  if (record) {
    if (IVideo* video = Video()) video->setRate(SpeedFactor());
    if (!PrepareTake(*armed, seconds)) return;
  } else if (IVideo* video = Video()) {
    video->setRate(1.0);
  }
  studio_.ForEach([this, record](ITrack& track) { ferate(track, record); });
  studio_.SetTransport({true, record, true});
  stopwatch_.SetMMTime(-1);
  lastRecordedColumn_ = timeline_.mmToPos(seconds);
  StartPlay(true, seconds);
  stopwatch_.SetEnable(true);
  if (controls_.StartPausedDown()) {
    starting_ = false;
    return;
  }
  const uint64_t start = generation_;
  if (record) {
    controls_.waitbox(countdown_);
    controls_.TakeFocus();
    controls_.ProcessMessages();
    controls_.Sleep(100);
  }
  starting_ = false;
  // A key or button during the countdown ended this start: it must not run behind a stopped
  // transport.
  if (start != generation_) return;
  restore();
}

// A selection that plays reads through the same stream the take appends to, moving where
// the take lands: it stops first, and the track stops any play of its own.
bool Transport::TakeAllowed(ITrack& armed) {
  if (!CaptureRateAllowed(armed)) return false;
  if (studio_.Commands().playSel) studio_.Commands().playSel(false);
  return armed.StartRecord();
}

// Padding the file (a full disk) or handing it to the meter may still fail: the take is then
// stopped as a take, so that its file is committed, and the user is told why.
bool Transport::PrepareTake(ITrack& armed, double seconds) {
  try {
    if (armed.prepareRec(seconds) && studio_.Commands().saveProject) studio_.Commands().saveProject();
    Meter().Recording(true, &armed);
  } catch (const std::exception& error) {
    studio_.SetTransport({false, true, true});
    stop();
    controls_.Report("The recording into " + TakeName(armed) + " cannot start: " + error.what());
    return false;
  }
  Meter().start(false);
  return true;
}

// A cursor moved past the file's end during a pause (Page Down, End) pads the file up to it, as
// the start does, so that the take goes on beside the picture.
bool Transport::TakeGoesOnAt(double seconds) {
  ITrack* armed = studio_.ArmedTrack();
  if (!armed || !studio_.Transport().recording) return true;
  try {
    armed->prepareRec(seconds);
    return true;
  } catch (const std::exception& error) {
    stop();
    controls_.Report("The recording into " + TakeName(*armed) + " cannot go on: " + error.what());
    return false;
  }
}

std::string Transport::TakeName(const ITrack& armed) {
  const std::string file = armed.OpenFileName();
  return file.empty() ? armed.CaptionText() : file;
}

bool Transport::CaptureRateAllowed(ITrack& armed) {
  const auto audio = armed.WaveAudio();
  if (!audio) return true;
  const int64_t rate = RateAtSpeed(audio->samplesPerSec, SpeedFactor());
  if (rate >= kMinCaptureRate && rate <= kMaxCaptureRate) return true;
  controls_.Report("The recording cannot start: capture at " + std::to_string(rate) + " Hz is refused (" +
                   std::to_string(audio->samplesPerSec) + " Hz at speed " + SpeedText(speed_) + "; from " +
                   std::to_string(kMinCaptureRate) + " to " + std::to_string(kMaxCaptureRate) +
                   " Hz can be captured).");
  return false;
}

void Transport::SetPaused(bool paused) {
  TransportState state = studio_.Transport();
  state.paused = paused;
  studio_.SetTransport(state);
  controls_.SetPauseDown(paused);
}

void Transport::pause() {
  ++generation_;
  SetPaused(true);
  studio_.ForEach([this](ITrack& track) { fepause(track); });
  Meter().Drain();
  Meter().Run(false);
  Meter().stopcapture();
  if (IVideo* video = Video()) {
    video->pause();
    video->startSeek(CursorMs());
  }
  if (ITrack* armed = studio_.ArmedTrack()) armed->setMMPos(timeline_.CursorSeconds());
}

// The picture's seek to the cursor is waited for by the event loop, not by the window: the rest
// of the release follows when the picture stands there, unless a stop or pause came first.
void Transport::restore() {
  ++generation_;
  SetPaused(false);
  const double seconds = timeline_.CursorSeconds();
  IVideo* video = Video();
  if (!video) {
    Release(seconds);
    return;
  }
  video->startSeek(CursorMs());
  const uint64_t release = generation_;
  video->whenCued([this, release, seconds] {
    if (release == generation_) Release(seconds);
  });
}

// The picture goes on from the cursor, which a key may have moved during the pause: so do the
// tracks and the take, or each resume would leave them further apart.
void Transport::Release(double seconds) {
  studio_.ForEach([seconds](ITrack& track) { track.setMMPos(seconds); });
  if (!TakeGoesOnAt(seconds)) return;
  try {
    Meter().startcapture();
  } catch (const std::exception& error) {
    if (studio_.Transport().recording) {
      controls_.Report("The recording cannot start: capture at " + std::to_string(Meter().CaptureRate()) +
                       " Hz is refused (" + error.what() + ").");
      stop();
      return;
    }
  }
  Meter().Run(false);
  if (IVideo* video = Video()) video->Play();
  Meter().Run(true);
  controls_.Together([this] { studio_.ForEach([this](ITrack& track) { fepause(track); }); });
}

void Transport::fepause(ITrack& track) {
  if (studio_.Transport().paused)
    track.pause();
  else
    track.restore();
}

void Transport::ferate(ITrack& track, bool record) {
  track.setrate(record && !track.RecDown() ? SpeedFactor() : 1.0);
}

void Transport::StartPlay(bool all, double seconds) {
  if (all)
    studio_.ForEach([this, seconds](ITrack& track) { playTrack(true, &track, seconds); });
  else
    playTrack(true, studio_.SelectedTrack(), seconds);
}

void Transport::playTrack(bool paused, ITrack* track, double seconds) {
  if (!track || track->IsPlaying() || track->IsRecording() || !track->prepared()) return;
  track->SetArmEnabled(false);
  track->Start(paused, seconds);
}

void Transport::stop() {
  controls_.CloseCountdown();
  controls_.SetPlayDown(false);
  controls_.SetRecLabelVisible(false);
  controls_.SetToStartEnabled(true);
  StopSync();
  prepareRec();
  controls_.SetPlayEnabled(true);
  if (controls_.AutoRewindDown()) btToStartClick();
}

void Transport::StopSync() {
  ++generation_;
  starting_ = false;
  const bool wasRecording = studio_.Transport().recording;
  std::string failure;
  studio_.SetTransport({false, false, true});
  stopwatch_.SetEnable(false);
  if (IVideo* video = Video()) {
    video->stop();
    // A release still waiting for the picture is dropped.
    video->whenCued([] {});
  }
  if (ITrack* armed = studio_.ArmedTrack(); wasRecording && armed) {
    Meter().Drain();
    Meter().stop();
    Meter().Recording(false, nullptr);
    controls_.Sleep(100);
    try {
      armed->StopRecord();
    } catch (const std::exception& error) {
      // Said once everything has stopped: the message box lets the window's events through.
      failure = "The take in " + TakeName(*armed) + " could not be finished: " + error.what();
    }
    // What the timeline shows after a take is what copy, paste and the recorder panel act on.
    studio_.selectTrack(armed);
    armed->SetStripEnabled(true);
  }
  StopPlay();
  stopwatch_.SetMMTime(timeline_.CursorSeconds());
  stopwatch_.SetEnable(true);
  controls_.enablectl(true);
  RestartMetering();
  if (!failure.empty()) controls_.Report(failure);
}

void Transport::RestartMetering() {
  if (controls_.ChosenInput() < 0 && !studio_.ArmedTrack()) return;
  try {
    Meter().start(true);
  } catch (const std::exception& error) {
    controls_.Report(error.what());
  }
}

// A take's speed stays with no track: a copy or a selection play afterwards runs at the file's
// own rate.
void Transport::StopPlay() {
  studio_.ForEach([](ITrack& track) {
    track.SetArmEnabled(true);
    track.SetStripEnabled(true);
    track.Stop();
    track.setrate(1.0);
  });
}

// During the start (its pre-roll or countdown) the pause button ends that start, as every
// other transport key does.
void Transport::btpauseClick() {
  if (starting_)
    stop();
  else if (studio_.Transport().paused)
    restore();
  else
    pause();
}

void Transport::btToStartClick() {
  timeline_.SetPosition(timeline_.issel() ? timeline_.SelStart() : 0, true);
}

bool Transport::prepareRec() {
  bool armed = false;
  studio_.ForEach([&armed](ITrack& track) { armed = armed || track.RecDown(); });
  controls_.ShowArmed(armed);
  return armed;
}

void Transport::btOriginClick() {
  const bool fixed = controls_.OriginDown();
  controls_.SetSpeedStepsEnabled(!fixed);
  if (fixed) ApplySpeed(100);
}

void Transport::StepSpeed(int step) {
  if (controls_.OriginDown()) return;
  int wanted = speed_ + step;
  if (IVideo* video = Video()) wanted = static_cast<int>(Round(video->setRate(wanted / 100.0) * 100));
  ApplySpeed(std::clamp(wanted, kMinSpeed, kMaxSpeed));
}

void Transport::ApplySpeed(int hundredths) {
  speed_ = hundredths;
  controls_.SetSpeedText(SpeedText(speed_));
  RestartCapture();
}

void Transport::RestartCapture() {
  Meter().stopcapture();
  Meter().setSpeed(SpeedFactor());
  try {
    Meter().startcapture();
  } catch (const std::exception& error) {
    controls_.Report(error.what());
  }
}

void Transport::btwait0Click(int seconds) {
  countdown_ = seconds;
  controls_.SetCountdownCaption(std::to_string(seconds));
}

void Transport::srcselClick() {
  const int input = controls_.ChosenInput();
  if (input < 0) return;
  Meter().stop();
  try {
    const auto [left, right] = inputs_.GetVolume(input);
    controls_.SetFader(0, FaderOfLevel(left));
    controls_.SetFader(1, FaderOfLevel(right));
    inputs_.SetVolume(input, left, right);
  } catch (const std::exception&) {
    // A mixer call that fails is not reported; the meter captures from what is chosen now.
  }
  try {
    Meter().start(true);
  } catch (const std::exception& error) {
    controls_.Report(error.what());
  }
}

// With no input chosen there is no connection to set.
void Transport::tvolRClick() {
  const int input = controls_.ChosenInput();
  if (input < 0) return;
  try {
    inputs_.SetVolume(input, LevelOfFader(controls_.Fader(0)), LevelOfFader(controls_.Fader(1)));
  } catch (const std::exception&) {
    // Not reported, as every failing mixer call.
  }
}

void Transport::tvolLmousemove(int movedSide) {
  if (controls_.LockInputDown()) controls_.SetFader(1 - movedSide, controls_.Fader(movedSide));
  tvolRClick();
}

void Transport::btLockInputClick() {
  if (controls_.LockInputDown()) controls_.SetFader(1, controls_.Fader(0));
}

void Transport::TakeFault(const std::string& reason) {
  if (!studio_.Transport().recording) return;
  ITrack* armed = studio_.ArmedTrack();
  const std::string track = armed ? armed->CaptionText() : "the armed track";
  stop();
  if (OnTakeFault) {
    OnTakeFault(reason);
    return;
  }
  controls_.Report("The recording into " + track + " stopped: " + reason +
                   ". What was recorded until then is kept.");
}

void Transport::peakProgress(int64_t /*bytes*/, uint32_t levels, double seconds) {
  ITrack* armed = studio_.ArmedTrack();
  if (!armed) return;
  armed->TakeAppended();
  if (studio_.SelectedTrack() != armed) return;
  const int64_t column = timeline_.mmToPos(seconds);
  if (column == lastRecordedColumn_) return;
  const int left = WSampleLeft(levels) / 250;
  const int right = WSampleRight(levels) / 250;
  for (int64_t each = lastRecordedColumn_ + 1; each <= column; ++each) {
    const int at = static_cast<int>(each);
    armed->setrec(at, ColumnValue(armed->getrec(at)).WithPeaks(left, right).Bits());
  }
  timeline_.drawitems(static_cast<int>(lastRecordedColumn_), static_cast<int>(column));
  lastRecordedColumn_ = column;
}
