#include "studio/core/Mixdown.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "audio/Wave.h"
#include "platform/avi/AviFile.h"
#include "platform/core/FileStream.h"
#include "platform/core/Paths.h"
#include "platform/core/PendingFile.h"
#include "platform/core/ScopeGuard.h"
#include "studio/core/avistrm.h"

namespace {

// What a recorded mix holds: its data bytes, and whether every one of them is digital silence
// (0, or 128 for 8-bit samples).
struct MixContent {
  int64_t bytes = 0;
  bool silent = true;
};

MixContent ReadMix(const std::string& fileName) {
  TWaveFileStream wave(fileName, fmOpenRead | fmShareDenyWrite);
  wave.Open(false);
  MixContent content{wave.GetSize(), true};
  const uint8_t silence = wave.FormatRecord().bitsPerSample == 8 ? 128 : 0;
  std::vector<uint8_t> block(1 << 16);
  for (int32_t got; content.silent && (got = wave.Read(block.data(), int32_t(block.size()))) > 0;)
    content.silent =
        std::all_of(block.begin(), block.begin() + got, [silence](uint8_t b) { return b == silence; });
  return content;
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

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string MixedVideoName(const std::string& videoPath) { return ChangeFileExt(videoPath, "") + "_sv.avi"; }

Mixdown::Mixdown(Ports ports)
    : studio_(ports.studio),
      transport_(ports.transport),
      controls_(ports.controls),
      window_(ports.window),
      inputs_(ports.inputs),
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
  const std::optional<InputChoice> earlierInput = OfferMonitor();
  ITrack* selected = studio_.SelectedTrack();
  ITrack* armed = studio_.ArmedTrack();
  ITrack* track = studio_.AddTrack("final", TrackType::Mixdown);
  if (!track) {
    if (earlierInput) RestoreInput(*earlierInput);
    return;
  }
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
    if (armed) {
      armed->SetRec(false);
      armed->RecordButtonClick();
    }
    opened = OpenMix(*track, mix->Name());
    if (opened) Record(*track);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  Finish(*track, selected, armed);
  if (earlierInput) RestoreInput(*earlierInput);
  running_ = false;
  Conclude(failure, opened ? mix.get() : nullptr);
}

void Mixdown::Conclude(const std::string& failure, PendingFile* mix) {
  const auto stopped = [this](const std::string& why) {
    window_.ReportError("The mix into " + mixPath_ + " stopped: " + why + ". " + Unchanged());
  };
  if (!failure.empty())
    stopped(failure);
  else if (closeRequested_)
    window_.CloseWindow();
  else if (!takeFailure_.empty())
    stopped(takeFailure_);
  else if (mix)
    Keep(*mix);
}

std::optional<Mixdown::InputChoice> Mixdown::OfferMonitor() {
  const int chosen = controls_.ChosenInput();
  std::vector<std::string> names;
  int monitor = -1;
  try {
    names = inputs_.InputNames();
    monitor = inputs_.StudioMonitor();
  } catch (const std::exception&) {
    // Without the list of inputs there is nothing to offer: the mix records what it is given.
  }
  const auto nameOf = [&names](int index) {
    return index >= 0 && size_t(index) < names.size() ? Quoted(names[size_t(index)])
                                                      : std::string("the sound server's default input");
  };
  inputName_ = nameOf(chosen);
  if (monitor < 0 || size_t(monitor) >= names.size() || chosen == monitor) return std::nullopt;
  const std::string question =
      "The mix records what the chosen input hears: " + inputName_ +
      ", which is not the monitor of the studio's output. Record the mix from " + nameOf(monitor) +
      ", which hears what the studio plays?\n\nNo records it from " + inputName_ + ".";
  if (!window_.Ask(question)) return std::nullopt;
  const InputChoice earlier{chosen, {controls_.Fader(0), controls_.Fader(1)}};
  window_.ShowInput(monitor);
  transport_.srcselClick();
  inputName_ = nameOf(monitor);
  return earlier;
}

void Mixdown::RestoreInput(const InputChoice& earlier) {
  window_.ShowInput(earlier.index);
  try {
    inputs_.SelectInput(earlier.index);
  } catch (const std::exception& error) {
    window_.ReportError("The recording input chosen before the mix cannot be chosen again: " +
                        std::string(error.what()));
  }
  controls_.SetFader(0, earlier.faders[0]);
  controls_.SetFader(1, earlier.faders[1]);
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
// short. The temporary track goes before the voice track is armed again, so that the level
// meter ends up pointing at the voice track.
void Mixdown::Finish(ITrack& track, ITrack* selected, ITrack* armed) {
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
  if (armed) {
    armed->SetRec(true);
    armed->RecordButtonClick();
  } else {
    // The disarm let go of the capture that the transport's stop had started again.
    transport_.RestartMetering();
  }
}

// A take that appended nothing (stopped during its start, or its capture refused, which the
// transport has said) leaves no trace.
void Mixdown::Keep(PendingFile& mix) {
  try {
    const MixContent content = ReadMix(mix.Name());
    if (content.bytes == 0) return;
    if (content.silent) {
      window_.ReportError("The mix is silent: " + inputName_ + " heard nothing while the tracks played. " +
                          Unchanged());
      return;
    }
    mix.Commit();
  } catch (const std::exception& error) {
    window_.ReportError("The mix could not be saved as " + mixPath_ + ": " + error.what() + ". " +
                        Unchanged());
    return;
  }
  Announce();
}

std::string Mixdown::Unchanged() const { return mixPath_ + " was left as it was."; }

// Only an AVI video takes the mix into a copy: for another the box says so instead of offering it.
void Mixdown::Announce() {
  const std::string video = VideoPath();
  std::string text = window_.FinishText() + "\n" + mixPath_;
  if (!video.empty() && FileExists(video) && !IsAviFile(video))
    text += "\n\nThe mix can be put into a copy of the video only when the video is an AVI file; " + video +
            " is not one.";
  window_.Inform(text);
  linkAvi();
}

void Mixdown::RequestClose() {
  if (!running_) return;
  closeRequested_ = true;
  transport_.stop();
}

void Mixdown::linkAvi() {
  const std::string video = VideoPath();
  if (video.empty() || !FileExists(video) || !IsAviFile(video)) return;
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
