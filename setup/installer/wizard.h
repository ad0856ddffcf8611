#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "setup/installer/InstallEngine.h"
#include "setup/installer/SysDirs.h"
#include "setup/installer/UninstallMode.h"

class TAlphaButton;
class TCheckBox;
class TEdit;
class TGauge;
class TImage;
class TLabel;
class TMemo;
class TPanel;
class TPayload;
class TRichEdit;

// The wizard's pages, in the order of its page control.
enum TWizardPage {
  pgWelcome,
  pgDestination,
  pgOptions,
  pgEmpty1,
  pgTables,
  pgEmpty2,
  pgLog,
  pgSummary,
  pgProgress,
  pgFinish,
  pgUninstall,
  kWizardPages
};
// A button's target that cancels: the program ends.
constexpr int kCancelPage = -1;

// True when the first parameter selects the uninstall mode: after leading blanks, a "u" in
// either case.
bool IsUninstallParameter(const std::string& parameter);

// The installer's wizard: welcome, destination, options, summary, progress and finish, and
// the uninstall page of the uninstall mode.
class TForm3 : public TForm, private TInstallProgress, private TUninstallView {
public:
  explicit TForm3(TComponent* owner);
  ~TForm3() override;

  // The payload read by the main window; until then the product is "bramblet".
  void SetPayload(const TPayload* payload);
  const std::string& Product() const { return product_; }

  TPanel* Panel2 = nullptr;
  TImage* Image1 = nullptr;
  TRichEdit* titl = nullptr;
  std::vector<TPanel*> panels;
  TRichEdit* RichEdit1 = nullptr;
  TRichEdit* RichEdit4 = nullptr;
  TRichEdit* RichEdit3 = nullptr;
  TRichEdit* RxRichEdit1 = nullptr;
  TRichEdit* RxRichEdit2 = nullptr;
  TRichEdit* unrx = nullptr;
  TLabel* diskinfo = nullptr;
  TEdit* SFolder = nullptr;
  TAlphaButton* SFolderBtn1 = nullptr;
  TAlphaButton* SpeedButton8 = nullptr;
  TCheckBox* IcoToStart = nullptr;
  TCheckBox* IcoToDesktop = nullptr;
  TMemo* Memo2 = nullptr;
  TAlphaButton* SpeedButton14 = nullptr;
  TLabel* Promess = nullptr;
  TGauge* Gauge1 = nullptr;
  TLabel* ProMB = nullptr;
  TCheckBox* opendoc = nullptr;
  TLabel* finishNote = nullptr;
  TAlphaButton* SpeedButton17 = nullptr;
  TLabel* Unmess = nullptr;
  TLabel* undir = nullptr;
  TGauge* Gauge2 = nullptr;
  TLabel* stuninst = nullptr;
  TAlphaButton* SpeedButton18 = nullptr;
  TAlphaButton* SpeedButton16 = nullptr;
  TAlphaButton* closeUninstall = nullptr;

  void FormCreate();
  void FormShow();
  // Every navigation and cancel button; no sender goes to the welcome page.
  void backClick(TObject* Sender);
  // The destination page's disk line: enough free space, and a folder that can be installed
  // into as it stands (FolderProblem); false disables the next page.
  bool TestDisk();
  // Why the folder in the destination field cannot be installed into, "" when it can.
  std::string FolderProblem(const std::string& folder) const;
  void SFolderBtn1Click(TObject* Sender);
  void IcoToStartClick(TObject* Sender);
  void SpeedButton14Click(TObject* Sender);
  void SpeedButton17Click(TObject* Sender);
  void RichEdit1URLClick(TObject* Sender, const std::string& URLText);
  void SpeedButton18Click(TObject* Sender);
  bool StartUninstall();

  void BuildSummary();
  std::string TargetDrive() const;
  std::string TargetFolder() const;
  int64_t FreeMegabytes() const;
  int ActivePage() const { return activePage_; }
  const std::string& InstallFolder() const { return installFolder_; }
  const std::string& ManualPath() const { return manualPath_; }
  bool Installing() const { return installing_; }

  // Where free space is asked and how the program ends; tests replace them.
  std::function<int64_t(const std::string& path, std::string* mountPoint)> FreeSpace;
  std::function<void()> EndProgram;
  // The folder beside which the uninstall mode looks for its log.
  std::string ProgramFolder;
  // The user's folders, read when the wizard is made; tests give a home folder of their own.
  void SetSystemDirs(const TSystemDirs& dirs) { dirs_ = dirs; }

private:
  void BuildLayout();
  void BuildPages();
  // Gives every control of the header and the pages its parent and bounds.
  void PlaceLayout();
  TAlphaButton* AddNavButton(const std::string& name, const std::string& caption, int target);
  void SelectPage(int page);
  void ShowHeaderPicture(int page);
  void FinishInstall(const std::string& error, int failures);
  void UpdateTexts();

  // The progress page, for the install engine.
  void ShowLogLine(const std::string& line) override;
  void ShowGauge(int position, int maximum) override;
  void ShowMegabytes(const std::string& text) override;
  void ProcessMessages() override;
  // The uninstall page, for the uninstall mode.
  void SetTitle(const std::string& text) override;
  void SetPhase(const std::string& text) override;
  void ShowUninstallProgress(const std::string& text, int value) override;
  void SetStatus(const std::string& text) override;
  void AddTextLine(const std::string& line) override;

  const TPayload* payload_ = nullptr;
  std::string product_ = "bramblet";
  TSystemDirs dirs_;
  int activePage_ = pgWelcome;
  std::string installFolder_;
  std::string manualPath_;
  bool installing_ = false;
  std::unique_ptr<TUninstallMode> uninstall_;
};

extern TForm3* Form3;
