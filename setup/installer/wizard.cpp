#include "setup/installer/wizard.h"

#include <optional>

#include "library/DefaultSkin.h"
#include "library/KrFiles.h"
#include "library/MZDesign.h"
#include "library/links.h"
#include "platform/core/StringList.h"
#include "platform/system/FileOps.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FolderDialog.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichEdit.h"
#include "setup/installer/Fmxinst.h"
#include "setup/installlog/strfn.h"
#include "setup/payload/Payload.h"

TForm3* Form3 = nullptr;

namespace {

constexpr int kWidth = 459, kHeight = 365, kHeaderHeight = 50;
constexpr int kPageHeight = kHeight - kHeaderHeight;
constexpr int kButtonTop = kPageHeight - 40;
constexpr int64_t kLeastMegabytes = 100;
constexpr TColor kWizardColor = 0x808040;

TLabel* AddLabel(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top,
                 const std::string& caption, bool bold = false) {
  auto* label = new TLabel(owner);
  label->SetName(name);
  label->SetParent(parent);
  label->SetBounds(left, top, kWidth - 2 * left, 18);
  label->SetCaption(caption);
  label->SetTransparent(true);
  label->Font().SetColor(clWhite);
  if (bold) label->Font().SetStyle(fsBold);
  return label;
}

TRichEdit* AddText(TComponent* owner, TWinControl* parent, const std::string& name, int height) {
  auto* text = new TRichEdit(owner);
  text->SetName(name);
  text->SetParent(parent);
  text->SetBounds(12, 8, kWidth - 24, height);
  return text;
}

TCheckBox* AddCheck(TComponent* owner, TWinControl* parent, const std::string& name, int top,
                    const std::string& caption, bool checked) {
  auto* box = new TCheckBox(owner);
  box->SetName(name);
  box->SetParent(parent);
  box->SetBounds(20, top, kWidth - 40, 20);
  box->SetCaption(caption);
  box->SetChecked(checked);
  return box;
}

}  // namespace

bool IsUninstallParameter(const std::string& parameter) {
  std::string text = TrimLeadingBlanks(parameter) + std::string(18, ' ');
  return text[0] == 'u' || text[0] == 'U';
}

TForm3::TForm3(TComponent* owner) : TForm(owner) {
  FreeSpace = [](const std::string& path, std::string* mountPoint) { return FreeBytes(path, mountPoint); };
  EndProgram = [] {
    if (Application && Application->MainForm()) Application->MainForm()->Close();
  };
  ProgramFolder = selfdir();
  BeginLoad();
  BuildLayout();
  EndLoad();
  FormCreate();
}

TForm3::~TForm3() { SetRemoveReport(nullptr); }

void TForm3::BuildLayout() {
  SetName("Form3");
  SetCaption("Instalace");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetColor(kWizardColor);
  SetBounds(0, 0, kWidth, kHeight);
  Panel2 = new TPanel(this);
  Panel2->SetName("Panel2");
  Panel2->SetParent(this);
  Panel2->SetBounds(0, 0, kHeaderHeight, kHeaderHeight);
  Panel2->SetBevelOuter(bvNone);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetParent(Panel2);
  Image1->SetBounds(9, 9, 32, 32);
  titl = new TRichEdit(this);
  titl->SetName("titl");
  titl->SetParent(this);
  titl->SetBounds(kHeaderHeight, 0, kWidth - kHeaderHeight, kHeaderHeight);
  BuildPages();
  OnShow = [this](TObject*) { FormShow(); };
  OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !installing_; };
}

TAlphaButton* TForm3::AddNavButton(TPanel* page, const std::string& name, const std::string& caption,
                                   int left, int target) {
  static TMButtonDesigner* look = nullptr;
  auto* button = new TAlphaButton(this);
  button->SetName(name);
  button->SetParent(page);
  button->SetLeft(left);
  button->SetTop(kButtonTop);
  button->SetCaption(caption);
  button->SetTag(target);
  DefaultSkin::ApplyFont(button->Font());
  if (!look) {
    look = new TMButtonDesigner(Application ? static_cast<TComponent*>(Application) : nullptr);
    DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  }
  button->SetDsg(look);
  button->OnClick = [this](TObject* sender) { backClick(sender); };
  return button;
}

void TForm3::BuildPages() {
  for (int i = 0; i < kWizardPages; ++i) {
    auto* page = new TPanel(this);
    page->SetName("page" + std::to_string(i));
    page->SetParent(this);
    page->SetBounds(0, kHeaderHeight, kWidth, kPageHeight);
    page->SetBevelOuter(bvNone);
    page->SetColor(kWizardColor);
    page->SetVisible(false);
    panels.push_back(page);
  }
  int textHeight = kButtonTop - 20;
  // welcome
  RichEdit1 = AddText(this, panels[pgWelcome], "RichEdit1", textHeight);
  AddNavButton(panels[pgWelcome], "welcomeNext", "Další", 260, pgDestination);
  AddNavButton(panels[pgWelcome], "welcomeCancel", "Storno", 360, kCancelPage);
  // destination
  RichEdit4 = AddText(this, panels[pgDestination], "RichEdit4", 150);
  diskinfo = AddLabel(this, panels[pgDestination], "diskinfo", 12, 168, "", true);
  diskinfo->SetAlignment(taCenter);
  SFolder = new TEdit(this);
  SFolder->SetName("SFolder");
  SFolder->SetParent(panels[pgDestination]);
  SFolder->SetBounds(12, 196, kWidth - 64, 22);
  SFolder->SetReadOnly(true);
  SFolderBtn1 = AddNavButton(panels[pgDestination], "SFolderBtn1", "...", kWidth - 48, pgDestination);
  SFolderBtn1->SetTop(196);
  SFolderBtn1->SetWidth(36);
  SFolderBtn1->OnClick = [this](TObject* sender) { SFolderBtn1Click(sender); };
  AddNavButton(panels[pgDestination], "destinationBack", "Zpět", 160, pgWelcome);
  SpeedButton8 = AddNavButton(panels[pgDestination], "SpeedButton8", "Další", 260, pgOptions);
  AddNavButton(panels[pgDestination], "destinationCancel", "Storno", 360, kCancelPage);
  // options
  RichEdit3 = AddText(this, panels[pgOptions], "RichEdit3", 150);
  IcoToStart = AddCheck(this, panels[pgOptions], "IcoToStart", 176, "Umístit ikony do nabídky START", true);
  IcoToStart->OnClick = [this](TObject* sender) { IcoToStartClick(sender); };
  IcoToDesktop =
      AddCheck(this, panels[pgOptions], "IcoToDesktop", 204, "Umístit ikony do nabídky na plochu", false);
  AddNavButton(panels[pgOptions], "optionsBack", "Zpět", 160, pgDestination);
  AddNavButton(panels[pgOptions], "optionsNext", "Další", 260, pgSummary);
  AddNavButton(panels[pgOptions], "optionsCancel", "Storno", 360, kCancelPage);
  // summary
  AddLabel(this, panels[pgSummary], "summaryHeading", 12, 8, "Start instalace", true);
  AddLabel(this, panels[pgSummary], "summaryLine", 12, 30,
           "Tlačítkem [Dokončit] spustíte instalaci programu");
  Memo2 = new TMemo(this);
  Memo2->SetName("Memo2");
  Memo2->SetParent(panels[pgSummary]);
  Memo2->SetBounds(12, 56, kWidth - 24, kButtonTop - 68);
  AddNavButton(panels[pgSummary], "summaryBack", "Zpět", 160, pgOptions);
  SpeedButton14 = AddNavButton(panels[pgSummary], "SpeedButton14", "Dokončit", 260, pgProgress);
  SpeedButton14->OnClick = [this](TObject* sender) { SpeedButton14Click(sender); };
  AddNavButton(panels[pgSummary], "summaryCancel", "Storno", 360, kCancelPage);
  // progress
  RxRichEdit1 = AddText(this, panels[pgProgress], "RxRichEdit1", 160);
  Promess = AddLabel(this, panels[pgProgress], "Promess", 12, 180, "");
  Gauge1 = new TGauge(this);
  Gauge1->SetName("Gauge1");
  Gauge1->SetParent(panels[pgProgress]);
  Gauge1->SetBounds(12, 204, kWidth - 24, 20);
  ProMB = AddLabel(this, panels[pgProgress], "ProMB", 12, 232, "0.00 MB");
  // finish
  RxRichEdit2 = AddText(this, panels[pgFinish], "RxRichEdit2", 170);
  finishNote = AddLabel(this, panels[pgFinish], "finishNote", 12, 184, "", true);
  opendoc = AddCheck(this, panels[pgFinish], "opendoc", 212, "Otevřít manuál", true);
  SpeedButton17 = AddNavButton(panels[pgFinish], "SpeedButton17", "Zavřít", 360, pgFinish);
  SpeedButton17->OnClick = [this](TObject* sender) { SpeedButton17Click(sender); };
  // uninstall
  Unmess = AddLabel(this, panels[pgUninstall], "Unmess", 12, 4, "", true);
  unrx = AddText(this, panels[pgUninstall], "unrx", 150);
  unrx->SetTop(26);
  AddLabel(this, panels[pgUninstall], "undirLabel", 12, 182, "Adresář:");
  undir = AddLabel(this, panels[pgUninstall], "undir", 80, 182, "");
  stuninst = AddLabel(this, panels[pgUninstall], "stuninst", 12, 204, "");
  Gauge2 = new TGauge(this);
  Gauge2->SetName("Gauge2");
  Gauge2->SetParent(panels[pgUninstall]);
  Gauge2->SetBounds(12, 226, kWidth - 24, 16);
  SpeedButton18 = AddNavButton(panels[pgUninstall], "SpeedButton18", "Odinstalovat", 12, pgUninstall);
  SpeedButton16 = AddNavButton(panels[pgUninstall], "SpeedButton16", "Odinstalovat", 260, pgUninstall);
  for (TAlphaButton* button : {SpeedButton18, SpeedButton16})
    button->OnClick = [this](TObject* sender) { SpeedButton18Click(sender); };
  AddNavButton(panels[pgUninstall], "uninstallCancel1", "Storno", 110, kCancelPage);
  AddNavButton(panels[pgUninstall], "uninstallCancel2", "Storno", 360, kCancelPage);
  closeUninstall = AddNavButton(panels[pgUninstall], "closeUninstall", "Zavřít", 360, kCancelPage);
  closeUninstall->SetVisible(false);
  for (TRichEdit* text : {RichEdit1, RichEdit4, RichEdit3, RxRichEdit1, RxRichEdit2, unrx})
    text->OnURLClick = [this](TObject* sender, const std::string& link) { RichEdit1URLClick(sender, link); };
}

void TForm3::FormCreate() {
  SelectPage(pgWelcome);
  SetRemoveReport(nullptr);
  SpeedButton8->SetEnabled(TestDisk());
}

void TForm3::SetPayload(const TPayload* payload) {
  payload_ = payload;
  if (payload_) product_ = payload_->product;
  UpdateTexts();
}

// The payload's texts into the pages that show them.
void TForm3::UpdateTexts() {
  if (!payload_) return;
  const std::pair<TRichEdit*, int> pages[] = {
      {titl, sbTitle},           {RichEdit1, sbWelcome},  {RichEdit4, sbDestination}, {RichEdit3, sbOptions},
      {RxRichEdit1, sbProgress}, {RxRichEdit2, sbFinish}, {unrx, sbUninstall}};
  for (const auto& [edit, block] : pages) {
    const TRichTextBlock& text = payload_->texts[static_cast<size_t>(block)];
    if (!text.loaded) continue;
    edit->SetBackgroundColor(text.color);
    edit->LoadRtf(text.rtf);
  }
  if (payload_->texts[sbTitle].loaded) Panel2->SetColor(payload_->texts[sbTitle].color);
}

void TForm3::FormShow() {
  backClick(nullptr);
  SFolder->SetText(UpdatePath(dirs_.ProgramFilesDir() + "/" + product_, ""));
  if (uninstall_) SelectPage(pgUninstall);
}

void TForm3::SelectPage(int page) {
  activePage_ = page;
  for (int i = 0; i < kWizardPages; ++i) panels[static_cast<size_t>(i)]->SetVisible(i == page);
}

// The header image list holds no pictures of its own: the header shows the page's colour mark.
void TForm3::ShowHeaderPicture(int page) {
  TBitmap& picture = Image1->Picture();
  picture.SetSize(32, 32);
  picture.Canvas().Brush().SetColor(clWhite);
  picture.Canvas().FillRect({0, 0, 32, 32});
  picture.Canvas().Brush().SetColor(kWizardColor);
  picture.Canvas().FillRect({4, 4 + page, 28, 8 + 2 * page});
  Image1->Invalidate();
}

void TForm3::backClick(TObject* Sender) {
  int target = Sender ? static_cast<int>(static_cast<TComponent*>(Sender)->Tag()) : pgWelcome;
  ShowHeaderPicture(std::max(target, 0));
  if (target < 0) {
    EndProgram();
    return;
  }
  SelectPage(target);
  if (target == pgDestination) SpeedButton8->SetEnabled(TestDisk());
  if (target == pgSummary) BuildSummary();
}

std::string TForm3::TargetDrive() const {
  std::string mountPoint;
  FreeSpace(TargetFolder(), &mountPoint);
  return mountPoint;
}

std::string TForm3::TargetFolder() const { return SFolder ? SFolder->Text() : ""; }

int64_t TForm3::FreeMegabytes() const {
  int64_t bytes = FreeSpace(TargetFolder(), nullptr);
  return bytes < 0 ? 0 : bytes / 1000000;
}

bool TForm3::TestDisk() {
  int64_t megabytes = FreeMegabytes();
  std::string text = "Disk [" + TargetDrive() + "]:   Free space - " + std::to_string(megabytes) + " MB";
  bool enough = megabytes >= kLeastMegabytes;
  if (!enough) text += "  !!!Disk is full!!!";
  diskinfo->SetCaption(text);
  return enough;
}

void TForm3::SFolderBtn1Click(TObject*) {
  std::string chosen = TargetFolder();
  if (!SelectDirectory("Cílový adresář", "", chosen)) return;
  std::string old = SFolder->Text();
  SFolder->SetText(UpdatePath(chosen, "/" + product_));
  installFolder_ = SFolder->Text();
  SpeedButton8->SetEnabled(TestDisk());
  if (!SpeedButton8->Enabled()) SFolder->SetText(old);
}

void TForm3::IcoToStartClick(TObject*) { IcoToStart->SetCheckedWithoutClick(true); }

void TForm3::BuildSummary() {
  auto yesNo = [](bool value) { return std::string(value ? "yes" : "no"); };
  Memo2->Clear();
  Memo2->Add("Install to drive: [" + TargetDrive() + "] - " + std::to_string(FreeMegabytes()) + " MB free ");
  Memo2->Add("Base directory: " + SFolder->Text());
  Memo2->Add("");
  Memo2->Add("Icons to menu START : " + yesNo(IcoToStart->Checked()));
  Memo2->Add("Icons at desktop    : " + yesNo(IcoToDesktop->Checked()));
  installFolder_ = TrimLeadingBlanks(SFolder->Text());
}

void TForm3::SpeedButton14Click(TObject*) {
  // One installation only: the button pumps messages, and a second click or a close must not
  // start another or cut this one short.
  if (installing_ || !payload_) return;
  installing_ = true;
  SpeedButton14->SetEnabled(false);
  SelectPage(pgProgress);
  ProcessMessages();
  TInstallEngine engine(*payload_, dirs_, *this);
  std::string error =
      engine.Install(SFolder->Text(), installFolder_, IcoToStart->Checked(), IcoToDesktop->Checked());
  manualPath_ = engine.ManualPath();
  installing_ = false;
  FinishInstall(error, engine.Failures());
}

void TForm3::FinishInstall(const std::string& error, int failures) {
  if (!error.empty()) ShowErrorBox(error, "Instalace");
  finishNote->SetCaption(failures == 0 ? "" : "Nenainstalováno souborů: " + std::to_string(failures));
  SelectPage(pgFinish);
}

void TForm3::SpeedButton17Click(TObject*) {
  Hide();
  if (opendoc->Checked() && !manualPath_.empty()) OpenURL(nullptr, manualPath_, true);
  EndProgram();
}

void TForm3::RichEdit1URLClick(TObject*, const std::string& URLText) {
  if (URLText.find("mailto:") != std::string::npos)
    MailTo(this, RemoveText(URLText, "mailto:"));
  else
    OpenURL(this, URLText, false);
}

bool TForm3::StartUninstall() {
  SelectPage(pgUninstall);
  TUninstallView& view = *this;
  uninstall_ = std::make_unique<TUninstallMode>(view);
  if (!uninstall_->StartUninstall(ProgramFolder)) {
    if (Application)
      Application->MessageBox(
          "Program není nainstalován: protokol instalace nebyl nalezen ve složce " + ProgramFolder + "config",
          "Odinstalace", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!uninstall_->UninstallText().empty()) unrx->LoadRtf(uninstall_->UninstallText());
  Show();
  SelectPage(pgUninstall);
  Gauge2->SetMaxValue(uninstall_->Log().Count());
  undir->SetCaption(uninstall_->InstallFolder());
  return true;
}

void TForm3::SpeedButton18Click(TObject*) {
  if (!uninstall_ || installing_) return;
  installing_ = true;
  SpeedButton18->SetEnabled(false);
  SpeedButton16->SetEnabled(false);
  std::optional<std::string> home = ProcessEnvironment()("HOME");
  int errors = uninstall_->Uninstall(home.value_or("/"));
  installing_ = false;
  // Errors stay on the page until the user closes it.
  if (errors == 0) {
    EndProgram();
    return;
  }
  closeUninstall->SetVisible(true);
}

void TForm3::ShowLogLine(const std::string& line) { Promess->SetCaption(line); }

void TForm3::ShowGauge(int position, int maximum) {
  Gauge1->SetMaxValue(maximum);
  Gauge1->SetProgress(position);
}

void TForm3::ShowMegabytes(const std::string& text) { ProMB->SetCaption(text); }

void TForm3::ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

void TForm3::SetTitle(const std::string& text) {
  titl->Clear();
  titl->AddLine(text);
  ProcessMessages();
}

void TForm3::SetPhase(const std::string& text) { Unmess->SetCaption(text); }

void TForm3::ShowUninstallProgress(const std::string& text, int value) {
  Gauge2->SetProgress(value);
  stuninst->SetCaption(" " + text);
}

void TForm3::SetStatus(const std::string& text) { stuninst->SetCaption(text); }

void TForm3::AddTextLine(const std::string& line) { unrx->AddLine(line); }
