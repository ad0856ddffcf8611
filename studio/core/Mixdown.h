#pragma once
#include <functional>
#include <string>

#include "studio/core/StudioController.h"
#include "studio/core/Transport.h"

// What the mixdown shows and asks on the main window. Every box is captioned "Output".
class IMixdownWindow {
public:
  virtual ~IMixdownWindow() = default;
  // The texts of the hidden labels msgFinish and questAvi, which the caption dictionary may
  // have replaced.
  virtual std::string FinishText() const = 0;
  virtual std::string QuestionText() const = 0;
  virtual void Inform(const std::string& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Ask(const std::string& text) = 0;
  virtual void ReportError(const std::string& text) = 0;
  // The main window and its client panel take input again.
  virtual void EnableWindow() = 0;
  // Closes the window as the user asked during the mixdown.
  virtual void CloseWindow() = 0;
};

// The name of the video copy that carries the mix: beside the video, "_sv.avi" in place of its
// extension.
std::string MixedVideoName(const std::string& videoPath);

// The project's final sound, recorded rather than computed: a temporary wave track "final"
// records the chosen recording input into the project's ".wav" while every track plays from
// the start; then, for a project with a video, the mix may go into a copy of the video.
class Mixdown {
public:
  struct Ports {
    StudioController& studio;
    Transport& transport;
    ITransportControls& controls;
    IMixdownWindow& window;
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
  // Arms the temporary track and records until the transport stops.
  void Record(ITrack& track);
  // Leaves the studio as it was before the mixdown, whatever stopped it.
  void Finish(ITrack& track, ITrack* selected, bool recorded);

  StudioController& studio_;
  Transport& transport_;
  ITransportControls& controls_;
  IMixdownWindow& window_;
  std::function<std::string()> videoPath_;
  std::string mixPath_;
  bool running_ = false;
  bool closeRequested_ = false;
};
