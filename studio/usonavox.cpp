/*
 * The main window: it builds its layout in code, then wires the studio's ports, meaning the
 * timeline over the scale, the strip maker, a clock and a placeholder video, into a
 * StudioController and a ProjectCommands object. The window itself is the view those controllers
 * drive through the small setters and getters below (recorder texts, track rows, inputs, video
 * area). Construction order matters: the layout must exist before the ports (the timeline wraps
 * wsc, and the maker hands out krt), the studio before the project commands, and FormCreate runs
 * last to start the studio and the 20 ms timer.
 */
#include "studio/usonavox.h"

#include <algorithm>
#include <chrono>

#include "audio/VWScale.h"
#include "library/DefaultSkin.h"
#include "library/KRNewTimer.h"
#include "library/MZDesign.h"
#include "library/Unit2l.h"
#include "platform/core/Paths.h"
#include "platform/sound/SoundSystem.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timer.h"
#include "studio/MainTimeline.h"
#include "studio/lendlg.h"
#include "studio/wAtrack.h"
#include "studio/wetrack.h"
#include "studio/wvtrack.h"

TSonavox* Sonavox = nullptr;

namespace {

constexpr int kRowHeight = 22;
constexpr int kIconSize = 12;
constexpr TColor kWindowColor = 0x302C28;

// Makes the strips of the track types in the mixer panel.
class StripMaker : public ITrackMaker {
public:
  explicit StripMaker(TSonavox& window) : window_(window) {}
  // Type codes: -1 is the plain strip, 0 and 10 a wave track, 1 a TaTrack, and 2 the video track.
  // Any other code makes nothing and answers nullptr.
  ITrack* MakeTrack(int type, int number) override {
    Tbtrack* strip = nullptr;
    switch (type) {
      case -1: strip = Make<Tbtrack>(number); break;
      case 0:
      case 10: strip = Make<Twtrack>(number); break;
      case 1: strip = Make<TaTrack>(number); break;
      case 2: strip = Make<TvTrack>(number); break;
      default: return nullptr;
    }
    // Every strip made here shares the window's krt as its stopwatch.
    strip->stopwatch = window_.krt;
    return strip;
  }

private:
  template <typename Track>
  Tbtrack* Make(int number) {
    // All strips go into the mixer panel pmix, with the window's murvane and colour.
    return Tbtrack::Create<Track>(window_.pmix, window_.murvane, window_.Color(), number);
  }
  TSonavox& window_;
};

class SoundInputs : public IMixerInputs {
public:
  // Names come in the backend's order, and SetInputs lists them in that order, so a combo index
  // matches the input at that position.
  std::vector<std::string> InputNames() override {
    std::vector<std::string> names;
    for (const RecordingInput& input : SoundSystem::Default().Backend().Inputs())
      names.push_back(input.description);
    return names;
  }
};

class SteadyClock : public ISteadyClock {
public:
  // Seconds since the steady clock's epoch. Only differences between two calls mean anything, and
  // they never go backwards.
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

// The video window until it exists: nothing loaded.
class NoVideo : public IVideo {
public:
  // Opening does nothing, and length and position stay 0.
  void open(const std::string&) override {}
  int64_t getlen() override { return 0; }
  int64_t fpos() override { return 0; }
};

// Font, and any ink not listed, falls back to the list's own font colour.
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
  // wsc must already exist here, so Ports is built only after BuildLayout.
  explicit Ports(TSonavox& window) : timeline(*window.wsc), maker(window) {}
  MainTimeline timeline;
  StripMaker maker;
  SteadyClock clock;
  NoVideo video;
};

TSonavox::TSonavox(TComponent* owner) : TForm(owner) {
  // The whole layout is built between BeginLoad and EndLoad, before any controller exists.
  BeginLoad();
  BuildLayout();
  EndLoad();
  ports_ = std::make_unique<Ports>(*this);
  studio_ = std::make_unique<StudioController>(
      StudioController::Ports{ports_->maker, ports_->timeline, *this, *this, ports_->clock},
      StudioCommands{}, SettingsFileName(GetExePath()));
  // Errors go to a message box; with no Application they are dropped.
  studio_->Commands().reportError = [](const std::string& message) {
    if (Application) Application->MessageBox(message, "Sonavox", MB_OK | MB_ICONERROR);
  };
  // The dialogs passed here are created by BuildProjectDialogs, so this must come after the
  // layout.
  project_ = std::make_unique<ProjectCommands>(
      ProjectCommands::Ports{*studio_, *wsc, ports_->video, *this},
      ProjectDialogs{*saveprj, *Openprj, *openv, getmmlen});
  // Hooked only once project_ exists.
  studio_->Commands().saveProject = [this] { SaveProject(); };
  FormCreate();
}

// Stops the timer and unhooks the hint before the studio shuts down.
TSonavox::~TSonavox() { FormDestroy(); }

void TSonavox::BuildLayout() {
  SetName("Sonavox");
  SetCaption("Sonavox");
  SetColor(kWindowColor);
  SetBounds(0, 0, 1200, 760);
  // Whether the window may close is the studio's answer.
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };

  pnhint = new TStatusBar(this);
  pnhint->SetName("pnhint");
  pnhint->SetParent(this);
  pnhint->SetAlign(alBottom);
  // The bounds keep the status bar at the bottom edge, with plower's 260 px placed directly above
  // it.
  pnhint->SetBounds(0, Height() - 24, Width(), 24);
  // Panel 0 shows the application's hints, and panel 1 the sound system's notice.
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
  // The mixer panel lives inside a scroll box, so strips wider than plower can be scrolled.
  pmix = new TPanel(this);
  pmix->SetName("pmix");
  pmix->SetParent(ScrollBox1);
  pmix->SetBevelOuter(bvNone);
  pmix->SetBounds(0, 0, 9 * 72, 256);

  pntop = new TPanel(this);
  pntop->SetName("pntop");
  pntop->SetParent(this);
  pntop->SetAlign(alTop);
  pntop->SetHeight(42);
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

  // Must follow BuildRecorderPanel: the scale takes tdisplay, which is made there.
  BuildEditArea();
  BuildTrackIcons();

  // mmt stays disabled until FormCreate, so its handler cannot run before the studio has started.
  mmt = new TTimer(this);
  mmt->SetName("mmt");
  mmt->SetEnabled(false);
  mmt->SetInterval(20);
  mmt->SetOnTimer([this](TObject* sender) { mmtTimer(sender); });
  Timer2 = new TTimer(this);
  Timer2->SetName("Timer2");
  Timer2->SetInterval(500);
  Timer2->SetOnTimer([this](TObject* sender) { Timer2Timer(sender); });
  // krt exists before Ports, whose strip maker gives it to each strip.
  krt = new TKRNewTimer(this);
  krt->SetName("krt");
  msrc = new TPopupMenu(this);
  msrc->SetName("msrc");
}

namespace {

TLabel* AddLabel(TComponent* owner, TWinControl* parent, const std::string& name, int left,
                 int top, const std::string& caption) {
  auto* label = new TLabel(owner);
  label->SetName(name);
  label->SetParent(parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  label->SetTransparent(true);
  // Every label is lime text on a transparent background.
  label->Font().SetColor(clLime);
  return label;
}

TPanel* AddDisplay(TComponent* owner, TWinControl* parent, const std::string& name,
                   const TRect& bounds, const std::string& caption) {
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
  // tdisplay shows the scale's time; mmd is handed to the scale in FormCreate.
  tdisplay = AddDisplay(this, svrecorder, "tdisplay", Rect(10, 54, 130, 94), "00:00");
  mmd = AddDisplay(this, svrecorder, "mmd", Rect(132, 54, 182, 94), "");
  AddLabel(this, svrecorder, "lbspeed", 200, 66, "SPEED ");
  svSpeed = AddLabel(this, svrecorder, "svSpeed", 250, 66, "1.00");
  lbsrc = new TComboBox(this);
  lbsrc->SetName("lbsrc");
  lbsrc->SetParent(svrecorder);
  lbsrc->SetBounds(10, 130, 320, 22);
  // Owner-drawn, but no drawing handler is set here.
  lbsrc->SetStyle(csOwnerDrawFixed);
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
  // Rows are kRowHeight high and painted entirely by tapeDrawItem.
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
  // A 48 by 12 bitmap holds four 12 px cells. Cell i gets a rectangle from i*12+2 to i*12+10, in
  // gray, lime, yellow and red, on a fuchsia background.
  TBitmap strip(kIconSize * 4, kIconSize);
  TCanvas& canvas = strip.Canvas();
  canvas.Brush().SetColor(clFuchsia);
  canvas.FillRect(Rect(0, 0, strip.Width(), kIconSize));
  for (int i = 0; i < 4; ++i) {
    canvas.Brush().SetColor(faces[i]);
    canvas.Pen().SetColor(clBlack);
    canvas.Rectangle(i * kIconSize + 2, 2, i * kIconSize + kIconSize - 2, kIconSize - 2);
  }
  // Fuchsia becomes transparent, and the strip splits into four icons indexed 0..3 in the order of
  // faces.
  itape->AddMasked(strip, clFuchsia);
}

namespace {
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::string& name, const std::string& caption,
                   TNotifyEvent onClick = nullptr) {
  auto* item = new TMenuItem(owner);
  // An empty name leaves the item unnamed, as for the "-" separator.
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
  // The Projekt button drops down the project menu.
  AlphaButton2->SetDropdownMenu(prjmenu);
  lbvideo = AddLabel(this, pntop, "lbvideo", 480, 14, "");
  lbvideo->SetVisible(false);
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
  // The filter is made of description|pattern pairs, with several patterns separated by
  // semicolons.
  openv->SetFilter(
      "AVI video file|*.avi|Other video files|*.mpeg;*.mpg;*.wmv;*.asf|Audio files|*.wav;*.mp3|All...|*.*");
}

// -1 while no input is chosen, as after SetInputs.
int TSonavox::ChosenInput() const { return lbsrc->ItemIndex(); }
void TSonavox::ChooseInput(int index) { lbsrc->SetItemIndex(index); }
void TSonavox::ShowVideoArea(bool visible) { videopanel->SetVisible(visible); }
void TSonavox::SetVideoName(const std::string& name) { lbvideo->SetCaption(name); }
void TSonavox::FocusTimeline() { wsc->SetFocus(); }

void TSonavox::FormCreate() {
  // The SoundInputs object lives only until this statement ends.
  studio_->Start(*std::make_unique<SoundInputs>());
  while (msrc->Items()->Count() > 0) delete msrc->Items()->Items(0);
  wsc->setStep(2);
  krt->SetMMTime(0);
  // The placeholder video, with length 0, stands until a real one is set.
  studio_->SetVideo(&ports_->video);
  // Enabled only now that the studio has started.
  mmt->SetEnabled(true);
  wsc->SetmmDisplay(mmd);
  if (Application) Application->OnHint = [this](TObject* sender) { ApplicationEvents1Hint(sender); };
  SoundSystem& sound = SoundSystem::Default();
  // The notice shows only while sound runs on the virtual device.
  if (sound.OnVirtualDevice()) pnhint->SetPanelText(1, sound.Notice());
}

void TSonavox::FormCloseQuery(TObject*, bool& CanClose) { CanClose = studio_->CloseQuery(); }

void TSonavox::FormDestroy() {
  mmt->SetEnabled(false);
  if (Application) Application->OnHint = nullptr;
  // The studio receives the current project name for its shutdown.
  studio_->Shutdown(projectname);
}

void TSonavox::ApplicationEvents1Hint(TObject*) {
  // Hooked only while Application exists, which keeps this dereference valid.
  pnhint->SetPanelText(0, " " + Application->Hint());
}

void TSonavox::tapeDrawItem(TObject*, int Index, TRect Rect, TOwnerDrawState) {
  // Row index equals track index; a row without a track stays unpainted.
  ITrack* track = studio_->Track(Index);
  if (!track) return;
  TrackRowLook look = RowLook(*track);
  TCanvas& canvas = tape->Canvas();
  TRect row = Rect;
  // The fill reaches CheckWidth px left of the item, so the icon drawn 12 px left of Rect lands on
  // a cleared background.
  row.Left -= TCheckListBox::CheckWidth;
  canvas.FillRect(row);
  // This centres the icon vertically. With Rect.Top 44, height 22 and a 12 px icon, top is
  // 44+11-1-6 = 48, never below 0.
  int top = std::max(0, Rect.Top + Rect.Height() / 2 - 1 - itape->Height() / 2);
  itape->Draw(canvas, Rect.Left - 12, top, look.icon);
  canvas.Font().SetColor(InkColor(look.ink, tape->Font().Color()));
  canvas.Brush().SetStyle(bsClear);
  // The text shares the icon's top, as number:caption, such as "3:Voice".
  canvas.TextOut(Rect.Left + 4, top, std::to_string(track->TrackNumber()) + ":" + track->CaptionText());
}

void TSonavox::ClearRows() { tape->Items().Clear(); }

void TSonavox::AddRow(const std::string& text) {
  int row = tape->Items().Add(text);
  // This assumes rows are added in track order, so row n holds track n. The dynamic_cast stores
  // nullptr for a track that is not a Tbtrack.
  tape->Items().SetObject(row, dynamic_cast<Tbtrack*>(studio_->Track(row)));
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
  // After refilling, no input is chosen until ChooseInput sets one.
  lbsrc->SetItemIndex(-1);
}
