/*
 * Builds and runs one track strip of the mixer. Construction creates every control in code and
 * names each one; PlaceLayout then parents and positions them by those names from one table, and
 * BindEvents wires the handlers last. createpanel, called through Create after construction, docks
 * the strip at the right of its owner panel and numbers it. At run time the fader and pan knob
 * feed SetVol and SetPan. sync, writeMix and the handlers move mix automation between the controls
 * and the hidden scale wsc, gated by the read and write switches and by the volWrite_ and
 * panWrite_ latches. Track events report mode changes and selection to the handler set through
 * SetTrackEvent.
 */
#include "studio/tracks/track.h"

#include <algorithm>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/IniFile.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Placement.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Timer.h"

// The column count becomes the length of the strip's own scale.
void Tbtrack::SetColumns(int columns) { wsc->SetLen(columns); }

void Tbtrack::ShowStrip(bool visible) { SetVisible(visible); }

void Tbtrack::SetArmEnabled(bool enabled) { btrec->SetEnabled(enabled); }

void Tbtrack::SetStripEnabled(bool enabled) { SetEnabled(enabled); }

namespace skin = DefaultSkin;

namespace {
constexpr int kCaptionHeight = 24;
// The mixer panel takes the rest of the strip under the caption: 256 - 24 = 232 pixels.
constexpr int kMixerHeight = Tbtrack::kStripHeight - kCaptionHeight;
// Tall enough for its lit colour to show inside the lamp's bevel.
constexpr int kActivityHeight = 6;
// Top-left corner of the pan knob inside the mixer panel; BuildPan draws the knob body centred on
// this square.
constexpr int kKnobLeft = 16, kKnobTop = 12;
constexpr int kPanLabelHeight = 10;
// The pan keys under the knob: left, centre, right.
constexpr int kPanKeysLeft = 5, kPanKeysTop = 54, kPanKeyStep = 21;
// The fader ends at 72 + 140 = 212, and the track number sits 2 pixels below it, so 214 + 14 = 228
// still fits in the 232-pixel mixer panel.
constexpr int kFaderLeft = 2, kFaderTop = 72, kFaderWidth = 28, kFaderHeight = 140;
constexpr int kNumberHeight = 14;
// Right of the fader: the play and record switches with their lamps under them, then the
// automation keys with their lamps beside them.
constexpr int kSwitchLeft = 35, kPlayTop = kFaderTop, kRecTop = 124;
// Each lamp under a switch starts 2 pixels right of the switch's left edge and 2 pixels below its
// bottom, so with a Transport key of height h the PLAY lamp's top is 72 + h + 2.
constexpr int kSwitchLampInset = 2, kSwitchLampWidth = 32, kSwitchLampHeight = 11;
constexpr int kMixKeyLeft = 36, kMixPlayTop = 178, kMixRecTop = 196;
// The automation lamps sit 3 pixels below their keys' tops, at 181 for the read key and 199 for
// the write key.
constexpr int kMixLampLeft = 59, kMixLampDrop = 3, kMixLampWidth = 9, kMixLampHeight = 8;

// Answers the largest right edge among the panel's direct child controls, or 0 when the panel has
// none. Place uses it to put a new strip after those already docked.
int RightmostEdge(const TWinControl& panel) {
  int right = 0;
  for (int i = 0; i < panel.ControlCount(); ++i)
    right = std::max(right, panel.Controls(i)->BoundsRect().Right);
  return right;
}

// Every strip label uses the same muted 7-point transparent font; callers set alignment and size
// themselves.
TLabel* SmallLabel(TComponent* owner, const std::string& name, const std::string& text) {
  auto* label = new TLabel(owner);
  label->SetName(name);
  label->SetTransparent(true);
  skin::ApplyFont(label->Font(), skin::TextMuted);
  label->Font().SetSize(7);
  label->SetCaption(text);
  return label;
}
}  // namespace

Tbtrack::Tbtrack(TComponent* owner) : TForm(owner) {
  // All controls are made between BeginLoad and EndLoad; handlers are bound only afterwards, so no
  // event fires on a half-built strip.
  BeginLoad();
  BuildLayout();
  EndLoad();
  BindEvents();
}

Tbtrack::~Tbtrack() = default;

// ---- Layout -------------------------------------------------------------------------------------

void Tbtrack::BuildLayout() {
  SetBorderStyle(bsNone);
  SetCaption("btrack");
  SetColor(skin::StripFace);
  // The strip keeps the size of its controls.
  SetBounds(0, 0, kStripWidth, kStripHeight);
  // The background panel parents the caption and mixer panels through the layout table.
  bkg = new TColorPanel(this);
  bkg->SetName("bkg");
  bkg->SetBevelOuter(bvNone);
  bkg->SetDepth(2);
  bkg->SetDmd(mdPaint);
  // The order matters: the image list must exist before the fader and switches refer to it, and
  // PlaceLayout, last, finds every control by name and reads wsc's size.
  BuildImages();
  BuildCaption();
  BuildMixer();
  wsc = new TWaveScale(this);
  wsc->SetName("wsc");
  wsc->SetVisible(false);
  // wsc stays hidden: it is the strip's automation store, not something shown here.
  wsc->setres(20);
  wsc->setStep(2);
  wsc->SetSelStart(-1);
  wsc->SetSelStop(-1);
  PlaceLayout();
}

void Tbtrack::PlaceLayout() {
  // Key sizes come from the skin looks, so the switch lamps' positions follow whatever height the
  // Transport look gives.
  const TPoint panKey = skin::LookSize(skin::Look::Small);
  const TPoint switchKey = skin::LookSize(skin::Look::Transport);
  const int playLampTop = kPlayTop + switchKey.Y + kSwitchLampInset;
  const int recLampTop = kRecTop + switchKey.Y + kSwitchLampInset;
  const int switchLampLeft = kSwitchLeft + kSwitchLampInset;
  const Placement layout[] = {
      {"bkg", "", alNone, 0, 0, kStripWidth, kStripHeight},
      {"ColorPanel2", "bkg", alTop, 0, 0, kStripWidth, kCaptionHeight},
      {"ind", "ColorPanel2", alTop, 0, 0, kStripWidth, kActivityHeight},
      {"capt", "ColorPanel2", alClient, 0, kActivityHeight, kStripWidth, kCaptionHeight - kActivityHeight},
      {"mzp", "bkg", alTop, 0, kCaptionHeight, kStripWidth, kMixerHeight},
      {"Label1", "mzp", alNone, kKnobLeft, 1, skin::KnobSize, kPanLabelHeight},
      {"tpan", "mzp", alNone, kKnobLeft, kKnobTop, skin::KnobSize, skin::KnobSize},
      {"AlphaButton1", "mzp", alNone, kPanKeysLeft, kPanKeysTop, panKey.X, panKey.Y},
      {"btResetPAN", "mzp", alNone, kPanKeysLeft + kPanKeyStep, kPanKeysTop, panKey.X, panKey.Y},
      {"AlphaButton2", "mzp", alNone, kPanKeysLeft + 2 * kPanKeyStep, kPanKeysTop, panKey.X, panKey.Y},
      {"tvol", "mzp", alNone, kFaderLeft, kFaderTop, kFaderWidth, kFaderHeight},
      {"lno", "mzp", alNone, kFaderLeft, kFaderTop + kFaderHeight + 2, kFaderWidth, kNumberHeight},
      {"btPlay", "mzp", alNone, kSwitchLeft, kPlayTop, switchKey.X, switchKey.Y},
      {"lOn", "mzp", alNone, switchLampLeft, playLampTop, kSwitchLampWidth, kSwitchLampHeight},
      {"btrec", "mzp", alNone, kSwitchLeft, kRecTop, switchKey.X, switchKey.Y},
      {"lrec", "mzp", alNone, switchLampLeft, recLampTop, kSwitchLampWidth, kSwitchLampHeight},
      {"btmixplay", "mzp", alNone, kMixKeyLeft, kMixPlayTop, panKey.X, panKey.Y},
      {"tled1", "mzp", alNone, kMixLampLeft, kMixPlayTop + kMixLampDrop, kMixLampWidth, kMixLampHeight},
      {"btmixrec", "mzp", alNone, kMixKeyLeft, kMixRecTop, panKey.X, panKey.Y},
      {"tled2", "mzp", alNone, kMixLampLeft, kMixRecTop + kMixLampDrop, kMixLampWidth, kMixLampHeight},
      // The strip's own timeline: hidden, at the size it is made with.
      {"wsc", "", alNone, 0, 0, wsc->Width(), wsc->Height()},
  };
  // Every name in the table must match a control's SetName exactly; an entry with an empty parent
  // name attaches to the strip itself.
  PlaceControls(*this, layout);
}

void Tbtrack::BuildImages() {
  ImageList2 = new TImageList(this);
  ImageList2->SetName("ImageList2");
  ImageList2->SetSize(skin::GlyphSize, skin::GlyphSize);
  // The switches name their pictures by the indexes 14 to 17; the cells before them are blank.
  TBitmap blank(skin::GlyphSize, skin::GlyphSize);
  while (ImageList2->Count() < PlayImage) ImageList2->AddMasked(blank, blank.Canvas().Pixels(0, 0));
  const std::pair<skin::Glyph, TColor> glyphs[] = {{skin::Glyph::Play, skin::TextMuted},
                                                   {skin::Glyph::Play, skin::Accent},
                                                   {skin::Glyph::Record, skin::RecordInk},
                                                   {skin::Glyph::Record, skin::RecordInkOn}};
  for (auto [glyph, colour] : glyphs) {
    auto picture = skin::GlyphPicture(glyph, colour);
    // Each glyph's bottom-left pixel is taken as its transparent colour.
    ImageList2->AddMasked(*picture, picture->Canvas().Pixels(0, skin::GlyphSize - 1));
  }
  // Image2 stays hidden; SetUpFader receives it along with the fader's track image.
  Image2 = new TImage(this);
  Image2->SetName("Image2");
  Image2->SetVisible(false);
}

void Tbtrack::BuildCaption() {
  ColorPanel2 = new TColorPanel(this);
  ColorPanel2->SetName("ColorPanel2");
  ColorPanel2->SetBorderWidth(2);
  skin::ApplyColorPanel(*ColorPanel2);
  // The activity lamp and the caption lamp both live in ColorPanel2: the lamp as a 6-pixel band on
  // top, the caption filling the rest.
  ind = Lamp("ind");
  ind->SetLColor(LedColor::Light, skin::LampGreen);
  ind->SetLColor(LedColor::Dark, skin::LampGreenDark);
  capt = Lamp("capt");
  capt->SetCaption("TRACK 1");
  capt->SetLColor(LedColor::Light, skin::CaptionLit);
  capt->Font().SetSize(8);
  capt->Font().SetColor(skin::CaptionText);
  Menu = new TPopupMenu(this);
  Menu->SetName("Menu");
  Open1 = new TMenuItem(this);
  Open1->SetName("Open1");
  Open1->SetCaption("Open");
  Menu->Items()->Add(Open1);
  // The menu hangs on the caption lamp; CaptClick also pops it up on a plain click.
  capt->SetPopupMenu(Menu);
}

void Tbtrack::BuildMixer() {
  mzp = new TMZPanel(this);
  mzp->SetName("mzp");
  mzp->SetBorderWidth(2);
  mzp->setFillMode(fmFit);
  auto face = skin::PanelPicture(kStripWidth, kMixerHeight);
  // The knob body is drawn onto the panel picture before the picture is handed to mzp through
  // Setbmp.
  BuildPan(*face);
  mzp->Setbmp(*face);

  auto* faderTrack = new TImage(this);
  faderTrack->SetName("tvolTrack");
  faderTrack->SetVisible(false);
  tvol = new tPotVert(this);
  tvol->SetName("tvol");
  skin::SetUpFader(*tvol, *faderTrack, *Image2, kFaderHeight);
  tvol->setTrack(ImageList2);
  tvol->setMin(0);
  // Fader positions run 0 to 100, and the strip starts at 0; sync and writeMix store the scale's
  // volume as 100 minus this position.
  tvol->setMax(100);
  tvol->setPosition(0);
  lno = SmallLabel(this, "lno", "");
  lno->SetAutoSize(false);
  lno->SetAlignment(taCenter);
  lno->Font().SetColor(skin::Text);
  BuildSwitches();
}

void Tbtrack::BuildPan(TBitmap& face) {
  // Centred over the knob.
  Label1 = SmallLabel(this, "Label1", "PAN");
  Label1->SetAutoSize(false);
  Label1->SetAlignment(taCenter);
  skin::DrawKnobBody(face, kKnobLeft + skin::KnobSize / 2, kKnobTop + skin::KnobSize / 2);
  tpan = new TCPot(this);
  tpan->SetName("tpan");
  skin::SetUpKnob(*tpan);
  // The knob's travel in degrees is the pan mapping: -140 .. 140 for pan -100 .. 100.
  tpan->SetInt(KnobInt::Min, -140);
  tpan->SetInt(KnobInt::Max, 140);
  tpan->SetInt(KnobInt::PtOffset, 90);
  tpan->SetInt(KnobInt::Radius, 11);
  tpan->setRange(2);
  tpan->SetInt(KnobInt::Position, 0);

  mz2 = Designer("mz2", skin::Look::Small);
  mz4 = Designer("mz4", skin::Look::Small);
  mz8 = Designer("mz8", skin::Look::Small);
  struct PanKey {
    // A reference to the member pointer, so the loop below stores each new key into AlphaButton1,
    // btResetPAN or AlphaButton2 itself.
    TAlphaButton*& button;
    const char* name;
    TMButtonDesigner* designer;
    int tag, repeatMs;
    const char* caption;
  };
  // The tag is what btResetPANClick adds to the pan: -5 and +5 step it, and 0 centres it.
  const PanKey keys[] = {{AlphaButton1, "AlphaButton1", mz2, -5, 50, "<"},
                         {btResetPAN, "btResetPAN", mz4, 0, 100, "C"},
                         {AlphaButton2, "AlphaButton2", mz8, 5, 50, ">"}};
  for (const PanKey& key : keys) {
    key.button = Button(key.name, key.designer);
    key.button->SetTag(key.tag);
    key.button->SetAutoRepeat(key.repeatMs);
    key.button->SetCaption(key.caption);
  }
}

void Tbtrack::BuildSwitches() {
  mz1 = Designer("mz1", skin::Look::Transport);
  // Both switch designers draw from ImageList2, so the switches' SetImgIndex values refer to cells
  // 14 to 17 built in BuildImages.
  mz1->SetImages(DesignerImages::Images, ImageList2);
  // The wave track's play and record switches wear it.
  mz3 = Designer("mz3", skin::Look::Transport);
  mz3->SetImages(DesignerImages::Images, ImageList2);
  mz88 = Designer("mz88", skin::Look::Small);
  mz89 = Designer("mz89", skin::Look::Small);

  btPlay = Button("btPlay", mz1);
  btPlay->SetBtStyle(BsCheckButton);
  // The play and record switches carry tags 1 and 2.
  btPlay->SetTag(1);
  btPlay->SetImgIndex(PlayImage);
  btPlay->SetLayout(blGlyphOnly);
  btPlay->SetHint("Zapnutí stopy pro přehrávání");
  lOn = Lamp("lOn");
  lOn->SetCaption("PLAY");
  lOn->SetLColor(LedColor::Light, skin::LampGreen);
  lOn->SetLColor(LedColor::Dark, skin::LampOff);

  btrec = Button("btrec", mz1);
  btrec->SetBtStyle(BsCheckButton);
  btrec->SetTag(2);
  btrec->SetImgIndex(RecImage);
  btrec->SetLayout(blGlyphOnly);
  btrec->SetHint("Zapnutí stopy pro záznam");
  lrec = Lamp("lrec");
  lrec->SetCaption("REC");
  lrec->SetLColor(LedColor::Light, skin::LampRed);
  lrec->SetLColor(LedColor::Dark, skin::LampOff);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(250);
  // Nothing lights the automation lamps, so their blink timer would wake the program for
  // nothing.
  Timer1->SetEnabled(false);

  btmixplay = Button("btmixplay", mz89);
  btmixplay->SetBtStyle(BsCheckButton);
  btmixplay->SetCaption("R");
  btmixplay->SetHint("Čtení záznamu mixu");
  tled1 = Lamp("tled1");
  tled1->SetLColor(LedColor::Light, skin::LampLime);
  tled1->SetLColor(LedColor::Dark, skin::LampGreenDark);
  // Both automation lamps share Timer1, which stays disabled, so neither lamp's timer ever ticks.
  tled1->settimer(Timer1);

  btmixrec = Button("btmixrec", mz88);
  btmixrec->SetBtStyle(BsCheckButton);
  btmixrec->SetCaption("W");
  btmixrec->SetHint("Zápis do záznamu mixu");
  tled2 = Lamp("tled2");
  tled2->SetLColor(LedColor::Light, skin::LampRed);
  tled2->SetLColor(LedColor::Dark, skin::LampRedDark);
  tled2->blink = 1;
  tled2->settimer(Timer1);
}

// Designer, Button and Lamp all make their object owned by the strip and styled by the skin, so
// each Build step only sets what differs.
TMButtonDesigner* Tbtrack::Designer(const std::string& name, skin::Look look) {
  auto* designer = new TMButtonDesigner(this);
  designer->SetName(name);
  skin::ApplyLook(*designer, look);
  return designer;
}

TAlphaButton* Tbtrack::Button(const std::string& name, TMButtonDesigner* designer) {
  auto* button = new TAlphaButton(this);
  button->SetName(name);
  button->SetDsg(designer);
  skin::ApplyFont(button->Font());
  button->Font().SetSize(7);
  return button;
}

tled* Tbtrack::Lamp(const std::string& name) {
  auto* lamp = new tled(this);
  lamp->SetName(name);
  skin::ApplyLamp(*lamp, skin::Lamp::Green);
  lamp->Font().SetSize(6);
  return lamp;
}

void Tbtrack::BindEvents() {
  // Adapts a one-argument handler to the mouse-event signature, dropping the button, shift state
  // and coordinates.
  auto mouse = [this](void (Tbtrack::*handler)(TObject*)) {
    return
        [this, handler](TObject* sender, TMouseButton, TShiftState, int, int) { (this->*handler)(sender); };
  };
  // A press anywhere on the strip's background or lamps acts like a press on the fader: it focuses
  // the strip and latches volume writing from the write switch.
  for (TControl* surface : std::initializer_list<TControl*>{bkg, mzp, lrec, lOn, tled1, tled2, ind})
    surface->OnMouseDown = mouse(&Tbtrack::tvolmousedown);
  tvol->OnMouseDown = mouse(&Tbtrack::tvolmousedown);
  tvol->OnMouseUp = mouse(&Tbtrack::tvolmouseup);
  tvol->OnMouseMove = [this](TObject* sender, TShiftState, int, int) { tvolmousemove(sender); };
  btPlay->OnClick = [this](TObject* sender) { btPlayClick(sender); };
  btPlay->OnMouseDown = mouse(&Tbtrack::btrecMouseDown);
  btrec->OnClick = [this](TObject* sender) { btrecClick(sender); };
  btrec->OnMouseDown = mouse(&Tbtrack::btrecMouseDown);
  // All three pan keys share one click handler, which tells them apart by Tag.
  for (TAlphaButton* key : {AlphaButton1, AlphaButton2, btResetPAN}) {
    key->OnClick = [this](TObject* sender) { btResetPANClick(sender); };
    key->OnMouseDown = mouse(&Tbtrack::tpanMouseDown);
    key->OnMouseUp = mouse(&Tbtrack::tpanMouseUp);
  }
  tpan->onChange = [this](TObject* sender) { tpanChange(sender); };
  tpan->OnMouseDown = mouse(&Tbtrack::tpanMouseDown);
  tpan->OnMouseUp = mouse(&Tbtrack::tpanMouseUp);
  capt->OnClick = [this](TObject* sender) { CaptClick(sender); };
  capt->OnMouseDown = mouse(&Tbtrack::captMouseDown);
  Menu->OnPopup = [this](TObject* sender) { MenuPopup(sender); };
}

// ---- Creation -----------------------------------------------------------------------------------

void Tbtrack::createpanel(TWinControl* owner, Tmurvane* clipComponent, TColor color, int trackNumber) {
  // A kind whose FormCreateStep is BeforePlacing runs its creation handler here, before clip,
  // placement and number are set; the bare strip runs it at the end, once they are.
  if (FormCreateStep() == CreateStep::BeforePlacing) FormCreate();
  clip = clipComponent;
  Place(owner, color);
  number_ = trackNumber;
  // Track number 3, for example, gives the window name "btrack3" and the caption "3" under the
  // fader.
  SetName("btrack" + std::to_string(number_));
  lno->SetCaption(std::to_string(number_));
  updatect();
  if (FormCreateStep() == CreateStep::AfterPlacing) FormCreate();
}

void Tbtrack::Place(TWinControl* owner, TColor color) {
  SetColor(color);
  bkg->SetColor(color);
  // Left-aligned strips keep the order of their places: this one goes after the others.
  SetLeft(RightmostEdge(*owner));
  SetAlign(alLeft);
  SetParent(owner);
  Show();
}

void Tbtrack::FormCreate() {
  // -1 marks the undo range as empty.
  undoStart = -1;
  undoLen = -1;
  updateTrack();
}

// ---- The main window's view ---------------------------------------------------------------------

std::string Tbtrack::CaptionText() const { return capt->Caption(); }

void Tbtrack::SetCaptionText(const std::string& text) { capt->SetCaption(text); }

void Tbtrack::SetCaptionLit(bool lit) { capt->SetLight(lit); }

bool Tbtrack::PlayDown() const { return btPlay->getdown(); }

void Tbtrack::SetPlayDown(bool down) { btPlay->setDown(down); }

bool Tbtrack::RecDown() const { return btrec->getdown(); }

bool Tbtrack::active() const { return mzp->Enabled(); }

bool Tbtrack::MixRecDown() const { return btmixrec->getdown(); }

bool Tbtrack::MixPlayDown() const { return btmixplay->getdown(); }

void Tbtrack::SetTrackEvent(TrackEventHandler handler) {
  onTrackEvent_ = [handler](Tbtrack* sender, TrackEventCode code) { handler(sender, code); };
}

void Tbtrack::TrackEvent(TrackEventCode code) {
  if (onTrackEvent_) onTrackEvent_(this, code);
}

// ---- Operations ---------------------------------------------------------------------------------

// Writing takes the controls' values into the column; reading moves the controls to the
// column's values.
void Tbtrack::sync(int column) {
  // Nothing moves for an empty track or one with neither play nor record down. For each of volume
  // and pan, writing to the scale takes priority over reading from it.
  if (empty() || !(PlayDown() || RecDown())) return;
  if (volWrite_)
    writeMix(column, true, false);
  else if (MixPlayDown())
    SetVol(100 - wsc->getVol(column), true);
  if (panWrite_)
    writeMix(column, false, true);
  else if (MixPlayDown())
    SetPan(PanFromByte(wsc->getPan(column)), true);
}

void Tbtrack::writeMix(int column, bool volume, bool pan_) {
  if (pan_) wsc->setPan(column, tpan->Position());
  // Fader 30 is stored as 70; the pan is stored as the raw knob position, not as the pan value.
  if (volume) wsc->setVol(column, 100 - tvol->Position());
}

void Tbtrack::Interpolate(int first, int last, bool volume, bool pan_) {
  wsc->Interpolate(first, last, volume, pan_);
}

int Tbtrack::PanKnob() const { return tpan->Position(); }

// The knob's change event would apply the pan as well, but the knob turns without it: the pan
// is applied here, so what the knob shows is heard.
void Tbtrack::TurnPanKnob(int position) {
  tpan->SetInt(KnobInt::Position, position);
  // The knob's position is read back rather than using the argument, so the pan follows the
  // position the knob actually took.
  SetPan(PanFromKnob(tpan->Position()), false);
}

int Tbtrack::VolumeFader() const { return tvol->Position(); }

// Nothing of the strip listens to the fader's change event: the volume is applied here.
void Tbtrack::MoveVolumeFader(int position) {
  tvol->setPosition(position);
  SetVol(tvol->Position(), false);
}

void Tbtrack::setsel(int first, int last) {
  wsc->SetSelStart(first);
  wsc->SetSelStop(last);
}

void Tbtrack::SetFoc() {
  TrackEvent(TrackEventCode::Select);
  updatect();
}

void Tbtrack::updatect() {
  // The lamp is darkened first, then relit by ShowControls only when the play switch is down. The
  // controls are enabled exactly when the track has content.
  ind->SetLight(false);
  ShowControls(!empty(), skin::LampAqua, PlayDown());
}

void Tbtrack::ShowControls(bool enabled, TColor lampColour, bool lampLit) {
  tvol->SetEnabled(enabled);
  // The panel and knob are repainted only when the enabled state really changed, so repeated calls
  // cost nothing.
  const bool changed = mzp->Enabled() != enabled;
  if (changed) mzp->SetEnabled(enabled);
  ind->SetLColor(LedColor::Light, lampColour);
  ind->SetLight(lampLit);
  if (changed) {
    mzp->Repaint();
    tpan->Repaint();
  }
}

void Tbtrack::Start(bool paused, double seconds) {
  // A new run starts with automation writing off until a fader or knob press latches it again.
  volWrite_ = false;
  panWrite_ = false;
}

void Tbtrack::Stop() {
  wt.SetEnabled(false);
  // pause is virtual, so a kind's own pause runs here before the flags are cleared.
  pause();
  isPlaying = isRecording = volWrite_ = panWrite_ = false;
}

void Tbtrack::restore() { isPlaying = PlayDown(); }

void Tbtrack::reset() {
  wsc->Clear();
  // Releases all four switches and darkens the automation lamps; the scale's contents go with
  // wsc->Clear.
  for (TAlphaButton* button : {btPlay, btrec, btmixplay, btmixrec}) button->setDown(false);
  tled1->SetLight(false);
  tled2->SetLight(false);
}

void Tbtrack::SetPlay(bool on) {
  lOn->SetLight(on);
  btPlay->setDown(on);
  if (on) {
    // Turning play on also calls SetRec(false), which the bare strip leaves empty and kinds may
    // replace. The mode and the switch picture follow the state, and updatect relights the
    // activity lamp.
    SetRec(false);
    mode = StripMode::PlayOn;
    btPlay->SetImgIndex(PlayOnImage);
  } else {
    mode = StripMode::Idle;
    btPlay->SetImgIndex(PlayImage);
  }
  updatect();
}

void Tbtrack::Cut(TWaveScale* source) {
  // Both steps are virtual; the bare strip's Copy and Clear do nothing.
  Copy(source);
  Clear(source);
}

void Tbtrack::setmode(StripMode code) {
  mode = code;
  updatect();
}

int Tbtrack::ClampFader(int position) { return std::clamp(position, 0, 100); }

// Knob 140 gives Round(100) = 100, and knob 7 gives 5; the result never leaves -100 to 100.
int Tbtrack::PanFromKnob(int knob) { return std::clamp(static_cast<int>(Round(knob / 1.4)), -100, 100); }

int Tbtrack::PanFromByte(int byte) {
  // The byte limits map to full pan: through the knob mapping, 127 alone would give Round(90.7) =
  // 91.
  if (byte >= 127) return 100;
  if (byte <= -127) return -100;
  return PanFromKnob(byte);
}

void Tbtrack::SetVol(int position, bool moveFader) {
  const int p = ClampFader(position);
  // A position of -5 becomes 0. The fader moves only when asked to and when its position differs,
  // so calls from the fader's own handlers leave it alone.
  if (moveFader && p != tvol->Position()) tvol->setPosition(p);
}

void Tbtrack::SetPan(int value, bool moveKnob) {
  pan = std::clamp(value, -100, 100);
  // Pan 98 + 5 from a pan key is clamped to 100 and puts the knob at 140.
  const int knob = static_cast<int>(Round(pan * 1.4));
  if (moveKnob && knob != tpan->Position()) tpan->SetInt(KnobInt::Position, knob);
}

// ---- Project section ----------------------------------------------------------------------------

void Tbtrack::StoreSection(TCustomIniFile& project, const std::string& section, const std::string& fileName) {
  project.WriteString(section, "FNAME", fileName);
  project.WriteInteger(section, "VOLUME", tvol->Position());
  // VOLUME and PAN are raw control positions; LoadMixer reads them back the same way.
  project.WriteInteger(section, "PAN", tpan->Position());
  project.WriteString(section, "CAPTION", capt->Caption());
  wsc->store(project, section);
}

std::string Tbtrack::LoadSection(TCustomIniFile& project, const std::string& section) {
  std::string fileName = project.ReadString(section, "FNAME", "");
  std::string caption = project.ReadString(section, "CAPTION", "");
  capt->SetCaption(caption);
  SetCaption(caption);
  // The scale is locked only when its load answers 0.
  if (wsc->load(project, section) == 0) wsc->lock(true);
  return fileName;
}

void Tbtrack::LoadMixer(TCustomIniFile& project, const std::string& section) {
  // A missing key keeps the control where it is; both values are then applied to the sound without
  // moving the controls again.
  tvol->setPosition(project.ReadInteger(section, "VOLUME", tvol->Position()));
  tpan->SetInt(KnobInt::Position, project.ReadInteger(section, "PAN", tpan->Position()));
  SetVol(tvol->Position(), false);
  SetPan(PanFromKnob(tpan->Position()), false);
}

// ---- Handlers -----------------------------------------------------------------------------------

void Tbtrack::btPlayClick(TObject*) {
  // SetPlay takes the switch's new state; releasing play also runs Stop, and the resulting mode
  // goes out as the track event.
  SetPlay(PlayDown());
  if (PlayDown())
    btrec->setDown(false);
  else
    Stop();
  // The mode's value is sent as the event code, so Idle, PlayOn, RecordOff and RecordArmed must
  // keep the values of their matching codes.
  ReportMode();
}

void Tbtrack::btrecClick(TObject*) {
  if (RecDown()) btPlay->setDown(false);
  ReportMode();
}

void Tbtrack::btrecMouseDown(TObject*) { SetFoc(); }

void Tbtrack::captMouseDown(TObject*) { SetFoc(); }

void Tbtrack::CaptClick(TObject*) {
  // The menu opens only when the track is not prepared and a project name is set; it drops from
  // the caption's bottom-left corner, converted to screen coordinates.
  if (prepared() || projectname.empty()) return;
  TPoint corner = capt->ClientToScreen({0, capt->Height()});
  Menu->Popup(corner.X, corner.Y);
}

void Tbtrack::MenuPopup(TObject*) { Open1->SetEnabled(!projectname.empty()); }

void Tbtrack::tvolmousedown(TObject*) {
  SetFoc();
  // While the fader is held, it writes to the scale if the write switch is down.
  volWrite_ = MixRecDown();
}

void Tbtrack::tvolmouseup(TObject*) {
  // After release, writing stays on only with the write switch down and the read switch up; with
  // both down, the fader is written while held and read again afterwards.
  volWrite_ = MixRecDown() && !MixPlayDown();
  // A press on the fader's track steps it without a mouse move; the release makes the stepped
  // position heard.
  SetVol(tvol->Position(), false);
}

void Tbtrack::tvolmousemove(TObject*) { SetVol(tvol->Position(), false); }

void Tbtrack::tpanChange(TObject*) { SetPan(PanFromKnob(tpan->Position()), false); }

void Tbtrack::tpanMouseDown(TObject*) {
  SetFoc();
  panWrite_ = MixRecDown();
}

void Tbtrack::tpanMouseUp(TObject*) {
  panWrite_ = MixRecDown() && !MixPlayDown();
  // Releasing the knob with the write switch down and the strip not playing reports that
  // automation was written.
  if (MixRecDown() && !isPlaying) TrackEvent(TrackEventCode::AutomationWritten);
}

void Tbtrack::btResetPANClick(TObject* Sender) {
  // The sender is always one of the three pan keys bound in BindEvents, whose tags are -5, 0 and
  // 5.
  const int step = static_cast<int>(static_cast<TComponent*>(Sender)->Tag());
  SetPan(step == 0 ? 0 : pan + step, true);
  // With the write switch down, the new knob position is written at the scale's current position
  // straight away.
  if (MixRecDown()) wsc->setPan(wsc->Position(), tpan->Position());
}

// Automation records are read and written straight through the scale, one column at a time.
uint32_t Tbtrack::getrec(int column) const { return wsc->getrec(column); }
void Tbtrack::setrec(int column, uint32_t value) { wsc->setrec(column, value); }
