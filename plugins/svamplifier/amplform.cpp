/*
 * Builds and runs the amplifier's modal dialog over the host's edit buffer. At creation the buffer
 * is copied once through the host's stream into a backup, and the settings are read from the
 * DEFAULT section of the presets file; that load already runs the first pass. Each knob release or
 * ramp key click restarts a pass through AmpProcessor. That pass's report pumps the event loop
 * every 5000 frames, so a click can start a nested pass that overtakes the running one. Closing
 * stops the audition, and destruction writes the settings back.
 */
#include "plugins/svamplifier/amplform.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/objDlg.h"
#include "platform/core/HugePages.h"
#include "platform/core/IniFile.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Placement.h"
#include "plugins/svamplifier/osvFilter.h"
#include "plugins/svamplifier/pothoriz.h"

namespace {

constexpr int kWidth = 264, kHeight = 241;
// The knobs by their centres: gain large on the left, attack and decay small beside it.
constexpr int kGainX = 60, kGainY = 60, kEnvelopeY = 50, kAttackX = 150, kDecayX = 215;
constexpr int kHalfKnob = DefaultSkin::KnobSize / 2;
// Under attack and decay: each one's curve key with its lamp right of it.
constexpr int kCurveTop = 130, kAttackKeyLeft = 138, kDecayKeyLeft = 203, kCurveLampOffset = 32;
constexpr int kCurveLampDrop = 10, kLampWidth = 10, kLampHeight = 5;
constexpr int kKeysTop = 170, kPlayLeft = 20, kOkLeft = 95, kCancelLeft = 170;
constexpr int kGaugeLeft = 8, kGaugeWidth = 169, kGaugeHeight = 13, kGaugeTop = kHeight - 21;
// Controls the stored layout keeps outside the visible area.
constexpr int kHiddenLeft = -400;
constexpr const char* kSection = "DEFAULT";
// Calls of ReportProgress between two gauge updates and event-loop passes.
constexpr int kReportEvery = 5000;
// Frame index past which a pass sets the audition position back to 0; 66000 frames is about 1.5 s
// at the buffer's 44100 Hz.
constexpr int64_t kNotifyAfter = 66000;

// Shared by every pass and every dialog of the library, so the first update of a pass can come
// before its 5000th frame; only ResetProgressCounter sets it back.
int32_t progressCounter = 0;

void Pause50ms() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

void PumpMessages() {
  if (Application) Application->ProcessMessages();
}

// Makes a knob ranging -140 to 140 at position 0, which LoadPreset later replaces with the stored
// one. It also paints the knob's body into picture at the given centre. The caller hands picture
// to the panel only after every knob is drawn.
TCPot* AddKnob(TComponent* owner, TBitmap& picture, const std::string& name, int centreX, int centreY,
               int radius) {
  auto* knob = new TCPot(owner);
  knob->SetName(name);
  DefaultSkin::SetUpKnob(*knob);
  knob->SetInt(KnobInt::Min, -140);
  knob->SetInt(KnobInt::Max, 140);
  knob->SetInt(KnobInt::PtOffset, 90);
  knob->SetInt(KnobInt::Radius, radius);
  knob->setRange(2);
  knob->SetInt(KnobInt::Position, 0);
  DefaultSkin::DrawKnobBody(picture, centreX, centreY);
  return knob;
}

// With check set, the key stays down until clicked again; for btatt and btdec that down state is
// what Settings and SavePreset read.
TAlphaButton* AddButton(TComponent* owner, TMZDesigner* look, const std::string& name,
                        const std::string& caption, bool check) {
  auto* button = new TAlphaButton(owner);
  button->SetName(name);
  button->SetCaption(caption);
  if (check) button->SetBtStyle(BsCheckButton);
  DefaultSkin::ApplyFont(button->Font());
  button->SetDsg(look);
  return button;
}

tled* AddLamp(TComponent* owner, const std::string& name) {
  auto* lamp = new tled(owner);
  lamp->SetName(name);
  DefaultSkin::ApplyLamp(*lamp, DefaultSkin::Lamp::Green);
  return lamp;
}

}  // namespace

void ResetProgressCounter() { progressCounter = 0; }

// The order matters: the controls must exist before FormCreate, whose LoadPreset sets them and
// runs the first pass on the backup FormCreate has just read.
Tampl::Tampl(TComponent* owner, const TPluginFuncs& host, const std::string& presetsFile)
    : TForm(owner), host_(host), presets_(std::make_unique<TIniFile>(presetsFile)) {
  BeginLoad();
  BuildLayout();
  EndLoad();
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  FormCreate();
}

Tampl::~Tampl() { FormDestroy(); }

void Tampl::BuildLayout() {
  SetName("ampl");
  SetCaption("Sonavox band pass filter");
  SetBorderStyle(bsDialog);
  SetBounds(0, 0, kWidth, kHeight);
  MZPanel1 = new TMZPanel(this);
  MZPanel1->SetName("MZPanel1");
  MZPanel1->SetBevelOuter(bvNone);
  MZPanel1->SetTransparent(true);
  MZPanel1->SetColor(DefaultSkin::PluginFace);
  // Knob bodies and headings are painted into this one picture, which becomes the panel's
  // background once everything is drawn.
  std::unique_ptr<TBitmap> picture = DefaultSkin::PanelPicture(kWidth, kHeight);
  gain = AddKnob(this, *picture, "gain", kGainX, kGainY, 22);
  Attack = AddKnob(this, *picture, "Attack", kAttackX, kEnvelopeY, 12);
  decay = AddKnob(this, *picture, "decay", kDecayX, kEnvelopeY, 12);
  DefaultSkin::DrawHeading(*picture, 20, 112, 80, "GAIN");
  DefaultSkin::DrawHeading(*picture, 130, 112, 110, "ATTACK  DECAY");
  MZPanel1->Setbmp(*picture);
  // Pressing a knob stops the running pass and releasing it starts a new one, so turning a knob
  // costs one pass, after the release.
  for (TCPot* knob : {gain, Attack, decay}) {
    knob->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseDown(); };
    knob->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseUp(); };
  }
  auto* small = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*small, DefaultSkin::Look::Small);
  btatt = AddButton(this, small, "btatt", "/", true);
  btdec = AddButton(this, small, "btdec", "\\", true);
  // Both ramp keys just start a new pass; which ramps are on is read from their down states in
  // Settings.
  for (TAlphaButton* button : {btatt, btdec}) button->OnClick = [this](TObject*) { btattClick(); };
  latt = AddLamp(this, "latt");
  ldec = AddLamp(this, "ldec");
  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  bplay = AddButton(this, look, "bplay", "Play", true);
  bplay->OnClick = [this](TObject*) { SpeedButton2Click(); };
  btOK = AddButton(this, look, "btOK", "OK", false);
  btOK->OnClick = [this](TObject*) { btOKClick(); };
  // This key sets mrCancel, so the dialog closes without the buffer being written back.
  btNextMark = AddButton(this, look, "btNextMark", "Zrušit", false);
  btNextMark->OnClick = [this](TObject*) { SpeedButton3Click(); };
  Gauge1 = new TPanel(this);
  Gauge1->SetName("Gauge1");
  Gauge1->SetBevelOuter(bvLowered);
  Gauge1->SetColor(DefaultSkin::Well);
  // Hidden until a pass starts. A pass that completes hides it again; a stopped or overtaken pass
  // leaves it shown.
  Gauge1->SetVisible(false);
  gaugeBar_ = new TPanel(this);
  gaugeBar_->SetName("Gauge1Bar");
  gaugeBar_->SetBevelOuter(bvNone);
  gaugeBar_->SetColor(DefaultSkin::Accent);
  pressets = new TComboBox(this);
  pressets->SetName("pressets");
  flttype = new TPothoriz(this);
  flttype->SetName("flttype");
  flttype->SetMin(0);
  flttype->SetMax(3);
  // flttype shares the knobs' stop-and-reprocess handling, though Settings does not read it.
  flttype->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseDown(); };
  flttype->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseUp(); };
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  PlaceLayout();
  CenterOnDesktop();
}

void Tampl::PlaceLayout() {
  constexpr int knob = DefaultSkin::KnobSize;
  const TPoint curveKey = DefaultSkin::LookSize(DefaultSkin::Look::Small);
  const TPoint key = DefaultSkin::LookSize(DefaultSkin::Look::Button);
  // Knob boxes are placed from their centres less half a knob; controls at kHiddenLeft still exist
  // but lie outside the dialog.
  const Placement layout[] = {
      {"MZPanel1", "", alClient, 0, 0, kWidth, kHeight},
      {"gain", "MZPanel1", alNone, kGainX - kHalfKnob, kGainY - kHalfKnob, knob, knob},
      {"Attack", "MZPanel1", alNone, kAttackX - kHalfKnob, kEnvelopeY - kHalfKnob, knob, knob},
      {"decay", "MZPanel1", alNone, kDecayX - kHalfKnob, kEnvelopeY - kHalfKnob, knob, knob},
      {"btatt", "MZPanel1", alNone, kAttackKeyLeft, kCurveTop, curveKey.X, curveKey.Y},
      {"btdec", "MZPanel1", alNone, kDecayKeyLeft, kCurveTop, curveKey.X, curveKey.Y},
      {"latt", "MZPanel1", alNone, kAttackKeyLeft + kCurveLampOffset, kCurveTop + kCurveLampDrop, kLampWidth,
       kLampHeight},
      {"ldec", "MZPanel1", alNone, kDecayKeyLeft + kCurveLampOffset, kCurveTop + kCurveLampDrop, kLampWidth,
       kLampHeight},
      {"bplay", "MZPanel1", alNone, kPlayLeft, kKeysTop, key.X, key.Y},
      {"btOK", "MZPanel1", alNone, kOkLeft, kKeysTop, key.X, key.Y},
      {"btNextMark", "MZPanel1", alNone, kCancelLeft, kKeysTop, key.X, key.Y},
      {"Gauge1", "MZPanel1", alNone, kGaugeLeft, kGaugeTop, kGaugeWidth, kGaugeHeight},
      // The bar grows inside the gauge's bevel as the pass runs.
      {"Gauge1Bar", "Gauge1", alNone, 1, 1, 0, kGaugeHeight - 2},
      {"pressets", "MZPanel1", alNone, kHiddenLeft, 0, 120, 22},
      {"flttype", "MZPanel1", alNone, kHiddenLeft, 40, 100, 20},
      {"Label1", "MZPanel1", alNone, kHiddenLeft, 80, 50, 14},
      {"Label2", "MZPanel1", alNone, kHiddenLeft, 100, 50, 14},
      {"Image1", "MZPanel1", alNone, kHiddenLeft, 120, 16, 16},
  };
  PlaceControls(*this, layout);
}

intptr_t Tampl::Command(int32_t cmd, intptr_t p1, intptr_t p2) {
  // Answers 0 when the host gave no Command callback.
  return host_.Command ? host_.Command(cmd, p1, p2) : 0;
}

void Tampl::FormCreate() {
  hostStream_ = host_.GetStream ? host_.GetStream(1) : nullptr;
  if (hostStream_) {
    // A negative size from the stream counts as empty.
    const int64_t size = std::max<int64_t>(hostStream_->getSize(hostStream_), 0);
    // Not cleared first, as the read fills it, and in huge pages: an hour's copy in 4 KB pages
    // takes seconds of faults on a virtual machine.
    backup_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
    AskForHugePages(backup_.get(), static_cast<size_t>(size));
    hostStream_->setPosition(hostStream_, 0);
    // The backup's length is what the read delivered, never below 0, so Backup() covers only bytes
    // that were filled.
    backupBytes_ = std::max<int64_t>(hostStream_->read(hostStream_, backup_.get(), size), 0);
  }
  filter_ = new TBWFilter(this);
  // The filter's progress goes to ReportProgress as well.
  filter_->OnProgress = [this](int64_t total, int64_t position) { return ReportProgress(total, position); };
  TStringList sections;
  presets_->ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i) pressets->Items().Add(sections[i]);
  // Sets the controls from the stored section and, through Reprocess, runs the first pass, so the
  // buffer is processed as soon as the dialog exists.
  LoadPreset(kSection);
}

void Tampl::FormDestroy() {
  // The audition is stopped before the backup is freed.
  Command(SV_CMD_STOP);
  backup_.reset();
  backupBytes_ = 0;
  try {
    SavePreset(kSection);
  } catch (const std::exception&) {
    // Settings that cannot be written are lost; the run itself is not.
  }
}

void Tampl::FormClose() {
  closed_ = true;
  Command(SV_CMD_STOP);
}

void Tampl::LoadPreset(const std::string& section) {
  // Missing keys give position 1 for each knob and leave both ramp keys up.
  gain->SetInt(KnobInt::Position, presets_->ReadInteger(section, "GAIN", 1));
  Attack->SetInt(KnobInt::Position, presets_->ReadInteger(section, "ATTACK", 1));
  decay->SetInt(KnobInt::Position, presets_->ReadInteger(section, "DECAY", 1));
  btatt->setDown(presets_->ReadBool(section, "FADEIN", false));
  btdec->setDown(presets_->ReadBool(section, "FADEOUT", false));
  Reprocess();
}

void Tampl::SavePreset(const std::string& section) {
  presets_->WriteInteger(section, "GAIN", gain->Position());
  presets_->WriteInteger(section, "ATTACK", Attack->Position());
  presets_->WriteInteger(section, "DECAY", decay->Position());
  presets_->WriteBool(section, "FADEIN", btatt->getdown());
  presets_->WriteBool(section, "FADEOUT", btdec->getdown());
}

AmpSettings Tampl::Settings() const {
  return {gain->Position(), Attack->Position(), decay->Position(), btatt->getdown(), btdec->getdown()};
}

void Tampl::RestoreOriginal() {
  // Without a stream there is nothing to write; otherwise the whole backup goes back over the
  // buffer's start.
  if (!hostStream_) return;
  hostStream_->setPosition(hostStream_, 0);
  hostStream_->write(hostStream_, backup_.get(), backupBytes_);
}

void Tampl::ProcessEnvelope() {
  void* data = nullptr;
  int64_t bytes = host_.GetBuffer ? host_.GetBuffer(1, &data) : 0;
  // With no buffer, or fewer than 4 bytes, there is no frame to scale, so the buffer is restored
  // from the backup instead.
  if (!data || bytes / 4 < 1) {
    RestoreOriginal();
    return;
  }
  Gauge1->SetVisible(true);
  // The report's answer is not used here; Apply checks the stop flag and the pass number itself.
  // Process returns early when a knob press stopped this pass, or when a click during
  // ReportProgress started a nested one.
  bool completed = processor_.Process(static_cast<uint8_t*>(data), bytes, Backup(), Settings(),
                                      [this](int64_t total, int64_t index) { ReportProgress(total, index); });
  // A pass that did not finish leaves the gauge as it is, since the pass that overtook it now
  // drives it.
  if (!completed) return;
  Gauge1->SetVisible(false);
  // After a full pass the audition position goes back to byte 0, the buffer's start.
  Command(SV_CMD_SET_POSITION, 0, 0);
}

bool Tampl::ReportProgress(int64_t total, int64_t index) {
  if (++progressCounter >= kReportEvery) {
    // notified_ is never cleared, so this happens at most once per dialog, in the first update
    // past index 66000.
    if (!notified_ && index > kNotifyAfter) {
      notified_ = true;
      Command(SV_CMD_SET_POSITION, 0, 0);
    }
    // Percentage of frames done: index 22050 of 44100 gives 50.
    SetGauge(static_cast<int>(Round(static_cast<double>(index) * 100 / total)));
    progressCounter = 0;
    // Clicks on the dialog are handled here, and may start another pass or close it.
    PumpMessages();
  }
  // As the filter's OnProgress, a true answer asks for a stop.
  return processor_.Stopping();
}

void Tampl::SetGauge(int percent) {
  gaugeProgress_ = percent;
  // The bar fills the gauge inside its 1-pixel bevel: a gauge 169 wide at 50 % gives (169 - 2) *
  // 50 / 100 = 83 pixels, by integer division.
  gaugeBar_->SetWidth((Gauge1->Width() - 2) * std::clamp(percent, 0, 100) / 100);
}

void Tampl::Reprocess() {
  // Stop ends a running pass at its next frame, and the new pass's number overtakes it anyway. The
  // two event-loop passes around the 50 ms pauses let the lamps show the ramp keys' new states
  // before the new pass holds the loop.
  processor_.Stop();
  PumpMessages();
  Pause50ms();
  latt->SetLight(btatt->getdown());
  ldec->SetLight(btdec->getdown());
  Pause50ms();
  PumpMessages();
  ProcessEnvelope();
}

// Stops the pass only; gainMouseUp starts the next one on release.
void Tampl::gainMouseDown() { processor_.Stop(); }

// Toggles the host's audition.
void Tampl::SpeedButton2Click() { Command(SV_CMD_PLAY); }

void Tampl::btOKClick() { SetModalResult(mrOk); }

void Tampl::SpeedButton3Click() { SetModalResult(mrCancel); }

// Non-null only while ShowAmplifier's modal loop runs.
Tampl* ampl = nullptr;

bool ShowAmplifier(const TPluginFuncs& host, const std::string& presetsFile) {
  int32_t info[2] = {0, 0};
  if (host.GetInfo) host.GetInfo(info);
  // The skin design mode of the program that loads the amplifier: its first parameter, and its
  // one skin object dialog when it opened it already.
  InitSkinDesignMode();
  // Freed here, after the modal loop and any pass inside it have returned.
  auto dialog = std::make_unique<Tampl>(nullptr, host, presetsFile);
  ampl = dialog.get();
  // ShowModal returns after OK, Cancel or the close box; only OK counts as success.
  bool ok = dialog->ShowModal() == mrOk;
  // OK and Cancel close the dialog as the close box does.
  if (!dialog->Closed()) dialog->FormClose();
  ampl = nullptr;
  return ok;
}
