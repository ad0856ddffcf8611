/*
 * The constructor builds every control in code. The dialog then tracks one designed panel and one
 * selected control, dropping either pointer when that component is removed. ScB lives in Panel1
 * until SetMZPanel moves it into the designed panel, and BringBoxHome returns it whenever that
 * panel goes. ScBMove and posxChange copy bounds in opposite directions, and fieldsMove_ keeps one
 * from triggering the other.
 */
#include "library/objDlg.h"

#include <limits>

#include "platform/ui/Application.h"

// Only openDsg sets this, and the dialog's destructor clears it. openDsg tests it so that at most
// one dialog is created.
TMZObjDlg* MZObjDlg = nullptr;

namespace {

// The full int range lets negative or large control coordinates appear without being clamped.
TSpinEdit* NumberField(TMZObjDlg* dialog, TWinControl* parent, const char* name, int left, int top) {
  auto* field = new TSpinEdit(dialog);
  field->SetName(name);
  field->SetParent(parent);
  field->SetBounds(left, top, 45, 22);
  field->SetMinValue(std::numeric_limits<int>::min());
  field->SetMaxValue(std::numeric_limits<int>::max());
  return field;
}

TTabSheet* Page(TMZObjDlg* dialog, const char* name) {
  auto* page = new TTabSheet(dialog);
  page->SetName(name);
  page->SetCaption(name);
  page->SetPageControl(dialog->PageControl1);
  return page;
}

}  // namespace

TMZObjDlg::TMZObjDlg(TComponent* owner) : TForm(owner) {
  SetName("MZObjDlg");
  SetCaption("MZObjDlg");
  SetBounds(Left(), Top(), 463, 366);
  // RaiseOnceShown disables this timer on its first tick, so the dialog is raised only once.
  raiser_ = new TTimer(this);
  raiser_->SetInterval(1);
  raiser_->SetOnTimer([this](TObject*) { RaiseOnceShown(); });

  Panel1 = new TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetCaption("");
  Panel1->SetParent(this);
  Panel1->SetBounds(0, 0, 129, Height());
  Panel1->SetAlign(alLeft);
  posx = NumberField(this, Panel1, "posx", 32, 20);
  posy = NumberField(this, Panel1, "posy", 80, 20);
  posw = NumberField(this, Panel1, "posw", 32, 48);
  posh = NumberField(this, Panel1, "posh", 80, 48);
  // Only x and y are wired. Edits to posw or posh reach the control when x or y next changes,
  // since posxChange reads all four fields.
  posx->OnChange = [this](TObject* sender) { posxChange(sender); };
  posy->OnChange = [this](TObject* sender) { posxChange(sender); };

  ScB = new TScBox(this);
  ScB->SetName("ScB");
  ScB->SetPtSize(8);
  ScB->SetColor(clWhite);
  ScB->SetParent(Panel1);
  ScB->SetBounds(24, 96, 81, 81);
  ScB->OnMove = [this](TObject* sender, int x, int y, int mode) { ScBMove(sender, x, y, mode); };

  PageControl1 = new TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alClient);
  TabSheet1 = Page(this, "TabSheet1");
  TabSheet2 = Page(this, "TabSheet2");
  TabSheet3 = Page(this, "TabSheet3");
  Image2 = new TImage(this);
  Image2->SetName("Image2");
  Image2->SetParent(TabSheet1);
  Image2->SetBounds(8, 8, 32, 32);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(TabSheet3);
  Image1->SetBounds(8, 8, 269, 189);
  PageControl1->SetActivePage(TabSheet1);

  ImageList1 = new TImageList(this);
  ImageList1->SetName("ImageList1");
  MButtonDesigner1 = new TMButtonDesigner(this);
  MButtonDesigner1->SetName("MButtonDesigner1");

  Panel2 = new TPanel(this);
  Panel2->SetName("Panel2");
  Panel2->SetCaption("");
  Panel2->SetParent(TabSheet1);
  Panel2->SetBounds(0, 0, 0, 41);
  Panel2->SetAlign(alBottom);
  Potenciometr1 = new TPotenciometr(this);
  Potenciometr1->SetName("Potenciometr1");
  Potenciometr1->SetParent(Panel2);
  Potenciometr1->SetBounds(8, 12, 113, 17);
  Potenciometr1->setTrack(ImageList1);
  Potenciometr1->SetCAlign(CACapt);
  Potenciometr1->SetTick(1);
  // With the fader's default range 0..100 and tick spacing 1, there are 100 spacings. TickMarks
  // treats that as too many, so no ticks are drawn.
  Potenciometr1->TicksD = 100;
  Potenciometr1->SetBorder(1);
  Potenciometr1->SetDispl(40);
  Potenciometr1->Font().SetHeight(-11);
  TrackBar1 = new TTrackBar(this);
  TrackBar1->SetName("TrackBar1");
  TrackBar1->SetParent(Panel2);
  TrackBar1->SetBounds(136, 4, 150, 33);
}

TMZObjDlg::~TMZObjDlg() {
  if (MZObjDlg == this) MZObjDlg = nullptr;
  // Design mode is switched off only when this dialog is the one registered.
  if (SkinObjectDialog() == this) {
    SetSkinObjectDialog(nullptr);
    SetSkinDesignMode(false);
  }
  // ScB goes back to Panel1 so it is not left inside a designed panel when the dialog frees its
  // own controls.
  BringBoxHome();
}

void TMZObjDlg::RaiseOnceShown() {
  raiser_->SetEnabled(false);
  BringToFront();
}

void TMZObjDlg::BringBoxHome() {
  if (ScB->Parent() != Panel1) ScB->SetParent(Panel1);
}

void TMZObjDlg::SetMZPanel(TMZPanel* panel) {
  Link(panel_, panel);
  // A null panel sends ScB home, and Image1 keeps showing the last copied bitmap.
  if (!panel) {
    BringBoxHome();
    return;
  }
  Image1->Picture().Assign(panel->Bitmap());
  ScB->SetParent(panel);
}

void TMZObjDlg::setctrl(TMZControl* control) {
  Link(control_, static_cast<TControl*>(control));
  ScB->setcontrol(control);
}

void TMZObjDlg::ScBMove(TObject*, int, int, int) {
  if (!control_) return;
  // Without this, each SetValue below would run posxChange through posx or posy. The control's
  // bounds would then be set from half-updated fields.
  fieldsMove_ = false;
  posx->SetValue(control_->Left());
  posy->SetValue(control_->Top());
  posw->SetValue(control_->Width());
  posh->SetValue(control_->Height());
  fieldsMove_ = true;
}

void TMZObjDlg::posxChange(TObject*) {
  if (!fieldsMove_ || !control_) return;
  control_->SetBounds(posx->Value(), posy->Value(), posw->Value(), posh->Value());
  // Refitting ScB keeps the box round the control's new bounds.
  ScB->setcontrol(control_);
}

void TMZObjDlg::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == panel_) {
      panel_ = nullptr;
      BringBoxHome();
    }
    if (component == control_) control_ = nullptr;
  }
  TForm::Notification(component, operation);
}

void openDsg() {
  // A second call does nothing while a dialog exists, so repeated start-up calls share one dialog.
  if (MZObjDlg) return;
  MZObjDlg = new TMZObjDlg(Application);
  SetSkinObjectDialog(MZObjDlg);
  SetSkinDesignMode(true);
  MZObjDlg->Show();
}

bool StartSkinDesignMode(const std::string& firstParameter, TUnlinkedControl unlinked) {
  // The test is exact: any other first parameter leaves design mode off and creates nothing.
  if (firstParameter != "designing") return false;
  openDsg();
  // This runs on every successful call, even when the dialog already existed, so the latest
  // caller's choice wins.
  MZObjDlg->ScB->SetEnablesUnlinked(unlinked == TUnlinkedControl::Enabled);
  return true;
}

void InitSkinDesignMode(TUnlinkedControl unlinked) {
  // Without an application no parameter is read, and design mode stays off.
  StartSkinDesignMode(Application ? Application->ParamStr(1) : std::string(), unlinked);
}
