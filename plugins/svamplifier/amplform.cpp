#include "plugins/svamplifier/amplform.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "platform/core/IniFile.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "plugins/svamplifier/osvFilter.h"
#include "plugins/svamplifier/pothoriz.h"

namespace {

constexpr int kWidth = 264, kHeight = 241;
constexpr const char* kPresetsName = "svamplifier.ini";
constexpr const char* kSection = "DEFAULT";
constexpr int kReportEvery = 5000;
constexpr int64_t kNotifyAfter = 66000;

int32_t progressCounter = 0;

void Pause50ms() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

void PumpMessages() {
  if (Application) Application->ProcessMessages();
}

TCPot* AddKnob(TComponent* owner, TMZPanel* panel, TBitmap& picture, const std::string& name, int centreX,
               int centreY, int radius) {
  auto* knob = new TCPot(owner);
  knob->SetName(name);
  knob->SetParent(panel);
  DefaultSkin::SetUpKnob(*knob);
  knob->SetInt(KnobInt::Min, -140);
  knob->SetInt(KnobInt::Max, 140);
  knob->SetInt(KnobInt::PtOffset, 90);
  knob->SetInt(KnobInt::Radius, radius);
  knob->setRange(2);
  knob->SetInt(KnobInt::Position, 0);
  knob->SetLeft(centreX - knob->Width() / 2);
  knob->SetTop(centreY - knob->Height() / 2);
  DefaultSkin::DrawKnobBody(picture, centreX, centreY);
  return knob;
}

TAlphaButton* AddButton(TComponent* owner, TMZPanel* panel, TMZDesigner* look, const std::string& name,
                        int left, int top, const std::string& caption, bool check) {
  auto* button = new TAlphaButton(owner);
  button->SetName(name);
  button->SetParent(panel);
  button->SetLeft(left);
  button->SetTop(top);
  button->SetCaption(caption);
  if (check) button->SetBtStyle(BsCheckButton);
  DefaultSkin::ApplyFont(button->Font());
  button->SetDsg(look);
  return button;
}

tled* AddLamp(TComponent* owner, TMZPanel* panel, const std::string& name, int left, int top) {
  auto* lamp = new tled(owner);
  lamp->SetName(name);
  lamp->SetParent(panel);
  lamp->SetBounds(left, top, 10, 5);
  DefaultSkin::ApplyLamp(*lamp, DefaultSkin::Lamp::Green);
  return lamp;
}

// Tried, not asked: access() says yes to root on a read-only mount.
bool FolderWritable(const std::string& folder) {
  std::string probe = folder + "/.svamplifier-XXXXXX";
  int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

std::string UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config && *config == '/'
                         ? config
                         : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
  return base + "/Sonavox";
}

std::string AmpPresetsFile(const std::string& programFolder, const std::string& userFolder) {
  std::string beside = programFolder + "/" + kPresetsName;
  if (FolderWritable(programFolder)) return beside;
  std::string own = userFolder + "/" + kPresetsName;
  std::error_code error;
  std::filesystem::create_directories(userFolder, error);
  if (!std::filesystem::exists(own, error) && std::filesystem::exists(beside, error))
    std::filesystem::copy_file(beside, own, error);
  return own;
}

void ResetProgressCounter() { progressCounter = 0; }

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
  MZPanel1->SetParent(this);
  MZPanel1->SetAlign(alClient);
  MZPanel1->SetBevelOuter(bvNone);
  MZPanel1->SetTransparent(true);
  MZPanel1->SetColor(static_cast<TColor>(2302249));
  std::unique_ptr<TBitmap> picture = DefaultSkin::PanelPicture(kWidth, kHeight);
  gain = AddKnob(this, MZPanel1, *picture, "gain", 60, 60, 22);
  Attack = AddKnob(this, MZPanel1, *picture, "Attack", 150, 50, 12);
  decay = AddKnob(this, MZPanel1, *picture, "decay", 215, 50, 12);
  DefaultSkin::DrawHeading(*picture, 20, 112, 80, "GAIN");
  DefaultSkin::DrawHeading(*picture, 130, 112, 110, "ATTACK  DECAY");
  MZPanel1->Setbmp(*picture);
  for (TCPot* knob : {gain, Attack, decay}) {
    knob->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseDown(); };
    knob->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseUp(); };
  }
  auto* small = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*small, DefaultSkin::Look::Small);
  btatt = AddButton(this, MZPanel1, small, "btatt", 138, 130, "/", true);
  btdec = AddButton(this, MZPanel1, small, "btdec", 203, 130, "\\", true);
  for (TAlphaButton* button : {btatt, btdec}) button->OnClick = [this](TObject*) { btattClick(); };
  latt = AddLamp(this, MZPanel1, "latt", 170, 140);
  ldec = AddLamp(this, MZPanel1, "ldec", 235, 140);
  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  bplay = AddButton(this, MZPanel1, look, "bplay", 20, 170, "Play", true);
  bplay->OnClick = [this](TObject*) { SpeedButton2Click(); };
  btOK = AddButton(this, MZPanel1, look, "btOK", 95, 170, "OK", false);
  btOK->OnClick = [this](TObject*) { btOKClick(); };
  btNextMark = AddButton(this, MZPanel1, look, "btNextMark", 170, 170, "Zrušit", false);
  btNextMark->OnClick = [this](TObject*) { SpeedButton3Click(); };
  Gauge1 = new TPanel(this);
  Gauge1->SetName("Gauge1");
  Gauge1->SetParent(MZPanel1);
  Gauge1->SetBounds(8, kHeight - 21, 169, 13);
  Gauge1->SetBevelOuter(bvLowered);
  Gauge1->SetColor(DefaultSkin::Well);
  Gauge1->SetVisible(false);
  gaugeBar_ = new TPanel(this);
  gaugeBar_->SetParent(Gauge1);
  gaugeBar_->SetBounds(1, 1, 0, 11);
  gaugeBar_->SetBevelOuter(bvNone);
  gaugeBar_->SetColor(DefaultSkin::Accent);
  // Kept outside the visible area, as the stored layout has them.
  pressets = new TComboBox(this);
  pressets->SetName("pressets");
  pressets->SetParent(MZPanel1);
  pressets->SetBounds(-400, 0, 120, 22);
  flttype = new TPothoriz(this);
  flttype->SetName("flttype");
  flttype->SetParent(MZPanel1);
  flttype->SetBounds(-400, 40, 100, 20);
  flttype->SetMin(0);
  flttype->SetMax(3);
  flttype->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseDown(); };
  flttype->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { gainMouseUp(); };
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(MZPanel1);
  Label1->SetBounds(-400, 80, 50, 14);
  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(MZPanel1);
  Label2->SetBounds(-400, 100, 50, 14);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(MZPanel1);
  Image1->SetBounds(-400, 120, 16, 16);
  CenterOnDesktop();
}

intptr_t Tampl::Command(int32_t cmd, intptr_t p1, intptr_t p2) {
  return host_.Command ? host_.Command(cmd, p1, p2) : 0;
}

void Tampl::FormCreate() {
  hostStream_ = host_.GetStream ? host_.GetStream(1) : nullptr;
  if (hostStream_) {
    backup_.resize(static_cast<size_t>(std::max<int64_t>(hostStream_->getSize(hostStream_), 0)));
    hostStream_->setPosition(hostStream_, 0);
    hostStream_->read(hostStream_, backup_.data(), static_cast<int64_t>(backup_.size()));
  }
  filter_ = new TBWFilter(this);
  filter_->OnProgress = [this](int64_t total, int64_t position) { return ReportProgress(total, position); };
  TStringList sections;
  presets_->ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i) pressets->Items().Add(sections[i]);
  LoadPreset(kSection);
}

void Tampl::FormDestroy() {
  Command(SV_CMD_STOP);
  backup_.clear();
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
  if (!hostStream_) return;
  hostStream_->setPosition(hostStream_, 0);
  hostStream_->write(hostStream_, backup_.data(), static_cast<int64_t>(backup_.size()));
}

void Tampl::ProcessEnvelope() {
  void* data = nullptr;
  int64_t bytes = host_.GetBuffer ? host_.GetBuffer(1, &data) : 0;
  if (!data || bytes / 4 < 1) {
    RestoreOriginal();
    return;
  }
  Gauge1->SetVisible(true);
  bool completed = processor_.Process(static_cast<uint8_t*>(data), bytes, backup_, Settings(),
                                      [this](int64_t total, int64_t index) { ReportProgress(total, index); });
  if (!completed) return;
  Gauge1->SetVisible(false);
  Command(SV_CMD_SET_POSITION, 0, 0);
}

bool Tampl::ReportProgress(int64_t total, int64_t index) {
  if (++progressCounter >= kReportEvery) {
    if (!notified_ && index > kNotifyAfter) {
      notified_ = true;
      Command(SV_CMD_SET_POSITION, 0, 0);
    }
    SetGauge(static_cast<int>(Round(static_cast<double>(index) * 100 / total)));
    progressCounter = 0;
    // Clicks on the dialog are handled here, and may start another pass or close it.
    PumpMessages();
  }
  return processor_.Stopping();
}

void Tampl::SetGauge(int percent) {
  gaugeProgress_ = percent;
  gaugeBar_->SetWidth((Gauge1->Width() - 2) * std::clamp(percent, 0, 100) / 100);
}

void Tampl::Reprocess() {
  processor_.Stop();
  PumpMessages();
  Pause50ms();
  latt->SetLight(btatt->getdown());
  ldec->SetLight(btdec->getdown());
  Pause50ms();
  PumpMessages();
  ProcessEnvelope();
}

void Tampl::gainMouseDown() { processor_.Stop(); }

void Tampl::SpeedButton2Click() { Command(SV_CMD_PLAY); }

void Tampl::btOKClick() { SetModalResult(mrOk); }

void Tampl::SpeedButton3Click() { SetModalResult(mrCancel); }

Tampl* ampl = nullptr;

bool ShowAmplifier(const TPluginFuncs& host, const std::string& presetsFile) {
  int32_t info[2] = {0, 0};
  if (host.GetInfo) host.GetInfo(info);
  // Freed here, after the modal loop and any pass inside it have returned.
  auto dialog = std::make_unique<Tampl>(nullptr, host, presetsFile);
  ampl = dialog.get();
  bool ok = dialog->ShowModal() == mrOk;
  // OK and Cancel close the dialog as the close box does.
  if (!dialog->Closed()) dialog->FormClose();
  ampl = nullptr;
  return ok;
}
