#include "studio/core/StudioController.h"

#include <algorithm>
#include <exception>

#include "platform/core/IniFile.h"
#include "platform/sound/AudioBackend.h"
#include "studio/core/DisplayNumbers.h"

std::string projectname;

namespace {

// Stand-ins until the window is given the real meter and display: silence, nothing drawn.
class SilentMeter : public ILevelMeter, public IPeakDisplay {
public:
  int Level(int) override { return 0; }
  void setFormat(const TrackAudio&) override {}
  void setStream(ITrack*) override {}
  void start(bool) override {}
  void stop() override {}
  void Recording(bool, ITrack*) override {}
  void Run(bool) override {}
  void setSpeed(double) override {}
  void startcapture() override {}
  void stopcapture() override {}
  void Drain() override {}
  int CaptureRate() const override { return 0; }
  bool Capturing() const override { return false; }
  void drawPeak(int, int) override {}
};
SilentMeter silentMeter;

bool KnownType(TrackType type) {
  switch (type) {
    case TrackType::Bare:
    case TrackType::Wave:
    case TrackType::Audio:
    case TrackType::Video:
    case TrackType::Mixdown: return true;
  }
  return false;
}

std::string ChannelsText(const TrackAudio& audio) { return audio.channels < 2 ? "MONO  " : "STEREO "; }

}  // namespace

TrackRowLook RowLook(const ITrack& track) {
  TrackRowLook look;
  if (!track.active())
    look.icon = 0;
  else if (track.RecDown())
    look.icon = 3;
  else if (track.PlayDown())
    look.icon = 2;
  else
    look.icon = 1;
  if (track.RecDown())
    look.ink = TrackRowLook::Ink::Red;
  else if (track.PlayDown())
    look.ink = TrackRowLook::Ink::Yellow;
  else if (!track.active())
    look.ink = TrackRowLook::Ink::Gray;
  return look;
}

StudioController::StudioController(Ports ports, StudioCommands commands, std::string settingsFile)
    : maker_(ports.maker),
      timeline_(ports.timeline),
      list_(ports.list),
      panel_(ports.panel),
      clock_(ports.clock),
      commands_(std::move(commands)),
      settingsFile_(std::move(settingsFile)),
      meter_(silentMeter, [this] { WakeLoop(); }),
      peakDisplay_(&silentMeter) {}

void StudioController::SetLevelMeter(ILevelMeter* meter) {
  meter_.Watch(meter ? *meter : silentMeter);
  WakeLoop();
}

void StudioController::SetPeakDisplay(IPeakDisplay* display) {
  peakDisplay_ = display ? display : &silentMeter;
}

void StudioController::Start(IMixerInputs& inputs) {
  list_.ClearRows();
  rows_.clear();
  for (int i = 1; i <= 8; ++i) AddTrack("TRACK " + std::to_string(i), TrackType::Wave);
  videoTrack_ = AddTrack("VIDEO", TrackType::Video);
  std::vector<std::string> names;
  try {
    names = inputs.InputNames();
  } catch (const std::exception& error) {
    if (commands_.showStatus)
      commands_.showStatus(std::string("The recording inputs cannot be listed: ") + error.what());
  }
  for (std::string& name : names) name = CutDescription(name);
  panel_.SetInputs(names);
}

ITrack* StudioController::AddTrack(const std::string& name, TrackType type) {
  if (!KnownType(type)) return lastMade_;
  ITrack* track = maker_.MakeTrack(type, TrackCount() + 1);
  if (!track) return lastMade_;
  track->SetCaptionText(name);
  track->SetTrackEvent([this](ITrack* sender, TrackEventCode code) { onTrack(sender, code); });
  if (type != TrackType::Mixdown) {
    rows_.push_back(track);
    list_.AddRow(name);
  }
  lastMade_ = track;
  return track;
}

void StudioController::FreeTrack(ITrack* track) {
  if (!track || HasRow(track)) return;
  if (armed_ == track) Disarm();
  if (selected_ == track) selected_ = nullptr;
  if (lastMade_ == track) lastMade_ = nullptr;
  maker_.FreeTrack(track);
}

ITrack* StudioController::Track(int index) const {
  if (index < 0 || index >= TrackCount()) return nullptr;
  return rows_[static_cast<size_t>(index)];
}

void StudioController::ForEach(const std::function<void(ITrack&)>& routine) const {
  for (ITrack* track : rows_)
    if (track) routine(*track);
}

bool StudioController::HasRow(const ITrack* track) const {
  return std::find(rows_.begin(), rows_.end(), track) != rows_.end();
}

// A track without a row (the mixdown's) is never selected: it is freed behind the window's
// back when the mixdown ends.
void StudioController::selectTrack(ITrack* track) {
  if (!track || !HasRow(track)) return;
  for (int row = 0; row < TrackCount(); ++row) {
    if (rows_[static_cast<size_t>(row)] == track)
      list_.SetCurrentRow(row);
    else
      rows_[static_cast<size_t>(row)]->SetCaptionLit(false);
  }
  if (track != selected_ && commands_.playSel) commands_.playSel(false);
  selected_ = track;
  track->SetCaptionLit(true);
  // A track without a wave format (the video's sound) shows no figures rather than those of the
  // track selected before it.
  if (auto audio = track->WaveAudio())
    ShowStreamTexts(*audio);
  else
    ClearRecorderTexts();
  panel_.SetText(RecorderText::Track, track->CaptionText());
  timeline_.ShowTrackScale(track);
  // Moving the armed track while it records would put the next captured blocks elsewhere.
  bool recordingInto = track == armed_ && transport_.recording;
  if (!track->IsPlaying() && !recordingInto) track->setMMPos(timeline_.CursorSeconds());
}

void StudioController::ShowStreamTexts(const TrackAudio& audio) {
  panel_.SetText(RecorderText::Info, ChannelsText(audio) + std::to_string(audio.bitsPerSample) + "bit  " +
                                         FormatFixed(audio.samplesPerSec / 1000.0, 2, 1) + "kHz");
  panel_.SetText(RecorderText::Length, " " + FormatFixed(audio.seconds, 1, 0) + "s");
  panel_.SetText(RecorderText::Size, " " + FormatFixed(audio.bytes / 1e6, 1, 1) + "MB");
}

void StudioController::ClearRecorderTexts() {
  panel_.SetText(RecorderText::Info, "-----        ");
  panel_.SetText(RecorderText::Length, " ----");
  panel_.SetText(RecorderText::Size, " ----");
}

void StudioController::ShowArmedTexts(const TrackAudio& audio) {
  panel_.SetText(RecorderText::Info, ChannelsText(audio) + std::to_string(audio.bitsPerSample) + "bit " +
                                         FormatFixed(audio.samplesPerSec / 1000.0, 1, 1) + "kHz");
}

void StudioController::onTrack(ITrack* track, TrackEventCode code) {
  if (!track) return;
  Call(commands_.prepareRec);
  switch (code) {
    case TrackEventCode::Select: selectTrack(track); break;
    case TrackEventCode::PlaySwitchedOn: {
      int row = track->TrackNumber() - 1;
      if (HasRow(track) && row < TrackCount()) list_.SetRowChecked(row, track->PlayDown());
      break;
    }
    case TrackEventCode::RecordDisarmed:
      ShowDisarmedTexts();
      armed_ = nullptr;
      break;
    case TrackEventCode::RecordArmed:
      panel_.SetText(RecorderText::Track, track->CaptionText());
      if (track->Kind() != TrackKind::Wave) return;
      if (track->prepared()) {
        armed_ = nullptr;
        if (!track->WaveAudio()) return;
        ArmFrom(*track);
      }
      break;
    case TrackEventCode::AutomationWritten: timeline_.ShowTrackScale(track); break;
    case TrackEventCode::FileSet: try { meter_.start(true);
      } catch (const std::exception& error) {
        Report(error);  // the file is set all the same
      }
      Call(commands_.saveProject);
      break;
    case TrackEventCode::FileChoosing: meter_.stop(); break;
    case TrackEventCode::FileOpened: Call(commands_.saveProject); break;
  }
  Refresh(*track);
}

void StudioController::ShowDisarmedTexts() {
  panel_.SetText(RecorderText::Track, "NONE");
  panel_.SetText(RecorderText::Info, std::string(40, '.'));
  panel_.SetText(RecorderText::Length, "");
  panel_.SetText(RecorderText::Size, "");
}

void StudioController::Disarm() {
  if (armed_) {
    armed_->SetRec(false);
    ShowDisarmedTexts();
  }
  armed_ = nullptr;
  meter_.setStream(nullptr);
}

void StudioController::ArmFrom(ITrack& track) {
  TrackAudio audio = *track.WaveAudio();
  armed_ = &track;
  meter_.setFormat(audio);
  meter_.setStream(&track);
  try {
    meter_.start(true);
  } catch (const std::exception& error) {
    Report(error);
  }
  ShowArmedTexts(audio);
  ForEach([&track](ITrack& each) { each.SetRec(&each == &track); });
  panel_.SetText(RecorderText::Length, FormatFixed(audio.seconds, 1, 0) + "s");
  panel_.SetText(RecorderText::Size, FormatFixed(audio.bytes / 1e6, 1, 1) + "MB");
}

void StudioController::Refresh(const ITrack& track) {
  list_.RepaintRows();
  if (HasRow(&track)) list_.SetCurrentRow(track.TrackNumber() - 1);
}

void StudioController::Report(const std::exception& error) {
  if (commands_.reportError) commands_.reportError(error.what());
}

void StudioController::ShowTrackRows() {
  for (int row = 0; row < TrackCount(); ++row)
    list_.SetRowChecked(row, rows_[static_cast<size_t>(row)]->PlayDown());
  list_.RepaintRows();
}

void StudioController::tapeClick() {
  ITrack* track = Track(list_.CurrentRow());
  if (!track || !track->active()) return;
  selectTrack(track);
  list_.RepaintRows();
}

void StudioController::tapeClickCheck() {
  int row = list_.CurrentRow();
  ITrack* track = Track(row);
  if (!track) return;
  if (!track->active()) {
    list_.SetRowChecked(row, false);
    return;
  }
  selectTrack(track);
  track->SetPlayDown(list_.RowChecked(row));
}

// The clock: the video when one is loaded, else the armed track, else the selected track
// while it plays its data, else the first wave track that does, else the steady clock, which
// carries the cursor on to the end when every file has run out before it.
double StudioController::ClockSeconds() {
  if (video_->getlen() >= 2) return static_cast<double>(video_->fpos()) / 1000.0;
  if (armed_) return armed_->getMMPos();
  double seconds = 0;
  if (selected_ && PlaysData(*selected_, seconds)) return seconds;
  for (ITrack* track : rows_)
    if (track->Kind() == TrackKind::Wave && PlaysData(*track, seconds)) return seconds;
  return SteadySeconds();
}

bool StudioController::PlaysData(ITrack& track, double& seconds) {
  if (!track.IsPlaying()) return false;
  seconds = track.getMMPos();
  auto audio = track.WaveAudio();
  return !audio || seconds < audio->seconds;
}

double StudioController::SteadySeconds() {
  return steadyRunning_ ? steadyBase_ + (clock_.Now() - steadyStart_) : steadyBase_;
}

void StudioController::SetTransport(TransportState state) {
  bool wasRunning = Running();
  bool wasStopped = !transport_.playing && !transport_.recording;
  if (wasRunning) steadyBase_ = SteadySeconds();
  transport_ = state;
  // The transport starts paused and then releases: the start, not the release, sets the base.
  if (wasStopped && (state.playing || state.recording)) steadyBase_ = timeline_.CursorSeconds();
  steadyRunning_ = Running();
  if (!wasRunning && steadyRunning_) steadyStart_ = clock_.Now();
  WakeLoop();
}

// Stopped, with no input metered, a tick would only draw the same levels again: the loop rests,
// and with it the program.
bool StudioController::LoopWanted() const {
  return transport_.playing || transport_.recording || meter_.Capturing();
}

// The gate takes the clock's column as a tick while stopped would have: the columns between
// where the loop rested and where the transport starts were never played.
void StudioController::WakeLoop() {
  if (loopRunning_ || !LoopWanted()) return;
  loopRunning_ = true;
  if (video_) lastAppliedColumn_ = timeline_.mmToPos(ClockSeconds());
  if (commands_.runLoop) commands_.runLoop(true);
}

void StudioController::mmtTimer() {
  ++ticks_;
  if (!video_) return;
  Tick();
  if (!loopRunning_ || LoopWanted()) return;
  loopRunning_ = false;
  if (commands_.runLoop) commands_.runLoop(false);
}

void StudioController::Tick() {
  int column = timeline_.mmToPos(ClockSeconds());
  peakDisplay_->drawPeak(meter_.Level(0), meter_.Level(1));
  if (column == lastAppliedColumn_) return;
  const int previous = lastAppliedColumn_;
  lastAppliedColumn_ = column;
  if (!Running()) return;
  // A late tick skips columns: they get what the tracks apply now, or recorded automation would
  // have holes that play at full volume. A jump of more than a second is a seek, not a delay.
  int first = column;
  if (previous >= 0 && column > previous && column - previous <= timeline_.mmToPos(1.0)) first = previous + 1;
  for (int c = first; c <= column; ++c) ForEach([c](ITrack& track) { track.sync(c); });
  timeline_.SetPosition(column, true);
  timeline_.drawitems(column - 1, column);
  int limit = timeline_.issel() ? timeline_.SelStop() : timeline_.getLen() - 1;
  if (column >= limit) Call(commands_.stopTransport);
}

void StudioController::Timer2Timer() {
  if (transport_.recording) {
    panel_.SetRecLabelVisible(!panel_.RecLabelVisible());
    return;
  }
  panel_.SetRecLabelVisible(false);
  if (!transport_.playing) Call(commands_.updateTools);
}

bool StudioController::CloseQuery() {
  if (transport_.playing || transport_.recording) Call(commands_.stopTransport);
  // A failed save would lose the marks and automation held only in memory: the user decides.
  return Call(commands_.saveProject) || (commands_.closeUnsaved && commands_.closeUnsaved());
}

void StudioController::Shutdown(const std::string& projectPath) {
  try {
    TIniFile settings(settingsFile_);
    settings.WriteString("SETTINGS", "LASTPROJECT", projectPath);
  } catch (const std::exception& error) {
    Report(error);
  }
}
