#pragma once
#include <functional>
#include <string>

#include "platform/ui/Form.h"
#include "studio/StudioPorts.h"

class TCustomIniFile;
class TKRNewTimer;
class TLabel;
class TWaveScale;
class Tbtrack;
class Tmurvane;
class tled;

// The open project's path; empty while no project is open, and tracks then open no files.
extern std::string projectname;

using TTrackEvent = std::function<void(Tbtrack* Sender, int code)>;

// A track strip: a narrow borderless window docked left into the main window's mixer panel.
// It holds the track's own hidden timeline and answers every operation a track kind may
// replace. This strip is still bare: its switches are states without buttons, and the
// operations of the kinds do nothing yet.
//
// Creation takes two steps, construction and createpanel, because the kinds replace steps of
// the creation and C++ reaches a subclass's overrides only once it is constructed: make strips
// with Create.
class Tbtrack : public TForm, public ITrack {
public:
  template <typename Track>
  static Track* Create(TWinControl* owner, Tmurvane* clip, TColor color, int number) {
    auto* strip = new Track(owner);
    strip->createpanel(owner, clip, color, number);
    return strip;
  }

  explicit Tbtrack(TComponent* owner);
  ~Tbtrack() override;

  // The operations every kind of track answers, in their stored order.
  virtual void OnFillBuf() {}
  virtual void addUndo() {}
  virtual void setlooped(bool flag) { looped = flag; }
  virtual void updateTrack() {}
  void sync(int column) override;
  virtual bool playing() { return false; }
  virtual bool prepareRec(double seconds) { return false; }
  virtual void setrate(double speed) {}
  void setMMPos(double seconds) override {}
  double getMMPos() override { return 0; }
  virtual double getMMSize() { return 0; }
  virtual bool empty() { return !(getMMSize() > 0); }
  bool prepared() override { return false; }
  virtual void setsel(int first, int last);
  virtual void playsel(bool loop) {}
  virtual void setTrack(const std::string& fileName) {}
  virtual void Load(TCustomIniFile& project, bool loadScale) { updateTrack(); }
  virtual void Store(TCustomIniFile& project) { updateTrack(); }
  virtual void SetFoc();
  virtual std::string Trackname() { return "TRACK_" + std::to_string(number); }
  virtual void updatect();
  virtual void StartRecord() {}
  virtual void StopRecord() {}
  virtual void Start(bool paused, double seconds);
  virtual void Stop();
  virtual void pause() { isPlaying = false; }
  virtual void restore() { isPlaying = playDown_; }
  virtual void reset();
  virtual void SetPlay(bool on);
  void SetRec(bool on) override {}
  virtual void Copy(TWaveScale* source) {}
  virtual void Paste(TWaveScale* source) {}
  virtual void clipCopy(TWaveScale* source) {}
  virtual void clipPaste(TWaveScale* source) {}
  virtual void Undo() {}
  virtual void Clear(TWaveScale* source) {}
  virtual void Delete(TWaveScale* source) {}
  virtual void Cut(TWaveScale* source);
  virtual void setmode(int code);
  // Fader position 0 (full volume) .. 100 (silence).
  virtual void SetVol(int position, bool moveFader);
  // Pan value -100 .. 100; the knob runs -140 .. 140.
  virtual void SetPan(int value, bool moveKnob);
  // The second step of creation: places the strip in its owner panel and numbers it.
  virtual void createpanel(TWinControl* owner, Tmurvane* clip, TColor color, int number);

  // Whether the strip's controls are enabled: the track has content.
  bool active() const override { return controlsEnabled_; }

  // The main window's view of the strip.
  int TrackNumber() const override { return number; }
  TrackKind Kind() const override { return TrackKind::Base; }
  std::string CaptionText() const override;
  void SetCaptionText(const std::string& text) override;
  void SetCaptionLit(bool lit) override;
  bool PlayDown() const override { return playDown_; }
  void SetPlayDown(bool down) override { playDown_ = down; }
  bool RecDown() const override { return recDown_; }
  void SetRecDown(bool down) { recDown_ = down; }
  bool IsPlaying() const override { return isPlaying; }
  std::optional<TrackAudio> WaveAudio() const override { return std::nullopt; }
  void SetTrackEvent(TrackEventHandler handler) override;

  // The automation switches: read the scale's values, write the controls' values.
  bool MixPlayDown() const { return mixPlayDown_; }
  void SetMixPlayDown(bool down) { mixPlayDown_ = down; }
  bool MixRecDown() const { return mixRecDown_; }
  void SetMixRecDown(bool down) { mixRecDown_ = down; }
  int FaderPosition() const { return faderPosition_; }
  int KnobPosition() const { return knobPosition_; }

  tled* capt = nullptr;
  TLabel* lno = nullptr;
  TWaveScale* wsc = nullptr;

  Tmurvane* clip = nullptr;
  TTrackEvent OnTrackEvent;
  TKRNewTimer* stopwatch = nullptr;
  int number = 0;
  int mode = 0;
  int pan = 0;
  double mmPos = 0;
  bool looped = false;
  bool isPlaying = false;
  bool isRecording = false;
  bool volWrite = false;
  bool panWrite = false;
  int64_t undoStart = -1;
  int64_t undoLen = -1;
  bool hasUndo = false;
  int lastCol = 0;

protected:
  // Runs after createpanel placed the strip; the kinds replace it with their own.
  virtual void FormCreate();
  void TrackEvent(int code);

private:
  void BuildLayout();
  bool playDown_ = false;
  bool recDown_ = false;
  bool mixPlayDown_ = false;
  bool mixRecDown_ = false;
  bool controlsEnabled_ = false;
  int faderPosition_ = 0;
  int knobPosition_ = 0;
};
