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

Twcbox* wcbox = nullptr;

namespace skin = DefaultSkin;

namespace {
constexpr int kWidth = 491, kHeight = 321;
constexpr int kTopBarHeight = 37, kBottomBarHeight = 30;
constexpr TColor kScaleColor = 8404992;
constexpr TColor kBottomBarColor = 6708827;
constexpr TColor kTimeColor = 5401709;
constexpr int kScrollBarHeight = 12;
constexpr int kColumnsASecond = 100;

// "0.00", whatever the program's locale makes of a decimal point.
std::string TwoDecimals(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
  return std::string(text, end);
}

TPanel* Display(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& caption) {
  auto* panel = new TPanel(owner);
  panel->SetName(name);
  panel->SetParent(parent);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(caption);
  return panel;
}
}  // namespace

Twcbox::Twcbox(TComponent* owner) : Twcbox(owner, SoundSystem::Default()) {}

Twcbox::Twcbox(TComponent* owner, SoundSystem& system) : Twtrack(owner, system) {
  BeginLoad();
  BuildLayout();
  EndLoad();
  BindEvents();
  FormCreate();
}

Twcbox::~Twcbox() = default;

void Twcbox::FormCreate() {
  Twtrack::FormCreate();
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
  for (int i = 0; i < mzp->ControlCount(); ++i) mzp->Controls(i)->SetVisible(false);
  bkg->SetAlign(alClient);
  BuildTopBar();
  BuildBottomBar();
  mzp->SetAlign(alClient);
  mzp->SetColor(clSilver);
  mzp->setFillMode(fmStretch);
  mzp->SetBorderWidth(0);
  wsc->SetParent(mzp);
  wsc->SetAlign(alClient);
  wsc->SetColor(kScaleColor);
  wsc->SetclMarkL(clYellow);
  wsc->SetclMarkR(clRed);
  wsc->setres(kColumnsASecond);
  wsc->setSBH(kScrollBarHeight);
  wsc->SetTDisplay(displ);
  wsc->SetmmDisplay(mmd);
  wsc->SetVisible(true);
  od = new TOpenDialog(this);
  od->SetName("od");
  od->SetDefaultExt("wav");
  od->SetFilter("WAV files|*.wav");
  murvane = new Tmurvane(this);
  murvane->SetName("murvane");
  murvane->SetDXSound(DXSound);
  murvane->clipbrd = true;
}

TAlphaButton* Twcbox::BarButton(TWinControl* bar, const std::string& name, TMButtonDesigner* designer,
                                int left, const std::string& hint) {
  auto* button = new TAlphaButton(this);
  button->SetName(name);
  button->SetParent(bar);
  button->SetDsg(designer);
  skin::ApplyFont(button->Font());
  button->SetLeft(left);
  button->SetTop((bar->Height() - button->Height()) / 2);
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

void Twcbox::BuildTopBar() {
  ColorPanel1 = new TColorPanel(this);
  ColorPanel1->SetName("ColorPanel1");
  ColorPanel1->SetParent(bkg);
  ColorPanel1->SetAlign(alTop);
  ColorPanel1->SetHeight(kTopBarHeight);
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

  btopen = BarButton(ColorPanel1, "btopen", keys, 4, "Open WAV");
  btopen->SetCaption("OPEN");
  AlphaButton4 = BarButton(ColorPanel1, "AlphaButton4", keys, 82, "Copy selected");
  AlphaButton4->SetCaption("COPY");
  AlphaButton5 = BarButton(ColorPanel1, "AlphaButton5", keys, 160, "Paste ");
  AlphaButton5->SetCaption("PASTE");
  btPlaySel = BarButton(ColorPanel1, "btPlaySel", transport, 240, "Play selection");
  btPlaySel->SetBtStyle(BsCheckButton);
  btPlaySel->setGlyph(*skin::GlyphPicture(skin::Glyph::Play, skin::Text));
  btPlaySel->SetLayout(blGlyphOnly);

  Label2 = new TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(ColorPanel1);
  Label2->SetTransparent(true);
  skin::ApplyFont(Label2->Font(), skin::TextMuted);
  Label2->Font().SetSize(7);
  Label2->SetCaption("SPEED");
  Label2->SetBounds(284, 2, 100, 12);
  speed = new TGaugeBar(this);
  speed->SetName("speed");
  speed->SetParent(ColorPanel1);
  speed->SetBounds(282, 15, 112, 18);
  speed->SetRange(kSlowest, kFastest);
  speed->SetPosition(kNormal);
  speed->SetShowHandleGrip(true);
  speed->SetHint("Change speed");
  speed->SetShowHint(true);
  cpspeed = Display(this, ColorPanel1, "cpspeed", "1.00");
  cpspeed->SetBounds(398, 8, 40, 20);
  cpspeed->SetColor(skin::Well);
  cpspeed->Font().SetColor(skin::Text);
  AlphaButton3 = BarButton(ColorPanel1, "AlphaButton3", small, 444, "Original Speed (1)");
  AlphaButton3->SetCaption("1");
}

void Twcbox::BuildBottomBar() {
  ColorPanel3 = new TColorPanel(this);
  ColorPanel3->SetName("ColorPanel3");
  ColorPanel3->SetParent(bkg);
  ColorPanel3->SetAlign(alBottom);
  ColorPanel3->SetHeight(kBottomBarHeight);
  ColorPanel3->SetColor(kBottomBarColor);
  auto* small = new TMButtonDesigner(this);
  small->SetName("mzzoom");
  skin::ApplyLook(*small, skin::Look::Small);
  auto* toggle = new TMButtonDesigner(this);
  toggle->SetName("mztop");
  skin::ApplyLook(*toggle, skin::Look::Toggle);

  AlphaButton8 = BarButton(ColorPanel3, "AlphaButton8", small, 6, "Scale in");
  AlphaButton8->SetCaption("-");
  AlphaButton7 = BarButton(ColorPanel3, "AlphaButton7", small, 30, "Scale out");
  AlphaButton7->SetCaption("+");
  displ = Display(this, ColorPanel3, "displ", "00:00");
  displ->SetBounds(60, 2, 100, 26);
  displ->SetColor(kBottomBarColor);
  displ->Font().SetName("Arial");
  displ->Font().SetHeight(-21);
  displ->Font().SetStyle(fsBold);
  displ->Font().SetColor(kTimeColor);
  displ->SetAlignment(taLeftJustify);
  // The hundredths, smaller, a little apart from the minutes and seconds.
  mmd = Display(this, displ, "mmd", "00");
  mmd->SetBounds(70, 4, 30, 22);
  mmd->SetColor(kBottomBarColor);
  mmd->Font().Assign(displ->Font());
  mmd->Font().SetHeight(-15);
  btstaytop = BarButton(ColorPanel3, "btstaytop", toggle, 170, "Stay on top");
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
  if (!od->Execute()) return;
  // Nothing plays from a file that is about to close.
  if (btPlaySel->getdown()) {
    btPlaySel->setDown(false);
    Stop();
  }
  APLayer->Close();
  wsc->Clear();
  DiscardUndo();
  const std::string chosen = od->FileName();
  const std::string name = FileToOpen(chosen);
  if (name.empty()) return;
  OpenPlayer(name);
  capt->SetCaption(chosen);
  SetCaption(chosen);
  SetVol(0, true);
  SetPan(0, true);
  speed->SetPosition(kNormal);
  updatect();
  wsc->lock(false);
  APLayer->UpdateScale();
  Repaint();
}

std::string Twcbox::FileToOpen(const std::string& chosen) {
  if (FileExists(chosen)) return chosen;
  const TNewRecording made = NewRecording ? NewRecording(chosen) : TNewRecording{};
  return made.fileName;
}

void Twcbox::AlphaButton4Click(TObject*) { clipCopy(wsc); }

void Twcbox::AlphaButton5Click(TObject*) { clipPaste(wsc); }

// Without a file nothing plays, and the button does not pretend otherwise.
void Twcbox::btPlaySelClick(TObject*) {
  if (!btPlaySel->getdown())
    Stop();
  else if (prepared())
    playsel(true);
  else
    btPlaySel->setDown(false);
}

void Twcbox::AlphaButton8Click(TObject*) {
  if (wsc->step() > kFinestStep) wsc->setStep(wsc->step() - 1);
}

void Twcbox::AlphaButton7Click(TObject*) {
  if (wsc->step() < kCoarsestStep) wsc->setStep(wsc->step() + 1);
}

void Twcbox::wscChange(TObject*, int, int kind) {
  setMMPos(wsc->getMMPos());
  if (kind == 3) setsel(wsc->SelStart(), wsc->SelStop());
}

void Twcbox::speedChange(TObject*) {
  const double x = speed->Position() / 100.0;
  const double factor = x * x;
  setrate(factor);
  cpspeed->SetCaption(TwoDecimals(factor));
}

void Twcbox::AlphaButton3Click(TObject*) { speed->SetPosition(kNormal); }

// The window manager may place a window anew when its flags change: it stays where it was.
void Twcbox::btstaytopClick(TObject*) {
  const TRect place = BoundsRect();
  SetFormStyle(btstaytop->getdown() ? fsStayOnTop : fsNormal);
  SetBounds(place.Left, place.Top, place.Width(), place.Height());
}

void Twcbox::CommitFile() {
  if (!prepared()) return;
  const int first = wsc->SelStart(), last = wsc->SelStop();
  btPlaySel->setDown(false);
  Stop();
  // As after a recording: the header written, the file reopened where it was.
  StopRecord();
  setsel(first, last);
}
