/*
 * Builds the base track strip and gives default behaviour to the operations that track kinds
 * override. The constructor only lays out the caption LED, the number label and a hidden wave
 * scale. createpanel, called by Create after construction, docks the strip into the mixer panel,
 * numbers it and runs the virtual FormCreate, which resets the undo range and calls updateTrack.
 * The play, record and automation switches are plain flags shared by sync, SetVol and SetPan,
 * which move fader and knob positions between the controls and the scale's columns.
 */
#include "studio/track.h"

#include <algorithm>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Label.h"

std::string projectname;

namespace {
constexpr int kStripWidth = 72;
constexpr TColor kCaptionLight = clYellow;

// Answers the largest right edge among the panel's children, or 0 for an empty panel, so the first
// strip starts at the left border.
int RightmostEdge(const TWinControl& panel) {
  int right = 0;
  for (int i = 0; i < panel.ControlCount(); ++i)
    right = std::max(right, panel.Controls(i)->BoundsRect().Right);
  return right;
}
}  // namespace

// Only the fixed child controls are made here; everything a kind replaces waits for createpanel.
Tbtrack::Tbtrack(TComponent* owner) : TForm(owner) {
  BeginLoad();
  BuildLayout();
  EndLoad();
}

Tbtrack::~Tbtrack() = default;

void Tbtrack::BuildLayout() {
  SetBorderStyle(bsNone);
  SetCaption("btrack");
  SetColor(0x2D2934);
  SetWidth(kStripWidth);
  capt = new tled(this);
  capt->SetName("capt");
  capt->SetParent(this);
  capt->SetAlign(alTop);
  capt->SetHeight(20);
  capt->SetCaption("TRACK 1");
  capt->SetLColor(1, kCaptionLight);
  capt->Font().SetColor(clGray);
  lno = new TLabel(this);
  lno->SetName("lno");
  lno->SetParent(this);
  lno->SetAlignment(taCenter);
  lno->SetTransparent(true);
  lno->SetTop(28);
  lno->Font().SetColor(clWhite);
  wsc = new TWaveScale(this);
  wsc->SetName("wsc");
  wsc->SetParent(this);
  wsc->SetVisible(false);
  wsc->setres(20);
  wsc->setStep(2);
}

void Tbtrack::createpanel(TWinControl* owner, Tmurvane* clip_, TColor color, int number_) {
  clip = clip_;
  SetColor(color);
  // Left-aligned strips keep the order of their places: this one goes after the others.
  SetLeft(RightmostEdge(*owner));
  SetAlign(alLeft);
  SetParent(owner);
  Show();
  number = number_;
  // Track 3 becomes "btrack3", and its label is centred: (72 - label width) / 2.
  SetName("btrack" + std::to_string(number));
  lno->SetCaption(std::to_string(number));
  lno->SetLeft((Width() - lno->Width()) / 2);
  updatect();
  FormCreate();
}

void Tbtrack::FormCreate() {
  // -1 in both marks that no undo range is held.
  undoStart = -1;
  undoLen = -1;
  updateTrack();
}

std::string Tbtrack::CaptionText() const { return capt->Caption(); }

void Tbtrack::SetCaptionText(const std::string& text) { capt->SetCaption(text); }

void Tbtrack::SetCaptionLit(bool lit) { capt->SetLight(lit); }

void Tbtrack::SetTrackEvent(TrackEventHandler handler) {
  // The handler is captured by value into the strip's own TTrackEvent.
  OnTrackEvent = [handler](Tbtrack* sender, int code) { handler(sender, code); };
}

void Tbtrack::TrackEvent(int code) {
  if (OnTrackEvent) OnTrackEvent(this, code);
}

// Writing takes the controls' values into the column; reading moves the controls to the
// column's values.
void Tbtrack::sync(int column) {
  // Nothing moves for an empty track or while neither play nor record is down. Writing wins over
  // reading: with volWrite set, mixPlayDown_ is not consulted for volume.
  if (empty() || !(playDown_ || recDown_)) return;
  // Columns store volume the opposite way to the fader: fader 30 writes 70, and reading 70 puts
  // the fader back at 30.
  if (volWrite) wsc->setVol(column, 100 - faderPosition_);
  else if (mixPlayDown_) SetVol(100 - wsc->getVol(column), true);
  if (panWrite) wsc->setPan(column, knobPosition_);
  else if (mixPlayDown_) SetPan(wsc->getPan(column), true);
}

void Tbtrack::setsel(int first, int last) {
  wsc->SetSelStart(first);
  wsc->SetSelStop(last);
}

void Tbtrack::SetFoc() {
  // Code 0 tells the listener that this strip took focus; the enabled state is then refreshed.
  TrackEvent(0);
  updatect();
}

void Tbtrack::updatect() { controlsEnabled_ = !empty(); }

void Tbtrack::Start(bool paused, double seconds) {
  volWrite = false;
  panWrite = false;
}

// pause goes first so a kind's own pause runs before all flags are cleared.
void Tbtrack::Stop() {
  pause();
  isPlaying = isRecording = volWrite = panWrite = false;
}

void Tbtrack::reset() {
  wsc->Clear();
  playDown_ = recDown_ = mixPlayDown_ = mixRecDown_ = false;
}

// Turning play on also releases record and sets mode 1; turning it off sets mode 0.
void Tbtrack::SetPlay(bool on) {
  playDown_ = on;
  if (on) {
    SetRec(false);
    mode = 1;
  } else {
    mode = 0;
  }
  updatect();
}

void Tbtrack::Cut(TWaveScale* source) {
  // The copy must come first, since Clear empties the source it would copy from.
  Copy(source);
  Clear(source);
}

void Tbtrack::setmode(int code) {
  mode = code;
  updatect();
}

void Tbtrack::SetVol(int position, bool moveFader) {
  // The fader moves only on request and only when the value differs; the value is pinned to
  // 0..100, so -5 gives 0.
  if (moveFader && position != faderPosition_) faderPosition_ = std::clamp(position, 0, 100);
}

void Tbtrack::SetPan(int value, bool moveKnob) {
  // pan is stored pinned even when the knob stays put; the knob runs 1.4 times wider, so pan 50
  // gives knob 70 and -100 gives -140.
  pan = std::clamp(value, -100, 100);
  int knob = static_cast<int>(Round(pan * 1.4));
  if (moveKnob && knob != knobPosition_) knobPosition_ = knob;
}
