/*
 * Builds and runs the clip box window. The constructor creates and places every control between
 * BeginLoad and EndLoad, binds the handlers and then runs FormCreate, which points the clip at the
 * murvane that BuildLayout made. BuildLayout hides the inherited strip controls and builds the two
 * bars. It sets up the wave scale and makes the dialog and clip, and PlaceLayout parents and
 * positions every control by name from one table. Each handler works through the wave track's own
 * operations: opening, copy and paste, looped play of the selection, zoom, speed and stay-on-top.
 */
#include "studio/tracks/wclipbox.h"

#include <charconv>

#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "audio/player/waveplayer.h"
#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "library/potvert.h"
#include "platform/core/Paths.h"
#include "platform/ui/GaugeBar.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Placement.h"

// Starts null; nothing in this file assigns it.
Twcbox* wcbox = nullptr;

namespace skin = DefaultSkin;

namespace {
constexpr int kWidth = 491, kHeight = 321;
constexpr int kTopBarHeight = 37, kBottomBarHeight = 30;
// 321 - 37 - 30 leaves 254 pixels for the scale between the two bars.
constexpr int kScaleHeight = kHeight - kTopBarHeight - kBottomBarHeight;
constexpr int kScrollBarHeight = 12;
// The top bar: three keys, the play key, the speed with its caption, read-out and reset key.
constexpr int kOpenLeft = 4, kCopyLeft = 82, kPasteLeft = 160, kPlayLeft = 240;
constexpr int kSpeedLeft = 282, kSpeedTop = 15, kSpeedWidth = 112, kSpeedHeight = 18;
constexpr int kSpeedCaptionLeft = kSpeedLeft + 2, kSpeedCaptionTop = 2, kSpeedCaptionWidth = 100;
constexpr int kSpeedCaptionHeight = 12;
constexpr int kSpeedTextLeft = 398, kSpeedTextTop = 8, kSpeedTextWidth = 40, kSpeedTextHeight = 20;
constexpr int kResetSpeedLeft = 444;
// The bottom bar: the zoom keys, the time (minutes and seconds, the hundredths smaller, a
// little apart, after room for three digits of minutes), the stay-on-top key.
constexpr int kZoomInLeft = 6, kZoomOutLeft = 30;
constexpr int kHundredthsLeft = 86, kHundredthsTop = 4, kHundredthsWidth = 22, kHundredthsHeight = 22;
// Reaches the right edge of the hundredths (86 + 22 = 108), so mmd, which is placed inside displ,
// fits within it.
constexpr int kTimeLeft = 60, kTimeTop = 2, kTimeWidth = kHundredthsLeft + kHundredthsWidth;
// 30 - 2 x 2 = 26, leaving 2 pixels above and below the time.
constexpr int kTimeHeight = kBottomBarHeight - 2 * kTimeTop;
constexpr int kStayOnTopLeft = 170;

// A key centred in the height of its bar.
int KeyTop(int barHeight, DefaultSkin::Look look) { return (barHeight - DefaultSkin::LookSize(look).Y) / 2; }
// Given to the scale as its resolution: columns are divided by it to get seconds, so column 250 is
// 2.5 s, and each column is 10 ms.
constexpr int kColumnsASecond = 100;

// "0.00", whatever the program's locale makes of a decimal point.
std::string TwoDecimals(double value) {
  char text[32];
  // Thirty-two characters hold any speed the bar gives; 2.56 writes four. The string ends where
  // to_chars stopped writing.
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
  return std::string(text, end);
}

// A flat, borderless panel used as a read-out; its caption is the text shown.
TPanel* Display(TComponent* owner, const std::string& name, const std::string& caption) {
  auto* panel = new TPanel(owner);
  panel->SetName(name);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(caption);
  return panel;
}
}  // namespace

Twcbox::Twcbox(TComponent* owner) : Twcbox(owner, SoundSystem::Default()) {}

Twcbox::Twcbox(TComponent* owner, SoundSystem& system) : Twtrack(owner, system) {
  // Handlers are bound only once all controls exist. FormCreate comes last because it reads
  // murvane, which BuildLayout creates.
  BeginLoad();
  BuildLayout();
  EndLoad();
  BindEvents();
  FormCreate();
}

Twcbox::~Twcbox() = default;

void Twcbox::FormCreate() {
  Twtrack::FormCreate();
  // Until this runs, clip is null, and the copy and paste operations return at once.
  clip = murvane;
}

// ---- Layout -------------------------------------------------------------------------------------

// The strip's window becomes a tool window: its caption bar and mixer controls stay (the
// track's operations use them) but are not shown; its scale fills the panel.
void Twcbox::BuildLayout() {
  SetName("wcbox");
  SetCaption("");
  SetBorderStyle(bsSizeToolWin);
  SetBounds(Left(), Top(), kWidth, kHeight);
  ColorPanel2->SetVisible(false);
  // This also hides the scale, which is shown again once it is set up below.
  for (int i = 0; i < mzp->ControlCount(); ++i) mzp->Controls(i)->SetVisible(false);
  BuildTopBar();
  BuildBottomBar();
  mzp->SetColor(skin::ScaleFrame);
  mzp->setFillMode(fmStretch);
  mzp->SetBorderWidth(0);
  wsc->SetColor(skin::WaveGround);
  wsc->SetclMarkL(skin::MarkLeft);
  wsc->SetclMarkR(skin::MarkRight);
  wsc->setres(kColumnsASecond);
  wsc->setSBH(kScrollBarHeight);
  wsc->SetTDisplay(displ);
  wsc->SetmmDisplay(mmd);
  wsc->SetVisible(true);
  // Only WAV files are offered; a name that does not exist goes to the new-recording dialog in
  // FileToOpen.
  od = new TOpenDialog(this);
  od->SetName("od");
  od->SetDefaultExt("wav");
  od->SetFilter("WAV files|*.wav");
  murvane = new Tmurvane(this);
  murvane->SetName("murvane");
  murvane->SetDXSound(DXSound);
  murvane->clipbrd = true;
  // Must come after both bars are built: every row names a control made above.
  PlaceLayout();
}

void Twcbox::PlaceLayout() {
  const TPoint key = skin::LookSize(skin::Look::Button), play = skin::LookSize(skin::Look::Transport),
               small = skin::LookSize(skin::Look::Small), toggle = skin::LookSize(skin::Look::Toggle);
  const int keyTop = KeyTop(kTopBarHeight, skin::Look::Button);
  const int zoomTop = KeyTop(kBottomBarHeight, skin::Look::Small);
  // Each row gives a control's name, its parent's name, its alignment and bounds. mmd's bounds are
  // within displ, and each bar's keys are within their bar.
  const Placement layout[] = {
      {"bkg", "", alClient, 0, 0, kWidth, kHeight},
      {"ColorPanel1", "bkg", alTop, 0, 0, kWidth, kTopBarHeight},
      {"btopen", "ColorPanel1", alNone, kOpenLeft, keyTop, key.X, key.Y},
      {"AlphaButton4", "ColorPanel1", alNone, kCopyLeft, keyTop, key.X, key.Y},
      {"AlphaButton5", "ColorPanel1", alNone, kPasteLeft, keyTop, key.X, key.Y},
      {"btPlaySel", "ColorPanel1", alNone, kPlayLeft, KeyTop(kTopBarHeight, skin::Look::Transport), play.X,
       play.Y},
      {"Label2", "ColorPanel1", alNone, kSpeedCaptionLeft, kSpeedCaptionTop, kSpeedCaptionWidth,
       kSpeedCaptionHeight},
      {"speed", "ColorPanel1", alNone, kSpeedLeft, kSpeedTop, kSpeedWidth, kSpeedHeight},
      {"cpspeed", "ColorPanel1", alNone, kSpeedTextLeft, kSpeedTextTop, kSpeedTextWidth, kSpeedTextHeight},
      {"AlphaButton3", "ColorPanel1", alNone, kResetSpeedLeft, KeyTop(kTopBarHeight, skin::Look::Small),
       small.X, small.Y},
      {"ColorPanel3", "bkg", alBottom, 0, kHeight - kBottomBarHeight, kWidth, kBottomBarHeight},
      {"AlphaButton8", "ColorPanel3", alNone, kZoomInLeft, zoomTop, small.X, small.Y},
      {"AlphaButton7", "ColorPanel3", alNone, kZoomOutLeft, zoomTop, small.X, small.Y},
      {"displ", "ColorPanel3", alNone, kTimeLeft, kTimeTop, kTimeWidth, kTimeHeight},
      {"mmd", "displ", alNone, kHundredthsLeft, kHundredthsTop, kHundredthsWidth, kHundredthsHeight},
      {"btstaytop", "ColorPanel3", alNone, kStayOnTopLeft, KeyTop(kBottomBarHeight, skin::Look::Toggle),
       toggle.X, toggle.Y},
      {"mzp", "bkg", alClient, 0, kTopBarHeight, kWidth, kScaleHeight},
      {"wsc", "mzp", alClient, 0, 0, kWidth, kScaleHeight},
  };
  PlaceControls(*this, layout);
}

TAlphaButton* Twcbox::BarButton(const std::string& name, TMButtonDesigner* designer,
                                const std::string& hint) {
  auto* button = new TAlphaButton(this);
  button->SetName(name);
  button->SetDsg(designer);
  skin::ApplyFont(button->Font());
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

void Twcbox::BuildTopBar() {
  ColorPanel1 = new TColorPanel(this);
  ColorPanel1->SetName("ColorPanel1");
  skin::ApplyColorPanel(*ColorPanel1);
  auto* keys = new TMButtonDesigner(this);
  keys->SetName("mzkeys");
  skin::ApplyLook(*keys, skin::Look::Button);
  auto* transport = new TMButtonDesigner(this);
  transport->SetName("mzplay");
  skin::ApplyLook(*transport, skin::Look::Transport);
  auto* small = new TMButtonDesigner(this);
  small->SetName("mzsmall");
  skin::ApplyLook(*small, skin::Look::Small);

  btopen = BarButton("btopen", keys, "Open WAV");
  btopen->SetCaption("OPEN");
  AlphaButton4 = BarButton("AlphaButton4", keys, "Copy selected");
  AlphaButton4->SetCaption("COPY");
  AlphaButton5 = BarButton("AlphaButton5", keys, "Paste ");
  AlphaButton5->SetCaption("PASTE");
  btPlaySel = BarButton("btPlaySel", transport, "Play selection");
  // A check button, so its down state shows whether the selection is playing.
  btPlaySel->SetBtStyle(BsCheckButton);
  btPlaySel->setGlyph(*skin::GlyphPicture(skin::Glyph::Play, skin::Text));
  btPlaySel->SetLayout(blGlyphOnly);

  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetAutoSize(false);
  Label2->SetTransparent(true);
  skin::ApplyFont(Label2->Font(), skin::TextMuted);
  Label2->Font().SetSize(7);
  Label2->SetCaption("SPEED");
  speed = new TGaugeBar(this);
  speed->SetName("speed");
  // Positions 50 to 160 give speeds 0.25 to 2.56, all inside the wave track's own clamp of 0.1 to
  // 4.0.
  speed->SetRange(kSlowest, kFastest);
  speed->SetPosition(kNormal);
  speed->SetShowHandleGrip(true);
  speed->SetHint("Change speed");
  speed->SetShowHint(true);
  // Matches the speed of kNormal: 100 / 100, squared, is 1.00.
  cpspeed = Display(this, "cpspeed", "1.00");
  cpspeed->SetColor(skin::Well);
  cpspeed->Font().SetColor(skin::Text);
  AlphaButton3 = BarButton("AlphaButton3", small, "Original Speed (1)");
  AlphaButton3->SetCaption("1");
}

void Twcbox::BuildBottomBar() {
  ColorPanel3 = new TColorPanel(this);
  ColorPanel3->SetName("ColorPanel3");
  ColorPanel3->SetColor(skin::TrackFace);
  auto* small = new TMButtonDesigner(this);
  small->SetName("mzzoom");
  skin::ApplyLook(*small, skin::Look::Small);
  auto* toggle = new TMButtonDesigner(this);
  toggle->SetName("mztop");
  skin::ApplyLook(*toggle, skin::Look::Toggle);

  AlphaButton8 = BarButton("AlphaButton8", small, "Scale in");
  AlphaButton8->SetCaption("-");
  AlphaButton7 = BarButton("AlphaButton7", small, "Scale out");
  AlphaButton7->SetCaption("+");
  displ = Display(this, "displ", "00:00");
  displ->SetColor(skin::TrackFace);
  displ->Font().SetName("Arial");
  displ->Font().SetHeight(-21);
  displ->Font().SetStyle(fsBold);
  displ->Font().SetColor(skin::TimeText);
  displ->SetAlignment(taLeftJustify);
  // The hundredths, smaller, a little apart from the minutes and seconds.
  mmd = Display(this, "mmd", "00");
  mmd->SetColor(skin::TrackFace);
  mmd->Font().Assign(displ->Font());
  mmd->Font().SetHeight(-15);
  btstaytop = BarButton("btstaytop", toggle, "Stay on top");
  btstaytop->SetBtStyle(BsCheckButton);
  btstaytop->SetCaption("ON TOP");
}

void Twcbox::BindEvents() {
  const std::pair<TAlphaButton*, void (Twcbox::*)(TObject*)> clicks[] = {
      {btopen, &Twcbox::btopenClick},
      {AlphaButton4, &Twcbox::AlphaButton4Click},
      {AlphaButton5, &Twcbox::AlphaButton5Click},
      {btPlaySel, &Twcbox::btPlaySelClick},
      {AlphaButton8, &Twcbox::AlphaButton8Click},
      {AlphaButton7, &Twcbox::AlphaButton7Click},
      {AlphaButton3, &Twcbox::AlphaButton3Click},
      {btstaytop, &Twcbox::btstaytopClick}};
  for (const auto& click : clicks)
    click.first->OnClick = [this, handler = click.second](TObject* sender) { (this->*handler)(sender); };
  wsc->OnChange = [this](TObject* sender, int position, int kind) { wscChange(sender, position, kind); };
  speed->OnChange = [this](TObject* sender) { speedChange(sender); };
}

// ---- Handlers -----------------------------------------------------------------------------------

void Twcbox::btopenClick(TObject*) {
  // A cancelled dialog leaves the box and its file as they were.
  if (!od->Execute()) return;
  // Nothing plays from a file that is about to close.
  if (btPlaySel->getdown()) {
    btPlaySel->setDown(false);
    Stop();
  }
  // The old file is closed and the scale and undo cleared before anything new opens, so no undo
  // copy from the old file can be applied to the new one.
  APLayer->Close();
  // Unlocked first, so that the open draws the peaks once: a second pass reads the file again.
  wsc->lock(false);
  wsc->Clear();
  DiscardUndo();
  const std::string chosen = od->FileName();
  const std::string name = FileToOpen(chosen);
  // When the new-recording dialog is cancelled, the old file is already closed: the box is left
  // empty, with its captions unchanged.
  if (name.empty()) return;
  OpenPlayer(name);
  capt->SetCaption(chosen);
  SetCaption(chosen);
  // A new file starts at fader 0, the pan centred and the speed bar at normal.
  SetVol(0, true);
  SetPan(0, true);
  speed->SetPosition(kNormal);
  updatect();
  Repaint();
}

std::string Twcbox::FileToOpen(const std::string& chosen) {
  if (FileExists(chosen)) return chosen;
  // With no dialog installed, the default record is returned, whose name is an empty string.
  const TNewRecording made = NewRecording ? NewRecording(chosen) : TNewRecording{};
  return made.fileName;
}

void Twcbox::AlphaButton4Click(TObject*) { clipCopy(wsc); }

void Twcbox::AlphaButton5Click(TObject*) { clipPaste(wsc); }

// Without a file nothing plays, and the button does not pretend otherwise.
void Twcbox::btPlaySelClick(TObject*) {
  // By the time this runs, the click has already toggled the button, so getdown gives its new
  // state; a selection plays looped.
  if (!btPlaySel->getdown())
    Stop();
  else if (prepared())
    playsel(true);
  else
    btPlaySel->setDown(false);
}

void Twcbox::AlphaButton8Click(TObject*) {
  // The step never goes below kFinestStep or above kCoarsestStep, so at either end the key does
  // nothing.
  if (wsc->step() > kFinestStep) wsc->setStep(wsc->step() - 1);
}

void Twcbox::AlphaButton7Click(TObject*) {
  if (wsc->step() < kCoarsestStep) wsc->setStep(wsc->step() + 1);
}

void Twcbox::wscChange(TObject*, int, int kind) {
  // The track's position follows the scale's on every change, whatever its kind.
  setMMPos(wsc->getMMPos());
  // Only a finished selection resets the loop range. setsel keeps its end within the data.
  if (kind == SelectionFinished) setsel(wsc->SelStart(), wsc->SelStop());
}

void Twcbox::speedChange(TObject*) {
  // The square widens the fast end: position 120 gives 1.2 squared, 1.44, and position 50 gives
  // 0.25.
  const double x = speed->Position() / 100.0;
  const double factor = x * x;
  setrate(factor);
  // Shows the factor as computed; across the bar's range it equals the rate that setrate keeps.
  cpspeed->SetCaption(TwoDecimals(factor));
}

void Twcbox::AlphaButton3Click(TObject*) { speed->SetPosition(kNormal); }

// The window manager may place a window anew when its flags change: it stays where it was.
void Twcbox::btstaytopClick(TObject*) {
  // The bounds are read before the style changes, then put back after it.
  const TRect place = BoundsRect();
  SetFormStyle(btstaytop->getdown() ? fsStayOnTop : fsNormal);
  SetBounds(place.Left, place.Top, place.Width(), place.Height());
}

void Twcbox::CommitFile() {
  // Without a file there is no header to write.
  if (!prepared()) return;
  // The selection is read before Stop and StopRecord. It is set again afterwards, so that the loop
  // range is worked out on the file as reopened.
  const int first = wsc->SelStart(), last = wsc->SelStop();
  btPlaySel->setDown(false);
  // Playback stops first. StopRecord then keeps the stream position across closeRec and applies
  // volume, pan and rate again.
  Stop();
  // As after a recording: the header written, the file reopened where it was.
  StopRecord();
  setsel(first, last);
}
