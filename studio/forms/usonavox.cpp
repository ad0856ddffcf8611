/*
 * Builds and runs the studio's main window: it creates every control under a stored name, places
 * them from one placement table, skins them, sets hints and captions from name tables, builds the
 * menus and dialogs, and binds events by name. The anonymous-namespace adapters (StripMaker,
 * SoundInputs, MeterPort, SteadyClock, ProgramVideo, TransportBinding) turn the window's controls,
 * sound backend and video window into the ports the controller objects take. The constructor's
 * order matters: the layout comes first, because the Ports dereference wsc, peak and Peakd1. Then
 * come the studio controller, project, transport, mixdown, plug-in and edit objects, and
 * FormCreate runs last. After that the window serves as a view the controller calls back (rows,
 * texts, inputs, tool states), and keys reach the studio through ApplicationEvents1Message.
 */
#include "studio/forms/usonavox.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <tuple>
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
#include "library/KrFiles.h"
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
#include "platform/ui/Placement.h"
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
#include "studio/forms/udispl.h"
#include "studio/forms/wbox.h"
#include "studio/tracks/wAtrack.h"
#include "studio/tracks/wclipbox.h"
#include "studio/tracks/wetrack.h"
#include "studio/tracks/wvtrack.h"

// Starts as nullptr; nothing in this file assigns it.
TSonavox* Sonavox = nullptr;

namespace {

// Pixel height of each owner-drawn row of the track list (tape), set in SetUpControls.
constexpr int kRowHeight = 22;
// Side of each square state icon in itape; BuildTrackIcons draws a strip four icons wide.
constexpr int kIconSize = 12;

// Makes the strips of the track types in the mixer panel.
class StripMaker : public ITrackMaker {
public:
  // Holds the window by reference, so the window must outlive the maker; the window's Ports own
  // it.
  StripMaker(TSonavox& window, SoundSystem& sound) : window_(window), sound_(sound) {}
  // Wave and Mixdown both yield a Twtrack, and only the wave and audio strips get the sound
  // system. Any other type returns nullptr, so callers must handle a missing track.
  ITrack* MakeTrack(TrackType type, int number) override {
    Tbtrack* strip = nullptr;
    switch (type) {
      case TrackType::Bare: strip = Make<Tbtrack>(number); break;
      case TrackType::Wave:
      case TrackType::Mixdown: strip = Make<Twtrack>(number, sound_); break;
      case TrackType::Audio: strip = Make<TaTrack>(number, sound_); break;
      case TrackType::Video: strip = Make<TvTrack>(number); break;
      default: return nullptr;
    }
    // Returned as the ITrack the controller works with; the caller owns it until it is handed back
    // to FreeTrack.
    return strip;
  }
  // Deletes through the ITrack pointer, so every track given here must have come from MakeTrack.
  void FreeTrack(ITrack* track) override { delete track; }

private:
  // Every strip is created in the mixer panel pmix, shares the window's clip (murvane) and colour,
  // and gets the track number. The extra arguments bind as lvalue references, so only named
  // objects such as sound_ can be passed.
  template <typename Track, typename... Args>
  Tbtrack* Make(int number, Args&... args) {
    return Tbtrack::Create<Track>(window_.pmix, window_.murvane, window_.Color(), number, args...);
  }
  TSonavox& window_;
  SoundSystem& sound_;
};

// Adapts the sound backend's recording inputs to the mixer's input port. An input index is a
// position in Backend().Inputs().
class SoundInputs : public IMixerInputs {
public:
  explicit SoundInputs(SoundSystem& sound) : sound_(sound) {}
  // The descriptions come in the backend's order, so a name's position is the index the other
  // methods take.
  std::vector<std::string> InputNames() override {
    std::vector<std::string> names;
    for (const RecordingInput& input : sound_.Backend().Inputs()) names.push_back(input.description);
    return names;
  }
  // Returns the backend's level as a (left, right) pair.
  std::pair<uint32_t, uint32_t> GetVolume(int input) override {
    const InputLevel level = sound_.Backend().Level(input);
    return {level.left, level.right};
  }
  // The capture follows the chosen input by its name from now on.
  void SetVolume(int input, uint32_t left, uint32_t right) override {
    // The level is stored before the input is selected, so the new selection starts at the level
    // just set.
    sound_.Backend().SetLevel(input, InputLevel{left, right});
    sound_.Backend().SelectInput(input);
  }
  void SelectInput(int input) override { sound_.Backend().SelectInput(input); }
  int StudioMonitor() override { return sound_.Backend().StudioMonitor(); }

private:
  SoundSystem& sound_;
};

// The level meter and its LED display as the controller reaches them: the meter captures into
// the armed track's wave stream. A meter that cannot capture is reported and stays silent.
class MeterPort : public ILevelMeter, public IPeakDisplay {
public:
  // report_ is used only when starting the meter fails; the Ports pass a lambda that forwards to
  // TSonavox::ReportMeter.
  MeterPort(TPeakMeter& meter, TPeakDisplay& display, std::function<void(const std::string&)> report)
      : meter_(meter), display_(display), report_(std::move(report)) {}
  // Channel 0 is the left level; any other channel reads the right one.
  int Level(int channel) override { return channel == 0 ? meter_.LeftLevel() : meter_.RightLevel(); }
  // Builds a PCM format from the track's audio, narrowing each field to the width the format
  // struct takes. For example 44100 Hz, 16 bits, 2 channels becomes a 44100/16/2 PCM format.
  void setFormat(const TrackAudio& audio) override {
    TWaveFormat format;
    MakePCMWaveFormatEx(format, static_cast<uint32_t>(audio.samplesPerSec),
                        static_cast<uint16_t>(audio.bitsPerSample), static_cast<uint16_t>(audio.channels));
    meter_.setFormat(&format);
  }
  // A null track clears the meter's stream; otherwise the meter reads the track's wave stream.
  void setStream(ITrack* track) override { meter_.setStream(track ? track->WaveStream() : nullptr); }
  // Only start's exceptions are caught and reported; a failure in any other call reaches the
  // caller.
  void start(bool metering) override {
    try {
      meter_.start(metering);
    } catch (const std::exception& error) {
      report_(error.what());
    }
  }
  void stop() override { meter_.stop(); }
  void Recording(bool on, ITrack* track) override {
    // Recording with a null track passes a null stream, as setStream does.
    meter_.Recording(on, track ? track->WaveStream() : nullptr);
  }
  void Run(bool on) override { meter_.Run(on); }
  void setSpeed(double speed) override { meter_.setSpeed(speed); }
  void startcapture() override { meter_.startcapture(); }
  void stopcapture() override { meter_.stopcapture(); }
  void Drain() override { meter_.Drain(); }
  // The capture format's sample rate, truncated to int.
  int CaptureRate() const override { return static_cast<int>(meter_.CaptureFormat().samplesPerSec); }
  bool Capturing() const override { return meter_.Capturing(); }
  void drawPeak(int left, int right) override { display_.drawPeak(left, right); }

private:
  TPeakMeter& meter_;
  TPeakDisplay& display_;
  std::function<void(const std::string&)> report_;
};

class SteadyClock : public ISteadyClock {
public:
  // Seconds since the steady clock's epoch as a double. The clock is monotonic, so only
  // differences between two readings mean anything.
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
  // With no video window, the length and the position both read 0.
  int64_t getlen() override { return videoDisplay ? videoDisplay->getlen() : 0; }
  int64_t fpos() override { return videoDisplay ? videoDisplay->fpos() : 0; }
  void setPos(int ms) override {
    if (videoDisplay) videoDisplay->setPos(ms);
  }
  void startSeek(int ms) override {
    if (videoDisplay) videoDisplay->startSeek(ms);
  }
  // Without a video window the continuation runs at once, so a caller waiting for the cue is never
  // left waiting.
  void whenCued(std::function<void()> then) override {
    if (videoDisplay)
      videoDisplay->whenCued(std::move(then));
    else
      then();
  }
  // Without a video window the requested rate is returned unchanged, as if it had been accepted.
  double setRate(double rate) override { return videoDisplay ? videoDisplay->setRate(rate) : rate; }
  void setVolume(int volume) override {
    if (videoDisplay) videoDisplay->setVolume(volume);
  }
  void setPan(int balance) override {
    if (videoDisplay) videoDisplay->setPan(balance);
  }
  // False whenever there is no video window.
  bool issound() override { return videoDisplay && videoDisplay->issound(); }
};

// The transport's controls and stopwatch on the window.
class TransportBinding : public ITransportControls, public IStopwatch {
public:
  // Keeps the window by reference; every accessor reads the window's control members, which exist
  // once BuildLayout has run.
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
  // Side 0 is the left fader tvolL; any other side is tvolR.
  int Fader(int side) const override { return (side == 0 ? w_.tvolL : w_.tvolR)->Position(); }
  void SetFader(int side, int position) override { (side == 0 ? w_.tvolL : w_.tvolR)->setPosition(position); }
  bool LockInputDown() const override { return w_.btLockInput->getdown(); }
  // Calls the global waitbox function (the :: prefix), not this member.
  void waitbox(int seconds) override { ::waitbox(seconds); }
  void CloseCountdown() override {
    // Cancels the countdown box only if the global wtbox exists.
    if (wtbox) wtbox->Cancel();
  }
  void TakeFocus() override { w_.SetFocus(); }
  void ProcessMessages() override {
    // Skipped when there is no Application object.
    if (Application) Application->ProcessMessages();
  }
  void Sleep(int milliseconds) override {
    // Blocks the calling thread, the UI thread included, for the whole time.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  void Together(const std::function<void()>& release) override {
    // The SoundBatch lives for exactly the call of release, so whatever it does to the mixer spans
    // every sound change release makes.
    SoundBatch together(w_.Sound().GetMixer());
    release();
  }
  void Report(const std::string& message) override { ShowErrorBox(message, "Sonavox"); }
  // SetEnable and SetMMTime drive the window's krt timer, the stopwatch of IStopwatch.
  void SetEnable(bool on) override { w_.krt->SetEnable(on); }
  void SetMMTime(double seconds) override { w_.krt->SetMMTime(seconds); }

private:
  TSonavox& w_;
};

// Maps a row's ink to a colour. Font, and any value outside the listed cases, fall through to the
// list's own font colour.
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

// Members are built in declaration order from the window's finished controls: timeline needs wsc,
// and meter needs peak and Peakd1. So Ports can only be made after BuildLayout.
class TSonavox::Ports {
public:
  // The meter's report lambda keeps the window by reference; the window owns Ports, so it outlives
  // the lambda.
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

// Uses the default sound system.
TSonavox::TSonavox(TComponent* owner) : TSonavox(owner, SoundSystem::Default()) {}

TSonavox::TSonavox(TComponent* owner, SoundSystem& sound) : TForm(owner), sound_(sound) {
  // The whole layout is built between BeginLoad and EndLoad.
  BeginLoad();
  BuildLayout();
  EndLoad();
  // Ports must come after BuildLayout (see the Ports class) and before every object below that
  // takes one of them.
  ports_ = std::make_unique<Ports>(*this, sound_);
  // The window itself fills two of the controller's ports, and its settings file sits under the
  // user's config folder, located from the executable's path.
  studio_ = std::make_unique<StudioController>(
      StudioController::Ports{ports_->maker, ports_->timeline, *this, *this, ports_->clock}, StudioCommands{},
      SettingsFilePath(GetExePath(), UserConfigFolder()));
  studio_->Commands().reportError = [](const std::string& message) { ShowErrorBox(message, "Sonavox"); };
  // The project commands need the studio, the timeline, the video port, the window and the inputs,
  // along with the dialogs BuildDialogs made.
  project_ = std::make_unique<ProjectCommands>(
      ProjectCommands::Ports{*studio_, *wsc, ports_->video, *this, ports_->inputs},
      ProjectDialogs{*saveprj, *Openprj, *openv, getmmlen});
  // Assigned only after project_ exists, so the command always finds it.
  studio_->Commands().saveProject = [this] { return project_->SaveProject(); };
  // A yes/no warning box. It is true only for Yes, and false when there is no Application, in
  // which case the unsaved window stays open.
  studio_->Commands().closeUnsaved = [] {
    return Application && Application->MessageBox("Projekt se nepodařilo uložit. Zavřít okno bez uložení?",
                                                  "Sonavox", MB_YESNO | MB_ICONWARNING) == IDYES;
  };
  studio_->Commands().stopTransport = [this] { stop(); };
  studio_->Commands().prepareRec = [this] { prepareRec(); };
  // The loop is the mmt timer (20 ms interval), switched on and off by the studio.
  studio_->Commands().runLoop = [this](bool run) { mmt->SetEnabled(run); };
  // Messages go to status panel 0 after a leading space, the same form the plug-in failures and
  // hints use.
  studio_->Commands().showStatus = [this](const std::string& message) {
    pnhint->SetPanelText(0, " " + message);
  };
  // ports_->controls fills two roles here, as the transport controls and as the stopwatch.
  transport_ = std::make_unique<Transport>(
      Transport::Ports{*studio_, ports_->timeline, ports_->inputs, ports_->controls, ports_->controls});
  // The mixdown reads the project's video path at each use through the lambda, not once at
  // construction.
  mixdown_ =
      std::make_unique<Mixdown>(Mixdown::Ports{*studio_, *transport_, ports_->controls, *this, ports_->inputs,
                                               [this] { return project_->VideoPath(); }});
  // One MeterPort object serves as both the level meter and the peak display.
  studio_->SetLevelMeter(&ports_->meter);
  studio_->SetPeakDisplay(&ports_->meter);
  plugins_ = std::make_unique<PluginHost>(*editclip, *murvane);
  plugins_->OnFailure = [this](const std::string& message) { pnhint->SetPanelText(0, " " + message); };
  // The window takes no input while a plug-in runs: its dialog lets events through.
  plugins_->OnRunning = [this](bool running) { SetEnabled(!running); };
  // The cast picks the window's IEditView base.
  editing_ = std::make_unique<EditCommands>(*studio_, ports_->timeline, static_cast<IEditView&>(*this));
  // The timeline's changes go to wscChange with the changed column and kind.
  wsc->OnChange = [this](TObject* sender, int column, int kind) { wscChange(sender, column, kind); };
  studio_->Commands().playSel = [this](bool on) { PlaySel(on); };
  studio_->Commands().updateTools = [this] { updtatetools(); };
  // Runs last, once every controller object exists, because it starts the studio and installs the
  // video port.
  FormCreate();
}

// FormDestroy still uses mmt and studio_, so it runs here, before the members are destroyed.
TSonavox::~TSonavox() { FormDestroy(); }

namespace {

namespace skin = DefaultSkin;

// The window's regions; the mixer panel is as wide as its strips.
constexpr int kStatusHeight = 24, kLowerHeight = 260, kTopBarHeight = 42, kMinHeight = 580;
// The restored size; the window opens maximised, and this size applies when it is restored.
constexpr int kRestoredWidth = 1280, kRestoredHeight = 800;
// kMixerWidth: nine strips wide, so pmix fits exactly the strips the studio makes.
constexpr int kStrips = 9;  // eight wave tracks and the video's
constexpr int kMixerWidth = kStrips * Tbtrack::kStripWidth;
// The recorder column MZP1 is 420 pixels wide; its upper 150 pixels hold the read-outs panel
// svrecorder.
constexpr int kDockStripWidth = 6, kRecorderWidth = 420, kRecorderInfoHeight = 150;
constexpr int kSplitterWidth = 4, kVideoWidth = 320, kVideoTitleHeight = 26, kTrackListWidth = 170,
              kEditBarHeight = 30;
// Height of the two input faders, passed to the skin's fader set-up as well as to their placement.
constexpr int kInputFaderHeight = 96;
// The level display: 18 LEDs a column, the top 5 its top zone, each 18 x 4 pixels with a gap of 2.
constexpr int kLeds = 18, kLedsTop = 5, kLedWidth = 18, kLedHeight = 4, kLedPitch = kLedHeight + 2;

// Creates a component of the window under its stored name.
template <typename T, typename... Args>
T* Named(TComponent* owner, std::string_view name, Args&... args) {
  // Owned by owner; the name set here is what FindComponent, Part and the name tables look up.
  auto* component = new T(owner, args...);
  component->SetName(std::string(name));
  return component;
}

// A new designer owned by owner; ApplySkin makes one per look and shares it among that look's
// buttons.
TMZDesigner* Look(TComponent* owner, skin::Look look) {
  auto* designer = new TMButtonDesigner(owner);
  skin::ApplyLook(*designer, look);
  return designer;
}

TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, std::string_view name, const std::string& caption,
                   int tag = 0) {
  // An empty name leaves the item unnamed, so it cannot be found by name (separators).
  auto* item = name.empty() ? new TMenuItem(owner) : Named<TMenuItem>(owner, name);
  item->SetCaption(caption);
  item->SetTag(tag);
  parent->Add(item);
  return item;
}

// A menu item captioned "-" is the separator.
void AddSeparator(TComponent* owner, TMenuItem* parent) { AddItem(owner, parent, "", "-"); }

// The skin draws the fader with two hidden images owned by the window; the range is 0 to 100,
// starting at 0.
void SetUpInputFader(TComponent* owner, tPotVert& fader) {
  auto* track = new TImage(owner);
  track->SetVisible(false);
  auto* thumb = new TImage(owner);
  thumb->SetVisible(false);
  skin::SetUpFader(fader, *track, *thumb, kInputFaderHeight);
  fader.setMin(0);
  fader.setMax(100);
  fader.setPosition(0);
}

// The recorder's read-outs: recessed, in the accent.
void SetUpDisplay(TPanel& display) {
  display.SetBevelOuter(bvLowered);
  display.SetColor(skin::Well);
  skin::ApplyFont(display.Font(), skin::Accent);
}

// The events of the binding table that carry only their sender.
enum class Event { Click, ClickCheck, Change, Timer };

// One row of kBindings: a control name, the kind of its event, and the member handler to run.
struct Binding {
  std::string_view control;
  Event event;
  TSonavox::Handler handler;
};

// Which handler each control's event runs. The drop-down buttons are bound as well: they open
// their menu on a press and so never fire their click.
const Binding kBindings[] = {
    {"mmt", Event::Timer, &TSonavox::mmtTimer},
    {"Timer2", Event::Timer, &TSonavox::Timer2Timer},
    {"tape", Event::Click, &TSonavox::tapeClick},
    {"tape", Event::ClickCheck, &TSonavox::tapeClickCheck},
    {"btvideo", Event::Click, &TSonavox::btvideoClick},
    {"AlphaButton2", Event::Click, &TSonavox::btToolsClick},
    {"btcopy", Event::Click, &TSonavox::btcopyClick},
    {"btUndo", Event::Click, &TSonavox::btUndoClick},
    {"btpaste", Event::Click, &TSonavox::btpasteClick},
    {"btTools", Event::Click, &TSonavox::btToolsClick},
    {"btBoxes", Event::Click, &TSonavox::btBoxesClick},
    {"AlphaButton3", Event::Click, &TSonavox::btBoxesClick},
    {"btoutput", Event::Click, &TSonavox::btoutputClick},
    {"Fromvideofile1", Event::Click, &TSonavox::Fromvideofile1Click},
    {"Soundonly1", Event::Click, &TSonavox::Soundonly1Click},
    {"Openproject1", Event::Click, &TSonavox::AlphaButton5Click},
    {"Save1", Event::Click, &TSonavox::Save1Click},
    {"Proces1", Event::Click, &TSonavox::Process1Click},
    {"mnundo", Event::Click, &TSonavox::btUndoClick},
    {"mncopy", Event::Click, &TSonavox::btcopyClick},
    {"mnpaste", Event::Click, &TSonavox::btpasteClick},
    {"Manual1", Event::Click, &TSonavox::Manual1Click},
    {"AboutSonavox1", Event::Click, &TSonavox::AboutSonavox1Click},
    {"mndelay0", Event::Click, &TSonavox::btwait0Click},
    {"mndelay1", Event::Click, &TSonavox::btwait0Click},
    {"mndelay3", Event::Click, &TSonavox::btwait0Click},
    {"mndelay5", Event::Click, &TSonavox::btwait0Click},
    {"Volume1", Event::Click, &TSonavox::Volume1Click},
    {"Ballance1", Event::Click, &TSonavox::Volume1Click},
    {"Volume2", Event::Click, &TSonavox::mninterpClick},
    {"Ballance2", Event::Click, &TSonavox::mninterpClick},
    {"btplay", Event::Click, &TSonavox::btPlayClick},
    {"btstop", Event::Click, &TSonavox::btstopClick},
    {"btpause", Event::Click, &TSonavox::btpauseClick},
    {"btToStart", Event::Click, &TSonavox::btToStartClick},
    {"btOrigin", Event::Click, &TSonavox::btOriginClick},
    {"btPlus", Event::Click, &TSonavox::btPlusClick},
    {"btMinus", Event::Click, &TSonavox::btMinusClick},
    {"btLockInput", Event::Click, &TSonavox::btLockInputClick},
    {"btautorewind", Event::Click, &TSonavox::btLockInputClick},
    {"btstartpause", Event::Click, &TSonavox::btLockInputClick},
    {"btwait0", Event::Click, &TSonavox::btwait0Click},
    {"tvolL", Event::Click, &TSonavox::tvolRClick},
    {"tvolR", Event::Click, &TSonavox::tvolRClick},
    {"lbsrc", Event::Change, &TSonavox::srcselClick},
    {"btlocksel", Event::Click, &TSonavox::btlockselClick},
    {"btviewmix", Event::Click, &TSonavox::btviewmixClick},
    {"btplaysel", Event::Click, &TSonavox::btplayselClick},
    {"btinterpan", Event::Click, &TSonavox::btinterpanClick},
    {"AlphaButton16", Event::Click, &TSonavox::AlphaButton16Click},
    {"AlphaButton18", Event::Click, &TSonavox::AlphaButton18Click},
    {"AlphaButton19", Event::Click, &TSonavox::SpinButton1DownClick},
    {"AlphaButton20", Event::Click, &TSonavox::SpinButton1UpClick},
    {"AlphaButton21", Event::Click, &TSonavox::SpinButton3DownClick},
    {"AlphaButton22", Event::Click, &TSonavox::SpinButton3UpClick},
    {"btselAll", Event::Click, &TSonavox::btselAllClick},
    {"btMark", Event::Click, &TSonavox::btMarkClick},
    {"btprevmark", Event::Click, &TSonavox::btprevmarkClick},
    {"btNextMark", Event::Click, &TSonavox::btNextMarkClick},
    {"AlphaButton13", Event::Click, &TSonavox::btBoxesClick},
};

// A name-to-text pair, used for the hint and caption tables.
struct Text {
  std::string_view control;
  std::string_view text;
};

// Every name here must be a control created before BuildLayout applies the table, since the
// lookup's result is used directly.
const Text kHints[] = {
    {"AlphaButton2", "Projekt"},
    {"btcopy", "Kopíruj vybraný úsek do schránky"},
    {"btUndo", "Zpět - zrušení předchozí operace"},
    {"btpaste", "Vlož ze schránky na pozici ukazatele"},
    {"btTools", "Editační funkce"},
    {"btBoxes", "Efekty a nástroje"},
    {"AlphaButton3", "Efekty a nástroje"},
    {"AlphaButton8", "Zapiš nastavení mixu do záznamu"},
    {"btintervol", "Interpoluj nastavení"},
    {"AlphaButton16", "Velikost značek"},
    {"AlphaButton18", "Velikost značek"},
    {"AlphaButton19", "Začátek výběru"},
    {"AlphaButton20", "Začátek výběru"},
    {"AlphaButton21", "Konec výběru"},
    {"AlphaButton22", "Konec výběru"},
    {"btselAll", "Vyber vše"},
    {"btMark", "Položit/odstranit značku"},
    {"btprevmark", "...na předchozí značku"},
    {"btNextMark", "...na další značku"},
    {"AlphaButton13", "Vyber mezi značkami"},
    {"btOrigin", "Nastavení základní rychlosti pro záznam "},
    {"btPlus", "Nastavení rychlosti pro záznam"},
    {"btMinus", "Nastavení rychlosti pro záznam"},
    {"btLockInput", "Zamknutí - spřažení regulátorů vstupní úrovně"},
    {"btpause", "Zapnutí/vypnutí pauzy"},
    {"btstop", "Konec přehrávání nebo záznamu"},
    {"btplay", "Zapnutí/vypnutí pžehrávání nebo záznamu"},
    {"btToStart", "Jdi začátek"},
    {"btautorewind", "Autorewind - po skončení záznamu přejde na začátek"},
    {"btwait0", "Pauza před spuštěním záznamu"},
    {"btlocksel", "Zamknout výběr"},
    {"btplaysel", "Přehrávání výběru"},
    {"btviewmix", "Zobrazit natavení mixu"},
    {"btinterpan", "Play selection"},
    {"btvideo", "Zobrazení videopřehrávače"},
};

// msgFinish and questAvi are hidden labels; their captions are read back as texts by FinishText
// and QuestionText.
const Text kCaptions[] = {
    {"AlphaButton2", "Projekt"},
    {"btcopy", "Kopie"},
    {"btUndo", "Zpět"},
    {"btpaste", "Vlož"},
    {"btTools", "Úpravy"},
    {"btBoxes", "Efekty"},
    {"AlphaButton3", "?"},
    {"btoutput", "Klip"},
    {"dTrack", "TRACK1"},
    {"tdisplay", "00:00"},
    {"lbspeed", "SPEED "},
    {"svSpeed", "1.00"},
    {"lbrec", "REC"},
    {"btOrigin", "1"},
    {"btPlus", "+"},
    {"btMinus", "-"},
    {"btwait0", "0"},
    {"btstartpause", "Start ||"},
    {"btautorewind", "Auto <<"},
    {"btLockInput", "L = R"},
    {"ledrec", "REC"},
    {"btvideo", "Video"},
    {"AlphaButton16", "-"},
    {"AlphaButton18", "+"},
    {"btviewmix", "Mix"},
    {"AlphaButton19", "<"},
    {"AlphaButton20", ">"},
    {"AlphaButton21", "<"},
    {"AlphaButton22", ">"},
    {"btlocksel", "Lock"},
    {"btMark", "M"},
    {"btprevmark", "|<"},
    {"btNextMark", ">|"},
    {"AlphaButton13", "[ ]"},
    {"btselAll", "All"},
    {"btplaysel", "Sel"},
    {"AlphaButton8", "Zápis"},
    {"btintervol", "Int"},
    {"btinterpan", "Pan"},
    {"msgFinish", "Mix byl uložen do souboru:"},
    {"questAvi", "Připojit zvuk k videosouboru?"},
};

}  // namespace

// The stored layout: every control under its name, placed by one table, then its settings,
// texts, menus, dialogs and the binding of its events.
void TSonavox::BuildLayout() {
  SetName("Sonavox");
  SetCaption("Sonavox");
  SetColor(skin::Window);
  // Bounds are set, centred and only then maximised, so restoring gives a centred 1280 x 800
  // window.
  SetBounds(0, 0, kRestoredWidth, kRestoredHeight);
  CenterOnDesktop();
  SetWindowState(wsMaximized);
  SetMinHeight(kMinHeight);
  // The controls must exist before the placement table, which finds them by name.
  CreateControls();

  // Each button look has its own size, which the placements below use.
  const TPoint bar = skin::LookSize(skin::Look::Bar);
  const TPoint tool = skin::LookSize(skin::Look::Tool);
  const TPoint key = skin::LookSize(skin::Look::Button);
  const TPoint toggle = skin::LookSize(skin::Look::Toggle);
  const TPoint round = skin::LookSize(skin::Look::Transport);
  const TPoint small = skin::LookSize(skin::Look::Small);
  // The timeline's button bar: equal slots, the selection text two slots wide.
  auto slot = [&](int index) { return 4 + index * (tool.X + 2); };
  // Centres the tool buttons in the 30-pixel edit bar; with tool.Y = 24 they sit 3 pixels down.
  const int toolTop = (kEditBarHeight - tool.Y) / 2;
  // The transport row starts 44 pixels below the read-outs (at 194). The speed buttons are centred
  // against the round buttons: with round.Y = 40 and small.Y = 20 they sit 10 pixels lower.
  const int transportTop = kRecorderInfoHeight + 44, speedTop = transportTop + (round.Y - small.Y) / 2;
  // Controls of one alignment stack in the order of their places, as the window layer aligns them.
  const Placement layout[] = {
      {"pnhint", "", alBottom, 0, kRestoredHeight - kStatusHeight, kRestoredWidth, kStatusHeight},
      {"plower", "", alBottom, 0, kRestoredHeight - kStatusHeight - kLowerHeight, kRestoredWidth,
       kLowerHeight},
      {"pdock", "plower", alLeft, 0, 0, kDockStripWidth, kLowerHeight},
      {"MZP1", "plower", alRight, kRestoredWidth - kRecorderWidth, 0, kRecorderWidth, kLowerHeight},
      {"ScrollBox1", "plower", alClient},
      {"pmix", "ScrollBox1", alNone, 0, 0, kMixerWidth, Tbtrack::kStripHeight},
      {"svrecorder", "MZP1", alNone, 0, 0, kRecorderWidth, kRecorderInfoHeight},
      {"dTrack", "svrecorder", alNone, 10, 8, 120, 16},
      {"lbrec", "svrecorder", alNone, 150, 8, 40, 16},
      {"dinfo", "svrecorder", alNone, 10, 28, 150, 16},
      {"dlen", "svrecorder", alNone, 170, 28, 70, 16},
      {"dsize", "svrecorder", alNone, 250, 28, 90, 16},
      {"tdisplay", "svrecorder", alNone, 10, 52, 120, 36},
      {"mmd", "svrecorder", alNone, 132, 52, 56, 36},
      {"lbspeed", "svrecorder", alNone, 200, 62, 50, 16},
      {"svSpeed", "svrecorder", alNone, 252, 62, 40, 16},
      {"lbsrc", "svrecorder", alNone, 10, 116, 280, 22},
      {"Peakd1", "svrecorder", alNone, kRecorderWidth - 2 * kLedWidth - 30, 12, 2 * kLedWidth + 6,
       kLeds * kLedPitch},
      {"btwait0", "MZP1", alNone, 10, kRecorderInfoHeight + 6, key.X, key.Y},
      {"btstartpause", "MZP1", alNone, 14 + key.X, kRecorderInfoHeight + 6, toggle.X, toggle.Y},
      {"btautorewind", "MZP1", alNone, 18 + key.X + toggle.X, kRecorderInfoHeight + 6, toggle.X, toggle.Y},
      {"btLockInput", "MZP1", alNone, 22 + key.X + 2 * toggle.X, kRecorderInfoHeight + 6, toggle.X, toggle.Y},
      {"tvolL", "MZP1", alNone, kRecorderWidth - 64, kRecorderInfoHeight + 6, 28, kInputFaderHeight},
      {"tvolR", "MZP1", alNone, kRecorderWidth - 32, kRecorderInfoHeight + 6, 28, kInputFaderHeight},
      {"btToStart", "MZP1", alNone, 10, transportTop, round.X, round.Y},
      {"btplay", "MZP1", alNone, 14 + round.X, transportTop, round.X, round.Y},
      {"btpause", "MZP1", alNone, 18 + 2 * round.X, transportTop, round.X, round.Y},
      {"btstop", "MZP1", alNone, 22 + 3 * round.X, transportTop, round.X, round.Y},
      {"ledrec", "MZP1", alNone, 34 + 4 * round.X, transportTop + 10, 40, 16},
      {"btMinus", "MZP1", alNone, 90 + 4 * round.X, speedTop, small.X, small.Y},
      {"btOrigin", "MZP1", alNone, 94 + 4 * round.X + small.X, speedTop, small.X, small.Y},
      {"btPlus", "MZP1", alNone, 98 + 4 * round.X + 2 * small.X, speedTop, small.X, small.Y},
      // The top bar: a button placed below its 42 pixels is cut off by it.
      {"pntop", "", alTop, 0, 0, kRestoredWidth, kTopBarHeight},
      {"AlphaButton2", "pntop", alNone, 84, 8, bar.X, bar.Y},
      {"btcopy", "pntop", alNone, 152, 8, bar.X, bar.Y},
      {"btUndo", "pntop", alNone, 196, 40, bar.X, bar.Y},
      {"btpaste", "pntop", alNone, 200, 8, bar.X, bar.Y},
      {"btTools", "pntop", alNone, 268, 8, bar.X, bar.Y},
      {"btBoxes", "pntop", alNone, 316, 8, bar.X, bar.Y},
      {"AlphaButton3", "pntop", alNone, 384, 8, bar.X, bar.Y},
      {"btoutput", "pntop", alNone, 420, 88, bar.X, bar.Y},
      {"lbvideo", "pntop", alNone, 480, 14, 200, 16},
      {"msgFinish", "pntop", alNone, 480, 14, 200, 16},
      {"questAvi", "pntop", alNone, 480, 14, 200, 16},
      {"videopanel", "", alRight, kRestoredWidth - kVideoWidth, 0, kVideoWidth, 0},
      {"pnvideotitle", "videopanel", alTop, 0, 0, kVideoWidth, kVideoTitleHeight},
      {"btvideo", "pnvideotitle", alNone, 2, (kVideoTitleHeight - tool.Y) / 2, tool.X, tool.Y},
      {"dpanel", "videopanel", alClient},
      {"Splitter1", "", alRight, kRestoredWidth - kVideoWidth - kSplitterWidth, 0, kSplitterWidth, 0},
      {"pwedit", "", alClient},
      {"pneditbar", "pwedit", alBottom, 0, kRestoredHeight, 0, kEditBarHeight},
      {"tape", "pwedit", alRight, kRestoredWidth, 0, kTrackListWidth, 0},
      {"wsc", "pwedit", alClient},
      {"AlphaButton16", "pneditbar", alNone, slot(0), toolTop, tool.X, tool.Y},
      {"AlphaButton18", "pneditbar", alNone, slot(1), toolTop, tool.X, tool.Y},
      {"btviewmix", "pneditbar", alNone, slot(2), toolTop, tool.X, tool.Y},
      {"AlphaButton19", "pneditbar", alNone, slot(3), toolTop, tool.X, tool.Y},
      {"AlphaButton20", "pneditbar", alNone, slot(4), toolTop, tool.X, tool.Y},
      {"dsel", "pneditbar", alNone, slot(5) + 4, toolTop + 3, 2 * tool.X - 4, 16},
      {"AlphaButton21", "pneditbar", alNone, slot(7), toolTop, tool.X, tool.Y},
      {"AlphaButton22", "pneditbar", alNone, slot(8), toolTop, tool.X, tool.Y},
      {"btlocksel", "pneditbar", alNone, slot(9), toolTop, tool.X, tool.Y},
      {"btMark", "pneditbar", alNone, slot(10), toolTop, tool.X, tool.Y},
      {"btprevmark", "pneditbar", alNone, slot(11), toolTop, tool.X, tool.Y},
      {"btNextMark", "pneditbar", alNone, slot(12), toolTop, tool.X, tool.Y},
      {"AlphaButton13", "pneditbar", alNone, slot(13), toolTop, tool.X, tool.Y},
      {"btselAll", "pneditbar", alNone, slot(14), toolTop, tool.X, tool.Y},
      {"btplaysel", "pneditbar", alNone, slot(15), toolTop, tool.X, tool.Y},
      {"AlphaButton8", "pneditbar", alNone, slot(16), toolTop, tool.X, tool.Y},
      {"btintervol", "pneditbar", alNone, slot(17), toolTop, tool.X, tool.Y},
      {"btinterpan", "pneditbar", alNone, slot(18), toolTop, tool.X, tool.Y},
  };
  // Parents and aligns every control in table order.
  PlaceControls(*this, layout);

  // The skin comes after placement and before the text tables.
  ApplySkin();
  for (const Text& hint : kHints) {
    auto* control = static_cast<TControl*>(FindComponent(std::string(hint.control)));
    control->SetHint(std::string(hint.text));
    control->SetShowHint(true);
  }
  for (const Text& caption : kCaptions)
    static_cast<TControl*>(FindComponent(std::string(caption.control)))
        ->SetCaption(std::string(caption.text));
  // BindEvents must come after BuildMenus and SetUpControls: kBindings names menu items and the
  // timers mmt and Timer2, and Part throws for a missing name.
  SetUpControls();
  BuildMenus();
  BuildDialogs();
  BindEvents();
}

// Every control is owned by the window. pdock, lbspeed and pnvideotitle are kept only under their
// names and reached later through Part.
void TSonavox::CreateControls() {
  pnhint = Named<TStatusBar>(this, "pnhint");
  plower = Named<TPanel>(this, "plower");
  Named<TPanel>(this, "pdock");
  MZP1 = Named<TMZPanel>(this, "MZP1");
  ScrollBox1 = Named<TScrollBox>(this, "ScrollBox1");
  pmix = Named<TPanel>(this, "pmix");
  svrecorder = Named<TPanel>(this, "svrecorder");
  dTrack = Named<TLabel>(this, "dTrack");
  lbrec = Named<TLabel>(this, "lbrec");
  dinfo = Named<TLabel>(this, "dinfo");
  dlen = Named<TLabel>(this, "dlen");
  dsize = Named<TLabel>(this, "dsize");
  tdisplay = Named<TPanel>(this, "tdisplay");
  mmd = Named<TPanel>(this, "mmd");
  Named<TLabel>(this, "lbspeed");
  svSpeed = Named<TLabel>(this, "svSpeed");
  lbsrc = Named<TComboBox>(this, "lbsrc");
  Peakd1 = Named<TPeakDisplay>(this, "Peakd1");
  btwait0 = Named<TAlphaButton>(this, "btwait0");
  btstartpause = Named<TAlphaButton>(this, "btstartpause");
  btautorewind = Named<TAlphaButton>(this, "btautorewind");
  btLockInput = Named<TAlphaButton>(this, "btLockInput");
  btToStart = Named<TAlphaButton>(this, "btToStart");
  btplay = Named<TAlphaButton>(this, "btplay");
  btpause = Named<TAlphaButton>(this, "btpause");
  btstop = Named<TAlphaButton>(this, "btstop");
  btMinus = Named<TAlphaButton>(this, "btMinus");
  btOrigin = Named<TAlphaButton>(this, "btOrigin");
  btPlus = Named<TAlphaButton>(this, "btPlus");
  tvolL = Named<tPotVert>(this, "tvolL");
  tvolR = Named<tPotVert>(this, "tvolR");
  ledrec = Named<tled>(this, "ledrec");
  pntop = Named<TInFilter>(this, "pntop");
  AlphaButton2 = Named<TAlphaButton>(this, "AlphaButton2");
  btcopy = Named<TAlphaButton>(this, "btcopy");
  btUndo = Named<TAlphaButton>(this, "btUndo");
  btpaste = Named<TAlphaButton>(this, "btpaste");
  btTools = Named<TAlphaButton>(this, "btTools");
  btBoxes = Named<TAlphaButton>(this, "btBoxes");
  AlphaButton3 = Named<TAlphaButton>(this, "AlphaButton3");
  btoutput = Named<TAlphaButton>(this, "btoutput");
  lbvideo = Named<TLabel>(this, "lbvideo");
  msgFinish = Named<TLabel>(this, "msgFinish");
  questAvi = Named<TLabel>(this, "questAvi");
  videopanel = Named<TPanel>(this, "videopanel");
  Named<TPanel>(this, "pnvideotitle");
  btvideo = Named<TAlphaButton>(this, "btvideo");
  dpanel = Named<TPanel>(this, "dpanel");
  Splitter1 = Named<TSplitter>(this, "Splitter1");
  pwedit = Named<TPanel>(this, "pwedit");
  pneditbar = Named<TPanel>(this, "pneditbar");
  tape = Named<TCheckListBox>(this, "tape");
  wsc = Named<TVWScale>(this, "wsc");
  AlphaButton16 = Named<TAlphaButton>(this, "AlphaButton16");
  AlphaButton18 = Named<TAlphaButton>(this, "AlphaButton18");
  btviewmix = Named<TAlphaButton>(this, "btviewmix");
  AlphaButton19 = Named<TAlphaButton>(this, "AlphaButton19");
  AlphaButton20 = Named<TAlphaButton>(this, "AlphaButton20");
  dsel = Named<TLabel>(this, "dsel");
  AlphaButton21 = Named<TAlphaButton>(this, "AlphaButton21");
  AlphaButton22 = Named<TAlphaButton>(this, "AlphaButton22");
  btlocksel = Named<TAlphaButton>(this, "btlocksel");
  btMark = Named<TAlphaButton>(this, "btMark");
  btprevmark = Named<TAlphaButton>(this, "btprevmark");
  btNextMark = Named<TAlphaButton>(this, "btNextMark");
  AlphaButton13 = Named<TAlphaButton>(this, "AlphaButton13");
  btselAll = Named<TAlphaButton>(this, "btselAll");
  btplaysel = Named<TAlphaButton>(this, "btplaysel");
  AlphaButton8 = Named<TAlphaButton>(this, "AlphaButton8");
  btintervol = Named<TAlphaButton>(this, "btintervol");
  btinterpan = Named<TAlphaButton>(this, "btinterpan");
}

// Unlike a bare FindComponent, a missing name throws runtime_error naming the form and the part.
TComponent& TSonavox::Part(std::string_view name) {
  TComponent* component = FindComponent(std::string(name));
  if (!component) throw std::runtime_error("Form " + Name() + ": no part named " + std::string(name));
  return *component;
}

void TSonavox::ApplySkin() {
  pnhint->SetColor(skin::PanelBottom);
  skin::ApplyFont(pnhint->Font(), skin::TextMuted);
  // Each panel loses its bevel and takes its skin colour; the names must exist, for Part throws
  // otherwise.
  const std::pair<const char*, TColor> panels[] = {
      {"plower", skin::Window},         {"pmix", skin::Window},           {"videopanel", skin::Window},
      {"pwedit", skin::Window},         {"pneditbar", skin::PanelBottom}, {"svrecorder", skin::Well},
      {"pnvideotitle", skin::PanelTop}, {"pdock", skin::Outline},         {"dpanel", skin::Outline}};
  for (const auto& [name, color] : panels) {
    auto& panel = static_cast<TPanel&>(Part(name));
    panel.SetBevelOuter(bvNone);
    panel.SetColor(color);
  }
  ScrollBox1->SetColor(skin::Window);
  Splitter1->SetColor(skin::Outline);
  MZP1->SetBevelOuter(bvNone);
  // The recorder column's background picture is made to its exact size, 420 x 260.
  MZP1->Setbmp(*skin::PanelPicture(kRecorderWidth, kLowerHeight));

  // The top bar's filter is switched off and made flat, with no intensity or border, so it shows
  // only its colour.
  pntop->SetMode(MdNone);
  pntop->setflat(true);
  pntop->SetColor(skin::PanelTop);
  pntop->SetIntensity(0);
  pntop->SetBorderWidth(0);
  pntop->SetBorderIntensity(0);

  // The read-out labels are transparent; dTrack and dsel take the accent colour, the rest the text
  // colour.
  for (TLabel* label : {dTrack, dinfo, dlen, dsize, svSpeed, lbvideo, msgFinish, questAvi, dsel,
                        static_cast<TLabel*>(&Part("lbspeed"))}) {
    label->SetTransparent(true);
    skin::ApplyFont(label->Font(), label == dTrack || label == dsel ? skin::Accent : skin::Text);
  }
  lbrec->SetTransparent(true);
  skin::ApplyFont(lbrec->Font(), skin::Alert);
  SetUpDisplay(*tdisplay);
  SetUpDisplay(*mmd);
  lbsrc->SetColor(skin::Well);
  skin::ApplyFont(lbsrc->Font());
  tape->SetColor(skin::Well);
  skin::ApplyFont(tape->Font());
  wsc->SetColor(skin::Well);
  skin::ApplyFont(wsc->Font(), skin::TextMuted);
  skin::ApplyLamp(*ledrec, skin::Lamp::Red);

  // One look and the buttons that wear it; each look gets a single designer shared by its buttons.
  struct Dress {
    skin::Look look;
    std::vector<TAlphaButton*> buttons;
  };
  const Dress dresses[] = {
      {skin::Look::Bar, {AlphaButton2, btcopy, btUndo, btpaste, btTools, btBoxes, AlphaButton3, btoutput}},
      {skin::Look::Tool,
       {btvideo, AlphaButton16, AlphaButton18, btviewmix, AlphaButton19, AlphaButton20, AlphaButton21,
        AlphaButton22, btlocksel, btMark, btprevmark, btNextMark, AlphaButton13, btselAll, btplaysel,
        AlphaButton8, btintervol, btinterpan}},
      {skin::Look::Button, {btwait0}},
      {skin::Look::Toggle, {btstartpause, btautorewind, btLockInput}},
      {skin::Look::Small, {btMinus, btOrigin, btPlus}},
      {skin::Look::Transport, {btToStart, btplay, btpause, btstop}},
  };
  for (const Dress& dress : dresses) {
    TMZDesigner* designer = Look(this, dress.look);
    for (TAlphaButton* button : dress.buttons) {
      skin::ApplyFont(button->Font());
      button->SetDsg(designer);
    }
  }
  // btpause shows the skin's Minus glyph. ShowArmed later swaps btplay's glyph between Play and
  // Record.
  const std::pair<TAlphaButton*, skin::Glyph> glyphs[] = {{btToStart, skin::Glyph::Rewind},
                                                          {btplay, skin::Glyph::Play},
                                                          {btpause, skin::Glyph::Minus},
                                                          {btstop, skin::Glyph::Stop}};
  for (const auto& [button, glyph] : glyphs) button->setGlyph(*skin::GlyphPicture(glyph, skin::Text));
}

// The settings and states the window starts with.
void TSonavox::SetUpControls() {
  // Panel 0 carries hints and messages; panel 1 carries the sound system's notice (FormCreate).
  pnhint->AddPanel(560);
  pnhint->AddPanel(50);
  pntop->DragTarget = this;

  // The timeline's scale settings; FormCreate sets the step to 2 again.
  wsc->setres(20);
  wsc->setStep(2);
  wsc->TopIndent = 22;
  wsc->setSBH(12);
  // The timeline writes its time into tdisplay; FormCreate also hands it mmd.
  wsc->SetTDisplay(tdisplay);
  // Both lists are owner-drawn, by tapeDrawItem and lbsrcDrawItem.
  tape->SetStyle(lbOwnerDrawFixed);
  tape->SetItemHeight(kRowHeight);
  lbsrc->SetStyle(csOwnerDrawFixed);
  // The LED display takes the constants above: 18 LEDs per column, 5 in the top zone, each 18 x 4.
  Peakd1->setint(TPeakDisplay::piLedCount, kLeds);
  Peakd1->setint(TPeakDisplay::piLedMax, kLedsTop);
  Peakd1->setint(TPeakDisplay::piLedWidth, kLedWidth);
  Peakd1->setint(TPeakDisplay::piLedHeight, kLedHeight);
  SetUpInputFader(this, *tvolL);
  SetUpInputFader(this, *tvolR);
  // These labels start hidden: lbrec shows during recording, and msgFinish and questAvi only hold
  // texts.
  for (TControl* hidden : std::initializer_list<TControl*>{lbrec, lbvideo, msgFinish, questAvi})
    hidden->SetVisible(false);

  // Check buttons stay down until pressed again; their getdown is what the ports read.
  for (TAlphaButton* check : {btplay, btpause, btOrigin, btstartpause, btautorewind, btLockInput, btvideo,
                              btlocksel, btviewmix, btplaysel, btinterpan})
    check->SetBtStyle(BsCheckButton);
  // These buttons repeat their click while held, every 100 units of the button's auto-repeat
  // setting.
  for (TAlphaButton* repeating : {btPlus, btMinus, AlphaButton16, AlphaButton18, AlphaButton19, AlphaButton20,
                                  AlphaButton21, AlphaButton22, btselAll})
    repeating->SetAutoRepeat(100);
  btplay->SetImgIndex(0);
  // btOrigin down marks the base speed. btvideo down matches a visible video window
  // (btvideoClick).
  btOrigin->setDown(true);
  btvideo->setDown(true);
  // Until the transport starts; the speed steps until the speed leaves the base speed.
  for (TAlphaButton* idle : {btpause, btstop, btPlus, btMinus}) idle->SetEnabled(false);

  // mmt stays off until FormCreate; the studio then toggles it through runLoop.
  mmt = Named<TTimer>(this, "mmt");
  mmt->SetEnabled(false);
  mmt->SetInterval(20);
  Timer2 = Named<TTimer>(this, "Timer2");
  Timer2->SetInterval(500);
  krt = Named<TKRNewTimer>(this, "krt");
  // The peak meter and DirectSound wrapper share the window's sound system. dxs is initialised
  // before the two clips are given it.
  peak = Named<TPeakMeter>(this, "peak", sound_);
  dxs = Named<TDXSound>(this, "dxs", sound_);
  dxs->Initialize();
  murvane = Named<Tmurvane>(this, "murvane");
  murvane->SetDXSound(dxs);
  // Only murvane acts as the clipboard; editclip is the separate clip the plug-in host edits.
  murvane->clipbrd = true;
  editclip = Named<Tmurvane>(this, "editclip");
  editclip->SetDXSound(dxs);
  ApplicationEvents1 = Named<TApplicationEvents>(this, "ApplicationEvents1");
  ApplicationEvents1->SetKeyWindow(this);
  // 16 x 16 images for the plug-in menu icons that FillPlgBar loads.
  imgtools = Named<TImageList>(this, "imgtools");
  imgtools->SetSize(16, 16);
  BuildTrackIcons();
}

void TSonavox::BuildMenus() {
  prjmenu = Named<TPopupMenu>(this, "prjmenu");
  TMenuItem* project = prjmenu->Items();
  Newproject1 = AddItem(this, project, "Newproject1", "Nový projekt");
  // Both new-project choices are submenu items of Newproject1.
  Fromvideofile1 = AddItem(this, Newproject1, "Fromvideofile1", "Dabing MM klipu");
  Soundonly1 = AddItem(this, Newproject1, "Soundonly1", "Zvukový");
  Openproject1 = AddItem(this, project, "Openproject1", "Otevřít projekt");
  AddSeparator(this, project);
  Save1 = AddItem(this, project, "Save1", "Uložit");
  AddSeparator(this, project);
  Proces1 = AddItem(this, project, "Proces1", "Proces");
  Proces1->SetHint("Vytvoření výsledného zvukového souboru");

  PopupMenu2 = Named<TPopupMenu>(this, "PopupMenu2");
  mnundo = AddItem(this, PopupMenu2->Items(), "mnundo", "Undo");
  AddSeparator(this, PopupMenu2->Items());
  mncopy = AddItem(this, PopupMenu2->Items(), "mncopy", "Kopíruj");
  mnpaste = AddItem(this, PopupMenu2->Items(), "mnpaste", "Vlož");
  wsc->SetPopupMenu(PopupMenu2);

  PopupMenu1 = Named<TPopupMenu>(this, "PopupMenu1");
  Manual1 = AddItem(this, PopupMenu1->Items(), "Manual1", "Manual");
  AddSeparator(this, PopupMenu1->Items());
  AboutSonavox1 = AddItem(this, PopupMenu1->Items(), "AboutSonavox1", "About Sonavox");

  // The countdown: one choice of a radio group, "0" at first.
  mndelay = Named<TPopupMenu>(this, "mndelay");
  // Each item's tag holds its seconds, which btwait0Click passes to the transport.
  for (const auto& [name, caption, seconds] :
       {std::tuple{"mndelay0", "0", 0}, std::tuple{"mndelay1", "1 s", 1}, std::tuple{"mndelay3", "3 s", 3},
        std::tuple{"mndelay5", "5 s", 5}}) {
    TMenuItem* item = AddItem(this, mndelay->Items(), name, caption, seconds);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    item->SetAutoCheck(true);
    // Only the 0-second item starts checked.
    item->SetChecked(seconds == 0);
  }

  // What the automation buttons write or interpolate: tag 1 volume, 2 balance.
  menuvp = Named<TPopupMenu>(this, "menuvp");
  AddItem(this, menuvp->Items(), "Volume1", "Volume", 1);
  AddItem(this, menuvp->Items(), "Ballance1", "Ballance", 2);
  menuvp1 = Named<TPopupMenu>(this, "menuvp1");
  AddItem(this, menuvp1->Items(), "Volume2", "Volume", 1);
  AddItem(this, menuvp1->Items(), "Ballance2", "Ballance", 2);

  // The plug-ins' menus, which FillPlgBar fills, and one that no control opens.
  mnbox = Named<TPopupMenu>(this, "mnbox");
  mntool = Named<TPopupMenu>(this, "mntool");
  mnoutput = Named<TPopupMenu>(this, "mnoutput");
  msrc = Named<TPopupMenu>(this, "msrc");

  // Pressing these buttons opens their menu; mnoutput and msrc are opened by none of them.
  const std::pair<TAlphaButton*, TPopupMenu*> dropdowns[] = {
      {AlphaButton2, prjmenu}, {btTools, mntool},      {btBoxes, mnbox},     {AlphaButton3, PopupMenu1},
      {btwait0, mndelay},      {AlphaButton8, menuvp}, {btintervol, menuvp1}};
  for (const auto& [button, menu] : dropdowns) button->SetDropdownMenu(menu);
}

void TSonavox::BuildDialogs() {
  saveprj = Named<TSaveDialog>(this, "saveprj");
  saveprj->SetDefaultExt("svj");
  saveprj->SetFilter("Sonavox project (*.svj)|*.svj");
  Openprj = Named<TOpenDialog>(this, "Openprj");
  Openprj->SetDefaultExt(".svj");
  Openprj->SetFilter("Dabing project|*.svj");
  openv = Named<TOpenDialog>(this, "openv");
  // Video types first, then audio, then all files.
  openv->SetFilter(
      "AVI video file|*.avi|Other video files|*.mpeg;*.mpg;*.wmv;*.asf|Audio files|*.wav;*.mp3|All...|*.*");
}

void TSonavox::BindEvents() {
  for (const Binding& binding : kBindings) {
    // The hook is read when the event fires, not at binding. When OnBoundEvent is set, it receives
    // the handler and the sender instead of the handler running.
    TNotifyEvent run = [this, handler = binding.handler](TObject* sender) {
      if (OnBoundEvent)
        OnBoundEvent(handler, sender);
      else
        (this->*handler)(sender);
    };
    TComponent& part = Part(binding.control);
    switch (binding.event) {
      case Event::Click:
        // The same Click entry serves menu items and controls; the dynamic_cast decides which
        // OnClick is set.
        if (auto* item = dynamic_cast<TMenuItem*>(&part))
          item->OnClick = std::move(run);
        else
          static_cast<TControl&>(part).OnClick = std::move(run);
        break;
      // These casts take the type on trust from the name, so each named part must be of that type.
      case Event::ClickCheck: static_cast<TCheckListBox&>(part).OnClickCheck = std::move(run); break;
      case Event::Change: static_cast<TComboBox&>(part).OnChange = std::move(run); break;
      case Event::Timer: static_cast<TTimer&>(part).SetOnTimer(std::move(run)); break;
    }
  }
  // The events that carry more than their sender.
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  tape->OnDrawItem = [this](TObject* sender, int index, TRect rect, TOwnerDrawState state) {
    tapeDrawItem(sender, index, rect, state);
  };
  lbsrc->OnDrawItem = [this](TObject* sender, int index, TRect rect, TOwnerDrawState state) {
    lbsrcDrawItem(sender, index, rect, state);
  };
  // Both faders share one handler, which tells them apart by sender.
  for (tPotVert* fader : {tvolL, tvolR})
    fader->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
      tvolLmousemove(sender, shift, x, y);
    };
  peak->OnProgress = [this](TObject* sender, int64_t bytes, TWSample levels, double seconds) {
    peakProgress(sender, bytes, levels, seconds);
  };
  // A capture fault goes straight to the transport, not to the status bar.
  peak->OnFault = [this](TObject*, const std::string& reason) { transport_->TakeFault(reason); };
  ApplicationEvents1->SetOnKeyDown(
      [this](uint16_t key, bool& handled) { ApplicationEvents1Message(key, handled); });
  // The hint handler captures this; FormDestroy clears it.
  if (Application) Application->OnHint = [this](TObject* sender) { ApplicationEvents1Hint(sender); };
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

void TSonavox::FillPlgBar(const std::string& folder) {
  std::vector<std::string> notes;
  // Reads the plug-ins from the named folder beside the executable, adding their icons to imgtools
  // and collecting notes.
  std::vector<PluginEntry> entries =
      plugins_->ReadFolder(ExtractFilePath(GetExePath()) + folder, *imgtools, notes);
  // Of all the notes, only the first is shown.
  if (!notes.empty()) pnhint->SetPanelText(0, " " + notes.front());
  // With no plug-ins the menus are left untouched.
  if (entries.empty()) return;
  for (TPopupMenu* menu : {mnbox, mntool, mnoutput}) menu->Items()->SetSubMenuImages(imgtools);
  for (const PluginEntry& entry : entries) {
    // Kind '1' goes to mnbox, '2' to mntool and '3' to mnoutput; any other kind is skipped.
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
    // The item itself is passed as the sender. Kind '3' runs through runApp; the others go through
    // runToll, which reads the item's tag.
    item->OnClick = [this, item, kind = entry.kind](TObject*) { kind == '3' ? runApp(item) : runToll(item); };
    menu->Items()->Add(item);
  }
}

// The sender must be a menu item, whose tag is the plug-in's index; anything else is ignored.
void TSonavox::runToll(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  // The plug-in runs on the selected track and the timeline; afterwards PlaySel(false) ends any
  // selection play.
  plugins_->Run(static_cast<int>(item->Tag()), studio_->SelectedTrack(), *wsc, [this] { PlaySel(false); });
}

int TSonavox::ChosenInput() const { return lbsrc->ItemIndex(); }
void TSonavox::ChooseInput(int index) { lbsrc->SetItemIndex(index); }
void TSonavox::ShowInput(int index) { lbsrc->SetItemIndex(index); }
std::vector<std::string> TSonavox::ListedInputs() const {
  std::vector<std::string> names;
  // The list's entries in order; their indices are those ChosenInput returns.
  for (int i = 0; i < lbsrc->Items().Count(); ++i) names.push_back(lbsrc->Items()[i]);
  return names;
}
void TSonavox::ShowVideoArea(bool visible) { videopanel->SetVisible(visible); }
void TSonavox::SetVideoName(const std::string& name) { lbvideo->SetCaption(name); }
void TSonavox::FocusTimeline() { wsc->SetFocus(); }

void TSonavox::FormCreate() {
  // Starts the studio with the input port before anything else here.
  studio_->Start(ports_->inputs);
  while (msrc->Items()->Count() > 0) delete msrc->Items()->Items(0);
  wsc->setStep(2);
  // Resets the stopwatch to 0 before the loop timer starts.
  krt->SetMMTime(0);
  studio_->SetVideo(&ports_->video);
  mmt->SetEnabled(true);
  wsc->SetmmDisplay(mmd);
  // Panel 1 shows the sound system's notice only when it runs on a virtual device.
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
  // Otherwise the studio decides, which may ask to save (saveProject, closeUnsaved).
  CanClose = studio_->CloseQuery();
}

// Both texts are the hidden labels' captions, set from kCaptions.
std::string TSonavox::FinishText() const { return msgFinish->Caption(); }
std::string TSonavox::QuestionText() const { return questAvi->Caption(); }

void TSonavox::Inform(const std::string& text) {
  // Does nothing without an Application; Ask returns false in that case.
  if (Application) Application->MessageBox(text, "Output", MB_OK | MB_ICONINFORMATION);
}

bool TSonavox::Ask(const std::string& text) {
  return Application && Application->MessageBox(text, "Output", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TSonavox::ReportError(const std::string& text) { ShowErrorBox(text, "Output"); }

// Re-enables pwedit too, since enablectl can leave it disabled on its own.
void TSonavox::EnableWindow() {
  SetEnabled(true);
  pwedit->SetEnabled(true);
}

void TSonavox::FormDestroy() {
  // The loop timer stops first, so no tick reaches the studio during shutdown.
  mmt->SetEnabled(false);
  // Drops the hint handler, whose lambda captures this.
  if (Application) Application->OnHint = nullptr;
  studio_->Shutdown(projectname);
}

void TSonavox::ApplicationEvents1Message(uint16_t key, bool& handled) {
  // Keys pass through untouched while a plug-in runs; unmapped keys are also left for others.
  if (plugins_ && plugins_->Running()) return;
  const KeyAction action = MapStudioKey(key);
  if (action == KeyAction::None) return;
  // Every mapped key counts as handled, even when its action then does nothing (a pause key while
  // idle).
  handled = true;
  const TransportState& state = studio_->Transport();
  switch (action) {
    case KeyAction::PrevMark: editing_->btprevmarkClick(); return;
    case KeyAction::NextMark: editing_->btNextMarkClick(); return;
    case KeyAction::PlayToggle:
      // Flips the play button and runs its click as though it had been pressed.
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
      // The new cursor comes from the action, the current position and the length.
      wsc->SetPosition(CursorAfterKey(action, wsc->Position(), wsc->getLen()), true);
      return;
    // Also during a take: the selection leaves the armed track's write position where it is.
    case KeyAction::SelectTrack: studio_->selectTrack(studio_->Track(key - '1')); return;
    default: editing_->MixKey(action); return;
  }
}

void TSonavox::Volume1Click(TObject* Sender) {
  // The sender must be a TMenuItem; its tag is 1 for volume and 2 for balance (BuildMenus).
  editing_->Volume1Click(static_cast<int>(static_cast<TMenuItem*>(Sender)->Tag()));
}

void TSonavox::mninterpClick(TObject* Sender) {
  editing_->mninterpClick(static_cast<int>(static_cast<TMenuItem*>(Sender)->Tag()));
}

bool TSonavox::PlaySelDown() const { return btplaysel->getdown(); }
void TSonavox::SetPlaySelDown(bool down) { btplaysel->setDown(down); }
bool TSonavox::LockSelDown() const { return btlocksel->getdown(); }
bool TSonavox::ViewMixDown() const { return btviewmix->getdown(); }
void TSonavox::SetSelectionText(const std::string& text) { dsel->SetCaption(text); }
bool TSonavox::ClipEmpty() const { return murvane->empty(); }

void TSonavox::ShowToolStates(const ToolStates& states) {
  // The copy state also enables the tools and effects buttons.
  for (TAlphaButton* button : {btcopy, btTools, btBoxes}) button->SetEnabled(states.copy);
  btUndo->SetEnabled(states.undo);
  btpaste->SetEnabled(states.paste);
  // The timeline's pop-up is where undo is reached (the button shows 2 pixels): its items
  // follow their buttons.
  mncopy->SetEnabled(states.copy);
  mnundo->SetEnabled(states.undo);
  mnpaste->SetEnabled(states.paste);
}

// Bound only when Application exists, so Application is valid here.
void TSonavox::ApplicationEvents1Hint(TObject*) { pnhint->SetPanelText(0, " " + Application->Hint()); }

void TSonavox::AboutSonavox1Click(TObject*) {
  if (aboutsv) aboutsv->Show();
}

void TSonavox::Manual1Click(TObject*) { OpenManual(this, "manual.htm"); }

void TSonavox::btvideoClick(TObject*) {
  // The video window's visibility follows the button's down state.
  if (vdisplay) vdisplay->SetVisible(btvideo->getdown());
}

// The clip box edits the tracks' clip, on top of every window.
void TSonavox::btoutputClick(TObject*) {
  if (!wcbox) return;
  // The clip box is handed the window's clip each time, before it shows.
  wcbox->murvane = murvane;
  wcbox->Show();
  wcbox->SetFormStyle(fsStayOnTop);
}

void TSonavox::tapeDrawItem(TObject*, int Index, TRect Rect, TOwnerDrawState) {
  // Rows without a track are left unpainted.
  ITrack* track = studio_->Track(Index);
  if (!track) return;
  TrackRowLook look = RowLook(*track);
  TCanvas& canvas = tape->Canvas();
  TRect row = Rect;
  // The fill reaches left over the check box's width, clearing the whole row.
  row.Left -= TCheckListBox::CheckWidth;
  canvas.FillRect(row);
  // Centres the icon in the row, clamped at 0. With Top 44, height 22 and icon 12, top = 44 + 11 -
  // 1 - 6 = 48.
  int top = std::max(0, Rect.Top + Rect.Height() / 2 - 1 - itape->Height() / 2);
  itape->Draw(canvas, Rect.Left - 12, top, look.icon);
  canvas.Font().SetColor(InkColor(look.ink, tape->Font().Color()));
  canvas.Brush().SetStyle(bsClear);
  // The text reads "number:caption", drawn 4 pixels into the item rect.
  canvas.TextOut(Rect.Left + 4, top, std::to_string(track->TrackNumber()) + ":" + track->CaptionText());
}

void TSonavox::ClearRows() { tape->Items().Clear(); }

void TSonavox::AddRow(const std::string& text) {
  int row = tape->Items().Add(text);
  // Attaches the track at the same index, so rows must be added in track order after ClearRows; a
  // track that is not a TObject gives null.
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
  // After a refill no input is chosen (-1) until the controller sets one.
  lbsrc->SetItemIndex(-1);
}

void TSonavox::ReportMeter(const std::string& message) {
  // Reports only the first meter failure in the window's life; later ones are dropped.
  if (meterReported_) return;
  meterReported_ = true;
  pnhint->SetPanelText(0, " The level meter cannot capture: " + message);
}

void TSonavox::btwait0Click(TObject* Sender) {
  // Both the delay menu items (tag = seconds) and btwait0 itself come here, each passing its own
  // tag. The repaint shows the caption the transport sets.
  if (auto* item = dynamic_cast<TComponent*>(Sender)) transport_->btwait0Click(static_cast<int>(item->Tag()));
  btwait0->Repaint();
}

void TSonavox::lbsrcDrawItem(TObject*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas& canvas = lbsrc->Canvas();
  canvas.Brush().SetColor(lbsrc->Color());
  canvas.FillRect(Rect);
  // Each input's name is drawn 2 pixels in, on the list's colour.
  canvas.TextOut(Rect.Left + 2, Rect.Top, lbsrc->Items()[Index]);
}

void TSonavox::tvolLmousemove(TObject* Sender, TShiftState, int, int) {
  // Sender tvolR is side 1; any other sender is side 0.
  transport_->tvolLmousemove(Sender == tvolR ? 1 : 0);
}

// on enables editing and the speed buttons and disables pause and stop; off is the reverse, for
// while the transport runs.
void TSonavox::enablectl(bool on) {
  pwedit->SetEnabled(on);
  btMinus->SetEnabled(on);
  btPlus->SetEnabled(on);
  btOrigin->SetEnabled(on);
  pntop->SetEnabled(on);
  btpause->SetEnabled(!on);
  btstop->SetEnabled(!on);
}
