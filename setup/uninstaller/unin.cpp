/*
 * Builds the uninstaller's dialog and serves as the view that the TUninstaller engine reports
 * through. The constructor makes the key store and the engine, handing the engine this form as its
 * view. It then creates the controls, places them from a constant table, and calls FormCreate.
 * FormCreate loads the install log and either disables Uninstall with a reason or shows the
 * install root. During Uninstall the engine calls back into SetBar, Tick, SetLabel1,
 * ProcessMessages and Wait to show its progress.
 */
#include "setup/uninstaller/unin.h"

#include "library/DefaultSkin.h"
#include "library/KrFiles.h"
#include "platform/system/RegistryStore.h"
#include "platform/system/XdgFolders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"

TForm6* Form6 = nullptr;

namespace {

constexpr int kWidth = 347, kHeight = 229;
constexpr int kMargin = 16, kLabelRight = 320, kLabelHeight = 20;
constexpr int kProgramLeft = 130, kHeadingTop = 10, kFolderTop = 36;
// One row a step: its check box, its progress bar beside it.
constexpr int kFirstStepTop = 70, kStepPitch = 30, kCheckWidth = 170, kCheckHeight = 20;
// A bar is 4 pixels shorter than its check box, so a drop of 2 centres it in the row: 2 + 16 + 2 =
// 20.
constexpr int kBarLeft = 190, kBarDrop = 2, kBarWidth = 140, kBarHeight = 16;
constexpr int kButtonTop = 180, kCancelLeft = 150, kUninstallLeft = 245, kButtonWidth = 85,
              kButtonHeight = 28;

// Every label ends at kLabelRight, so the width depends on its left edge: Label1 at 130 is 190
// wide.
constexpr Placement Label(std::string_view name, int left, int top) {
  return {name, "", alNone, left, top, kLabelRight - left, kLabelHeight};
}

// Row n's top is 70 + 30·n, so row 2 sits at 130.
constexpr Placement Step(std::string_view check, int row) {
  return {check, "", alNone, kMargin, kFirstStepTop + kStepPitch * row, kCheckWidth, kCheckHeight};
}

// The bar beside row 1 gets top 70 + 30 + 2 = 102.
constexpr Placement StepBar(std::string_view bar, int row) {
  return {bar, "", alNone, kBarLeft, kFirstStepTop + kStepPitch * row + kBarDrop, kBarWidth, kBarHeight};
}

// The names here must match the ones BuildLayout gives its controls.
constexpr Placement kLayout[] = {
    Label("Label3", kMargin, kHeadingTop),
    Label("Label1", kProgramLeft, kHeadingTop),
    Label("Label2", kMargin, kFolderTop),
    Step("cb1", 0),
    StepBar("pr1", 0),
    Step("cb2", 1),
    StepBar("pr2", 1),
    Step("cb3", 2),
    StepBar("pr3", 2),
    {"SpeedButton1", "", alNone, kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight},
    {"SpeedButton2", "", alNone, kUninstallLeft, kButtonTop, kButtonWidth, kButtonHeight},
};

TLabel* AddLabel(TForm* form, const std::string& name, const std::string& caption) {
  auto* label = new TLabel(form);
  label->SetName(name);
  label->SetCaption(caption);
  label->Font().SetSize(11);
  return label;
}

}  // namespace

// An empty programFolder falls back to selfdir() and an empty storeFile to the user's store file.
// store_ is built here, before the body hands *store_ to the engine.
TForm6::TForm6(TComponent* owner, const std::string& programFolder, const std::string& storeFile)
    : TForm(owner),
      programFolder_(programFolder.empty() ? selfdir() : programFolder),
      store_(
          std::make_unique<TRegistryStore>(storeFile.empty() ? TRegistryStore::UserStoreFile() : storeFile)) {
  // The view base is private, so the conversion is made inside the class, where that base is
  // accessible.
  TUninstallerView& view = *this;
  engine_ = std::make_unique<TUninstaller>(*store_, view, UserXdgFolders());
  BeginLoad();
  BuildLayout();
  EndLoad();
  // FormCreate writes to Label1, Label2 and SpeedButton2, so it runs only after BuildLayout has
  // created them.
  FormCreate();
}

TForm6::~TForm6() = default;

void TForm6::BuildLayout() {
  SetName("Form6");
  SetCaption("Form6");
  SetBorderStyle(bsDialog);
  SetColor(DefaultSkin::DialogFace);
  SetBounds(0, 0, kWidth, kHeight);
  TLabel* heading = AddLabel(this, "Label3", "UNINSTALL:");
  heading->Font().SetColor(DefaultSkin::DialogWarning);
  heading->Font().SetStyle(fsBold);
  Label1 = AddLabel(this, "Label1", "Label1");
  Label2 = AddLabel(this, "Label2", "Label2");
  // The three steps are numbered from 1 in the names cb1..cb3 and pr1..pr3, matching kLayout and
  // the 1..3 that Tick and SetBar take.
  const char* captions[] = {"Remove files", "Delete links", "Remove registry entries"};
  // These pointers to the member fields let the loop store each new control in its field.
  TCheckBox** boxes[] = {&cb1, &cb2, &cb3};
  TGauge** bars[] = {&pr1, &pr2, &pr3};
  for (int i = 0; i < 3; ++i) {
    auto* box = new TCheckBox(this);
    box->SetName("cb" + std::to_string(i + 1));
    box->SetCaption(captions[i]);
    *boxes[i] = box;
    auto* bar = new TGauge(this);
    bar->SetName("pr" + std::to_string(i + 1));
    *bars[i] = bar;
  }
  SpeedButton1 = new TButton(this);
  SpeedButton1->SetName("SpeedButton1");
  SpeedButton1->SetCaption("Cancel");
  SpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };
  SpeedButton2 = new TButton(this);
  SpeedButton2->SetName("SpeedButton2");
  SpeedButton2->SetCaption("Uninstall");
  SpeedButton2->OnClick = [this](TObject* sender) { SpeedButton2Click(sender); };
  // Placement runs last, once every control named in kLayout exists.
  PlaceControls(*this, kLayout);
}

void TForm6::FormCreate() {
  // logFound_ is kept so that SpeedButton2Click can refuse to run without a log.
  logFound_ = engine_->LoadLog(programFolder_);
  if (!logFound_) {
    // Nothing to remove: say so rather than tick steps that did nothing.
    Label2->SetCaption("Instalační protokol nebyl nalezen.");
    SpeedButton2->SetEnabled(false);
    return;
  }
  Label1->SetCaption(engine_->Program());
  // A non-empty refusal means the engine will delete nothing. The button is disabled and the
  // reason is shown both in Label2 and in a message box.
  if (!engine_->Refusal().empty()) {
    // Nothing will be deleted: the reason is the one thing worth showing.
    std::string text = "Nelze odinstalovat: " + engine_->Refusal();
    Label2->SetCaption(text);
    SpeedButton2->SetEnabled(false);
    // The message box appears only when a global Application exists.
    if (Application)
      Application->MessageBox(text + ". Nothing was deleted.", "uninstall", MB_OK | MB_ICONWARNING);
    return;
  }
  Label2->SetCaption(engine_->InstallRoot());
}

void TForm6::SpeedButton2Click(TObject*) {
  if (!logFound_) return;
  // The button is disabled before the engine runs, because the engine's ProcessMessages calls
  // could otherwise deliver a second click.
  SpeedButton2->SetEnabled(false);
  // When Uninstall fails, the window stays open with the button disabled.
  if (!engine_->Uninstall()) return;
  if (Application) Application->MessageBox("Complette", Caption());
  Close();
}

// Bars 1..3 map to pr1..pr3; any other number is ignored.
void TForm6::SetBar(int bar, int value) {
  TGauge* bars[] = {pr1, pr2, pr3};
  if (bar >= 1 && bar <= 3) bars[bar - 1]->SetProgress(value);
}

void TForm6::Tick(int box) {
  TCheckBox* boxes[] = {cb1, cb2, cb3};
  // The box is ticked without raising its click handler.
  if (box >= 1 && box <= 3) boxes[box - 1]->SetCheckedWithoutClick(true);
}

void TForm6::SetLabel1(const std::string& text) { Label1->SetCaption(text); }

void TForm6::ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

void TForm6::Wait(int milliseconds) {
  // With Quick set, the pause is skipped entirely.
  if (!Quick) TUninstallerView::Wait(milliseconds);
}
