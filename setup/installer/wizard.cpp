/*
 * Builds and drives the installer's window, TForm3. The header, one panel per kPageNames entry and
 * all their controls are made in code and placed by fixed coordinates. Navigation keys carry their
 * target page in Tag, and a negative target ends the program. The destination page checks free
 * space and the folder before Next is enabled, and the summary's finish key runs TInstallEngine
 * with the form as its progress view. In uninstall mode the form is the TUninstallView of
 * TUninstallMode. The installing_ flag is shared by install, uninstall and the close query, so
 * neither runs twice or is closed midway.
 */
#include "setup/installer/wizard.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "library/DefaultSkin.h"
#include "library/KrFiles.h"
#include "library/MZDesign.h"
#include "library/links.h"
#include "platform/core/Paths.h"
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
#include "platform/ui/Placement.h"
#include "platform/ui/RichEdit.h"
#include "setup/installer/Fmxinst.h"
#include "setup/installlog/SetupNames.h"
#include "setup/installlog/strfn.h"
#include "setup/payload/Payload.h"

TForm3* Form3 = nullptr;

namespace {

constexpr int kWidth = 459, kHeight = 365, kHeaderHeight = 50;
// 365 - 50 = 315 pixels for each page below the header.
constexpr int kPageHeight = kHeight - kHeaderHeight;
// 315 - 40 = 275: the row of navigation keys, measured inside the page.
constexpr int kButtonTop = kPageHeight - 40;
// Compared with decimal megabytes (bytes / 1,000,000) in TestDisk.
constexpr int64_t kLeastMegabytes = 100;
// (50 - 32) / 2 = 9, which centres the 32-pixel picture in the 50-pixel header.
constexpr int kPicture = 32, kPictureInset = (kHeaderHeight - kPicture) / 2;
// Texts, captions and fields keep a margin on both sides; check boxes sit a little further in.
constexpr int kMargin = 12, kRowWidth = kWidth - 2 * kMargin, kCheckLeft = 20;
constexpr int kTextTop = 8;
constexpr int kLabelHeight = 18, kCheckHeight = 20, kEditHeight = 22;
// The navigation keys along the bottom of a page.
constexpr int kBackLeft = 160, kNextLeft = 260, kCancelLeft = 360;

// Auto size is off so the size given by the layout holds; the label is transparent so it takes the
// page's colour.
TLabel* AddLabel(TComponent* owner, const std::string& name, const std::string& caption, bool bold = false) {
  auto* label = new TLabel(owner);
  label->SetName(name);
  label->SetAutoSize(false);
  label->SetCaption(caption);
  label->SetTransparent(true);
  label->Font().SetColor(DefaultSkin::InstallerText);
  if (bold) label->Font().SetStyle(fsBold);
  return label;
}

TRichEdit* AddText(TComponent* owner, const std::string& name) {
  auto* text = new TRichEdit(owner);
  text->SetName(name);
  return text;
}

TCheckBox* AddCheck(TComponent* owner, const std::string& name, const std::string& caption, bool checked) {
  auto* box = new TCheckBox(owner);
  box->SetName(name);
  box->SetCaption(caption);
  box->SetChecked(checked);
  return box;
}

// A caption from left to the page's right margin.
Placement Label(std::string_view name, std::string_view page, int left, int top) {
  // Example: left 80 gives width 459 - 12 - 80 = 367.
  return {name, page, alNone, left, top, kWidth - kMargin - left, kLabelHeight};
}

// A field across the page between the margins.
Placement Row(std::string_view name, std::string_view page, int top, int height) {
  return {name, page, alNone, kMargin, top, kRowWidth, height};
}

Placement Check(std::string_view name, std::string_view page, int top) {
  // Indented 20 on both sides: width 459 - 40 = 419.
  return {name, page, alNone, kCheckLeft, top, kWidth - 2 * kCheckLeft, kCheckHeight};
}

// Every key takes the skin's button size and sits on the kButtonTop row.
Placement Key(std::string_view name, std::string_view page, int left) {
  const TPoint key = DefaultSkin::LookSize(DefaultSkin::Look::Button);
  return {name, page, alNone, left, kButtonTop, key.X, key.Y};
}

// Listed in the order of the pg constants, because PlaceLayout and SelectPage look pages up by
// those indices.
constexpr std::string_view kPageNames[kWizardPages] = {"page0", "page1", "page2", "page3", "page4", "page5",
                                                       "page6", "page7", "page8", "page9", "page10"};

}  // namespace

// The 18 padding blanks make text[0] exist even for an empty or all-blank parameter, which then
// gives false. Any parameter whose first non-blank letter is u or U counts, for example "
// Uninstall".
bool IsUninstallParameter(const std::string& parameter) {
  std::string text = TrimLeadingBlanks(parameter) + std::string(18, ' ');
  return text[0] == 'u' || text[0] == 'U';
}

TForm3::TForm3(TComponent* owner) : TForm(owner) {
  // Kept as replaceable members, so the disk checks and the program's end go through these two
  // calls.
  FreeSpace = [](const std::string& path, std::string* mountPoint) { return FreeBytes(path, mountPoint); };
  EndProgram = [] {
    if (Application && Application->MainForm()) Application->MainForm()->Close();
  };
  // Taken before the layout is built; StartUninstall looks for the log under it.
  ProgramFolder = selfdir();
  BeginLoad();
  BuildLayout();
  EndLoad();
  // Runs after EndLoad because it uses SpeedButton8 and diskinfo, which BuildLayout makes.
  FormCreate();
}

// No remove report is left set once the form is gone.
TForm3::~TForm3() { SetRemoveReport(nullptr); }

void TForm3::BuildLayout() {
  SetName("Form3");
  SetCaption("Instalace");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetColor(DefaultSkin::InstallerFace);
  SetBounds(0, 0, kWidth, kHeight);
  Panel2 = new TPanel(this);
  Panel2->SetName("Panel2");
  Panel2->SetBevelOuter(bvNone);
  Image1 = new TImage(this);
  Image1->SetName("Image1");
  titl = new TRichEdit(this);
  titl->SetName("titl");
  BuildPages();
  PlaceLayout();
  OnShow = [this](TObject*) { FormShow(); };
  // While installing or uninstalling, the window refuses to close.
  OnCloseQuery = [this](TObject*, bool& canClose) { canClose = !installing_; };
}

// Every key shares one designer, made on the first call and owned by Application when there is
// one. A key's click goes to backClick with its Tag as the target, unless a handler set after this
// call replaces it.
TAlphaButton* TForm3::AddNavButton(const std::string& name, const std::string& caption, int target) {
  static TMButtonDesigner* look = nullptr;
  auto* button = new TAlphaButton(this);
  button->SetName(name);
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
  for (std::string_view name : kPageNames) {
    auto* page = new TPanel(this);
    page->SetName(std::string(name));
    page->SetBevelOuter(bvNone);
    page->SetColor(DefaultSkin::InstallerFace);
    // Hidden until SelectPage shows it.
    page->SetVisible(false);
    panels.push_back(page);
  }
  // welcome
  RichEdit1 = AddText(this, "RichEdit1");
  AddNavButton("welcomeNext", "Další", pgDestination);
  AddNavButton("welcomeCancel", "Storno", kCancelPage);
  // destination
  RichEdit4 = AddText(this, "RichEdit4");
  diskinfo = AddLabel(this, "diskinfo", "", true);
  diskinfo->SetAlignment(taCenter);
  SFolder = new TEdit(this);
  SFolder->SetName("SFolder");
  SFolder->SetReadOnly(true);
  SFolderBtn1 = AddNavButton("SFolderBtn1", "...", pgDestination);
  // Its tag is unused: its own handler replaces the navigation.
  SFolderBtn1->OnClick = [this](TObject* sender) { SFolderBtn1Click(sender); };
  AddNavButton("destinationBack", "Zpět", pgWelcome);
  SpeedButton8 = AddNavButton("SpeedButton8", "Další", pgOptions);
  AddNavButton("destinationCancel", "Storno", kCancelPage);
  // options
  RichEdit3 = AddText(this, "RichEdit3");
  IcoToStart = AddCheck(this, "IcoToStart", "Umístit ikony do nabídky START", true);
  // See IcoToStartClick: a click puts the check back.
  IcoToStart->OnClick = [this](TObject* sender) { IcoToStartClick(sender); };
  IcoToDesktop = AddCheck(this, "IcoToDesktop", "Umístit ikony do nabídky na plochu", false);
  AddNavButton("optionsBack", "Zpět", pgDestination);
  AddNavButton("optionsNext", "Další", pgSummary);
  AddNavButton("optionsCancel", "Storno", kCancelPage);
  // summary
  AddLabel(this, "summaryHeading", "Start instalace", true);
  AddLabel(this, "summaryLine", "Tlačítkem [Dokončit] spustíte instalaci programu");
  Memo2 = new TMemo(this);
  Memo2->SetName("Memo2");
  AddNavButton("summaryBack", "Zpět", pgOptions);
  SpeedButton14 = AddNavButton("SpeedButton14", "Dokončit", pgProgress);
  // The tag names the progress page, but the handler runs the installation and picks the pages
  // itself.
  SpeedButton14->OnClick = [this](TObject* sender) { SpeedButton14Click(sender); };
  AddNavButton("summaryCancel", "Storno", kCancelPage);
  // progress
  RxRichEdit1 = AddText(this, "RxRichEdit1");
  Promess = AddLabel(this, "Promess", "");
  Gauge1 = new TGauge(this);
  Gauge1->SetName("Gauge1");
  ProMB = AddLabel(this, "ProMB", "0.00 MB");
  // finish
  RxRichEdit2 = AddText(this, "RxRichEdit2");
  finishNote = AddLabel(this, "finishNote", "", true);
  opendoc = AddCheck(this, "opendoc", "Otevřít manuál", true);
  SpeedButton17 = AddNavButton("SpeedButton17", "Zavřít", pgFinish);
  SpeedButton17->OnClick = [this](TObject* sender) { SpeedButton17Click(sender); };
  // uninstall
  Unmess = AddLabel(this, "Unmess", "", true);
  unrx = AddText(this, "unrx");
  AddLabel(this, "undirLabel", "Adresář:");
  undir = AddLabel(this, "undir", "");
  stuninst = AddLabel(this, "stuninst", "");
  Gauge2 = new TGauge(this);
  Gauge2->SetName("Gauge2");
  SpeedButton18 = AddNavButton("SpeedButton18", "Odinstalovat", pgUninstall);
  SpeedButton16 = AddNavButton("SpeedButton16", "Odinstalovat", pgUninstall);
  // Both uninstall keys start the same uninstall, and it disables both.
  for (TAlphaButton* button : {SpeedButton18, SpeedButton16})
    button->OnClick = [this](TObject* sender) { SpeedButton18Click(sender); };
  AddNavButton("uninstallCancel1", "Storno", kCancelPage);
  AddNavButton("uninstallCancel2", "Storno", kCancelPage);
  closeUninstall = AddNavButton("closeUninstall", "Zavřít", kCancelPage);
  // Shown only when an uninstall reports errors.
  closeUninstall->SetVisible(false);
  // The links of every rich text go to the same handler.
  for (TRichEdit* text : {RichEdit1, RichEdit4, RichEdit3, RxRichEdit1, RxRichEdit2, unrx})
    text->OnURLClick = [this](TObject* sender, const std::string& link) { RichEdit1URLClick(sender, link); };
}

void TForm3::PlaceLayout() {
  const std::string_view welcome = kPageNames[pgWelcome], destination = kPageNames[pgDestination],
                         options = kPageNames[pgOptions], summary = kPageNames[pgSummary],
                         progress = kPageNames[pgProgress], finish = kPageNames[pgFinish],
                         uninstall = kPageNames[pgUninstall];
  // The folder field leaves room for its key at the right margin.
  const int folderKeyWidth = DefaultSkin::LookSize(DefaultSkin::Look::Button).X;
  // Example: a 75-pixel key gives left 459 - 12 - 75 = 372 and a field width of 372 - 4 - 12 =
  // 356, leaving a 4-pixel gap.
  const int folderKeyLeft = kWidth - kMargin - folderKeyWidth;
  const int folderTop = 196;
  std::vector<Placement> layout = {
      {"Panel2", "", alNone, 0, 0, kHeaderHeight, kHeaderHeight},
      {"Image1", "Panel2", alNone, kPictureInset, kPictureInset, kPicture, kPicture},
      {"titl", "", alNone, kHeaderHeight, 0, kWidth - kHeaderHeight, kHeaderHeight},
  };
  for (std::string_view page : kPageNames)
    layout.push_back({page, "", alNone, 0, kHeaderHeight, kWidth, kPageHeight});
  const Placement pages[] = {
      Row("RichEdit1", welcome, kTextTop, kButtonTop - 20),
      Key("welcomeNext", welcome, kNextLeft),
      Key("welcomeCancel", welcome, kCancelLeft),

      Row("RichEdit4", destination, kTextTop, 150),
      Label("diskinfo", destination, kMargin, 168),
      {"SFolder", destination, alNone, kMargin, folderTop, folderKeyLeft - 4 - kMargin, kEditHeight},
      {"SFolderBtn1", destination, alNone, folderKeyLeft, folderTop, folderKeyWidth,
       DefaultSkin::LookSize(DefaultSkin::Look::Button).Y},
      Key("destinationBack", destination, kBackLeft),
      Key("SpeedButton8", destination, kNextLeft),
      Key("destinationCancel", destination, kCancelLeft),

      Row("RichEdit3", options, kTextTop, 150),
      Check("IcoToStart", options, 176),
      Check("IcoToDesktop", options, 204),
      Key("optionsBack", options, kBackLeft),
      Key("optionsNext", options, kNextLeft),
      Key("optionsCancel", options, kCancelLeft),

      Label("summaryHeading", summary, kMargin, 8),
      Label("summaryLine", summary, kMargin, 30),
      Row("Memo2", summary, 56, kButtonTop - 68),
      Key("summaryBack", summary, kBackLeft),
      Key("SpeedButton14", summary, kNextLeft),
      Key("summaryCancel", summary, kCancelLeft),

      Row("RxRichEdit1", progress, kTextTop, 160),
      Label("Promess", progress, kMargin, 180),
      Row("Gauge1", progress, 204, 20),
      Label("ProMB", progress, kMargin, 232),

      Row("RxRichEdit2", finish, kTextTop, 170),
      Label("finishNote", finish, kMargin, 184),
      Check("opendoc", finish, 212),
      Key("SpeedButton17", finish, kCancelLeft),

      Label("Unmess", uninstall, kMargin, 4),
      Row("unrx", uninstall, 26, 150),
      Label("undirLabel", uninstall, kMargin, 182),
      Label("undir", uninstall, 80, 182),
      Label("stuninst", uninstall, kMargin, 204),
      Row("Gauge2", uninstall, 226, 16),
      Key("SpeedButton18", uninstall, kMargin),
      Key("SpeedButton16", uninstall, kNextLeft),
      Key("uninstallCancel1", uninstall, 110),
      Key("uninstallCancel2", uninstall, kCancelLeft),
      Key("closeUninstall", uninstall, kCancelLeft),
  };
  layout.insert(layout.end(), std::begin(pages), std::end(pages));
  // Each entry places the control of that name within the named parent, or within the form when
  // the parent is "".
  PlaceControls(*this, layout);
}

void TForm3::FormCreate() {
  SelectPage(pgWelcome);
  SetRemoveReport(nullptr);
  // Next on the destination page starts enabled only when TestDisk passes; entering that page
  // checks again.
  SpeedButton8->SetEnabled(TestDisk());
}

void TForm3::SetPayload(const TPayload* payload) {
  payload_ = payload;
  // A null payload keeps the previous product name, and SpeedButton14Click then refuses to
  // install.
  if (payload_) product_ = payload_->product;
  UpdateTexts();
}

// The payload's texts into the pages that show them.
void TForm3::UpdateTexts() {
  if (!payload_) return;
  const std::pair<TRichEdit*, int> pages[] = {
      {titl, sbTitle},           {RichEdit1, sbWelcome},  {RichEdit4, sbDestination}, {RichEdit3, sbOptions},
      {RxRichEdit1, sbProgress}, {RxRichEdit2, sbFinish}, {unrx, sbUninstall}};
  // A block that is not loaded leaves its control's current content and colour.
  for (const auto& [edit, block] : pages) {
    const TRichTextBlock& text = payload_->texts[static_cast<size_t>(block)];
    if (!text.loaded) continue;
    edit->SetBackgroundColor(text.color);
    edit->LoadRtf(text.rtf);
  }
  if (payload_->texts[sbTitle].loaded) Panel2->SetColor(payload_->texts[sbTitle].color);
}

void TForm3::FormShow() {
  // A null sender makes backClick go to the welcome page.
  backClick(nullptr);
  // The default is shown as it stands, not cleaned: a home folder whose name the path rules
  // would change is refused on the destination page like a chosen folder, never installed
  // into under another name.
  std::string programs = dirs_.ProgramFilesDir();
  while (programs.size() > 1 && programs.back() == '/') programs.pop_back();
  SFolder->SetText(programs + "/" + product_);
  // In uninstall mode the uninstall page replaces the welcome page.
  if (uninstall_) SelectPage(pgUninstall);
}

void TForm3::SelectPage(int page) {
  activePage_ = page;
  // Exactly one page is visible at a time.
  for (int i = 0; i < kWizardPages; ++i) panels[static_cast<size_t>(i)]->SetVisible(i == page);
}

// The header image list holds no pictures of its own: the header shows the page's colour mark.
void TForm3::ShowHeaderPicture(int page) {
  TBitmap& picture = Image1->Picture();
  picture.SetSize(kPicture, kPicture);
  picture.Canvas().Brush().SetColor(DefaultSkin::InstallerText);
  picture.Canvas().FillRect({0, 0, kPicture, kPicture});
  picture.Canvas().Brush().SetColor(DefaultSkin::InstallerFace);
  // The bar moves down and grows with the page. Example: page 2 fills (4,6)-(28,12); page 10 fills
  // (4,14)-(28,28).
  picture.Canvas().FillRect({4, 4 + page, 28, 8 + 2 * page});
  Image1->Invalidate();
}

void TForm3::backClick(TObject* Sender) {
  // A key's Tag is its target page; without a sender the target is the welcome page.
  int target = Sender ? static_cast<int>(static_cast<TComponent*>(Sender)->Tag()) : pgWelcome;
  // A negative target draws page 0's mark before the program ends.
  ShowHeaderPicture(std::max(target, 0));
  if (target < 0) {
    EndProgram();
    return;
  }
  SelectPage(target);
  // Entering the destination page checks the disk and the folder again, and names the folder's
  // problem in a box.
  if (target == pgDestination) {
    SpeedButton8->SetEnabled(TestDisk());
    std::string problem = FolderProblem(TargetFolder());
    if (!problem.empty()) ShowErrorBox("Cannot install into " + TargetFolder() + ": " + problem, "Instalace");
  }
  // Rebuilt on each entry, so it shows the current field and check boxes.
  if (target == pgSummary) BuildSummary();
}

std::string TForm3::TargetDrive() const {
  std::string mountPoint;
  // Only the mount point is used; the free byte count is dropped.
  FreeSpace(TargetFolder(), &mountPoint);
  return mountPoint;
}

std::string TForm3::TargetFolder() const { return SFolder ? SFolder->Text() : ""; }

int64_t TForm3::FreeMegabytes() const {
  int64_t bytes = FreeSpace(TargetFolder(), nullptr);
  // A failed query (negative) reads as 0 MB, which TestDisk reports as a full disk. Example:
  // 1,500,000,000 bytes give 1500.
  return bytes < 0 ? 0 : bytes / 1000000;
}

std::string TForm3::FolderProblem(const std::string& folder) const {
  // The field holds what Qt made of the name: a byte that is not UTF-8 came back as U+FFFD.
  if (folder.find("\xEF\xBF\xBD") != std::string::npos)
    return "the folder's name is not UTF-8, so it is shown, and would be installed into, under another name";
  return DestinationProblem(folder);
}

bool TForm3::TestDisk() {
  int64_t megabytes = FreeMegabytes();
  std::string text = "Disk [" + TargetDrive() + "]:   Free space - " + std::to_string(megabytes) + " MB";
  // Both checks must pass; the line names only one reason, a full disk first. Example: 80 MB free
  // reads "Disk is full" whether or not the folder is usable.
  bool enough = megabytes >= kLeastMegabytes;
  bool usable = FolderProblem(TargetFolder()).empty();
  if (!enough)
    text += "  !!!Disk is full!!!";
  else if (!usable)
    text += "  !!!Cannot install here!!!";
  diskinfo->SetCaption(text);
  return enough && usable;
}

void TForm3::SFolderBtn1Click(TObject*) {
  // The dialog opens at the current field's folder.
  std::string chosen = TargetFolder();
  if (!SelectDirectory("Cílový adresář", "", chosen)) return;
  // The chosen folder is taken as it stands: one that the path cleaning would change is
  // refused, never installed into under another name.
  while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
  std::string problem = InstallFolderProblem(chosen);
  // A name the path rules accept must also exist as a folder under that exact name.
  if (problem.empty() && !DirectoryExists(chosen))
    problem =
        "the folder cannot be found under its name as shown (a name that is not UTF-8 is shown otherwise)";
  if (!problem.empty()) {
    ShowErrorBox("Cannot install into " + chosen + ": " + problem, "Instalace");
    return;
  }
  // The old text is kept so the field can go back to it when the new folder fails TestDisk.
  std::string old = SFolder->Text();
  SFolder->SetText(chosen + "/" + product_);
  // Not reverted on failure, but BuildSummary sets it again from the field before the finish key
  // can be reached.
  installFolder_ = SFolder->Text();
  SpeedButton8->SetEnabled(TestDisk());
  if (SpeedButton8->Enabled()) return;
  // Refused like a full disk, but with the system's reason, which the disk line has no room for.
  problem = FolderProblem(SFolder->Text());
  if (!problem.empty()) ShowErrorBox("Cannot install into " + SFolder->Text() + ": " + problem, "Instalace");
  SFolder->SetText(old);
  SpeedButton8->SetEnabled(TestDisk());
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
  // This value, with leading blanks trimmed, is handed to Install as the recorded install folder.
  installFolder_ = TrimLeadingBlanks(SFolder->Text());
}

void TForm3::SpeedButton14Click(TObject*) {
  // One installation only: the button pumps messages, and a second click or a close must not
  // start another or cut this one short.
  if (installing_ || !payload_) return;
  // Set, and the key disabled, before any messages are pumped.
  installing_ = true;
  SpeedButton14->SetEnabled(false);
  SelectPage(pgProgress);
  // Lets the progress page paint before the long install call.
  ProcessMessages();
  // The form itself receives the engine's log lines, gauge and megabyte counter.
  TInstallEngine engine(*payload_, dirs_, *this);
  std::string error =
      engine.Install(SFolder->Text(), installFolder_, IcoToStart->Checked(), IcoToDesktop->Checked());
  // Kept for the finish page's close key, which may open the manual.
  manualPath_ = engine.ManualPath();
  // Cleared before the finish page, so the window can close again.
  installing_ = false;
  FinishInstall(error, engine.Failures());
}

void TForm3::FinishInstall(const std::string& error, int failures) {
  if (!error.empty()) ShowErrorBox(error, "Instalace");
  // The count of entries not installed shows only when there are some.
  finishNote->SetCaption(failures == 0 ? "" : "Nenainstalováno souborů: " + std::to_string(failures));
  SelectPage(pgFinish);
}

void TForm3::SpeedButton17Click(TObject*) {
  Hide();
  // Hidden first; the manual opens only when the box is checked and the engine gave a path.
  if (opendoc->Checked() && !manualPath_.empty()) OpenURL(nullptr, manualPath_, true);
  EndProgram();
}

void TForm3::RichEdit1URLClick(TObject*, const std::string& URLText) {
  // Links containing "mailto:" go to MailTo; all others open through OpenURL.
  if (URLText.find("mailto:") != std::string::npos)
    MailTo(this, RemoveText(URLText, "mailto:"));
  else
    OpenURL(this, URLText, false);
}

bool TForm3::StartUninstall() {
  SelectPage(pgUninstall);
  TUninstallView& view = *this;
  uninstall_ = std::make_unique<TUninstallMode>(view);
  // False with an empty refusal means no log was found; a refusal means the log was rejected and
  // nothing was deleted.
  if (!uninstall_->StartUninstall(ProgramFolder, dirs_.Folders())) {
    std::string text = uninstall_->Refusal().empty()
                           ? "Program není nainstalován: protokol instalace nebyl nalezen ve složce " +
                                 ProgramFolder + "config"
                           : "Cannot uninstall: " + uninstall_->Refusal() + ". Nothing was deleted.";
    if (Application) Application->MessageBox(text, "Odinstalace", MB_OK | MB_ICONWARNING);
    return false;
  }
  // Without its own text, the page keeps the text it already has.
  if (!uninstall_->UninstallText().empty()) unrx->LoadRtf(uninstall_->UninstallText());
  Show();
  SelectPage(pgUninstall);
  // The maximum is the log's line count because Uninstall reports the line index as progress.
  Gauge2->SetMaxValue(uninstall_->Log().Count());
  undir->SetCaption(uninstall_->InstallFolder());
  return true;
}

void TForm3::SpeedButton18Click(TObject*) {
  if (!uninstall_ || installing_) return;
  // Blocks a second start and the window's close while the uninstall runs.
  installing_ = true;
  SpeedButton18->SetEnabled(false);
  SpeedButton16->SetEnabled(false);
  int errors = uninstall_->Uninstall();
  installing_ = false;
  // Errors stay on the page until the user closes it.
  if (errors == 0) {
    EndProgram();
    return;
  }
  // The close key appears only now, so the listed errors can be read first.
  closeUninstall->SetVisible(true);
}

void TForm3::ShowLogLine(const std::string& line) { Promess->SetCaption(line); }

void TForm3::ShowGauge(int position, int maximum) {
  // The maximum is set before the position on each report.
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
  // Pumps messages so the title is drawn before the work that follows.
  ProcessMessages();
}

void TForm3::SetPhase(const std::string& text) { Unmess->SetCaption(text); }

void TForm3::ShowUninstallProgress(const std::string& text, int value) {
  Gauge2->SetProgress(value);
  stuninst->SetCaption(" " + text);
}

// Unlike ShowUninstallProgress, the text is shown with no leading blank.
void TForm3::SetStatus(const std::string& text) { stuninst->SetCaption(text); }

void TForm3::AddTextLine(const std::string& line) { unrx->AddLine(line); }
