/*
 * Builds the new-track dialog and creates an empty wave file from it. CreateLayout makes the
 * panels, edits, capture lists and two pairs of OK and Cancel buttons, places them all from
 * kLayout and then binds the recorder's driver and format lists. Execute fills the name and
 * proposed caption and runs modal. OK resolves the recording path, asks before replacing a file
 * that holds a recording, and then has the recorder create and close the file. newTrack makes the
 * dialog on first use, and AskNewRecording pairs the chosen file with the caption left in the
 * dialog.
 */
#include "studio/tracks/newdlg.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "audio/Wave.h"
#include "audio/recorder/wavrecorder.h"
#include "library/ColorPanel.h"
#include "library/DefaultSkin.h"
#include "library/MZControl.h"
#include "library/MZDesign.h"
#include "platform/core/FileStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Placement.h"

Tnwdlg* nwdlg = nullptr;

namespace {

constexpr int kPanelWidth = 340, kPanelHeight = 160;
// The row width is 340 - 2 * 12 = 316; Cancel sits at 340 - 12 - 64 = 264 and OK at 264 - 8 - 64 =
// 192, both on the row at 128.
constexpr int kMargin = 12, kRowWidth = kPanelWidth - 2 * kMargin;
constexpr int kEditHeight = 20, kListHeight = 22;
constexpr int kNameTop = 12, kCaptionTop = 40, kDeviceTop = 70, kFormatTop = 98;
constexpr int kButtonWidth = 64, kButtonHeight = 22, kButtonTop = 128, kButtonGap = 8;
constexpr int kCancelLeft = kPanelWidth - kMargin - kButtonWidth;
constexpr int kOkLeft = kCancelLeft - kButtonGap - kButtonWidth;

// The flat buttons lie under the skinned ones, so a press reaches them only where a skin
// leaves the face open; both do the same.
constexpr Placement kLayout[] = {
    {"ColorPanel1", "", alNone, 0, 0, kPanelWidth, kPanelHeight},
    {"MZPanel1", "ColorPanel1", alNone, 0, 0, kPanelWidth, kPanelHeight},
    {"fname", "MZPanel1", alNone, kMargin, kNameTop, kRowWidth, kEditHeight},
    {"capt", "MZPanel1", alNone, kMargin, kCaptionTop, kRowWidth, kEditHeight},
    {"ComboBox1", "MZPanel1", alNone, kMargin, kDeviceTop, kRowWidth, kListHeight},
    {"ComboBox2", "MZPanel1", alNone, kMargin, kFormatTop, kRowWidth, kListHeight},
    {"SpeedButton3", "MZPanel1", alNone, kOkLeft, kButtonTop, kButtonWidth, kButtonHeight},
    {"SpeedButton2", "MZPanel1", alNone, kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight},
    {"btOK", "MZPanel1", alNone, kOkLeft, kButtonTop, kButtonWidth, kButtonHeight},
    {"btNextMark", "MZPanel1", alNone, kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight},
};

void Fill(TBitmap& bitmap, const TRect& rect, TColor color) {
  bitmap.Canvas().Brush().SetColor(color);
  bitmap.Canvas().FillRect(rect);
}

// The skin the two skinned buttons take until a skin file replaces it: a plain face, shaped
// by a mask whose white rim (the key colour) is cut away.
void DressButtonDesigner(TMButtonDesigner& designer) {
  TBitmap mask(kButtonWidth, kButtonHeight);
  // A white outer fill overdrawn by black from 1 inward leaves a one-pixel white border on each
  // side.
  Fill(mask, {0, 0, kButtonWidth, kButtonHeight}, clWhite);
  Fill(mask, {1, 1, kButtonWidth - 1, kButtonHeight - 1}, clBlack);
  designer.SetBitmap(DesignerBitmap::AlphaMask, mask);
  TBitmap face(kButtonWidth, kButtonHeight);
  Fill(face, {0, 0, kButtonWidth, kButtonHeight}, DefaultSkin::PlainKey);
  designer.SetBitmap(DesignerBitmap::Image, face);
  designer.setColor(DesignerColor::Text, DefaultSkin::PlainKeyText);
}

// The edits draw no border of their own because they sit on the skinned panel.
TEdit* BorderlessEdit(TComponent* owner, const std::string& name) {
  auto* edit = new TEdit(owner);
  edit->SetName(name);
  edit->SetBorderStyle(bsNoBorder);
  return edit;
}

TComboBox* CaptureList(TComponent* owner, const std::string& name) {
  auto* combo = new TComboBox(owner);
  combo->SetName(name);
  return combo;
}

}  // namespace

Tnwdlg::Tnwdlg(TComponent* owner, SoundSystem& system) : TForm(owner) { CreateLayout(system); }

Tnwdlg::~Tnwdlg() {
  // The global is cleared only when it points at this dialog, so newTrack makes a fresh one next
  // time and another instance's destruction leaves it alone.
  if (nwdlg == this) nwdlg = nullptr;
}

void Tnwdlg::CreateLayout(SoundSystem& system) {
  BeginLoad();
  SetName("nwdlg");
  SetCaption("Open audiotrack");
  SetBorderStyle(bsDialog);

  ColorPanel1 = new TColorPanel(this);
  ColorPanel1->SetName("ColorPanel1");
  ColorPanel1->SetColor(DefaultSkin::TrackFace);
  ColorPanel1->SetCaption("");

  MZPanel1 = new TMZPanel(this);
  MZPanel1->SetName("MZPanel1");
  MZPanel1->setFillMode(fmNone);
  MZPanel1->SetBevelOuter(bvNone);
  MZPanel1->SetColor(DefaultSkin::TrackFace);
  MZPanel1->SetCaption("");

  fname = BorderlessEdit(this, "fname");
  // The file name is shown for reference and is not edited here.
  fname->SetReadOnly(true);
  capt = BorderlessEdit(this, "capt");
  ComboBox1 = CaptureList(this, "ComboBox1");
  ComboBox2 = CaptureList(this, "ComboBox2");

  MZ9 = new TMButtonDesigner(this);
  MZ9->SetName("MZ9");
  DressButtonDesigner(*MZ9);

  // Each handler is shared by a flat button and a skinned button, so both of each pair act the
  // same.
  const TNotifyEvent ok = [this](TObject* sender) { SpeedButton3Click(sender); };
  const TNotifyEvent cancel = [this](TObject* sender) { SpeedButton2Click(sender); };
  SpeedButton3 = NamedButton<TMZControl>("SpeedButton3", ok);
  SpeedButton2 = NamedButton<TMZControl>("SpeedButton2", cancel);
  SpeedButton3->SetBtStyle(BsFlatButton);
  SpeedButton2->SetBtStyle(BsFlatButton);
  btOK = NamedButton<TAlphaButton>("btOK", ok);
  btNextMark = NamedButton<TAlphaButton>("btNextMark", cancel);
  btOK->SetDsg(MZ9);
  btNextMark->SetDsg(MZ9);
  btOK->SetCaption("OK");
  btNextMark->SetCaption("Cancel");
  PlaceControls(*this, kLayout);

  wavrec = new TWaveRecorder(this, system);
  wavrec->SetName("wavrec");
  // The recorder starts on "temp.wav" until OK names the real file.
  wavrec->FileName = "temp.wav";
  EndLoad();

  // Binding fills the lists, which wants the combo boxes out of the loading state.
  wavrec->SetDrivers(ComboBox1);
  wavrec->SetFormats(ComboBox2);
  // The window takes the panel's 340 by 160 size and keeps its position.
  SetBounds(Left(), Top(), ColorPanel1->Width(), ColorPanel1->Height());
}

// Each button is owned by the dialog and takes over the click handler.
template <typename Button>
Button* Tnwdlg::NamedButton(const std::string& name, TNotifyEvent click) {
  auto* button = new Button(this);
  button->SetName(name);
  button->OnClick = std::move(click);
  return button;
}

// chosenFile_ is cleared first so an earlier OK cannot leak into this run; any modal result other
// than mrOk answers an empty name.
std::string Tnwdlg::Execute(const std::string& fileName) {
  fname->SetText(fileName);
  capt->SetText(ProposedCaption(fileName));
  fname->SetReadOnly(true);
  chosenFile_.clear();
  CenterOverMainForm();
  return ShowModal() == mrOk ? chosenFile_ : std::string();
}

std::string Tnwdlg::TrackCaption() const {
  std::string caption = capt->Text();
  // Line breaks are dropped, so "a\r\nb" becomes "ab".
  std::erase_if(caption, [](char c) { return c == '\r' || c == '\n'; });
  return caption;
}

// The name is resolved once: the file asked about, the file made and the name answered are
// one.
void Tnwdlg::SpeedButton3Click(TObject*) {
  // If the user refuses the replacement, the dialog stays open with no file created.
  const std::string path = TWaveRecorder::RecordingPath(fname->Text());
  if (!MayReplace(path)) return;
  // The recorder is stopped before New, and the name is recorded before the file is closed.
  wavrec->Stop();
  wavrec->New(path);
  chosenFile_ = path;
  wavrec->close();
  SetModalResult(mrOk);
}

void Tnwdlg::SpeedButton2Click(TObject*) {
  chosenFile_.clear();
  SetModalResult(mrCancel);
}

bool Tnwdlg::MayReplace(const std::string& path) {
  // A file without a recording is replaced without asking; otherwise a Yes/No box titled with the
  // dialog's caption decides.
  if (!WaveFileHoldsRecording(path)) return true;
  const std::string question =
      "The file \"" + path + "\" already holds a recording. Replace it with an empty one?";
  return Application->MessageBox(question, Caption(), MB_YESNO | MB_ICONWARNING) == IDYES;
}

void Tnwdlg::CenterOverMainForm() {
  const TForm* main = Application ? Application->MainForm() : nullptr;
  // Centring is skipped without an application or main form, or when this dialog is the main form.
  // A main window at left 100 and 800 wide puts the dialog at 100 + (800 - 340) / 2 = 330.
  if (!main || main == this) return;
  SetBounds(main->Left() + (main->Width() - Width()) / 2, main->Top() + (main->Height() - Height()) / 2,
            Width(), Height());
}

std::string newTrack(const std::string& fileName) {
  // The dialog is created on the first call and reused afterwards.
  if (!nwdlg) Application->CreateForm(nwdlg);
  return nwdlg->Execute(fileName);
}

TNewRecording AskNewRecording(const std::string& proposed) {
  std::string file = newTrack(proposed);
  // A cancelled dialog gives an empty result; otherwise the caption is read from the same dialog
  // that has just closed.
  if (file.empty()) return {};
  return {file, nwdlg->TrackCaption()};
}

std::string ProposedCaption(const std::string& fileName) {
  // stem drops the folder and only the last extension: "takes/my_take.v2.wav" gives "my_take.v2",
  // then "my take.v2".
  std::string caption = std::filesystem::path(fileName).stem().string();
  std::replace(caption.begin(), caption.end(), '_', ' ');
  return caption;
}
