#include "studio/core/ProjectCommands.h"

#include <cmath>
#include <exception>

#include "audio/VWScale.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "studio/core/ProjectFile.h"
#include "studio/core/StudioController.h"

namespace {
const std::string kVideoSection = "VIDEOTRACK";
const std::string kSettings = "SETTINGS";
}  // namespace

ProjectCommands::ProjectCommands(Ports ports, ProjectDialogs dialogs)
    : studio_(ports.studio),
      timeline_(ports.timeline),
      video_(ports.video),
      window_(ports.window),
      dialogs_(std::move(dialogs)) {}

int ProjectCommands::Columns(int ms) const { return timeline_.mmToPos(ms / 1000.0); }

void ProjectCommands::ShowCaption() { window_.SetWindowCaption("Sonavox:" + projectname); }

void ProjectCommands::Report(const std::exception& error) {
  if (Application) Application->MessageBox(error.what(), "Sonavox", MB_OK | MB_ICONERROR);
}

bool ProjectCommands::SaveProject() {
  if (projectname.empty()) {
    ShowCaption();
    return true;
  }
  try {
    TProjectFile file(projectname);
    WriteProject(file);
    file.UpdateFile();
  } catch (const std::exception& error) {
    Report(error);
    return false;
  }
  ShowCaption();
  return true;
}

void ProjectCommands::WriteProject(TCustomIniFile& file) {
  file.WriteString(kVideoSection, "FILE", videoPath_);
  timeline_.store(file, kSettings);
  file.WriteInteger(kSettings, "INPUTDEVICE", window_.ChosenInput());
  file.WriteInteger(kSettings, "MMLENGTH", lengthMs_);
  file.WriteInteger(kSettings, "MMTYPE", type_);
  studio_.ForEach([&file](ITrack& track) { track.Store(file); });
}

void ProjectCommands::OpenProject(const std::string& path, bool fromVideo) {
  // The open project's unsaved automation, marks and settings must not go with a failed save.
  if (!SaveProject()) return;
  std::string projectPath = fromVideo ? ChangeFileExt(path, ".svj") : path;
  try {
    // Read before anything changes, so a file that cannot be read leaves the project open now.
    TProjectFile file(projectPath);
    if (fromVideo) videoPath_ = path;
    ReadProject(file, projectPath);
  } catch (const std::exception& error) {
    Report(error);
  }
}

void ProjectCommands::ReadProject(TCustomIniFile& file, const std::string& path) {
  type_ = kSoundProject;
  projectname = path;
  videoPath_ = file.ReadString(kVideoSection, "FILE", videoPath_);
  timeline_.load(file, kSettings);
  window_.ChooseInput(file.ReadInteger(kSettings, "INPUTDEVICE", 0));
  setmmLen(ReadLength(file));
  type_ = file.ReadInteger(kSettings, "MMTYPE", kSoundProject);
  openVideo();
  bool withVideo = !videoPath_.empty();
  window_.ShowVideoArea(withVideo);
  if (ITrack* videoTrack = studio_.VideoTrack()) {
    videoTrack->ShowStrip(withVideo);
    videoTrack->updateTrack();
  }
  LoadTracks(file);
  timeline_.SetLen(Columns(lengthMs_));
  window_.FocusTimeline();
  ShowCaption();
  mixPath_ = ChangeFileExt(projectname, ".wav");
  studio_.selectTrack(studio_.Track(0));
  if (studio_.Commands().prepareRec) studio_.Commands().prepareRec();
}

// A length the length dialog could not have given is damage, not a project: beyond it a
// timeline's columns would take memory without bound.
int ProjectCommands::ReadLength(TCustomIniFile& file) {
  int ms = file.ReadInteger(kSettings, "MMLENGTH", lengthMs_);
  return ms < 0 || ms > kLongestProjectMs ? lengthMs_ : ms;
}

// The tracks close their files as they load, so nothing may still capture into them.
void ProjectCommands::LoadTracks(TCustomIniFile& file) {
  studio_.Disarm();
  int columns = Columns(lengthMs_);
  studio_.ForEach([&file, columns](ITrack& track) {
    track.reset();
    track.SetColumns(columns);
    track.Load(file, false);
  });
}

void ProjectCommands::setmmLen(int ms) {
  lengthMs_ = ms;
  int columns = Columns(ms);
  studio_.ForEach([columns](ITrack& track) { track.SetColumns(columns); });
}

void ProjectCommands::openVideo() {
  type_ = kSoundProject;
  video_.open(videoPath_);
  int64_t ms = video_.getlen();
  if (ms <= 0) return;
  timeline_.Clear();
  setmmLen(static_cast<int>(ms));
  timeline_.SetLen(static_cast<int>(std::llrint(static_cast<double>(ms * timeline_.resolution()) / 1000.0)));
  window_.SetVideoName(ExtractFileName(videoPath_));
  type_ = kVideoProject;
  timeline_.Repaint();
  timeline_.SetPosition(0, false);
}

void ProjectCommands::newprj() {
  if (!dialogs_.saveprj.Execute()) return;
  std::string chosen = dialogs_.saveprj.FileName();
  if (FileExists(chosen)) {
    OpenProject(chosen, false);
    return;
  }
  // The open project keeps its own changes; if they cannot be saved, nothing moves on.
  if (!SaveProject()) return;
  std::string previousPath = projectname, previousVideo = videoPath_;
  int previousLength = lengthMs_, previousType = type_;
  projectname = chosen;
  videoPath_.clear();
  type_ = kSoundProject;
  setmmLen(dialogs_.askLength(chosen, kNewProjectLengthMs));
  // A new project that cannot be written is no project: the old one stays open.
  if (!SaveProject()) {
    projectname = previousPath;
    videoPath_ = previousVideo;
    type_ = previousType;
    setmmLen(previousLength);
    return;
  }
  OpenProject(projectname, false);
}

void ProjectCommands::OpenVideoWithDialog() {
  if (dialogs_.openv.Execute()) OpenProject(dialogs_.openv.FileName(), true);
}

void ProjectCommands::OpenProjectWithDialog() {
  if (dialogs_.Openprj.Execute()) OpenProject(dialogs_.Openprj.FileName(), false);
}
