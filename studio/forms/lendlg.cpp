/*
 * Builds the project-length dialog in code and shows it through getmmlen. That function fills in
 * the name, splits a length in milliseconds into minutes and seconds, centres the dialog on the
 * main window, and rebuilds the length from the spins only when OK closes it. The constructor
 * builds the controls between BeginLoad and EndLoad, places them by name on the panel from a
 * layout table, then runs FormCreate. getmmlen uses the shared mmldlg when it exists and otherwise
 * makes a dialog for that one call.
 */
#include "studio/forms/lendlg.h"

#include <memory>

#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/SpinEdit.h"

Tmmldlg* mmldlg = nullptr;

namespace {

constexpr int kWidth = 340, kHeight = 192;
constexpr int kMargin = 16;
constexpr int kLabelHeight = 14, kEditHeight = 22;
// Each control sits 18 pixels under the top of its label.
constexpr int kNameLabelTop = 16, kNameTop = kNameLabelTop + 18;
// Minutes and seconds side by side, each under its label.
constexpr int kSpinWidth = 70, kSpinHeight = 24, kSecondsLeft = 104;
constexpr int kLengthLabelTop = 66, kSpinTop = kLengthLabelTop + 18;
constexpr int kButtonTop = 140, kOkLeft = 150, kCancelLeft = 240;

TLabel* AddLabel(TComponent* owner, const std::string& name, const std::string& caption) {
  auto* label = new TLabel(owner);
  label->SetName(name);
  label->SetAutoSize(false);
  label->SetCaption(caption);
  label->SetTransparent(true);
  DefaultSkin::ApplyFont(label->Font(), DefaultSkin::TextMuted);
  return label;
}

TSpinEdit* AddSpin(TComponent* owner, const std::string& name, int max) {
  auto* spin = new TSpinEdit(owner);
  spin->SetName(name);
  spin->SetMinValue(0);
  spin->SetMaxValue(max);
  return spin;
}

TAlphaButton* AddButton(TComponent* owner, TMZDesigner* look, const std::string& name,
                        const std::string& caption) {
  auto* button = new TAlphaButton(owner);
  button->SetName(name);
  button->SetCaption(caption);
  DefaultSkin::ApplyFont(button->Font());
  button->SetDsg(look);
  return button;
}

}  // namespace

Tmmldlg::Tmmldlg(TComponent* owner) : TForm(owner) {
  BeginLoad();
  BuildLayout();
  EndLoad();
  FormCreate();
}

void Tmmldlg::BuildLayout() {
  SetName("mmldlg");
  SetCaption("Délka projektu");
  SetBorderStyle(bsDialog);
  SetBounds(0, 0, kWidth, kHeight);
  panel = new TMZPanel(this);
  panel->SetName("panel");
  panel->SetBevelOuter(bvNone);
  panel->Setbmp(*DefaultSkin::PanelPicture(kWidth, kHeight));
  AddLabel(this, "Label1", "Projekt");
  fname = new TEdit(this);
  fname->SetName("fname");
  fname->SetReadOnly(true);
  AddLabel(this, "Label2", "Minuty");
  AddLabel(this, "Label3", "Sekundy");
  min = AddSpin(this, "min", 99);
  // With the editor disabled, the minutes change only through the arrows.
  min->SetEditorEnabled(false);
  sec = AddSpin(this, "sec", 59);
  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  btOK = AddButton(this, look, "btOK", "OK");
  btOK->OnClick = [this](TObject* sender) { btOKClick(sender); };
  AlphaButton1 = AddButton(this, look, "AlphaButton1", "Zrušit");
  AlphaButton1->OnClick = [this](TObject* sender) { AlphaButton1Click(sender); };

  // Both buttons take the skin's button size.
  const TPoint key = DefaultSkin::LookSize(DefaultSkin::Look::Button);
  // Each entry finds its control and parent by the names set above, so a renamed control must be
  // renamed here too. The panel fills the client area, and the rest sit at fixed pixels inside it.
  const Placement layout[] = {
      {"panel", "", alClient, 0, 0, kWidth, kHeight},
      {"Label1", "panel", alNone, kMargin, kNameLabelTop, kWidth - 2 * kMargin, kLabelHeight},
      {"fname", "panel", alNone, kMargin, kNameTop, kWidth - 2 * kMargin, kEditHeight},
      {"Label2", "panel", alNone, kMargin, kLengthLabelTop, kSpinWidth, kLabelHeight},
      {"Label3", "panel", alNone, kSecondsLeft, kLengthLabelTop, kSpinWidth, kLabelHeight},
      {"min", "panel", alNone, kMargin, kSpinTop, kSpinWidth, kSpinHeight},
      {"sec", "panel", alNone, kSecondsLeft, kSpinTop, kSpinWidth, kSpinHeight},
      {"btOK", "panel", alNone, kOkLeft, kButtonTop, key.X, key.Y},
      {"AlphaButton1", "panel", alNone, kCancelLeft, kButtonTop, key.X, key.Y},
  };
  PlaceControls(*this, layout);
}

void Tmmldlg::FormCreate() { min->SetCtl3D(false); }

namespace {
void CentreOnMainWindow(TForm& dialog) {
  TForm* main = Application ? Application->MainForm() : nullptr;
  if (!main) return;
  dialog.SetLeft(main->Left() + (main->Width() - dialog.Width()) / 2);
  dialog.SetTop(main->Top() + (main->Height() - dialog.Height()) / 2);
}
}  // namespace

int getmmlen(const std::string& name, int ms) {
  // own holds a dialog made only for this call and frees it on every return; the shared mmldlg is
  // never freed here.
  std::unique_ptr<Tmmldlg> own;
  Tmmldlg* dialog = mmldlg;
  if (!dialog) {
    own = std::make_unique<Tmmldlg>(nullptr);
    dialog = own.get();
  }
  dialog->fname->SetText(name);
  // For example, ms 125500 gives 2 minutes and 125 % 60 = 5 seconds; the 500 ms remainder is
  // dropped, so OK returns 125000.
  dialog->min->SetValue(ms / 60000);
  dialog->sec->SetValue(ms / 1000 % 60);
  CentreOnMainWindow(*dialog);
  // Cancel, or closing the window, returns ms untouched, fractions of a second included.
  if (dialog->ShowModal() != mrOk) return ms;
  return dialog->min->Value() * 60000 + dialog->sec->Value() * 1000;
}
