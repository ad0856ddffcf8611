#include "studio/tracks/wetrack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "audio/WaveScale.h"
#include "audio/player/waveplayer.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/potvert.h"
#include "platform/ui/MenuItem.h"
#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/IniFile.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"

TNewRecordingDialog Twtrack::NewRecording;

namespace {

constexpr double kMinRate = 0.1;
constexpr double kMaxRate = 4.0;

// A folder, a pipe or a device is never taken for a track's file: the track writes into what
// it opens, and reading a pipe would block the program.
bool IsOtherThanRegularFile(const std::string& fileName) {
  std::error_code error;
  const auto status = std::filesystem::status(fileName, error);
  return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// Whether the file is a recording worth keeping: neither missing, nor empty, nor a WAV file
// without data. Raises for a file that is no WAV file, so that it is not replaced unasked, and
// while another player holds the file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

}  // namespace

Twtrack::Twtrack(TComponent* owner) : Twtrack(owner, SoundSystem::Default()) {}

Twtrack::Twtrack(TComponent* owner, SoundSystem& system) : Tbtrack(owner) {
  DXSound = new TDXSound(this, system);
  APLayer = new tAudioPlayer(this);
  APLayer->SetDXSound(DXSound);
  APLayer->setScale(wsc);
  Open1->OnClick = [this](TObject*) { setTrack(""); };
}

Twtrack::~Twtrack() = default;

void Twtrack::FormCreate() {
  Tbtrack::FormCreate();
  rate = 1.0;
}

TCustomWaveStream& Twtrack::Wave() const { return *APLayer->AudioStream()->WaveStream(); }

std::optional<TrackAudio> Twtrack::WaveAudio() const {
  if (!APLayer->prepared()) return std::nullopt;
  const TWaveFormat format = Wave().FormatRecord();
  return TrackAudio{format.channels, format.bitsPerSample, static_cast<int>(format.samplesPerSec),
                    Wave().getMsSize(), Wave().GetSize()};
}

TCustomWaveStream* Twtrack::WaveStream() const { return APLayer->prepared() ? &Wave() : nullptr; }

bool Twtrack::active() const { return APLayer->prepared(); }

bool Twtrack::prepared() { return APLayer->prepared(); }

bool Twtrack::empty() { return APLayer->prepared() && Wave().GetSize() == 0; }

bool Twtrack::playing() { return APLayer->playing(); }

void Twtrack::setlooped(bool flag) {
  looped = flag;
  if (prepared()) APLayer->AudioStream()->SetLooped(flag);
}

bool Twtrack::prepareRec(double seconds) {
  if (!prepared()) return false;
  const double length = Wave().getMsSize();
  // A second more than the recording start, so that the take begins inside the file.
  if (seconds - length > 0) APLayer->insert(length, seconds + 1);
  setMMPos(seconds);
  return true;
}

void Twtrack::setrate(double speed) {
  if (!prepared()) return;
  rate = std::clamp(speed, kMinRate, kMaxRate);
  APLayer->setfrequency(static_cast<int>(Round(rate * Wave().FormatRecord().samplesPerSec)));
}

void Twtrack::setMMPos(double seconds) {
  mmPos = seconds;
  if (!empty()) APLayer->setMsPos(std::max(seconds, 0.0));
}

// While the track plays, the file is read a buffer ahead of what is heard: the time is the
// play cursor's. Otherwise (held, stopped, or taking a recording) it is the file's position.
double Twtrack::getMMPos() {
  if (!prepared()) return mmPos;
  const uint32_t bytesPerSecond = Wave().FormatRecord().avgBytesPerSec;
  if (isPlaying && bytesPerSecond > 0) mmPos = static_cast<double>(APLayer->position()) / bytesPerSecond;
  else mmPos = APLayer->getMsPos();
  return mmPos;
}

// The range ends with the data: a looped play whose range reached past it would wrap to the
// file's start and never come back to the selection.
void Twtrack::setsel(int first, int last) {
  Tbtrack::setsel(first, last);
  if (!prepared()) return;
  const double resolution = wsc->resolution();
  TAudioFileStream& stream = *APLayer->AudioStream();
  stream.LoopStart = Wave().mmToPos(first / resolution);
  stream.LoopEnd = std::min(Wave().mmToPos((last + 1) / resolution), Wave().GetSize());
}

void Twtrack::playsel(bool loop) {
  if (!prepared()) return;
  APLayer->AudioStream()->SetLooped(loop);
  APLayer->Start();
  isPlaying = true;
  APLayer->restore();
}

std::string Twtrack::DefaultTrackFile() {
  const std::string folder = ChangeFileExt(projectname, "") + "_AUDIO";
  if (!DirectoryExists(folder) && mkdir(folder.c_str(), 0777) != 0)
    throw Exception("The folder " + folder + " cannot be made: " + std::strerror(errno));
  return folder + "/" + Trackname() + ".wav";
}

bool Twtrack::Holds(const std::string& fileName) const {
  return APLayer->prepared() && SameFile(APLayer->Filename, fileName);
}

void Twtrack::setTrack(const std::string& fileName) {
  if (projectname.empty()) return;
  TrackEvent(21);
  std::string name = fileName;
  try {
    if (name.empty()) name = DefaultTrackFile();
    if (IsOtherThanRegularFile(name)) throw Exception("it is not a regular file");
    // The dialog makes the file afresh: never under a player that holds it open.
    const bool wasOpen = Holds(name);
    if (wasOpen) APLayer->Close();
    if (!WaveFileHoldsRecording(name)) {
      const TNewRecording chosen = NewRecording ? NewRecording(name) : TNewRecording{};
      if (chosen.fileName.empty()) {
        if (wasOpen) OpenPlayer(name);
        return;
      }
      SetCaptionText(chosen.caption);
      name = chosen.fileName;
    }
    OpenPlayer(name);
    DiscardUndo();
  } catch (const std::exception& error) {
    Report("The track file " + name + " cannot be opened: " + error.what());
    // The old file may be closed by now: the window shows the track as it is (its figures, or
    // none), not the file it had.
    updatect();
    TrackEvent(0);
    return;
  }
  TrackEvent(101);
  updatect();
  TrackEvent(20);
}

void Twtrack::OpenPlayer(const std::string& fileName) {
  APLayer->Close();
  if (IsOtherThanRegularFile(fileName)) throw Exception("it is not a regular file");
  APLayer->Open(fileName);
  ApplySettings();
  if (APLayer->Truncated() && Application)
    Application->SetHint("The track file " + fileName + " is truncated: it holds less audio than its header says");
}

void Twtrack::DiscardUndo() {
  hasUndo = false;
  undoStart = -1;
  undoLen = -1;
}

void Twtrack::ApplySettings() {
  SetVol(tvol->Position(), false);
  SetPan(pan, false);
  setrate(rate);
}

void Twtrack::Report(const std::string& message) const {
  if (Application) Application->MessageBox(message, Application->Title(), MB_OK | MB_ICONERROR);
}

// The stored columns are locked while the file opens, so that they keep their automation and
// marks; the peaks are then drawn from the file into them.
void Twtrack::Load(TCustomIniFile& project, bool /*loadScale*/) {
  const std::string section = Trackname();
  const std::string fileName = project.ReadString(section, "FNAME", "");
  const std::string previous = APLayer->Filename;
  try {
    APLayer->Close();
  } catch (const std::exception& error) {
    Report("The track file " + previous + " could not be finished: " + error.what());
  }
  wsc->Clear();
  DiscardUndo();
  LoadSection(project, section);
  rate = 1.0;
  try {
    OpenPlayer(fileName);
  } catch (const std::exception& error) {
    Report("The track file " + fileName + " cannot be opened: " + error.what());
  }
  // A missing or refused file leaves the track closed; its name is kept and stored again.
  APLayer->Filename = fileName;
  LoadMixer(project, section);
  updatect();
  wsc->lock(false);
  APLayer->UpdateScale();
  Repaint();
}

void Twtrack::Store(TCustomIniFile& project) { StoreSection(project, Trackname(), APLayer->Filename); }

void Twtrack::StartRecord() {
  if (isRecording) return;
  if (isPlaying) Stop();
  // Out of read mode the stream takes appended data, and its header is rewritten on commit. A
  // read-only or damaged file refuses: a take there would be lost.
  if (prepared()) {
    try {
      Wave().SetReadMode(false);
    } catch (const std::exception& error) {
      Report("The track file " + APLayer->Filename + " cannot be recorded into: " + error.what());
      return;
    }
  }
  isRecording = true;
}

void Twtrack::StopRecord() {
  isRecording = false;
  const int64_t position = APLayer->position();
  APLayer->closeRec();
  APLayer->setposition(position);
  ApplySettings();
}

void Twtrack::Start(bool paused, double seconds) {
  Tbtrack::Start(paused, seconds);
  // An armed track records instead.
  if (isRecording || RecDown() || !prepared() || isPlaying || !PlayDown()) return;
  isPlaying = true;
  setMMPos(seconds);
  APLayer->Start();
  if (paused) pause();
  else restore();
}

void Twtrack::Stop() {
  if (prepared() && isPlaying) APLayer->stop();
  isPlaying = false;
  isRecording = false;
}

void Twtrack::pause() {
  if (prepared() && !RecDown() && isPlaying) APLayer->AudioStream()->setpause(true);
}

void Twtrack::restore() {
  if (prepared() && !RecDown() && isPlaying) APLayer->restore();
}

void Twtrack::btrecClick(TObject* Sender) {
  SetRec(RecDown());
  Tbtrack::btrecClick(Sender);
}

void Twtrack::SetRec(bool on) {
  lrec->SetLight(on);
  btrec->setDown(on);
  mode = on ? 3 : 2;
  btrec->SetImgIndex(on ? RecOnImage : RecImage);
  updatect();
}

void Twtrack::SetVol(int position, bool moveFader) {
  position = std::clamp(position, 0, 100);
  APLayer->setvolume(-100 * position);
  Tbtrack::SetVol(position, moveFader);
}

void Twtrack::SetPan(int value, bool moveKnob) {
  Tbtrack::SetPan(value, moveKnob);
  APLayer->setpan(pan * std::abs(pan));
}
