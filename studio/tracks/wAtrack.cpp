#include "studio/tracks/wAtrack.h"

#include <algorithm>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "platform/core/IniFile.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/PopupMenu.h"
#include "platform/video/MediaGraph.h"

namespace {
// Seconds in the graph's units of 100 ns, and those in nanoseconds.
constexpr double kUnitsPerSecond = 1e7;
constexpr int64_t kNsPerUnit = 100;
}  // namespace

TaTrack::TaTrack(TComponent* owner, SoundSystem& sound)
    : Tbtrack(owner), fg(std::make_unique<MediaGraph>(sound, MediaGraph::Kind::AudioOnly)) {
  opend = new TOpenDialog(this);
  opend->SetName("opend");
  opend->SetFilter(
      "Audio files|*.wav; *.mpa; *.mp2; *.mp3; *.au; *.aif; *.aiff; *.snd|WMT Files|*.asf; *.wma; |MIDI "
      "Files|*.mid, *.midi, *.rmi|All Files|*.*");
  Open1->OnClick = [this](TObject* sender) { Open1Click(sender); };
  AlphaButton1->OnClick = [this](TObject* sender) { AlphaButton1Click(sender); };
  AlphaButton2->OnClick = [this](TObject* sender) { AlphaButton2Click(sender); };
}

TaTrack::~TaTrack() = default;

void TaTrack::FormCreate() {
  undoStart = -1;
  undoLen = -1;
  mzp->SetEnabled(false);
  btrec->SetVisible(false);
}

void TaTrack::setrate(double speed) {
  if (fg->Rendered()) fg->SetRate(std::clamp(speed, 0.2, 2.0));
}

void TaTrack::setMMPos(double seconds) {
  mmPos = seconds > 0 ? seconds : 0;
  if (fg->Rendered()) fg->Seek(Round(mmPos * kUnitsPerSecond) * kNsPerUnit, false);
}

double TaTrack::getMMPos() {
  if (!fg->Rendered()) return 0;
  mmPos = static_cast<double>(fg->Position() / kNsPerUnit) / kUnitsPerSecond;
  return mmPos;
}

double TaTrack::getMMSize() {
  return fg->Rendered() ? static_cast<double>(fg->Duration() / kNsPerUnit) / kUnitsPerSecond : -1;
}

// A file the graph cannot play leaves the track without a graph: empty and disabled.
bool TaTrack::Render(const std::string& name) {
  std::string error;
  return fg->Render(name, error);
}

void TaTrack::setTrack(const std::string& name) {
  if (!FileExists(name)) return;
  fileName = name;
  capt->SetCaption(ExtractFileName(name));
  Render(name);
  TrackEvent(TrackEventCode::FileOpened);
  updatect();
}

// The scale's keys are read whatever the caller asks, and also when the file is missing: Store
// writes them, and a track that dropped them would lose its marks and automation at the next
// save. A missing file leaves the track without a graph, its name kept.
void TaTrack::Load(TCustomIniFile& project, bool) {
  const std::string section = Trackname();
  fg->Clear();
  fileName = project.ReadString(section, "FNAME", "");
  if (FileExists(fileName)) Render(fileName);
  LoadSection(project, section);
  LoadMixer(project, section);
  updatect();
  Repaint();
  wsc->lock(false);
}

void TaTrack::Store(TCustomIniFile& project) { StoreSection(project, Trackname(), fileName); }

void TaTrack::Start(bool paused, double seconds) {
  if (!fg->Rendered() || !PlayDown()) return;
  setMMPos(seconds);
  fg->Run();
  wt.SetEnabled(true);
  if (paused)
    pause();
  else
    restore();
}

void TaTrack::Stop() {
  wt.SetEnabled(false);
  pause();
  isPlaying = false;
  isRecording = false;
}

void TaTrack::pause() {
  if (!fg->Rendered()) return;
  fg->Pause();
  Tbtrack::pause();
}

void TaTrack::restore() {
  if (!fg->Rendered() || !PlayDown()) return;
  fg->Run();
  Tbtrack::restore();
}

void TaTrack::SetVol(int position, bool moveFader) {
  if (!fg->Rendered()) return;
  fg->SetVolume(-40 * ClampFader(position));
  Tbtrack::SetVol(position, moveFader);
}

void TaTrack::SetPan(int value, bool moveKnob) {
  pan = std::clamp(value, -100, 100);
  if (!fg->Rendered()) return;
  fg->SetPan(pan * 20);
  if (moveKnob) Tbtrack::SetPan(pan, true);
}

void TaTrack::CaptClick(TObject*) {
  TPoint corner = capt->ClientToScreen({0, capt->Height()});
  Menu->Popup(corner.X, corner.Y);
}

void TaTrack::Open1Click(TObject*) {
  if (opend->Execute()) setTrack(opend->FileName());
}

// The step buttons move the pan only; unlike the strip's centre button they write no
// automation.
void TaTrack::AlphaButton1Click(TObject*) { SetPan(pan - 5, true); }

void TaTrack::AlphaButton2Click(TObject*) { SetPan(pan + 5, true); }
