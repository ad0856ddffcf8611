#include "studio/core/Mixdown.h"

#include <exception>
#include <memory>

#include "platform/core/Paths.h"
#include "studio/core/avistrm.h"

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
  const std::string video = videoPath_ ? videoPath_() : "";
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
  bool recorded = false;
  std::string failure;
  try {
    studio_.setPos(0);
    if (ITrack* armed = studio_.ArmedTrack()) {
      armed->SetRec(false);
      armed->RecordButtonClick();
    }
    track->setTrack(mixPath_);
    if (track->prepared() && !track->OpenFileName().empty()) {
      Record(*track);
      recorded = true;
    }
  } catch (const std::exception& error) {
    failure = error.what();
  }
  Finish(*track, selected, recorded && failure.empty());
  running_ = false;
  if (!failure.empty()) {
    window_.ReportError("The mix into " + mixPath_ + " stopped: " + failure);
    return;
  }
  if (closeRequested_) {
    window_.CloseWindow();
    return;
  }
  if (!recorded) return;
  window_.Inform(window_.FinishText() + "\n" + mixPath_);
  linkAvi();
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
void Mixdown::Finish(ITrack& track, ITrack* selected, bool recorded) {
  const TransportState& state = studio_.Transport();
  if (state.playing || state.recording || controls_.PlayDown()) transport_.stop();
  window_.EnableWindow();
  if (track.RecDown()) {
    track.SetRec(false);
    track.RecordButtonClick();
  }
  studio_.Disarm();
  // The mix is the whole file: an older mix that ran longer must not go on behind it.
  if (recorded) {
    try {
      track.CutAfterTake();
    } catch (const std::exception& error) {
      window_.ReportError("The mix in " + mixPath_ + " could not be cut to its length: " + error.what());
    }
  }
  studio_.selectTrack(selected);
  studio_.FreeTrack(&track);
}

void Mixdown::RequestClose() {
  if (!running_) return;
  closeRequested_ = true;
  transport_.stop();
}

void Mixdown::linkAvi() {
  const std::string video = videoPath_ ? videoPath_() : "";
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
