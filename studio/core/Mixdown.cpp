#include "studio/core/Mixdown.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "audio/Wave.h"
#include "platform/core/FileStream.h"
#include "platform/core/Paths.h"
#include "platform/core/PendingFile.h"
#include "platform/core/ScopeGuard.h"
#include "studio/core/avistrm.h"

namespace {

// The data bytes of a recorded mix.
int64_t MixBytes(const std::string& fileName) {
  TWaveFileStream wave(fileName, fmOpenRead | fmShareDenyWrite);
  wave.Open(false);
  return wave.GetSize();
}

TrackAudio FormatOf(const std::string& fileName) {
  TWaveFileStream wave(fileName, fmOpenRead | fmShareDenyWrite);
  wave.Open(false);
  const TWaveFormat format = wave.FormatRecord();
  return TrackAudio{format.channels, format.bitsPerSample, int(format.samplesPerSec)};
}

void MakeEmptyWave(const std::string& fileName, const TrackAudio& format) {
  TWaveFileStream wave(fileName, fmCreate);
  wave.SetPCMFormat(uint32_t(format.samplesPerSec), uint16_t(format.bitsPerSample),
                    uint16_t(format.channels));
  wave.Open(true);
  wave.Close();
}

}  // namespace

std::string MixedVideoName(const std::string& videoPath) { return ChangeFileExt(videoPath, "") + "_sv.avi"; }

Mixdown::Mixdown(Ports ports)
    : studio_(ports.studio),
      transport_(ports.transport),
      controls_(ports.controls),
      window_(ports.window),
      videoPath_(std::move(ports.videoPath)) {}

void Mixdown::createfinal() {
  if (running_ || projectname.empty()) return;
  mixPath_ = ChangeFileExt(projectname, ".wav");
  const std::string video = VideoPath();
  // The track would make the file afresh over the video it is to be mixed against.
  if (!video.empty() && SameFile(mixPath_, video)) {
    window_.ReportError("The mix cannot be written to " + mixPath_ + ": that file is the project's video.");
    return;
  }
  ITrack* selected = studio_.SelectedTrack();
  ITrack* track = studio_.AddTrack("final", TrackType::Mixdown);
  if (!track) return;
  running_ = true;
  closeRequested_ = false;
  takeFailure_.clear();
  const ScopedValue<std::function<void(const std::string&)>> faults{
      transport_.OnTakeFault, [this](const std::string& reason) { takeFailure_ = reason; }};
  std::unique_ptr<PendingFile> mix;
  bool opened = false;
  std::string failure;
  try {
    mix = std::make_unique<PendingFile>(mixPath_);
    studio_.setPos(0);
    if (ITrack* armed = studio_.ArmedTrack()) {
      armed->SetRec(false);
      armed->RecordButtonClick();
    }
    opened = OpenMix(*track, mix->Name());
    if (opened) Record(*track);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  Finish(*track, selected);
  running_ = false;
  if (!failure.empty()) {
    window_.ReportError("The mix into " + mixPath_ + " stopped: " + failure + ". " + Unchanged());
    return;
  }
  if (closeRequested_) {
    window_.CloseWindow();
    return;
  }
  if (!takeFailure_.empty()) {
    window_.ReportError("The mix into " + mixPath_ + " stopped: " + takeFailure_ + ". " + Unchanged());
    return;
  }
  if (opened) Keep(*mix);
}

// Without an earlier mix the new-recording dialog asks for the format under the mix's own name;
// the empty file it makes there gives way to the pending one, whatever happens.
bool Mixdown::OpenMix(ITrack& track, const std::string& pending) {
  if (WaveFileHoldsRecording(mixPath_)) {
    MakeEmptyWave(pending, FormatOf(mixPath_));
  } else {
    const ScopeGuard removeEmpty{[this] {
      std::error_code ignored;
      std::filesystem::remove(mixPath_, ignored);
    }};
    track.setTrack(mixPath_);
    const std::optional<TrackAudio> format = track.WaveAudio();
    if (!track.prepared() || track.OpenFileName().empty() || !format) return false;
    MakeEmptyWave(pending, *format);
  }
  track.OpenFile(pending);
  return true;
}

void Mixdown::Record(ITrack& track) {
  track.SetRec(true);
  track.RecordButtonClick();
  if (studio_.ArmedTrack() != &track) throw std::runtime_error("its file gives no recording format");
  controls_.SetPlayDown(true);
  transport_.startrec();
  controls_.Sleep(100);
  controls_.ProcessMessages();
  while (controls_.PlayDown()) {
    controls_.ProcessMessages();
    controls_.Sleep(20);
    studio_.mmtTimer();
  }
}

// The track may be half armed, and the transport half started, when an error cut the mixdown
// short.
void Mixdown::Finish(ITrack& track, ITrack* selected) {
  const TransportState& state = studio_.Transport();
  if (state.playing || state.recording || controls_.PlayDown()) transport_.stop();
  window_.EnableWindow();
  if (track.RecDown()) {
    track.SetRec(false);
    track.RecordButtonClick();
  }
  studio_.Disarm();
  studio_.selectTrack(selected);
  studio_.FreeTrack(&track);
}

// A take that appended nothing (stopped during its start, or its capture refused, which the
// transport has said) leaves no trace.
void Mixdown::Keep(PendingFile& mix) {
  try {
    if (MixBytes(mix.Name()) == 0) return;
    mix.Commit();
  } catch (const std::exception& error) {
    window_.ReportError("The mix could not be saved as " + mixPath_ + ": " + error.what() + ". " +
                        Unchanged());
    return;
  }
  Announce();
}

std::string Mixdown::Unchanged() const { return mixPath_ + " was left as it was."; }

void Mixdown::Announce() {
  window_.Inform(window_.FinishText() + "\n" + mixPath_);
  linkAvi();
}

void Mixdown::RequestClose() {
  if (!running_) return;
  closeRequested_ = true;
  transport_.stop();
}

void Mixdown::linkAvi() {
  const std::string video = VideoPath();
  if (video.empty() || !FileExists(video)) return;
  try {
    TAVI avi(video);
    if (avi.result() != 0) return;
    if (!window_.Ask(window_.QuestionText())) return;
    avi.addaudio(mixPath_);
    const std::string output = MixedVideoName(video);
    avi.SaveAs(output);
    window_.Inform(window_.FinishText() + "\n" + output);
  } catch (const std::exception& error) {
    window_.ReportError(error.what());
  }
}
