#include "studio/core/ProjectCommands.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "audio/VWScale.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "studio/core/ProjectFile.h"
#include "studio/core/StudioController.h"
#include "studio/core/StudioPorts.h"

namespace {
const std::string kVideoSection = "VIDEOTRACK";
const std::string kSettings = "SETTINGS";
}  // namespace

ProjectCommands::ProjectCommands(Ports ports, ProjectDialogs dialogs)
    : studio_(ports.studio),
      timeline_(ports.timeline),
      video_(ports.video),
      window_(ports.window),
      inputs_(ports.inputs),
      dialogs_(std::move(dialogs)) {}

ProjectCommands::~ProjectCommands() = default;

int ProjectCommands::Columns(int ms) const { return timeline_.mmToPos(ms / 1000.0); }

void ProjectCommands::ShowCaption() { window_.SetWindowCaption("Sonavox:" + projectname); }

void ProjectCommands::Report(const std::exception& error) { ShowErrorBox(error.what(), "Sonavox"); }

bool ProjectCommands::SaveProject() {
  try {
    WriteCurrentProject();
  } catch (const std::exception& error) {
    Report(error);
    return false;
  }
  return true;
}

void ProjectCommands::WriteCurrentProject() {
  if (!projectname.empty()) {
    TProjectFile& file = CurrentFile();
    try {
      WriteProject(file);
      file.UpdateFile();
    } catch (...) {
      // Half written, the document no longer holds what the file does.
      held_.reset();
      throw;
    }
  }
  ShowCaption();
}

TProjectFile& ProjectCommands::CurrentFile() {
  if (!held_ || held_->FileName() != projectname || !held_->Unchanged()) {
    held_.reset();  // before the new one is read: a long project's document is megabytes
    held_ = std::make_unique<TProjectFile>(projectname);
  }
  return *held_;
}

// A project that cannot be saved (a read-only folder) must not trap the user in it.
bool ProjectCommands::SaveBeforeLeaving() {
  try {
    WriteCurrentProject();
    return true;
  } catch (const std::exception& error) {
    if (!Application) return false;
    const std::string question = "The project cannot be saved: " + std::string(error.what()) +
                                 "\n\nGo on without saving? Its unsaved changes will be lost.";
    return Application->MessageBox(question, "Sonavox", MB_YESNO | MB_ICONWARNING) == IDYES;
  }
}

void ProjectCommands::WriteProject(TCustomIniFile& file) {
  file.WriteString(kVideoSection, "FILE", videoPath_);
  timeline_.store(file, kSettings);
  const int input = window_.ChosenInput();
  const std::vector<std::string> inputs = window_.ListedInputs();
  file.WriteInteger(kSettings, "INPUTDEVICE", input);
  file.WriteString(kSettings, "INPUTNAME",
                   input >= 0 && input < static_cast<int>(inputs.size()) ? inputs[input] : "");
  file.WriteInteger(kSettings, "MMLENGTH", lengthMs_);
  file.WriteInteger(kSettings, "MMTYPE", type_);
  studio_.ForEach([&file](ITrack& track) { track.Store(file); });
}

void ProjectCommands::OpenProject(const std::string& path, bool fromVideo) {
  if (!SaveBeforeLeaving()) return;
  try {
    // Read before anything changes, so a file that cannot be read leaves the project open now.
    std::unique_ptr<TProjectFile> file =
        fromVideo ? ProjectOfVideo(path) : std::make_unique<TProjectFile>(path);
    if (!file) return;
    if (fromVideo) videoPath_ = path;
    const std::string projectPath = file->FileName();
    ReadAndHold(std::move(file), projectPath);
  } catch (const std::exception& error) {
    Report(error);
  }
}

// A video's project is named after it, so another video of the same name (scene.mp4 beside
// scene.avi) finds a project that is not its own; the user says which is meant.
std::unique_ptr<TProjectFile> ProjectCommands::ProjectOfVideo(const std::string& video) {
  auto file = std::make_unique<TProjectFile>(ChangeFileExt(video, ".svj"));
  for (;;) {
    const std::string owner = file->ReadString(kVideoSection, "FILE", video);
    if (SameFile(owner, video)) return file;
    switch (AskAboutTakenName(file->FileName(), owner, video)) {
      case IDYES: return file;
      case IDNO: break;
      default: return nullptr;
    }
    const std::string ext = ExtractFileExt(video);
    dialogs_.saveprj.SetFileName(ChangeFileExt(video, "") + "_" + (ext.empty() ? "2" : ext.substr(1)) +
                                 ".svj");
    if (!dialogs_.saveprj.Execute()) return nullptr;
    file = std::make_unique<TProjectFile>(dialogs_.saveprj.FileName());
  }
}

int ProjectCommands::AskAboutTakenName(const std::string& project, const std::string& owner,
                                       const std::string& video) {
  if (!Application) return IDCANCEL;
  const std::string whose =
      owner.empty() ? "je zvukový projekt bez videa" : "patří k videu „" + ExtractFileName(owner) + "“";
  const std::string question = "Projekt „" + ExtractFileName(project) + "“ už " + whose +
                               ".\n\nAno: otevřít ten projekt.\nNe: založit nový projekt pro video „" +
                               ExtractFileName(video) + "“ pod jiným jménem.";
  return Application->MessageBox(question, "Sonavox", MB_YESNOCANCEL | MB_ICONQUESTION);
}

void ProjectCommands::ReadAndHold(std::unique_ptr<TProjectFile> file, const std::string& path) {
  ReadProject(*file, path);
  held_ = std::move(file);
}

void ProjectCommands::ReadProject(TCustomIniFile& file, const std::string& path) {
  type_ = kSoundProject;
  projectname = path;
  videoPath_ = file.ReadString(kVideoSection, "FILE", videoPath_);
  timeline_.load(file, kSettings);
  RestoreInput(file);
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
  studio_.ShowTrackRows();
  timeline_.SetLen(Columns(lengthMs_));
  // The scroll bar reaches the whole project at once, not only after the first move.
  timeline_.updateSb();
  window_.FocusTimeline();
  ShowCaption();
  mixPath_ = ChangeFileExt(projectname, ".wav");
  studio_.selectTrack(studio_.Track(0));
  if (studio_.Commands().prepareRec) studio_.Commands().prepareRec();
  ReportMissingFiles();
}

// A project moved without its audio loses its tracks: said once, for all of them.
void ProjectCommands::ReportMissingFiles() {
  std::string missing;
  studio_.ForEach([&missing](ITrack& track) {
    const std::string name = track.MissingFile();
    if (!name.empty()) missing += "\n" + name;
  });
  if (!missing.empty() && Application)
    Application->MessageBox("These track files are missing:" + missing, "Sonavox", MB_OK | MB_ICONWARNING);
}

// The name keeps the project on its input when the device list changed since the save; an
// index alone would pick a neighbour.
void ProjectCommands::RestoreInput(TCustomIniFile& file) {
  const std::vector<std::string> inputs = window_.ListedInputs();
  const std::string name = file.ReadString(kSettings, "INPUTNAME", "");
  int input = file.ReadInteger(kSettings, "INPUTDEVICE", 0);
  std::string missing;
  if (!name.empty()) {
    const auto at = std::find(inputs.begin(), inputs.end(), name);
    input = at == inputs.end() ? -1 : static_cast<int>(at - inputs.begin());
    if (input < 0) missing = "„" + name + "“";
  } else if (input >= static_cast<int>(inputs.size())) {
    if (file.ValueExists(kSettings, "INPUTDEVICE")) missing = "č. " + std::to_string(input + 1);
    input = -1;
  }
  input = std::max(input, -1);
  window_.ChooseInput(input);
  try {
    inputs_.SelectInput(input);
  } catch (const std::exception&) {
    // Not reported, as every failing mixer call; the list shows what the user may choose again.
  }
  const auto& showStatus = studio_.Commands().showStatus;
  if (!missing.empty() && showStatus)
    showStatus("Nahrávací vstup projektu " + missing + " zde není; žádný vstup není vybrán.");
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
  // The marks outlive the rebuild: the save wrote them and the user set them against this video.
  const std::map<int, std::string> marks = timeline_.Marks();
  timeline_.Clear();
  setmmLen(static_cast<int>(ms));
  const int last = static_cast<int>(std::llrint(static_cast<double>(ms * timeline_.resolution()) / 1000.0));
  timeline_.SetLen(last);
  // The last column closes the timeline and is always new.
  for (const auto& [column, text] : marks)
    if (column < last) timeline_.SetMark(column, text);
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
  if (!SaveBeforeLeaving()) return;
  std::string previousPath = projectname;
  int previousLength = lengthMs_;
  // The new project takes the tracks' names, faders and knobs, but not their files: a take
  // recorded there would overwrite the old project's audio.
  studio_.Disarm();
  studio_.ForEach([](ITrack& track) { track.ForgetFile(); });
  projectname = chosen;
  videoPath_.clear();
  type_ = kSoundProject;
  setmmLen(dialogs_.askLength(chosen, kNewProjectLengthMs));
  // A new project that cannot be written is no project: the old one opens again as it was
  // last saved.
  if (!SaveProject()) {
    projectname = previousPath;
    if (previousPath.empty())
      setmmLen(previousLength);
    else
      ReopenWithoutSaving(previousPath);
    return;
  }
  OpenProject(projectname, false);
}

void ProjectCommands::ReopenWithoutSaving(const std::string& path) {
  try {
    ReadAndHold(std::make_unique<TProjectFile>(path), path);
  } catch (const std::exception& error) {
    Report(error);
  }
}

void ProjectCommands::OpenVideoWithDialog() {
  if (dialogs_.openv.Execute()) OpenProject(dialogs_.openv.FileName(), true);
}

void ProjectCommands::OpenProjectWithDialog() {
  if (dialogs_.Openprj.Execute()) OpenProject(dialogs_.Openprj.FileName(), false);
}
