#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "studio/core/StudioPorts.h"

class TAlphaButton;
class TCPot;
class TColorPanel;
class TCustomIniFile;
class TImage;
class TImageList;
class TLabel;
class TMButtonDesigner;
class TMZPanel;
class TStream;
class TMenuItem;
class TPopupMenu;
class TTimer;
class TWaveScale;
class Tbtrack;
class Tmurvane;
class tPotVert;
class tled;
namespace DefaultSkin {
enum class Look;
}

using TTrackEvent = std::function<void(Tbtrack* Sender, TrackEventCode code)>;

// The strip's state as its play and record buttons leave it; they report it as the track event
// of the same value.
enum class StripMode : int { Idle = 0, PlayOn = 1, RecordOff = 2, RecordArmed = 3 };

// The track's 1 ms multimedia timer. Nothing is bound to its ticks, so only its switch is kept:
// a running timer would wake a thread every millisecond for each playing track, for nothing.
class TrackTimerSwitch {
public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  static constexpr uint32_t Interval = 1;

private:
  bool enabled_ = false;
};

// A track strip: a narrow borderless window docked left into the main window's mixer panel,
// with a volume fader, a pan knob and its buttons, play and record-arm switches, automation
// read and write switches, a caption lamp with the track menu, and the track's own hidden
// timeline. It answers every operation a track kind may replace; the bare strip keeps only the
// mixer behaviour all kinds share.
//
// Creation takes two steps, construction and createpanel, because the kinds replace steps of
// the creation and C++ reaches a subclass's overrides only once it is constructed: make strips
// with Create.
class Tbtrack : public TForm, public ITrack {
public:
  // Arguments after the number go to the kind's constructor after its owner.
  template <typename Track, typename... Args>
  static Track* Create(TWinControl* owner, Tmurvane* clip, TColor color, int number, Args&... args) {
    auto* strip = new Track(owner, args...);
    strip->createpanel(owner, clip, color, number);
    return strip;
  }

  explicit Tbtrack(TComponent* owner);
  ~Tbtrack() override;

  // The operations every kind of track answers, in their stored order.
  virtual void OnFillBuf() {}
  virtual void addUndo() {}
  void setlooped(bool flag) override { looped = flag; }
  virtual void updateTrack() override {}
  void sync(int column) override;
  virtual bool playing() { return false; }
  bool prepareRec(double seconds) override { return false; }
  virtual void setrate(double speed) override {}
  void setMMPos(double seconds) override {}
  double getMMPos() override { return 0; }
  virtual double getMMSize() { return 0; }
  virtual bool empty() { return !(getMMSize() > 0); }
  bool prepared() override { return false; }
  void setsel(int first, int last) override;
  void playsel(bool loop) override {}
  void setTrack(const std::string& fileName) override {}
  virtual void Load(TCustomIniFile& project, bool loadScale) override { updateTrack(); }
  virtual void Store(TCustomIniFile& project) override { updateTrack(); }
  virtual void SetFoc();
  virtual std::string Trackname() { return "TRACK_" + std::to_string(number_); }
  virtual void updatect();
  bool StartRecord() override { return true; }
  void StopRecord() override {}
  virtual void Start(bool paused, double seconds) override;
  virtual void Stop() override;
  virtual void pause() override { isPlaying = false; }
  virtual void restore() override;
  virtual void reset() override;
  virtual void SetPlay(bool on);
  void SetRec(bool on) override {}
  void Copy(TWaveScale* source) override {}
  void Paste(TWaveScale* source) override {}
  void SetClip(Tmurvane* clipComponent) override { clip = clipComponent; }
  void RecordButtonClick() override { btrecClick(nullptr); }
  void clipCopy(TWaveScale* source) override {}
  void clipPaste(TWaveScale* source) override {}
  void Undo() override {}
  void Clear(TWaveScale* source) override {}
  virtual void Delete(TWaveScale* source) {}
  virtual void Cut(TWaveScale* source);
  virtual void setmode(StripMode code);
  // Fader position 0 (full volume) .. 100 (silence); any other position is clamped. The kinds
  // apply ClampFader(position) to their sound after this.
  virtual void SetVol(int position, bool moveFader);
  // Pan value -100 .. 100, clamped into pan; the knob runs -140 .. 140. The kinds apply pan to
  // their sound after this.
  virtual void SetPan(int value, bool moveKnob);
  // The second step of creation: places the strip in its owner panel and numbers it.
  virtual void createpanel(TWinControl* owner, Tmurvane* clip, TColor color, int number);

  // Whether the strip's controls are enabled: the track has content.
  bool active() const override;
  // Writes the fader's and the knob's values into one column of the scale.
  void writeMix(int column, bool volume, bool pan) override;
  // Whether sync writes the fader and the knob into the scale, as the write switches set it.
  bool VolWrite() const { return volWrite_; }
  bool PanWrite() const { return panWrite_; }
  void SetWrite(bool volume, bool panning) { volWrite_ = volume, panWrite_ = panning; }
  void Interpolate(int first, int last, bool volume, bool pan) override;
  int PanKnob() const override;
  void TurnPanKnob(int position) override;
  int VolumeFader() const override;
  void MoveVolumeFader(int position) override;

  static int ClampFader(int position);
  // The pan value a knob position gives, and the one an automation pan byte gives: the byte
  // holds a knob position, and a byte at the scale's limit of 127 stands for full pan.
  static int PanFromKnob(int knob);
  static int PanFromByte(int byte);

  // The keys every kind keeps in its project section, in their written order: FNAME, VOLUME
  // (fader), PAN (knob), CAPTION, then the scale's.
  void StoreSection(TCustomIniFile& project, const std::string& section, const std::string& fileName);
  // Clears the scale, then reads the caption and the scale; the scale is locked when its count
  // matches the stored one, so that opening the file keeps the stored columns. Answers FNAME.
  std::string LoadSection(TCustomIniFile& project, const std::string& section);
  // Fader and knob from VOLUME and PAN (the current positions when absent), applied to the sound
  // through SetVol and SetPan without moving the controls again.
  void LoadMixer(TCustomIniFile& project, const std::string& section);

  // The main window's view of the strip.
  int TrackNumber() const override { return number_; }
  TrackKind Kind() const override { return TrackKind::Base; }
  std::string CaptionText() const override;
  void SetCaptionText(const std::string& text) override;
  void SetCaptionLit(bool lit) override;
  bool PlayDown() const override;
  void SetPlayDown(bool down) override;
  bool RecDown() const override;
  bool IsPlaying() const override { return isPlaying; }
  std::optional<TrackAudio> WaveAudio() const override { return std::nullopt; }
  void SetTrackEvent(TrackEventHandler handler) override;
  TWaveScale* Scale() const override { return wsc; }
  uint32_t getrec(int column) const override;
  void setrec(int column, uint32_t value) override;
  void SetColumns(int columns) override;
  void ShowStrip(bool visible) override;
  bool IsRecording() const override { return isRecording; }
  bool HasUndo() const override { return hasUndo; }
  void SetArmEnabled(bool enabled) override;
  void SetStripEnabled(bool enabled) override;

  // The controls, under their stored names.
  TColorPanel* bkg = nullptr;
  TLabel* Label1 = nullptr;
  TMZPanel* mzp = nullptr;
  tPotVert* tvol = nullptr;
  TAlphaButton* btPlay = nullptr;
  TAlphaButton* btrec = nullptr;
  TLabel* lno = nullptr;
  TAlphaButton* AlphaButton1 = nullptr;
  TAlphaButton* AlphaButton2 = nullptr;
  TAlphaButton* btResetPAN = nullptr;
  TAlphaButton* btmixrec = nullptr;
  TAlphaButton* btmixplay = nullptr;
  tled* lrec = nullptr;
  tled* lOn = nullptr;
  TCPot* tpan = nullptr;
  tled* tled1 = nullptr;
  tled* tled2 = nullptr;
  TWaveScale* wsc = nullptr;
  TColorPanel* ColorPanel2 = nullptr;
  tled* capt = nullptr;
  tled* ind = nullptr;
  TPopupMenu* Menu = nullptr;
  TMenuItem* Open1 = nullptr;
  TImageList* ImageList2 = nullptr;
  TMButtonDesigner *mz1 = nullptr, *mz2 = nullptr, *mz3 = nullptr, *mz4 = nullptr, *mz8 = nullptr,
                   *mz88 = nullptr, *mz89 = nullptr;
  TImage* Image2 = nullptr;
  TrackTimerSwitch wt;
  TTimer* Timer1 = nullptr;

  Tmurvane* clip = nullptr;
  StripMode mode = StripMode::Idle;
  int pan = 0;
  double mmPos = 0;
  bool looped = false;
  bool isPlaying = false;
  bool isRecording = false;
  int64_t undoStart = -1;
  int64_t undoLen = -1;
  std::unique_ptr<TStream> undoStream;
  bool hasUndo = false;
  int lastCol = 0;

  // A strip's size: it keeps the size of its controls, and the mixer panel that holds the
  // strips is sized from it.
  static constexpr int kStripWidth = 72, kStripHeight = 256;

  // Button images: play off and on, record off and on.
  static constexpr int PlayImage = 14, PlayOnImage = 15, RecImage = 16, RecOnImage = 17;

protected:
  // When the kind's creation handler runs: the kinds' handlers run inside the window's
  // creation, before createpanel places it; the bare strip's after.
  enum class CreateStep { BeforePlacing, AfterPlacing };
  virtual CreateStep FormCreateStep() const { return CreateStep::AfterPlacing; }
  // The creation handler; the kinds replace it with their own.
  virtual void FormCreate();
  void TrackEvent(TrackEventCode code);
  // The play and record buttons' report: the state they left the strip in.
  void ReportMode() { TrackEvent(static_cast<TrackEventCode>(mode)); }
  // The fader and the controls panel enabled or not; the activity lamp in a colour, lit or not.
  void ShowControls(bool enabled, TColor lampColour, bool lampLit);

  // The handlers bound to the controls; the kinds may extend the two clicks.
  virtual void btPlayClick(TObject* Sender);
  virtual void btrecClick(TObject* Sender);
  void btrecMouseDown(TObject* Sender);
  void captMouseDown(TObject* Sender);
  virtual void CaptClick(TObject* Sender);
  void MenuPopup(TObject* Sender);
  void tvolmousedown(TObject* Sender);
  void tvolmouseup(TObject* Sender);
  void tvolmousemove(TObject* Sender);
  void tpanChange(TObject* Sender);
  void tpanMouseDown(TObject* Sender);
  void tpanMouseUp(TObject* Sender);
  void btResetPANClick(TObject* Sender);

private:
  void BuildLayout();
  void BuildCaption();
  void BuildMixer();
  void BuildPan(TBitmap& face);
  void BuildSwitches();
  void BuildImages();
  void BindEvents();
  void Place(TWinControl* owner, TColor color);
  // Gives every control its parent, alignment and bounds.
  void PlaceLayout();
  TMButtonDesigner* Designer(const std::string& name, DefaultSkin::Look look);
  TAlphaButton* Button(const std::string& name, TMButtonDesigner* designer);
  tled* Lamp(const std::string& name);
  bool MixRecDown() const;
  bool MixPlayDown() const;

  TTrackEvent onTrackEvent_;
  int number_ = 0;
  // Automation writing of the fader and the knob: latched or held by the write switches.
  bool volWrite_ = false;
  bool panWrite_ = false;
};
