#include "studio/forms/usonavox.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "audio/VWScale.h"
#include "audio/Wave.h"
#include "audio/clip/murvane.h"
#include "audio/pack/DXSound.h"
#include "audio/recorder/wavrecorder.h"
#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/Infilter.h"
#include "library/KRNewTimer.h"
#include "library/MZDesign.h"
#include "library/potvert.h"
#include "library/Unit2l.h"
#include "platform/core/Paths.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ApplicationEvents.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timer.h"
#include "studio/core/Editing.h"
#include "studio/forms/MainTimeline.h"
#include "studio/forms/lendlg.h"
#include "studio/forms/uaboutSV.h"
#include "studio/forms/wbox.h"
#include "studio/tracks/wAtrack.h"
#include "studio/tracks/wetrack.h"
#include "studio/tracks/wvtrack.h"

TSonavox* Sonavox = nullptr;

namespace {

constexpr int kRowHeight = 22;
constexpr int kIconSize = 12;
constexpr TColor kWindowColor = 0x302C28;

// Makes the strips of the track types in the mixer panel.
class StripMaker : public ITrackMaker {
public:
  StripMaker(TSonavox& window, SoundSystem& sound) : window_(window), sound_(sound) {}
  ITrack* MakeTrack(int type, int number) override {
    Tbtrack* strip = nullptr;
    switch (type) {
      case -1: strip = Make<Tbtrack>(number); break;
      case 0:
      case 10: strip = Make<Twtrack>(number, sound_); break;
      case 1: strip = Make<TaTrack>(number, sound_); break;
      case 2: strip = Make<TvTrack>(number); break;
      default: return nullptr;
    }
    strip->stopwatch = window_.krt;
    return strip;
  }
  void FreeTrack(ITrack* track) override { delete track; }

private:
  template <typename Track, typename... Args>
  Tbtrack* Make(int number, Args&... args) {
    return Tbtrack::Create<Track>(window_.pmix, window_.murvane, window_.Color(), number, args...);
  }
  TSonavox& window_;
  SoundSystem& sound_;
};

class SoundInputs : public IMixerInputs {
public:
  explicit SoundInputs(SoundSystem& sound) : sound_(sound) {}
  std::vector<std::string> InputNames() override {
    std::vector<std::string> names;
    for (const RecordingInput& input : sound_.Backend().Inputs()) names.push_back(input.description);
    return names;
  }
  std::pair<uint32_t, uint32_t> GetVolume(int input) override {
    const InputLevel level = sound_.Backend().Level(input);
    return {level.left, level.right};
  }
  // The capture follows the chosen input by its name from now on.
  void SetVolume(int input, uint32_t left, uint32_t right) override {
    sound_.Backend().SetLevel(input, InputLevel{left, right});
    sound_.Backend().SelectInput(input);
  }

private:
  SoundSystem& sound_;
};

// The level meter and its LED display as the controller reaches them: the meter captures into
// the armed track's wave stream. A meter that cannot capture is reported and stays silent.
class MeterPort : public ILevelMeter, public IPeakDisplay {
public:
  MeterPort(TPeakMeter& meter, TPeakDisplay& display, std::function<void(const std::string&)> report)
      : meter_(meter), display_(display), report_(std::move(report)) {}
  int Level(int channel) override { return channel == 0 ? meter_.LeftLevel() : meter_.RightLevel(); }
  void setFormat(const TrackAudio& audio) override {
    TWaveFormat format;
    MakePCMWaveFormatEx(format, static_cast<uint32_t>(audio.samplesPerSec),
                        static_cast<uint16_t>(audio.bitsPerSample), static_cast<uint16_t>(audio.channels));
    meter_.setFormat(&format);
  }
  void setStream(ITrack* track) override { meter_.setStream(track ? track->WaveStream() : nullptr); }
  void start(bool metering) override {
    try {
      meter_.start(metering);
    } catch (const std::exception& error) {
      report_(error.what());
    }
  }
  void stop() override { meter_.stop(); }
  void Recording(bool on, ITrack* track) override {
    meter_.Recording(on, track ? track->WaveStream() : nullptr);
  }
  void Run(bool on) override { meter_.Run(on); }
  void setSpeed(double speed) override { meter_.setSpeed(speed); }
  void startcapture() override { meter_.startcapture(); }
  void stopcapture() override { meter_.stopcapture(); }
  void Drain() override { meter_.Drain(); }
  int CaptureRate() const override { return static_cast<int>(meter_.CaptureFormat().samplesPerSec); }
  void drawPeak(int left, int right) override { display_.drawPeak(left, right); }

private:
  TPeakMeter& meter_;
  TPeakDisplay& display_;
  std::function<void(const std::string&)> report_;
};

class SteadyClock : public ISteadyClock {
public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

// The program's video window once it exists; until then no video is loaded.
class ProgramVideo : public IVideo {
public:
  void open(const std::string& path) override {
    if (videoDisplay) videoDisplay->open(path);
  }
  void Play() override {
    if (videoDisplay) videoDisplay->Play();
  }
  void pause() override {
    if (videoDisplay) videoDisplay->pause();
  }
  void stop() override {
    if (videoDisplay) videoDisplay->stop();
  }
  int64_t getlen() override { return videoDisplay ? videoDisplay->getlen() : 0; }
  int64_t fpos() override { return videoDisplay ? videoDisplay->fpos() : 0; }
  void setPos(int ms) override {
    if (videoDisplay) videoDisplay->setPos(ms);
  }
  double setRate(double rate) override { return videoDisplay ? videoDisplay->setRate(rate) : rate; }
  void setVolume(int volume) override {
    if (videoDisplay) videoDisplay->setVolume(volume);
  }
  void setPan(int balance) override {
    if (videoDisplay) videoDisplay->setPan(balance);
  }
  bool issound() override { return videoDisplay && videoDisplay->issound(); }
};

// The transport's controls and stopwatch on the window.
class TransportBinding : public ITransportControls, public IStopwatch {
public:
  explicit TransportBinding(TSonavox& window) : w_(window) {}
  bool PlayDown() const override { return w_.btplay->getdown(); }
  void SetPlayDown(bool down) override { w_.btplay->setDown(down); }
  void SetPlayEnabled(bool enabled) override { w_.btplay->SetEnabled(enabled); }
  void ShowArmed(bool armed) override {
    w_.ledrec->SetLight(armed);
    // Every track event comes here: the play button is painted only when its picture changes.
    const int image = armed ? 1 : 0;
    if (w_.btplay->ImageIndex() == image) return;
    w_.btplay->setGlyph(*DefaultSkin::GlyphPicture(
        armed ? DefaultSkin::Glyph::Record : DefaultSkin::Glyph::Play, DefaultSkin::Text));
    w_.btplay->SetImgIndex(image);  // repaints, with the new glyph
  }
  void SetPauseDown(bool down) override { w_.btpause->setDown(down); }
  void SetToStartEnabled(bool enabled) override { w_.btToStart->SetEnabled(enabled); }
  void SetRecLabelVisible(bool visible) override { w_.lbrec->SetVisible(visible); }
  void enablectl(bool on) override { w_.enablectl(on); }
  bool StartPausedDown() const override { return w_.btstartpause->getdown(); }
  bool AutoRewindDown() const override { return w_.btautorewind->getdown(); }
  bool OriginDown() const override { return w_.btOrigin->getdown(); }
  void SetSpeedStepsEnabled(bool enabled) override {
    w_.btPlus->SetEnabled(enabled);
    w_.btMinus->SetEnabled(enabled);
  }
  void SetSpeedText(const std::string& text) override { w_.svSpeed->SetCaption(text); }
  void SetCountdownCaption(const std::string& text) override { w_.btwait0->SetCaption(text); }
  int ChosenInput() const override { return w_.lbsrc->ItemIndex(); }
  int Fader(int side) const override { return (side == 0 ? w_.tvolL : w_.tvolR)->Position(); }
  void SetFader(int side, int position) override { (side == 0 ? w_.tvolL : w_.tvolR)->setPosition(position); }
  bool LockInputDown() const override { return w_.btLockInput->getdown(); }
  void waitbox(int seconds) override { ::waitbox(seconds); }
  void CloseCountdown() override {
    if (wtbox) wtbox->Cancel();
  }
  void TakeFocus() override { w_.SetFocus(); }
  void ProcessMessages() override {
    if (Application) Application->ProcessMessages();
  }
  void Sleep(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void Together(const std::function<void()>& release) override {
    SoundBatch together(w_.Sound().GetMixer());
    release();
  }
  void Report(const std::string& message) override { ShowErrorBox(message, "Sonavox"); }
  void SetEnable(bool on) override { w_.krt->SetEnable(on); }
  void SetMMTime(double seconds) override { w_.krt->SetMMTime(seconds); }

private:
  TSonavox& w_;
};

TColor InkColor(TrackRowLook::Ink ink, TColor font) {
  switch (ink) {
    case TrackRowLook::Ink::Gray: return clGray;
    case TrackRowLook::Ink::Yellow: return clYellow;
    case TrackRowLook::Ink::Red: return clRed;
    case TrackRowLook::Ink::Font: break;
  }
  return font;
}

}  // namespace

class TSonavox::Ports {
public:
  Ports(TSonavox& window, SoundSystem& sound)
      : timeline(*window.wsc),
        maker(window, sound),
        meter(*window.peak, *window.Peakd1,
              [&window](const std::string& message) { window.ReportMeter(message); }),
        inputs(sound),
        controls(window) {}
  MainTimeline timeline;
  StripMaker maker;
  SteadyClock clock;
  ProgramVideo video;
  MeterPort meter;
  SoundInputs inputs;
  TransportBinding controls;
};

TSonavox::TSonavox(TComponent* owner) : TSonavox(owner, SoundSystem::Default()) {}

TSonavox::TSonavox(TComponent* owner, SoundSystem& sound) : TForm(owner), sound_(sound) {
  BeginLoad();
  BuildLayout();
  EndLoad();
  ports_ = std::make_unique<Ports>(*this, sound_);
  studio_ = std::make_unique<StudioController>(
      StudioController::Ports{ports_->maker, ports_->timeline, *this, *this, ports_->clock}, StudioCommands{},
      SettingsFilePath(GetExePath(), UserConfigFolder()));
  studio_->Commands().reportError = [](const std::string& message) { ShowErrorBox(message, "Sonavox"); };
  project_ = std::make_unique<ProjectCommands>(ProjectCommands::Ports{*studio_, *wsc, ports_->video, *this},
                                               ProjectDialogs{*saveprj, *Openprj, *openv, getmmlen});
  studio_->Commands().saveProject = [this] { return project_->SaveProject(); };
  studio_->Commands().closeUnsaved = [] {
    return Application && Application->MessageBox("Projekt se nepodařilo uložit. Zavřít okno bez uložení?",
                                                  "Sonavox", MB_YESNO | MB_ICONWARNING) == IDYES;
  };
  studio_->Commands().stopTransport = [this] { stop(); };
  studio_->Commands().prepareRec = [this] { prepareRec(); };
  studio_->Commands().showStatus = [this](const std::string& message) {
    pnhint->SetPanelText(0, " " + message);
  };
  transport_ = std::make_unique<Transport>(
      Transport::Ports{*studio_, ports_->timeline, ports_->inputs, ports_->controls, ports_->controls});
  mixdown_ = std::make_unique<Mixdown>(Mixdown::Ports{*studio_, *transport_, ports_->controls, *this,
                                                      [this] { return project_->VideoPath(); }});
  peak->OnProgress = [this](TObject* sender, int64_t bytes, TWSample levels, double seconds) {
    peakProgress(sender, bytes, levels, seconds);
  };
  peak->OnFault = [this](TObject*, const std::string& reason) { transport_->TakeFault(reason); };
  studio_->SetLevelMeter(&ports_->meter);
  studio_->SetPeakDisplay(&ports_->meter);
  plugins_ = std::make_unique<PluginHost>(*editclip, *murvane);
  plugins_->OnFailure = [this](const std::string& message) { pnhint->SetPanelText(0, " " + message); };
  FormCreate();
}

TSonavox::~TSonavox() { FormDestroy(); }

void TSonavox::BuildLayout() {
  SetName("Sonavox");
  SetCaption("Sonavox");
  SetColor(kWindowColor);
  SetBounds(0, 0, 1200, 760);
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

  pnhint = new TStatusBar(this);
  pnhint->SetName("pnhint");
  pnhint->SetParent(this);
  pnhint->SetAlign(alBottom);
  pnhint->SetBounds(0, Height() - 24, Width(), 24);
  pnhint->AddPanel(560);
  pnhint->AddPanel(50);

  plower = new TPanel(this);
  plower->SetName("plower");
  plower->SetParent(this);
  plower->SetAlign(alBottom);
  plower->SetBounds(0, Height() - 24 - 260, Width(), 260);
  plower->SetBevelOuter(bvNone);
  BuildRecorderPanel();
  ScrollBox1 = new TScrollBox(this);
  ScrollBox1->SetName("ScrollBox1");
  ScrollBox1->SetParent(plower);
  ScrollBox1->SetAlign(alClient);
  pmix = new TPanel(this);
  pmix->SetName("pmix");
  pmix->SetParent(ScrollBox1);
  pmix->SetBevelOuter(bvNone);
  pmix->SetBounds(0, 0, 9 * 72, 256);

  pntop = new TInFilter(this);
  pntop->SetName("pntop");
  pntop->SetParent(this);
  pntop->SetMode(MdNone);
  pntop->setflat(true);
  pntop->SetColor(0x242430);
  pntop->SetIntensity(0);
  pntop->SetBorderWidth(0);
  pntop->SetBorderIntensity(0);
  pntop->SetAlign(alTop);
  pntop->SetHeight(42);
  pntop->DragTarget = this;
  BuildProjectMenu();
  BuildProjectDialogs();

  videopanel = new TPanel(this);
  videopanel->SetName("videopanel");
  videopanel->SetParent(this);
  videopanel->SetAlign(alRight);
  videopanel->SetWidth(320);
  dpanel = new TPanel(this);
  dpanel->SetName("dpanel");
  dpanel->SetParent(videopanel);
  dpanel->SetAlign(alClient);
  dpanel->SetColor(clBlack);
  Splitter1 = new TSplitter(this);
  Splitter1->SetName("Splitter1");
  Splitter1->SetParent(this);
  Splitter1->SetAlign(alRight);

  BuildEditArea();
  BuildPluginMenus();
  BuildTrackIcons();

  mmt = new TTimer(this);
  mmt->SetName("mmt");
  mmt->SetEnabled(false);
  mmt->SetInterval(20);
  mmt->SetOnTimer([this](TObject* sender) { mmtTimer(sender); });
  Timer2 = new TTimer(this);
  Timer2->SetName("Timer2");
  Timer2->SetInterval(500);
  Timer2->SetOnTimer([this](TObject* sender) { Timer2Timer(sender); });
  krt = new TKRNewTimer(this);
  krt->SetName("krt");
  peak = new TPeakMeter(this, sound_);
  peak->SetName("peak");
  dxs = new TDXSound(this, sound_);
  dxs->SetName("dxs");
  dxs->Initialize();
  murvane = new Tmurvane(this);
  murvane->SetName("murvane");
  murvane->SetDXSound(dxs);
  murvane->clipbrd = true;
  editclip = new Tmurvane(this);
  editclip->SetName("editclip");
  editclip->SetDXSound(dxs);
  msrc = new TPopupMenu(this);
  msrc->SetName("msrc");
}

namespace {

TLabel* AddLabel(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top,
                 const std::string& caption) {
  auto* label = new TLabel(owner);
  label->SetName(name);
  label->SetParent(parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  label->SetTransparent(true);
  label->Font().SetColor(clLime);
  return label;
}

TPanel* AddDisplay(TComponent* owner, TWinControl* parent, const std::string& name, const TRect& bounds,
                   const std::string& caption) {
  auto* panel = new TPanel(owner);
  panel->SetName(name);
  panel->SetParent(parent);
  panel->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  panel->SetBevelOuter(bvLowered);
  panel->SetColor(clBlack);
  panel->Font().SetColor(clLime);
  panel->SetCaption(caption);
  return panel;
}

}  // namespace

void TSonavox::BuildRecorderPanel() {
  MZP1 = new TPanel(this);
  MZP1->SetName("MZP1");
  MZP1->SetParent(plower);
  MZP1->SetAlign(alRight);
  MZP1->SetWidth(340);
  svrecorder = new TPanel(this);
  svrecorder->SetName("svrecorder");
  svrecorder->SetParent(MZP1);
  svrecorder->SetAlign(alTop);
  svrecorder->SetHeight(170);
  svrecorder->SetColor(0x202020);
  dTrack = AddLabel(this, svrecorder, "dTrack", 10, 8, "TRACK1");
  dinfo = AddLabel(this, svrecorder, "dinfo", 10, 30, "");
  dlen = AddLabel(this, svrecorder, "dlen", 190, 30, "");
  dsize = AddLabel(this, svrecorder, "dsize", 240, 30, "");
  lbrec = AddLabel(this, svrecorder, "lbrec", 290, 8, "REC");
  lbrec->Font().SetColor(clRed);
  lbrec->SetVisible(false);
  tdisplay = AddDisplay(this, svrecorder, "tdisplay", Rect(10, 54, 130, 94), "00:00");
  mmd = AddDisplay(this, svrecorder, "mmd", Rect(132, 54, 182, 94), "");
  AddLabel(this, svrecorder, "lbspeed", 200, 66, "SPEED ");
  svSpeed = AddLabel(this, svrecorder, "svSpeed", 250, 66, "1.00");
  lbsrc = new TComboBox(this);
  lbsrc->SetName("lbsrc");
  lbsrc->SetParent(svrecorder);
  lbsrc->SetBounds(10, 130, 185, 22);
  lbsrc->SetStyle(csOwnerDrawFixed);
  Peakd1 = new TPeakDisplay(this);
  Peakd1->SetName("Peakd1");
  Peakd1->SetParent(svrecorder);
  Peakd1->setint(TPeakDisplay::piLedCount, 18);
  Peakd1->setint(TPeakDisplay::piLedMax, 5);
  Peakd1->setint(TPeakDisplay::piLedWidth, 18);
  Peakd1->setint(TPeakDisplay::piLedHeight, 4);
  Peakd1->SetBounds(290, 30, 44, 134);
  BuildTransport();
}

namespace {
TAlphaButton* TransportButton(TComponent* owner, TWinControl* parent, TMZDesigner* look,
                              const std::string& name, int left, DefaultSkin::Glyph glyph,
                              const std::string& hint) {
  auto* button = new TAlphaButton(owner);
  button->SetName(name);
  button->SetParent(parent);
  button->SetLeft(left);
  button->SetTop(200);
  button->SetDsg(look);
  button->setGlyph(*DefaultSkin::GlyphPicture(glyph, DefaultSkin::Text));
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}
}  // namespace

void TSonavox::BuildTransport() {
  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Transport);
  using DefaultSkin::Glyph;
  btToStart = TransportButton(this, MZP1, look, "btToStart", 10, Glyph::Rewind, "Jdi začátek");
  btToStart->OnClick = [this](TObject* sender) { btToStartClick(sender); };
  btplay =
      TransportButton(this, MZP1, look, "btplay", 60, Glyph::Play, "Zapnutí/vypnutí pžehrávání nebo záznamu");
  btplay->SetBtStyle(BsCheckButton);
  btplay->SetImgIndex(0);
  btplay->OnClick = [this](TObject* sender) { btPlayClick(sender); };
  btpause = TransportButton(this, MZP1, look, "btpause", 110, Glyph::Minus, "Zapnutí/vypnutí pauzy");
  btpause->SetBtStyle(BsCheckButton);
  btpause->SetEnabled(false);
  btpause->OnClick = [this](TObject* sender) { btpauseClick(sender); };
  btstop = TransportButton(this, MZP1, look, "btstop", 160, Glyph::Stop, "Konec přehrávání nebo záznamu");
  btstop->SetEnabled(false);
  btstop->OnClick = [this](TObject* sender) { btstopClick(sender); };
  ledrec = new tled(this);
  ledrec->SetName("ledrec");
  ledrec->SetParent(MZP1);
  DefaultSkin::ApplyLamp(*ledrec, DefaultSkin::Lamp::Red);
  ledrec->SetBounds(220, 210, 40, 16);
  ledrec->SetCaption("REC");
  BuildSpeedAndInput();
}

namespace {
TAlphaButton* KeyButton(TComponent* owner, TWinControl* parent, TMZDesigner* look, const std::string& name,
                        TPoint at, const std::string& caption, const std::string& hint) {
  auto* button = new TAlphaButton(owner);
  button->SetName(name);
  button->SetParent(parent);
  button->SetLeft(at.X);
  button->SetTop(at.Y);
  button->SetDsg(look);
  button->SetCaption(caption);
  DefaultSkin::ApplyFont(button->Font());
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

tPotVert* InputFader(TComponent* owner, TWinControl* parent, const std::string& name, int left) {
  constexpr int kHeight = 64;
  auto* track = new TImage(owner);
  track->SetVisible(false);
  auto* thumb = new TImage(owner);
  thumb->SetVisible(false);
  auto* fader = new tPotVert(owner);
  fader->SetName(name);
  fader->SetParent(parent);
  fader->SetBounds(left, 100, 28, kHeight);
  fader->SetColor(parent->Color());
  DefaultSkin::SetUpFader(*fader, *track, *thumb, kHeight);
  fader->setMin(0);
  fader->setMax(100);
  fader->setPosition(0);
  return fader;
}
}  // namespace

void TSonavox::BuildSpeedAndInput() {
  // The speed keys sit under the speed display, the countdown and the three switches in a row
  // above the transport.
  auto* small = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*small, DefaultSkin::Look::Small);
  auto* key = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*key, DefaultSkin::Look::Button);
  auto* toggle = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*toggle, DefaultSkin::Look::Toggle);
  btMinus =
      KeyButton(this, svrecorder, small, "btMinus", Point(200, 84), "-", "Nastavení rychlosti pro záznam");
  btMinus->SetAutoRepeat(100);
  btMinus->SetEnabled(false);
  btMinus->OnClick = [this](TObject* sender) { btMinusClick(sender); };
  btOrigin = KeyButton(this, svrecorder, small, "btOrigin", Point(222, 84), "1",
                       "Nastavení základní rychlosti pro záznam ");
  btOrigin->SetBtStyle(BsCheckButton);
  btOrigin->setDown(true);
  btOrigin->OnClick = [this](TObject* sender) { btOriginClick(sender); };
  btPlus =
      KeyButton(this, svrecorder, small, "btPlus", Point(244, 84), "+", "Nastavení rychlosti pro záznam");
  btPlus->SetAutoRepeat(100);
  btPlus->SetEnabled(false);
  btPlus->OnClick = [this](TObject* sender) { btPlusClick(sender); };

  mndelay = new TPopupMenu(this);
  mndelay->SetName("mndelay");
  const std::pair<const char*, int> delays[] = {{"0", 0}, {"1 s", 1}, {"3 s", 3}, {"5 s", 5}};
  for (const auto& [caption, seconds] : delays) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->SetTag(seconds);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    item->SetAutoCheck(true);
    item->SetChecked(seconds == 0);
    item->OnClick = [this](TObject* sender) { btwait0Click(sender); };
    mndelay->Items()->Add(item);
  }
  btwait0 = KeyButton(this, MZP1, key, "btwait0", Point(3, 173), "0", "Pauza před spuštěním záznamu");
  btwait0->SetDropdownMenu(mndelay);
  btstartpause = KeyButton(this, MZP1, toggle, "btstartpause", Point(81, 173), "Start ||", "");
  btautorewind = KeyButton(this, MZP1, toggle, "btautorewind", Point(167, 173), "Auto <<",
                           "Autorewind - po skončení záznamu přejde na začátek");
  btLockInput = KeyButton(this, MZP1, toggle, "btLockInput", Point(253, 173), "L = R",
                          "Zamknutí - spřažení regulátorů vstupní úrovně");
  for (TAlphaButton* check : {btstartpause, btautorewind, btLockInput}) {
    check->SetBtStyle(BsCheckButton);
    check->OnClick = [this](TObject* sender) { btLockInputClick(sender); };
  }

  tvolL = InputFader(this, svrecorder, "tvolL", 200);
  tvolR = InputFader(this, svrecorder, "tvolR", 230);
  for (tPotVert* fader : {tvolL, tvolR}) {
    fader->OnClick = [this](TObject* sender) { tvolRClick(sender); };
    fader->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
      tvolLmousemove(sender, shift, x, y);
    };
  }
  lbsrc->OnChange = [this](TObject* sender) { srcselClick(sender); };
  lbsrc->OnDrawItem = [this](TObject* sender, int index, TRect rect, TOwnerDrawState state) {
    lbsrcDrawItem(sender, index, rect, state);
  };
}

void TSonavox::BuildEditArea() {
  pwedit = new TPanel(this);
  pwedit->SetName("pwedit");
  pwedit->SetParent(this);
  pwedit->SetAlign(alClient);
  pwedit->SetBevelOuter(bvNone);
  pneditbar = new TPanel(this);
  pneditbar->SetName("pneditbar");
  pneditbar->SetParent(pwedit);
  pneditbar->SetAlign(alBottom);
  pneditbar->SetHeight(30);
  dsel = AddLabel(this, pneditbar, "dsel", 10, 8, "");
  tape = new TCheckListBox(this);
  tape->SetName("tape");
  tape->SetParent(pwedit);
  tape->SetAlign(alRight);
  tape->SetWidth(170);
  tape->SetStyle(lbOwnerDrawFixed);
  tape->SetItemHeight(kRowHeight);
  tape->SetColor(0x202020);
  tape->Font().SetColor(clWhite);
  tape->OnDrawItem = [this](TObject* sender, int index, TRect rect, TOwnerDrawState state) {
    tapeDrawItem(sender, index, rect, state);
  };
  tape->OnClick = [this](TObject* sender) { tapeClick(sender); };
  tape->OnClickCheck = [this](TObject* sender) { tapeClickCheck(sender); };
  wsc = new TVWScale(this);
  wsc->SetName("wsc");
  wsc->SetParent(pwedit);
  wsc->SetAlign(alClient);
  wsc->setres(20);
  wsc->setStep(2);
  wsc->TopIndent = 22;
  wsc->setSBH(12);
  wsc->SetTDisplay(tdisplay);
}

// The state icons of the track list: closed, open, playing, armed.
void TSonavox::BuildTrackIcons() {
  itape = new TImageList(this);
  itape->SetName("itape");
  itape->SetSize(kIconSize, kIconSize);
  const TColor faces[] = {clGray, clLime, clYellow, clRed};
  TBitmap strip(kIconSize * 4, kIconSize);
  TCanvas& canvas = strip.Canvas();
  canvas.Brush().SetColor(clFuchsia);
  canvas.FillRect(Rect(0, 0, strip.Width(), kIconSize));
  for (int i = 0; i < 4; ++i) {
    canvas.Brush().SetColor(faces[i]);
    canvas.Pen().SetColor(clBlack);
    canvas.Rectangle(i * kIconSize + 2, 2, i * kIconSize + kIconSize - 2, kIconSize - 2);
  }
  itape->AddMasked(strip, clFuchsia);
}

namespace {
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::string& name, const std::string& caption,
                   TNotifyEvent onClick = nullptr) {
  auto* item = new TMenuItem(owner);
  if (!name.empty()) item->SetName(name);
  item->SetCaption(caption);
  item->OnClick = std::move(onClick);
  parent->Add(item);
  return item;
}
}  // namespace

// The project button of the top bar opens the project menu.
void TSonavox::BuildProjectMenu() {
  prjmenu = new TPopupMenu(this);
  prjmenu->SetName("prjmenu");
  TMenuItem* root = prjmenu->Items();
  Newproject1 = AddItem(this, root, "Newproject1", "Nový projekt");
  Fromvideofile1 = AddItem(this, Newproject1, "Fromvideofile1", "Dabing MM klipu",
                           [this](TObject* sender) { Fromvideofile1Click(sender); });
  Soundonly1 = AddItem(this, Newproject1, "Soundonly1", "Zvukový",
                       [this](TObject* sender) { Soundonly1Click(sender); });
  Openproject1 = AddItem(this, root, "Openproject1", "Otevřít projekt",
                         [this](TObject* sender) { AlphaButton5Click(sender); });
  AddItem(this, root, "", "-");
  Save1 = AddItem(this, root, "Save1", "Uložit", [this](TObject* sender) { Save1Click(sender); });
  AddItem(this, root, "", "-");
  Proces1 = AddItem(this, root, "Proces1", "Proces", [this](TObject* sender) { Process1Click(sender); });
  Proces1->SetHint("Vytvoření výsledného zvukového souboru");

  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  AlphaButton2 = new TAlphaButton(this);
  AlphaButton2->SetName("AlphaButton2");
  AlphaButton2->SetParent(pntop);
  AlphaButton2->SetBounds(84, 8, 52, 30);
  AlphaButton2->SetCaption("Projekt");
  AlphaButton2->SetHint("Projekt");
  DefaultSkin::ApplyFont(AlphaButton2->Font());
  AlphaButton2->SetDsg(look);
  AlphaButton2->SetDropdownMenu(prjmenu);
  lbvideo = AddLabel(this, pntop, "lbvideo", 480, 14, "");
  lbvideo->SetVisible(false);
  msgFinish = AddLabel(this, pntop, "msgFinish", 480, 14, "Mix byl uložen do souboru:");
  msgFinish->SetVisible(false);
  questAvi = AddLabel(this, pntop, "questAvi", 480, 14, "Připojit zvuk k videosouboru?");
  questAvi->SetVisible(false);
}

// The buttons of the edit bar open the plug-ins' menus, which FillPlgBar fills.
void TSonavox::BuildPluginMenus() {
  imgtools = new TImageList(this);
  imgtools->SetName("imgtools");
  imgtools->SetSize(16, 16);
  TPopupMenu** menus[] = {&mnbox, &mntool, &mnoutput};
  const char* names[] = {"mnbox", "mntool", "mnoutput"};
  for (int i = 0; i < 3; ++i) {
    *menus[i] = new TPopupMenu(this);
    (*menus[i])->SetName(names[i]);
  }
  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  auto addButton = [&](const std::string& name, int left, const std::string& caption, const std::string& hint,
                       TPopupMenu* menu) {
    auto* button = new TAlphaButton(this);
    button->SetName(name);
    button->SetParent(pneditbar);
    button->SetBounds(left, 3, 70, 24);
    button->SetCaption(caption);
    button->SetHint(hint);
    DefaultSkin::ApplyFont(button->Font());
    button->SetDsg(look);
    button->SetDropdownMenu(menu);
    return button;
  };
  btBoxes = addButton("btBoxes", 200, "Efekty", "Efekty a nástroje", mnbox);
  btTools = addButton("btTools", 275, "Úpravy", "Editační funkce", mntool);
}

void TSonavox::FillPlgBar(const std::string& folder) {
  std::vector<std::string> notes;
  std::vector<PluginEntry> entries =
      plugins_->ReadFolder(ExtractFilePath(GetExePath()) + folder, *imgtools, notes);
  if (!notes.empty()) pnhint->SetPanelText(0, " " + notes.front());
  if (entries.empty()) return;
  for (TPopupMenu* menu : {mnbox, mntool, mnoutput}) menu->Items()->SetSubMenuImages(imgtools);
  for (const PluginEntry& entry : entries) {
    TPopupMenu* menu = entry.kind == '1'   ? mnbox
                       : entry.kind == '2' ? mntool
                       : entry.kind == '3' ? mnoutput
                                           : nullptr;
    if (!menu) continue;
    auto* item = new TMenuItem(this);
    item->SetCaption(entry.caption);
    item->SetHint(entry.hint);
    item->SetImageIndex(entry.imageIndex);
    item->SetTag(entry.tag);
    item->OnClick = [this, item, kind = entry.kind](TObject*) { kind == '3' ? runApp(item) : runToll(item); };
    menu->Items()->Add(item);
  }
}

void TSonavox::runToll(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // Selection playback is not built yet: a running transport is stopped, as it would be.
  plugins_->Run(static_cast<int>(item->Tag()), studio_->SelectedTrack(), *wsc, [this] {
    if (studio_->Transport().playing) stop();
  });
}

void TSonavox::BuildProjectDialogs() {
  saveprj = new TSaveDialog(this);
  saveprj->SetName("saveprj");
  saveprj->SetDefaultExt("svj");
  saveprj->SetFilter("Sonavox project (*.svj)|*.svj");
  Openprj = new TOpenDialog(this);
  Openprj->SetName("Openprj");
  Openprj->SetDefaultExt(".svj");
  Openprj->SetFilter("Dabing project|*.svj");
  openv = new TOpenDialog(this);
  openv->SetName("openv");
  openv->SetFilter(
      "AVI video file|*.avi|Other video files|*.mpeg;*.mpg;*.wmv;*.asf|Audio files|*.wav;*.mp3|All...|*.*");
}

int TSonavox::ChosenInput() const { return lbsrc->ItemIndex(); }
void TSonavox::ChooseInput(int index) { lbsrc->SetItemIndex(index); }
void TSonavox::ShowVideoArea(bool visible) { videopanel->SetVisible(visible); }
void TSonavox::SetVideoName(const std::string& name) { lbvideo->SetCaption(name); }
void TSonavox::FocusTimeline() { wsc->SetFocus(); }

void TSonavox::FormCreate() {
  studio_->Start(ports_->inputs);
  while (msrc->Items()->Count() > 0) delete msrc->Items()->Items(0);
  wsc->setStep(2);
  krt->SetMMTime(0);
  studio_->SetVideo(&ports_->video);
  mmt->SetEnabled(true);
  wsc->SetmmDisplay(mmd);
  if (Application) Application->OnHint = [this](TObject* sender) { ApplicationEvents1Hint(sender); };
  ApplicationEvents1 = new TApplicationEvents(this);
  ApplicationEvents1->SetKeyWindow(this);
  ApplicationEvents1->SetOnKeyDown(
      [this](uint16_t key, bool& handled) { ApplicationEvents1Message(key, handled); });
  if (sound_.OnVirtualDevice()) pnhint->SetPanelText(1, sound_.Notice());
  FillPlgBar("plugins");
}

// A close during the mixdown stops its transport; the mixdown closes the window once its loop
// has ended, for the loop runs on this window.
void TSonavox::FormCloseQuery(TObject*, bool& CanClose) {
  if (mixdown_ && mixdown_->Running()) {
    mixdown_->RequestClose();
    CanClose = false;
    return;
  }
  CanClose = studio_->CloseQuery();
}

std::string TSonavox::FinishText() const { return msgFinish->Caption(); }
std::string TSonavox::QuestionText() const { return questAvi->Caption(); }

void TSonavox::Inform(const std::string& text) {
  if (Application) Application->MessageBox(text, "Output", MB_OK | MB_ICONINFORMATION);
}

bool TSonavox::Ask(const std::string& text) {
  return Application && Application->MessageBox(text, "Output", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TSonavox::ReportError(const std::string& text) { ShowErrorBox(text, "Output"); }

void TSonavox::EnableWindow() {
  SetEnabled(true);
  pwedit->SetEnabled(true);
}

void TSonavox::FormDestroy() {
  mmt->SetEnabled(false);
  if (Application) Application->OnHint = nullptr;
  studio_->Shutdown(projectname);
}

void TSonavox::ApplicationEvents1Message(uint16_t key, bool& handled) {
  const KeyAction action = MapStudioKey(key);
  if (action == KeyAction::None) return;
  handled = true;
  const TransportState& state = studio_->Transport();
  switch (action) {
    case KeyAction::PrevMark: wsc->SetPosition(wsc->PrevMark(), true); return;
    case KeyAction::NextMark: wsc->SetPosition(wsc->NextMark(), true); return;
    case KeyAction::PlayToggle:
      btplay->setDown(!btplay->getdown());
      btPlayClick(btplay);
      return;
    case KeyAction::PauseResume:
      if (!state.playing && !state.recording) return;
      if (state.paused)
        restore();
      else
        pause();
      return;
    case KeyAction::Home: wsc->SetPos(0); return;
    case KeyAction::PageUp:
    case KeyAction::PageDown:
    case KeyAction::End:
      wsc->SetPosition(CursorAfterKey(action, wsc->Position(), wsc->getLen()), true);
      return;
    case KeyAction::SelectTrack:
      // A new selection while recording would move the armed track's write position.
      if (!state.recording) studio_->selectTrack(studio_->Track(key - '1'));
      return;
    default:
      // The pan and volume keys wait for the strips' knob and fader to be reachable here.
      handled = false;
      return;
  }
}

void TSonavox::ApplicationEvents1Hint(TObject*) { pnhint->SetPanelText(0, " " + Application->Hint()); }

void TSonavox::AboutSonavox1Click(TObject*) {
  if (aboutsv) aboutsv->Show();
}

void TSonavox::tapeDrawItem(TObject*, int Index, TRect Rect, TOwnerDrawState) {
  ITrack* track = studio_->Track(Index);
  if (!track) return;
  TrackRowLook look = RowLook(*track);
  TCanvas& canvas = tape->Canvas();
  TRect row = Rect;
  row.Left -= TCheckListBox::CheckWidth;
  canvas.FillRect(row);
  int top = std::max(0, Rect.Top + Rect.Height() / 2 - 1 - itape->Height() / 2);
  itape->Draw(canvas, Rect.Left - 12, top, look.icon);
  canvas.Font().SetColor(InkColor(look.ink, tape->Font().Color()));
  canvas.Brush().SetStyle(bsClear);
  canvas.TextOut(Rect.Left + 4, top, std::to_string(track->TrackNumber()) + ":" + track->CaptionText());
}

void TSonavox::ClearRows() { tape->Items().Clear(); }

void TSonavox::AddRow(const std::string& text) {
  int row = tape->Items().Add(text);
  tape->Items().SetObject(row, dynamic_cast<TObject*>(studio_->Track(row)));
}

bool TSonavox::RowChecked(int row) const { return tape->Checked(row); }
void TSonavox::SetRowChecked(int row, bool checked) { tape->SetChecked(row, checked); }
int TSonavox::CurrentRow() const { return tape->ItemIndex(); }
void TSonavox::SetCurrentRow(int row) { tape->SetItemIndex(row); }
void TSonavox::RepaintRows() { tape->Repaint(); }

void TSonavox::SetText(RecorderText field, const std::string& text) {
  switch (field) {
    case RecorderText::Track: dTrack->SetCaption(text); break;
    case RecorderText::Info: dinfo->SetCaption(text); break;
    case RecorderText::Length: dlen->SetCaption(text); break;
    case RecorderText::Size: dsize->SetCaption(text); break;
  }
}

bool TSonavox::RecLabelVisible() const { return lbrec->Visible(); }
void TSonavox::SetRecLabelVisible(bool visible) { lbrec->SetVisible(visible); }

void TSonavox::SetInputs(const std::vector<std::string>& names) {
  lbsrc->Items().Clear();
  for (const std::string& name : names) lbsrc->Items().Add(name);
  lbsrc->SetItemIndex(-1);
}

void TSonavox::ReportMeter(const std::string& message) {
  if (meterReported_) return;
  meterReported_ = true;
  pnhint->SetPanelText(0, " The level meter cannot capture: " + message);
}

void TSonavox::btwait0Click(TObject* Sender) {
  if (auto* item = dynamic_cast<TComponent*>(Sender)) transport_->btwait0Click(static_cast<int>(item->Tag()));
  btwait0->Repaint();
}

void TSonavox::lbsrcDrawItem(TObject*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas& canvas = lbsrc->Canvas();
  canvas.Brush().SetColor(lbsrc->Color());
  canvas.FillRect(Rect);
  canvas.TextOut(Rect.Left + 2, Rect.Top, lbsrc->Items()[Index]);
}

void TSonavox::tvolLmousemove(TObject* Sender, TShiftState, int, int) {
  transport_->tvolLmousemove(Sender == tvolR ? 1 : 0);
}

void TSonavox::enablectl(bool on) {
  pwedit->SetEnabled(on);
  btMinus->SetEnabled(on);
  btPlus->SetEnabled(on);
  btOrigin->SetEnabled(on);
  pntop->SetEnabled(on);
  btpause->SetEnabled(!on);
  btstop->SetEnabled(!on);
}
