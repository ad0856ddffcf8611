#include "studio/tracks/wetrack.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "audio/clip/svclipbrd.h"
#include "audio/pack/SoundCaptureStream.h"
#include "audio/player/waveplayer.h"
#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/ui/MenuItem.h"
#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/IniFile.h"
#include "platform/core/MemoryStream.h"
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

}  // namespace

Twtrack::Twtrack(TComponent* owner) : Twtrack(owner, SoundSystem::Default()) {}

Twtrack::Twtrack(TComponent* owner, SoundSystem& system) : Tbtrack(owner) {
  DXSound = new TDXSound(this, system);
  APLayer = new tAudioPlayer(this);
  APLayer->SetDXSound(DXSound);
  APLayer->setScale(wsc);
  Open1->OnClick = [this](TObject*) { setTrack(""); };
  ApplyLayout();
}

void Twtrack::ApplyLayout() {
  SetColor(DefaultSkin::TrackFace);
  // The background is placed by the strip (which leaves it where it is) and takes the size
  // of the caption and mixer on it.
  bkg->SetAlign(alCustom);
  bkg->SetAutoSize(true);
  Timer1->SetInterval(200);
  mzp->SetHint("Editovatelná zvuková stopa");
  mzp->SetBorderWidth(5);
  mzp->SetBevelOuter(bvLowered);
  tvol->SetHint("Hlasitost");
  tpan->SetHint("Poloha");
  tpan->SetInt(KnobInt::Radius, 12);
  btPlay->SetHint("Zapnout přehrávání");
  btrec->SetHint("Zapnout jako záznamovou stopu");
  btPlay->SetDsg(mz3);
  btrec->SetDsg(mz3);
  AlphaButton1->SetHint("Posouvat doleva");
  AlphaButton2->SetHint("Posouvat doprava");
  btResetPAN->SetHint("Posunout doprostřed");
  btmixplay->SetHint("Čtení záznamu mixu");
  btmixrec->SetHint("Záznam nastavení mixu");
  tled2->SetLColor(LedColor::Light, DefaultSkin::LampOrange);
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
  APLayer->setfrequency(static_cast<int>(RateAtSpeed(Wave().FormatRecord().samplesPerSec, rate)));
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
  if (isPlaying && bytesPerSecond > 0)
    mmPos = static_cast<double>(APLayer->position()) / bytesPerSecond;
  else
    mmPos = APLayer->getMsPos();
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
  TrackEvent(TrackEventCode::FileChoosing);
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
    TrackEvent(TrackEventCode::Select);
    return;
  }
  TrackEvent(TrackEventCode::FileOpened);
  updatect();
  TrackEvent(TrackEventCode::FileSet);
}

void Twtrack::OpenPlayer(const std::string& fileName) {
  APLayer->Close();
  if (IsOtherThanRegularFile(fileName)) throw Exception("it is not a regular file");
  APLayer->Open(fileName);
  ApplySettings();
  if (APLayer->Truncated() && Application)
    Application->SetHint("The track file " + fileName +
                         " is truncated: it holds less audio than its header says");
  const std::string setAside = APLayer->SetAsideJournal();
  if (!setAside.empty())
    Report("An edit journal found beside " + fileName +
           " was not written for this file as it is now, so it was not applied and the file was left as it "
           "is; the journal was kept as " +
           setAside + ".");
}

void Twtrack::DiscardUndo() {
  hasUndo = false;
  undoStart = -1;
  undoLen = -1;
  undoStream.reset();
  undoSize = undoEditedSize = -1;
  undoReinserts = false;
}

void Twtrack::ApplySettings() {
  SetVol(tvol->Position(), false);
  SetPan(pan, false);
  setrate(rate);
}

void Twtrack::Report(const std::string& message) const {
  if (Application) ShowErrorBox(message, Application->Title());
}

// The stored columns are locked while the file opens, so that they keep their automation and
// marks; the peaks are then drawn from the file into them.
void Twtrack::Load(TCustomIniFile& project, bool /*loadScale*/) {
  const std::string section = Trackname();
  const std::string fileName = Relocated(project.ReadString(section, "FNAME", ""));
  ClosePlayer();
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
  SetRec(RecDown());
  SetPlay(PlayDown());
  wsc->lock(false);
  APLayer->UpdateScale();
  Repaint();
}

void Twtrack::ClosePlayer() {
  const std::string previous = APLayer->Filename;
  try {
    APLayer->Close();
  } catch (const std::exception& error) {
    Report("The track file " + previous + " could not be finished: " + error.what());
  }
}

std::string Twtrack::Relocated(const std::string& fileName) const {
  if (fileName.empty() || FileExists(fileName) || projectname.empty()) return fileName;
  const std::string moved = ChangeFileExt(projectname, "") + "_AUDIO/" + ExtractFileName(fileName);
  return FileExists(moved) ? moved : fileName;
}

void Twtrack::ForgetFile() {
  ClosePlayer();
  APLayer->Filename.clear();
  wsc->Clear();
  DiscardUndo();
  updatect();
}

std::string Twtrack::MissingFile() const {
  const std::string& name = APLayer->Filename;
  return !APLayer->prepared() && !name.empty() && !FileExists(name) ? name : "";
}

void Twtrack::Store(TCustomIniFile& project) { StoreSection(project, Trackname(), APLayer->Filename); }

void Twtrack::updatect() {
  ShowControls(prepared(), RecDown() ? DefaultSkin::LampRed : DefaultSkin::LampLime, RecDown() || PlayDown());
}

void Twtrack::OnFillBuf() {
  if (!capStream || !prepared()) return;
  TCustomWaveStream& wave = Wave();
  wave.CopyFrom(*capStream, capStream->FilledSize());
  TakeAppended();
  const int column = static_cast<int>(Round(wave.getMsPos() * wsc->resolution()));
  if (column == lastCol) return;
  wsc->SetPos(column);
  lastCol = column;
  const TWSample level = wave.LastLevel;
  wsc->SetWav(column, WSampleLeft(level) / 128, WSampleRight(level) / 128, wsc->getVol(column),
              wsc->getPan(column));
}

bool Twtrack::StartRecord() {
  if (isRecording) return true;
  if (isPlaying) Stop();
  // Out of read mode the stream takes appended data, and its header is rewritten on commit. A
  // read-only or damaged file refuses: a take there would be lost.
  if (prepared()) {
    try {
      Wave().SetReadMode(false);
    } catch (const std::exception& error) {
      Report("The track file " + APLayer->Filename + " cannot be recorded into: " + error.what());
      return false;
    }
  }
  isRecording = true;
  return true;
}

void Twtrack::TakeAppended() { DiscardUndo(); }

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
  btrec->SetEnabled(false);
  setMMPos(seconds);
  APLayer->Start();
  wt.SetEnabled(true);
  if (paused)
    pause();
  else
    restore();
}

void Twtrack::Stop() {
  wt.SetEnabled(false);
  if (!prepared()) return;
  if (isPlaying) APLayer->stop();
  btrec->SetEnabled(true);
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
  mode = on ? StripMode::RecordArmed : StripMode::RecordOff;
  btrec->SetImgIndex(on ? RecOnImage : RecImage);
  updatect();
}

void Twtrack::OpenFile(const std::string& fileName) {
  OpenPlayer(fileName);
  DiscardUndo();
  updatect();
}

std::string Twtrack::OpenFileName() const { return APLayer->prepared() ? APLayer->Filename : ""; }

void Twtrack::SetVol(int position, bool moveFader) {
  position = std::clamp(position, 0, 100);
  APLayer->setvolume(-100 * position);
  Tbtrack::SetVol(position, moveFader);
}

void Twtrack::SetPan(int value, bool moveKnob) {
  Tbtrack::SetPan(value, moveKnob);
  APLayer->setpan(pan * std::abs(pan));
}

void Twtrack::TakeSelection(TWaveScale* source) {
  if (!source) return;
  wsc->SetSelStart(source->SelStart());
  wsc->SetSelStop(source->SelStop());
}

// An empty scale's selection is -1..-1: its start counts as 0, so the range is empty.
Twtrack::ByteRange Twtrack::SelectionBytes() {
  const double resolution = wsc->resolution();
  ByteRange range;
  range.start = std::max<int64_t>(Wave().mmToPos(wsc->SelStart() / resolution), 0);
  range.end = std::min(Wave().mmToPos((wsc->SelStop() + 1) / resolution), Wave().GetSize());
  return range;
}

// The undo copy goes to an unnamed file beside the audio: in memory, a long selection would
// double what an edit holds. In memory only where no file can be made there.
std::unique_ptr<TStream> Twtrack::UndoStore(const std::string& audioFile) {
  try {
    return std::make_unique<TTempFileStream>(std::filesystem::path(audioFile).parent_path().string());
  } catch (const EFCreateError&) {
    return std::make_unique<TMemoryStream>();
  }
}

// The copy is made before the earlier one goes: an edit the user calls off leaves that one offered.
bool Twtrack::SaveUndo(int64_t start, int64_t length, int64_t size) {
  const int64_t saved = std::max<int64_t>(length, 0);
  std::unique_ptr<TStream> copy;
  if (saved > 0) {
    try {
      copy = UndoStore(APLayer->Filename);
      Wave().SetPosition(start);
      copy->CopyFrom(Wave(), saved);
    } catch (const EWriteError& error) {
      if (!GoOnWithoutUndo(error.what())) return false;
      DiscardUndo();
      return true;
    }
  }
  KeepUndo(start, saved, size, std::move(copy));
  return true;
}

void Twtrack::KeepUndo(int64_t start, int64_t length, int64_t size, std::unique_ptr<TStream> saved) {
  DiscardUndo();
  undoStart = start;
  undoLen = std::max<int64_t>(length, 0);
  undoSize = size;
  if (undoLen > 0) undoStream = std::move(saved);
  hasUndo = true;
}

// A full disk must not block the edits that make room on it (a delete, a silence): the user may
// give up Undo for this edit instead.
bool Twtrack::GoOnWithoutUndo(const std::string& reason) const {
  const std::string question = "The undo copy of the selection cannot be kept beside " + APLayer->Filename +
                               ": " + reason + "\n\nGo on without Undo? This edit cannot then be undone.";
  return Application &&
         Application->MessageBox(question, Application->Title(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

void Twtrack::addUndo() { UndoSelection(); }

bool Twtrack::UndoSelection() {
  if (!prepared()) return false;
  const ByteRange range = SelectionBytes();
  if (range.end <= range.start) {
    DiscardUndo();
    return true;
  }
  if (!SaveUndo(range.start, range.end - range.start, Wave().GetSize())) return false;
  undoEditedSize = Wave().GetSize();
  return true;
}

void Twtrack::Copy(TWaveScale* source) {
  if (!clip || !prepared()) return;
  TakeSelection(source);
  const ByteRange range = SelectionBytes();
  const TWaveFormat format = Wave().FormatRecord();
  clip->Copy(&format, Wave(), range.start, range.end - range.start, rate);
}

void Twtrack::clipCopy(TWaveScale* source) {
  if (!clip || !prepared()) return;
  TakeSelection(source);
  const ByteRange range = SelectionBytes();
  const TWaveFormat format = Wave().FormatRecord();
  copyWave(&format, Wave(), range.start, range.end - range.start, rate);
}

void Twtrack::Paste(TWaveScale* source) {
  if (!clip || !prepared()) return;
  PasteFrom(
      source, [this](const TWaveFormat& format) { return clip->destsize(&format); },
      [this](const TWaveFormat& format, TStream& stream) { clip->Paste(&format, stream); }, [] {});
}

void Twtrack::clipPaste(TWaveScale* source) {
  if (!clip || !prepared()) return;
  PasteFrom(
      source, [](const TWaveFormat& format) { return getdestsize(&format); },
      [](const TWaveFormat& format, TStream& stream) { PasteWave(&format, stream); }, ReleasePasteWave);
}

void Twtrack::PasteFrom(TWaveScale* source, const std::function<int64_t(const TWaveFormat&)>& measure,
                        const std::function<void(const TWaveFormat&, TStream&)>& write,
                        const std::function<void()>& refuse) {
  TakeSelection(source);
  TWaveScale& scale = source ? *source : *wsc;
  const double cursor = scale.getMMPos();
  const TWaveFormat format = Wave().FormatRecord();
  const int64_t at = std::max<int64_t>(Wave().mmToPos(cursor), 0);
  const int64_t size = Wave().GetSize();
  const int64_t length = measure(format);
  if (length <= 0 || !RoomFor(size, std::max(size, at + length))) {
    refuse();
    return;
  }
  // The undo copy is kept in the pass that writes over its bytes; the earlier one stays offered
  // until the paste is made.
  const int64_t replaced = std::min(length, size - at);
  std::unique_ptr<TStream> saved = UndoStore(APLayer->Filename);
  setMMPos(cursor);
  int64_t end = at;
  const auto writePaste = [&](TStream& wave) {
    write(format, wave);
    end = wave.GetPosition();
  };
  try {
    APLayer->overwriteBytesKeeping(at, length, writePaste, *saved);
    KeepUndo(at, replaced, size, std::move(saved));
  } catch (const EWriteError& error) {
    // The pass was rolled back; a full disk must not block a plug-in's result either.
    if (!GoOnWithoutUndo(error.what())) {
      refuse();
      return;
    }
    DiscardUndo();
    APLayer->overwriteBytes(at, length, writePaste);
  }
  undoEditedSize = Wave().GetSize();
  // From the old end when the paste starts past it: the columns of the silence before it come first.
  APLayer->UpdateSel(Wave().PosTomm(std::min(at, size)), Wave().PosTomm(end));
  // The envelope's reads moved the file's position: the cursor goes to the paste's end.
  APLayer->setMsPos(Wave().PosTomm(end));
  scale.setMMPos(getMMPos());
}

bool Twtrack::RoomFor(int64_t size, int64_t end) {
  const std::string& file = APLayer->Filename;
  if (end > std::numeric_limits<int32_t>::max()) {
    Report("The paste would make the audio of " + file +
           " longer than a WAV file can hold; nothing was pasted.");
    return false;
  }
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(file, error);
  if (!error && end - size > static_cast<int64_t>(space.available)) {
    Report("The disk of " + file + " has no room for the paste; nothing was pasted.");
    return false;
  }
  return true;
}

void Twtrack::Clear(TWaveScale* source) {
  if (!prepared()) return;
  TakeSelection(source);
  if (!UndoSelection()) return;
  const ByteRange range = SelectionBytes();
  if (range.end <= range.start) return;
  APLayer->clearBytes(range.start, range.end - range.start);
}

void Twtrack::Delete(TWaveScale* source) {
  if (!prepared()) return;
  TakeSelection(source);
  if (!UndoSelection()) return;
  const ByteRange range = SelectionBytes();
  if (range.end <= range.start) return;
  undoReinserts = true;
  APLayer->Delete(range.start, range.end - range.start);
  undoEditedSize = Wave().GetSize();
}

// The saved bytes go back in place of what the edit left, in one journalled step: a kill or a
// failure (a full disk) leaves the file before or after the undo, and a failed undo stays offered.
void Twtrack::Undo() {
  if (!prepared() || !hasUndo) return;
  const double editedSeconds = Wave().getMsSize();
  const int64_t size = Wave().GetSize();
  // A file whose length something else changed since keeps what was added to it: only the saved
  // bytes go back, over what the edit left or (after a delete) in again.
  const bool cutBack = size == undoEditedSize && undoSize < undoEditedSize;
  int64_t start = undoStart, replaced = undoReinserts ? 0 : undoLen;
  if (size == undoEditedSize) {
    start = std::min(undoStart, undoSize);
    replaced = undoLen + undoEditedSize - undoSize;
  }
  TMemoryStream nothing;
  APLayer->replaceBytes(start, replaced, undoStream ? *undoStream : nothing);
  DiscardUndo();
  APLayer->UpdateScale();
  // The envelope covers the file only: the columns of the part cut off would go on showing it.
  if (cutBack) APLayer->UpdateSel(Wave().getMsSize(), editedSeconds + 1.0 / wsc->resolution());
}
