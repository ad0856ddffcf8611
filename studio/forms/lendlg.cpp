#include "studio/forms/lendlg.h"

#include <memory>

#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpinEdit.h"

Tmmldlg* mmldlg = nullptr;

namespace {

constexpr int kWidth = 340, kHeight = 192;

TLabel* AddLabel(TComponent* owner, TWinControl* parent, int left, int top, const std::string& caption) {
  auto* label = new TLabel(owner);
  label->SetParent(parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  label->SetTransparent(true);
  DefaultSkin::ApplyFont(label->Font(), DefaultSkin::TextMuted);
  return label;
}

TSpinEdit* AddSpin(TComponent* owner, TWinControl* parent, const std::string& name, int left, int max) {
  auto* spin = new TSpinEdit(owner);
  spin->SetName(name);
  spin->SetParent(parent);
  spin->SetBounds(left, 84, 70, 24);
  spin->SetMinValue(0);
  spin->SetMaxValue(max);
  return spin;
}

TAlphaButton* AddButton(TComponent* owner, TWinControl* parent, TMZDesigner* look, const std::string& name,
                        int left, const std::string& caption) {
  auto* button = new TAlphaButton(owner);
  button->SetName(name);
  button->SetParent(parent);
  button->SetLeft(left);
  button->SetTop(140);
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
  panel->SetParent(this);
  panel->SetAlign(alClient);
  panel->SetBevelOuter(bvNone);
  panel->Setbmp(*DefaultSkin::PanelPicture(kWidth, kHeight));
  AddLabel(this, panel, 16, 16, "Projekt");
  fname = new TEdit(this);
  fname->SetName("fname");
  fname->SetParent(panel);
  fname->SetBounds(16, 34, kWidth - 32, 22);
  fname->SetReadOnly(true);
  AddLabel(this, panel, 16, 66, "Minuty");
  AddLabel(this, panel, 104, 66, "Sekundy");
  min = AddSpin(this, panel, "min", 16, 99);
  min->SetEditorEnabled(false);
  sec = AddSpin(this, panel, "sec", 104, 59);
  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  btOK = AddButton(this, panel, look, "btOK", 150, "OK");
  btOK->OnClick = [this](TObject* sender) { btOKClick(sender); };
  AlphaButton1 = AddButton(this, panel, look, "AlphaButton1", 240, "Zrušit");
  AlphaButton1->OnClick = [this](TObject* sender) { AlphaButton1Click(sender); };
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
  std::unique_ptr<Tmmldlg> own;
  Tmmldlg* dialog = mmldlg;
  if (!dialog) {
    own = std::make_unique<Tmmldlg>(nullptr);
    dialog = own.get();
  }
  dialog->fname->SetText(name);
  dialog->min->SetValue(ms / 60000);
  dialog->sec->SetValue(ms / 1000 % 60);
  CentreOnMainWindow(*dialog);
  if (dialog->ShowModal() != mrOk) return ms;
  return dialog->min->Value() * 60000 + dialog->sec->Value() * 1000;
}
