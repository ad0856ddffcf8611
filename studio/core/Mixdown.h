#pragma once
#include <functional>
#include <optional>
#include <string>

#include "studio/core/StudioController.h"
#include "studio/core/Transport.h"

class PendingFile;

// What the mixdown shows and asks on the main window. Every box is captioned "Output".
class IMixdownWindow {
public:
  virtual ~IMixdownWindow() = default;
  // The texts of the hidden labels msgFinish and questAvi, which the caption dictionary may
  // have replaced.
  virtual std::string FinishText() const = 0;
  virtual std::string QuestionText() const = 0;
  virtual void Inform(const std::string& text) = 0;
  // A Yes/No question, Yes the default; true for Yes.
  virtual bool Ask(const std::string& text) = 0;
  virtual void ReportError(const std::string& text) = 0;
  // The main window and its client panel take input again.
  virtual void EnableWindow() = 0;
  // Closes the window as the user asked during the mixdown.
  virtual void CloseWindow() = 0;
  // The recording-input list shows that item (-1: none), firing nothing.
  virtual void ShowInput(int index) = 0;
};

// The name of the video copy that carries the mix: beside the video, "_sv.avi" in place of its
// extension.
std::string MixedVideoName(const std::string& videoPath);

// The project's final sound, recorded rather than computed: a temporary wave track "final"
// records the chosen recording input while every track plays from the start; then, for a
// project with an AVI video, the mix may go into a copy of the video. The take goes into a file
// beside the project's ".wav", which replaces that file only once the take holds sound: a mix
// that failed, stopped before it began or was killed leaves the earlier mix as it was.
class Mixdown {
public:
  struct Ports {
    StudioController& studio;
    Transport& transport;
    ITransportControls& controls;
    IMixdownWindow& window;
    IMixerInputs& inputs;
    // The project's video file; empty for a sound-only project.
    std::function<std::string()> videoPath;
  };
  explicit Mixdown(Ports ports);

  void createfinal();
  void linkAvi();
  // The project path with ".wav", kept after the mixdown.
  const std::string& MixPath() const { return mixPath_; }
  // The mix loop runs.
  bool Running() const { return running_; }
  // A close asked for while the mix loop runs: the transport stops, and the window closes once
  // the loop has ended.
  void RequestClose();

private:
  // The recording input as the studio had it: the list's item and the two faders.
  struct InputChoice {
    int index = -1;
    int faders[2] = {0, 0};
  };

  // When the chosen input does not hear the studio's output, asks whether to record its monitor
  // instead; answers the choice to go back to after the mix when the monitor was taken.
  std::optional<InputChoice> OfferMonitor();
  void RestoreInput(const InputChoice& earlier);
  // Opens the temporary track on the pending file; false when the user cancelled the format.
  bool OpenMix(ITrack& track, const std::string& pending);
  // Arms the temporary track and records until the transport stops.
  void Record(ITrack& track);
  // Leaves the studio as it was before the mixdown, whatever stopped it.
  void Finish(ITrack& track, ITrack* selected, ITrack* armed);
  // Says how the mix ended; mix: the pending file of a take that ran (none when the format was
  // not given).
  void Conclude(const std::string& failure, PendingFile* mix);
  // The pending file replaces the mix when it holds sound; says what became of it.
  void Keep(PendingFile& mix);
  void Announce();
  std::string VideoPath() const { return videoPath_ ? videoPath_() : ""; }
  std::string Unchanged() const;

  StudioController& studio_;
  Transport& transport_;
  ITransportControls& controls_;
  IMixdownWindow& window_;
  IMixerInputs& inputs_;
  std::function<std::string()> videoPath_;
  std::string mixPath_;
  // What the mix is recorded from, as the user knows it.
  std::string inputName_;
  // Why the take stopped on a fault; empty when it did not.
  std::string takeFailure_;
  bool running_ = false;
  bool closeRequested_ = false;
};
