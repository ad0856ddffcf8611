#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class StudioController;
class TCustomIniFile;
class TProjectFile;
class TFileDialog;
class TVWScale;
class IVideo;
class IMixerInputs;

// Project types as the project file stores them.
constexpr int kSoundProject = 173;
constexpr int kVideoProject = 221;
// The length a new sound project proposes, and the longest the length dialog offers
// (99 minutes 59 seconds).
constexpr int kNewProjectLengthMs = 30000;
constexpr int kLongestProjectMs = 5999000;

// What the project commands change on the main window beyond the tracks and the timeline.
class IProjectWindow {
public:
  virtual ~IProjectWindow() = default;
  virtual void SetWindowCaption(const std::string& caption) = 0;
  // The recording input chosen in the input list; -1 when none.
  virtual int ChosenInput() const = 0;
  // Chooses without applying the input to the sound card; an index outside the list chooses
  // none.
  virtual void ChooseInput(int index) = 0;
  // The names in the input list, in its order.
  virtual std::vector<std::string> ListedInputs() const = 0;
  virtual void ShowVideoArea(bool visible) = 0;
  // The hidden label of the top bar that names the project's video.
  virtual void SetVideoName(const std::string& name) = 0;
  virtual void FocusTimeline() = 0;
};

// The dialogs the commands ask through: the new project's file, the project to open, the
// video to dub, and the length of a new project (name and proposed length in, chosen length
// out, in milliseconds).
struct ProjectDialogs {
  TFileDialog& saveprj;
  TFileDialog& Openprj;
  TFileDialog& openv;
  std::function<int(const std::string& name, int ms)> askLength;
};

// The main window's project: the project file with its video, settings and tracks, and the
// commands that create, open and save it. The current project's path is the program-wide
// projectname. A save that fails is reported in a message box and leaves the old file as it
// was.
class ProjectCommands {
public:
  struct Ports {
    StudioController& studio;
    TVWScale& timeline;
    IVideo& video;
    IProjectWindow& window;
    IMixerInputs& inputs;
  };
  ProjectCommands(Ports ports, ProjectDialogs dialogs);
  ~ProjectCommands();

  // Saves the current project, then reads the one at path (a missing file reads as empty).
  // When the current one cannot be saved, the user chooses between staying and going on
  // without saving.
  // fromVideo: path is a video, whose project file is the same path with ".svj"; when that
  // project belongs to another video, the user opens it or names a new one for this video.
  void OpenProject(const std::string& path, bool fromVideo);
  // Writes the current project to its path, keeping every other key the file holds. True
  // when written, or when no project is open.
  bool SaveProject();
  // A new sound project through the save dialog and the length dialog; an existing file
  // chosen there is opened instead. The project open now is saved first, and the new one
  // starts with its tracks' names and mixer settings, without their files.
  void newprj();
  // Opens the video path in the video window and, for a video that has a length, rebuilds
  // the main timeline from it, keeping the marks that lie within the video.
  void openVideo();
  // The project length, and the length of every track's timeline.
  void setmmLen(int ms);

  // The menu commands that ask for a file first.
  void OpenVideoWithDialog();
  void OpenProjectWithDialog();

  const std::string& VideoPath() const { return videoPath_; }
  void SetVideoPath(const std::string& path) { videoPath_ = path; }
  int LengthMs() const { return lengthMs_; }
  int ProjectType() const { return type_; }
  const std::string& MixPath() const { return mixPath_; }

private:
  // Raises when the file cannot be written.
  void WriteCurrentProject();
  // The project file at projectname as it is now on the disk.
  TProjectFile& CurrentFile();
  // Saves, or asks whether to go on without saving; true: go on.
  bool SaveBeforeLeaving();
  void ReopenWithoutSaving(const std::string& path);
  // The project file to open for the video: the one named after it, or, when that one
  // belongs to another video, the one the user chooses; nullptr when the user cancels.
  std::unique_ptr<TProjectFile> ProjectOfVideo(const std::string& video);
  // IDYES: open the other video's project; IDNO: name a new one; else nothing.
  static int AskAboutTakenName(const std::string& project, const std::string& owner,
                               const std::string& video);
  void ReportMissingFiles();
  void WriteProject(TCustomIniFile& file);
  void ReadProject(TCustomIniFile& file, const std::string& path);
  // Reads the project file at path into the window and holds the file for the next save.
  void ReadAndHold(std::unique_ptr<TProjectFile> file, const std::string& path);
  int ReadLength(TCustomIniFile& file);
  // Chooses the stored input by its name (by its index in a file without one) and records
  // from it; one no longer listed leaves none chosen, said on the status line.
  void RestoreInput(TCustomIniFile& file);
  void LoadTracks(TCustomIniFile& file);
  int Columns(int ms) const;
  void ShowCaption();
  void Report(const std::exception& error);

  StudioController& studio_;
  TVWScale& timeline_;
  IVideo& video_;
  IProjectWindow& window_;
  IMixerInputs& inputs_;
  ProjectDialogs dialogs_;
  // The file last read or written, with its document: a save reads the file again only when
  // it is another file or has changed on the disk since.
  std::unique_ptr<TProjectFile> held_;
  std::string videoPath_;
  std::string mixPath_;
  int lengthMs_ = 0;
  int type_ = 0;
};
