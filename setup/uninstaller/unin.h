#pragma once
#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "setup/uninstaller/Uninstaller.h"

class TButton;
class TCheckBox;
class TGauge;
class TLabel;
class TRegistryStore;

// The uninstaller's window: the product and the install root from the log beside it, three
// steps with their bars, Cancel and Uninstall.
class TForm6 : public TForm, private TUninstallerView {
public:
  // programFolder is where the log is looked for (the program's own folder), store the
  // product key's store; both default to the running user's.
  TForm6(TComponent* owner, const std::string& programFolder = "", const std::string& storeFile = "");
  ~TForm6() override;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TCheckBox* cb1 = nullptr;
  TCheckBox* cb2 = nullptr;
  TCheckBox* cb3 = nullptr;
  TGauge* pr1 = nullptr;
  TGauge* pr2 = nullptr;
  TGauge* pr3 = nullptr;
  TButton* SpeedButton1 = nullptr;
  TButton* SpeedButton2 = nullptr;

  void FormCreate();
  void SpeedButton1Click(TObject* Sender) { Close(); }
  void SpeedButton2Click(TObject* Sender);
  bool LogFound() const { return logFound_; }
  TUninstaller& Engine() { return *engine_; }
  // Pauses between deletions; tests make them instant.
  bool Quick = false;

private:
  void BuildLayout();
  void SetBar(int bar, int value) override;
  void Tick(int box) override;
  void SetLabel1(const std::string& text) override;
  void ProcessMessages() override;
  void Wait(int milliseconds) override;

  std::string programFolder_;
  std::unique_ptr<TRegistryStore> store_;
  std::unique_ptr<TUninstaller> engine_;
  bool logFound_ = false;
};

extern TForm6* Form6;
